// Imperial units: each converted value and its text, the digits shown (the metric text's
// significant digits), and what stays metric whatever the unit system.
#include "numbers/FixedText.h"
#include "recording/Decode.h"
#include "recording/DisplayLines.h"
#include "recording/TripSummary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ImperialUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DecimalSeparator();
        SetDecimalSeparator(",");
        imperial_.Units = UnitSystem::Imperial;
    }
    void TearDown() override { SetDecimalSeparator(saved_); }
    std::string saved_;
    Settings imperial_;
};

struct TextCase {
    Parameter param;
    int setting; // the unit setting of the parameter (air meter, coolant sensor); 0 for none
    int raw;
    const char* metric;
    const char* imperial;
};

// Worked by hand from the exact constants: 1 mile = 1.609344 km, °F = °C × 9/5 + 32,
// 1 inHg = 3.386389 kPa = 25.4 mmHg.
TEST_F(ImperialUnitsTest, ValueTexts) {
    const TextCase cases[] = {
        // Speed: whole mph as whole km/h; 161 km/h is 100.04 mph, three digits still.
        {Parameter::VehicleSpeed, 0, 0, "0 км/ч", "0 миль/ч"},
        {Parameter::VehicleSpeed, 0, 1, "1 км/ч", "1 миль/ч"},       // 0.62
        {Parameter::VehicleSpeed, 0, 50, "50 км/ч", "31 миль/ч"},    // 31.07
        {Parameter::VehicleSpeed, 0, 161, "161 км/ч", "100 миль/ч"}, // 100.04
        {Parameter::VehicleSpeed, 0, 255, "255 км/ч", "158 миль/ч"}, // 158.45
        // Coolant: three significant digits and one decimal as in °C; from 100 °F on the
        // decimal is a zero, as 110,0 °C is.
        {Parameter::CoolantTemperature, 1, 0, "-70,0 град.С", "-94,0 град.F"},
        {Parameter::CoolantTemperature, 1, 81, "-0,3 град.С", "31,5 град.F"}, // 31.532
        {Parameter::CoolantTemperature, 1, 82, "0,0 град.С", "32,0 град.F"},
        {Parameter::CoolantTemperature, 1, 173, "36,7 град.С", "98,1 град.F"},   // 98.096
        {Parameter::CoolantTemperature, 1, 175, "37,6 град.С", "99,7 град.F"},   // 99.68
        {Parameter::CoolantTemperature, 1, 176, "38,0 град.С", "100,0 град.F"},  // 100.472
        {Parameter::CoolantTemperature, 1, 240, "110,0 град.С", "231,0 град.F"}, // 230.882
        {Parameter::CoolantTemperature, 2, 0, "240,0 град.С", "463,0 град.F"},   // 463.28
        // Manifold pressure: from kPa with one decimal, from mmHg with two.
        {Parameter::IntakeAir, 1, 0, "0,0 kPa", "0,0 дюйм.рт.ст."},
        {Parameter::IntakeAir, 1, 100, "65,2 kPa", "19,2 дюйм.рт.ст."},        // 19.239
        {Parameter::IntakeAir, 1, 255, "166,0 kPa", "49,1 дюйм.рт.ст."},       // 49.059
        {Parameter::IntakeAir, 2, 100, "489 мм.рт.ст.", "19,24 дюйм.рт.ст."},  // 19.236
        {Parameter::IntakeAir, 2, 255, "1246 мм.рт.ст.", "49,05 дюйм.рт.ст."}, // 49.052
        {Parameter::IntakeAir, 3, 100, "97,0 kPa", "28,6 дюйм.рт.ст."},        // 28.644
        {Parameter::IntakeAir, 3, 255, "247,0 kPa", "73,0 дюйм.рт.ст."},       // 73.042
        {Parameter::IntakeAir, 4, 100, "773 мм.рт.ст.", "30,44 дюйм.рт.ст."},  // 30.441
        {Parameter::IntakeAir, 4, 255, "1972 мм.рт.ст.", "77,62 дюйм.рт.ст."}, // 77.624
        // Units imperial users read as they are.
        {Parameter::IntakeAir, 5, 255, "255,0 гр/c", "255,0 гр/c"},
        {Parameter::IntakeAir, 6, 255, "5,00 В", "5,00 В"},
        {Parameter::InjectionTime, 0, 255, "31,880 мс.", "31,880 мс."},
        {Parameter::IgnitionAdvance, 0, 65, "0,5 град.", "0,5 град."},
        {Parameter::EngineSpeed, 0, 36, "900 об/м", "900 об/м"},
    };
    for (const TextCase& c : cases) {
        Settings metric;
        metric.AirMeter = metric.CoolantSensor = c.setting == 0 ? 1 : c.setting;
        Settings imperial = imperial_;
        imperial.AirMeter = imperial.CoolantSensor = metric.AirMeter;
        const auto raw = static_cast<uint8_t>(c.raw);
        SCOPED_TRACE(testing::Message()
                     << "byte " << ByteNumber(c.param) << " setting " << c.setting << " raw " << c.raw);
        EXPECT_EQ(AnalogText(c.param, raw, metric), c.metric);
        EXPECT_EQ(AnalogText(c.param, raw, imperial), c.imperial);
    }
}

TEST_F(ImperialUnitsTest, ValuesAreTheExactConversions) {
    for (int b = 0; b <= 255; ++b) {
        const auto raw = static_cast<uint8_t>(b);
        Settings metric;
        Settings imperial = imperial_;
        EXPECT_EQ(*AnalogValue(Parameter::VehicleSpeed, raw, imperial), b / 1.609344L);
        EXPECT_EQ(*AnalogValue(Parameter::CoolantTemperature, raw, imperial),
                  *AnalogValue(Parameter::CoolantTemperature, raw, metric) * 9 / 5 + 32);
        EXPECT_EQ(*AnalogValue(Parameter::IntakeAir, raw, imperial),
                  *AnalogValue(Parameter::IntakeAir, raw, metric) / 3.386389L);
        metric.AirMeter = imperial.AirMeter = 2;
        EXPECT_EQ(*AnalogValue(Parameter::IntakeAir, raw, imperial),
                  *AnalogValue(Parameter::IntakeAir, raw, metric) / 25.4L);
    }
}

struct FuelCase {
    int injection, speed, vehicleSpeed;
    const char* rate;
    const char* economy;
};

// Gallons per hour with three decimals keep the litres' significant digits (2,11 l/h is
// 0,558 gal/h); miles per gallon with one decimal as l/100 km. Standing still the car makes no
// miles: 0 mpg (the metric 999,0 is "no figure"); moving on no fuel gives the cap 999,0.
TEST_F(ImperialUnitsTest, FuelEstimate) {
    Settings injectors = imperial_;
    injectors.InjectorFlow = 55;
    injectors.InjectorCount = 4;
    injectors.InjectionsPerCycle = 2;
    const FuelCase cases[] = {
        {24, 32, 0, "0,558", "0,0"},
        {24, 32, 50, "0,558", "55,7"}, // 31.069 mph over 0.5579 gal/h = 55.685
        {0, 32, 50, "0,000", "999,0"},
        {24, 0, 50, "0,000", "999,0"},
    };
    for (const FuelCase& c : cases) {
        Frame f;
        f.Analog[1] = static_cast<uint8_t>(c.injection);
        f.Analog[4] = static_cast<uint8_t>(c.speed);
        f.Analog[8] = static_cast<uint8_t>(c.vehicleSpeed);
        EXPECT_EQ(FuelRateText(f, injectors), c.rate);
        EXPECT_EQ(FuelEconomyText(f, injectors), c.economy);
        const DisplayText t = FrameLines(f, 1, 1, injectors);
        EXPECT_EQ(t.Labels[23], "Прибл.расход гал/час:");
        EXPECT_EQ(t.Values[23], c.rate);
        EXPECT_EQ(t.Labels[24], "Прибл.расход миль/гал:");
        EXPECT_EQ(t.Values[24], c.economy);
    }
    // The largest estimate: 9753,75 l/h is 2576,67 gal/h, four significant digits.
    Settings most = imperial_;
    most.InjectorFlow = 500;
    most.InjectorCount = 12;
    most.InjectionsPerCycle = 4;
    Frame f;
    f.Analog[1] = f.Analog[4] = 255;
    f.Analog[8] = 1;
    EXPECT_EQ(FuelRateText(f, most), "2577,000");
    EXPECT_EQ(FuelEconomyText(f, most), "0,0");
    Settings metric = most;
    metric.Units = UnitSystem::Metric;
    EXPECT_EQ(FuelRateText(f, metric), "9754,00");
    EXPECT_EQ(FuelEconomyText(f, metric), "9,75E5");
    // The estimate itself stays in litres whatever is shown.
    EXPECT_EQ(FuelRate(f, most), FuelRate(f, metric));
    EXPECT_EQ(FuelPer100(f, most), FuelPer100(f, metric));
}

TEST_F(ImperialUnitsTest, LabelsNameTheImperialUnit) {
    Settings s = imperial_;
    const DisplayText t = FrameLines(Frame{}, 1, 1, s);
    EXPECT_EQ(t.Labels[5], "5.А  MAP в дюйм.рт.ст.:");
    EXPECT_EQ(t.Labels[6], "6.А  Темпер.ОЖ(Прям.):");
    EXPECT_EQ(t.Labels[8], "8.А  Скорость:");
    s.AirMeter = 4;
    EXPECT_EQ(FrameLines(Frame{}, 1, 1, s).Labels[5], "5.А  MAP-T в дюйм.рт.ст.:");
    s.AirMeter = 5;
    EXPECT_EQ(FrameLines(Frame{}, 1, 1, s).Labels[5], "5.А  MAF в гр/сек:");
    EXPECT_EQ(AnalogUnit(8, imperial_), "миль/ч");
    EXPECT_STREQ(FuelRateUnit(imperial_), "гал/ч");
    EXPECT_STREQ(FuelEconomyUnit(imperial_), "миль/гал");
    EXPECT_STREQ(FuelRateUnit(Settings{}), "л/ч");
    EXPECT_STREQ(FuelEconomyUnit(Settings{}), "л/100");
    EXPECT_EQ(AnalogUnit(6, imperial_), "град.F");
}

// The trip's own figures (distance, speed, fuel) stay metric, the tool converts them when it
// shows them; the parameters' ranges are in the units of the settings.
TEST_F(ImperialUnitsTest, TripFiguresStayMetric) {
    std::vector<Frame> frames(2);
    frames[0].Analog[8] = 100;
    frames[1].Analog[8] = 100;
    frames[1].FrameTime = 3600; // 3.6 s
    const TripSummary metric = SummarizeTrip(frames, Settings{});
    const TripSummary imperial = SummarizeTrip(frames, imperial_);
    EXPECT_EQ(imperial.maxSpeedKmh, 100);
    EXPECT_EQ(imperial.distanceKm, metric.distanceKm);
    EXPECT_EQ(*imperial.parameters[8].max, 100 / 1.609344L);
    EXPECT_EQ(*metric.parameters[8].max, 100);
}

} // namespace
