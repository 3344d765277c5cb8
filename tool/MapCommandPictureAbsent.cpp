#include "tool/MapCommandPicture.h"

// A build without the Qt shell draws nothing: dvg map --png is refused there.
bool MapPictureAvailable() {
    return false;
}

std::string MapPicturePng(const EngineMap&, const MapLabels&) {
    return {};
}

std::optional<int> MapMadeElsewhere() {
    return std::nullopt;
}
