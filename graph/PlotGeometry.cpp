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
long double Product(int length, int offset) {
    const long double step = 600.0L / static_cast<long double>(length - 1);
    return step * static_cast<long double>(offset);
}

} // namespace

int PointX(int length, int offset) {
    if (length < 2) {
        return 0;
    }
    return static_cast<int>(std::ceil(Product(length, offset)));
}

int CursorX(int length, int offset) {
    if (length < 2) {
        return 0;
    }
    return static_cast<int>(std::floor(Product(length, offset)));
}

int ClickOffset(int x, int length) {
    if (length < 2) {
        return 0;
    }
    const long double at = static_cast<long double>(x) / 600.0L * static_cast<long double>(length - 1);
    return static_cast<int>(RoundHalfEven(at));
}
