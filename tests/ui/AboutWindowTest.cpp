// The about window: fixed texts and the version line rebuilt on every show.
#include "ui/AboutWindow.h"

#include <QApplication>

#include <gtest/gtest.h>

// The table drives the same checks over the labels: place, font, and text where it is fixed. Equal
// minimum and maximum sizes mean that the user cannot resize the window.
TEST(AboutWindow, LabelsAtTheirPlacesAndFonts) {
    AboutWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(w.size(), QSize(363, 186));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    struct Row {
        QLabel* label;
        QPoint place;
        int pixels;
        bool bold;
        // Null leaves the text unchecked: the version line has its own test below, and the address
        // only has to be non-empty.
        const char* text;
    };
    const Row rows[] = {
        {w.titleLabel, {80, 16}, 19, true, "Программа Dvigatron "},
        {w.purposeLabels[0], {40, 56}, 13, true, "Назначение - считывание информации"},
        {w.purposeLabels[1], {56, 72}, 13, true, "с блока управления двигателем "},
        {w.purposeLabels[2], {56, 88}, 13, true, "автомобилей марки Toyota  с OBD1"},
        {w.versionLabel, {136, 112}, 13, false, nullptr},
        {w.suggestionsLabel, {64, 136}, 11, false, "Предложения по улучшению можно отправлять "},
        {w.addressLabel, {128, 152}, 11, false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label->text().toStdString());
        EXPECT_EQ(r.label->pos(), r.place);
        EXPECT_EQ(r.label->font().pixelSize(), r.pixels);
        EXPECT_EQ(r.label->font().bold(), r.bold);
        if (r.text) {
            EXPECT_EQ(r.label->text(), QString::fromUtf8(r.text));
        }
        EXPECT_LE(r.label->geometry().right(), 363) << "text fits the window";
        // A label cuts off text wider than itself without any error, so its width is held against
        // the width its text asks for.
        EXPECT_GE(r.label->width(), r.label->sizeHint().width()) << "text not clipped";
    }
    EXPECT_FALSE(w.addressLabel->text().isEmpty());
}

TEST(AboutWindow, VersionLineOnEveryShow) {
    AboutWindow w;
    for (int round = 0; round < 3; ++round) {
        // A stale text is put in before each show. Without it the second and third rounds would
        // pass on the text left by the first, even if show() no longer rebuilt the line.
        w.versionLabel->setText(QStringLiteral("Версия 1"));
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.versionLabel->text(), QStringLiteral("Версия 7090")) << "show " << round;
        // The rebuilt text is longer than the stale one, so the label has to be wide enough for
        // the new text, not just for the one it replaced.
        EXPECT_GE(w.versionLabel->width(), w.versionLabel->sizeHint().width());
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
}
