/*
 * Turns a raw parameter byte into a value, its label, its texts and its graph scale by looking up
 * constant tables. UnitRow picks the row for a parameter and its unit setting; Decoded then gives
 * the metric value, ShownValue converts that to the unit system in force, and Shown supplies the
 * matching label, digits and suffix. Decoded must come before ShownValue, and Shown must get the
 * same settings, or number and unit disagree. RawFor goes the other way, from a metric value to a
 * byte position. Texts are stored in Russian and translated when asked for, and the order the
 * lookups rely on is checked at compile time.
 */
#include "recording/ParameterTable.h"

#include "textio/CoreText.h"

#include <array>

namespace {

using Shape = Conversion::Form;
using Plot = PlotScale::Form;

// A plain step size with an optional zero shift: Times(0.47L, -30) reads byte 100 as 47 - 30 = 17
// degrees.
constexpr Conversion Times(long double factor, long double offset = 0) {
    return {Shape::Linear, factor, 1, offset, false};
}
// Keeps the divisor apart, so byte / 1.8 is one division and not a product with an already rounded
// reciprocal.
constexpr Conversion Over(long double divisor, long double factor = 1) {
    return {Shape::Linear, factor, divisor, 0, false};
}
// The byte as a part of fullScale, expressed in units. The arguments swap places in the result:
// units is stored as Factor, fullScale as Divisor.
constexpr Conversion ShareOf(long double fullScale, long double units) {
    return {Shape::ShareOfFull, units, fullScale, 0, false};
}
// Factor, divisor and offset are fillers here, since Decoded and RawFor take the coolant numbers
// from kCoolantSegments. The flag says whether the byte is mirrored before the curve is read.
constexpr Conversion Coolant(bool inverseSensor) {
    return {Shape::CoolantCurve, 1, 1, 0, inverseSensor};
}

// Shared by the direct and the inverse sensor row: mirroring changes how the byte is read, not the
// temperature scale.
constexpr PlotScale kCoolantPlot{
    Plot::ValueBelowCeil,          0, 149, DVG_TEXT("Parameters", "150С"), DVG_TEXT("Parameters", "50С"),
    DVG_TEXT("Parameters", "-50С")};
// Shared by the left and right correction rows, which also decode alike: byte 128 is 128 × 5 / 256
// = 2.5.
constexpr PlotScale kCorrectionPlot{
    Plot::RawOverCeil,           1.28L, 0, DVG_TEXT("Parameters", "5В"), DVG_TEXT("Parameters", "2,5В"),
    DVG_TEXT("Parameters", "0В")};

// Imperial forms. Each value text keeps the metric text's significant digits: whole mph as whole
// km/h; °F with the °C text's digits; inHg from kPa with one decimal (20..100 kPa is 6..30 inHg)
// and from mmHg with two (a four-digit mmHg text is a four-digit inHg one). Pressure goes to inHg
// rather than psi: the mmHg rows are a mercury column already, and the manifold pressure figures
// of this ECU family's US manuals are given in inHg. The scale texts are the metric scale texts'
// numbers converted, with as many digits as those show.
constexpr ImperialForm kInHgFromKpa{1,
                                    kKpaPerInHg,
                                    0,
                                    DVG_TEXT("Parameters", "5.А  MAP в дюйм.рт.ст.:"),
                                    {3, 1, DVG_TEXT("Parameters", " дюйм.рт.ст.")},
                                    {3, 1, DVG_TEXT("Parameters", " дюйм")},
                                    DVG_TEXT("Parameters", "39,3дюйм"),
                                    DVG_TEXT("Parameters", "19дюйм"),
                                    DVG_TEXT("Parameters", "0дюйм")};
// The same inches of mercury as kInHgFromKpa, but starting from a value in mmHg, hence the other
// divisor: 500 mmHg is 19.69 inHg. Attached to a kPa row it would give a wrong figure under a
// correct-looking unit.
constexpr ImperialForm kInHgFromMmHg{1,
                                     kMmPerInch,
                                     0,
                                     DVG_TEXT("Parameters", "5.А  MAP в дюйм.рт.ст.:"),
                                     {4, 2, DVG_TEXT("Parameters", " дюйм.рт.ст.")},
                                     {4, 2, DVG_TEXT("Parameters", " дюйм")},
                                     DVG_TEXT("Parameters", "39,37дюйм"),
                                     DVG_TEXT("Parameters", "19,69дюйм"),
                                     DVG_TEXT("Parameters", "0дюйм")};
// Converts exactly as kInHgFromKpa does. It is separate for its MAP-T label and its scale texts,
// because the row it belongs to is marked up to 200 kPa and not 133: 200 kPa is 59.1 inHg.
constexpr ImperialForm kTurboInHgFromKpa{1,
                                         kKpaPerInHg,
                                         0,
                                         DVG_TEXT("Parameters", "5.А  MAP-T в дюйм.рт.ст.:"),
                                         {3, 1, DVG_TEXT("Parameters", " дюйм.рт.ст.")},
                                         {3, 1, DVG_TEXT("Parameters", " дюйм")},
                                         DVG_TEXT("Parameters", "59,1дюйм"),
                                         DVG_TEXT("Parameters", "29,5дюйм"),
                                         DVG_TEXT("Parameters", "0дюйм")};
// The MAP-T counterpart of kInHgFromMmHg: the same divisor, with scale texts for a row marked up
// to 1500 mmHg, which is 59.06 inHg.
constexpr ImperialForm kTurboInHgFromMmHg{1,
                                          kMmPerInch,
                                          0,
                                          DVG_TEXT("Parameters", "5.А  MAP-T в дюйм.рт.ст.:"),
                                          {4, 2, DVG_TEXT("Parameters", " дюйм.рт.ст.")},
                                          {4, 2, DVG_TEXT("Parameters", " дюйм")},
                                          DVG_TEXT("Parameters", "59,06дюйм"),
                                          DVG_TEXT("Parameters", "29,53дюйм"),
                                          DVG_TEXT("Parameters", "0дюйм")};
// Factor, divisor and offset are applied in that order: 150 °C is 150 × 9 / 5 + 32 = 302 °F, the
// top scale text. The null label makes Shown keep the row's own label, which names the sensor kind
// and no unit.
constexpr ImperialForm kFahrenheit{9,
                                   5,
                                   32,
                                   nullptr,
                                   {3, 1, DVG_TEXT("Parameters", " град.F")},
                                   {3, 1, DVG_TEXT("Parameters", " град.F")},
                                   DVG_TEXT("Parameters", "302F"),
                                   DVG_TEXT("Parameters", "122F"),
                                   DVG_TEXT("Parameters", "-58F")};
// Shown without decimals, so 100 km/h reads as 62 mph, while the middle scale text keeps 62.1. The
// label is null because the speed row's label names no unit and fits both systems.
constexpr ImperialForm kMilesPerHour{1,
                                     kKmPerMile,
                                     0,
                                     nullptr,
                                     {3, 0, DVG_TEXT("Parameters", " миль/ч")},
                                     {3, 0, DVG_TEXT("Parameters", " миль/ч")},
                                     DVG_TEXT("Parameters", "124миль/ч"),
                                     DVG_TEXT("Parameters", "62,1миль/ч"),
                                     DVG_TEXT("Parameters", "0миль/ч")};

// The MAF's "гр/c" ends in a Latin c, as the program always showed it; the graph's texts differ
// from the main column's for MAF (twice the byte), VAF (one decimal), mmHg and the throttle percent.
constexpr std::array<ParameterUnit, 18> kUnits{{
    {Parameter::InjectionTime,
     0,
     DVG_TEXT("Parameters", "1.А  Форсунки:"),
     Times(0.125L),
     {4, 3, DVG_TEXT("Parameters", " мс.")},
     1,
     {4, 3, DVG_TEXT("Parameters", " мс.")},
     {Plot::RawTimesCeil, 0.83L, 0, DVG_TEXT("Parameters", "30мс"), DVG_TEXT("Parameters", "15мс"),
      DVG_TEXT("Parameters", "0мс")}},
    {Parameter::IgnitionAdvance,
     0,
     DVG_TEXT("Parameters", "2.А  Зажигание:"),
     Times(0.47L, -30),
     {3, 1, DVG_TEXT("Parameters", " град.")},
     1,
     {3, 1, DVG_TEXT("Parameters", " град.")},
     {Plot::ValueBelowCeil, 0, 99, DVG_TEXT("Parameters", "100гр"), DVG_TEXT("Parameters", "0гр"),
      DVG_TEXT("Parameters", "-100гр")}},
    {Parameter::IdleValve,
     1,
     DVG_TEXT("Parameters", "3.А  Клапан ХХ(% от 255):"),
     ShareOf(255, 100),
     {3, 1, DVG_TEXT("Parameters", " %")},
     1,
     {3, 1, DVG_TEXT("Parameters", " %")},
     {Plot::DropOverCeil, 1.28L, 0, "100", "50", "0"}},
    {Parameter::IdleValve,
     2,
     DVG_TEXT("Parameters", "3.А  Клапан ХХ(шаг):"),
     Times(1),
     {3, 0, DVG_TEXT("Parameters", " шаг")},
     1,
     {3, 0, DVG_TEXT("Parameters", " шаг")},
     {Plot::DropOverCeil, 1.28L, 0, "255", "127", "0"}},
    {Parameter::EngineSpeed,
     0,
     DVG_TEXT("Parameters", "4.А  Частота вращ.:"),
     Times(25),
     {4, 0, DVG_TEXT("Parameters", " об/м")},
     1,
     {4, 0, DVG_TEXT("Parameters", " об/м")},
     {Plot::DropOverCeil, 2, 0, "10000", "5000", "0"}},
    {Parameter::IntakeAir,
     1,
     DVG_TEXT("Parameters", "5.А  MAP в кПа:"),
     Times(0.6515L),
     {3, 1, DVG_TEXT("Parameters", " kPa")},
     1,
     {3, 1, DVG_TEXT("Parameters", " kPa")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "133кПа"), DVG_TEXT("Parameters", "66кПа"),
      DVG_TEXT("Parameters", "0кПа")},
     &kInHgFromKpa},
    {Parameter::IntakeAir,
     2,
     DVG_TEXT("Parameters", "5.А  MAP в мм.рт.ст.:"),
     Times(4.886L),
     {4, 0, DVG_TEXT("Parameters", " мм.рт.ст.")},
     1,
     {4, 0, DVG_TEXT("Parameters", " мм")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "1000мм"), DVG_TEXT("Parameters", "500мм"),
      DVG_TEXT("Parameters", "0мм")},
     &kInHgFromMmHg},
    {Parameter::IntakeAir,
     3,
     DVG_TEXT("Parameters", "5.А  MAP-T в кПа:"),
     Times(0.97L),
     {3, 1, DVG_TEXT("Parameters", " kPa")},
     1,
     {3, 1, DVG_TEXT("Parameters", " kPa")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "200кПа"), DVG_TEXT("Parameters", "100кПа"),
      DVG_TEXT("Parameters", "0кПа")},
     &kTurboInHgFromKpa},
    {Parameter::IntakeAir,
     4,
     DVG_TEXT("Parameters", "5.А  MAP-T в мм.рт.ст.:"),
     Times(7.732L),
     {4, 0, DVG_TEXT("Parameters", " мм.рт.ст.")},
     1,
     {4, 0, DVG_TEXT("Parameters", " мм")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "1500мм"), DVG_TEXT("Parameters", "750мм"),
      DVG_TEXT("Parameters", "0мм")},
     &kTurboInHgFromMmHg},
    {Parameter::IntakeAir,
     5,
     DVG_TEXT("Parameters", "5.А  MAF в гр/сек:"),
     Times(1),
     {3, 1, DVG_TEXT("Parameters", " гр/c")},
     2,
     {4, 1, DVG_TEXT("Parameters", " г/с")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "200гр/с"), DVG_TEXT("Parameters", "100гр/с"),
      DVG_TEXT("Parameters", "0гр/с")}},
    {Parameter::IntakeAir,
     6,
     DVG_TEXT("Parameters", "5.А  VAF, В:"),
     ShareOf(255, 5),
     {3, 2, DVG_TEXT("Parameters", " В")},
     1,
     {3, 1, DVG_TEXT("Parameters", " В")},
     {Plot::DropOverCeil, 1.28L, 0, "5", DVG_TEXT("Parameters", "2,5"), "0"}},
    {Parameter::CoolantTemperature,
     1,
     DVG_TEXT("Parameters", "6.А  Темпер.ОЖ(Прям.):"),
     Coolant(false),
     {3, 1, DVG_TEXT("Parameters", " град.С")},
     1,
     {3, 1, DVG_TEXT("Parameters", " град.С")},
     kCoolantPlot,
     &kFahrenheit},
    {Parameter::CoolantTemperature,
     2,
     DVG_TEXT("Parameters", "6.А  Темпер.ОЖ(Обр.):"),
     Coolant(true),
     {3, 1, DVG_TEXT("Parameters", " град.С")},
     1,
     {3, 1, DVG_TEXT("Parameters", " град.С")},
     kCoolantPlot,
     &kFahrenheit},
    {Parameter::Throttle,
     1,
     DVG_TEXT("Parameters", "7.А  Дрос.засл.,град:"),
     Over(2),
     {3, 1, DVG_TEXT("Parameters", " град.")},
     1,
     {3, 1, DVG_TEXT("Parameters", " град.")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "100гр"), DVG_TEXT("Parameters", "50гр"),
      DVG_TEXT("Parameters", "0гр")}},
    {Parameter::Throttle,
     2,
     DVG_TEXT("Parameters", "7.А  Дрос.засл.,%:"),
     Over(1.8L),
     {3, 1, DVG_TEXT("Parameters", " %.")},
     1,
     {3, 1, DVG_TEXT("Parameters", " %")},
     {Plot::DropTimesRound, 1.11L, 0, DVG_TEXT("Parameters", "100%"), DVG_TEXT("Parameters", "50%"),
      DVG_TEXT("Parameters", "0%")}},
    {Parameter::VehicleSpeed,
     0,
     DVG_TEXT("Parameters", "8.А  Скорость:"),
     Times(1),
     {3, 0, DVG_TEXT("Parameters", " км/ч")},
     1,
     {3, 0, DVG_TEXT("Parameters", " км/ч")},
     {Plot::RawUp, 0, 0, DVG_TEXT("Parameters", "200км/ч"), DVG_TEXT("Parameters", "100км/ч"),
      DVG_TEXT("Parameters", "0км/ч")},
     &kMilesPerHour},
    {Parameter::LeftCorrection,
     0,
     DVG_TEXT("Parameters", "9.А  Коррекция Л:"),
     Over(256, 5),
     {3, 2, DVG_TEXT("Parameters", "В")},
     1,
     {3, 2, DVG_TEXT("Parameters", "В")},
     kCorrectionPlot},
    {Parameter::RightCorrection,
     0,
     DVG_TEXT("Parameters", "10.А  Коррекция Пр:"),
     Over(256, 5),
     {3, 2, DVG_TEXT("Parameters", "В")},
     1,
     {3, 2, DVG_TEXT("Parameters", "В")},
     kCorrectionPlot},
}};

// The parameters without a unit setting never reach UnsetLabel.
constexpr std::array<ParameterInfo, kParameterCount> kParameters{{
    {Parameter::InjectionTime, UnitSetting::None, DVG_TEXT("Parameters", "1.А  Форсунки:"),
     DVG_TEXT("Parameters", "Впрыск:")},
    {Parameter::IgnitionAdvance, UnitSetting::None, DVG_TEXT("Parameters", "2.А  Зажигание:"),
     DVG_TEXT("Parameters", "Зажигание:")},
    {Parameter::IdleValve, UnitSetting::IdleValveUnit, DVG_TEXT("Parameters", "3.А  Клапан ХХ:"),
     DVG_TEXT("Parameters", "Клапан ХХ:")},
    {Parameter::EngineSpeed, UnitSetting::None, DVG_TEXT("Parameters", "4.А  Частота вращ.:"),
     DVG_TEXT("Parameters", "Обороты:")},
    {Parameter::IntakeAir, UnitSetting::AirMeter, DVG_TEXT("Parameters", "5.А  Воздух:"),
     DVG_TEXT("Parameters", "MAP/MAF:")},
    {Parameter::CoolantTemperature, UnitSetting::CoolantSensor, DVG_TEXT("Parameters", "6.А  Темпер.ОЖ:"),
     DVG_TEXT("Parameters", "Темп.ОЖ:")},
    {Parameter::Throttle, UnitSetting::ThrottleUnit, DVG_TEXT("Parameters", "7.А  Дрос.засл.:"),
     DVG_TEXT("Parameters", "Дрос.засл:")},
    {Parameter::VehicleSpeed, UnitSetting::None, DVG_TEXT("Parameters", "8.А  Скорость:"),
     DVG_TEXT("Parameters", "Скорость:")},
    {Parameter::LeftCorrection, UnitSetting::None, DVG_TEXT("Parameters", "9.А  Коррекция Л:"),
     DVG_TEXT("Parameters", "Коррекция Л:")},
    {Parameter::RightCorrection, UnitSetting::None, DVG_TEXT("Parameters", "10.А  Коррекция Пр:"),
     DVG_TEXT("Parameters", "Коррекция Пр:")},
}};

// One straight piece of the coolant curve: (h − Origin) × Slope + Start for h from First on.
struct CoolantSegment {
    // Lowest h the piece covers; it ends where the next piece's First begins, and the last piece
    // has no upper end.
    int First;
    // The h at which the piece has exactly the value Start. It equals First except in the first
    // piece, which covers h from 0 but is measured from 5.
    int Origin;
    // Degrees Celsius per step of h. It must not be zero, since RawFor divides by it.
    long double Slope;
    // Degrees Celsius at Origin, not necessarily at First: in the first piece h = 0 gives (0 - 5)
    // × 2 - 60 = -70.
    long double Start;
};

// Slopes are rounded, so neighbouring pieces meet closely but not always exactly: at h = 39 the
// second piece would give -20.08, the third starts at -20. A change to one Start therefore needs a
// look at the slope of the piece before it.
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
    // Describe indexes kParameters by byte number without searching, so entry i must describe byte
    // i + 1.
    for (size_t i = 0; i < kParameters.size(); ++i) {
        if (ByteNumber(kParameters[i].Param) != static_cast<int>(i) + 1) {
            return false;
        }
    }
    // Rows must rise by parameter and, within one parameter, by setting. The strict comparison
    // also rules out a duplicate pair, of which UnitRow would find the first and never the second.
    for (size_t i = 1; i < kUnits.size(); ++i) {
        const ParameterUnit& a = kUnits[i - 1];
        const ParameterUnit& b = kUnits[i];
        if (a.Param > b.Param || (a.Param == b.Param && a.Setting >= b.Setting)) {
            return false;
        }
    }
    // Both columns must rise, because CoolantCurve chooses a piece by First and RawFor by Start,
    // and each takes the last piece that still matches.
    for (size_t i = 1; i < kCoolantSegments.size(); ++i) {
        if (kCoolantSegments[i - 1].First >= kCoolantSegments[i].First ||
            kCoolantSegments[i - 1].Start >= kCoolantSegments[i].Start) {
            return false;
        }
    }
    return true;
}
// A row put in the wrong place stops the build instead of giving wrong readings at run time.
static_assert(TableInOrder());

// Reads the setting that governs a parameter. The value is passed on unchecked; UnitRow decides
// whether a row exists for it.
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
    // Parameters without a unit setting get 0, the Setting value their single rows carry in
    // kUnits.
    return 0;
}

} // namespace

// Byte numbers count from 1 and the array from 0. The index is not checked, so p must be one of
// the ten parameters; callers holding a plain number test its range before converting it.
const ParameterInfo& Describe(Parameter p) {
    return kParameters[static_cast<size_t>(ByteNumber(p) - 1)];
}

// A view of the constant table itself, so the span and pointers to its rows stay valid for the
// whole run.
std::span<const ParameterUnit> ParameterUnits() {
    return kUnits;
}

// Normalises the setting first, then searches for the exact pair of parameter and setting. The
// result points into the constant table and is not to be freed.
const ParameterUnit* UnitRow(Parameter p, int32_t unit) {
    const UnitSetting setting = Describe(p).Unit;
    // The given unit does not matter for these parameters: their rows are stored under 0.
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
    // Reached for a setting outside the listed values, such as air meter 7 where the rows run from
    // 1 to 6. Callers must test for null before decoding.
    return nullptr;
}

// Finds out which setting governs p, reads it from s and leaves the search to the other overload,
// so both follow the same rules for odd values.
const ParameterUnit* UnitRow(Parameter p, const Settings& s) {
    return UnitRow(p, SettingValue(Describe(p).Unit, s));
}

// Temperature in °C for a position on the curve, already mirrored if the sensor is inverse. For h
// = 200 the piece from 180 applies: (200 - 180) × 0.67 + 40 = 53.4.
long double CoolantCurve(int h) {
    // Starting with the first piece gives an h below 0 a result too, by extending that piece
    // downwards.
    const CoolantSegment* segment = &kCoolantSegments.front();
    for (const CoolantSegment& candidate : kCoolantSegments) {
        // No early exit: First rises through the table, so the last match is the piece that
        // contains h.
        if (h >= candidate.First) {
            segment = &candidate;
        }
    }
    return (static_cast<long double>(h) - segment->Origin) * segment->Slope + segment->Start;
}

// Gives the metric value whatever unit system is set; ShownValue does the imperial step. The row
// must come from UnitRow for the same parameter as the byte, since nothing here can tell a
// mismatch.
long double Decoded(const ParameterUnit& row, uint8_t raw) {
    const Conversion& conversion = row.Decoding;
    const auto steps = static_cast<long double>(raw);
    switch (conversion.Shape) {
    case Shape::Linear:
        // Multiplies before dividing, then shifts: throttle byte 90 in degrees is 90 × 1 / 2 + 0 =
        // 45.
        return steps * conversion.Factor / conversion.Divisor + conversion.Offset;
    case Shape::ShareOfFull:
        // Divides first, unlike the linear form: 255 / 255 × 100 is exactly 100. Swapping the
        // order can change the last bit of other values, and with it a rounded text.
        return steps / conversion.Divisor * conversion.Factor;
    case Shape::CoolantCurve:
        break;
    }
    // An inverse sensor reads the same curve from the other end: raw 55 becomes h = 200 and gives
    // 53.4 °C.
    return CoolantCurve(conversion.InverseSensor ? 255 - raw : raw);
}

// The inverse of Decoded, computed in double. The value must be metric, and the result is neither
// rounded nor limited to 0..255, so a caller that needs a real byte has to do both.
double RawFor(const ParameterUnit& row, double value) {
    const Conversion& conversion = row.Decoding;
    const auto factor = static_cast<double>(conversion.Factor);
    const auto divisor = static_cast<double>(conversion.Divisor);
    switch (conversion.Shape) {
    case Shape::Linear:
        // Undoes the steps in reverse order: an ignition value of 17 gives (17 + 30) × 1 / 0.47 =
        // 100.
        return (value - static_cast<double>(conversion.Offset)) * divisor / factor;
    case Shape::ShareOfFull:
        // The linear inverse without an offset: 20 % of the idle valve's full scale is 20 × 255 /
        // 100 = 51.
        return value * divisor / factor;
    case Shape::CoolantCurve:
        break;
    }
    // Values below -60 match no Start and stay with the first piece, which extends downwards: -70
    // gives h = 0.
    const CoolantSegment* segment = &kCoolantSegments.front();
    for (const CoolantSegment& candidate : kCoolantSegments) {
        if (value >= static_cast<double>(candidate.Start)) {
            segment = &candidate;
        }
    }
    // For 53.4 °C the piece starting at 40 applies: 180 + 13.4 / 0.67 = 200.
    const double h =
        segment->Origin + (value - static_cast<double>(segment->Start)) / static_cast<double>(segment->Slope);
    // Mirrored after the curve is inverted, where Decoded mirrors before reading it: h = 200
    // becomes raw 55.
    return conversion.InverseSensor ? 255 - h : h;
}

// Collects the texts that go with ShownValue's number. Both ask ShowsImperial, so they switch
// systems together for a given row and settings.
ShownRow Shown(const ParameterUnit& row, const Settings& s) {
    const bool imperial = ShowsImperial(row, s);
    // Null for a row without an imperial form. It is dereferenced only where imperial is true,
    // which implies that it is set.
    const ImperialForm* form = row.Imperial;
    const char* label = imperial && form->Label != nullptr ? form->Label : row.Label;
    // Copies, so that the suffixes can be replaced by translated ones while the constant table
    // keeps its Russian originals.
    ValueText text = imperial ? form->Text : row.Text;
    ValueText graphText = imperial ? form->GraphText : row.GraphText;
    text.Suffix = InLanguage(kParameterTexts, text.Suffix, s);
    graphText.Suffix = InLanguage(kParameterTexts, graphText.Suffix, s);
    return {InLanguage(kParameterTexts, label, s),
            text,
            graphText,
            InLanguage(kParameterTexts, imperial ? form->Top : row.Plot.Top, s),
            InLanguage(kParameterTexts, imperial ? form->Middle : row.Plot.Middle, s),
            InLanguage(kParameterTexts, imperial ? form->Bottom : row.Plot.Bottom, s)};
}

long double ShownValue(const ParameterUnit& row, long double metricValue, const Settings& s) {
    if (!ShowsImperial(row, s)) {
        return metricValue;
    }
    const ImperialForm& form = *row.Imperial;
    // The same order as the linear decoding: 90 °C is 90 × 9 / 5 + 32 = 194 °F. The offset comes
    // last, being already in the imperial unit.
    return metricValue * form.Factor / form.Divisor + form.Offset;
}

// The one test for both conditions: the setting asks for imperial units and the row has a form for
// them. A row without one stays metric under either setting, in number and in text.
bool ShowsImperial(const ParameterUnit& row, const Settings& s) {
    return s.Units == UnitSystem::Imperial && row.Imperial != nullptr;
}

// The Russian text is passed in whichever language is set, and context must be the one the text
// was marked with: "Parameters" for this table, "DisplayLines" for the display's own words.
const char* InLanguage(const char* context, const char* russian, const Settings& s) {
    return CoreText(context, russian, s.Language == InterfaceLanguage::English);
}

// Taken from the parameter and not from a unit row, so the caption is there even when the unit
// setting matches no row.
const char* LargeCaption(Parameter p, const Settings& s) {
    return InLanguage(kParameterTexts, Describe(p).LargeCaption, s);
}
