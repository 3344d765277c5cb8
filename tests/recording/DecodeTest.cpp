/*
 * Checks how the raw bytes of a frame become physical values, display texts, flag words and fuel
 * estimates. AnalogValue applies the formula that the unit settings select and gives no value for
 * an unknown unit or byte; AnalogText shows the same result with rounding and a suffix, or as an
 * empty text. Some tests use figures worked out by hand, while the sweep over all bytes holds text
 * and value against each other. The expected texts have a decimal comma, which is why the tests
 * run on CommaSeparatorTest. Settings are passed in with each call, and the one test that touches
 * the program-wide record restores it.
 */
#include "recording/Decode.h"
#include "common/CommaSeparator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using DecodeTest = CommaSeparatorTest;

// Builds settings from the four unit choices, with the first unit as default: Units(1, 1, 2)
// changes the idle valve alone. Numbers are not checked, so tests can pass units that do not
// exist.
Settings Units(int airMeter = 1, int coolantSensor = 1, int idleValveUnit = 1, int throttleUnit = 1) {
    Settings s;
    s.AirMeter = airMeter;
    s.CoolantSensor = coolantSensor;
    s.IdleValveUnit = idleValveUnit;
    s.ThrottleUnit = throttleUnit;
    return s;
}

// One byte number, its raw value and the text expected. The raw value is narrowed to uint8_t at
// the call, so it has to lie within 0 to 255.
struct TextCase {
    int k;
    int raw;
    Settings settings;
    const char* text;
};

TEST_F(DecodeTest, TextsOfTheKnownValues) {
    // The significant digits are limited before the decimals are written: 255 × 0.6515 = 166.13
    // keeps three digits and shows as "166,0", and 31.875 keeps four and shows as "31,880". Two
    // near ties fall on different sides: 65 × 0.47 - 30 = 0.55 shows as "0,5", but 255 × 0.47 - 30
    // = 89.85 as "89,9".
    const TextCase cases[] = {
        // all ten bytes 0 under the first unit of each setting
        {1, 0, Units(), "0,000 мс."},
        {2, 0, Units(), "-30,0 град."},
        {3, 0, Units(), "0,0 %"},
        {4, 0, Units(), "0 об/м"},
        {5, 0, Units(), "0,0 kPa"},
        {6, 0, Units(), "-70,0 град.С"},
        {7, 0, Units(), "0,0 град."},
        {8, 0, Units(), "0 км/ч"},
        {9, 0, Units(), "0,00В"},
        {10, 0, Units(), "0,00В"},
        {1, 255, Units(), "31,880 мс."},
        {2, 65, Units(), "0,5 град."},
        {2, 255, Units(), "89,9 град."},
        {3, 255, Units(1, 1, 1), "100,0 %"},
        {3, 255, Units(1, 1, 2), "255 шаг"},
        {4, 36, Units(), "900 об/м"},
        {5, 255, Units(1), "166,0 kPa"},
        {5, 255, Units(2), "1246 мм.рт.ст."},
        {5, 255, Units(3), "247,0 kPa"},
        {5, 255, Units(4), "1972 мм.рт.ст."},
        {5, 255, Units(5), "255,0 гр/c"},
        {5, 255, Units(6), "5,00 В"},
        {5, 200, Units(1), "130,0 kPa"},
        {6, 0, Units(1, 2), "240,0 град.С"},
        {6, 173, Units(1, 1), "36,7 град.С"},
        {6, 82, Units(1, 1), "0,0 град.С"},
        {6, 81, Units(1, 1), "-0,3 град.С"},
        {6, 240, Units(1, 1), "110,0 град.С"},
        {6, 255 - 173, Units(1, 2), "36,7 град.С"}, // inverse: h = 255 - A6
        {7, 255, Units(1, 1, 1, 1), "128,0 град."},
        {7, 255, Units(1, 1, 1, 2), "142,0 %."},
        {7, 199, Units(1, 1, 1, 1), "99,5 град."},
        {9, 255, Units(), "4,98В"},
        {9, 128, Units(), "2,50В"},
        {10, 255, Units(), "4,98В"},
        {8, 255, Units(), "255 км/ч"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnalogText(c.k, static_cast<uint8_t>(c.raw), c.settings), c.text)
            << "A" << c.k << " = " << c.raw;
    }
}

TEST_F(DecodeTest, LastByteOfTheMafSuffixIsLatin) {
    const std::string text = AnalogText(5, 1, Units(5));
    // A Cyrillic letter takes two bytes in UTF-8, so the last byte could not equal the one-byte
    // Latin letter if the suffix ended in the Cyrillic one that looks the same.
    EXPECT_EQ(text.back(), 'c');
}

TEST_F(DecodeTest, CoolantCurveSegmentsAndJumps) {
    // After the first two, the points come in pairs on both sides of a boundary, where the curve
    // can jump: 14 gives -42 and 15 gives -40. Within the first segment the step is 2 degrees, so
    // 5 gives -70 + 10 = -60.
    struct {
        int h;
        long double celsius;
    } const points[] = {
        {0, -70},       {5, -60},   {14, -42},     {15, -40}, {38, -20.91L}, {39, -20},
        {81, -0.26L},   {82, 0},    {134, 19.76L}, {135, 20}, {179, 39.36L}, {180, 40},
        {209, 59.43L},  {210, 60},  {227, 78.87L}, {228, 80}, {236, 96.88L}, {237, 99},
        {242, 118.15L}, {243, 122}, {255, 239.6L},
    };
    for (const auto& p : points) {
        EXPECT_NEAR(static_cast<double>(CoolantCurve(p.h)), static_cast<double>(p.celsius), 1e-12) << p.h;
    }
    // The curve rises over every segment and never falls at a boundary.
    for (int h = 1; h <= 255; ++h) {
        EXPECT_GT(CoolantCurve(h), CoolantCurve(h - 1)) << h;
    }
}

// Setting 1 alone reads the curve directly. Any other number, valid or not, mirrors the byte
// first, so 200 is looked up as 255 - 200 = 55. That is why the coolant sensor has no case in the
// test of bad settings below.
TEST_F(DecodeTest, TemperatureOtherThanOneIsInverse) {
    for (int t : {0, 2, 3, -1, 100}) {
        for (int raw : {0, 17, 200, 255}) {
            // The optional result is compared with a plain number, so a missing value fails the
            // check as well.
            EXPECT_EQ(AnalogValue(6, static_cast<uint8_t>(raw), Units(1, t)), CoolantCurve(255 - raw)) << t;
        }
    }
    EXPECT_EQ(AnalogValue(6, 17, Units(1, 1)), CoolantCurve(17));
}

TEST_F(DecodeTest, SettingOutsideItsValuesGivesNoValueAndEmptyText) {
    for (int bad : {0, 3, 7, -1, 1000}) {
        if (bad != 3) { // 3 is a real air-meter unit
            EXPECT_FALSE(AnalogValue(5, 100, Units(bad)).has_value()) << bad;
            EXPECT_EQ(AnalogText(5, 100, Units(bad)), "") << bad;
        }
        if (bad != 7) {
            EXPECT_FALSE(AnalogValue(3, 100, Units(1, 1, bad)).has_value()) << bad;
            EXPECT_EQ(AnalogText(3, 100, Units(1, 1, bad)), "") << bad;
            EXPECT_FALSE(AnalogValue(7, 100, Units(1, 1, 1, bad)).has_value()) << bad;
            EXPECT_EQ(AnalogText(7, 100, Units(1, 1, 1, bad)), "") << bad;
        }
    }
    // The analog bytes are numbered 1 to 10; the numbers next to both ends have no value.
    EXPECT_FALSE(AnalogValue(0, 1, Units()).has_value());
    EXPECT_FALSE(AnalogValue(11, 1, Units()).has_value());
    EXPECT_EQ(AnalogText(11, 1, Units()), "");
}

// The comparisons are exact, so the expected terms are written in long double and in the order of
// the formula: another order, such as multiplying by 100 before dividing by 255, could differ in
// the last bit. Bytes 9 and 10 span 5 V over 256 steps, hence 64 × 5 / 256 = 1.25.
TEST_F(DecodeTest, ValuesFollowTheTableFormulae) {
    EXPECT_EQ(*AnalogValue(1, 8, Units()), 1.0L);
    EXPECT_EQ(*AnalogValue(2, 100, Units()), 100 * 0.47L - 30);
    EXPECT_EQ(*AnalogValue(3, 51, Units(1, 1, 1)), 51.0L / 255 * 100);
    EXPECT_EQ(*AnalogValue(3, 51, Units(1, 1, 2)), 51.0L);
    EXPECT_EQ(*AnalogValue(4, 40, Units()), 1000.0L);
    EXPECT_EQ(*AnalogValue(5, 3, Units(1)), 3 * 0.6515L);
    EXPECT_EQ(*AnalogValue(5, 3, Units(2)), 3 * 4.886L);
    EXPECT_EQ(*AnalogValue(5, 3, Units(3)), 3 * 0.97L);
    EXPECT_EQ(*AnalogValue(5, 3, Units(4)), 3 * 7.732L);
    EXPECT_EQ(*AnalogValue(5, 3, Units(5)), 3.0L);
    EXPECT_EQ(*AnalogValue(5, 3, Units(6)), 3.0L / 255 * 5);
    EXPECT_EQ(*AnalogValue(7, 3, Units(1, 1, 1, 1)), 1.5L);
    EXPECT_EQ(*AnalogValue(7, 3, Units(1, 1, 1, 2)), 3 / 1.8L);
    EXPECT_EQ(*AnalogValue(8, 77, Units()), 77.0L);
    EXPECT_EQ(*AnalogValue(9, 64, Units()), 1.25L);
    EXPECT_EQ(*AnalogValue(10, 64, Units()), 1.25L);
}

// Every byte under every unit setting: the text ends in its suffix, carries exactly the row's
// decimals (or is scientific), and never shows "-0".
TEST_F(DecodeTest, SweepOfAllBytesUnderEverySetting) {
    // A byte under one unit setting with the format expected of it: P significant digits at most,
    // D decimals and the suffix.
    struct Row {
        int k;
        Settings s;
        int P;
        int D;
        std::string suffix;
    };
    const Row rows[] = {
        {1, Units(), 4, 3, " мс."},
        {2, Units(), 3, 1, " град."},
        {3, Units(1, 1, 1), 3, 1, " %"},
        {3, Units(1, 1, 2), 3, 0, " шаг"},
        {4, Units(), 4, 0, " об/м"},
        {5, Units(1), 3, 1, " kPa"},
        {5, Units(2), 4, 0, " мм.рт.ст."},
        {5, Units(3), 3, 1, " kPa"},
        {5, Units(4), 4, 0, " мм.рт.ст."},
        {5, Units(5), 3, 1, " гр/c"},
        {5, Units(6), 3, 2, " В"},
        {6, Units(1, 1), 3, 1, " град.С"},
        {6, Units(1, 2), 3, 1, " град.С"},
        {7, Units(1, 1, 1, 1), 3, 1, " град."},
        {7, Units(1, 1, 1, 2), 3, 1, " %."},
        {8, Units(), 3, 0, " км/ч"},
        {9, Units(), 3, 2, "В"},
        {10, Units(), 3, 2, "В"},
    };
    for (const Row& r : rows) {
        for (int raw = 0; raw < 256; ++raw) {
            const std::string text = AnalogText(r.k, static_cast<uint8_t>(raw), r.s);
            SCOPED_TRACE("A" + std::to_string(r.k) + " = " + std::to_string(raw) + ": " + text);
            // The length is checked first and ends the test when it fails, since the subtraction
            // in the next check would wrap around for a text shorter than its suffix.
            ASSERT_GE(text.size(), r.suffix.size());
            ASSERT_EQ(text.substr(text.size() - r.suffix.size()), r.suffix);
            const std::string number = text.substr(0, text.size() - r.suffix.size());
            ASSERT_FALSE(number.empty());
            ASSERT_EQ(number.find_first_not_of("-0123456789,"), std::string::npos); // never scientific
            // A number made up of zeros, a comma and a sign has the value zero. "-0,0" would be
            // caught here, while "-0,3" has another digit and may keep its sign.
            const bool allZero = number.find_first_not_of("-0,") == std::string::npos;
            EXPECT_FALSE(allZero && number[0] == '-') << "negative zero";
            const auto comma = number.find(',');
            if (r.D == 0) {
                EXPECT_EQ(comma, std::string::npos);
            } else {
                ASSERT_NE(comma, std::string::npos);
                EXPECT_EQ(number.size() - comma - 1, static_cast<size_t>(r.D));
            }
            // Within half a unit of the kept place: P significant digits, at most D decimals.
            std::string dotted = number;
            // The comma is turned into a point because strtod expects one in the C locale and
            // would otherwise stop before the decimals.
            if (comma != std::string::npos) {
                dotted[comma] = '.';
            }
            const double value = static_cast<double>(*AnalogValue(r.k, static_cast<uint8_t>(raw), r.s));
            const double shown = std::strtod(dotted.c_str(), nullptr);
            // The power of ten of the first digit: 2 for 166.13 and -1 for 0.55. Zero has no
            // logarithm and is given 0.
            const int lead = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
            // The coarser of the two limits decides. For 166.13 with P = 3 and D = 1 the last kept
            // place is max(2 - 3 + 1, -1) = 0, so the text may be off by 0.5; for 0.55 it is
            // max(-3, -1) = -1, which allows 0.05.
            const double half = 0.5 * std::pow(10.0, std::max(lead - r.P + 1, -r.D));
            // The small extra factor accepts a tie rounded either way, such as 0.55 shown as 0.5,
            // where the difference in binary may come out a little over the limit.
            EXPECT_LE(std::fabs(shown - value), half * (1 + 1e-9));
        }
    }
}

TEST_F(DecodeTest, FlagWords) {
    struct {
        int byte, bit;
        const char* set;
        const char* clear;
    } const words[] = {
        {11, 0, "Вкл", "Откл"},       {11, 1, "Да", "Нет"},         {11, 4, "Да", "Нет"},
        {11, 5, "Вкл", "Откл"},       {11, 6, "Вкл", "Откл"},       {12, 0, "Вкл", "Откл"},
        {12, 1, "Закр", "Откр"},      {12, 2, "Вкл", "Откл"},       {12, 3, "Вкл", "Откл"},
        {12, 4, "БОГАТАЯ", "бедная"}, {12, 5, "БОГАТАЯ", "бедная"}, {12, 7, "Хорошо", "Плохо"},
    };
    for (const auto& w : words) {
        EXPECT_STREQ(FlagText(w.byte, w.bit, true), w.set) << w.byte << "." << w.bit;
        EXPECT_STREQ(FlagText(w.byte, w.bit, false), w.clear) << w.byte << "." << w.bit;
    }
    // Bits without a meaning, a byte that holds no flags and a bit past the eighth give an empty
    // string. A null pointer would fail, as EXPECT_STREQ tells it from "".
    for (auto [byte, bit] : {std::pair{11, 2}, {11, 3}, {11, 7}, {12, 6}, {13, 0}, {11, 8}}) {
        EXPECT_STREQ(FlagText(byte, bit, true), "");
        EXPECT_STREQ(FlagText(byte, bit, false), "");
    }
}

// Fills the three bytes the fuel estimate is tested with: injection time, engine speed and road
// speed. The rest of the frame keeps its defaults.
Frame FuelFrame(int a1, int a4, int a8) {
    Frame f;
    f.Analog[1] = static_cast<uint8_t>(a1);
    f.Analog[4] = static_cast<uint8_t>(a4);
    f.Analog[8] = static_cast<uint8_t>(a8);
    return f;
}

// The arguments are the injector flow, the number of injectors and the injections per cycle, in
// this order.
Settings Injectors(int pr, int kol, int chast) {
    Settings s;
    s.InjectorFlow = pr;
    s.InjectorCount = kol;
    s.InjectionsPerCycle = chast;
    return s;
}

TEST_F(DecodeTest, FuelEstimate) {
    // The rate is 24 × 32 × 55 × 4 × 2 × 6.25e-6 = 2.112. At 50 km/h that makes 4.224 per 100 km,
    // and at 1 km/h 211.2, of which three digits are kept. Standing still would divide by zero, so
    // 999 is given in its place.
    const Settings s = Injectors(55, 4, 2);
    EXPECT_EQ(FixedText(FuelRate(FuelFrame(24, 32, 0), s), 4, 2), "2,11");
    EXPECT_EQ(FuelPer100(FuelFrame(24, 32, 0), s), 999.0L);
    EXPECT_EQ(FixedText(FuelPer100(FuelFrame(24, 32, 0), s), 3, 1), "999,0");
    EXPECT_EQ(FixedText(FuelPer100(FuelFrame(24, 32, 50), s), 3, 1), "4,2");
    EXPECT_EQ(FixedText(FuelPer100(FuelFrame(24, 32, 1), s), 3, 1), "211,0");

    // The largest case: 255 × 255 × 500 × 12 × 4 × 6.25e-6 = 9753.75, rounded to four digits. At 1
    // km/h it becomes 975375 per 100 km, too long for three digits, so the text turns to
    // scientific form.
    const Settings most = Injectors(500, 12, 4);
    EXPECT_EQ(FixedText(FuelRate(FuelFrame(255, 255, 0), most), 4, 2), "9754,00");
    EXPECT_EQ(FixedText(FuelPer100(FuelFrame(255, 255, 1), most), 3, 1), "9,75E5");
    EXPECT_EQ(FuelRate(FuelFrame(0, 255, 9), most), 0.0L);
}

TEST_F(DecodeTest, FuelRateOfHandEditedInjectorDataDoesNotOverflow) {
    const long double rate = FuelRate(FuelFrame(255, 255, 0), Injectors(100000, 100, 4));
    // The product before scaling is about 2.6e12, far beyond a 32-bit integer, so the
    // multiplication has to be done in a wider type. The result is 65025 × 250 = 16256250.
    EXPECT_NEAR(static_cast<double>(rate), 255.0 * 255 * 100000 * 100 * 4 * 6.25e-6, 1e-3);
}

// The settings are read at the moment of each call, never kept: a record changed between two
// calls shows its new units at the second, and the program-wide record plays no part.
TEST_F(DecodeTest, SettingsPassedAreReadAtCallTime) {
    // The program-wide settings are shared with other tests and are put back at the end. The
    // checks between are EXPECT, which go on after a failure, so the last line is reached.
    const Settings saved = TheSettings;
    TheSettings.IdleValveUnit = 1;
    Settings s;
    s.IdleValveUnit = 2;
    EXPECT_EQ(AnalogText(3, 255, s), "255 шаг");
    s.IdleValveUnit = 1;
    EXPECT_EQ(AnalogText(3, 255, s), "100,0 %");
    TheSettings.IdleValveUnit = 2;
    EXPECT_EQ(AnalogText(3, 255, s), "100,0 %");
    TheSettings = saved;
}

} // namespace
