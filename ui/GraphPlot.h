#pragma once
// The graph picture: the 601 x 201 off-screen image every graph drawing step paints (x 0..600 to
// the right, y 0..200 downward), and the saved pixels under the cursor line. It draws from plain data only
// (frames, window, items, colours, unit settings), so the graph window and a headless plot draw the identical
// picture. Depends on QtGui and the core, never on widgets.
//
// Lines paint their start point and not their end point. A cursor move repaints only the saved
// column of the old cursor and the new cursor line; the curves are redrawn only by a full redraw
// (DrawGrid, then PlotChannel for each channel, then DrawCursor).
//
// One thread at a time (the window thread for the graph window).
#include "graph/ChannelItems.h"
#include "graph/PlotGeometry.h"
#include "recording/Frame.h"
#include "settings/Settings.h"

#include <QColor>
#include <QImage>
#include <QLine>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// How far a suspect frame's mark reaches from its point, each way (a 7 x 7 square).
constexpr int kSuspectMarkReach = 3;

// A colour as the settings file keeps it (red in bits 0-7, green 8-15, blue 16-23) and back.
QColor ColorOfSetting(int32_t value);
int32_t SettingOfColor(const QColor& color);

class GraphPlot {
public:
    GraphPlot();

    const QImage& Picture() const { return picture_; }

    // White area, a 1-pixel black frame on x = 0, x = 600, y = 0 and y = 200, dashed lines from
    // x = 0 to 599 at y = 99, 49 and 149. The saved cursor column becomes column 0 of the new
    // picture, so no cursor move can bring back a column of an older picture.
    void DrawGrid();

    // The item's curve over frames start..start + length - 1 of frames (frames 1..FrameCount as
    // elements 0..FrameCount - 1): length - 1 segments of a 2-pixel pen in colour, rows and columns
    // beyond the picture clipped. Returns the item's scale texts, or nullopt when nothing was
    // drawn (length < 2,
    // the empty item, a unit setting without a rule). Frames of the window beyond the recording
    // are never read; the curve then ends at the recording's last frame. The point of each
    // suspect frame (Frame::Suspect) is then marked: an open square of 7 x 7 pixels centred on
    // it, its 1-pixel edge in colour and its inside white, cut off at the picture's black frame.
    // Without suspect frames not a pixel differs from the curve alone.
    std::optional<ScaleTexts> PlotChannel(std::span<const Frame> frames, int start, int length, int item,
                                          QColor colour, const Settings& settings);

    // For a window of at least 2 frames: saves the column under the cursor at
    // CursorX(length, offset), then draws a black dashed line from (x, 0) to (x, 199). Nothing for
    // a shorter window.
    void DrawCursor(int length, int offset);
    // Pixels (x, 0)..(x, 200) saved as the column under the cursor (x outside 0..600 is taken as
    // its nearest column).
    void SaveUnderCursor(int x);
    // Paints the saved column back.
    void RestoreUnderCursor();

private:
    QImage picture_;
    std::array<QRgb, kPlotHeight> underCursor_{}; // black until a column is saved
    int underCursorX_ = 0;
    std::vector<int> rows_;    // scratch of PlotChannel
    std::vector<QLine> lines_; // scratch of PlotChannel
};
