/*
 * Checks the mapping between frame offsets and pixel columns on a plot 600 columns wide, in both
 * directions. Offset i of N points lies at 600 / (N - 1) * i; points round that up and the cursor
 * rounds it down, so the two can differ by one column. A click goes the other way, from a column
 * to the nearest offset, with ties going to the even one.
 */
#include "graph/PlotGeometry.h"

#include <gtest/gtest.h>

namespace {

struct XCase {
    int N;
    int i;
    int point;  // PointX
    int cursor; // CursorX
};

// The step is inexact in floating point, and that decides the column: for N 19 and i 15 the
// product falls just short of 500, so the point rounds up to 500 and the cursor down to 499. An
// exact product, 200 * 2 = 400, gives both the same column.
TEST(PlotGeometry, ColumnsOfPointsAndCursor) {
    const XCase cases[] = {
        {2, 0, 0, 0},         {2, 1, 600, 600},   // one segment across the plot
        {36, 7, 121, 120},    {36, 35, 600, 600}, // 600/35*7 lands just above 120
        {19, 15, 500, 499},                       // just below 500: the cursor stands left of the point
        {300, 299, 601, 600},                     // the last point lies beyond the plot
        {300, 0, 0, 0},       {4, 2, 400, 400},   {2000, 1999, 600, 600},
        {1, 0, 0, 0},         {0, 0, 0, 0}, // no points without a segment
    };
    for (const XCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "N=" << c.N << " i=" << c.i);
        EXPECT_EQ(PointX(c.N, c.i), c.point);
        EXPECT_EQ(CursorX(c.N, c.i), c.cursor);
    }
}

TEST(PlotGeometry, EveryWindowLengthStartsAtZeroAndEndsAtTheRightEdge) {
    for (int N = 2; N <= 2000; ++N) {
        ASSERT_EQ(PointX(N, 0), 0) << N;
        const int last = PointX(N, N - 1);
        // 601 appears when step * (N - 1) lands slightly above 600 and is rounded up.
        ASSERT_TRUE(last == 600 || last == 601) << N << ": " << last;
        for (int i = 1; i < N; ++i) {
            // Neighbours may share a column: at N 2000 the step is about 0.3, so roughly three
            // points fall on each.
            ASSERT_GE(PointX(N, i), PointX(N, i - 1)) << N << " " << i;
            const int cursor = CursorX(N, i);
            ASSERT_TRUE(cursor == PointX(N, i) || cursor == PointX(N, i) - 1) << N << " " << i;
        }
    }
}

// The offset is x * (N - 1) / 600 before rounding: 300 * 3 / 600 = 1.5 gives 2, but 300 * 1 / 600
// = 0.5 gives 0.
TEST(PlotGeometry, ClickRoundsHalfToEven) {
    struct Case {
        int x, N, c;
    };
    const Case cases[] = {
        {300, 2, 0},                                                        // 0.5
        {300, 4, 2},                                                        // 1.5
        {450, 4, 2},                                                        // 2.25
        {0, 100, 0}, {600, 100, 99}, {600, 2, 1}, {599, 2, 1}, {300, 1, 0}, // one frame: the cursor stays
        {100, 7, 1},                                                        // 1.0 exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClickOffset(c.x, c.N), c.c) << "x=" << c.x << " N=" << c.N;
}

TEST(PlotGeometry, RoundHalfEven) {
    const std::pair<long double, long double> cases[] = {
        {0.5L, 0},   {1.5L, 2},     {2.5L, 2},     {-0.5L, 0},   {-1.5L, -2}, {32.5L, 32},
        {41.5L, 42}, {124.5L, 124}, {207.5L, 208}, {2.25L, 2},   {2.75L, 3},  {-2.25L, -2},
        {0, 0},      {7, 7},        {0.4999L, 0},  {0.5001L, 1},
    };
    for (const auto& [v, r] : cases)
        EXPECT_EQ(RoundHalfEven(v), r) << static_cast<double>(v);
}

} // namespace
