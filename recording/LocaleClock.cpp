/*
 * Supplies the local time as a millisecond count and converts times of day to and from text.
 * LocalNow asks the installed source if there is one and otherwise builds the count from the
 * system clock and the platform's local calendar fields. TimeText and ParseTimeText work on the
 * part within one day and do not touch the clock.
 */
#include "recording/LocaleClock.h"

#include <chrono>
#include <ctime>

namespace {

// Null means the real clock. It is a plain pointer without a lock, hence the one-thread rule of
// the header.
DateTime (*nowSource)() = nullptr;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end: January and February
    // belong to the year before. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and the sum comes to day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

DateTime RealLocalNow() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Rounds down before 1970 too: -1 ms gives second -1, and the remainder added below is then
    // 999 ms, not a negative one.
    const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &secs);
#else
    localtime_r(&secs, &local);
#endif
    const int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                       static_cast<unsigned>(local.tm_mday));
    return days * kMsPerDay + ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL +
           (ms - secs * 1000LL);
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

DateTime LocalNow() {
    return nowSource != nullptr ? nowSource() : RealLocalNow();
}

void SetLocalNowSource(DateTime (*source)()) {
    nowSource = source;
}

std::string TimeText(DateTime t) {
    // The second modulo brings a negative time into the day: -1000 becomes 86399000, shown as
    // 23:59:59.
    const int64_t ofDay = (t % kMsPerDay + kMsPerDay) % kMsPerDay;
    const auto secs = static_cast<int>(ofDay / 1000);
    const int h = secs / 3600;
    const int m = secs / 60 % 60;
    const int s = secs % 60;
    std::string text = std::to_string(h);
    text += ':';
    text += static_cast<char>('0' + m / 10);
    text += static_cast<char>('0' + m % 10);
    text += ':';
    text += static_cast<char>('0' + s / 10);
    text += static_cast<char>('0' + s % 10);
    return text;
}

std::optional<DateTime> ParseTimeText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trim = [&](std::string_view t) {
        while (!t.empty() && blank(t.front()))
            t.remove_prefix(1);
        while (!t.empty() && blank(t.back()))
            t.remove_suffix(1);
        return t;
    };
    text = trim(text);

    // The 12-hour designator, at either end: 0 none, 1 before noon, 2 after.
    int half = 0;
    struct Designator {
        std::string_view text;
        int half;
    };
    // Matched byte by byte: a Russian designator is four bytes in UTF-8, a Latin one two.
    static constexpr Designator kDesignators[] = {
        {"AM", 1}, {"am", 1}, {"Am", 1}, {"aM", 1}, {"PM", 2}, {"pm", 2}, {"Pm", 2},
        {"pM", 2}, {"ДП", 1}, {"дп", 1}, {"Дп", 1}, {"ПП", 2}, {"пп", 2}, {"Пп", 2},
    };
    for (const Designator& d : kDesignators) {
        // Strictly longer, so a text that is nothing but a designator is not cut to empty. One
        // designator is taken at most; a second one left in the text fails the length check below.
        if (text.size() > d.text.size() && text.substr(text.size() - d.text.size()) == d.text) {
            half = d.half;
            text = trim(text.substr(0, text.size() - d.text.size()));
            break;
        }
        if (text.size() > d.text.size() && text.substr(0, d.text.size()) == d.text) {
            half = d.half;
            text = trim(text.substr(d.text.size()));
            break;
        }
    }

    // H:mm:ss or HH:mm:ss.
    const size_t hourDigits = text.size() == 7 ? 1 : text.size() == 8 ? 2 : 0;
    if (hourDigits == 0) {
        return std::nullopt;
    }
    // Six characters remain for either length, so the fixed indexes 0 to 5 below stay inside the
    // text.
    const std::string_view rest = text.substr(hourDigits);
    for (size_t i = 0; i < hourDigits; ++i) {
        if (!Digit(text[i])) {
            return std::nullopt;
        }
    }
    if (rest[0] != ':' || !Digit(rest[1]) || !Digit(rest[2]) || rest[3] != ':' || !Digit(rest[4]) ||
        !Digit(rest[5])) {
        return std::nullopt;
    }
    int h = hourDigits == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    const int m = (rest[1] - '0') * 10 + (rest[2] - '0');
    const int s = (rest[4] - '0') * 10 + (rest[5] - '0');
    if (half != 0) {
        // 12 AM is midnight, 12 PM noon.
        if (h < 1 || h > 12) {
            return std::nullopt;
        }
        // "2:03:27 PM" gives 2 + 12 = 14 and so 50607000 ms; 12 AM gives 0 and 12 PM gives 12.
        h = h % 12 + (half == 2 ? 12 : 0);
    }
    if (h > 23 || m > 59 || s > 59) {
        return std::nullopt;
    }
    return ((h * 60LL + m) * 60 + s) * 1000;
}
