#include "numbers/FixedText.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string& Separator() {
    static std::string separator = [] {
        const std::lconv* lc = std::localeconv();
        return std::string(lc != nullptr && lc->decimal_point != nullptr && *lc->decimal_point != '\0'
                               ? lc->decimal_point
                               : ".");
    }();
    return separator;
}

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

const std::string& DecimalSeparator() {
    return Separator();
}

void SetDecimalSeparator(std::string separator) {
    Separator() = std::move(separator);
}

std::string FixedText(long double value, int precision, int decimals, const std::string& separator) {
    precision = std::clamp(precision, 1, kDigits);
    decimals = std::clamp(decimals, 0, kDigits);
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    auto zero = [&] {
        std::string text = "0";
        if (decimals > 0) {
            text += separator;
            text.append(static_cast<size_t>(decimals), '0');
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
    // The kept position: `precision` significant digits, but no more than `decimals` decimals.
    const int keepExp = std::max(dec.exp10 - precision + 1, -decimals);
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
    if (exp10 + 1 > precision) {
        // More integer digits than precision: scientific form, trailing zeros dropped.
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
        if (decimals <= 4 && static_cast<int>(power.size()) < decimals) {
            power.insert(0, static_cast<size_t>(decimals) - power.size(), '0');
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
    if (decimals > 0) {
        text += separator;
        for (int power = -1; power >= -decimals; --power) {
            text += digitAt(power);
        }
    }
    return text;
}
