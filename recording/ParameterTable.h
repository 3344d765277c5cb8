#pragma once
// The parameter table: one row per analog parameter and unit setting, holding everything that
// turns the parameter's raw byte into what a window shows or the emulated ECU sends — the
// conversion (factor or curve), the value text's digits and suffix, the main column's label, the
// graph's value text and pixel scale, and through the conversion the emulator's inverse. Decoding,
// the display lines, the graph, the large display and the emulator all read it, so a factor is
// changed here once.
//
// Values are long double (80-bit extended on x86); each conversion keeps the order of operations
// the program always used (single pixels of the graph depend on it): a step that multiplies or
// divides by 1 or adds 0 is exact and changes nothing. Constant data; any thread.
#include "recording/Frame.h"
#include "settings/Settings.h"

#include <cstdint>
#include <span>

// The ten analog parameters; the value is the number k of the data byte A_k that carries it.
enum class Parameter {
    InjectionTime = 1,
    IgnitionAdvance,
    IdleValve,
    EngineSpeed,
    IntakeAir,
    CoolantTemperature,
    Throttle,
    VehicleSpeed,
    LeftCorrection,
    RightCorrection,
};
inline constexpr int kParameterCount = 10;

constexpr int ByteNumber(Parameter p) {
    return static_cast<int>(p);
}
constexpr Parameter ParameterOfByte(int k) { // k 1..10
    return static_cast<Parameter>(k);
}

// The byte of frame f that carries p.
inline uint8_t RawOf(const Frame& f, Parameter p) {
    return f.Analog[static_cast<size_t>(ByteNumber(p))];
}

// The setting that chooses a parameter's unit (row); None for a parameter with one row.
enum class UnitSetting { None, IdleValveUnit, AirMeter, CoolantSensor, ThrottleUnit };

// How the raw byte becomes the value.
struct Conversion {
    enum class Form {
        Linear,       // raw × Factor ÷ Divisor + Offset
        ShareOfFull,  // raw ÷ Divisor × Factor: the byte's share of its full scale Divisor, in Factor units
        CoolantCurve, // CoolantCurve(h), h = raw, or 255 − raw for an inverse sensor
    };
    Form Shape = Form::Linear;
    long double Factor = 1;
    long double Divisor = 1;
    long double Offset = 0;
    bool InverseSensor = false; // CoolantCurve only
};

// A value text: FixedText(value, Digits, Decimals) + Suffix (the suffix with its leading space, or none).
struct ValueText {
    int Digits;
    int Decimals;
    const char* Suffix;
};

// Where a value stands on the graph's plot (rows 0..200, y downward) and its three scale texts.
struct PlotScale {
    enum class Form {
        RawUp,          // 199 − raw
        RawTimesCeil,   // 199 − ceil(raw × Scale)
        DropOverCeil,   // ceil(199 − raw ÷ Scale)
        RawOverCeil,    // 199 − ceil(raw ÷ Scale)
        DropTimesRound, // round(199 − raw × Scale), half to even
        ValueBelowCeil, // ZeroRow − ceil(value): the scale is in the value's own units
    };
    Form Shape;
    long double Scale; // rows per raw step (×) or raw steps per row (÷); unused by RawUp, ValueBelowCeil
    int ZeroRow;       // ValueBelowCeil only
    const char* Top;
    const char* Middle;
    const char* Bottom;
};

// The imperial form of a metric row: the value is the metric value × Factor ÷ Divisor + Offset,
// written with its own digits and suffixes; the graph's rows stay those of the metric row (the
// same byte on the same pixel), only the three scale texts name the same rows in imperial units.
struct ImperialForm {
    long double Factor;
    long double Divisor;
    long double Offset;
    const char* Label; // nullptr: the metric row's label (it names no unit)
    ValueText Text;
    ValueText GraphText;
    const char* Top;
    const char* Middle;
    const char* Bottom;
};

struct ParameterUnit {
    Parameter Param;
    int32_t Setting;   // the unit setting's value that selects this row; 0 for a parameter without one
    const char* Label; // the main column's label line
    Conversion Decoding;
    ValueText Text;
    // The graph's cursor value is the decoded value times GraphFactor, written by GraphText.
    long double GraphFactor;
    ValueText GraphText;
    PlotScale Plot;
    // The row's imperial form; nullptr for a unit that imperial users read as it is (ms,
    // degrees of advance and throttle, percent, steps, rpm, g/s, volts).
    const ImperialForm* Imperial = nullptr;
};

// What a window shows of a row under the settings s: the texts in s's language, the digits and
// suffixes of s's unit system.
struct ShownRow {
    const char* Label;
    ValueText Text;
    ValueText GraphText;
    const char* Top;
    const char* Middle;
    const char* Bottom;
};
ShownRow Shown(const ParameterUnit& row, const Settings& s);
// A value of the row (decoded, a mean, a graph value) in s's unit system.
long double ShownValue(const ParameterUnit& row, long double metricValue, const Settings& s);
// Whether s shows the row in another unit than its metric one.
bool ShowsImperial(const ParameterUnit& row, const Settings& s);

// A text of the tables in s's language.
const char* InLanguage(const char* context, const char* russian, const Settings& s);
// The contexts of the tables' texts in the core's catalogue.
inline constexpr const char* kParameterTexts = "Parameters";
inline constexpr const char* kStatusTexts = "StatusBits";

// The caption of p in the large display, in s's language.
const char* LargeCaption(Parameter p, const Settings& s);

// The exact constants of the imperial units.
inline constexpr long double kKmPerMile = 1.609344L;
inline constexpr long double kLitresPerUsGallon = 3.785411784L;
inline constexpr long double kKpaPerInHg = 3.386389L;
// A column of mercury in inches is its height in millimetres over 25.4 (the inch's definition).
inline constexpr long double kMmPerInch = 25.4L;

struct ParameterInfo {
    Parameter Param;
    UnitSetting Unit;
    // The main column's label when the unit setting holds none of the rows' values (a
    // hand-edited settings file); such a parameter has no value, no curve and no cursor text.
    const char* UnsetLabel;
    const char* LargeCaption; // the large display's row caption
};

const ParameterInfo& Describe(Parameter p);
// Every row of the table, parameters in byte order, units in setting order.
std::span<const ParameterUnit> ParameterUnits();
// The row of p under the unit setting's value unit (any value other than 1 for the coolant sensor
// is its inverse row); nullptr when unit is none of the row's values.
const ParameterUnit* UnitRow(Parameter p, int32_t unit);
// The row of p under the unit settings of s; nullptr as above.
const ParameterUnit* UnitRow(Parameter p, const Settings& s);

// Degrees C of the coolant sensor's value h (0..255): ten straight segments, with jumps at 228,
// 237 and 243.
long double CoolantCurve(int h);

// The value of raw byte raw under the row.
long double Decoded(const ParameterUnit& row, uint8_t raw);
// The emulator's inverse: the raw byte (unrounded, in double precision as the emulated ECU
// computes) that decodes to value under the row. The coolant curve is inverted on the segment
// whose start temperature is the highest not above value.
double RawFor(const ParameterUnit& row, double value);
