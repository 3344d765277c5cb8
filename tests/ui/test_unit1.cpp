// The main window driven as a user drives it: port list, reading control, the intake, the
// display and its view modes, navigation, replay, marks, menus, save and load, and the exit.
#include "test_unit1_fixture.h"

#include "emulator/EcuEmulator.h"
#include "files/RecordingFile.h"
#include "serial/ComPort.h"
#include "serial/VirtualPort.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"
#include "ui/Unit8.h"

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
    // Runs while the namespace's constants are initialised, before main starts the tests, so the
    // folder is named before a fixture can build a window that probes ports. The last argument, 0,
    // leaves a value that the environment already has.
    setenv("DVIGATRON_DEV_DIR", "/nonexistent/dvigatron-test-devices", 0);
    return true;
}();

// A mouse click as the window system delivers it: press, then release, on the widget's middle.
void Click(QWidget* w, Qt::MouseButton button) {
    // sendEvent calls the widget's handlers before it returns, so a test can check the outcome of
    // a click on its next line without running an event loop. Work that a handler queues or leaves
    // to a timer still needs processEvents or a direct call of the timer's method.
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The fifth argument tells which buttons are down after the event: the button itself for the
    // press above, none for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The entries are taken in list order, so comparing the result with a literal list checks the
// order of the ports as well as their presence.
QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Binary mode keeps "\r\n" as it is in the file, which the tests of the written text rely on. A
// file that cannot be opened gives an empty string and no error, so a check on the result should
// look for text that must be there.
std::string ReadAll(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Types a port name into the port box and finishes the typing (Enter or the focus leaving).
void TypePort(const QString& name) {
    // The text grows as it does under a user's fingers: "SIM" passes through "S" and "SI" first.
    // None of these steps may try a port; the signal after the loop is what ends the typing.
    // setEditText does not send it by itself.
    for (int n = 1; n <= name.size(); ++n)
        Form1->ComboBox1->setEditText(name.left(n));
    emit Form1->ComboBox1->lineEdit()->editingFinished();
}

// Replaces what the file held. Binary mode writes the "\r\n" of the text unchanged, and the stream
// closes the file when the function ends, so the window can read it on the test's next line.
void WriteAll(const QString& path, const std::string& text) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << text;
}

} // namespace

// ---- start-up and the port list -------------------------------------------------------------

TEST_F(MainWindowTest, StartUpListsOpenablePortsAndShowsTheEmptyFrame) {
    // The fake layer has two openable devices. COM1 stands for /fake/ttyS0 and COM3 for
    // /fake/ttyS2, as the tests that pick an entry show, so the number in the port's name is one
    // above the device's.
    EXPECT_EQ(Items(Form1->ComboBox1), (QStringList{"COM1", "COM3"}));
    EXPECT_TRUE(Form1->ComboBox1->currentText().isEmpty());
    EXPECT_EQ(fake.OpenDescriptors(), 0) << "the probe closes every port again, nothing is chosen";
    EXPECT_TRUE(Idle.Load());
    // Frames are numbered from 1, and NextFrame is the slot that the next intake fills. The empty
    // frame taken in at start-up therefore gives a count of 1 and a next slot of 2.
    EXPECT_EQ(TheFrameStore.FrameCount, 1);
    EXPECT_EQ(TheFrameStore.NextFrame, 2);
    EXPECT_EQ(FrameLine(), QStringLiteral("1 / 1"));
    // The display has 28 lines: number 0 shows the twelve identification bits as digits, number 27
    // the time of the frame. A literal time can be expected here only because the tests run with a
    // fixed clock.
    EXPECT_EQ(ValueLines().value(0), QStringLiteral("000000000000"));
    EXPECT_EQ(ValueLines().value(27), QStringLiteral("14:03:27"));
    EXPECT_EQ(MemoLines(Form1->Memo1).size(), 28);
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Dvigatron"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Информационное поле"));
    EXPECT_FALSE(Form1->Timer2->isActive()) << "no command line, no start-up open";
}

// The port list is made by the probe at start-up, so the window made by SetUp is finished first
// and a new one is started after the fake has been changed. Marking the device as held under a
// running window would leave the list as it was.
TEST_F(MainWindowTest, PortHeldByAnotherProgramIsNotListed) {
    Finish();
    fake.HeldElsewhere.insert("/fake/ttyS0");
    Start({});
    EXPECT_EQ(Items(Form1->ComboBox1), (QStringList{"COM3"}));
}

// The level is set before the pick because opening the port is what applies it. DTR follows the
// changed setting while RTS stays off, so the two cannot be mixed up unnoticed. Entry 1 is COM3,
// hence ttyS2.
TEST_F(MainWindowTest, PickingAPortOpensItWithTheLineLevels) {
    TheSettings.DTR = true;
    fake.ClearEvents();
    Form1->ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(dialogs.Errors().empty());
    const auto events = fake.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "open /fake/ttyS2");
    EXPECT_NE(std::find(events.begin(), events.end(), "dtr on"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "rts off"), events.end());
    EXPECT_EQ(fake.OpenDescriptors(), 1);
}

// Choosing the current entry again is the user's way to apply a changed DTR setting: the port is
// flushed, closed and opened anew, and the new level is set on it.
TEST_F(MainWindowTest, ChoosingTheSamePortAgainReopensItWithTheCurrentDtr) {
    Form1->ComboBox1->setCurrentIndex(0);
    ASSERT_EQ(fake.OpenDescriptors(), 1);
    TheSettings.DTR = true;
    // Ends the event of the first pick. An activated signal that comes in the same event counts as
    // part of the change that has just opened the port, as PickingAnotherEntryOpensOnlyOnce shows,
    // so without this call the emit below would reopen nothing.
    QCoreApplication::processEvents();
    fake.ClearEvents();
    // The user picks the entry that is already chosen: no text change, still a port choice.
    emit Form1->ComboBox1->activated(0);
    const auto events = fake.Events();
    const std::vector<std::string> expected{"flush", "close", "open /fake/ttyS0"};
    // The comparison below copies the first three events through begin() + 3, which is valid only
    // if there are at least three.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), expected);
    EXPECT_NE(std::find(events.begin(), events.end(), "dtr on"), events.end());
    EXPECT_EQ(fake.OpenDescriptors(), 1);

    TheSettings.DTR = false;
    QCoreApplication::processEvents(); // the user's next pick comes in a later event
    fake.ClearEvents();
    emit Form1->ComboBox1->activated(0);
    const auto again = fake.Events();
    EXPECT_NE(std::find(again.begin(), again.end(), "dtr off"), again.end());
    EXPECT_TRUE(dialogs.Errors().empty());
}

// A user's pick of a new entry raises two signals in one event: the change of the current entry,
// then activated. Both can lead to an open, and the count must still be 1. setCurrentIndex alone
// does not send activated, so the test adds it.
TEST_F(MainWindowTest, PickingAnotherEntryOpensOnlyOnce) {
    fake.ClearEvents();
    Form1->ComboBox1->setCurrentIndex(0);
    emit Form1->ComboBox1->activated(0); // the pick that caused the change
    const auto events = fake.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "open /fake/ttyS0"), 1);
}

// A name that cannot be opened is reported by its own text in the error box. It stays in the port
// box, so the user can correct it instead of typing it again.
TEST_F(MainWindowTest, FailingPortShowsTheErrorBoxAndKeepsTheText) {
    TypePort(QStringLiteral("COM7"));
    // Must be an ASSERT: with no recorded call, back() below would read from an empty list.
    ASSERT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::ErrorBox), 1);
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("COM7"));
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("COM7"));
    EXPECT_TRUE(Idle.Load());
}

TEST_F(MainWindowTest, TypedNameIsTriedOnceWhenTheTypingIsFinished) {
    fake.ClearEvents();
    for (const char* prefix : {"/", "/fake", "/fake/tty", "/fake/ttyS2"})
        Form1->ComboBox1->setEditText(QString::fromLatin1(prefix));
    EXPECT_TRUE(dialogs.Errors().empty()) << "no error box per keystroke";
    EXPECT_TRUE(fake.Events().empty());
    emit Form1->ComboBox1->lineEdit()->editingFinished();
    EXPECT_TRUE(dialogs.Errors().empty());
    EXPECT_EQ(fake.Events().front(), "open /fake/ttyS2");
    fake.ClearEvents();
    // Qt sends editingFinished for Enter and again when the focus leaves the field. The name was
    // tried at the first signal, so the second one, with the text unchanged, must not open the
    // port again.
    emit Form1->ComboBox1->lineEdit()->editingFinished(); // the focus leaves once more
    EXPECT_TRUE(fake.Events().empty());
}

// Closing hides the window and so takes the focus from the port box, which looks like the end of
// typing. The name is one that the fake layer can open, so an attempt would show up in its events.
TEST_F(MainWindowTest, TypingLeftUnfinishedAtTheExitTriesNoPort) {
    Form1->ComboBox1->setEditText(QStringLiteral("/fake/ttyS0"));
    fake.ClearEvents();
    Form1->close();
    emit Form1->ComboBox1->lineEdit()->editingFinished(); // the hidden window's box loses the focus
    EXPECT_TRUE(fake.Events().empty());
    EXPECT_TRUE(dialogs.Errors().empty());
}

// A name may still be untried when the user presses the start button, as nothing has ended the
// typing. The start then tries the name first and goes on to read from that port.
TEST_F(MainWindowTest, StartTriesATypedNameNotYetTried) {
    Form1->ComboBox1->setEditText(QStringLiteral("/fake/ttyS0"));
    fake.ClearEvents();
    Click(Form1->Button1, Qt::LeftButton);
    const auto events = fake.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), "open /fake/ttyS0"), events.end());
    EXPECT_FALSE(Idle.Load());
    // Stops the reading before the second half: while it runs, the port box is locked and a
    // receiver holds the port.
    Click(Form1->Button1, Qt::LeftButton);

    // The menus take no focus from the box: the cable test tries the typed name too.
    Form1->ComboBox1->setEditText(QStringLiteral("/fake/ttyS2"));
    fake.ClearEvents();
    Form1->N32->trigger();
    const auto cable = fake.Events();
    EXPECT_NE(std::find(cable.begin(), cable.end(), "open /fake/ttyS2"), cable.end());
}

// ---- reading control ------------------------------------------------------------------------

TEST_F(MainWindowTest, EmptyPortListRefusesToStart) {
    // The list does hold its two ports here; what is missing is a choice. The empty text of the
    // box refuses the start, and it does so before the menus are locked or the caption changes.
    Click(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("Надо бы порт выбрать")}));
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Читать"));
    EXPECT_TRUE(Form1->N1->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, StartAndStopToggleCaptionsTextsAndLocks) {
    Form1->ComboBox1->setCurrentIndex(0);
    Record(3);
    // The three windows are shown first, since the start has to hide them. Windows that were never
    // opened would pass the checks below without the start doing anything.
    Form4->show();
    Form5->show();
    Form6->show();
    // Both texts are filled so that the start can be seen to treat them differently: the
    // description belongs to the old recording and is cleared, while the reasons are kept for the
    // next one.
    Form6->SetDescription({QStringLiteral("старое описание")});
    Form6->SetReasons({QStringLiteral("причина")});

    Click(Form1->Button1, Qt::LeftButton);
    EXPECT_FALSE(Idle.Load());
    // A new reading begins at slot 1 again, so its frames replace those of the three-frame
    // recording from the start.
    EXPECT_EQ(TheFrameStore.NextFrame, 1);
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(Form7->Button2->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Идёт считывание...."));
    EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("Идёт считывание....")) << "the large display mirrors it";
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_TRUE(Form6->DescriptionLines().isEmpty());
    EXPECT_EQ(Form6->ReasonsLines(), QStringList{QStringLiteral("причина")});

    // Locked while reading: "Файл", "Настройки", "Справка", the two view items, the port list,
    // deletion, replay and the graph window's navigation; "Дополнител." stays open.
    for (QMenu* m : {Form1->N1, Form1->N19, Form1->N6})
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
    EXPECT_TRUE(Form1->N5->menuAction()->isEnabled());
    EXPECT_TRUE(Form1->N31->isEnabled());
    EXPECT_TRUE(Form1->N8->isEnabled());
    EXPECT_FALSE(Form1->N12->isEnabled());
    EXPECT_FALSE(Form1->N13->isEnabled());
    EXPECT_FALSE(Form1->ComboBox1->isEnabled());
    EXPECT_FALSE(Form1->Button5->isEnabled());
    EXPECT_FALSE(Form1->Button6->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{Form3->ComboBox8, Form3->TrackBar1, Form3->ScrollBar1,
                                                      Form3->Button1, Form3->Button2, Form3->Button3})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(Form3->ComboBox1->isEnabled()) << "channel lists stay usable";

    // The second click on the same button is the stop. It gives back the locked controls and the
    // captions of both windows, but does not reopen the three windows that the start has hidden.
    Click(Form1->Button1, Qt::LeftButton);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Читать"));
    EXPECT_EQ(Form7->Button2->text(), QStringLiteral("Читать"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Чтение остановлено...."));
    for (QMenu* m : {Form1->N1, Form1->N19, Form1->N6})
        EXPECT_TRUE(m->menuAction()->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{Form1->ComboBox1, Form1->Button5, Form1->Button6,
                                                      Form3->ComboBox8, Form3->TrackBar1, Form3->Button3})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(Form1->N12->isEnabled());
    EXPECT_FALSE(Form1->N29->isEnabled()) << "the separator line is never enabled";
}

TEST_F(MainWindowTest, RestartRightAfterStopRunsOneReceiver) {
    Form1->ComboBox1->setCurrentIndex(0);
    // Nothing waits between the clicks, so the second and third starts come at the moment when the
    // receiver of the round before could still be running. Three rounds are six clicks, an even
    // number, so the program must end up idle.
    for (int i = 0; i < 3; ++i) {
        Click(Form1->Button1, Qt::LeftButton); // start
        Click(Form1->Button1, Qt::LeftButton); // stop
    }
    EXPECT_TRUE(Idle.Load());
}

// ---- intake ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, IntakeStoresTheFrameMovesBothBarsAndShowsIt) {
    // SwitchState(false) puts the windows into the reading state without a receiver thread, and
    // NextFrame is set by hand as the start button would do. The intake can then be fed frame by
    // frame from the test.
    Form1->SwitchState(false);
    TheFrameStore.NextFrame = 1;
    Receive(0);
    Receive(127);
    EXPECT_EQ(TheFrameStore.FrameCount, 2);
    EXPECT_EQ(TheFrameStore.NextFrame, 3);
    EXPECT_EQ(Form1->ScrollBar1->maximum(), 2);
    EXPECT_EQ(Form1->ScrollBar1->value(), 2);
    EXPECT_EQ(Form7->ScrollBar1->maximum(), 2);
    EXPECT_EQ(Form7->ScrollBar1->value(), 2);
    // The frame made for 127 carries 127 + 1 = 128 in byte 1. In binary only the top bit is set,
    // so a value cut to seven bits or kept as a signed byte would show here.
    EXPECT_EQ(TheFrameStore[2].Analog[1], 128);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 2"));
    EXPECT_EQ(ValueLines().value(0), QStringLiteral("101010101010"));
    // The cleared flag tells that the waiting frame has been taken.
    EXPECT_FALSE(FrameReady.Load());
}

// The path that a frame takes from the receiver: NotifyFrameReady is called on the receiver's
// thread, but a QTimer can be started only on its own thread. The call is therefore queued, and
// the timer starts when the window thread handles its events.
TEST_F(MainWindowTest, IntakeRunsThroughTheQueuedNotifyAndTimer) {
    FrameReady = true;
    TheFrameStore.NextFrame = 1;
    Form1->NotifyFrameReady();
    EXPECT_FALSE(Form1->Timer1->isActive()) << "queued onto the window thread";
    QCoreApplication::processEvents();
    EXPECT_TRUE(Form1->Timer1->isActive());
    EXPECT_TRUE(Form1->Timer1->isSingleShot());
    EXPECT_EQ(Form1->Timer1->interval(), 30);
    bool fired = false;
    QEventLoop loop;
    // quit only asks the loop to end; exec returns after the whole timeout signal has been
    // delivered. The window's own intake has therefore run by then, whichever of the two
    // connections was made first.
    QObject::connect(Form1->Timer1, &QTimer::timeout, &loop, [&] {
        fired = true;
        loop.quit();
    });
    // A limit that keeps a broken timer from hanging the run: this quit leaves fired false, and
    // the ASSERT below reports it.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(fired);
    EXPECT_FALSE(FrameReady.Load());
    EXPECT_EQ(TheFrameStore.NextFrame, 2);
}

TEST_F(MainWindowTest, NewReadingAfterALongRecordingShowsOnlyItsFrames) {
    // The old recording is longer than the new one on purpose. The bar has to come down from 20 to
    // 3 with the new frames; if it kept its old maximum, the user could scroll to frames of the
    // previous reading.
    Record(20);
    Form1->SwitchState(false);
    TheFrameStore.NextFrame = 1;
    Receive(1);
    Receive(2);
    Receive(3);
    EXPECT_EQ(Form1->ScrollBar1->maximum(), 3);
    EXPECT_EQ(Form1->ScrollBar1->value(), 3);
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
}

TEST_F(MainWindowTest, FrameTwoThousandStopsReadingAndAsksForTheComment) {
    Form1->SwitchState(false);
    Form1->Edit1->setText(QStringLiteral("Идёт считывание...."));
    // Stands in for a long reading: the next intake fills the last slot, and the store then counts
    // the slots before it too. With the store full the intake stops the reading itself and goes on
    // to the save, which asks for the comment because no reasons are given.
    TheFrameStore.NextFrame = MaxFrames;
    Receive(5);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Читать"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Идёт считывание...."))
        << "only the stop command says stopped";
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("Заполните коментарии к данным!")}));
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(TheFrameStore.NextFrame, MaxFrames + 1);
}

TEST_F(MainWindowTest, FrameTwoThousandWithACommentOffersTheSaveDialog) {
    Form6->SetReasons({QStringLiteral("тест")});
    Form1->SwitchState(false);
    TheFrameStore.NextFrame = MaxFrames;
    // The answer is queued before the frame comes, since the save dialog opens inside that very
    // intake. With an empty queue the dialog counts as cancelled. The 1 is the chosen filter, the
    // recording; 2 is the table.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("full.dvg"), 1});
    Receive(5);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::SaveFile), 1);
    const RecordingReadResult saved = LoadRecordingFile(QFile::encodeName(Path("full.dvg")).toStdString());
    ASSERT_EQ(saved.Status, RecordingReadStatus::Ok) << saved.Message;
    EXPECT_EQ(saved.Value.Frames.size(), static_cast<size_t>(MaxFrames));
    // A late hand-over finds no slot and changes nothing.
    FrameReady = true;
    Form1->Timer1Timer();
    // The flag is cleared although the frame is dropped. Left set, it would look like a frame that
    // still waits to be taken in.
    EXPECT_FALSE(FrameReady.Load());
    EXPECT_EQ(TheFrameStore.FrameCount, MaxFrames);
}

// ---- deletion -------------------------------------------------------------------------------

TEST_F(MainWindowTest, DeletingTheOnlyFrameIsRefused) {
    // The store holds the one empty frame from start-up. The display and the bar, whose lowest
    // value is 1, need a frame to stand on, so the last one cannot be deleted.
    Click(Form1->Button5, Qt::LeftButton);
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<QString>{QStringLiteral("Что удалять то собрались? Ничего же не останется ;)")}));
    EXPECT_EQ(TheFrameStore.FrameCount, 1);
}

// After Record the position is on the newest frame, 5. With that frame gone, 5 is past the end, so
// both the maximum and the position drop to 4.
TEST_F(MainWindowTest, DeletingTheLastFrameBringsThePositionDown) {
    Record(5);
    Click(Form1->Button5, Qt::LeftButton);
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(Form1->ScrollBar1->maximum(), 4);
    EXPECT_EQ(Form1->ScrollBar1->value(), 4);
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 4"));
}

TEST_F(MainWindowTest, DeletingInTheMiddleShowsTheNextFrameInItsPlace) {
    Record(5);
    Form1->ScrollBar1->setValue(2);
    // Copied before the click, because the deletion moves the later frames down by one: old frame
    // 3 lands in slot 2, and slot 3 then holds old frame 4.
    const uint8_t third = TheFrameStore[3].Analog[1];
    Click(Form1->Button5, Qt::LeftButton);
    EXPECT_EQ(Form1->ScrollBar1->value(), 2);
    EXPECT_EQ(TheFrameStore[2].Analog[1], third);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 4"));
}

// ---- display --------------------------------------------------------------------------------

TEST_F(MainWindowTest, RawColumnAndLabelsFollowTheRawView) {
    Record(2);
    Form1->N12->trigger();
    EXPECT_TRUE(Form1->N12->isChecked());
    EXPECT_TRUE(Form1->Memo6->isVisible());
    EXPECT_TRUE(Form1->Label1->isVisible());
    const QStringList raw = MemoLines(Form1->Memo6);
    // The rows are read by index below, up to 23, so at least 24 of them must exist.
    ASSERT_GE(raw.size(), 24);
    EXPECT_EQ(raw[1], QStringLiteral("11")); // frame 2: byte 1 = 10 + 1
    EXPECT_EQ(raw[23], QStringLiteral("0"));
    Form1->N12->trigger();
    EXPECT_FALSE(Form1->Memo6->isVisible());
    EXPECT_FALSE(Form1->Label2->isVisible());
}

TEST_F(MainWindowTest, HiddenMainWindowKeepsItsColumnsButFillsTheRawColumn) {
    Record(3);
    Form1->N12->trigger();
    const QString shown = Form1->Memo2->toPlainText();
    Form1->hide();
    // The columns of a hidden window keep the text of frame 3, while the raw column is filled from
    // frame 1: its byte 1 is 1, where frame 2 has 11. Whoever shows the window again must have the
    // columns drawn, as closing the large display does.
    Form1->MemoDraw(1);
    EXPECT_EQ(Form1->Memo2->toPlainText(), shown);
    EXPECT_EQ(MemoLines(Form1->Memo6).value(1), QStringLiteral("1"));
}

// Left copies the value column of the current frame into the sample, right clears it, and the
// middle button does nothing. Button2, Button3 and Button4 belong to Memo3, Memo4 and Memo5 in
// that order.
TEST_F(MainWindowTest, SampleButtonsCopyClearOrIgnore) {
    Record(2);
    Form1->N13->trigger();
    ASSERT_TRUE(Form1->Button3->isVisible());
    Click(Form1->Button3, Qt::LeftButton);
    EXPECT_EQ(MemoLines(Form1->Memo4), ValueLines());
    EXPECT_EQ(MemoLines(Form1->Memo4).size(), 28);
    // Still 28 rows afterwards: the middle click has neither cleared the sample nor added a second
    // copy to it.
    Click(Form1->Button3, Qt::MiddleButton);
    EXPECT_EQ(MemoLines(Form1->Memo4).size(), 28);
    Click(Form1->Button3, Qt::RightButton);
    EXPECT_TRUE(Form1->Memo4->toPlainText().isEmpty());
    Click(Form1->Button2, Qt::LeftButton);
    Click(Form1->Button4, Qt::LeftButton);
    EXPECT_EQ(MemoLines(Form1->Memo3), ValueLines());
    EXPECT_EQ(MemoLines(Form1->Memo5), ValueLines());
}

// The expected places for one view mode, in pixels. client is the width of the window and its
// central widget, field that of the information field and the scroll bar. memoLefts and
// buttonLefts are compared only while the samples are shown. markLefts serves both rows of marks,
// as mark i and mark i + 5 stand one above the other.
struct Layout {
    bool raw, samples;
    int client, field;
    int memoLefts[3], buttonLefts[3];
    int markLefts[5], markWidth;
};

TEST_F(MainWindowTest, FourViewModeLayouts) {
    // The row number is 1 for the raw view plus 2 for the samples. The sample columns stand 98
    // apart, at 256, 354 and 452, and move 100 to the right when the raw column comes before them.
    // With samples the field is one pixel wider than the client area, 551 against 550.
    const Layout layouts[] = {
        {false, false, 259, 259, {256, 354, 452}, {269, 367, 465}, {0, 52, 104, 156, 208}, 51},
        {true, false, 357, 357, {256, 354, 452}, {269, 367, 465}, {0, 72, 143, 215, 286}, 71},
        {false, true, 550, 551, {256, 354, 452}, {269, 367, 465}, {0, 110, 220, 331, 441}, 109},
        {true, true, 650, 651, {356, 454, 552}, {369, 467, 565}, {0, 130, 260, 391, 521}, 129},
    };
    // off/off -> raw -> raw+samples -> samples -> off: every switch the menu can make.
    const int order[] = {0, 1, 3, 2, 0};
    for (int step : order) {
        const Layout& l = layouts[step];
        // trigger switches a checkable item over, so it is called only where the state differs
        // from the wanted one. In the first step nothing is triggered, and the layout of a fresh
        // start is what gets checked.
        if (Form1->N12->isChecked() != l.raw)
            Form1->N12->trigger();
        if (Form1->N13->isChecked() != l.samples)
            Form1->N13->trigger();
        SCOPED_TRACE(step);
        EXPECT_EQ(Form1->centralWidget()->width(), l.client);
        EXPECT_EQ(Form1->centralWidget()->height(), 589);
        EXPECT_EQ(Form1->width(), l.client);
        EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize()) << "fixed border";
        EXPECT_EQ(Form1->Edit1->width(), l.field);
        EXPECT_EQ(Form1->ScrollBar1->width(), l.field);
        const QTextEdit* memos[] = {Form1->Memo3, Form1->Memo4, Form1->Memo5};
        const QPushButton* buttons[] = {Form1->Button2, Form1->Button3, Form1->Button4};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(memos[k]->isVisible(), l.samples);
            EXPECT_EQ(buttons[k]->isVisible(), l.samples);
            if (l.samples) {
                EXPECT_EQ(memos[k]->x(), l.memoLefts[k]);
                EXPECT_EQ(buttons[k]->x(), l.buttonLefts[k]);
            }
        }
        EXPECT_EQ(Form1->Memo6->isVisible(), l.raw);
        for (int i = 0; i < 5; ++i) {
            for (QPushButton* mark :
                 {Form1->BitBtn[static_cast<size_t>(i)], Form1->BitBtn[static_cast<size_t>(i + 5)]}) {
                EXPECT_EQ(mark->x(), l.markLefts[i]);
                EXPECT_EQ(mark->width(), l.markWidth);
                EXPECT_EQ(mark->height(), 19);
            }
            // The two rows of marks close the window exactly: the upper one covers 550 to 568, one
            // pixel is free, and the lower one starts at 570 and is 19 high, which gives the
            // client height of 589.
            EXPECT_EQ(Form1->BitBtn[static_cast<size_t>(i)]->y(), 550);
            EXPECT_EQ(Form1->BitBtn[static_cast<size_t>(i + 5)]->y(), 570);
        }
    }
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    EXPECT_EQ(Form1->ComboBox1->geometry(), QRect(0, 0, 97, 24));
    EXPECT_EQ(Form1->Button1->geometry(), QRect(102, 0, 59, 24));
    EXPECT_EQ(Form1->Button6->geometry(), QRect(168, 0, 25, 24));
    EXPECT_EQ(Form1->Button5->geometry(), QRect(200, 0, 57, 25));
    // Neighbouring fields overlap by one pixel so that their borders fall together. Memo1 ends at
    // 0 + 161 = 161 and Memo2 starts at 160; Memo2 ends at 259 and Memo6 starts at 258. Downwards
    // the columns end at 26 + 479 = 505, and Edit1 starts at 504.
    EXPECT_EQ(Form1->Memo1->geometry(), QRect(0, 26, 161, 479));
    EXPECT_EQ(Form1->Memo2->geometry(), QRect(160, 26, 99, 479));
    EXPECT_EQ(Form1->Memo6->geometry(), QRect(258, 26, 99, 479));
    EXPECT_EQ(Form1->Edit1->geometry(), QRect(0, 504, 259, 24));
    EXPECT_EQ(Form1->ScrollBar1->geometry(), QRect(0, 530, 259, 17));
    EXPECT_EQ(Form1->Label1->pos(), QPoint(288, 0));
    EXPECT_EQ(Form1->Label2->pos(), QPoint(280, 12));
    EXPECT_TRUE(Form1->Edit1->isReadOnly());
    EXPECT_TRUE(Form1->Memo1->isReadOnly());
    // The sample columns can be typed into, unlike the display columns, so a sample need not be an
    // exact copy of a frame.
    EXPECT_FALSE(Form1->Memo3->isReadOnly());
    EXPECT_EQ(Form1->Edit1->font().pixelSize(), 13);
    EXPECT_TRUE(Form1->Edit1->font().bold());
    EXPECT_TRUE(Form1->Button1->font().bold());
    EXPECT_EQ(Form1->Memo1->font().pixelSize(), 13);
    EXPECT_EQ(Form1->font().pixelSize(), 11);
    EXPECT_EQ(Form1->ScrollBar1->pageStep(), 10);
    EXPECT_EQ(Form1->ScrollBar1->minimum(), 1);
    EXPECT_EQ(Form1->ScrollBar1->toolTip(), QStringLiteral("Позиция относительно всей записи"));
    EXPECT_EQ(Form1->ComboBox1->toolTip(), QStringLiteral("Com port"));
    EXPECT_EQ(Form1->BitBtn[0]->toolTip(), QStringLiteral("Очистить - правая кнопка мыши"));
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowTest, MenuTreeCaptionsAndNames) {
    const QList<QAction*> menus = Form1->menuBar()->actions();
    // The loops below index the menus from 0 to 3, so a different number has to end the test here.
    ASSERT_EQ(menus.size(), 4);
    const char* titles[] = {"Файл", "Настройки", "Дополнител.", "Справка"};
    const QStringList items[] = {
        {"Загрузить", "Сохранить", "Коментарий к данным", "--------------------------", "Выход"},
        {"Окно настроек", "Проверить производительность", "Проверить кабель на инверсию",
         "Байты с протокола"},
        {"Большой шрифт", "Графики", "Три отсчёта"},
        {"О программе", "Работа с программой"},
    };
    for (int m = 0; m < 4; ++m) {
        // Captions are compared letter by letter, including the menus' own spelling and the line
        // of dashes that serves as a separator. Correcting a caption in the window means changing
        // it here as well.
        EXPECT_EQ(menus[m]->text(), QString::fromUtf8(titles[m]));
        QStringList got;
        for (QAction* a : menus[m]->menu()->actions()) {
            got << a->text();
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
        EXPECT_EQ(got, items[m]);
    }
    EXPECT_TRUE(Form1->N12->isCheckable());
    EXPECT_TRUE(Form1->N13->isCheckable());
    EXPECT_FALSE(Form1->N12->isChecked());
    EXPECT_EQ(Form1->N34->objectName(), QStringLiteral("N34"));
}

TEST_F(MainWindowTest, MenuItemsOpenTheirWindowsModeless) {
    Form1->N9->trigger();
    EXPECT_TRUE(Form4->isVisible());
    Form1->N26->trigger();
    EXPECT_TRUE(Form5->isVisible());
    Form1->N28->trigger();
    EXPECT_TRUE(Form6->isVisible());
    Form1->N34->trigger();
    EXPECT_TRUE(Form9->isVisible());
    Form1->N8->trigger();
    EXPECT_TRUE(Form3->isVisible());
    // Each channel list has 32 named entries and an empty one at the end, number 32, so a list can
    // also be set to no channel.
    EXPECT_EQ(Form3->ComboBox1->count(), 33);
    EXPECT_EQ(Form3->ComboBox1->itemText(0), QStringLiteral("1.А  Форсунки:"));
    EXPECT_EQ(Form3->ComboBox1->itemText(1), QStringLiteral("1.А  Форсунки:-(усреднён)"));
    EXPECT_EQ(Form3->ComboBox1->itemText(31), QStringLiteral("12.7  Диагностика?:"));
    EXPECT_TRUE(Form3->ComboBox1->itemText(32).isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{Form3, Form4, Form5, Form6, Form9})
        EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(Form1->isVisible());

    // Comes last because it hides the main window, which has to be still visible in the check
    // before it.
    Form1->N31->trigger();
    EXPECT_TRUE(Form7->isVisible());
    EXPECT_FALSE(Form1->isVisible()) << "the large display stands in for the main window";
}

TEST_F(MainWindowTest, GraphsAgainKeepsTheChannelChoices) {
    Form1->N8->trigger();
    Form3->ComboBox2->setCurrentIndex(7);
    // The second opening must not fill the lists again: that would either double the 33 entries or
    // put the choice back to the start.
    Form1->N8->trigger();
    EXPECT_EQ(Form3->ComboBox2->currentIndex(), 7);
    EXPECT_EQ(Form3->ComboBox2->count(), 33);
}

TEST_F(MainWindowTest, CableTestAndTimingCheckNeedAPort) {
    // With no port chosen each command shows its own wording and opens nothing. The main window
    // must stay, because a started cable test would hide it.
    Form1->N32->trigger();
    Form1->N25->trigger();
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("Надо бы порт выбрать"),
                                                        QStringLiteral("Сначала выбери порт.")}));
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form8->isVisible());
    Form1->ComboBox1->setCurrentIndex(0);
    Form1->N32->trigger();
    EXPECT_TRUE(Form8->isVisible());
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(MainWindowTest, InformationFieldIsMirroredIntoTheLargeDisplay) {
    Form1->Edit1->setText(QStringLiteral("проверка"));
    EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("проверка"));
}

TEST(MainWindowNames, BareNameCutsAtEitherSeparator) {
    EXPECT_EQ(TForm1::BareName(QStringLiteral("C:\\Логи\\run.dvg")), QStringLiteral("run.dvg"));
    EXPECT_EQ(TForm1::BareName(QStringLiteral("/home/u/логи/run.dvg")), QStringLiteral("run.dvg"));
    EXPECT_EQ(TForm1::BareName(QStringLiteral("run.dvg")), QStringLiteral("run.dvg"));
    // Both separators occur here, and the later one decides. Cutting at the backslash alone would
    // leave "x/a.dvg".
    EXPECT_EQ(TForm1::BareName(QStringLiteral("/mnt/c\\x/a.dvg")), QStringLiteral("a.dvg"));
}

// ---- navigation, replay, marks --------------------------------------------------------------

TEST_F(MainWindowTest, ScrollBarShowsFramesOnlyWhileIdle) {
    Record(5);
    Form1->ScrollBar1->setValue(2);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 5"));
    EXPECT_EQ(Form7->ScrollBar1->value(), 2);
    Form1->SwitchState(false);
    Form1->ScrollBar1->setValue(4);
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 5")) << "while reading a move changes nothing on screen";
}

TEST_F(MainWindowTest, ReplayStepsToTheEndAndStops) {
    Record(5);
    // Record leaves the position on the last frame, where there is nothing to replay, so the test
    // goes back to frame 1.
    Form1->ScrollBar1->setValue(1);
    Click(Form1->Button6, Qt::LeftButton);
    EXPECT_EQ(Form1->Button6->text(), QStringLiteral("#"));
    EXPECT_EQ(Form7->Button3->text(), QStringLiteral("#"));
    EXPECT_TRUE(Form1->Timer4->isActive());
    EXPECT_EQ(Form1->Timer4->interval(), 1000);
    // The timer's method is called directly in place of waiting a second for each step. Four calls
    // lead from frame 1 to frame 5, and the replay still counts as running when it gets there.
    for (int expected = 2; expected <= 5; ++expected) {
        Form1->Timer4Timer();
        EXPECT_EQ(FrameLine(), QStringLiteral("%1 / 5").arg(expected));
        EXPECT_TRUE(Form1->Timer4->isActive());
    }
    // The fifth call finds no frame after 5. This is the one that stops the timer and gives both
    // buttons their ">" again, so the last frame stays on screen for a full interval before the
    // replay ends.
    Form1->Timer4Timer();
    EXPECT_FALSE(Form1->Timer4->isActive());
    EXPECT_EQ(Form1->Button6->text(), QStringLiteral(">"));
    EXPECT_EQ(Form7->Button3->text(), QStringLiteral(">"));
}

TEST_F(MainWindowTest, ReplayAtTheLastFrameHasNothingToPlay) {
    Record(3);
    Click(Form1->Button6, Qt::LeftButton);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Что проигравать то?"));
    EXPECT_EQ(Form1->Button6->text(), QStringLiteral(">"));
    EXPECT_FALSE(Form1->Timer4->isActive());
}

TEST_F(MainWindowTest, ReplayButtonStopsARunningReplay) {
    Record(3);
    Form1->ScrollBar1->setValue(1);
    Click(Form1->Button6, Qt::LeftButton);
    Click(Form1->Button6, Qt::LeftButton);
    EXPECT_FALSE(Form1->Timer4->isActive());
    EXPECT_EQ(Form1->Button6->text(), QStringLiteral(">"));
}

// A mark keeps its frame number in its own caption, with "0" for an empty mark. A left click fills
// an empty mark with the current position and jumps to the frame of a filled one; a right click
// empties it.
TEST_F(MainWindowTest, MarksRememberJumpClampAndClear) {
    Record(5);
    Form1->ScrollBar1->setValue(3);
    QPushButton* mark = Form1->BitBtn[1];
    Click(mark, Qt::RightButton);
    EXPECT_EQ(mark->text(), QStringLiteral("0")) << "an empty mark stays empty";
    Click(mark, Qt::LeftButton);
    EXPECT_EQ(mark->text(), QStringLiteral("3"));
    Form1->ScrollBar1->setValue(1);
    Click(mark, Qt::LeftButton);
    EXPECT_EQ(Form1->ScrollBar1->value(), 3);
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 5"));
    Click(mark, Qt::MiddleButton);
    EXPECT_EQ(mark->text(), QStringLiteral("3"));

    QPushButton* far = Form1->BitBtn[9];
    // Setting the caption sets the mark. Such a number can remain from a longer recording: 300
    // with 5 frames is limited to 5, and -7 further down is raised to 1, the first frame.
    far->setText(QStringLiteral("300"));
    Click(far, Qt::LeftButton);
    EXPECT_EQ(Form1->ScrollBar1->value(), 5) << "a mark beyond the end goes to the last frame";
    EXPECT_EQ(FrameLine(), QStringLiteral("5 / 5"));
    far->setText(QStringLiteral("-7"));
    Click(far, Qt::LeftButton);
    EXPECT_EQ(Form1->ScrollBar1->value(), 1);
    Click(far, Qt::RightButton);
    EXPECT_EQ(far->text(), QStringLiteral("0"));
}

TEST_F(MainWindowTest, MarksWhileReadingStoreTheNewestFrame) {
    Record(4);
    Form1->SwitchState(false);
    Click(Form1->BitBtn[0], Qt::LeftButton);
    EXPECT_EQ(Form1->BitBtn[0]->text(), QStringLiteral("4"));
    Form1->BitBtn[1]->setText(QStringLiteral("2"));
    // The mark is filled, so the click moves the bar to 2, but the columns stay with frame 4, the
    // newest, because the reading state does not let the bar draw.
    Click(Form1->BitBtn[1], Qt::LeftButton);
    EXPECT_EQ(Form1->ScrollBar1->value(), 2);
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 4")) << "the display does not follow while reading";
}

// ---- save and load --------------------------------------------------------------------------

TEST_F(MainWindowTest, SaveWithoutReasonsAsksForTheComment) {
    Record(2);
    Form1->SwitchState(false);
    Form1->N3->trigger(); // as the intake would; the menu itself is locked while reading
    Form1->SaveRecording();
    EXPECT_EQ(dialogs.Messages().back(), QStringLiteral("Заполните коментарии к данным!"));
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::SaveFile), 0);
    EXPECT_FALSE(Idle.Load()) << "reading is not stopped";
    // The 100 ms wait belongs to stopping the reading before a save. No wait means that the
    // refusal came before the stop, so a missing comment does not cost the user the running
    // reading.
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(MainWindowTest, SaveStopsReadingAndTakesAPendingFrameFirst) {
    Record(2);
    Form6->SetReasons({QString()}); // one empty line already counts
    Form1->SwitchState(false);
    RxBuffer = RxFrame{};
    FrameReady = true; // handed over just before the stop
    Form1->NotifyFrameReady();
    // The save has to wait after the stop so that a frame already handed over can still get into
    // the file. The replaced Sleep plays the timer that would fire in this time; the flag makes
    // sure that the frame is taken once.
    Form1->Sleep = [this](int ms) {
        sleeps.push_back(ms);
        if (FrameReady.Load())
            Form1->Timer1Timer(); // the 30 ms intake timer fires during the wait
    };
    Form1->N3->trigger();
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Читать"));
    // One wait of 100 ms, longer than the 30 ms of the intake timer. The two recorded frames and
    // the pending one make the 3 below.
    EXPECT_EQ(sleeps, (std::vector<int>{100}));
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    ASSERT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::SaveFile), 1);
    // For a save dialog the recorded Text is the filter list and Caption the default extension. No
    // answer is queued, so the dialog ends as cancelled after the checks' data has been recorded.
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv"));
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("dvg"));
}

TEST_F(MainWindowTest, SaveReplacesTheExtensionAndReportsTheBareName) {
    Record(2);
    Form6->SetReasons({QStringLiteral("проверка")});
    WriteAll(Path("run.dvg"), "old");
    // The chosen filter decides the extension, not the typed name: run.txt with filter 1 becomes
    // run.dvg, and "table" with filter 2 becomes table.csv. The existing run.dvg is overwritten
    // without a question.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run.txt"), 1});
    Form1->N3->trigger();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Данные в: run.dvg"));
    EXPECT_FALSE(QFileInfo::exists(Path("run.txt")));
    // rfind with position 0 looks at the beginning of the text only, so this means "starts with".
    EXPECT_EQ(ReadAll(Path("run.dvg")).rfind("File for Dvigatron 1.0.0.3\r\n", 0), 0u) << "replaced silently";

    dialogs.SaveAnswers.push_back(SaveChoice{Path("table"), 2});
    Form1->N3->trigger();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Данные в: table.csv"));
    EXPECT_EQ(dialogs.Calls.back().InitialName, Path("run.dvg")) << "the last name is offered again";
    Form1->N3->trigger(); // cancelled
    EXPECT_EQ(dialogs.Calls.back().InitialName, Path("table.csv"));
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("csv")) << "and the last extension";
    EXPECT_NE(ReadAll(Path("table.csv")).find(";;;;;;2 "), std::string::npos);
}

TEST_F(MainWindowTest, SaveCancelledOrFailingWritesNothing) {
    Record(2);
    Form6->SetReasons({QStringLiteral("проверка")});
    Form1->N3->trigger(); // no answer queued: cancelled
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Информационное поле"));
    // The folder does not exist, so opening the file fails. The information field must keep its
    // text: it may name a file only after the file has been written.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("no/such/folder/x.dvg"), 1});
    Form1->N3->trigger();
    // The fixed first line, and the system's reason under it.
    EXPECT_EQ(dialogs.Messages().back(),
              QStringLiteral("Ошибка записи в файл.\nНет такого файла или папки."));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Информационное поле"));
}

TEST_F(MainWindowTest, SaveAndLoadRoundTripThroughTheWindows) {
    Record(3);
    Form1->N13->trigger();
    Form1->ScrollBar1->setValue(2);
    // The sample is taken from frame 2, not from the last one, so that after the load it can be
    // told from the frame on display.
    Click(Form1->Button2, Qt::LeftButton);
    const QStringList sample = MemoLines(Form1->Memo3);
    Click(Form1->BitBtn[0], Qt::LeftButton); // mark 1 := 2
    Form1->ScrollBar1->setValue(3);
    Click(Form1->BitBtn[6], Qt::LeftButton); // mark 7 := 3
    Form6->SetDescription(
        {QStringLiteral("Корона, холодный пуск"), QString(), QStringLiteral("третья строка")});
    Form6->SetReasons({QStringLiteral("плавают обороты")});
    Form6->SetModelText(QStringLiteral("Марк II, 1996"));
    // Hidden so that the window can be visible at the end only because the load has shown it.
    Form6->hide();
    // A copy, as the seven frames recorded below overwrite slot 2.
    const Frame second = TheFrameStore[2];

    dialogs.SaveAnswers.push_back(SaveChoice{Path("round.dvg"), 1});
    Form1->N3->trigger();
    ASSERT_EQ(Form1->Edit1->text(), QStringLiteral("Данные в: round.dvg"));

    // Everything changes: a new reading, samples and marks cleared, the comment rewritten.
    Form1->N13->trigger();
    Record(7);
    Click(Form1->Button2, Qt::RightButton);
    Click(Form1->BitBtn[0], Qt::RightButton);
    Form6->SetDescription({});
    Form6->SetReasons({});
    Form6->SetModelText(QStringLiteral("другая"));
    ASSERT_FALSE(Form1->N13->isChecked());

    dialogs.OpenAnswers.push_back(Path("round.dvg"));
    Form1->N2->trigger();
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("Dvigatron 1.0|*.dvg"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Данные из: round.dvg"));
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    EXPECT_EQ(TheFrameStore.NextFrame, 4);
    EXPECT_EQ(Form1->ScrollBar1->maximum(), 3);
    EXPECT_EQ(Form1->ScrollBar1->value(), 3);
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
    EXPECT_EQ(TheFrameStore[2].Analog, second.Analog);
    EXPECT_EQ(TheFrameStore[2].Ident, second.Ident);
    EXPECT_EQ(TheFrameStore[2].TailBit, second.TailBit);
    // Only the time within the day is compared; the date part of a frame's time is not expected to
    // come back from the file.
    EXPECT_EQ(TheFrameStore[2].FrameTime % kMsPerDay, second.FrameTime % kMsPerDay);

    const QStringList loaded = MemoLines(Form1->Memo3);
    // A sample on screen has 28 rows, but 25 come back from a recording, so the loaded text is
    // compared with the first 25 rows. Memo4 never had a sample and still gets 25 rows, empty or
    // not, after the load.
    ASSERT_EQ(loaded.size(), 25);
    EXPECT_EQ(loaded, sample.mid(0, 25));
    EXPECT_EQ(MemoLines(Form1->Memo4).size(), 25);
    EXPECT_EQ(Form1->BitBtn[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(Form1->BitBtn[6]->text(), QStringLiteral("3"));
    EXPECT_EQ(Form1->BitBtn[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(Form6->DescriptionLines(), (QStringList{QStringLiteral("Корона, холодный пуск"), QString(),
                                                      QStringLiteral("третья строка")}));
    EXPECT_EQ(Form6->ReasonsLines(), QStringList{QStringLiteral("плавают обороты")});
    EXPECT_EQ(Form6->ModelText(), QStringLiteral("Марк II, 1996"));
    EXPECT_TRUE(Form6->isVisible()) << "a description shows the comment";
    EXPECT_TRUE(Form1->N13->isChecked()) << "samples with a first row switch the sample view";
    EXPECT_TRUE(Form1->Memo3->isVisible());
}

TEST_F(MainWindowTest, LoadCancelledOrMissingChangesNothingButStopsReading) {
    Record(4);
    Form1->SwitchState(false);
    // Three ways to get no file follow: the dialog is cancelled because no answer is queued, the
    // name is empty, and the file is missing. The reading is stopped in spite of that, but frames,
    // messages and the information field stay as they were.
    Form1->N2->trigger(); // the menu is locked while reading; the command itself stops first
    Form1->LoadRecording(QString());
    EXPECT_TRUE(Idle.Load());
    Form1->LoadRecording(Path("missing.dvg"));
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Информационное поле"));
}

TEST_F(MainWindowTest, ForeignFileIsRefusedInTheInformationField) {
    Record(4);
    WriteAll(Path("other.dvg"), "File for Dvigatron 1.0.0.4\r\n1\r\n");
    Form1->LoadRecording(Path("other.dvg"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Файл не этой программы"));
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 4"));
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(MainWindowTest, RefusedFileStillRunsTheWindowStepsOfALoad) {
    Record(2);
    Form6->SetDescription({QStringLiteral("описание")});
    // The button is hidden while the sample view is off, but sendEvent reaches it all the same.
    // Memo3 now has a first row, the condition on which a successful load switches the view on.
    Click(Form1->Button2, Qt::LeftButton); // a sample with a first row, its view still off
    ASSERT_FALSE(Form1->N13->isChecked());
    WriteAll(Path("other.dvg"), "File for Dvigatron 1.0.0.4\r\n1\r\n");
    Form1->LoadRecording(Path("other.dvg"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Файл не этой программы"));
    EXPECT_TRUE(Form6->isVisible()) << "the description there shows the comment";
    EXPECT_FALSE(Form1->N13->isChecked()) << "a refused file brings no samples: the view stays";
    EXPECT_FALSE(Form1->Memo3->isVisible());
    Form1->N13->trigger();
    Form1->LoadRecording(Path("other.dvg"));
    EXPECT_TRUE(Form1->N13->isChecked()) << "nor does it switch a shown view off";
    EXPECT_EQ(TheFrameStore.FrameCount, 2);
}

TEST_F(MainWindowTest, DamagedFileNamesItsLineAndLeavesTheRecording) {
    Record(4);
    Form1->BitBtn[0]->setText(QStringLiteral("2"));
    const Frame before = TheFrameStore[3];
    WriteAll(Path("bad.dvg"), "File for Dvigatron 1.0.0.3\r\n2\r\n12\r\nabc\r\n");
    Form1->LoadRecording(Path("bad.dvg"));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].contains(QStringLiteral("4"))) << dialogs.Messages()[0].toStdString();
    EXPECT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(TheFrameStore[3], before);
    EXPECT_EQ(Form1->ScrollBar1->maximum(), 4);
    EXPECT_EQ(Form1->BitBtn[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Информационное поле"));
}

TEST_F(MainWindowTest, LoadWhilePositionedOnTheSameNumberShowsTheNewCount) {
    Record(3);
    dialogs.SaveAnswers.push_back(SaveChoice{Path("three.dvg"), 1});
    Form6->SetReasons({QStringLiteral("x")});
    Form1->N3->trigger();
    Record(8);
    // The bar already stands at 3 when the three-frame file is loaded. Qt sends no valueChanged
    // for an unchanged value, so the load must draw the frame itself; relying on the bar would
    // leave the old "3 / 8" on screen.
    Form1->ScrollBar1->setValue(3);
    Form1->LoadRecording(Path("three.dvg"));
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
}

// ---- command line and exit ------------------------------------------------------------------

TEST_F(MainWindowTest, CommandLineOpensTheRecordingAfterReadingTheSettingsAgain) {
    Record(3);
    Form6->SetReasons({QStringLiteral("x")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("start.dvg"), 1});
    Form1->N3->trigger();
    Finish();

    Start({Path("start.dvg")});
    ASSERT_TRUE(Form1->Timer2->isActive());
    EXPECT_EQ(Form1->Timer2->interval(), 200);
    EXPECT_TRUE(Form1->Timer2->isSingleShot());
    // Written after the start, so KHH is still 1 on the next line and can become 2 only through
    // the second reading of the settings, which the start-up open does before it loads the file.
    WriteAll(SettingsPath(), "[Main]\r\nVersion=7090\r\n[Param]\r\nKHH=2\r\n");
    EXPECT_EQ(TheSettings.KHH, 1);
    RxBuffer = RxFrame{};
    FrameReady = true; // the start-up's empty frame not yet taken in: a slow start
    Form1->Timer2Timer();
    // The waiting empty frame is thrown away. Taken in later, it would go to slot 4, behind the
    // three loaded frames, and become part of the user's recording.
    EXPECT_FALSE(FrameReady.Load());
    EXPECT_EQ(TheFrameStore.FrameCount, 3);
    EXPECT_EQ(TheFrameStore.NextFrame, 4);
    EXPECT_FALSE(Form1->Timer2->isActive());
    EXPECT_EQ(TheSettings.KHH, 2) << "read again just before the file";
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Данные из: start.dvg"));
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 3"));
    EXPECT_EQ(MemoLines(Form1->Memo1).value(3), QStringLiteral("3.А  Клапан ХХ(шаг):"));
}

TEST_F(MainWindowTest, ExitStopsClosesWritesOnceAndCountsDots) {
    Record(3);
    Form1->ComboBox1->setCurrentIndex(0);
    Click(Form1->Button1, Qt::LeftButton);
    Form3->show();
    Form9->show();
    Form1->Timer4->start();
    bool checked = false;
    // The first wait is the moment between the work of the exit and the dots, so the checks inside
    // see the order of the steps: reading and replay stopped, windows hidden and settings written
    // before the first dot appears.
    Form1->Sleep = [this, &checked](int ms) {
        sleeps.push_back(ms);
        if (sleeps.size() == 1) {
            checked = true;
            EXPECT_TRUE(Idle.Load());
            EXPECT_FALSE(Form1->Timer4->isActive());
            EXPECT_FALSE(Form3->isVisible());
            EXPECT_FALSE(Form9->isVisible());
            EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Закрываемся"));
            EXPECT_TRUE(QFileInfo::exists(SettingsPath())) << "written before the dots";
            QFile::remove(SettingsPath()); // so that a second write would show
        }
    };
    TheSettings.PrFors = 77;
    Form1->N4->trigger();
    // Shows that the checks inside the replaced Sleep did run; with no wait at all they would be
    // skipped without a failure.
    EXPECT_TRUE(checked);
    // 21 waits of 100 ms, about two seconds in the running program, with one dot for each. The
    // text had no dot at the first wait, so a dot follows its wait.
    EXPECT_EQ(sleeps, std::vector<int>(21, 100));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Закрываемся") + QString(21, QLatin1Char('.')));
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(QFileInfo::exists(SettingsPath())) << "written exactly once";
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(MainWindowTest, ExitWritesTheSettingsInTheirOrder) {
    TheSettings.PrFors = 77;
    Form6->SetModelText(QStringLiteral("Калдина"));
    Form1->close();
    const std::string ini = ReadAll(SettingsPath());
    // The places of the section names in the text are compared, since the order in which the
    // sections are written is part of what the test checks.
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
    // The folder is missing, so the settings cannot be written. The user gets one message with the
    // file's name, and the exit still runs through its 21 waits and hides the window instead of
    // keeping the user in it.
    TForm9::SetSettingsFileOverride(Path("no/such/folder/DvigatronByKvazir77.ini"));
    Form1->close();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].contains(QStringLiteral("DvigatronByKvazir77.ini")));
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_EQ(sleeps.size(), 21u);
}

TEST_F(MainWindowTest, AllFourMenusFitTheNarrowestWindow) {
    // 259 is the client width with neither the raw column nor the samples, the smallest of the
    // four layouts. A Qt menu bar that is too narrow moves its last menus behind an extension
    // button, so the right edge of each item is checked too.
    EXPECT_LE(Form1->menuBar()->sizeHint().width(), 259);
    const QList<QAction*> menus = Form1->menuBar()->actions();
    for (QAction* m : menus)
        EXPECT_TRUE(Form1->menuBar()->actionGeometry(m).right() < 259) << m->text().toStdString();
}

TEST_F(MainWindowTest, TimingCheckReportsThroughTheResultPoll) {
    Form1->ComboBox1->setCurrentIndex(0);
    Form1->N25->trigger();
    // The check measures about one second of real deadlines on its own thread.
    QEventLoop loop;
    // Queued, so that the loop ends only after the window's own handling of the same timeout,
    // which is what shows the result. The 10 s limit below ends the wait if no timeout comes.
    QObject::connect(Form1->Timer3, &QTimer::timeout, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].startsWith(QStringLiteral("Средняя неточность отсчёта - ")));
    EXPECT_TRUE(
        dialogs.Messages()[0].endsWith(QStringLiteral("мс. При неточности 2 и более мс. возможны сбои.")));
    EXPECT_FALSE(Form1->Timer3->isActive());
    EXPECT_EQ(Form1->Timer3->interval(), 100);
}

TEST_F(MainWindowTest, ClosingTheLargeDisplayBringsTheMainWindowBackOnTheCurrentFrame) {
    Record(4);
    Form1->ScrollBar1->setValue(2);
    Form1->N31->trigger();
    ASSERT_FALSE(Form1->isVisible());
    // The bar follows while the main window is hidden, but its columns do not. Bringing the window
    // back has to draw the frame at the bar's position, 3, or the user would see frame 2 under a
    // bar that stands at 3.
    Form1->ScrollBar1->setValue(3); // moved from the large display's side
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 4")) << "hidden columns keep their text";
    Form7->close();
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(FrameLine(), QStringLiteral("3 / 4"));
}

TEST_F(MainWindowTest, LargeDisplayButtonsAndBarDriveTheMainWindow) {
    Record(4);
    Form1->ScrollBar1->setValue(1);
    Form1->N31->trigger();
    ASSERT_TRUE(Form7->isVisible());
    // The two bars are tied in both directions: other tests move the main window's bar and look at
    // this one, here it is the other way round.
    Form7->ScrollBar1->setValue(3);
    EXPECT_EQ(Form1->ScrollBar1->value(), 3);
    Click(Form7->Button3, Qt::LeftButton); // replay from frame 3
    EXPECT_EQ(Form1->Button6->text(), QStringLiteral("#"));
    EXPECT_EQ(Form7->Button3->text(), QStringLiteral("#"));
    Click(Form7->Button3, Qt::LeftButton);
    EXPECT_EQ(Form7->Button3->text(), QStringLiteral(">"));
    // The start button of the large display uses the port chosen in the hidden main window, so one
    // has to be picked there first.
    Form1->ComboBox1->setCurrentIndex(0);
    Click(Form7->Button2, Qt::LeftButton); // start reading from the large display
    EXPECT_FALSE(Idle.Load());
    EXPECT_EQ(Form1->Button1->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(Form7->Button2->text(), QStringLiteral("Стоп"));
    Click(Form7->Button2, Qt::LeftButton);
    EXPECT_TRUE(Idle.Load());
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Чтение остановлено...."));
}

TEST_F(MainWindowTest, ClosingTheCableTestBringsTheMainWindowBackAfterHalfASecond) {
    Form1->ComboBox1->setCurrentIndex(0);
    Form1->N32->trigger();
    ASSERT_FALSE(Form1->isVisible());
    Form8->close();
    EXPECT_FALSE(Form1->isVisible());
    QElapsedTimer waited;
    waited.start();
    while (!Form1->isVisible() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(Form1->isVisible());
    // The limit is below the nominal 500 ms because the clock starts after the close, and a Qt
    // timer of the default kind may fire up to 5 percent early.
    EXPECT_GE(waited.elapsed(), 450);
}

// The whole road of a frame in real time: the emulated ECU's line, a receiver thread at its
// priority, the queued notify, the 30 ms intake and the display. About 1.5 s of line time.
TEST_F(MainWindowTest, ReadingTheEmulatedEcuShowsItsFirstFrame) {
    RegisterEcuEmulator();
    TypePort(QStringLiteral("SIM"));
    ASSERT_TRUE(dialogs.Errors().empty());
    Click(Form1->Button1, Qt::LeftButton);
    ASSERT_FALSE(Idle.Load());
    QElapsedTimer waited;
    waited.start();
    // NextFrame leaves 1 when the intake has stored the first frame. The loop has to process
    // events, since both the queued notify and the intake timer run on this thread.
    while (TheFrameStore.NextFrame == 1 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Click(Form1->Button1, Qt::LeftButton);
    // The port is closed before the name is taken back, so the serial layer does not have the
    // device open while it is removed.
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
    ASSERT_EQ(TheFrameStore.FrameCount, 1) << "no frame within 10 s";
    // A second emulator serves as the reference, as its first frame has the same content as that
    // of the registered one. The test compares the stored frame with what was sent, with no table
    // of numbers of its own.
    EcuEmulator reference;
    ASSERT_TRUE(reference.Open("SIM"));
    const RxFrame sent = reference.Frames().front();
    reference.Close();
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(TheFrameStore[1].Ident[i + 1], sent.Ident[i]);
    for (size_t b = 0; b < 10; ++b) {
        int value = 0;
        for (size_t j = 0; j < 8; ++j)
            value |= sent.Data[b][j] ? 1 << j : 0;
        EXPECT_EQ(TheFrameStore[1].Analog[b + 1], value) << "byte " << b + 1;
    }
    EXPECT_EQ(FrameLine(), QStringLiteral("1 / 1"));
}

// A noisy emulated line: its first frame carries a noise burst. The stop text counts it.
TEST_F(MainWindowTest, TheStopTextCountsSuspectFrames) {
    RegisterEcuEmulator();
    TypePort(QStringLiteral("SIM:+NOISE"));
    ASSERT_TRUE(dialogs.Errors().empty());
    Click(Form1->Button1, Qt::LeftButton);
    ASSERT_FALSE(Idle.Load());
    QElapsedTimer waited;
    waited.start();
    while (TheFrameStore.NextFrame == 1 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Click(Form1->Button1, Qt::LeftButton);
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
    ASSERT_EQ(TheFrameStore.FrameCount, 1) << "no frame within 10 s";
    // The count is added to the usual stop text only when there are suspect frames; other tests
    // expect the bare text. The frame itself is stored all the same, so a noisy line still gives a
    // recording.
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Чтение остановлено.... Сбойных кадров: 1"));
    EXPECT_EQ(Form7->Edit1->text(), Form1->Edit1->text());
}

// A port whose status reads start failing while reading runs (a pulled USB adapter), and come
// back: the information field says so, and then again that reading goes on.
TEST_F(MainWindowTest, ALostPortIsShownAndItsReturnToo) {
    // A device that opens without trouble and reports one unchanging status, so no frame comes in
    // and the loss of the port is the only thing that happens. failing is atomic because the test
    // thread writes it while the receiver's thread reads it.
    struct Device : serial::VirtualDevice {
        std::atomic<bool> failing{false};
        bool Open(std::string_view) override { return true; }
        void Close() override {}
        bool ModemStatus(uint32_t& status) override {
            status = 0x20;
            return !failing.load();
        }
    };
    static Device device; // outlives a status read the receiver may still be making after the stop
    device.failing = false;
    serial::RegisterVirtualPort("SIM", &device);
    TypePort(QStringLiteral("SIM"));
    Click(Form1->Button1, Qt::LeftButton);
    ASSERT_FALSE(Idle.Load());
    // Runs the window's events until the condition holds or 10 s have passed. The condition is
    // asked once more at the end, so the result is right also when the limit and the change fall
    // together.
    auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };
    device.failing = true;
    EXPECT_TRUE(waitFor([] { return Form1->Edit1->text() == QStringLiteral("порт потерян"); }))
        << Form1->Edit1->text().toStdString();
    EXPECT_EQ(Form7->Edit1->text(), QStringLiteral("порт потерян"));
    device.failing = false;
    EXPECT_TRUE(waitFor([] { return Form1->Edit1->text() == QStringLiteral("Идёт считывание...."); }))
        << Form1->Edit1->text().toStdString();
    Click(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Чтение остановлено...."));
    // A late word from the receiver never overwrites the stop text.
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("Чтение остановлено...."));
    serial::CloseCOM();
    serial::RegisterVirtualPort("SIM", nullptr);
}
