#include "ui/WindowFont.h"

#include <QStringList>

QFont WindowFont(int pixelSize, bool bold) {
    QFont f;
    // Linux has no "MS Sans Serif": the list falls through to the fonts a desktop usually has,
    // narrow ones first, because the windows' fixed places were measured for that narrow face.
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Noto Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
