#pragma once
// Engine maps (dvg map): the mean of one parameter in cells of engine speed × load, with the
// number of frames in each cell, over the frames where the engine runs (engine speed above 0)
// and the receiver doubted nothing. A cell holds the values from its lower edge up to, not
// including, the next edge; the grid reaches from the lowest to the highest cell that holds a
// frame, and a cell without frames has no mean. Values in the units of the settings. Pure
// functions; main thread.
#include "recording/Frame.h"
#include "recording/ParameterTable.h"
#include "settings/Settings.h"

#include <optional>
#include <string>
#include <vector>

struct MapChoice {
    Parameter value = Parameter::InjectionTime; // what the cells average
    Parameter load = Parameter::IntakeAir;      // the load axis: the intake-air measure or the throttle
    long double rpmStep = 500;                  // cell widths, in the units of the settings
    long double loadStep = 10;
};

struct EngineMap {
    long double rpmStep = 0, loadStep = 0;
    long long firstRpmCell = 0, firstLoadCell = 0; // a cell's lower edge is its number × step
    int rpmCells = 0, loadCells = 0;               // 0 when no frame qualified
    // [load cell][rpm cell], both from the first cell.
    std::vector<std::vector<std::optional<long double>>> means;
    std::vector<std::vector<int>> counts;
    int frames = 0;       // frames in the map
    bool tooFine = false; // the steps would give more than kMaxMapCells cells along an axis: no grid
};

inline constexpr int kMaxMapCells = 1000;

// The default load step for the load axis under s: 10 kPa, or about as much in the other units
// of the intake-air measure (75 mmHg, 3 inHg, 0.5 V); 10 g/s, 10 degrees or 10 % otherwise.
long double DefaultLoadStep(Parameter load, const Settings& s);

// nullopt when the settings give the value or the load no unit (a hand-edited settings file).
std::optional<EngineMap> BuildEngineMap(const std::vector<Frame>& frames, const MapChoice& choice,
                                        const Settings& s);
