#include "recording/DisplayLines.h"

#include "recording/Decode.h"
#include "recording/LocaleClock.h"
#include "textio/CoreText.h"

namespace {

// A unit setting outside its listed values (a hand-edited settings file) shows the label
// without its unit part; the value beside it is empty.
const char* Label(Parameter p, const Settings& s) {
    const ParameterUnit* row = UnitRow(p, s);
    return row != nullptr ? Shown(*row, s).Label : InLanguage(kParameterTexts, Describe(p).UnsetLabel, s);
}

const char* Text(const char* russian, const Settings& s) {
    return InLanguage("DisplayLines", russian, s);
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
    t.Labels[0] = Text(DVG_TEXT("DisplayLines", "Идентификатор:"), s);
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
        t.Labels[line] = StatusLabel(status, s);
        t.Values[line] = StatusWord(status, IsSet(status, f), s);
        ++line;
    }
    const bool imperial = s.Units == UnitSystem::Imperial;
    t.Labels[23] = imperial ? Text(DVG_TEXT("DisplayLines", "Прибл.расход гал/час:"), s)
                            : Text(DVG_TEXT("DisplayLines", "Прибл.расход л/час:"), s);
    t.Values[23] = FuelRateText(f, s);
    t.Labels[24] = imperial ? Text(DVG_TEXT("DisplayLines", "Прибл.расход миль/гал:"), s)
                            : Text(DVG_TEXT("DisplayLines", "Прибл.расход л/100:"), s);
    t.Values[24] = FuelEconomyText(f, s);
    // Line 25 stays empty in both columns.
    // A suspect frame says so in the label: the value column is only as wide as "2000 / 2000",
    // and "n / count" stays as scripts cut it from dvg show.
    t.Labels[26] = f.Suspect ? Text(DVG_TEXT("DisplayLines", "Кадр/Всего (сбой):"), s)
                             : Text(DVG_TEXT("DisplayLines", "Кадр/Всего:"), s);
    t.Values[26] = std::to_string(n) + " / " + std::to_string(frameCount);
    t.Labels[27] = Text(DVG_TEXT("DisplayLines", "Время:"), s);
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
