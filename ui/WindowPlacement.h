#pragma once
// Where a window goes on screen. The settings file keeps every window's left and top edge; a
// stored place is kept when the window fits a screen that is there now. A window without a
// place of its own (a secondary window still at the default top-left corner, where it would
// cover the main window's menu and "Читать") or one stored on a screen that is gone is placed
// fully visible: beside the main window, or, for the windows that stand in for the main window
// while it is hidden, over it. Rectangles are frame rectangles (title bar and border included),
// in global screen pixels. Pure functions; the window thread applies them (ProgramWindows.cpp).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Pixels of a frame that may lie outside every screen and still count as fitting: window
// systems draw shadows and grips there (Windows' invisible borders report -7 for a window
// flush with the left edge).
inline constexpr int kFitSlack = 8;
// Space between the main window and a window beside it.
inline constexpr int kBesideGap = 8;

// True when frame lies within one of screens (whole-screen rectangles), give or take kFitSlack;
// along a side where the frame is longer than the screen, when it starts at the screen's edge.
bool FitsAScreen(const QRect& frame, const QList<QRect>& screens);

// Top-left corner for a window of frame size next to mainFrame inside available (a screen's
// area without panels): to its right when there is room, else to its left, else as far to the
// side with more room as the screen allows; top aligned with the main window, moved up or
// down just enough to stay inside.
QPoint BesidePlace(const QRect& mainFrame, QSize size, const QRect& available);

// Top-left corner for a window of frame size centred over mainFrame, kept inside available.
QPoint CentredPlace(const QRect& mainFrame, QSize size, const QRect& available);
