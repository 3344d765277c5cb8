#include "recording/ParameterTable.h"

#include <array>

namespace {

using Shape = Conversion::Form;
using Plot = PlotScale::Form;

constexpr Conversion Times(long double factor, long double offset = 0) {
    return {Shape::Linear, factor, 1, offset, false};
}
constexpr Conversion Over(long double divisor, long double factor = 1) {
    return {Shape::Linear, factor, divisor, 0, false};
}
constexpr Conversion ShareOf(long double fullScale, long double units) {
    return {Shape::ShareOfFull, units, fullScale, 0, false};
}
constexpr Conversion Coolant(bool inverseSensor) {
    return {Shape::CoolantCurve, 1, 1, 0, inverseSensor};
}

constexpr PlotScale kCoolantPlot{Plot::ValueBelowCeil, 0, 149, "150С", "50С", "-50С"};
constexpr PlotScale kCorrectionPlot{Plot::RawOverCeil, 1.28L, 0, "5В", "2,5В", "0В"};

// The MAF's "гр/c" ends in a Latin c, as the program always showed it; the graph's texts differ
// from the main column's for MAF (twice the byte), VAF (one decimal), mmHg and the throttle percent.
constexpr std::array<ParameterUnit, 18> kUnits{{
    {Parameter::InjectionTime,
     0,
     "1.А  Форсунки:",
     Times(0.125L),
     {4, 3, " мс."},
     1,
     {4, 3, " мс."},
     {Plot::RawTimesCeil, 0.83L, 0, "30мс", "15мс", "0мс"}},
    {Parameter::IgnitionAdvance,
     0,
     "2.А  Зажигание:",
     Times(0.47L, -30),
     {3, 1, " град."},
     1,
     {3, 1, " град."},
     {Plot::ValueBelowCeil, 0, 99, "100гр", "0гр", "-100гр"}},
    {Parameter::IdleValve,
     1,
     "3.А  Клапан ХХ(% от 255):",
     ShareOf(255, 100),
     {3, 1, " %"},
     1,
     {3, 1, " %"},
     {Plot::DropOverCeil, 1.28L, 0, "100", "50", "0"}},
    {Parameter::IdleValve,
     2,
     "3.А  Клапан ХХ(шаг):",
     Times(1),
     {3, 0, " шаг"},
     1,
     {3, 0, " шаг"},
     {Plot::DropOverCeil, 1.28L, 0, "255", "127", "0"}},
    {Parameter::EngineSpeed,
     0,
     "4.А  Частота вращ.:",
     Times(25),
     {4, 0, " об/м"},
     1,
     {4, 0, " об/м"},
     {Plot::DropOverCeil, 2, 0, "10000", "5000", "0"}},
    {Parameter::IntakeAir,
     1,
     "5.А  MAP в кПа:",
     Times(0.6515L),
     {3, 1, " kPa"},
     1,
     {3, 1, " kPa"},
     {Plot::RawUp, 0, 0, "133кПа", "66кПа", "0кПа"}},
    {Parameter::IntakeAir,
     2,
     "5.А  MAP в мм.рт.ст.:",
     Times(4.886L),
     {4, 0, " мм.рт.ст."},
     1,
     {4, 0, " мм"},
     {Plot::RawUp, 0, 0, "1000мм", "500мм", "0мм"}},
    {Parameter::IntakeAir,
     3,
     "5.А  MAP-T в кПа:",
     Times(0.97L),
     {3, 1, " kPa"},
     1,
     {3, 1, " kPa"},
     {Plot::RawUp, 0, 0, "200кПа", "100кПа", "0кПа"}},
    {Parameter::IntakeAir,
     4,
     "5.А  MAP-T в мм.рт.ст.:",
     Times(7.732L),
     {4, 0, " мм.рт.ст."},
     1,
     {4, 0, " мм"},
     {Plot::RawUp, 0, 0, "1500мм", "750мм", "0мм"}},
    {Parameter::IntakeAir,
     5,
     "5.А  MAF в гр/сек:",
     Times(1),
     {3, 1, " гр/c"},
     2,
     {4, 1, " г/с"},
     {Plot::RawUp, 0, 0, "200гр/с", "100гр/с", "0гр/с"}},
    {Parameter::IntakeAir,
     6,
     "5.А  VAF, В:",
     ShareOf(255, 5),
     {3, 2, " В"},
     1,
     {3, 1, " В"},
     {Plot::DropOverCeil, 1.28L, 0, "5", "2,5", "0"}},
    {Parameter::CoolantTemperature,
     1,
     "6.А  Темпер.ОЖ(Прям.):",
     Coolant(false),
     {3, 1, " град.С"},
     1,
     {3, 1, " град.С"},
     kCoolantPlot},
    {Parameter::CoolantTemperature,
     2,
     "6.А  Темпер.ОЖ(Обр.):",
     Coolant(true),
     {3, 1, " град.С"},
     1,
     {3, 1, " град.С"},
     kCoolantPlot},
    {Parameter::Throttle,
     1,
     "7.А  Дрос.засл.,град:",
     Over(2),
     {3, 1, " град."},
     1,
     {3, 1, " град."},
     {Plot::RawUp, 0, 0, "100гр", "50гр", "0гр"}},
    {Parameter::Throttle,
     2,
     "7.А  Дрос.засл.,%:",
     Over(1.8L),
     {3, 1, " %."},
     1,
     {3, 1, " %"},
     {Plot::DropTimesRound, 1.11L, 0, "100%", "50%", "0%"}},
    {Parameter::VehicleSpeed,
     0,
     "8.А  Скорость:",
     Times(1),
     {3, 0, " км/ч"},
     1,
     {3, 0, " км/ч"},
     {Plot::RawUp, 0, 0, "200км/ч", "100км/ч", "0км/ч"}},
    {Parameter::LeftCorrection,
     0,
     "9.А  Коррекция Л:",
     Over(256, 5),
     {3, 2, "В"},
     1,
     {3, 2, "В"},
     kCorrectionPlot},
    {Parameter::RightCorrection,
     0,
     "10.А  Коррекция Пр:",
     Over(256, 5),
     {3, 2, "В"},
     1,
     {3, 2, "В"},
     kCorrectionPlot},
}};

// The parameters without a unit setting never reach UnsetLabel.
constexpr std::array<ParameterInfo, kParameterCount> kParameters{{
    {Parameter::InjectionTime, UnitSetting::None, "1.А  Форсунки:", "Впрыск:"},
    {Parameter::IgnitionAdvance, UnitSetting::None, "2.А  Зажигание:", "Зажигание:"},
    {Parameter::IdleValve, UnitSetting::IdleValveUnit, "3.А  Клапан ХХ:", "Клапан ХХ:"},
    {Parameter::EngineSpeed, UnitSetting::None, "4.А  Частота вращ.:", "Обороты:"},
    {Parameter::IntakeAir, UnitSetting::AirMeter, "5.А  Воздух:", "MAP/MAF:"},
    {Parameter::CoolantTemperature, UnitSetting::CoolantSensor, "6.А  Темпер.ОЖ:", "Темп.ОЖ:"},
    {Parameter::Throttle, UnitSetting::ThrottleUnit, "7.А  Дрос.засл.:", "Дрос.засл:"},
    {Parameter::VehicleSpeed, UnitSetting::None, "8.А  Скорость:", "Скорость:"},
    {Parameter::LeftCorrection, UnitSetting::None, "9.А  Коррекция Л:", "Коррекция Л:"},
    {Parameter::RightCorrection, UnitSetting::None, "10.А  Коррекция Пр:", "Коррекция Пр:"},
}};

// One straight piece of the coolant curve: (h − Origin) × Slope + Start for h from First on.
struct CoolantSegment {
    int First;
    int Origin;
    long double Slope;
    long double Start;
};

constexpr std::array<CoolantSegment, 10> kCoolantSegments{{
    {0, 5, 2, -60},
    {15, 15, 0.83L, -40},
    {39, 39, 0.47L, -20},
    {82, 82, 0.38L, 0},
    {135, 135, 0.44L, 20},
    {180, 180, 0.67L, 40},
    {210, 210, 1.11L, 60},
    {228, 228, 2.11L, 80},
    {237, 237, 3.83L, 99},
    {243, 243, 9.8L, 122},
}};

// Every consumer must find each row by its parameter and setting, and the segments must rise.
constexpr bool TableInOrder() {
    for (size_t i = 0; i < kParameters.size(); ++i) {
        if (ByteNumber(kParameters[i].Param) != static_cast<int>(i) + 1) {
            return false;
        }
    }
    for (size_t i = 1; i < kUnits.size(); ++i) {
        const ParameterUnit& a = kUnits[i - 1];
        const ParameterUnit& b = kUnits[i];
        if (a.Param > b.Param || (a.Param == b.Param && a.Setting >= b.Setting)) {
            return false;
        }
    }
    for (size_t i = 1; i < kCoolantSegments.size(); ++i) {
        if (kCoolantSegments[i - 1].First >= kCoolantSegments[i].First ||
            kCoolantSegments[i - 1].Start >= kCoolantSegments[i].Start) {
            return false;
        }
    }
    return true;
}
static_assert(TableInOrder());

int32_t SettingValue(UnitSetting unit, const Settings& s) {
    switch (unit) {
    case UnitSetting::IdleValveUnit:
        return s.IdleValveUnit;
    case UnitSetting::AirMeter:
        return s.AirMeter;
    case UnitSetting::CoolantSensor:
        return s.CoolantSensor;
    case UnitSetting::ThrottleUnit:
        return s.ThrottleUnit;
    case UnitSetting::None:
        break;
    }
    return 0;
}

} // namespace

const ParameterInfo& Describe(Parameter p) {
    return kParameters[static_cast<size_t>(ByteNumber(p) - 1)];
}

std::span<const ParameterUnit> ParameterUnits() {
    return kUnits;
}

const ParameterUnit* UnitRow(Parameter p, int32_t unit) {
    const UnitSetting setting = Describe(p).Unit;
    if (setting == UnitSetting::None) {
        unit = 0;
    } else if (setting == UnitSetting::CoolantSensor) {
        unit = unit == 1 ? 1 : 2; // every value other than 1 reads the sensor inverted
    }
    for (const ParameterUnit& row : kUnits) {
        if (row.Param == p && row.Setting == unit) {
            return &row;
        }
    }
    return nullptr;
}

const ParameterUnit* UnitRow(Parameter p, const Settings& s) {
    return UnitRow(p, SettingValue(Describe(p).Unit, s));
}

long double CoolantCurve(int h) {
    const CoolantSegment* segment = &kCoolantSegments.front();
    for (const CoolantSegment& candidate : kCoolantSegments) {
        if (h >= candidate.First) {
            segment = &candidate;
        }
    }
    return (static_cast<long double>(h) - segment->Origin) * segment->Slope + segment->Start;
}

long double Decoded(const ParameterUnit& row, uint8_t raw) {
    const Conversion& conversion = row.Decoding;
    const auto steps = static_cast<long double>(raw);
    switch (conversion.Shape) {
    case Shape::Linear:
        return steps * conversion.Factor / conversion.Divisor + conversion.Offset;
    case Shape::ShareOfFull:
        return steps / conversion.Divisor * conversion.Factor;
    case Shape::CoolantCurve:
        break;
    }
    return CoolantCurve(conversion.InverseSensor ? 255 - raw : raw);
}

double RawFor(const ParameterUnit& row, double value) {
    const Conversion& conversion = row.Decoding;
    const auto factor = static_cast<double>(conversion.Factor);
    const auto divisor = static_cast<double>(conversion.Divisor);
    switch (conversion.Shape) {
    case Shape::Linear:
        return (value - static_cast<double>(conversion.Offset)) * divisor / factor;
    case Shape::ShareOfFull:
        return value * divisor / factor;
    case Shape::CoolantCurve:
        break;
    }
    const CoolantSegment* segment = &kCoolantSegments.front();
    for (const CoolantSegment& candidate : kCoolantSegments) {
        if (value >= static_cast<double>(candidate.Start)) {
            segment = &candidate;
        }
    }
    const double h =
        segment->Origin + (value - static_cast<double>(segment->Start)) / static_cast<double>(segment->Slope);
    return conversion.InverseSensor ? 255 - h : h;
}
