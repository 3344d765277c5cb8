#include "numbers/FixedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {
struct FixedCase {
    long double value;
    int P;
    int D;
    const char* text;
};

class FixedTextTable : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTable, Text) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.value, c.P, c.D, ","), c.text)
        << static_cast<double>(c.value) << " P=" << c.P << " D=" << c.D;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextTable,
    ::testing::Values(
        // zero and values that round to zero carry no sign
        FixedCase{0.0L, 4, 3, "0,000"}, FixedCase{-0.0L, 3, 1, "0,0"}, FixedCase{-0.04L, 3, 1, "0,0"},
        FixedCase{-0.4L, 3, 0, "0"}, FixedCase{0.0004L, 3, 2, "0,00"}, FixedCase{0.005L, 3, 2, "0,01"},
        FixedCase{-0.005L, 3, 2, "-0,01"}, FixedCase{0.6L, 3, 0, "1"}, FixedCase{0.49L, 4, 0, "0"},
        // fixed form: P significant digits, never more than D decimals, padded to D
        FixedCase{31.875L, 4, 3, "31,880"}, FixedCase{130.3L, 3, 1, "130,0"},
        FixedCase{127.5L, 3, 1, "128,0"}, FixedCase{99.5L, 3, 1, "99,5"}, FixedCase{-0.26L, 3, 1, "-0,3"},
        FixedCase{2.5L, 3, 2, "2,50"}, FixedCase{999.0L, 3, 1, "999,0"}, FixedCase{99.96L, 3, 1, "100,0"},
        FixedCase{0.0123L, 3, 4, "0,0123"}, FixedCase{0.012345L, 3, 6, "0,012300"},
        FixedCase{12.0L, 3, 0, "12"}, FixedCase{-12.25L, 4, 1, "-12,3"}, FixedCase{1.5L, 3, 0, "2"},
        FixedCase{-1.5L, 3, 0, "-2"}, FixedCase{9753.75L, 4, 2, "9754,00"},
        // scientific form: more integer digits than P
        FixedCase{1234.5L, 3, 1, "1,23E3"}, FixedCase{975375.0L, 3, 1, "9,75E5"},
        FixedCase{1000.0L, 3, 1, "1E3"}, FixedCase{999.96L, 3, 1, "1E3"},
        FixedCase{-1234.5L, 3, 1, "-1,23E3"}, FixedCase{1234.5L, 3, 2, "1,23E03"},
        FixedCase{1200.0L, 3, 4, "1,2E0003"}, FixedCase{1234.5L, 3, 5, "1,23E3"},
        FixedCase{12345.0L, 4, 0, "1,235E4"}, FixedCase{1e20L, 3, 1, "1E20"},
        FixedCase{-2.5e300L, 2, 3, "-2,5E300"}, FixedCase{1e-30L, 3, 1, "0,0"}));

TEST(FixedText, SmallValuesStayFixed) {
    // A value below one never has more integer digits than P: it never takes the scientific form.
    EXPECT_EQ(FixedText(1.5e-7L, 2, 0, ","), "0");
    EXPECT_EQ(FixedText(1.5e-7L, 2, 8, ","), "0,00000015");
}

TEST(FixedText, TiesDecidedByTheExtendedConstants) {
    // 65 * 0.47 - 30 lies just below 0.55 in extended precision, 255 * 0.47 - 30 on 89.85 at 18 digits.
    EXPECT_EQ(FixedText(65 * 0.47L - 30, 3, 1, ","), "0,5");
    EXPECT_EQ(FixedText(255 * 0.47L - 30, 3, 1, ","), "89,9");
}

TEST(FixedText, SeparatorIsUsedAsGiven) {
    EXPECT_EQ(FixedText(2.5L, 3, 2, "."), "2.50");
    EXPECT_EQ(FixedText(1234.5L, 3, 1, "."), "1.23E3");
    EXPECT_EQ(FixedText(0, 3, 1, "."), "0.0");
}

TEST(DecimalSeparator, SettableAndDefaultsToTheCLocale) {
    const std::string saved = DecimalSeparator();
    EXPECT_EQ(saved, "."); // the tests run in the C locale
    SetDecimalSeparator(",");
    EXPECT_EQ(DecimalSeparator(), ",");
    SetDecimalSeparator(saved);
}

TEST(FixedText, DefaultSeparatorFollowsSetting) {
    const std::string saved = DecimalSeparator();
    SetDecimalSeparator(",");
    EXPECT_EQ(FixedText(999.0L, 3, 1), "999,0");
    SetDecimalSeparator(".");
    EXPECT_EQ(FixedText(999.0L, 3, 1), "999.0");
    SetDecimalSeparator(saved);
}
} // namespace

namespace {
// Any bit pattern of the extended format, invalid encodings included, gives a well-formed text.
TEST(FixedText, AnyBitPatternGivesAWellFormedText) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        unsigned char bytes[sizeof(long double)] = {};
        const uint64_t a = random();
        const uint64_t b = random();
        std::memcpy(bytes, &a, 8);
        std::memcpy(bytes + 8, &b, sizeof bytes - 8 < 8 ? sizeof bytes - 8 : 8);
        long double v;
        std::memcpy(&v, bytes, sizeof v);
        const int P = 1 + static_cast<int>(random() % 18);
        const int D = static_cast<int>(random() % 19);
        const std::string text = FixedText(v, P, D, ",");
        ASSERT_FALSE(text.empty());
        if (text != "NAN" && text != "INF" && text != "-INF") {
            ASSERT_EQ(text.find_first_not_of("-0123456789,E"), std::string::npos) << text;
            const bool zero = text.find_first_not_of("-0,") == std::string::npos;
            ASSERT_FALSE(zero && text[0] == '-') << text; // never a negative zero
            ASSERT_TRUE(text[0] != '0' || text.size() == 1 || text[1] == ',') << text; // no leading zero
        }
    }
}
} // namespace
