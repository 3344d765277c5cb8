/*
 * Draws an engine map into an image in memory and returns it encoded as PNG; saving it is left to
 * the caller. MapPicturePng makes sure a Qt application exists, finds the range of the means, then
 * draws cells, labels and title before encoding. Colours are relative to that range, so the same
 * colour in two pictures may stand for different values.
 */
#include "tool/MapCommandPicture.h"

#include "numbers/FixedText.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

QString Text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Qt's own notices (a missing runtime folder, font fallbacks) are not the user's business here;
// what fails is reported by the command itself.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "dvg map: " << message.toStdString() << "\n";
}

} // namespace

bool MapPictureAvailable() {
    return true;
}

std::string MapPicturePng(const EngineMap& map, const MapLabels& labels) {
    // Fonts need an application; the offscreen platform needs no display. It outlives every
    // painter and image below (declared after it).
    int argc = 1;
    // QGuiApplication keeps using argc and argv, so they are declared before app and outlive it.
    char name[] = "dvg";
    char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> app;
    // An application that already runs is used as it is. Otherwise the platform must be set before
    // the constructor, which reads it.
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietQtMessages);
        app.emplace(argc, argv);
    }
    // Margins plus cells: 3 columns and 2 rows give 150 + 192 + 20 = 362 by 40 + 56 + 70 = 166
    // pixels.
    const int width = kMapLeft + map.rpmCells * kMapCellWidth + kMapRight;
    const int height = kMapTop + map.loadCells * kMapCellHeight + kMapBottom;
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);

    long double low = 0, high = 0;
    bool any = false;
    for (const auto& row : map.means)
        for (const auto& mean : row)
            if (mean) {
                // The first mean seeds both ends; otherwise means of 5 to 8 would be coloured on a
                // scale from 0.
                low = any ? std::min(low, *mean) : *mean;
                high = any ? std::max(high, *mean) : *mean;
                any = true;
            }
    // Load upwards, as a map is read: the first load cell is the bottom row.
    for (int l = 0; l < map.loadCells; ++l) {
        // With 4 rows, load cell 0 is drawn at y = 40 + 3 * 28 = 124 and cell 3 at y = 40.
        const int y = kMapTop + (map.loadCells - 1 - l) * kMapCellHeight;
        for (int r = 0; r < map.rpmCells; ++r) {
            const QRect cell(kMapLeft + r * kMapCellWidth, y, kMapCellWidth, kMapCellHeight);
            const auto& mean = map.means[static_cast<size_t>(l)][static_cast<size_t>(r)];
            if (!mean) {
                p.fillRect(cell, QColor(220, 220, 220));
            } else {
                // When all means are equal the share is 0.5, which avoids dividing by zero and
                // gives hue 120, green. Otherwise hue runs from 240 (blue) at the lowest to 0
                // (red) at the highest.
                const double share = high > low ? static_cast<double>((*mean - low) / (high - low)) : 0.5;
                p.fillRect(cell, QColor::fromHsv(static_cast<int>(240 * (1 - share)), 150, 255));
                p.setPen(Qt::black);
                p.drawText(cell, Qt::AlignCenter, Text(FixedText(*mean, 4, 2)));
            }
            p.setPen(QColor(160, 160, 160));
            // An outline drawn with a one-pixel pen reaches one pixel past the rectangle, so it is
            // shrunk to stay inside its cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        p.setPen(Qt::black);
        p.drawText(QRect(kMapLeft - 60, y, 54, kMapCellHeight), Qt::AlignRight | Qt::AlignVCenter,
                   Text(FixedText(static_cast<long double>(map.firstLoadCell + l) * map.loadStep, 6, 1)));
    }
    const int gridBottom = kMapTop + map.loadCells * kMapCellHeight;
    // Left-aligned under the cell's left side, since the number is its lower edge.
    for (int r = 0; r < map.rpmCells; ++r)
        p.drawText(QRect(kMapLeft + r * kMapCellWidth, gridBottom + 4, kMapCellWidth, 18), Qt::AlignLeft,
                   Text(FixedText(static_cast<long double>(map.firstRpmCell + r) * map.rpmStep, 6, 0)));
    p.drawText(QRect(kMapLeft, gridBottom + 30, map.rpmCells * kMapCellWidth, 20), Qt::AlignHCenter,
               Text(labels.rpm));
    // Ends at x = 84, short of the row labels, which start at 90.
    p.drawText(QRect(4, kMapTop, kMapLeft - 70, map.loadCells * kMapCellHeight),
               Qt::AlignCenter | Qt::TextWordWrap, Text(labels.load));
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(0, 8, width, 24), Qt::AlignHCenter, Text(labels.title));
    // Painting has to end before the image is encoded.
    p.end();

    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return std::string(png.constData(), static_cast<size_t>(png.size()));
}

std::optional<int> MapMadeElsewhere() {
    return std::nullopt;
}
