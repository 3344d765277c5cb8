#include "tool/MapCommandPicture.h"

#include "tool/PlotLauncher.h"
#include "tool/ToolMain.h"

// dvg without Qt: a map with --png is made by the drawing helper, which runs the whole command
// line again (the table too, so both come from one run); without --png dvg makes the table itself.
bool MapPictureAvailable() {
    return true;
}

std::string MapPicturePng(const EngineMap&, const MapLabels&) {
    return {}; // never called here: MapMadeElsewhere hands the command over first
}

std::optional<int> MapMadeElsewhere() {
    return RunPlotHelper(ToolCommandLine());
}
