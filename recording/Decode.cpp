#include "recording/Decode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

long double CoolantCurve(int h) {
    const auto x = static_cast<long double>(h);
    if (h <= 14) {
        return 2 * (x - 5) - 60;
    }
    if (h <= 38) {
        return (x - 15) * 0.83L - 40;
    }
    if (h <= 81) {
        return (x - 39) * 0.47L - 20;
    }
    if (h <= 134) {
        return (x - 82) * 0.38L;
    }
    if (h <= 179) {
        return (x - 135) * 0.44L + 20;
    }
    if (h <= 209) {
        return (x - 180) * 0.67L + 40;
    }
    if (h <= 227) {
        return (x - 210) * 1.11L + 60;
    }
    if (h <= 236) {
        return (x - 228) * 2.11L + 80;
    }
    if (h <= 242) {
        return (x - 237) * 3.83L + 99;
    }
    return (x - 243) * 9.8L + 122;
}

std::optional<long double> AnalogValue(int k, uint8_t raw, const Settings& s) {
    const auto a = static_cast<long double>(raw);
    switch (k) {
    case 1:
        return a * 0.125L;
    case 2:
        return a * 0.47L - 30;
    case 3:
        if (s.IdleValveUnit == 1) {
            return a / 255 * 100;
        }
        if (s.IdleValveUnit == 2) {
            return a;
        }
        return std::nullopt;
    case 4:
        return a * 25;
    case 5:
        switch (s.AirMeter) {
        case 1:
            return a * 0.6515L;
        case 2:
            return a * 4.886L;
        case 3:
            return a * 0.97L;
        case 4:
            return a * 7.732L;
        case 5:
            return a;
        case 6:
            return a / 255 * 5;
        default:
            return std::nullopt;
        }
    case 6:
        return CoolantCurve(s.CoolantSensor == 1 ? raw : 255 - raw);
    case 7:
        if (s.ThrottleUnit == 1) {
            return a / 2;
        }
        if (s.ThrottleUnit == 2) {
            return a / 1.8L;
        }
        return std::nullopt;
    case 8:
        return a;
    case 9:
    case 10:
        return (a * 5) / 256;
    default:
        return std::nullopt;
    }
}

namespace {
struct TextRule {
    int P;
    int D;
    const char* suffix;
};

std::optional<TextRule> Rule(int k, const Settings& s) {
    switch (k) {
    case 1:
        return TextRule{4, 3, " мс."};
    case 2:
        return TextRule{3, 1, " град."};
    case 3:
        if (s.IdleValveUnit == 1) {
            return TextRule{3, 1, " %"};
        }
        if (s.IdleValveUnit == 2) {
            return TextRule{3, 0, " шаг"};
        }
        return std::nullopt;
    case 4:
        return TextRule{4, 0, " об/м"};
    case 5:
        switch (s.AirMeter) {
        case 1:
        case 3:
            return TextRule{3, 1, " kPa"};
        case 2:
        case 4:
            return TextRule{4, 0, " мм.рт.ст."};
        case 5:
            return TextRule{3, 1, " гр/c"}; // Latin c, as the program always showed it
        case 6:
            return TextRule{3, 2, " В"};
        default:
            return std::nullopt;
        }
    case 6:
        return TextRule{3, 1, " град.С"};
    case 7:
        if (s.ThrottleUnit == 1) {
            return TextRule{3, 1, " град."};
        }
        if (s.ThrottleUnit == 2) {
            return TextRule{3, 1, " %."};
        }
        return std::nullopt;
    case 8:
        return TextRule{3, 0, " км/ч"};
    case 9:
    case 10:
        return TextRule{3, 2, "В"};
    default:
        return std::nullopt;
    }
}
} // namespace

std::string AnalogText(int k, uint8_t raw, const Settings& s) {
    const auto value = AnalogValue(k, raw, s);
    return value ? AnalogValueText(k, *value, s) : std::string();
}

std::string AnalogValueText(int k, long double value, const Settings& s, bool withUnit) {
    const auto rule = Rule(k, s);
    if (!rule) {
        return {};
    }
    return FixedText(value, rule->P, rule->D) + (withUnit ? rule->suffix : "");
}

std::string AnalogUnit(int k, const Settings& s) {
    const auto rule = Rule(k, s);
    if (!rule) {
        return {};
    }
    std::string unit = rule->suffix;
    return unit.starts_with(' ') ? unit.substr(1) : unit;
}

const char* FlagText(int byte, int bit, bool set) {
    struct Words {
        const char* set;
        const char* clear;
    };
    static constexpr Words onOff{"Вкл", "Откл"};
    static constexpr Words yesNo{"Да", "Нет"};
    static constexpr Words rich{"БОГАТАЯ", "бедная"};
    const Words* w = nullptr;
    if (byte == 11) {
        switch (bit) {
        case 0:
        case 5:
        case 6:
            w = &onOff;
            break;
        case 1:
        case 4:
            w = &yesNo;
            break;
        default:
            break;
        }
    } else if (byte == 12) {
        static constexpr Words throttle{"Закр", "Откр"};
        static constexpr Words diagnosis{"Хорошо", "Плохо"};
        switch (bit) {
        case 0:
        case 2:
        case 3:
            w = &onOff;
            break;
        case 1:
            w = &throttle;
            break;
        case 4:
        case 5:
            w = &rich;
            break;
        case 7:
            w = &diagnosis;
            break;
        default:
            break;
        }
    }
    if (w == nullptr) {
        return ""; // bits 11.2, 11.3, 11.7 and 12.6 have no word
    }
    return set ? w->set : w->clear;
}

long double FuelRate(const Frame& f, const Settings& s) {
    // The product fits 32 bits for every setting the settings window allows; formed in extended
    // precision (exact to 64 bits) so that a hand-edited file cannot overflow it.
    const long double q = static_cast<long double>(f.Analog[1]) * f.Analog[4] * s.InjectorFlow *
                          s.InjectorCount * s.InjectionsPerCycle;
    return q * 6.25e-6L;
}

long double FuelPer100(const Frame& f, const Settings& s) {
    if (f.Analog[8] == 0) {
        return 999.0L; // standstill
    }
    return FuelRate(f, s) * 100 / f.Analog[8];
}
