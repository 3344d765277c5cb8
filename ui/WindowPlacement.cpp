#include "WindowPlacement.h"

#include <algorithm>

namespace {

// The start of a span of length size kept inside [low, low + room): clamped from both ends,
// the low end winning when the span is larger than the room.
int Inside(int start, int size, int low, int room) {
    return std::max(low, std::min(start, low + room - size));
}

// A span fits [low, low + room) when it lies inside, give or take kFitSlack at each end; a span
// longer than the room fits when it starts at the low end, which is the best any place can do
// (the main window is taller than the 600 lines of many small car screens).
bool SpanFits(int start, int size, int low, int room) {
    if (size > room)
        return start >= low - kFitSlack && start <= low + kFitSlack;
    return start >= low - kFitSlack && start + size <= low + room + kFitSlack;
}

} // namespace

bool FitsAScreen(const QRect& frame, const QList<QRect>& screens) {
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& s) {
        return SpanFits(frame.left(), frame.width(), s.left(), s.width()) &&
               SpanFits(frame.top(), frame.height(), s.top(), s.height());
    });
}

QPoint BesidePlace(const QRect& mainFrame, QSize size, const QRect& available) {
    const int y = Inside(mainFrame.top(), size.height(), available.top(), available.height());
    const int right = mainFrame.right() + 1 + kBesideGap;
    if (right + size.width() <= available.right() + 1)
        return {right, y};
    const int left = mainFrame.left() - kBesideGap - size.width();
    if (left >= available.left())
        return {left, y};
    const int roomRight = available.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - available.left();
    const int x = roomRight >= roomLeft ? right : left;
    return {Inside(x, size.width(), available.left(), available.width()), y};
}

QPoint CentredPlace(const QRect& mainFrame, QSize size, const QRect& available) {
    const QPoint centre = mainFrame.center();
    return {Inside(centre.x() - size.width() / 2, size.width(), available.left(), available.width()),
            Inside(centre.y() - size.height() / 2, size.height(), available.top(), available.height())};
}
