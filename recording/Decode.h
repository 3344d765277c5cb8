#pragma once
// Decoding of raw frame bytes into engineering values and the exact texts the windows show, read
// from the parameter table and the status-bit table. Pure functions of their arguments and the
// settings passed (by default the program-wide TheSettings, read at call time). Values are long
// double (80-bit extended on x86).
#include "Frame.h"
#include "numbers/FixedText.h"
#include "recording/ParameterTable.h"
#include "recording/StatusBits.h"
#include "settings/Settings.h"

#include <cstdint>
#include <optional>
#include <string>

// k is the parameter's byte number 1..10; no value for another k or for a unit setting outside
// its listed values.
std::optional<long double> AnalogValue(Parameter p, uint8_t raw, const Settings& s = TheSettings);
std::optional<long double> AnalogValue(int k, uint8_t raw, const Settings& s = TheSettings);
std::string AnalogText(Parameter p, uint8_t raw, const Settings& s = TheSettings); // empty when no value
std::string AnalogText(int k, uint8_t raw, const Settings& s = TheSettings);
// Any value of parameter k (a mean, say) written with that parameter's digits and unit under s;
// empty when the setting gives the parameter no unit.
std::string AnalogValueText(int k, long double value, const Settings& s = TheSettings, bool withUnit = true);
// The unit that AnalogValueText appends, without its leading space ("мс.", "kPa").
std::string AnalogUnit(int k, const Settings& s = TheSettings);
const char* FlagText(int byte, int bit, bool set); // byte 11 or 12; the twelve decoded bits
long double FuelRate(const Frame& f, const Settings& s = TheSettings);   // litres per hour
long double FuelPer100(const Frame& f, const Settings& s = TheSettings); // litres per 100 km
