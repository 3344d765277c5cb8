// The main window driven as a user drives it: port list, reading control, the intake, the
// display and its view modes, navigation, replay, marks, menus, save and load, and the exit.
#include "MainWindowFixture.h"

#include "emulator/EcuEmulator.h"
#include "files/RecordingFile.h"
#include "serial/ComPort.h"
#include "serial/VirtualPort.h"
#include "ui/AboutWindow.h"
#include "ui/CableTestWindow.h"
#include "ui/CommentWindow.h"
#include "ui/GraphWindow.h"
#include "ui/HelpWindow.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// No test of this program may ever reach a real serial device: whatever runs without the fake
// layer finds its ports in a folder that does not exist.
const bool kNoRealPorts = [] {
    // Runs as this file's statics are set up, ahead of the tests registered below it. The final 0
    // tells setenv to leave a value that is already in the environment as it is.
    setenv("DVIGATRON_DEV_DIR", "/nonexistent/dvigatron-test-devices", 0);
    return true;
}();

// The entries in their order in the list. Tests compare the whole list, so an extra, missing or
// moved port fails as well as a wrong name.
QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Reads in binary mode so that "\r\n" reaches the checks unchanged. A file that cannot be opened
// gives an empty string and no failure here; the caller's check of the content then fails.
std::string ReadAll(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Types a port name into the port box and finishes the typing (Enter or the focus leaving).
void TypePort(const QString& name) {
    // Grows the text a character at a time, as typing does: "COM7" passes through "C", "CO" and
    // "COM". The port is tried at editingFinished, which is emitted by hand because no real Enter
    // or focus change takes place.
    for (int n = 1; n <= name.size(); ++n)
        TheMainWindow->portBox->setEditText(name.left(n));
    emit TheMainWindow->portBox->lineEdit()->editingFinished();
}

// Replaces what the file held. Binary mode keeps "\r\n" as the test spells it, and the stream's
// destructor closes the file, so its content is complete when the caller goes on to load it.
void WriteAll(const QString& path, const std::string& text) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << text;
}

} // namespace

// ---- start-up and the port list -------------------------------------------------------------

TEST_F(MainWindowTest, StartUpListsOpenablePortsAndShowsTheEmptyFrame) {
    // The fake ports behind these names are /fake/ttyS0 for COM1 and /fake/ttyS2 for COM3. The
    // store does not start at zero frames: one empty frame is in it, so FrameCount is 1 and
    // NextFrame, the slot to fill next, is 2. The value column has 28 lines, the time being the
    // last, at index 27.
    EXPECT_EQ(Items(TheMainWindow->portBox), (QStringList{"COM1", "COM3"}));
    EXPECT_TRUE(TheMainWindow->portBox->currentText().isEmpty());
    EXPECT_EQ(fake.OpenDescriptors(), 0) << "the probe closes every port again, nothing is chosen";
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(TheFrameStore.FrameCount, 1);
    EXPECT_EQ(TheFrameStore.NextFrame, 2);
    EXPECT_EQ(FrameLine(), QStringLiteral("1 / 1"));
    EXPECT_EQ(ValueLines().value(0), QStringLiteral("000000000000"));
    EXPECT_EQ(ValueLines().value(27), QStringLiteral("14:03:27"));
    EXPECT_EQ(ColumnLines(TheMainWindow->labelColumn).size(), 28);
    EXPECT_EQ(TheMainWindow->windowTitle(), QStringLiteral("Dvigatron"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Информационное поле"));
    EXPECT_FALSE(TheMainWindow->startupOpenTimer->isActive()) << "no command line, no start-up open";
}

TEST_F(MainWindowTest, PortHeldByAnotherProgramIsNotListed) {
    // The list is made while the window starts, so the window is ended first, the port marked as
    // held, and a new window started. COM3 keeps its name although the entry before it is gone.
    Finish();
    fake.HeldElsewhere.insert("/fake/ttyS0");
    Start({});
    EXPECT_EQ(Items(TheMainWindow->portBox), (QStringList{"COM3"}));
}

TEST_F(MainWindowTest, PickingAPortOpensItWithTheLineLevels) {
    // Set before the pick, because the levels are applied as the port opens. The events are
    // cleared so that front() is the open of this pick and not a probe from the start-up. The
    // order of the two level events is left free.
    TheSettings.DTR = true;
    fake.ClearEvents();
    TheMainWindow->portBox->setCurrentIndex(1);
    EXPECT_TRUE(dialogs.Errors().empty());
    const auto events = fake.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "open /fake/ttyS2");
    EXPECT_NE(std::find(events.begin(), events.end(), "dtr on"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "rts off"), events.end());
    EXPECT_EQ(fake.OpenDescriptors(), 1);
}

TEST_F(MainWindowTest, ChoosingTheSamePortAgainReopensItWithTheCurrentDtr) {
    TheMainWindow->portBox->setCurrentIndex(0);
    ASSERT_EQ(fake.OpenDescriptors(), 1);
    TheSettings.DTR = true;
    // Ends the event in which the first pick was made. Without this turn the activated signal
    // below would count as a part of that pick and be ignored, as PickingAnotherEntryOpensOnlyOnce
    // expects.
    QCoreApplication::processEvents();
    fake.ClearEvents();
    // The user picks the entry that is already chosen: no text change, still a port choice.
    emit TheMainWindow->portBox->activated(0);
    const auto events = fake.Events();
    const std::vector<std::string> expected{"flush", "close", "open /fake/ttyS0"};
    // Checked before begin() + 3 is formed, which would be out of range with fewer events. The
    // order matters: the held port is flushed and closed before it is opened again, since the open
    // descriptors must stay at one.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), expected);
    EXPECT_NE(std::find(events.begin(), events.end(), "dtr on"), events.end());
    EXPECT_EQ(fake.OpenDescriptors(), 1);

    // The same choice once more with the other level, to show that the reopening reads the setting
    // as it is now and does not repeat the level of the last open.
    TheSettings.DTR = false;
    QCoreApplication::processEvents(); // the user's next pick comes in a later event
    fake.ClearEvents();
    emit TheMainWindow->portBox->activated(0);
    const auto again = fake.Events();
    EXPECT_NE(std::find(again.begin(), again.end(), "dtr off"), again.end());
    EXPECT_TRUE(dialogs.Errors().empty());
}

TEST_F(MainWindowTest, PickingAnotherEntryOpensOnlyOnce) {
    fake.ClearEvents();
    // A combo box reports one user's pick through two signals, the index change and activated.
    // Both are raised here without an event loop turn between them, so they must lead to a single
    // open.
    TheMainWindow->portBox->setCurrentIndex(0);
    emit TheMainWindow->portBox->activated(0); // the pick that caused the change
    const auto events = fake.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "open /fake/ttyS0"), 1);
}

// The box names the port and, on a second line, why it did not open.
TEST_F(MainWindowTest, FailingPortShowsTheErrorBoxAndKeepsTheText) {
    // Three failing names in turn, with the second line following the cause: no such port, then no
    // access. COM7 is tried again at the end because COM1 was typed in between. The failed name
    // stays in the box to be corrected, and no reading starts.
    TypePort(QStringLiteral("COM7"));
    ASSERT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::ErrorBox), 1);
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("COM7\nнет такого порта"));
    fake.Denied.insert("/fake/ttyS0");
    TypePort(QStringLiteral("COM1"));
    EXPECT_EQ(dialogs.Calls.back().Text,
              QStringLiteral("COM1\nнет доступа к порту: нужна группа dialout: sudo adduser $USER dialout, "
                             "затем войти заново"));
    TypePort(QStringLiteral("COM7"));
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(TheMainWindow->portBox->currentText(), QStringLiteral("COM7"));
    EXPECT_TRUE(Idle.Load());
}

TEST_F(MainWindowTest, TypedNameIsTriedOnceWhenTheTypingIsFinished) {
    fake.ClearEvents();
    // A device path that is not in the list, entered through prefixes that name no port. Neither
    // an error box nor an open may come from them; the one attempt is made when the typing ends.
    for (const char* prefix : {"/", "/fake", "/fake/tty", "/fake/ttyS2"})
        TheMainWindow->portBox->setEditText(QString::fromLatin1(prefix));
    EXPECT_TRUE(dialogs.Errors().empty()) << "no error box per keystroke";
    EXPECT_TRUE(fake.Events().empty());
    emit TheMainWindow->portBox->lineEdit()->editingFinished();
    EXPECT_TRUE(dialogs.Errors().empty());
    EXPECT_EQ(fake.Events().front(), "open /fake/ttyS2");
    fake.ClearEvents();
    // A line edit may report the end of editing more than once for the same text. This name has
    // been tried already, so the second report must not reopen the port.
    emit TheMainWindow->portBox->lineEdit()->editingFinished(); // the focus leaves once more
    EXPECT_TRUE(fake.Events().empty());
}

TEST_F(MainWindowTest, TypingLeftUnfinishedAtTheExitTriesNoPort) {
    // The name is left untried, so the late editingFinished would open the port if closing the
    // window did not put an end to such attempts. An open after the exit would have nobody to
    // close it or to answer its error box.
    TheMainWindow->portBox->setEditText(QStringLiteral("/fake/ttyS0"));
    fake.ClearEvents();
    TheMainWindow->close();
    emit TheMainWindow->portBox->lineEdit()->editingFinished(); // the hidden window's box loses the focus
    EXPECT_TRUE(fake.Events().empty());
    EXPECT_TRUE(dialogs.Errors().empty());
}

TEST_F(MainWindowTest, StartTriesATypedNameNotYetTried) {
    // The typing is not finished here: no editingFinished is emitted. The start itself has to try
    // the pending name before it looks for an open port, otherwise it would refuse with the
    // request to choose one.
    TheMainWindow->portBox->setEditText(QStringLiteral("/fake/ttyS0"));
    fake.ClearEvents();
    Click(TheMainWindow->readButton, Qt::LeftButton);
    const auto events = fake.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "open /fake/ttyS0"), events.end());
    EXPECT_FALSE(Idle.Load());
    Click(TheMainWindow->readButton, Qt::LeftButton);

    // The menus take no focus from the box: the cable test tries the typed name too.
    TheMainWindow->portBox->setEditText(QStringLiteral("/fake/ttyS2"));
    // Cleared again, so that the event found below can only come from the cable test and not from
    // the reading that was just stopped.
    fake.ClearEvents();
    TheMainWindow->cableTestAction->trigger();
    const auto cable = fake.Events();
    EXPECT_NE(std::find(cable.begin(), cable.end(), "open /fake/ttyS2"), cable.end());
}

// ---- reading control ------------------------------------------------------------------------

TEST_F(MainWindowTest, EmptyPortListRefusesToStart) {
    // With no port chosen the start is refused before any state changes: the caption, the idle
    // flag and the file menu are as they were, so there is nothing to undo after the message.
    Click(TheMainWindow->readButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("Надо бы порт выбрать")}));
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Читать"));
    EXPECT_TRUE(TheMainWindow->fileMenu->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, StartAndStopToggleCaptionsTextsAndLocks) {
    TheMainWindow->portBox->setCurrentIndex(0);
    // Frames from before the reading, so that NextFrame going back to 1 shows the new reading
    // writing over them from the first slot.
    Record(3);
    TheHelpWindow->show();
    TheAboutWindow->show();
    TheCommentWindow->show();
    TheCommentWindow->SetDescription({QStringLiteral("старое описание")});
    TheCommentWindow->SetReasons({QStringLiteral("причина")});

    Click(TheMainWindow->readButton, Qt::LeftButton);
    EXPECT_FALSE(Idle.Load());
    EXPECT_EQ(TheFrameStore.NextFrame, 1);
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(TheLargeDisplayWindow->readButton->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Идёт считывание...."));
    EXPECT_EQ(TheLargeDisplayWindow->infoField->text(), QStringLiteral("Идёт считывание...."))
        << "the large display mirrors it";
    EXPECT_FALSE(TheHelpWindow->isVisible());
    EXPECT_FALSE(TheAboutWindow->isVisible());
    EXPECT_FALSE(TheCommentWindow->isVisible());
    // A start clears the description, which belonged to the recording before, but keeps the
    // reasons. The two are set together above so that the difference shows.
    EXPECT_TRUE(TheCommentWindow->DescriptionLines().isEmpty());
    EXPECT_EQ(TheCommentWindow->ReasonsLines(), QStringList{QStringLiteral("причина")});

    // Locked while reading: "Файл", "Настройки", "Справка", the two view items, the port list,
    // deletion, replay and the graph window's navigation; "Дополнител." stays open.
    for (QMenu* m : {TheMainWindow->fileMenu, TheMainWindow->settingsMenu, TheMainWindow->helpMenu})
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
    EXPECT_TRUE(TheMainWindow->extrasMenu->menuAction()->isEnabled());
    EXPECT_TRUE(TheMainWindow->largeDisplayAction->isEnabled());
    EXPECT_TRUE(TheMainWindow->graphsAction->isEnabled());
    EXPECT_FALSE(TheMainWindow->rawBytesAction->isEnabled());
    EXPECT_FALSE(TheMainWindow->samplesAction->isEnabled());
    EXPECT_FALSE(TheMainWindow->portBox->isEnabled());
    EXPECT_FALSE(TheMainWindow->deleteFrameButton->isEnabled());
    EXPECT_FALSE(TheMainWindow->replayButton->isEnabled());
    // The element type is spelled out because these pointers have different classes, and a plain
    // braced list of them would give the loop no common type.
    for (QWidget* w : std::initializer_list<QWidget*>{
             TheGraphWindow->windowLengthBox, TheGraphWindow->cursorSlider, TheGraphWindow->windowStartBar,
             TheGraphWindow->cursorLeftButton, TheGraphWindow->cursorRightButton,
             TheGraphWindow->deleteFrameButton})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(TheGraphWindow->channelBoxes[0]->isEnabled()) << "channel lists stay usable";

    // The same button is the stop. Everything locked at the start has to come back, so a control
    // added to the lock needs its counterpart in the unlock; the checks below repeat most of the
    // locked controls for that reason.
    Click(TheMainWindow->readButton, Qt::LeftButton);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Читать"));
    EXPECT_EQ(TheLargeDisplayWindow->readButton->text(), QStringLiteral("Читать"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено...."));
    for (QMenu* m : {TheMainWindow->fileMenu, TheMainWindow->settingsMenu, TheMainWindow->helpMenu})
        EXPECT_TRUE(m->menuAction()->isEnabled());
    for (QWidget* w :
         std::initializer_list<QWidget*>{TheMainWindow->portBox, TheMainWindow->deleteFrameButton,
                                         TheMainWindow->replayButton, TheGraphWindow->windowLengthBox,
                                         TheGraphWindow->cursorSlider, TheGraphWindow->deleteFrameButton})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(TheMainWindow->rawBytesAction->isEnabled());
    // Unlocking goes through the menu's own action, not through its items, so an item that was
    // disabled from the beginning stays disabled.
    EXPECT_FALSE(TheMainWindow->fileSeparator->isEnabled()) << "the separator line is never enabled";
}

TEST_F(MainWindowTest, RestartRightAfterStopRunsOneReceiver) {
    TheMainWindow->portBox->setCurrentIndex(0);
    // Six clicks in a row, an even number, so the window has to end idle. A click that got lost,
    // or one that was taken twice, would leave it reading.
    for (int i = 0; i < 3; ++i) {
        Click(TheMainWindow->readButton, Qt::LeftButton); // start
        Click(TheMainWindow->readButton, Qt::LeftButton); // stop
    }
    EXPECT_TRUE(Idle.Load());
}

// ---- intake ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, IntakeStoresTheFrameMovesBothBarsAndShowsIt) {
    // SwitchState(false) puts the window into its reading state without a port or a receiver
    // thread. The store is then pointed at slot 1 by hand, which a real start does itself.
    TheMainWindow->SwitchState(false);
    TheFrameStore.NextFrame = 1;
    Receive(0);
    Receive(127);
    EXPECT_EQ(TheFrameStore.FrameCount, 2);
    EXPECT_EQ(TheFrameStore.NextFrame, 3);
    EXPECT_EQ(TheMainWindow->positionBar->maximum(), 2);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 2);
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->maximum(), 2);
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 2);
    // 128 is the top bit alone, 1 << 7, so the value is right only if the last of the eight
    // received bits was taken as the highest one.
    EXPECT_EQ(TheFrameStore[2].Analog[1], 128);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 2"));
    EXPECT_EQ(ValueLines().value(0), QStringLiteral("101010101010"));
    EXPECT_TRUE(TheFrameQueue.Empty());
}

TEST_F(MainWindowTest, IntakeRunsThroughTheQueuedNotifyAndTimer) {
    // HandOver puts a frame into the queue and tells nobody. The notify may come from the
    // receiver's thread, while a Qt timer has to be started on the thread it lives in; so the
    // notify posts a call, and the timer starts when the event loop delivers it.
    HandOver();
    TheFrameStore.NextFrame = 1;
    TheMainWindow->NotifyFrameReady();
    EXPECT_FALSE(TheMainWindow->intakeTimer->isActive()) << "queued onto the window thread";
    QCoreApplication::processEvents();
    EXPECT_TRUE(TheMainWindow->intakeTimer->isActive());
    EXPECT_TRUE(TheMainWindow->intakeTimer->isSingleShot());
    EXPECT_EQ(TheMainWindow->intakeTimer->interval(), 30);
    bool fired = false;
    QEventLoop loop;
    // quit() does not leave the loop in the middle of a timeout: the other slots connected
    // directly to it still run before exec() returns. So the intake has had its turn when the
    // queue is checked.
    QObject::connect(TheMainWindow->intakeTimer, &QTimer::timeout, &loop, [&] {
        fired = true;
        loop.quit();
    });
    // Bounds the wait at 2 s in case the timer never fires. The loop ends either way, and the flag
    // tells which of the two ended it.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(fired);
    EXPECT_TRUE(TheFrameQueue.Empty());
    EXPECT_EQ(TheFrameStore.NextFrame, 2);
}

TEST_F(MainWindowTest, NewReadingAfterALongRecordingShowsOnlyItsFrames) {
    // The bar's range has to shrink from 20 to 3. Had the old frames stayed in the count, the line
    // would read "3 / 20" and the bar could be moved onto frames of the earlier recording.
    Record(20);
    TheMainWindow->SwitchState(false);
    TheFrameStore.NextFrame = 1;
    Receive(1);
    Receive(2);
    Receive(3);
    EXPECT_EQ(TheMainWindow->positionBar->maximum(), 3);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 3);
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
}

TEST_F(MainWindowTest, FrameTwoThousandStopsReadingAndAsksForTheComment) {
    // Points the store at its last slot, so a single frame fills it and there is no need to
    // receive the 2000 before it. With no reasons given, the automatic stop asks for the comment
    // where it would otherwise offer to save.
    TheMainWindow->SwitchState(false);
    TheMainWindow->infoField->setText(QStringLiteral("Идёт считывание...."));
    TheFrameStore.NextFrame = kMaxFrames;
    Receive(5);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Читать"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Идёт считывание...."))
        << "only the stop command says stopped";
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("Заполните коментарии к данным!")}));
    EXPECT_TRUE(TheCommentWindow->isVisible());
    // One past the last slot is how a full store looks. The intake has to test for it before
    // writing.
    EXPECT_EQ(TheFrameStore.NextFrame, kMaxFrames + 1);
}

TEST_F(MainWindowTest, FrameTwoThousandWithACommentOffersTheSaveDialog) {
    TheCommentWindow->SetReasons({QStringLiteral("тест")});
    TheMainWindow->SwitchState(false);
    TheFrameStore.NextFrame = kMaxFrames;
    // Queued before the frame is received, because the save dialog opens from within the intake,
    // inside this very Receive. An answer queued afterwards would come too late and the dialog
    // would count as cancelled.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("full.dvg"), 1});
    Receive(5);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::SaveFile), 1);
    const RecordingReadResult saved = LoadRecordingFile(QFile::encodeName(Path("full.dvg")).toStdString());
    ASSERT_EQ(saved.Status, RecordingReadStatus::Ok) << saved.Message;
    EXPECT_EQ(saved.Value.Frames.size(), static_cast<size_t>(kMaxFrames));
    // A late hand-over finds no slot and changes nothing.
    HandOver();
    // The frame is taken off the queue although the store is full. Draining and storing are
    // separate steps, so a late frame does not wait in the queue for whatever comes next.
    TheMainWindow->TakeHandedOverFrame();
    EXPECT_TRUE(TheFrameQueue.Empty());
    EXPECT_EQ(TheFrameStore.FrameCount, kMaxFrames);
}

// ---- deletion -------------------------------------------------------------------------------

TEST_F(MainWindowTest, DeletingTheOnlyFrameIsRefused) {
    // The start-up frame is the only one there. Refusing its deletion keeps FrameCount at 1 or
    // more, which the bar, whose minimum is 1, and the "1 / 1" line rely on.
    Click(TheMainWindow->deleteFrameButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<QString>{QStringLiteral("Что удалять то собрались? Ничего же не останется ;)")}));
    EXPECT_EQ(TheFrameStore.FrameCount, 1);
}

TEST_F(MainWindowTest, DeletingTheLastFrameBringsThePositionDown) {
    // Recording leaves the position on the newest frame, 5, so that is the one deleted. The
    // position then points past the end and has to follow the new maximum down to 4.
    Record(5);
    Click(TheMainWindow->deleteFrameButton, Qt::LeftButton);
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(TheMainWindow->positionBar->maximum(), 4);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 4);
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 4"));
}

TEST_F(MainWindowTest, DeletingInTheMiddleShowsTheNextFrameInItsPlace) {
    Record(5);
    TheMainWindow->positionBar->setValue(2);
    // Remembered before the deletion, which moves the later frames down by one: old frame 3
    // becomes frame 2. The bar stays at 2 and so reports no change of value; the line "2 / 4"
    // therefore shows that the deletion redraws the frame itself.
    const uint8_t third = TheFrameStore[3].Analog[1];
    Click(TheMainWindow->deleteFrameButton, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 2);
    EXPECT_EQ(TheFrameStore[2].Analog[1], third);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 4"));
}

// ---- display --------------------------------------------------------------------------------

TEST_F(MainWindowTest, RawColumnAndLabelsFollowTheRawView) {
    Record(2);
    // No frame arrives after the switch, so the column must have its text at once and not wait for
    // the next intake. The second trigger below hides the column and its captions together.
    TheMainWindow->rawBytesAction->trigger();
    EXPECT_TRUE(TheMainWindow->rawBytesAction->isChecked());
    EXPECT_TRUE(TheMainWindow->rawColumn->isVisible());
    EXPECT_TRUE(TheMainWindow->rawCaptionTop->isVisible());
    const QStringList raw = ColumnLines(TheMainWindow->rawColumn);
    ASSERT_GE(raw.size(), 24);
    EXPECT_EQ(raw[1], QStringLiteral("11")); // frame 2: byte 1 = 10 + 1
    EXPECT_EQ(raw[23], QStringLiteral("0"));
    TheMainWindow->rawBytesAction->trigger();
    EXPECT_FALSE(TheMainWindow->rawColumn->isVisible());
    EXPECT_FALSE(TheMainWindow->rawCaptionBottom->isVisible());
}

TEST_F(MainWindowTest, HiddenMainWindowKeepsItsColumnsButFillsTheRawColumn) {
    // Frame 3 is on the screen when the window is hidden. ShowFrame(1) then leaves its text in the
    // value column but writes frame 1 into the raw one, whose row 1 reads "1" for that frame; for
    // frame 2 the same row reads "11".
    Record(3);
    TheMainWindow->rawBytesAction->trigger();
    const QString shown = TheMainWindow->valueColumn->toPlainText();
    TheMainWindow->hide();
    TheMainWindow->ShowFrame(1);
    EXPECT_EQ(TheMainWindow->valueColumn->toPlainText(), shown);
    EXPECT_EQ(ColumnLines(TheMainWindow->rawColumn).value(1), QStringLiteral("1"));
}

TEST_F(MainWindowTest, SampleButtonsCopyClearOrIgnore) {
    // The left button copies the shown values, the right one clears, the middle one does nothing.
    // The middle click is made on a full column, so that an unwanted clearing would show. Columns
    // 0 and 2 are then filled after column 1 was cleared, as the three are independent.
    Record(2);
    TheMainWindow->samplesAction->trigger();
    ASSERT_TRUE(TheMainWindow->sampleButtons[1]->isVisible());
    Click(TheMainWindow->sampleButtons[1], Qt::LeftButton);
    EXPECT_EQ(ColumnLines(TheMainWindow->sampleColumns[1]), ValueLines());
    EXPECT_EQ(ColumnLines(TheMainWindow->sampleColumns[1]).size(), 28);
    Click(TheMainWindow->sampleButtons[1], Qt::MiddleButton);
    EXPECT_EQ(ColumnLines(TheMainWindow->sampleColumns[1]).size(), 28);
    Click(TheMainWindow->sampleButtons[1], Qt::RightButton);
    EXPECT_TRUE(TheMainWindow->sampleColumns[1]->toPlainText().isEmpty());
    Click(TheMainWindow->sampleButtons[0], Qt::LeftButton);
    Click(TheMainWindow->sampleButtons[2], Qt::LeftButton);
    EXPECT_EQ(ColumnLines(TheMainWindow->sampleColumns[0]), ValueLines());
    EXPECT_EQ(ColumnLines(TheMainWindow->sampleColumns[2]), ValueLines());
}

// The expected geometry of one view mode, in pixels. client is the width of the central widget and
// of the window; field is the width of the information field and the position bar. The five mark
// positions hold for both rows of marks.
struct Layout {
    bool raw, samples;
    int client, field;
    int memoLefts[3], buttonLefts[3];
    int markLefts[5], markWidth;
};

TEST_F(MainWindowTest, FourViewModeLayouts) {
    // The last mark ends at the client's right edge in each row of the table: 208 + 51 = 259, 286
    // + 71 = 357, 441 + 109 = 550, 521 + 129 = 650. A sample button sits 13 to the right of its
    // column's left edge, and the raw column pushes the samples 100 further right, from 256 to
    // 356. With samples shown, the fields are one pixel wider than the client.
    const Layout layouts[] = {
        {false, false, 259, 259, {256, 354, 452}, {269, 367, 465}, {0, 52, 104, 156, 208}, 51},
        {true, false, 357, 357, {256, 354, 452}, {269, 367, 465}, {0, 72, 143, 215, 286}, 71},
        {false, true, 550, 551, {256, 354, 452}, {269, 367, 465}, {0, 110, 220, 331, 441}, 109},
        {true, true, 650, 651, {356, 454, 552}, {369, 467, 565}, {0, 130, 260, 391, 521}, 129},
    };
    // off/off -> raw -> raw+samples -> samples -> off: every switch the menu can make.
    const int order[] = {0, 1, 3, 2, 0};
    // Each step after the first flips exactly one of the two views, and the walk ends where it
    // began. So the window has to shrink as well as grow, and nothing of the wider layouts may
    // remain in the plain one.
    for (int step : order) {
        const Layout& l = layouts[step];
        if (TheMainWindow->rawBytesAction->isChecked() != l.raw)
            TheMainWindow->rawBytesAction->trigger();
        if (TheMainWindow->samplesAction->isChecked() != l.samples)
            TheMainWindow->samplesAction->trigger();
        SCOPED_TRACE(step);
        EXPECT_EQ(TheMainWindow->centralWidget()->width(), l.client);
        EXPECT_EQ(TheMainWindow->centralWidget()->height(), 589);
        EXPECT_EQ(TheMainWindow->width(), l.client);
        EXPECT_EQ(TheMainWindow->minimumSize(), TheMainWindow->maximumSize()) << "fixed border";
        EXPECT_EQ(TheMainWindow->infoField->width(), l.field);
        EXPECT_EQ(TheMainWindow->positionBar->width(), l.field);
        const QTextEdit* memos[] = {TheMainWindow->sampleColumns[0], TheMainWindow->sampleColumns[1],
                                    TheMainWindow->sampleColumns[2]};
        const QPushButton* buttons[] = {TheMainWindow->sampleButtons[0], TheMainWindow->sampleButtons[1],
                                        TheMainWindow->sampleButtons[2]};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(memos[k]->isVisible(), l.samples);
            EXPECT_EQ(buttons[k]->isVisible(), l.samples);
            // Positions are compared only while the samples are shown. The column and button
            // positions in the first two rows of the table are therefore not read.
            if (l.samples) {
                EXPECT_EQ(memos[k]->x(), l.memoLefts[k]);
                EXPECT_EQ(buttons[k]->x(), l.buttonLefts[k]);
            }
        }
        EXPECT_EQ(TheMainWindow->rawColumn->isVisible(), l.raw);
        for (int i = 0; i < 5; ++i) {
            // Marks i and i + 5 stand one above the other and share their left edge and width. The
            // upper row takes 550 to 568 and the lower one starts at 570, ending at 570 + 19 =
            // 589, the height of the client.
            for (QPushButton* mark : {TheMainWindow->markButtons[static_cast<size_t>(i)],
                                      TheMainWindow->markButtons[static_cast<size_t>(i + 5)]}) {
                EXPECT_EQ(mark->x(), l.markLefts[i]);
                EXPECT_EQ(mark->width(), l.markWidth);
                EXPECT_EQ(mark->height(), 19);
            }
            EXPECT_EQ(TheMainWindow->markButtons[static_cast<size_t>(i)]->y(), 550);
            EXPECT_EQ(TheMainWindow->markButtons[static_cast<size_t>(i + 5)]->y(), 570);
        }
    }
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    // The plain layout, 259 wide. Neighbours share a one-pixel border: the label column ends at
    // 161 and the values start at 160, the values end at 259 and the raw column starts at 258. The
    // hidden raw column already has its place, up to 258 + 99 = 357, the width of the window once
    // it is shown.
    EXPECT_EQ(TheMainWindow->portBox->geometry(), QRect(0, 0, 97, 24));
    EXPECT_EQ(TheMainWindow->readButton->geometry(), QRect(102, 0, 59, 24));
    EXPECT_EQ(TheMainWindow->replayButton->geometry(), QRect(168, 0, 25, 24));
    EXPECT_EQ(TheMainWindow->deleteFrameButton->geometry(), QRect(200, 0, 57, 25));
    EXPECT_EQ(TheMainWindow->labelColumn->geometry(), QRect(0, 26, 161, 479));
    EXPECT_EQ(TheMainWindow->valueColumn->geometry(), QRect(160, 26, 99, 479));
    EXPECT_EQ(TheMainWindow->rawColumn->geometry(), QRect(258, 26, 99, 479));
    EXPECT_EQ(TheMainWindow->infoField->geometry(), QRect(0, 504, 259, 24));
    EXPECT_EQ(TheMainWindow->positionBar->geometry(), QRect(0, 530, 259, 17));
    EXPECT_EQ(TheMainWindow->rawCaptionTop->pos(), QPoint(288, 0));
    EXPECT_EQ(TheMainWindow->rawCaptionBottom->pos(), QPoint(280, 12));
    EXPECT_TRUE(TheMainWindow->infoField->isReadOnly());
    EXPECT_TRUE(TheMainWindow->labelColumn->isReadOnly());
    // Unlike the labels, a sample column can be edited, so its text need not be an exact copy of a
    // frame.
    EXPECT_FALSE(TheMainWindow->sampleColumns[0]->isReadOnly());
    EXPECT_EQ(TheMainWindow->infoField->font().pixelSize(), 13);
    EXPECT_TRUE(TheMainWindow->infoField->font().bold());
    EXPECT_TRUE(TheMainWindow->readButton->font().bold());
    EXPECT_EQ(TheMainWindow->labelColumn->font().pixelSize(), 13);
    EXPECT_EQ(TheMainWindow->font().pixelSize(), 11);
    EXPECT_EQ(TheMainWindow->positionBar->pageStep(), 10);
    EXPECT_EQ(TheMainWindow->positionBar->minimum(), 1);
    EXPECT_EQ(TheMainWindow->positionBar->toolTip(), QStringLiteral("Позиция относительно всей записи"));
    EXPECT_EQ(TheMainWindow->portBox->toolTip(), QStringLiteral("Com port"));
    EXPECT_EQ(TheMainWindow->markButtons[0]->toolTip(), QStringLiteral("Очистить - правая кнопка мыши"));
    EXPECT_FALSE(TheMainWindow->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(TheMainWindow->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, MenuTreeCaptionsAndNames) {
    // Captions are compared letter for letter and as whole lists, so an item that is added,
    // dropped or moved fails too. The separator is an ordinary action with a text of dashes and
    // therefore has its place in the list. A change of wording in the menu has to be made here as
    // well.
    const QList<QAction*> menus = TheMainWindow->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    const char* titles[] = {"Файл", "Настройки", "Дополнител.", "Справка"};
    const QStringList items[] = {
        {"Загрузить", "Сохранить", "Экспорт значений…", "Коментарий к данным", "--------------------------",
         "Выход"},
        {"Окно настроек", "Проверить производительность", "Проверить кабель на инверсию", "Байты с протокола",
         "Язык интерфейса", "Единицы измерения"},
        {"Большой шрифт", "Графики", "Три отсчёта"},
        {"О программе", "Работа с программой"},
    };
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(menus[m]->text(), QString::fromUtf8(titles[m]));
        QStringList got;
        for (QAction* a : menus[m]->menu()->actions()) {
            got << a->text();
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
        EXPECT_EQ(got, items[m]);
    }
    EXPECT_TRUE(TheMainWindow->rawBytesAction->isCheckable());
    EXPECT_TRUE(TheMainWindow->samplesAction->isCheckable());
    EXPECT_FALSE(TheMainWindow->rawBytesAction->isChecked());
    EXPECT_EQ(TheMainWindow->settingsAction->objectName(), QStringLiteral("settingsAction"));
    QStringList choices;
    // The two submenus stand in the settings list above by their titles alone. Their entries are
    // gathered here in one list, the languages before the units.
    for (QMenu* m : {TheMainWindow->languageMenu, TheMainWindow->unitsMenu})
        for (QAction* a : m->actions())
            choices << a->text();
    EXPECT_EQ(choices, (QStringList{"Русский", "English", "Метрические", "Имперские (США)"}));
}

TEST_F(MainWindowTest, MenuItemsOpenTheirWindowsModeless) {
    // The windows are opened one after another and left open, which a modal one would prevent. The
    // large display comes last because it hides the main window, whose visibility is checked just
    // before.
    TheMainWindow->helpAction->trigger();
    EXPECT_TRUE(TheHelpWindow->isVisible());
    TheMainWindow->aboutAction->trigger();
    EXPECT_TRUE(TheAboutWindow->isVisible());
    TheMainWindow->commentAction->trigger();
    EXPECT_TRUE(TheCommentWindow->isVisible());
    TheMainWindow->settingsAction->trigger();
    EXPECT_TRUE(TheSettingsWindow->isVisible());
    TheMainWindow->graphsAction->trigger();
    EXPECT_TRUE(TheGraphWindow->isVisible());
    // 33 entries: a channel is followed by its averaged variant at the start of the list, and the
    // last one, at index 32, is empty, which leaves a choice without a channel name.
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->count(), 33);
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->itemText(0), QStringLiteral("1.А  Форсунки:"));
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->itemText(1), QStringLiteral("1.А  Форсунки:-(усреднён)"));
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->itemText(31), QStringLiteral("12.7  Диагностика?:"));
    EXPECT_TRUE(TheGraphWindow->channelBoxes[0]->itemText(32).isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{TheGraphWindow, TheHelpWindow, TheAboutWindow,
                                                      TheCommentWindow, TheSettingsWindow})
        EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(TheMainWindow->isVisible());

    TheMainWindow->largeDisplayAction->trigger();
    EXPECT_TRUE(TheLargeDisplayWindow->isVisible());
    EXPECT_FALSE(TheMainWindow->isVisible()) << "the large display stands in for the main window";
}

TEST_F(MainWindowTest, GraphsAgainKeepsTheChannelChoices) {
    // The lists are filled when the graphs are opened. If the second opening filled them again,
    // the choice 7 would be lost, and if it appended to them the count would be 66.
    TheMainWindow->graphsAction->trigger();
    TheGraphWindow->channelBoxes[1]->setCurrentIndex(7);
    TheMainWindow->graphsAction->trigger();
    EXPECT_EQ(TheGraphWindow->channelBoxes[1]->currentIndex(), 7);
    EXPECT_EQ(TheGraphWindow->channelBoxes[1]->count(), 33);
}

TEST_F(MainWindowTest, CableTestAndTimingCheckNeedAPort) {
    // Both commands refuse without a port, each with its own text, and neither opens a window or
    // hides this one. Once a port is chosen, the cable test takes the place of the main window.
    TheMainWindow->cableTestAction->trigger();
    TheMainWindow->timingCheckAction->trigger();
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("Надо бы порт выбрать"),
                                                        QStringLiteral("Сначала выбери порт.")}));
    EXPECT_TRUE(TheMainWindow->isVisible());
    EXPECT_FALSE(TheCableTestWindow->isVisible());
    TheMainWindow->portBox->setCurrentIndex(0);
    TheMainWindow->cableTestAction->trigger();
    EXPECT_TRUE(TheCableTestWindow->isVisible());
    EXPECT_FALSE(TheMainWindow->isVisible());
}

TEST_F(MainWindowTest, InformationFieldIsMirroredIntoTheLargeDisplay) {
    // The text is set straight on the field and still reaches the large display. The mirror hangs
    // on the field itself, so code that writes a text here has no second field to look after.
    TheMainWindow->infoField->setText(QStringLiteral("проверка"));
    EXPECT_EQ(TheLargeDisplayWindow->infoField->text(), QStringLiteral("проверка"));
}

TEST(MainWindowNames, BareNameCutsAtEitherSeparator) {
    // The cut is made at the last separator of either kind. The mixed path shows why both are
    // needed: cutting "/mnt/c\\x/a.dvg" at its backslash alone would leave "x/a.dvg". The function
    // is static, so this test runs without a window or the fixture.
    EXPECT_EQ(MainWindow::BareName(QStringLiteral("C:\\Логи\\run.dvg")), QStringLiteral("run.dvg"));
    EXPECT_EQ(MainWindow::BareName(QStringLiteral("/home/u/логи/run.dvg")), QStringLiteral("run.dvg"));
    EXPECT_EQ(MainWindow::BareName(QStringLiteral("run.dvg")), QStringLiteral("run.dvg"));
    EXPECT_EQ(MainWindow::BareName(QStringLiteral("/mnt/c\\x/a.dvg")), QStringLiteral("a.dvg"));
}

// ---- navigation, replay, marks --------------------------------------------------------------

TEST_F(MainWindowTest, ScrollBarShowsFramesOnlyWhileIdle) {
    Record(5);
    // While idle, the move shows the frame and is passed on to the large display's bar. While
    // reading, the frame on the screen is the intake's to choose, so the same move to 4 leaves "2
    // / 5" standing.
    TheMainWindow->positionBar->setValue(2);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 5"));
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 2);
    TheMainWindow->SwitchState(false);
    TheMainWindow->positionBar->setValue(4);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 5")) << "while reading a move changes nothing on screen";
}

TEST_F(MainWindowTest, ReplayStepsToTheEndAndStops) {
    Record(5);
    // Replay starts from the current position, so the bar is taken off the last frame, where
    // recording leaves it and where there would be nothing to play.
    TheMainWindow->positionBar->setValue(1);
    Click(TheMainWindow->replayButton, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral("#"));
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral("#"));
    EXPECT_TRUE(TheMainWindow->replayTimer->isActive());
    EXPECT_EQ(TheMainWindow->replayTimer->interval(), 1000);
    // The steps are called directly, so the test does not wait out the timer's one second for
    // each. Showing frame 5 does not end the replay yet: the timer is still active after it.
    for (int expected = 2; expected <= 5; ++expected) {
        TheMainWindow->ReplayStep();
        EXPECT_EQ(FrameLine(), QStringLiteral("%1 / 5").arg(expected));
        EXPECT_TRUE(TheMainWindow->replayTimer->isActive());
    }
    // The step that finds no further frame is the one that stops the timer and sets both captions
    // back. The last frame so stays on the screen for a full interval before the button changes.
    TheMainWindow->ReplayStep();
    EXPECT_FALSE(TheMainWindow->replayTimer->isActive());
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral(">"));
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral(">"));
}

TEST_F(MainWindowTest, ReplayAtTheLastFrameHasNothingToPlay) {
    // Recording leaves the position on frame 3 of 3. The click is answered in the information
    // field instead of a box, and neither the caption nor the timer changes even for a moment that
    // would have to be undone.
    Record(3);
    Click(TheMainWindow->replayButton, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Что проигравать то?"));
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral(">"));
    EXPECT_FALSE(TheMainWindow->replayTimer->isActive());
}

TEST_F(MainWindowTest, ReplayButtonStopsARunningReplay) {
    Record(3);
    TheMainWindow->positionBar->setValue(1);
    // The same button starts and stops. The second click comes with the replay still at frame 1 of
    // 3, so the stop is the button's doing and not the end of the recording.
    Click(TheMainWindow->replayButton, Qt::LeftButton);
    Click(TheMainWindow->replayButton, Qt::LeftButton);
    EXPECT_FALSE(TheMainWindow->replayTimer->isActive());
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral(">"));
}

TEST_F(MainWindowTest, MarksRememberJumpClampAndClear) {
    // A mark has no value besides its button's text, and "0" means empty. A left click on an empty
    // mark stores the position, on a filled one jumps to it; the right button clears it, the
    // middle one does nothing.
    Record(5);
    TheMainWindow->positionBar->setValue(3);
    QPushButton* mark = TheMainWindow->markButtons[1];
    Click(mark, Qt::RightButton);
    EXPECT_EQ(mark->text(), QStringLiteral("0")) << "an empty mark stays empty";
    Click(mark, Qt::LeftButton);
    EXPECT_EQ(mark->text(), QStringLiteral("3"));
    TheMainWindow->positionBar->setValue(1);
    Click(mark, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 3);
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 5"));
    Click(mark, Qt::MiddleButton);
    EXPECT_EQ(mark->text(), QStringLiteral("3"));

    // A mark can outlive the frames it was set on, for example after a deletion or a shorter
    // recording. So the number is brought into the range of the bar when it is used: 300 with five
    // frames goes to 5, and the button keeps its text.
    QPushButton* far = TheMainWindow->markButtons[9];
    far->setText(QStringLiteral("300"));
    Click(far, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 5) << "a mark beyond the end goes to the last frame";
    EXPECT_EQ(FrameLine(), QStringLiteral("5 / 5"));
    // Any text other than "0" counts as filled, so a negative number jumps as well and ends at the
    // bar's minimum, 1. This guards the store, whose frames are numbered from 1.
    far->setText(QStringLiteral("-7"));
    Click(far, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 1);
    Click(far, Qt::RightButton);
    EXPECT_EQ(far->text(), QStringLiteral("0"));
}

TEST_F(MainWindowTest, MarksWhileReadingStoreTheNewestFrame) {
    // The bar stands at the newest frame, 4, and an empty mark takes that number. Jumping to a
    // filled mark does move the bar to 2, but the values stay on frame 4, by the same rule as in
    // ScrollBarShowsFramesOnlyWhileIdle.
    Record(4);
    TheMainWindow->SwitchState(false);
    Click(TheMainWindow->markButtons[0], Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->markButtons[0]->text(), QStringLiteral("4"));
    TheMainWindow->markButtons[1]->setText(QStringLiteral("2"));
    Click(TheMainWindow->markButtons[1], Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 2);
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 4")) << "the display does not follow while reading";
}

// ---- save and load --------------------------------------------------------------------------

TEST_F(MainWindowTest, SaveWithoutReasonsAsksForTheComment) {
    Record(2);
    TheMainWindow->SwitchState(false);
    TheMainWindow->saveAction->trigger(); // as the intake would; the menu itself is locked while reading
    // The command is run a second time by its method. The missing reasons are noticed before
    // anything else is done: the reading goes on, the wait that follows a stop is not entered, and
    // no file dialog appears. Moving the stop ahead of this check would end a reading without
    // saving it.
    TheMainWindow->SaveRecording();
    EXPECT_EQ(dialogs.Messages().back(), QStringLiteral("Заполните коментарии к данным!"));
    EXPECT_TRUE(TheCommentWindow->isVisible());
    EXPECT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::SaveFile), 0);
    EXPECT_FALSE(Idle.Load()) << "reading is not stopped";
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(MainWindowTest, SaveStopsReadingAndTakesAPendingFrameFirst) {
    Record(2);
    // The order under test is stop, wait 100 ms, take the pending frame, and then open the dialog.
    // Two recorded frames and one still in the queue make three.
    TheCommentWindow->SetReasons({QString()}); // one empty line already counts
    TheMainWindow->SwitchState(false);
    HandOver(); // handed over just before the stop
    TheMainWindow->NotifyFrameReady();
    // The replaced sleep does not run the event loop, so the intake timer could not fire by
    // itself. The hook takes the frame in its place and records the length of the wait.
    TheMainWindow->sleepFor = [this](int ms) {
        sleeps.push_back(ms);
        if (!TheFrameQueue.Empty())
            TheMainWindow->TakeHandedOverFrame(); // the 30 ms intake timer fires during the wait
    };
    TheMainWindow->saveAction->trigger();
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Читать"));
    EXPECT_EQ(sleeps, (std::vector<int>{100}));
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    // No answer is queued, so the dialog counts as cancelled. What matters here is that it was
    // opened once, and with which filters and default extension.
    ASSERT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::SaveFile), 1);
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv"));
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("dvg"));
}

TEST_F(MainWindowTest, SaveReplacesTheExtensionAndReportsTheBareName) {
    Record(2);
    TheCommentWindow->SetReasons({QStringLiteral("проверка")});
    // An older file under the final name. The chosen name is run.txt with filter 1, which makes it
    // run.dvg; the extension follows the filter and not what was typed. No question is asked
    // before the old content goes.
    WriteAll(Path("run.dvg"), "old");
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run.txt"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: run.dvg"));
    EXPECT_FALSE(QFileInfo::exists(Path("run.txt")));
    // rfind with position 0 looks for a match at the very beginning only, so a result of 0 means
    // that the file starts with this line.
    EXPECT_EQ(ReadAll(Path("run.dvg")).rfind("File for Dvigatron 1.0.0.3\r\n", 0), 0u) << "replaced silently";

    // Filter 2 is the table export, so the bare name "table" becomes table.csv. The dialog's
    // initial name is checked after it was answered and is therefore the name of the save before.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("table"), 2});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: table.csv"));
    EXPECT_EQ(dialogs.Calls.back().InitialName, Path("run.dvg")) << "the last name is offered again";
    // A cancelled dialog is enough to see what it was opened with: the name and the extension of
    // the last save, both taken over from the export.
    TheMainWindow->saveAction->trigger(); // cancelled
    EXPECT_EQ(dialogs.Calls.back().InitialName, Path("table.csv"));
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("csv")) << "and the last extension";
    EXPECT_NE(ReadAll(Path("table.csv")).find(";;;;;;2 "), std::string::npos);
}

TEST_F(MainWindowTest, SaveCancelledOrFailingWritesNothing) {
    Record(2);
    TheCommentWindow->SetReasons({QStringLiteral("проверка")});
    // Neither outcome may touch the information field, which would otherwise name a file that was
    // not written. A cancel is silent; a failure is told in a message box.
    TheMainWindow->saveAction->trigger(); // no answer queued: cancelled
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Информационное поле"));
    dialogs.SaveAnswers.push_back(SaveChoice{Path("no/such/folder/x.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    // The fixed first line, and the system's reason under it.
    EXPECT_EQ(dialogs.Messages().back(),
              QStringLiteral("Ошибка записи в файл.\nНет такого файла или папки."));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Информационное поле"));
}

TEST_F(MainWindowTest, SaveAndLoadRoundTripThroughTheWindows) {
    Record(3);
    TheMainWindow->samplesAction->trigger();
    // The sample is taken at frame 2 and the two marks get different numbers, 2 and 3, so that
    // values stored under the wrong mark would not go unnoticed. The comment has an empty line in
    // its middle, which the file has to keep.
    TheMainWindow->positionBar->setValue(2);
    Click(TheMainWindow->sampleButtons[0], Qt::LeftButton);
    const QStringList sample = ColumnLines(TheMainWindow->sampleColumns[0]);
    Click(TheMainWindow->markButtons[0], Qt::LeftButton); // mark 1 := 2
    TheMainWindow->positionBar->setValue(3);
    Click(TheMainWindow->markButtons[6], Qt::LeftButton); // mark 7 := 3
    TheCommentWindow->SetDescription(
        {QStringLiteral("Корона, холодный пуск"), QString(), QStringLiteral("третья строка")});
    TheCommentWindow->SetReasons({QStringLiteral("плавают обороты")});
    TheCommentWindow->SetModelText(QStringLiteral("Марк II, 1996"));
    // Hidden before the save, so that its being visible at the end can only come from the load.
    TheCommentWindow->hide();
    // A copy, not a reference: the next recording writes other frames into the same slots.
    const Frame second = TheFrameStore[2];

    dialogs.SaveAnswers.push_back(SaveChoice{Path("round.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    ASSERT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: round.dvg"));

    // Everything changes: a new reading, samples and marks cleared, the comment rewritten.
    TheMainWindow->samplesAction->trigger();
    // Seven frames against the three in the file, so the load has to shorten the recording, and
    // not just overwrite its first frames. The sample view was switched off just before, to let
    // the load switch it on.
    Record(7);
    Click(TheMainWindow->sampleButtons[0], Qt::RightButton);
    Click(TheMainWindow->markButtons[0], Qt::RightButton);
    TheCommentWindow->SetDescription({});
    TheCommentWindow->SetReasons({});
    TheCommentWindow->SetModelText(QStringLiteral("другая"));
    ASSERT_FALSE(TheMainWindow->samplesAction->isChecked());

    dialogs.OpenAnswers.push_back(Path("round.dvg"));
    TheMainWindow->loadAction->trigger();
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("Dvigatron 1.0|*.dvg"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные из: round.dvg"));
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    EXPECT_EQ(TheFrameStore.NextFrame, 4);
    EXPECT_EQ(TheMainWindow->positionBar->maximum(), 3);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 3);
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
    EXPECT_EQ(TheFrameStore[2].Analog, second.Analog);
    EXPECT_EQ(TheFrameStore[2].Ident, second.Ident);
    EXPECT_EQ(TheFrameStore[2].TailBit, second.TailBit);
    // Both sides are reduced to the time of day, so the date is not compared. The right side also
    // loses its milliseconds: 50607850, which is 14:03:27.850, gives 50607000.
    EXPECT_EQ(TheFrameStore[2].FrameTime % kMsPerDay, second.FrameTime % kMsPerDay / 1000 * 1000)
        << "the file keeps whole seconds";

    // A sample has 28 lines on the screen but 25 after a load, so the last three, the time among
    // them, do not come back. Column 1 was not filled before the save and still returns with 25
    // lines, so the number of lines does not tell whether a column was used.
    const QStringList loaded = ColumnLines(TheMainWindow->sampleColumns[0]);
    ASSERT_EQ(loaded.size(), 25);
    EXPECT_EQ(loaded, sample.mid(0, 25));
    EXPECT_EQ(ColumnLines(TheMainWindow->sampleColumns[1]).size(), 25);
    EXPECT_EQ(TheMainWindow->markButtons[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(TheMainWindow->markButtons[6]->text(), QStringLiteral("3"));
    EXPECT_EQ(TheMainWindow->markButtons[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(
        TheCommentWindow->DescriptionLines(),
        (QStringList{QStringLiteral("Корона, холодный пуск"), QString(), QStringLiteral("третья строка")}));
    EXPECT_EQ(TheCommentWindow->ReasonsLines(), QStringList{QStringLiteral("плавают обороты")});
    EXPECT_EQ(TheCommentWindow->ModelText(), QStringLiteral("Марк II, 1996"));
    EXPECT_TRUE(TheCommentWindow->isVisible()) << "a description shows the comment";
    EXPECT_TRUE(TheMainWindow->samplesAction->isChecked())
        << "samples with a first row switch the sample view";
    EXPECT_TRUE(TheMainWindow->sampleColumns[0]->isVisible());
}

TEST_F(MainWindowTest, LoadCancelledOrMissingChangesNothingButStopsReading) {
    Record(4);
    TheMainWindow->SwitchState(false);
    // No answer is queued, so the dialog is cancelled; the empty name on the next line is the same
    // case without the dialog. Reading is stopped before the name is known, which is why a cancel
    // ends it too.
    TheMainWindow->loadAction->trigger(); // the menu is locked while reading; the command itself stops first
    TheMainWindow->LoadRecording(QString());
    EXPECT_TRUE(Idle.Load());
    // A file that does not exist is passed over silently. The information field keeps its first
    // text all the way through, since a stop made by another command does not write the stop text.
    TheMainWindow->LoadRecording(Path("missing.dvg"));
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Информационное поле"));
}

TEST_F(MainWindowTest, ForeignFileIsRefusedInTheInformationField) {
    Record(4);
    // The first line differs from the accepted one in its last digit, 4 for 3, and that is enough
    // to refuse the file. The refusal is told in the information field and not in a box, and the
    // recording stays.
    WriteAll(Path("other.dvg"), "File for Dvigatron 1.0.0.4\r\n1\r\n");
    TheMainWindow->LoadRecording(Path("other.dvg"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Файл не этой программы"));
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 4"));
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(MainWindowTest, RefusedFileStillRunsTheWindowStepsOfALoad) {
    Record(2);
    TheCommentWindow->SetDescription({QStringLiteral("описание")});
    Click(TheMainWindow->sampleButtons[0], Qt::LeftButton); // a sample with a first row, its view still off
    ASSERT_FALSE(TheMainWindow->samplesAction->isChecked());
    WriteAll(Path("other.dvg"), "File for Dvigatron 1.0.0.4\r\n1\r\n");
    // With an accepted file, the same first row in a sample would switch the view on, as the round
    // trip test shows. Here the row was in the window before, so it must not be taken for
    // something the file brought.
    TheMainWindow->LoadRecording(Path("other.dvg"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Файл не этой программы"));
    EXPECT_TRUE(TheCommentWindow->isVisible()) << "the description there shows the comment";
    EXPECT_FALSE(TheMainWindow->samplesAction->isChecked())
        << "a refused file brings no samples: the view stays";
    EXPECT_FALSE(TheMainWindow->sampleColumns[0]->isVisible());
    // The view is now switched on by hand and the refused file loaded again, to see that the load
    // leaves the setting alone in either direction.
    TheMainWindow->samplesAction->trigger();
    TheMainWindow->LoadRecording(Path("other.dvg"));
    EXPECT_TRUE(TheMainWindow->samplesAction->isChecked()) << "nor does it switch a shown view off";
    EXPECT_EQ(TheFrameStore.FrameCount, 2);
}

TEST_F(MainWindowTest, DamagedFileNamesItsLineAndLeavesTheRecording) {
    Record(4);
    TheMainWindow->markButtons[0]->setText(QStringLiteral("2"));
    const Frame before = TheFrameStore[3];
    WriteAll(Path("bad.dvg"), "File for Dvigatron 1.0.0.3\r\n2\r\n12\r\nabc\r\n");
    TheMainWindow->LoadRecording(Path("bad.dvg"));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].contains(QStringLiteral("4"))) << dialogs.Messages()[0].toStdString();
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(TheFrameStore[3], before);
    EXPECT_EQ(TheMainWindow->positionBar->maximum(), 4);
    EXPECT_EQ(TheMainWindow->markButtons[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Информационное поле"));
}

TEST_F(MainWindowTest, LoadWhilePositionedOnTheSameNumberShowsTheNewCount) {
    Record(3);
    dialogs.SaveAnswers.push_back(SaveChoice{Path("three.dvg"), 1});
    TheCommentWindow->SetReasons({QStringLiteral("x")});
    TheMainWindow->saveAction->trigger();
    Record(8);
    // The load also ends at position 3, so the bar's value does not change and it sends no signal.
    // If the display relied on that signal, the line would still read "3 / 8"; the load has to
    // draw the frame itself.
    TheMainWindow->positionBar->setValue(3);
    TheMainWindow->LoadRecording(Path("three.dvg"));
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
}

// ---- command line and exit ------------------------------------------------------------------

TEST_F(MainWindowTest, CommandLineOpensTheRecordingAfterReadingTheSettingsAgain) {
    Record(3);
    TheCommentWindow->SetReasons({QStringLiteral("x")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("start.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    // The recording is made and saved by one window and opened by a second one, whose command line
    // names it.
    Finish();

    Start({Path("start.dvg")});
    // The 200 ms timer is checked but not waited for; OpenStartupRecording is called directly
    // below. It has to stop the timer, or the file would be opened a second time.
    ASSERT_TRUE(TheMainWindow->startupOpenTimer->isActive());
    EXPECT_EQ(TheMainWindow->startupOpenTimer->interval(), 200);
    EXPECT_TRUE(TheMainWindow->startupOpenTimer->isSingleShot());
    WriteAll(SettingsPath(), "[Main]\r\nVersion=7090\r\n[Param]\r\nKHH=2\r\n");
    EXPECT_EQ(TheSettings.IdleValveUnit, 1);
    // This frame must be taken in before the load. Left in the queue, it would be stored behind
    // the three loaded frames; the count of 3 and NextFrame at 4 show that it was not.
    HandOver(); // the start-up's empty frame not yet taken in: a slow start
    TheMainWindow->OpenStartupRecording();
    EXPECT_TRUE(TheFrameQueue.Empty());
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    EXPECT_EQ(TheFrameStore.NextFrame, 4);
    EXPECT_FALSE(TheMainWindow->startupOpenTimer->isActive());
    EXPECT_EQ(TheSettings.IdleValveUnit, 2) << "read again just before the file";
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные из: start.dvg"));
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
    EXPECT_EQ(ColumnLines(TheMainWindow->labelColumn).value(3), QStringLiteral("3.А  Клапан ХХ(шаг):"));
}

TEST_F(MainWindowTest, ExitStopsClosesWritesOnceAndCountsDots) {
    Record(3);
    TheMainWindow->portBox->setCurrentIndex(0);
    Click(TheMainWindow->readButton, Qt::LeftButton);
    TheGraphWindow->show();
    TheSettingsWindow->show();
    TheMainWindow->replayTimer->start();
    bool checked = false;
    // The hook is called for the first wait of the closing and looks at the window at that moment:
    // reading and replay are stopped, the other windows closed and the settings written before the
    // first dot is waited for.
    TheMainWindow->sleepFor = [this, &checked](int ms) {
        sleeps.push_back(ms);
        if (sleeps.size() == 1) {
            checked = true;
            EXPECT_TRUE(Idle.Load());
            EXPECT_FALSE(TheMainWindow->replayTimer->isActive());
            EXPECT_FALSE(TheGraphWindow->isVisible());
            EXPECT_FALSE(TheSettingsWindow->isVisible());
            EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Закрываемся"));
            EXPECT_TRUE(QFileInfo::exists(SettingsPath())) << "written before the dots";
            QFile::remove(SettingsPath()); // so that a second write would show
        }
    };
    TheSettings.InjectorFlow = 77;
    TheMainWindow->exitAction->trigger();
    // Without this, the checks inside the hook would pass unseen if the closing never waited. The
    // 21 waits of 100 ms, about 2.1 s in the program, add a dot each to the text; the test records
    // them and does not sleep.
    EXPECT_TRUE(checked);
    EXPECT_EQ(sleeps, std::vector<int>(21, 100));
    EXPECT_EQ(TheMainWindow->infoField->text(),
              QStringLiteral("Закрываемся") + QString(21, QLatin1Char('.')));
    EXPECT_FALSE(TheMainWindow->isVisible());
    EXPECT_FALSE(QFileInfo::exists(SettingsPath())) << "written exactly once";
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(MainWindowTest, ExitWritesTheSettingsInTheirOrder) {
    TheSettings.InjectorFlow = 77;
    TheCommentWindow->SetModelText(QStringLiteral("Калдина"));
    // Closing the window takes the same way out as the menu's exit. The sections must follow each
    // other in this order, and the changed injector flow shows that the current values are written
    // and not those read at the start.
    TheMainWindow->close();
    const std::string ini = ReadAll(SettingsPath());
    const size_t main = ini.find("[Main]"), param = ini.find("[Param]"), koment = ini.find("[Koment]"),
                 pos = ini.find("[FormPos]");
    ASSERT_NE(main, std::string::npos);
    EXPECT_LT(main, param);
    EXPECT_LT(param, koment);
    EXPECT_LT(koment, pos);
    EXPECT_NE(ini.find("PrFors=77\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Version=7090\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, ExitWithAnUnwritableSettingsFileSaysSoAndStillEnds) {
    // The folder in the path does not exist, so the write fails. The exit must not hang on it: the
    // message is shown, then the 21 waits run as usual and the window closes.
    SettingsWindow::SetSettingsFileOverride(Path("no/such/folder/DvigatronByKvazir77.ini"));
    TheMainWindow->close();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const QStringList lines = dialogs.Messages()[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << "the file, then why";
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Не удалось записать файл настроек ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("DvigatronByKvazir77.ini")));
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_FALSE(TheMainWindow->isVisible());
    EXPECT_EQ(sleeps.size(), 21u);
}

TEST_F(MainWindowTest, AllFourMenusFitTheNarrowestWindow) {
    // 259 is the width of the plain layout, the narrowest of the four. The size hint tells what
    // the menu bar needs, the geometry where each title really lies; right() is the last pixel
    // inside a rectangle, so it may be 258 at most.
    EXPECT_LE(TheMainWindow->menuBar()->sizeHint().width(), 259);
    const QList<QAction*> menus = TheMainWindow->menuBar()->actions();
    for (QAction* m : menus)
        EXPECT_TRUE(TheMainWindow->menuBar()->actionGeometry(m).right() < 259) << m->text().toStdString();
}

TEST_F(MainWindowTest, TimingCheckReportsThroughTheResultPoll) {
    TheMainWindow->portBox->setCurrentIndex(0);
    TheMainWindow->timingCheckAction->trigger();
    // The check measures about one second of real deadlines on its own thread.
    QEventLoop loop;
    // The connection is queued, so the loop is left on a later turn, after the slots connected
    // directly to the same timeout have run. The 10 s limit below only bounds a check that never
    // reports.
    QObject::connect(TheMainWindow->timingResultTimer, &QTimer::timeout, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].startsWith(QStringLiteral("Средняя неточность отсчёта - ")));
    // Then the way a reading would take: this fake port cannot wake a waiter, so it polls.
    EXPECT_TRUE(dialogs.Messages()[0].endsWith(
        QStringLiteral("мс. При неточности 2 и более мс. возможны сбои.\n"
                       "Приём: опрос состояния линии (порт не умеет ждать перепадов линии)")))
        << dialogs.Messages()[0].toStdString();
    EXPECT_FALSE(TheMainWindow->timingResultTimer->isActive());
    EXPECT_EQ(TheMainWindow->timingResultTimer->interval(), 100);
}

TEST_F(MainWindowTest, ClosingTheLargeDisplayBringsTheMainWindowBackOnTheCurrentFrame) {
    Record(4);
    TheMainWindow->positionBar->setValue(2);
    TheMainWindow->largeDisplayAction->trigger();
    ASSERT_FALSE(TheMainWindow->isVisible());
    // The bar of the hidden window still moves and is the one position both windows share. The
    // columns keep frame 2 meanwhile, so coming back has to redraw them; showing the window alone
    // would leave "2 / 4" there.
    TheMainWindow->positionBar->setValue(3); // moved from the large display's side
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 4")) << "hidden columns keep their text";
    TheLargeDisplayWindow->close();
    EXPECT_TRUE(TheMainWindow->isVisible());
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 4"));
}

TEST_F(MainWindowTest, LargeDisplayButtonsAndBarDriveTheMainWindow) {
    Record(4);
    TheMainWindow->positionBar->setValue(1);
    TheMainWindow->largeDisplayAction->trigger();
    ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
    // Position 3 of 4, because a replay started on the last frame is refused. The move made in the
    // large display has to reach the main window's bar, from which the replay starts.
    TheLargeDisplayWindow->positionBar->setValue(3);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 3);
    Click(TheLargeDisplayWindow->replayButton, Qt::LeftButton); // replay from frame 3
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral("#"));
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral("#"));
    Click(TheLargeDisplayWindow->replayButton, Qt::LeftButton);
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral(">"));
    TheMainWindow->portBox->setCurrentIndex(0);
    // The large display has no reading state of its own: its button runs the main window's
    // command, and both captions change with it. The main window is hidden during all of this and
    // still does the work.
    Click(TheLargeDisplayWindow->readButton, Qt::LeftButton); // start reading from the large display
    EXPECT_FALSE(Idle.Load());
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(TheLargeDisplayWindow->readButton->text(), QStringLiteral("Стоп"));
    Click(TheLargeDisplayWindow->readButton, Qt::LeftButton);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено...."));
}

TEST_F(MainWindowTest, ClosingTheCableTestBringsTheMainWindowBackAfterHalfASecond) {
    TheMainWindow->portBox->setCurrentIndex(0);
    TheMainWindow->cableTestAction->trigger();
    ASSERT_FALSE(TheMainWindow->isVisible());
    TheCableTestWindow->close();
    EXPECT_FALSE(TheMainWindow->isVisible());
    QElapsedTimer waited;
    // The clock starts after close() has returned, and Qt's coarse timers may fire a little early,
    // so the lower bound of 450 ms leaves some room under the half second. The 5 s limit is there
    // to end a wait for a window that does not return.
    waited.start();
    while (!TheMainWindow->isVisible() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(TheMainWindow->isVisible());
    EXPECT_GE(waited.elapsed(), 450);
}

// Reads from an emulated port named port, on virtual time with one frame let through, until that
// frame is in the store, then stops reading and gives the port back. The emulated line holds still
// after the frame, so exactly one arrives whatever the machine's load; the bound on the wait only
// catches a hang.
void ReadOneFrameFrom(const QString& port, ScriptedDialogs& dialogs) {
    // Shared by the tests below that read from the emulator. An ASSERT in here returns from this
    // function only, so the callers wrap it in ASSERT_NO_FATAL_FAILURE; without that they would go
    // on with an empty store.
    EcuEmulator& emulator = RegisterEcuEmulator();
    emulator.UseVirtualTime(true);
    TypePort(port);
    // Virtual time has to be asked for before the port is opened by TypePort. Afterwards the
    // request is taken back, so it does not reach later opens, while the line already open stays
    // on virtual time, as the check below confirms.
    emulator.UseVirtualTime(std::nullopt);
    ASSERT_TRUE(dialogs.Errors().empty());
    ASSERT_TRUE(emulator.OnVirtualTime());
    // Given before the start, while nobody is reading the line. One frame is let through, and a
    // higher number would let further frames reach the store before the stop.
    emulator.LetFramesThrough(1);
    Click(TheMainWindow->readButton, Qt::LeftButton);
    ASSERT_FALSE(Idle.Load());
    QElapsedTimer waited;
    waited.start();
    // The start sets NextFrame to 1, and storing the frame makes it 2. The events have to be
    // processed here because the intake runs on this thread, through the queued notify and the 30
    // ms timer.
    while (TheFrameStore.NextFrame == 1 && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Click(TheMainWindow->readButton, Qt::LeftButton);
    // The order matters: the reading is stopped, then the port closed, and only then the device
    // removed from under its name, so that no open port is left on a device that is no longer
    // registered.
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
    ASSERT_EQ(TheFrameStore.FrameCount, 1) << "no frame within 120 s";
}

// The whole road of a frame: the emulated ECU's line, a receiver thread started as "Читать"
// starts it, the queued notify, the 30 ms intake and the display.
TEST_F(MainWindowTest, ReadingTheEmulatedEcuShowsItsFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(ReadOneFrameFrom(QStringLiteral("SIM"), dialogs));
    // A second emulator, opened under the same name, gives the frame to compare with. This works
    // because the plain emulated line sends the same first frame each time it is opened. The frame
    // is copied before the emulator is closed.
    EcuEmulator reference;
    ASSERT_TRUE(reference.Open("SIM"));
    const RxFrame sent = reference.Frames().front();
    reference.Close();
    // The received arrays count from 0 and those in the store from 1, hence the shift by one here
    // and for the bytes below.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(TheFrameStore[1].Ident[i + 1], sent.Ident[i]);
    for (size_t b = 0; b < 10; ++b) {
        // Puts the byte together from its bits, the first one being the lowest: bits 0 and 3 set
        // give 1 + 8 = 9. It is done here independently of the program's own conversion, which is
        // what is being checked.
        int value = 0;
        for (size_t j = 0; j < 8; ++j)
            value |= sent.Data[b][j] ? 1 << j : 0;
        EXPECT_EQ(TheFrameStore[1].Analog[b + 1], value) << "byte " << b + 1;
    }
    EXPECT_EQ(FrameLine(), QStringLiteral("1 / 1"));
}

// A noisy emulated line: its first frame carries a noise burst. The stop text counts it.
TEST_F(MainWindowTest, TheStopTextCountsSuspectFrames) {
    // One frame is read, so the count can be no more than 1. Without a suspect frame the stop text
    // has no such ending, as the plain stop in StartAndStopToggleCaptionsTextsAndLocks shows.
    ASSERT_NO_FATAL_FAILURE(ReadOneFrameFrom(QStringLiteral("SIM:+NOISE"), dialogs));
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено.... Сбойных кадров: 1"));
    EXPECT_EQ(TheLargeDisplayWindow->infoField->text(), TheMainWindow->infoField->text());
}

// A port whose status reads start failing while reading runs (a pulled USB adapter), and come
// back: the information field says so, and then again that reading goes on.
TEST_F(MainWindowTest, ALostPortIsShownAndItsReturnToo) {
    // On virtual time: the 13 bit times of failed reads pass at once, whatever the machine's load.
    struct Device : serial::VirtualDevice {
        // Atomic because the test sets it on the window's thread while the receiver's thread reads
        // it in ModemStatus.
        std::atomic<bool> failing{false};
        serial::VirtualTime time;
        bool Open(std::string_view) override { return true; }
        void Close() override {}
        // The status written is the same on each call, failed or not. The line therefore carries
        // no frames, and the return value alone tells the receiver that the port is lost or back.
        bool ModemStatus(uint32_t& status) override {
            status = 0x20;
            return !failing.load();
        }
        serial::VirtualTime* Time() override { return &time; }
    };
    static Device device; // outlives a status read the receiver may still be making after the stop
    // The device is static and keeps the value from an earlier run when the test is repeated in
    // one process.
    device.failing = false;
    serial::RegisterVirtualPort("SIM", &device);
    TypePort(QStringLiteral("SIM"));
    Click(TheMainWindow->readButton, Qt::LeftButton);
    ASSERT_FALSE(Idle.Load());
    // Asks the condition once more at the end, so the result says whether it holds and not why the
    // loop ended. Processing events inside is needed for the receiver's word to reach the field on
    // this thread.
    auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 120'000) // only against a hang
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };
    device.failing = true;
    EXPECT_TRUE(waitFor([] { return TheMainWindow->infoField->text() == QStringLiteral("порт потерян"); }))
        << TheMainWindow->infoField->text().toStdString();
    EXPECT_EQ(TheLargeDisplayWindow->infoField->text(), QStringLiteral("порт потерян"));
    // Only the flag is cleared: no stop, no new start and no reopening of the port. The reading
    // has to pick up by itself and put its usual text back.
    device.failing = false;
    EXPECT_TRUE(waitFor([] {
        return TheMainWindow->infoField->text() == QStringLiteral("Идёт считывание....");
    })) << TheMainWindow->infoField->text().toStdString();
    // Stopped while the port works again, so the text that follows must be the plain stop text,
    // without a trace of the loss.
    Click(TheMainWindow->readButton, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено...."));
    // A late word from the receiver never overwrites the stop text.
    QCoreApplication::processEvents();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Чтение остановлено...."));
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
}
