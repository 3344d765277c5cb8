#include "recording/Decode.h"

#include "textio/CoreText.h"

namespace {

const ParameterUnit* RowOfByte(int k, const Settings& s) {
    if (k < 1 || k > kParameterCount) {
        return nullptr;
    }
    return UnitRow(ParameterOfByte(k), s);
}

// Raw steps of the two bytes the fuel estimate multiplies: 0.125 ms of injection time, 25 rpm.
// Injection time (ms) × engine speed (rpm) × flow (g per 15 s) × injectors × injections per two
// revolutions × 2 × 10⁻⁶ gives litres per hour; with the two steps folded in that is the product
// of the raw bytes and the settings times 6.25 × 10⁻⁶.
constexpr long double kLitresPerHourPerStepProduct = 6.25e-6L;

} // namespace

std::optional<long double> AnalogValue(Parameter p, uint8_t raw, const Settings& s) {
    const ParameterUnit* row = UnitRow(p, s);
    if (row == nullptr) {
        return std::nullopt;
    }
    return ShownValue(*row, Decoded(*row, raw), s);
}

std::optional<long double> AnalogValue(int k, uint8_t raw, const Settings& s) {
    if (k < 1 || k > kParameterCount) {
        return std::nullopt;
    }
    return AnalogValue(ParameterOfByte(k), raw, s);
}

std::string AnalogText(Parameter p, uint8_t raw, const Settings& s) {
    const ParameterUnit* row = UnitRow(p, s);
    if (row == nullptr) {
        return {};
    }
    const ValueText text = Shown(*row, s).Text;
    return FixedText(ShownValue(*row, Decoded(*row, raw), s), text.Digits, text.Decimals) + text.Suffix;
}

std::string AnalogText(int k, uint8_t raw, const Settings& s) {
    if (k < 1 || k > kParameterCount) {
        return {};
    }
    return AnalogText(ParameterOfByte(k), raw, s);
}

std::string AnalogValueText(int k, long double value, const Settings& s, bool withUnit) {
    const ParameterUnit* row = RowOfByte(k, s);
    if (row == nullptr) {
        return {};
    }
    const ValueText text = Shown(*row, s).Text;
    return FixedText(value, text.Digits, text.Decimals) + (withUnit ? text.Suffix : "");
}

std::string AnalogUnit(int k, const Settings& s) {
    const ParameterUnit* row = RowOfByte(k, s);
    if (row == nullptr) {
        return {};
    }
    std::string unit = Shown(*row, s).Text.Suffix;
    return unit.starts_with(' ') ? unit.substr(1) : unit;
}

const char* FlagText(int byte, int bit, bool set) {
    const StatusBit* status = FindStatusBit(byte, bit);
    if (status == nullptr) {
        return ""; // bits 11.2, 11.3, 11.7 and 12.6 have no word
    }
    return set ? status->Set : status->Clear;
}

const char* FlagText(int byte, int bit, bool set, const Settings& s) {
    const StatusBit* status = FindStatusBit(byte, bit);
    return status == nullptr ? "" : StatusWord(*status, set, s);
}

long double FuelRate(const Frame& f, const Settings& s) {
    const long double injectionSteps = RawOf(f, Parameter::InjectionTime);
    const long double speedSteps = RawOf(f, Parameter::EngineSpeed);
    // The product fits 32 bits for every setting the settings window allows; formed in extended
    // precision (exact to 64 bits) so that a hand-edited file cannot overflow it.
    const long double stepProduct =
        injectionSteps * speedSteps * s.InjectorFlow * s.InjectorCount * s.InjectionsPerCycle;
    return stepProduct * kLitresPerHourPerStepProduct;
}

long double FuelPer100(const Frame& f, const Settings& s) {
    const uint8_t vehicleSpeed = RawOf(f, Parameter::VehicleSpeed);
    if (vehicleSpeed == 0) {
        return 999.0L; // standstill
    }
    return FuelRate(f, s) * 100 / vehicleSpeed;
}

long double FuelRateShown(const Frame& f, const Settings& s) {
    const long double litres = FuelRate(f, s);
    return s.Units == UnitSystem::Imperial ? litres / kLitresPerUsGallon : litres;
}

long double FuelEconomyShown(const Frame& f, const Settings& s) {
    if (s.Units != UnitSystem::Imperial) {
        return FuelPer100(f, s);
    }
    const uint8_t vehicleSpeed = RawOf(f, Parameter::VehicleSpeed);
    const long double litresPerHour = FuelRate(f, s);
    if (vehicleSpeed == 0) {
        return 0; // standing, the engine running or not: no distance for the fuel
    }
    if (litresPerHour == 0) {
        return 999.0L; // moving without fuel (fuel cut): the metric standstill figure's cap
    }
    const long double milesPerHour = vehicleSpeed / kKmPerMile;
    return milesPerHour / (litresPerHour / kLitresPerUsGallon);
}

std::string FuelRateText(const Frame& f, const Settings& s) {
    return FixedText(FuelRateShown(f, s), 4, s.Units == UnitSystem::Imperial ? 3 : 2);
}

std::string FuelEconomyText(const Frame& f, const Settings& s) {
    return FixedText(FuelEconomyShown(f, s), 3, 1);
}

const char* FuelRateUnit(const Settings& s) {
    return InLanguage("DisplayLines",
                      s.Units == UnitSystem::Imperial ? DVG_TEXT("DisplayLines", "гал/ч")
                                                      : DVG_TEXT("DisplayLines", "л/ч"),
                      s);
}

const char* FuelEconomyUnit(const Settings& s) {
    return InLanguage("DisplayLines",
                      s.Units == UnitSystem::Imperial ? DVG_TEXT("DisplayLines", "миль/гал")
                                                      : DVG_TEXT("DisplayLines", "л/100"),
                      s);
}
