/*
 * Checks the conversion between a time of day in milliseconds and its text, and the replaceable
 * source behind LocalNow. TimeText writes a single 24-hour form, while ParseTimeText also reads
 * 12-hour forms with Latin or Cyrillic designators and returns no value for text it rejects. The
 * clock source is shared by the whole process, so the test that replaces it also puts it back.
 */
#include "recording/LocaleClock.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTime At(int h, int m, int s) {
    // At(9, 5, 7) is (545 * 60 + 7) * 1000 = 32707000. The LL constant makes the whole calculation
    // 64-bit.
    return ((h * 60LL + m) * 60 + s) * 1000;
}

TEST(TimeText, HoursWithoutLeadingZeroMinutesAndSecondsPadded) {
    EXPECT_EQ(TimeText(At(14, 3, 27)), "14:03:27");
    EXPECT_EQ(TimeText(At(9, 5, 7)), "9:05:07");
    EXPECT_EQ(TimeText(0), "0:00:00");
    EXPECT_EQ(TimeText(At(23, 59, 59) + 999), "23:59:59"); // milliseconds are cut, not rounded
    // Only the time of day counts: a full date in front changes nothing.
    EXPECT_EQ(TimeText(20000 * kMsPerDay + At(7, 8, 9)), "7:08:09");
}

TEST(ParseTimeText, AcceptsOneOrTwoHourDigits) {
    EXPECT_EQ(ParseTimeText("9:05:07"), At(9, 5, 7));
    EXPECT_EQ(ParseTimeText("09:05:07"), At(9, 5, 7));
    EXPECT_EQ(ParseTimeText("23:59:59"), At(23, 59, 59));
    EXPECT_EQ(ParseTimeText("0:00:00"), 0);
}

TEST(ParseTimeText, RejectsEverythingElse) {
    for (const char* bad :
         {"", "24:00:00", "9:60:00", "9:00:60", "123:00:00", "9:5:07", "9:05:7", "9-05-07", "9:05", "a:05:07",
          "9:05:07:00", "-1:05:07", "+9:05:07", "9:0x:07", "99:00:00",
          // 12-hour forms: the hour must be 1 ... 12, one designator, nothing else beside it
          "0:05:07 AM", "13:05:07 PM", "00:00:00 ДП", "9:05:07 AM PM", "AM", "9:05:07 XM", "9:05:07 ДПП",
          "9:05:07 A", "9:05:07 М", "AM9:05:07PM", "   "}) {
        // The quotes in the message make an empty or blank text visible when a case fails.
        EXPECT_FALSE(ParseTimeText(bad).has_value()) << '"' << bad << '"';
    }
}

// Recordings from machines with other time settings: every common long time form reads into
// the same time of day.
TEST(ParseTimeText, ReadsTheCommonLongTimeForms) {
    struct Case {
        const char* text;
        DateTime time;
    };
    const Case cases[] = {
        {"9:05:07", At(9, 5, 7)},       {"09:05:07", At(9, 5, 7)},      {" 9:05:07", At(9, 5, 7)},
        {"9:05:07 ", At(9, 5, 7)},      {"  21:05:07", At(21, 5, 7)},   {"9:05:07 AM", At(9, 5, 7)},
        {"09:05:07 AM", At(9, 5, 7)},   {"9:05:07 PM", At(21, 5, 7)},   {"09:05:07 PM", At(21, 5, 7)},
        {"9:05:07AM", At(9, 5, 7)},     {"9:05:07 pm", At(21, 5, 7)},   {" 9:05:07 PM", At(21, 5, 7)},
        {"12:00:00 AM", At(0, 0, 0)},   {"12:59:59 AM", At(0, 59, 59)}, {"12:00:00 PM", At(12, 0, 0)},
        {"12:30:01 PM", At(12, 30, 1)}, {"1:00:00 PM", At(13, 0, 0)},   {"11:59:59 PM", At(23, 59, 59)},
        {"9:05:07 ДП", At(9, 5, 7)},    {"9:05:07 ПП", At(21, 5, 7)},   {"09:05:07 ПП", At(21, 5, 7)},
        {"12:00:00 ДП", At(0, 0, 0)},   {"12:00:00 ПП", At(12, 0, 0)},  {"9:05:07 пп", At(21, 5, 7)},
        {"9:05:07ДП", At(9, 5, 7)},     {"AM 9:05:07", At(9, 5, 7)},    {"ПП 9:05:07", At(21, 5, 7)},
        {"\t9:05:07\t", At(9, 5, 7)},
    };
    // With a designator, hour 12 counts as 0 before the half-day is added: 12:59:59 AM is 0:59:59,
    // 12:30:01 PM stays 12:30:01 and 9 PM becomes 21.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTimeText(c.text), c.time) << '"' << c.text << '"';
    }
}

TEST(ParseTimeText, RoundTripsEverySecondOfTheDay) {
    // Stops short of kMsPerDay, which would be written as 0:00:00 and read back as 0. ASSERT ends
    // the loop at the first mismatch instead of reporting up to 86400 of them.
    for (DateTime t = 0; t < kMsPerDay; t += 1000) {
        ASSERT_EQ(ParseTimeText(TimeText(t)), t);
    }
}

DateTime FixedNow() {
    return 5 * kMsPerDay + At(12, 34, 56);
}

TEST(LocalNow, TestSourceAndRealClock) {
    SetLocalNowSource(&FixedNow);
    EXPECT_EQ(LocalNow(), FixedNow());
    // Null brings the real clock back; without this call, later tests in the same process would
    // still get the fixed time.
    SetLocalNowSource(nullptr);
    const DateTime real = LocalNow();
    // FixedNow lies on day 5, so passing this bound also proves that the replacement is no longer
    // in use.
    EXPECT_GT(real, 50LL * 365 * kMsPerDay); // after 2020 at least
}

} // namespace
