#pragma once
// Where things stand on the graph plot: the plot is 601 x 201 pixels (x 0..600 to the right,
// y 0..200 downward); frame S + i of a window of N frames stands at column PointX(N, i), the
// cursor at CursorX(N, c). Pure functions, any thread.
//
// Single pixels depend on the arithmetic: the step 600 / (N - 1) and the product with i are
// each rounded to the 80-bit extended format (64-bit significand, nearest), then the point takes
// the ceiling and the cursor the floor. So with N = 36 frame 7 stands at x = 121, with N = 300 the
// last frame at x = 601 (just beyond the plot), and with N = 19 the cursor at c = 15 at x = 499,
// one pixel left of its frame's point.
#include <cstdint>

constexpr int kPlotWidth = 601;
constexpr int kPlotHeight = 201;

// Round half to even (2.5 -> 2, 3.5 -> 4), whatever the floating-point rounding mode.
long double RoundHalfEven(long double v);

// Column of frame S + i for N >= 2 (i 0..N - 1); 0 for N < 2.
int PointX(int N, int i);
// Column of the cursor at offset c for N >= 2; 0 for N < 2 (no cursor is drawn then).
int CursorX(int N, int c);
// The cursor offset a left click at column x (0..600) asks for: x / 600 * (N - 1), rounded half
// to even (x = 300 gives 0 with N = 2 and 2 with N = 4). 0 for N < 2.
int ClickOffset(int x, int N);
