#include "recording/DisplayLines.h"

#include "recording/Decode.h"
#include "recording/LocaleClock.h"

namespace {

// A unit setting outside its listed values (a hand-edited settings file) shows the label
// without its unit part; the value beside it is empty.
const char* Label(Parameter p, const Settings& s) {
    const ParameterUnit* row = UnitRow(p, s);
    return row != nullptr ? row->Label : Describe(p).UnsetLabel;
}

std::string Bits(const std::array<bool, 8>& bits) {
    std::string text(8, '0');
    for (size_t k = 0; k < 8; ++k) {
        if (bits[k]) {
            text[k] = '1';
        }
    }
    return text;
}

} // namespace

DisplayText FrameLines(const Frame& f, int n, int frameCount, const Settings& s) {
    DisplayText t;
    t.Labels[0] = "Идентификатор:";
    t.Values[0].assign(12, '0');
    for (size_t i = 1; i <= 12; ++i) {
        if (f.Ident[i]) {
            t.Values[0][i - 1] = '1';
        }
    }
    for (int k = 1; k <= kParameterCount; ++k) {
        const auto line = static_cast<size_t>(k);
        t.Labels[line] = Label(ParameterOfByte(k), s);
        t.Values[line] = AnalogText(ParameterOfByte(k), f.Analog[line], s);
    }
    size_t line = 11;
    for (const StatusBit& status : kStatusBits) {
        t.Labels[line] = status.Label;
        t.Values[line] = FlagText(status.Byte, status.Bit, IsSet(status, f));
        ++line;
    }
    t.Labels[23] = "Прибл.расход л/час:";
    t.Values[23] = FixedText(FuelRate(f, s), 4, 2);
    t.Labels[24] = "Прибл.расход л/100:";
    t.Values[24] = FixedText(FuelPer100(f, s), 3, 1);
    // Line 25 stays empty in both columns.
    // A suspect frame says so in the label: the value column is only as wide as "2000 / 2000",
    // and "n / count" stays as scripts cut it from dvg show.
    t.Labels[26] = f.Suspect ? "Кадр/Всего (сбой):" : "Кадр/Всего:";
    t.Values[26] = std::to_string(n) + " / " + std::to_string(frameCount);
    t.Labels[27] = "Время:";
    t.Values[27] = TimeText(f.FrameTime);
    return t;
}

std::array<std::string, kRawLineCount> RawLines(const Frame& f) {
    std::array<std::string, kRawLineCount> lines;
    for (size_t i = 1; i <= 10; ++i) {
        lines[i] = std::to_string(f.Analog[i]);
    }
    lines[11] = Bits(f.Flags11);
    lines[16] = Bits(f.Flags12);
    lines[23] = f.TailBit ? "1" : "0";
    return lines;
}
