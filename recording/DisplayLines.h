#pragma once
// The texts one frame shows: 28 label and value lines of the main columns and the 26 lines of
// the raw-bytes column. Shared by the main window and the dvg tool. Pure functions.
#include "Frame.h"
#include "settings/Settings.h"

#include <array>
#include <string>

constexpr int kDisplayLineCount = 28;
constexpr int kRawLineCount = 26;

struct DisplayText {
    std::array<std::string, kDisplayLineCount> Labels;
    std::array<std::string, kDisplayLineCount> Values;
};

// Frame f shown as frame n of frameCount, decoded under s.
DisplayText FrameLines(const Frame& f, int n, int frameCount, const Settings& s);
std::array<std::string, kRawLineCount> RawLines(const Frame& f);
