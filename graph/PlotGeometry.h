#pragma once
// Where things stand on the graph plot: the plot is 601 x 201 pixels (x 0..600 to the right,
// y 0..200 downward); the frame at offset i of a window of `length` frames stands at column
// PointX(length, i), the cursor at offset i at CursorX(length, i). Pure functions, any thread.
//
// Single pixels depend on the arithmetic: the step 600 / (length - 1) and the product with the
// offset are each rounded to the 80-bit extended format (64-bit significand, nearest), then the
// point takes the ceiling and the cursor the floor. So in a window of 36 frames offset 7 stands at
// x = 121, in one of 300 the last frame at x = 601 (just beyond the plot), and in one of 19 the
// cursor at offset 15 at x = 499, one pixel left of its frame's point.
#include <cstdint>

constexpr int kPlotWidth = 601;
constexpr int kPlotHeight = 201;

// Round half to even (2.5 -> 2, 3.5 -> 4), whatever the floating-point rounding mode.
long double RoundHalfEven(long double v);

// Column of the frame at offset 0..length - 1 for length >= 2; 0 for a shorter window.
int PointX(int length, int offset);
// Column of the cursor at offset 0..length - 1 for length >= 2; 0 for a shorter window (no cursor
// is drawn then).
int CursorX(int length, int offset);
// The cursor offset a left click at column x (0..600) asks for: x / 600 * (length - 1), rounded
// half to even (x = 300 gives 0 in a window of 2 frames and 2 in one of 4). 0 for length < 2.
int ClickOffset(int x, int length);
