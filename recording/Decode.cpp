#include "recording/Decode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDigits = 18; // significant decimal digits the extended format carries

// The value as 18 significant decimal digits, correctly rounded (nearest, ties to even): the C
// library converts the binary value exactly. value = 0.d1d2...d18 * 10^(exp10 + 1).
struct Decimal {
    bool negative = false;
    int exp10 = 0;          // power of ten of the first digit
    char digits[kDigits]{}; // '0'..'9'
};

// False when the C library printed no finite number (an invalid extended encoding).
bool ToDecimal(long double value, Decimal& d) {
    char buf[64];
#if defined(_WIN32) && defined(__MINGW32__)
    // The Microsoft C library prints a long double as a double; mingw's own printf is exact.
    const int len = __mingw_snprintf(buf, sizeof buf, "%.17Le", value);
#else
    const int len = std::snprintf(buf, sizeof buf, "%.17Le", value);
#endif
    if (len <= 0 || len >= static_cast<int>(sizeof buf)) {
        return false;
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = buf;
    const char* end = buf + len;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    if (p == end || !digit(*p)) {
        return false;
    }
    d.digits[0] = *p++;
    while (p != end && !digit(*p)) {
        ++p; // the C library's decimal point, whatever LC_NUMERIC makes it
    }
    for (int i = 1; i < kDigits; ++i) {
        if (p == end || !digit(*p)) {
            return false;
        }
        d.digits[i] = *p++;
    }
    if (p == end || (*p != 'e' && *p != 'E')) {
        return false;
    }
    d.exp10 = std::atoi(p + 1);
    return true;
}

} // namespace

std::string FixedText(long double value, int P, int D, const std::string& separator) {
    P = std::clamp(P, 1, kDigits);
    D = std::clamp(D, 0, kDigits);
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    auto zero = [&] {
        std::string text = "0";
        if (D > 0) {
            text += separator;
            text.append(static_cast<size_t>(D), '0');
        }
        return text;
    };
    if (value == 0) {
        return zero();
    }

    Decimal dec;
    if (!ToDecimal(value, dec)) {
        return "NAN";
    }
    // The kept position: P significant digits, but never more than D decimals.
    const int keepExp = std::max(dec.exp10 - P + 1, -D);
    int kept = dec.exp10 - keepExp + 1; // digits kept of the 18
    char digits[kDigits + 1];
    int exp10 = dec.exp10;
    if (kept >= kDigits) {
        kept = kDigits;
        std::copy(dec.digits, dec.digits + kDigits, digits);
    } else if (kept <= 0) {
        // The kept position lies above the first digit: the value rounds to 0 or to one unit there.
        if (kept == 0 && dec.digits[0] >= '5') {
            digits[0] = '1';
            kept = 1;
            exp10 = keepExp;
        } else {
            return zero();
        }
    } else {
        std::copy(dec.digits, dec.digits + kept, digits);
        if (dec.digits[kept] >= '5') { // half away from zero
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i--] = '0';
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                std::fill(digits + 1, digits + kept, '0');
                ++exp10;
            }
        }
    }
    auto digitAt = [&](int power) { // the digit of 10^power in the rounded value
        const int i = exp10 - power;
        return i >= 0 && i < kept ? digits[i] : '0';
    };

    std::string text;
    if (dec.negative) {
        text += '-';
    }
    if (exp10 + 1 > P) {
        // More integer digits than P: scientific form, trailing zeros dropped.
        int last = kept - 1;
        while (last > 0 && digits[last] == '0') {
            --last;
        }
        text += digits[0];
        if (last > 0) {
            text += separator;
            text.append(digits + 1, digits + last + 1);
        }
        text += 'E';
        if (exp10 < 0) {
            text += '-';
        }
        std::string power = std::to_string(std::abs(exp10));
        if (D <= 4 && static_cast<int>(power.size()) < D) {
            power.insert(0, static_cast<size_t>(D) - power.size(), '0');
        }
        text += power;
        return text;
    }
    if (exp10 < 0) {
        text += '0';
    } else {
        for (int power = exp10; power >= 0; --power) {
            text += digitAt(power);
        }
    }
    if (D > 0) {
        text += separator;
        for (int power = -1; power >= -D; --power) {
            text += digitAt(power);
        }
    }
    return text;
}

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
        if (s.KHH == 1) {
            return a / 255 * 100;
        }
        if (s.KHH == 2) {
            return a;
        }
        return std::nullopt;
    case 4:
        return a * 25;
    case 5:
        switch (s.Vozduh) {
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
        return CoolantCurve(s.Temperature == 1 ? raw : 255 - raw);
    case 7:
        if (s.DZ == 1) {
            return a / 2;
        }
        if (s.DZ == 2) {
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
        if (s.KHH == 1) {
            return TextRule{3, 1, " %"};
        }
        if (s.KHH == 2) {
            return TextRule{3, 0, " шаг"};
        }
        return std::nullopt;
    case 4:
        return TextRule{4, 0, " об/м"};
    case 5:
        switch (s.Vozduh) {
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
        if (s.DZ == 1) {
            return TextRule{3, 1, " град."};
        }
        if (s.DZ == 2) {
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
    const long double q =
        static_cast<long double>(f.Analog[1]) * f.Analog[4] * s.PrFors * s.KolFors * s.ChastFors;
    return q * 6.25e-6L;
}

long double FuelPer100(const Frame& f, const Settings& s) {
    if (f.Analog[8] == 0) {
        return 999.0L; // standstill
    }
    return FuelRate(f, s) * 100 / f.Analog[8];
}
