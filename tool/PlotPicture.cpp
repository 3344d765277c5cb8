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

struct ChannelTexts {
    QColor color;
    QString name;
    QString value = QStringLiteral("0");
    ScaleTexts scale{"0", "0", "0"};
};

struct Placed {
    QRect box;
    QString text;
    QColor color;
    QFont font;
    int align = Qt::AlignLeft;
};

} // namespace

QImage PlotPicture(std::span<const Frame> frames, const PlotWindow& window,
                   std::span<const PlotChannelChoice> channels, const Settings& settings) {
    // The window's full redraw: grid, the channels in order with their scale and value texts, cursor.
    GraphPlot plot;
    plot.DrawGrid();
    const auto names = ChannelListTexts(settings);
    std::vector<ChannelTexts> texts;
    for (const PlotChannelChoice& ch : channels) {
        ChannelTexts t;
        t.color = ch.color;
        t.name = ch.item >= 0 && ch.item < kChannelItemCount ? Text(names[static_cast<size_t>(ch.item)])
                                                             : QString();
        if (const auto scale = plot.PlotChannel(frames, window.firstFrame, window.frameCount, ch.item, ch.color, settings))
            t.scale = *scale;
        if (const auto value = ChannelValueText(ch.item, frames, window.firstFrame + window.cursorOffset, settings))
            t.value = Text(*value);
        texts.push_back(std::move(t));
    }
    plot.DrawCursor(window.frameCount, window.cursorOffset);

    // The window's faces: the bold texts of the channel lists and labels.
    const QFont listFace = WindowFont(11, true);
    const QFont labelFace = WindowFont(13, true);
    const QFontMetrics listMetrics(listFace);
    const QFontMetrics labelMetrics(labelFace);
    const int labelHeight = labelMetrics.height();
    std::vector<Placed> placed;
    auto place = [&](int x, int y, int height, const QString& text, QColor color, const QFont& font,
                     const QFontMetrics& metrics, int align = Qt::AlignLeft) {
        const int w = metrics.horizontalAdvance(text);
        const int left = align & Qt::AlignRight ? x - w : x;
        placed.push_back({QRect(left, y, w, height), text, color, font, align});
        return left + w;
    };

    // Legend: channels 1-3 down the left column, 4-6 down the right one, as the window's lists.
    std::vector<QRect> samples;
    int legendRight = 0;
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
    legendRight = legendColumn(3, 6, std::max(kPictureLeft + kPlotWidth / 2, leftColumnEnd + 4 * kGap));

    // Scale texts: tops beside the plot's top, bottoms beside its bottom, middles beside its middle.
    const int count = static_cast<int>(texts.size());
    const int plotRight = kPictureLeft + kPlotWidth;
    int scaleRight = plotRight;
    for (int k = 0; k < count; ++k) {
        const ChannelTexts& t = texts[static_cast<size_t>(k)];
        place(kPictureLeft - kGap, kPictureTop + kScaleRow * k, labelHeight, Text(t.scale.Top), t.color,
              labelFace, labelMetrics, Qt::AlignRight);
        place(kPictureLeft - kGap,
              kPictureTop + kPlotHeight - kScaleRow * (count - k) - (labelHeight - kScaleRow), labelHeight,
              Text(t.scale.Bottom), t.color, labelFace, labelMetrics, Qt::AlignRight);
        scaleRight =
            std::max(scaleRight, place(plotRight + kGap,
                                       kPictureTop + kPlotHeight / 2 - kScaleRow * count / 2 + kScaleRow * k,
                                       labelHeight, Text(t.scale.Middle), t.color, labelFace, labelMetrics));
    }

    // Under the plot: the window's title (its frames) and the cursor frame.
    const int footerY = kPictureTop + kPlotHeight + kGap;
    const int titleEnd =
        place(kPictureLeft, footerY, kFooterHeight, Text(GraphTitle(window.firstFrame, window.frameCount, settings)),
              Qt::black, labelFace, labelMetrics);
    const QString cursor = QString::fromUtf8(InLanguage("plot", DVG_TEXT("plot", "Кадр "), settings)) +
                           QString::number(window.firstFrame + window.cursorOffset);
    const int cursorRight = std::max(plotRight, titleEnd + 4 * kGap + labelMetrics.horizontalAdvance(cursor));
    place(cursorRight, footerY, kFooterHeight, cursor, Qt::black, labelFace, labelMetrics, Qt::AlignRight);

    const int width = std::max({scaleRight, legendRight, cursorRight}) + 2 * kGap;
    const int height = footerY + kFooterHeight + kGap;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(kPictureLeft, kPictureTop, plot.Picture());
    // No text ever reaches the plot, so its pixels stay the window's.
    painter.setClipRegion(QRegion(picture.rect()) -
                          QRegion(kPictureLeft, kPictureTop, kPlotWidth, kPlotHeight));
    for (size_t k = 0; k < samples.size(); ++k)
        painter.fillRect(samples[k], texts[k].color);
    for (const Placed& p : placed) {
        painter.setFont(p.font);
        painter.setPen(p.color);
        painter.drawText(p.box, p.align | Qt::AlignVCenter, p.text);
    }
    painter.end();
    return picture;
}
