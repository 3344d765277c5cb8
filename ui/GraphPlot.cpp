#include "GraphPlot.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
// The platform's dashed 1-pixel pen: 18 pixels drawn, 6 left as they are.
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;

QRgb* Row(QImage& image, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

// A suspect frame's point: an open square of kSuspectMarkReach pixels each way in the curve's
// colour, white inside, so the curve shows a hole where the receiver doubted the frame. It stays
// inside the black frame of the picture, which a status bit's marks at rows 2 and 198 would
// otherwise break.
void DrawSuspectMark(QImage& image, int x, int y, QRgb colour) {
    for (int dy = -kSuspectMarkReach; dy <= kSuspectMarkReach; ++dy) {
        const int row = y + dy;
        if (row < 1 || row > kPlotHeight - 2)
            continue;
        QRgb* pixels = Row(image, row);
        for (int dx = -kSuspectMarkReach; dx <= kSuspectMarkReach; ++dx) {
            const int column = x + dx;
            if (column < 1 || column > kPlotWidth - 2)
                continue;
            const bool edge = dx == -kSuspectMarkReach || dx == kSuspectMarkReach ||
                              dy == -kSuspectMarkReach || dy == kSuspectMarkReach;
            pixels[column] = edge ? colour : kWhite;
        }
    }
}

} // namespace

QColor ColorOfSetting(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int32_t SettingOfColor(const QColor& color) {
    const QColor c = color.toRgb();
    return static_cast<int32_t>(static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
                                static_cast<uint32_t>(c.blue()) << 16);
}

GraphPlot::GraphPlot() : picture_(kPlotWidth, kPlotHeight, QImage::Format_RGB32) {
    picture_.fill(kWhite);
    underCursor_.fill(kBlack);
}

void GraphPlot::DrawGrid() {
    constexpr int right = kPlotWidth - 1;
    constexpr int bottom = kPlotHeight - 1;
    for (int y = 0; y <= bottom; ++y) {
        QRgb* row = Row(picture_, y);
        if (y == 0 || y == bottom) {
            std::fill(row, row + kPlotWidth, kBlack);
        } else {
            row[0] = kBlack;
            std::fill(row + 1, row + right, kWhite);
            row[right] = kBlack;
        }
    }
    for (int y : {99, 49, 149}) {
        QRgb* row = Row(picture_, y);
        for (int x = 0; x < right - 1; ++x) { // to (599, y): the end point is not painted
            if (x % kDashPeriod < kDashOn) {
                row[x] = kBlack;
            }
        }
    }
    SaveUnderCursor(0);
}

std::optional<ScaleTexts> GraphPlot::PlotChannel(std::span<const Frame> frames, int start, int length,
                                                 int item, QColor colour, const Settings& settings) {
    if (length < 2) {
        return std::nullopt;
    }
    const std::optional<ScaleTexts> scale = ChannelScale(item, settings);
    if (!scale) {
        return std::nullopt;
    }
    const int count = std::min(length, static_cast<int>(frames.size()) - start + 1);
    if (start < 1 || count < 2 || !ChannelRows(item, frames, start, count, settings, rows_)) {
        return scale;
    }
    lines_.resize(static_cast<size_t>(count - 1));
    int x0 = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const int x1 = PointX(length, i + 1);
        lines_[static_cast<size_t>(i)] =
            QLine(x0, rows_[static_cast<size_t>(i)], x1, rows_[static_cast<size_t>(i) + 1]);
        x0 = x1;
    }
    {
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A solid pen with square caps takes the raster engine's direct path for wide lines; the
        // caps cover the start point, which the next segment starts from anyway.
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    }
    const QRgb markColour = colour.rgb();
    for (int i = 0; i < count; ++i)
        if (frames[static_cast<size_t>(start - 1 + i)].Suspect)
            DrawSuspectMark(picture_, PointX(length, i), rows_[static_cast<size_t>(i)], markColour);
    return scale;
}

void GraphPlot::DrawCursor(int length, int offset) {
    if (length <= 1) {
        return;
    }
    const int x = std::clamp(CursorX(length, offset), 0, kPlotWidth - 1);
    SaveUnderCursor(x);
    for (int y = 0; y < kPlotHeight - 2; ++y) { // to (x, 199): the end point is not painted
        if (y % kDashPeriod < kDashOn) {
            Row(picture_, y)[x] = kBlack;
        }
    }
}

void GraphPlot::SaveUnderCursor(int x) {
    underCursorX_ = std::clamp(x, 0, kPlotWidth - 1);
    for (int y = 0; y < kPlotHeight; ++y) {
        underCursor_[static_cast<size_t>(y)] = Row(picture_, y)[underCursorX_];
    }
}

void GraphPlot::RestoreUnderCursor() {
    for (int y = 0; y < kPlotHeight; ++y) {
        Row(picture_, y)[underCursorX_] = underCursor_[static_cast<size_t>(y)];
    }
}
