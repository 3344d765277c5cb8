#pragma once
// Decoding of raw frame bytes into engineering values and the exact texts the windows show, read
// from the parameter table and the status-bit table. Pure functions of their arguments: the unit
// and injector settings are passed with every call and read at that moment, so a recording shows
// in the units of the record passed now. Values are long double (80-bit extended on x86).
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
std::optional<long double> AnalogValue(Parameter p, uint8_t raw, const Settings& s);
std::optional<long double> AnalogValue(int k, uint8_t raw, const Settings& s);
std::string AnalogText(Parameter p, uint8_t raw, const Settings& s); // empty when no value
std::string AnalogText(int k, uint8_t raw, const Settings& s);
// Any value of parameter k (a mean, say) written with that parameter's digits and unit under s;
// empty when the setting gives the parameter no unit.
std::string AnalogValueText(int k, long double value, const Settings& s, bool withUnit = true);
// The unit that AnalogValueText appends, without its leading space ("мс.", "kPa").
std::string AnalogUnit(int k, const Settings& s);
// The values and texts above are in the language and unit system of s; the fuel estimate's
// FuelRate and FuelPer100 are always metric, FuelRateShown and FuelEconomyShown in s's units.
const char* FlagText(int byte, int bit, bool set); // byte 11 or 12; the twelve decoded bits, Russian
const char* FlagText(int byte, int bit, bool set, const Settings& s); // ... in s's language
long double FuelRate(const Frame& f, const Settings& s);              // litres per hour
long double FuelPer100(const Frame& f, const Settings& s);            // litres per 100 km, 999.0 standing
// US gallons per hour under imperial units, litres per hour otherwise.
long double FuelRateShown(const Frame& f, const Settings& s);
// Miles per US gallon under imperial units (0 standing, 999.0 moving on no fuel), litres per
// 100 km otherwise.
long double FuelEconomyShown(const Frame& f, const Settings& s);
// Their texts: the rate with two decimals in l/h and three in gal/h (a gallon is 3.8 litres, so
// the same significant digits), the economy with one.
std::string FuelRateText(const Frame& f, const Settings& s);
std::string FuelEconomyText(const Frame& f, const Settings& s);
// The units the large display writes after them: "л/ч" and "л/100", or "гал/ч" and "миль/гал",
// in the language of s.
const char* FuelRateUnit(const Settings& s);
const char* FuelEconomyUnit(const Settings& s);
