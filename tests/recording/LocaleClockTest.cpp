#include "recording/LocaleClock.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTime At(int h, int m, int s) {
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
         {"", "24:00:00", "9:60:00", "9:00:60", "123:00:00", "9:5:07", "9:05:7", " 9:05:07", "9:05:07 ",
          "9-05-07", "9:05", "a:05:07", "9:05:07:00", "-1:05:07", "+9:05:07", "9:0x:07", "99:00:00"}) {
        EXPECT_FALSE(ParseTimeText(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(ParseTimeText, RoundTripsEverySecondOfTheDay) {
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
    SetLocalNowSource(nullptr);
    const DateTime real = LocalNow();
    EXPECT_GT(real, 50LL * 365 * kMsPerDay); // after 2020 at least
}

TEST(DecimalSeparator, SettableAndDefaultsToTheCLocale) {
    const std::string saved = DecimalSeparator();
    EXPECT_EQ(saved, "."); // the tests run in the C locale
    SetDecimalSeparator(",");
    EXPECT_EQ(DecimalSeparator(), ",");
    SetDecimalSeparator(saved);
}

} // namespace
