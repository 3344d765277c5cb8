/*
 * Lays out the plot and the texts around it at their own scale, then paints them into an image,
 * enlarged by one common factor if asked. Compose does the layout: it draws the curves into the
 * GraphPlot, measures each text, and records boxes, colour samples, ticks and the total size
 * without painting them. PlotPictureSize stops there, while PlotPicture goes on to work out the
 * scale and paint what was recorded. Size depends on measured text, so Compose has to run before
 * an image can be created. ElapsedTimes and ElapsedText supply the tick labels of the optional
 * time axis.
 */
#include "tool/PlotPicture.h"

#include "graph/ChannelItems.h"
#include "graph/GraphView.h"
#include "graph/PlotGeometry.h"
#include "recording/ParameterTable.h"
#include "textio/CoreText.h"
#include "ui/GraphPlot.h"
#include "ui/WindowFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLegendRow = 24;    // the channel lists' pitch in the window
constexpr int kScaleRow = 13;     // the scale labels' pitch in the window
constexpr int kGap = 6;           // between the plot and its texts
constexpr int kSampleWidth = 20;  // the colour sample before a legend text
constexpr int kFooterHeight = 18; // the line of frames under the plot

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// One channel's texts. The "0" defaults stay whenever the plot or the value lookup returns
// nothing.
struct ChannelTexts {
    QColor color;
    QString name;
    QString value = QStringLiteral("0");
    ScaleTexts scale{"0", "0", "0"};
};

// A text with its final box, in unscaled picture coordinates. The box is as wide as the measured
// text, so it must be painted with this same font.
struct Placed {
    QRect box;
    QString text;
    QColor color;
    QFont font;
    int align = Qt::AlignLeft;
};

} // namespace

namespace {

// The picture at its own scale: the plot and everything placed around it.
struct Composed {
    GraphPlot plot;
    std::vector<ChannelTexts> texts;
    std::vector<Placed> placed;
    // samples[k] belongs to texts[k]: the legend adds them in channel order. There may be fewer
    // samples than texts, since the legend stops at six.
    std::vector<QRect> samples;
    std::vector<QRect> ticks; // black marks under the plot
    int width = 0;
    int height = 0;
};

void Compose(Composed& c, std::span<const Frame> frames, const PlotWindow& window,
             std::span<const PlotChannelChoice> channels, const Settings& settings, bool timeAxis) {
    GraphPlot& plot = c.plot;
    std::vector<ChannelTexts>& texts = c.texts;
    std::vector<Placed>& placed = c.placed;
    std::vector<QRect>& samples = c.samples;
    // The window's full redraw: grid, the channels in order with their scale and value texts, cursor.
    plot.DrawGrid();
    const auto names = ChannelListTexts(settings);
    for (const PlotChannelChoice& ch : channels) {
        ChannelTexts t;
        t.color = ch.color;
        // The range check guards the index into names; an item outside it gets an empty legend
        // text.
        t.name = ch.item >= 0 && ch.item < kChannelItemCount ? Text(names[static_cast<size_t>(ch.item)])
                                                             : QString();
        if (const auto scale =
                plot.PlotChannel(frames, window.firstFrame, window.frameCount, ch.item, ch.color, settings))
            t.scale = *scale;
        if (const auto value =
                ChannelValueText(ch.item, frames, window.firstFrame + window.cursorOffset, settings))
            t.value = Text(*value);
        texts.push_back(std::move(t));
    }
    // Drawn after the channels, so the cursor lies over the curves.
    plot.DrawCursor(window.frameCount, window.cursorOffset);

    // The window's faces: the bold texts of the channel lists and labels.
    const QFont listFace = WindowFont(11, true);
    const QFont labelFace = WindowFont(13, true);
    const QFontMetrics listMetrics(listFace);
    const QFontMetrics labelMetrics(labelFace);
    const int labelHeight = labelMetrics.height();
    // Records one text and returns its right edge, which callers use to put the next text after it
    // and to find the picture's width. x is the left edge of the box, or the right edge with
    // AlignRight: x = 74 and a text 50 wide give a box from 24 to 74, and 74 is returned.
    auto place = [&](int x, int y, int height, const QString& text, QColor color, const QFont& font,
                     const QFontMetrics& metrics, int align = Qt::AlignLeft) {
        const int w = metrics.horizontalAdvance(text);
        const int left = align & Qt::AlignRight ? x - w : x;
        placed.push_back({QRect(left, y, w, height), text, color, font, align});
        return left + w;
    };

    // Legend: channels 1-3 down the left column, 4-6 down the right one, as the window's lists.
    int legendRight = 0;
    // Adds rows first to last - 1, skipping channels that do not exist, and returns the column's
    // furthest right edge, or x if it is empty. Rows start at y = 6, 30 and 54, so the third ends
    // at 74, above the plot's top at 84. The sample covers y + 8 to y + 12, the middle of the
    // 20-pixel text box.
    auto legendColumn = [&](size_t first, size_t last, int x) {
        int right = x;
        for (size_t k = first; k < last && k < texts.size(); ++k) {
            const int y = kGap + kLegendRow * static_cast<int>(k - first);
            samples.push_back(QRect(x, y + kLegendRow / 2 - 4, kSampleWidth, 4));
            const int nameEnd = place(x + kSampleWidth + kGap, y, kLegendRow - 4, texts[k].name,
                                      texts[k].color, listFace, listMetrics);
            right = std::max(right, place(nameEnd + 2 * kGap, y, kLegendRow - 4, texts[k].value,
                                          texts[k].color, labelFace, labelMetrics));
        }
        return right;
    };
    const int leftColumnEnd = legendColumn(0, 3, kGap + 2);
    // The right column starts at the plot's middle, or further right when a long text in the left
    // column would run into it.
    legendRight = legendColumn(3, 6, std::max(kPictureLeft + kPlotWidth / 2, leftColumnEnd + 4 * kGap));

    // Scale texts: tops beside the plot's top, bottoms beside its bottom, middles beside its middle.
    const int count = static_cast<int>(texts.size());
    const int plotRight = kPictureLeft + kPlotWidth;
    int scaleRight = plotRight;
    for (int k = 0; k < count; ++k) {
        const ChannelTexts& t = texts[static_cast<size_t>(k)];
        place(kPictureLeft - kGap, kPictureTop + kScaleRow * k, labelHeight, Text(t.scale.Top), t.color,
              labelFace, labelMetrics, Qt::AlignRight);
        // Counted up from the plot's bottom. For the last channel the terms reduce to bottom -
        // labelHeight, so its box ends exactly at the plot's edge, and each earlier channel sits
        // 13 pixels higher.
        place(kPictureLeft - kGap,
              kPictureTop + kPlotHeight - kScaleRow * (count - k) - (labelHeight - kScaleRow), labelHeight,
              Text(t.scale.Bottom), t.color, labelFace, labelMetrics, Qt::AlignRight);
        // The stack of middles is centred on the plot's half height: three channels take 39
        // pixels, so the first starts 19 above the middle. These are the only scale texts that can
        // widen the picture.
        scaleRight =
            std::max(scaleRight, place(plotRight + kGap,
                                       kPictureTop + kPlotHeight / 2 - kScaleRow * count / 2 + kScaleRow * k,
                                       labelHeight, Text(t.scale.Middle), t.color, labelFace, labelMetrics));
    }

    // Under the plot: with the time axis, its ticks and their times and the axis' caption; then the
    // window's title (its frames) and the cursor frame.
    int footerY = kPictureTop + kPlotHeight + kGap;
    int axisRight = plotRight;
    if (timeAxis) {
        const std::vector<int64_t> elapsed = ElapsedTimes(frames);
        const auto at = [&](int offset) {
            // Frames are numbered from 1 and elapsed from 0, hence the - 1. An index outside the
            // recording reads as time 0.
            const size_t f = static_cast<size_t>(window.firstFrame - 1 + offset);
            return f < elapsed.size() ? elapsed[f] : 0;
        };
        // Frames come about a second apart: a window shorter than a minute needs the tenths.
        const bool tenths = at(window.frameCount - 1) - at(0) < 60'000;
        constexpr int kTicks = 7;
        int lastOffset = -1;
        for (int k = 0; k < kTicks; ++k) {
            // Spreads seven ticks evenly from the first to the last frame, rounding to whole
            // frames. In a short window several land on the same frame and are drawn once: with 3
            // frames the offsets are 0, 0, 1, 1, 1, 2, 2, leaving ticks at 0, 1 and 2.
            const int offset = static_cast<int>(
                std::lround(static_cast<double>(k) * (window.frameCount - 1) / (kTicks - 1)));
            if (offset == lastOffset)
                continue;
            lastOffset = offset;
            const int x = kPictureLeft + PointX(window.frameCount, offset);
            c.ticks.push_back(QRect(x, kPictureTop + kPlotHeight, 1, kGap - 2));
            const QString time = Text(ElapsedText(at(offset), tenths));
            const int w = labelMetrics.horizontalAdvance(time);
            // The label is centred under its tick but never starts left of the picture's edge.
            axisRight = std::max(axisRight, place(std::max(0, x - w / 2), footerY, kFooterHeight, time,
                                                  Qt::black, labelFace, labelMetrics));
        }
        footerY += kFooterHeight;
        axisRight = std::max(
            axisRight, place(kPictureLeft, footerY, kFooterHeight,
                             QString::fromUtf8(InLanguage(
                                 "plot", DVG_TEXT("plot", "время от первого кадра записи, мин:с"), settings)),
                             Qt::black, labelFace, labelMetrics));
        footerY += kFooterHeight + kGap;
    }
    const int titleEnd = place(kPictureLeft, footerY, kFooterHeight,
                               Text(GraphTitle(window.firstFrame, window.frameCount, settings)), Qt::black,
                               labelFace, labelMetrics);
    const QString cursor = QString::fromUtf8(InLanguage("plot", DVG_TEXT("plot", "Кадр "), settings)) +
                           QString::number(window.firstFrame + window.cursorOffset);
    // The right edge of the cursor text, which is the plot's right edge unless the title is so
    // long that the two would meet; then it moves right, keeping 24 pixels between them.
    const int cursorRight = std::max(plotRight, titleEnd + 4 * kGap + labelMetrics.horizontalAdvance(cursor));
    place(cursorRight, footerY, kFooterHeight, cursor, Qt::black, labelFace, labelMetrics, Qt::AlignRight);

    // Each group of texts that can pass the plot's right edge has its own maximum here; a new one
    // must be added, or its text could be cut off.
    c.width = std::max({scaleRight, legendRight, cursorRight, axisRight}) + 2 * kGap;
    c.height = footerY + kFooterHeight + kGap;
}

// One factor for everything, the one that fits every side given; never below 1.
double Scale(QSize own, const PlotPictureLayout& layout) {
    double scale = 1;
    // For a picture of 700 x 315, width 1400 alone gives 2. With height 500 as well the factor is
    // the smaller of 2 and 1.587, so both sides fit. A width of 350 gives 0.5, which is raised to
    // 1.
    if (layout.width > 0)
        scale = static_cast<double>(layout.width) / own.width();
    if (layout.height > 0)
        scale = layout.width > 0 ? std::min(scale, static_cast<double>(layout.height) / own.height())
                                 : static_cast<double>(layout.height) / own.height();
    return std::max(scale, 1.0);
}

} // namespace

// A side that was given is kept as asked, but not below the picture's own; a side left at 0
// follows the scale. 700 x 315 with width 1400 becomes 1400 x 630; with height 500 too it is 1400
// x 500, and the spare width stays as margins.
QSize PlotPictureScaledSize(QSize own, const PlotPictureLayout& layout) {
    const double scale = Scale(own, layout);
    return {layout.width > 0 ? std::max(layout.width, own.width())
                             : static_cast<int>(std::lround(own.width() * scale)),
            layout.height > 0 ? std::max(layout.height, own.height())
                              : static_cast<int>(std::lround(own.height() * scale))};
}

// Runs the full layout, curves included, so it costs nearly as much as drawing and needs the fonts
// too.
QSize PlotPictureSize(std::span<const Frame> frames, const PlotWindow& window,
                      std::span<const PlotChannelChoice> channels, const Settings& settings, bool timeAxis) {
    Composed c;
    Compose(c, frames, window, channels, settings, timeAxis);
    return {c.width, c.height};
}

QImage PlotPicture(std::span<const Frame> frames, const PlotWindow& window,
                   std::span<const PlotChannelChoice> channels, const Settings& settings,
                   const PlotPictureLayout& layout) {
    Composed c;
    Compose(c, frames, window, channels, settings, layout.timeAxis);
    const double scale = Scale({c.width, c.height}, layout);
    const QSize size = PlotPictureScaledSize({c.width, c.height}, layout);
    const int width = size.width();
    const int height = size.height();
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The size is compared as well as the scale, because a picture can have scale 1 and still be
    // wider or higher than its content. The translation comes before the scaling so that the
    // margins are in final pixels.
    if (scale != 1 || width != c.width || height != c.height) {
        painter.translate((width - c.width * scale) / 2, (height - c.height * scale) / 2);
        painter.scale(scale, scale);
    }
    // Scaled, every pixel of the plot becomes a square of its own colour.
    painter.drawImage(kPictureLeft, kPictureTop, c.plot.Picture());
    // No text ever reaches the plot, so its pixels stay the window's.
    painter.setClipRegion(QRegion(0, 0, c.width, c.height) -
                          QRegion(kPictureLeft, kPictureTop, kPlotWidth, kPlotHeight));
    for (size_t k = 0; k < c.samples.size(); ++k)
        painter.fillRect(c.samples[k], c.texts[k].color);
    for (const QRect& tick : c.ticks)
        painter.fillRect(tick, Qt::black);
    for (const Placed& p : c.placed) {
        painter.setFont(p.font);
        painter.setPen(p.color);
        painter.drawText(p.box, p.align | Qt::AlignVCenter, p.text);
    }
    // The painter must be finished with the image before the image is handed to the caller.
    painter.end();
    return picture;
}

std::vector<int64_t> ElapsedTimes(std::span<const Frame> frames) {
    std::vector<int64_t> elapsed;
    elapsed.reserve(frames.size());
    int64_t sum = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        if (f > 0) {
            // Only times of day are compared. From 23:59:59.5 to 00:00:00.5 the step is
            // -86,399,000 ms; adding a day makes it 1000. A small step back adds nothing, but the
            // next step is measured from that earlier time: 10,000, 8,000, 11,000 give 0, 0,
            // 3,000. The sums therefore never decrease.
            int64_t step = frames[f].FrameTime % kMsPerDay - frames[f - 1].FrameTime % kMsPerDay;
            if (step < -kMsPerDay / 2)
                step += kMsPerDay;
            sum += std::max<int64_t>(step, 0);
        }
        elapsed.push_back(sum);
    }
    return elapsed;
}

// Negative times are written as zero. 3,725,960 ms is 3725 whole seconds, written 1:02:05, or
// 1:02:05.9 with tenths; 75,990 ms gives 1:15.9.
std::string ElapsedText(int64_t ms, bool tenths) {
    const int64_t s = std::max<int64_t>(ms, 0) / 1000;
    char text[40];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    std::string written = text;
    if (tenths)
        written += "." + std::to_string(std::max<int64_t>(ms, 0) / 100 % 10);
    return written;
}
