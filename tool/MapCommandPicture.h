#pragma once
// The engine map's picture (dvg map --png): a heat map of the cells' means, each cell coloured
// from blue (the lowest mean) to red (the highest) with its mean written in, empty cells grey,
// the rows and columns named by their lower edges and the axes by their names and units. Drawn
// with QtGui on the offscreen platform; exists only in a build with the Qt shell
// (MapCommandPictureAbsent.cpp otherwise). dvg itself loads no Qt: with --png it hands the whole
// command to its drawing helper (MapCommandPictureHelper.cpp), which draws. Main thread.
#include "tool/MapCommandCells.h"

#include <optional>
#include <string>

struct MapLabels {
    std::string title; // the value and its unit
    std::string load;  // the rows' axis
    std::string rpm;   // the columns' axis
};

// Whether this build can draw the picture.
bool MapPictureAvailable();
// nullopt when this program makes the map itself; otherwise the exit status of the program that
// made it (the drawing helper, run with this one's whole command line).
std::optional<int> MapMadeElsewhere();
// The PNG file's bytes; empty when Qt could not make them.
std::string MapPicturePng(const EngineMap& map, const MapLabels& labels);

// The picture's size in pixels for a grid of the given cells (the tests check it).
inline constexpr int kMapCellWidth = 64, kMapCellHeight = 28, kMapLeft = 150, kMapTop = 40, kMapBottom = 70,
                     kMapRight = 20;
