#include "graph/PlotGeometry.h"

#include <cmath>

long double RoundHalfEven(long double v) {
    const long double down = std::floor(v);
    const long double rest = v - down;
    if (rest < 0.5L) {
        return down;
    }
    if (rest > 0.5L) {
        return down + 1;
    }
    return std::fmod(down, 2.0L) == 0 ? down : down + 1;
}

namespace {

// Each operation on long double rounds to the 64-bit significand (x87 extended on x86 with g++
// and mingw), which is what puts some points one pixel right of the exact position.
long double Product(int N, int i) {
    const long double step = 600.0L / static_cast<long double>(N - 1);
    return step * static_cast<long double>(i);
}

} // namespace

int PointX(int N, int i) {
    if (N < 2) {
        return 0;
    }
    return static_cast<int>(std::ceil(Product(N, i)));
}

int CursorX(int N, int c) {
    if (N < 2) {
        return 0;
    }
    return static_cast<int>(std::floor(Product(N, c)));
}

int ClickOffset(int x, int N) {
    if (N < 2) {
        return 0;
    }
    const long double at = static_cast<long double>(x) / 600.0L * static_cast<long double>(N - 1);
    return static_cast<int>(RoundHalfEven(at));
}
