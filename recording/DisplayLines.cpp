#include "recording/DisplayLines.h"

#include "recording/Decode.h"
#include "recording/LocaleClock.h"

namespace {

// A unit setting outside its listed values (a hand-edited settings file) shows the label
// without its unit part; the value beside it is empty.
const char* IdleValveLabel(int32_t unit) {
    switch (unit) {
    case 1:
        return "3.А  Клапан ХХ(% от 255):";
    case 2:
        return "3.А  Клапан ХХ(шаг):";
    default:
        return "3.А  Клапан ХХ:";
    }
}

const char* AirLabel(int32_t meter) {
    switch (meter) {
    case 1:
        return "5.А  MAP в кПа:";
    case 2:
        return "5.А  MAP в мм.рт.ст.:";
    case 3:
        return "5.А  MAP-T в кПа:";
    case 4:
        return "5.А  MAP-T в мм.рт.ст.:";
    case 5:
        return "5.А  MAF в гр/сек:";
    case 6:
        return "5.А  VAF, В:";
    default:
        return "5.А  Воздух:";
    }
}

// Every value other than 1 decodes with the inverse characteristic, so it is labelled so.
const char* CoolantLabel(int32_t sensor) {
    return sensor == 1 ? "6.А  Темпер.ОЖ(Прям.):" : "6.А  Темпер.ОЖ(Обр.):";
}

const char* ThrottleLabel(int32_t unit) {
    switch (unit) {
    case 1:
        return "7.А  Дрос.засл.,град:";
    case 2:
        return "7.А  Дрос.засл.,%:";
    default:
        return "7.А  Дрос.засл.:";
    }
}

struct FlagLine {
    const char* label;
    int byte;
    int bit;
};

constexpr FlagLine kFlagLines[] = {
    {"11.0  Переоб.посл.зап.:", 11, 0},  {"11.1  Холодный двиг.:", 11, 1}, {"11.4  Детонация:", 11, 4},
    {"11.5  Обратн.связь:", 11, 5},      {"11.6  Доп.обогащение:", 11, 6}, {"12.0  Стартер:", 12, 0},
    {"12.1  Дроссельная засл.:", 12, 1}, {"12.2  Кондиционер:", 12, 2},    {"12.3  Нейтраль:", 12, 3},
    {"12.4  Смесь Левая:", 12, 4},       {"12.5  Смесь Правая:", 12, 5},   {"12.7  Диагностика?:", 12, 7},
};

constexpr const char* kAnalogLabels[11] = {
    nullptr,
    "1.А  Форсунки:",
    "2.А  Зажигание:",
    nullptr,
    "4.А  Частота вращ.:",
    nullptr,
    nullptr,
    nullptr,
    "8.А  Скорость:",
    "9.А  Коррекция Л:",
    "10.А  Коррекция Пр:",
};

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
    for (int k = 1; k <= 10; ++k) {
        const auto line = static_cast<size_t>(k);
        switch (k) {
        case 3:
            t.Labels[line] = IdleValveLabel(s.IdleValveUnit);
            break;
        case 5:
            t.Labels[line] = AirLabel(s.AirMeter);
            break;
        case 6:
            t.Labels[line] = CoolantLabel(s.CoolantSensor);
            break;
        case 7:
            t.Labels[line] = ThrottleLabel(s.ThrottleUnit);
            break;
        default:
            t.Labels[line] = kAnalogLabels[k];
            break;
        }
        t.Values[line] = AnalogText(k, f.Analog[line], s);
    }
    size_t line = 11;
    for (const FlagLine& fl : kFlagLines) {
        const auto& bits = fl.byte == 11 ? f.Flags11 : f.Flags12;
        t.Labels[line] = fl.label;
        t.Values[line] = FlagText(fl.byte, fl.bit, bits[static_cast<size_t>(fl.bit)]);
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
