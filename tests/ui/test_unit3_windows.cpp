// Every secondary window: caption, fixed frame, hidden at start; a close only hides it and never
// ends the program (it does not count for quitting); showing an open window keeps the one window.
#include "ScriptedDialogs.h"
#include "ui/Dialogs.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"
#include "ui/Unit8.h"
#include "ui/Unit9.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns one of each secondary window for the length of a test. The temporary folder is a member, so
// it exists before the constructor body asks it for a path and outlives the deletes in the
// destructor.
struct Windows {
    Windows() {
        // Has to come before TForm9 is made, because its constructor reads the settings file.
        // Nothing here creates none.ini, so the windows start without stored places or values from
        // the machine running the test.
        TForm9::SetSettingsFileOverride(dir.filePath(QStringLiteral("none.ini")));
        list = {new TForm3, new TForm4, new TForm5, new TForm6, new TForm7, new TForm8, new TForm9};
    }
    // The windows go first and the override is dropped after them, so the default settings path is
    // not in force while a TForm9 from this list exists.
    ~Windows() {
        for (QWidget* w : list)
            delete w;
        TForm9::SetSettingsFileOverride(QString());
    }
    QTemporaryDir dir;
    std::vector<QWidget*> list;
};

} // namespace

TEST(SecondaryWindows, CaptionsAndFrames) {
    Windows ws;
    // Matched to Windows::list by index: entry 0 belongs to TForm3 and entry 6 to TForm9. A window
    // added to or moved in the list needs the same change here.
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
        // The mask holds both buttons, so the result is zero only when neither flag is set; one of
        // them alone fails the check.
        EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Deleting on close would leave the pointer in the list dangling, and the destructor would
        // then delete the same window twice.
        EXPECT_FALSE(w->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));
    }
}

TEST(SecondaryWindows, CloseHidesAndShowBringsBack) {
    Windows ws;
    for (QWidget* w : ws.list) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        // QPointer turns null when its object is destroyed, which a raw pointer cannot show.
        QPointer<QWidget> alive = w;
        ShowForm(w);
        EXPECT_TRUE(w->isVisible());
        ShowForm(w); // already open: the same window, still open
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->close());
        // Lets events posted by the close run before the window is examined.
        QApplication::processEvents();
        // An assertion that ends the test, since the lines below use w and must not touch a
        // destroyed window.
        ASSERT_FALSE(alive.isNull());
        EXPECT_FALSE(w->isVisible());
        ShowForm(w);
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
}

TEST(SecondaryWindows, GraphControlsTheMainWindowLocks) {
    TForm3 w;
    EXPECT_EQ(w.Button1->text(), QStringLiteral("-1"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("+1"));
    EXPECT_EQ(w.Button3->text(), QStringLiteral("Удал.кадр"));
    EXPECT_TRUE(w.ComboBox8->isEditable());
    // Equal limits leave the bar a single position, 1; frame numbers start at 1 here, not 0.
    EXPECT_EQ(w.ScrollBar1->minimum(), 1);
    EXPECT_EQ(w.ScrollBar1->maximum(), 1);
    EXPECT_EQ(w.ScrollBar1->value(), 1);
    EXPECT_EQ(w.TrackBar1->orientation(), Qt::Horizontal);
    EXPECT_EQ(w.size(), QSize(734, 344));
    // Each control must lie wholly inside the 734 by 344 area, because a fixed frame gives the
    // user no way to uncover one that is cut off.
    for (QWidget* c : std::initializer_list<QWidget*>{w.ComboBox8, w.TrackBar1, w.ScrollBar1, w.Button1,
                                                      w.Button2, w.Button3})
        EXPECT_TRUE(QRect(0, 0, 734, 344).contains(c->geometry()));
}

TEST(SecondaryWindows, LargeDisplayControlsTheMainWindowDrives) {
    TForm7 w;
    EXPECT_EQ(w.size(), QSize(687, 473));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Читать"));
    EXPECT_EQ(w.Button3->text(), QStringLiteral(">"));
    EXPECT_EQ(w.Button3->toolTip(), QStringLiteral("Начать/остановить проигрывание записи"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Информационное поле"));
    EXPECT_TRUE(w.Edit1->isReadOnly());
    EXPECT_EQ(w.Edit1->geometry(), QRect(8, 8, 505, 28));
    // Fits the 687 by 473 window: the bar ends at 8 + 673 = 681 across and 448 + 17 = 465 down.
    EXPECT_EQ(w.ScrollBar1->geometry(), QRect(8, 448, 673, 17));
    EXPECT_EQ(w.ScrollBar1->minimum(), 1);
    EXPECT_EQ(w.ScrollBar1->maximum(), 1);
}

TEST(DialogSeam, FilterPairsBecomeQtNameFilters) {
    // The input alternates label and pattern, split by bars, and each pair gives one entry: four
    // parts here make two filters, in the same order.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv")),
              (QStringList{QStringLiteral("Dvigatron 1.0 (*.dvg)"), QStringLiteral("Excel (*.csv)")}));
    EXPECT_EQ(QtNameFilters(QStringLiteral("Dvigatron 1.0|*.dvg")),
              QStringList{QStringLiteral("Dvigatron 1.0 (*.dvg)")});
    // Several patterns of one label are split by semicolons on the way in and by spaces in Qt's
    // form, and they stay in one entry.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Тексты|*.txt;*.log")),
              QStringList{QStringLiteral("Тексты (*.txt *.log)")});
}

TEST(DialogSeam, ScriptedDialogsInstallAndRestore) {
    // Remembered by address, to prove at the end that the very same object is back in place.
    AppDialogs* real = &Dialogs();
    {
        // Declared before the scope, so it is destroyed after it: the scope puts the former
        // dialogs back while this object still exists.
        ScriptedDialogs scripted;
        ScriptedDialogsScope scope(scripted);
        EXPECT_EQ(&Dialogs(), &scripted);
        // Only the save question gets an answer queued. The open question further down finds none
        // and returns an empty optional.
        scripted.SaveAnswers.push_back(SaveChoice{QStringLiteral("/tmp/run.csv"), 2});
        Dialogs().Message(QStringLiteral("Надо бы порт выбрать"));
        Dialogs().ErrorBox(QStringLiteral("COM7"), QStringLiteral("Ошибка"));
        const auto save = Dialogs().SaveFileName(QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv"),
                                                 QStringLiteral("dvg"), QStringLiteral("run"));
        ASSERT_TRUE(save.has_value());
        EXPECT_EQ(save->FilterIndex, 2);
        EXPECT_FALSE(Dialogs().OpenFileName(QStringLiteral("Dvigatron 1.0|*.dvg"), QStringLiteral("dvg")))
            << "nothing queued: a cancel";
        // Message, ErrorBox, SaveFileName and OpenFileName are logged in call order as entries 0
        // to 3; the cancelled one counts too. The size is asserted because the lines below index
        // into the log.
        ASSERT_EQ(scripted.Calls.size(), 4u);
        EXPECT_EQ(scripted.Calls[0].Caption, QStringLiteral("Dvigatron"));
        // Only the ErrorBox text is listed as an error; the plain message before it is not.
        EXPECT_EQ(scripted.Errors(), std::vector<QString>{QStringLiteral("COM7")});
        EXPECT_EQ(scripted.Calls[1].Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(scripted.Calls[2].InitialName, QStringLiteral("run"));
    }
    EXPECT_EQ(&Dialogs(), real);
    ShowForm(nullptr); // harmless
}
