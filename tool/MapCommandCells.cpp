/*
 * Sorts frames into cells of engine speed and load and averages one parameter in each.
 * BuildEngineMap goes over the frames once, keeping sums only for cells that occur and the range
 * of cell numbers, and allocates the full grid after that range has passed the size limit.
 * DefaultLoadStep supplies a cell height that suits the units of the settings.
 */
#include "tool/MapCommandCells.h"

#include "recording/Decode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// A value on a cell edge computed as 29.999999... (0.6515 kPa steps) belongs to the cell above.
constexpr long double kEdgeSlack = 1e-9L;

// Floor, not truncation, keeps cells equally wide below zero: with a step of 10, -5 falls in cell
// -1, not 0. With a step of 500, 1499 gives cell 2 and 1500 cell 3. The slack is a fraction of a
// cell, not of a unit.
long long Cell(long double value, long double step) {
    return static_cast<long long>(std::floor(value / step + kEdgeSlack));
}

} // namespace

long double DefaultLoadStep(Parameter load, const Settings& s) {
    if (load != Parameter::IntakeAir)
        return 10;
    const ParameterUnit* row = UnitRow(load, s);
    if (row == nullptr)
        return 10;
    // Tested before the switch, so imperial display wins over whatever Setting the row has.
    if (ShowsImperial(*row, s))
        return 3; // inHg: 10 kPa is 2.95 inHg
    switch (row->Setting) {
    case 2:
    case 4:
        return 75; // mmHg: 10 kPa is 75 mmHg
    case 6:
        return 0.5L; // VAF volts: a tenth of the sensor's range
    default:
        return 10; // kPa, g/s
    }
}

std::optional<EngineMap> BuildEngineMap(const std::vector<Frame>& frames, const MapChoice& choice,
                                        const Settings& s) {
    // Tested once here because the loop dereferences AnalogValue's results for these two
    // parameters unchecked.
    if (UnitRow(choice.value, s) == nullptr || UnitRow(choice.load, s) == nullptr)
        return std::nullopt;
    struct Sum {
        long double total = 0;
        int count = 0;
    };
    std::map<std::pair<long long, long long>, Sum> cells; // (load cell, rpm cell)
    EngineMap map;
    map.rpmStep = choice.rpmStep;
    map.loadStep = choice.loadStep;
    long long minRpm = 0, maxRpm = 0, minLoad = 0, maxLoad = 0;
    for (const Frame& f : frames) {
        if (f.Suspect || RawOf(f, Parameter::EngineSpeed) == 0)
            continue;
        const long double rpm = *AnalogValue(Parameter::EngineSpeed, RawOf(f, Parameter::EngineSpeed), s);
        const long double load = *AnalogValue(choice.load, RawOf(f, choice.load), s);
        const long double value = *AnalogValue(choice.value, RawOf(f, choice.value), s);
        const long long r = Cell(rpm, choice.rpmStep);
        const long long l = Cell(load, choice.loadStep);
        // The first counted frame seeds the ranges; starting from 0 would stretch the grid down to
        // cell 0.
        if (map.frames == 0) {
            minRpm = maxRpm = r;
            minLoad = maxLoad = l;
        }
        minRpm = std::min(minRpm, r);
        maxRpm = std::max(maxRpm, r);
        minLoad = std::min(minLoad, l);
        maxLoad = std::max(maxLoad, l);
        Sum& sum = cells[{l, r}];
        sum.total += value;
        ++sum.count;
        ++map.frames;
    }
    if (map.frames == 0)
        return map;
    // A grid is no larger than the steps make it: a step of 0.001 over 0..2000 mmHg would be two
    // million rows.
    if (maxRpm - minRpm >= kMaxMapCells || maxLoad - minLoad >= kMaxMapCells) {
        map.tooFine = true;
        return map;
    }
    map.firstRpmCell = minRpm;
    map.firstLoadCell = minLoad;
    // Both end cells hold frames, hence the + 1: cells 2 to 5 make 4 columns.
    map.rpmCells = static_cast<int>(maxRpm - minRpm + 1);
    map.loadCells = static_cast<int>(maxLoad - minLoad + 1);
    map.means.assign(static_cast<size_t>(map.loadCells),
                     std::vector<std::optional<long double>>(static_cast<size_t>(map.rpmCells)));
    map.counts.assign(static_cast<size_t>(map.loadCells),
                      std::vector<int>(static_cast<size_t>(map.rpmCells)));
    // Only cells with frames have an entry, so count is at least 1 here; the others keep nullopt
    // and 0.
    for (const auto& [cell, sum] : cells) {
        const auto l = static_cast<size_t>(cell.first - minLoad);
        const auto r = static_cast<size_t>(cell.second - minRpm);
        map.means[l][r] = sum.total / sum.count;
        map.counts[l][r] = sum.count;
    }
    return map;
}
