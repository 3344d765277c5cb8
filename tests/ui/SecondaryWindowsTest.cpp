// Every secondary window: caption, fixed frame, hidden at start; a close only hides it and never
// ends the program (it does not count for quitting); showing an open window keeps the one window.
#include "ScriptedDialogs.h"
#include "ui/AboutWindow.h"
#include "ui/CableTestWindow.h"
#include "ui/CommentWindow.h"
#include "ui/Dialogs.h"
#include "ui/GraphImage.h"
#include "ui/GraphWindow.h"
#include "ui/HelpWindow.h"
#include "ui/LargeDisplayWindow.h"
#include "ui/SettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Windows {
    Windows() {
        SettingsWindow::SetSettingsFileOverride(dir.filePath(QStringLiteral("none.ini")));
        list = {new GraphWindow,        new HelpWindow,      new AboutWindow,   new CommentWindow,
                new LargeDisplayWindow, new CableTestWindow, new SettingsWindow};
    }
    ~Windows() {
        for (QWidget* w : list)
            delete w;
        SettingsWindow::SetSettingsFileOverride(QString());
    }
    QTemporaryDir dir;
    std::vector<QWidget*> list;
};

} // namespace

TEST(SecondaryWindows, CaptionsAndFrames) {
    Windows ws;
    const char* captions[] = {"Графики",       "Помощь",
                              "О программе",   "Коментарий к данным",
                              "Большой шрифт", "Проверка кабеля на инверсию",
                              "Окно настроек"};
    for (size_t i = 0; i < ws.list.size(); ++i) {
        QWidget* w = ws.list[i];
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(captions[i]));
        EXPECT_TRUE(w->isWindow());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed frame";
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(w->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));
    }
}

TEST(SecondaryWindows, CloseHidesAndShowBringsBack) {
    Windows ws;
    for (QWidget* w : ws.list) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        QPointer<QWidget> alive = w;
        OpenWindow(w);
        EXPECT_TRUE(w->isVisible());
        OpenWindow(w); // already open: the same window, still open
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->close());
        QApplication::processEvents();
        ASSERT_FALSE(alive.isNull());
        EXPECT_FALSE(w->isVisible());
        OpenWindow(w);
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
}

TEST(SecondaryWindows, GraphControlsTheMainWindowLocks) {
    GraphWindow w;
    EXPECT_EQ(w.cursorLeftButton->text(), QStringLiteral("-1"));
    EXPECT_EQ(w.cursorRightButton->text(), QStringLiteral("+1"));
    EXPECT_EQ(w.deleteFrameButton->text(), QStringLiteral("Удал.кадр"));
    EXPECT_TRUE(w.windowLengthBox->isEditable());
    EXPECT_EQ(w.windowStartBar->minimum(), 1);
    EXPECT_EQ(w.windowStartBar->maximum(), 1);
    EXPECT_EQ(w.windowStartBar->value(), 1);
    EXPECT_EQ(w.cursorSlider->orientation(), Qt::Horizontal);
    EXPECT_EQ(w.size(), QSize(734, 344));
    for (QWidget* c :
         std::initializer_list<QWidget*>{w.windowLengthBox, w.cursorSlider, w.windowStartBar,
                                         w.cursorLeftButton, w.cursorRightButton, w.deleteFrameButton})
        EXPECT_TRUE(QRect(0, 0, 734, 344).contains(c->geometry()));
}

TEST(SecondaryWindows, GraphControlsAtTheirPlaces) {
    GraphWindow w;
    struct Place {
        QWidget* control;
        QRect rect;
    };
    std::vector<Place> places = {
        {w.cursorLeftButton, {32, 80, 17, 17}},    {w.cursorSlider, {52, 80, 624, 25}},
        {w.cursorRightButton, {680, 80, 17, 17}},  {w.windowLengthBox, {672, 126, 60, 24}},
        {w.plotImage, {64, 112, 601, 201}},        {w.windowStartBar, {64, 320, 601, 17}},
        {w.deleteFrameButton, {672, 304, 57, 33}},
    };
    for (int n = 1; n <= 6; ++n) {
        const int x = n <= 3 ? 0 : 360, y = 4 + 24 * ((n - 1) % 3);
        places.push_back({w.colourButtons[static_cast<size_t>(n - 1)], {4 + x, y, 25, 17}});
        places.push_back({w.ChannelLists()[static_cast<size_t>(n - 1)], {32 + x, y, 209, 19}});
    }
    for (const Place& p : places)
        EXPECT_EQ(p.control->geometry(), p.rect) << p.control->metaObject()->className();

    struct LabelPlace {
        const QLabel* label;
        QPoint at;
        int pixels;
    };
    std::vector<LabelPlace> labels = {{w.cursorFrameLabel, {680, 276}, 16},
                                      {w.scaleCaption, {672, 106}, 11},
                                      {w.frameCaption, {680, 260}, 13}};
    for (int n = 1; n <= 6; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        labels.push_back({w.valueLabels[i], {n <= 3 ? 248 : 608, 8 + 24 * ((n - 1) % 3)}, 13});
        labels.push_back({w.topScaleLabels[i], {8, 104 + 13 * (n - 1)}, 13});
        labels.push_back({w.middleScaleLabels[i], {672, 168 + 13 * (n - 1)}, 13});
        labels.push_back({w.bottomScaleLabels[i], {8, 240 + 13 * (n - 1)}, 13});
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        const LabelPlace& l = labels[i];
        ASSERT_NE(l.label, nullptr) << i;
        EXPECT_EQ(l.label->pos(), l.at) << "label " << i;
        EXPECT_EQ(l.label->font().pixelSize(), l.pixels) << "label " << i;
        EXPECT_TRUE(l.label->font().bold()) << "label " << i;
    }
    EXPECT_EQ(w.cursorFrameLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(w.scaleCaption->text(), QStringLiteral("Масштаб"));
    EXPECT_EQ(w.frameCaption->text(), QStringLiteral("Кадр"));
    EXPECT_EQ(w.valueLabels[0]->text(), QStringLiteral("0"));
    EXPECT_EQ(w.colourButtons[4]->text(), QStringLiteral("Цв"));
    EXPECT_TRUE(w.colourButtons[4]->font().bold());
    EXPECT_TRUE(w.colourButtons[4]->isFlat());
    EXPECT_FALSE(w.channelBoxes[0]->isEditable());
    EXPECT_TRUE(w.channelBoxes[0]->font().bold());
    EXPECT_EQ(w.channelBoxes[0]->font().pixelSize(), 11);
    EXPECT_EQ(w.windowLengthBox->font().pixelSize(), 13);
    EXPECT_EQ(w.windowStartBar->pageStep(), 20);
    EXPECT_EQ(w.Plot().Picture().size(), QSize(601, 201));
}

TEST(SecondaryWindows, LargeDisplayControlsTheMainWindowDrives) {
    LargeDisplayWindow w;
    EXPECT_EQ(w.size(), QSize(687, 473));
    EXPECT_EQ(w.readButton->text(), QStringLiteral("Читать"));
    EXPECT_EQ(w.replayButton->text(), QStringLiteral(">"));
    EXPECT_EQ(w.replayButton->toolTip(), QStringLiteral("Начать/остановить проигрывание записи"));
    EXPECT_EQ(w.infoField->text(), QStringLiteral("Информационное поле"));
    EXPECT_TRUE(w.infoField->isReadOnly());
    EXPECT_EQ(w.infoField->geometry(), QRect(8, 8, 505, 28));
    EXPECT_EQ(w.positionBar->geometry(), QRect(8, 448, 673, 17));
    EXPECT_EQ(w.positionBar->minimum(), 1);
    EXPECT_EQ(w.positionBar->maximum(), 1);
}

TEST(DialogSeam, FilterPairsBecomeQtNameFilters) {
    EXPECT_EQ(QtNameFilters(QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv")),
              (QStringList{QStringLiteral("Dvigatron 1.0 (*.dvg)"), QStringLiteral("Excel (*.csv)")}));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Dvigatron 1.0|*.dvg")),
              QStringList{QStringLiteral("Dvigatron 1.0 (*.dvg)")});
    EXPECT_EQ(QtNameFilters(QStringLiteral("Тексты|*.txt;*.log")),
              QStringList{QStringLiteral("Тексты (*.txt *.log)")});
}

TEST(DialogSeam, ScriptedDialogsInstallAndRestore) {
    AppDialogs* real = &Dialogs();
    {
        ScriptedDialogs scripted;
        ScriptedDialogsScope scope(scripted);
        EXPECT_EQ(&Dialogs(), &scripted);
        scripted.SaveAnswers.push_back(SaveChoice{QStringLiteral("/tmp/run.csv"), 2});
        Dialogs().Message(QStringLiteral("Надо бы порт выбрать"));
        Dialogs().ErrorBox(QStringLiteral("COM7"), QStringLiteral("Ошибка"));
        const auto save = Dialogs().SaveFileName(QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv"),
                                                 QStringLiteral("dvg"), QStringLiteral("run"));
        ASSERT_TRUE(save.has_value());
        EXPECT_EQ(save->FilterIndex, 2);
        EXPECT_FALSE(Dialogs().OpenFileName(QStringLiteral("Dvigatron 1.0|*.dvg"), QStringLiteral("dvg")))
            << "nothing queued: a cancel";
        ASSERT_EQ(scripted.Calls.size(), 4u);
        EXPECT_EQ(scripted.Calls[0].Caption, QStringLiteral("Dvigatron"));
        EXPECT_EQ(scripted.Errors(), std::vector<QString>{QStringLiteral("COM7")});
        EXPECT_EQ(scripted.Calls[1].Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(scripted.Calls[2].InitialName, QStringLiteral("run"));
    }
    EXPECT_EQ(&Dialogs(), real);
    OpenWindow(nullptr); // harmless
}
