// The main window as a new user meets it: the file type of a save kept with its name, the sample
// view after loads, the keyboard's frame steps, refused files named, marks that are no number.
#include "MainWindowFixture.h"

#include "textio/Cp1251.h"
#include "ui/CommentWindow.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps every "\r\n" as it is on disk, which the header check in IsRecording depends
// on. A file that can't be opened gives an empty string instead of an error, so a test that
// expects something to be absent from the text also needs a check that something was written.
std::string ReadAll(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so a test may load
// the file at once. The text goes out byte for byte: the caller supplies the "\r\n" line ends and
// the encoding.
void WriteAll(const QString& path, const std::string& text) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << text;
}

// A key pressed while w has the focus of its window: the key goes to w and travels up from it.
void Press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The focus is moved first because a widget may treat keys differently with and without it.
    // sendEvent then delivers at once, without the event queue, so the caller can check the
    // position bar right after Press returns. The events carry no text, only a key code and
    // modifiers.
    w->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &release);
}

bool IsRecording(const std::string& bytes) {
    return bytes.rfind("File for Dvigatron 1.0.0.3\r\n", 0) == 0;
}

} // namespace

// ---- the save dialog's file type ------------------------------------------------------------

TEST_F(MainWindowTest, SaveOffersTheLastNameWithItsOwnType) {
    // Each save below takes one scripted answer, and the next save's offer depends on what the one
    // before it wrote, so the order of the steps matters. Types are counted from 1: 1 is the
    // recording (.dvg), 2 the table (.csv).
    Record(2);
    TheCommentWindow->SetReasons({QStringLiteral("проверка")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(dialogs.Calls.back().InitialFilter, 1) << "a first save starts on the recording type";

    // The name still ends in .dvg while the type says table. The type wins and its extension
    // replaces the old one, so the file written is run.csv.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run.dvg"), 2}); // the Excel type picked
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: run.csv"));

    // Pressing Save on what the dialog offers now writes a table again, not a .dvg under the
    // table's name.
    dialogs.SaveAnswers.push_back(std::nullopt);
    // An empty answer stands for a cancelled dialog. Nothing is written, but the call is still
    // recorded, which lets the test see what the dialog would have offered.
    TheMainWindow->saveAction->trigger();
    // A copy, not a reference: the next save adds to Calls, which could move its elements, and the
    // offered name and type are needed after that.
    const ScriptedDialogs::Call offered = dialogs.Calls.back();
    EXPECT_EQ(offered.InitialName, Path("run.csv"));
    EXPECT_EQ(offered.InitialFilter, 2);
    EXPECT_EQ(offered.Caption, QStringLiteral("csv"));
    // With the earlier table gone, whatever is read below must come from the save that accepts the
    // offer unchanged.
    std::remove(QFile::encodeName(Path("run.csv")).constData());
    dialogs.SaveAnswers.push_back(SaveChoice{offered.InitialName, offered.InitialFilter});
    TheMainWindow->saveAction->trigger();
    // A missing file would pass this check too, since it reads as empty. The search for a
    // semicolon on the next line shows that a table really was written.
    EXPECT_FALSE(IsRecording(ReadAll(Path("run.csv"))));
    EXPECT_NE(ReadAll(Path("run.csv")).find(";"), std::string::npos) << "a table";

    // The other way round: the recording type with the table's name writes a recording.
    std::remove(QFile::encodeName(Path("run.dvg")).constData());
    dialogs.SaveAnswers.push_back(SaveChoice{Path("run.csv"), 1});
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: run.dvg"));
    EXPECT_TRUE(IsRecording(ReadAll(Path("run.dvg"))));
    dialogs.SaveAnswers.push_back(std::nullopt);
    TheMainWindow->saveAction->trigger();
    EXPECT_EQ(dialogs.Calls.back().InitialName, Path("run.dvg"));
    EXPECT_EQ(dialogs.Calls.back().InitialFilter, 1);
    EXPECT_EQ(dialogs.Calls.back().Caption, QStringLiteral("dvg"));
}

// The filter text alternates caption and pattern, separated by bars, and the list holds one
// extension for each pair in the same order. Type n of the dialog is therefore entry n - 1: type 2
// gives "csv". The dot in the caption "Dvigatron 1.0" must not be taken for the start of an
// extension.
TEST(SaveDialogTypes, EachTypeBringsItsExtension) {
    EXPECT_EQ(FilterExtensions(QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv")),
              (QStringList{QStringLiteral("dvg"), QStringLiteral("csv")}));
    EXPECT_EQ(FilterExtensions(QStringLiteral("Dvigatron 1.0|*.dvg")), QStringList{QStringLiteral("dvg")});
}

// ---- the sample view after a load -----------------------------------------------------------

TEST_F(MainWindowTest, LoadingARecordingWithSamplesTwiceKeepsThemShown) {
    Record(3);
    {
        // Only the press is sent, without the release that Click adds. The press alone has to fill
        // the first sample column, as the assertion after this block checks.
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, TheMainWindow->sampleButtons[0]->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(TheMainWindow->sampleButtons[0], &press);
    }
    ASSERT_FALSE(ColumnLines(TheMainWindow->sampleColumns[0]).isEmpty());
    TheCommentWindow->SetReasons({QStringLiteral("x")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("samples.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    // The view must be off here, or the first load below would prove nothing about switching it
    // on.
    ASSERT_FALSE(TheMainWindow->samplesAction->isChecked());

    // The first pass shows that a load with samples turns the view on. The second starts with it
    // already on, so a load that merely toggled the action would turn it off and fail. The width
    // is held to the same value both times, so a window that widened again with each load would
    // fail as well.
    for (int load = 1; load <= 2; ++load) {
        TheMainWindow->LoadRecording(Path("samples.dvg"));
        EXPECT_TRUE(TheMainWindow->samplesAction->isChecked()) << "load " << load;
        EXPECT_TRUE(TheMainWindow->sampleColumns[0]->isVisible()) << "load " << load;
        EXPECT_EQ(TheMainWindow->width(), MainWindow::ClientWidthFor(false, true)) << "load " << load;
    }
}

// No sample button is pressed before the save, so the file carries no samples. The load is tried
// from both states of the view, on and then off, because leaving it alone means keeping whichever
// was set.
TEST_F(MainWindowTest, LoadingARecordingWithoutSamplesLeavesTheViewAlone) {
    Record(2);
    TheCommentWindow->SetReasons({QStringLiteral("x")});
    dialogs.SaveAnswers.push_back(SaveChoice{Path("plain.dvg"), 1});
    TheMainWindow->saveAction->trigger();
    TheMainWindow->samplesAction->trigger();
    TheMainWindow->LoadRecording(Path("plain.dvg"));
    EXPECT_TRUE(TheMainWindow->samplesAction->isChecked()) << "never switched off by a load";
    TheMainWindow->samplesAction->trigger();
    TheMainWindow->LoadRecording(Path("plain.dvg"));
    EXPECT_FALSE(TheMainWindow->samplesAction->isChecked());
}

// ---- frame keys -----------------------------------------------------------------------------

TEST_F(MainWindowTest, KeysStepFramesThroughThePositionBar) {
    Record(30);
    struct Case {
        int from;
        int key;
        int to;
    };
    // Arrows move by 1 and page keys by 10, held within 1 to 30. PageUp from 4 would give -6 and
    // stops at 1; PageDown from 25 would give 35 and stops at 30.
    const Case cases[] = {
        {15, Qt::Key_Left, 14},     {15, Qt::Key_Right, 16}, {15, Qt::Key_PageUp, 5},
        {15, Qt::Key_PageDown, 25}, {15, Qt::Key_Home, 1},   {15, Qt::Key_End, 30},
        {1, Qt::Key_Left, 1},       {30, Qt::Key_Right, 30}, {4, Qt::Key_PageUp, 1},
        {25, Qt::Key_PageDown, 30},
    };
    // Wherever the focus is in the window, outside a text field.
    QWidget* targets[] = {TheMainWindow,
                          TheMainWindow->labelColumn,
                          TheMainWindow->valueColumn,
                          TheMainWindow->infoField,
                          TheMainWindow->positionBar,
                          TheMainWindow->replayButton,
                          TheMainWindow->markButtons[3]};
    for (QWidget* target : targets) {
        for (const Case& c : cases) {
            // Each case sets its own start, so it doesn't depend on where the last key left the
            // bar.
            TheMainWindow->positionBar->setValue(c.from);
            Press(target, c.key);
            EXPECT_EQ(TheMainWindow->positionBar->value(), c.to)
                << target->metaObject()->className() << " key " << c.key;
            // Reads the frame number from the value column, so a bar that moved without the
            // display following it would fail.
            EXPECT_EQ(FrameLine(), QStringLiteral("%1 / 30").arg(c.to)) << "the frame is shown";
        }
    }
    TheMainWindow->positionBar->setValue(15);
    Press(TheMainWindow->labelColumn, Qt::Key_Right, Qt::KeypadModifier);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 16) << "the keypad's arrows too";
    // If modifiers were ignored, these two keys would lead to 17 and then 30, so a bar still at 16
    // shows that both were passed over.
    Press(TheMainWindow->labelColumn, Qt::Key_Right, Qt::ControlModifier);
    Press(TheMainWindow->labelColumn, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 16) << "with a modifier it is another key";
}

// The bar starts mid-range at 15 so that a key leaking through to the frame steps has room to move
// it in either direction.
TEST_F(MainWindowTest, KeysLeaveTextFieldsTheirKeys) {
    Record(30);
    TheMainWindow->samplesAction->trigger();
    TheMainWindow->positionBar->setValue(15);
    TheMainWindow->portBox->setEditText(QStringLiteral("COM12"));
    QLineEdit* port = TheMainWindow->portBox->lineEdit();
    // The cursor starts behind the last of the five characters. Left takes it to 4, Home to 0 and
    // Right to 1, the value expected below. Had the keys stepped frames instead, the bar would
    // have gone 14, 1, 2.
    port->setCursorPosition(5);
    for (int key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Right})
        Press(port, key);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 15) << "the port box keeps its keys";
    EXPECT_EQ(port->cursorPosition(), 1) << "and its cursor moved: Left, Home, Right";
    // Page keys pick another entry of the list, as in any list box.
    for (int key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
        Press(port, key);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 15);
    // Handled as frame steps, these keys would take the bar through 14, 15, 25, 1 and 30, so
    // ending on End leaves it far from 15.
    for (QTextEdit* sample : {TheMainWindow->sampleColumns[0], TheMainWindow->sampleColumns[1]})
        for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
            Press(sample, key);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 15) << "an editable sample column keeps its keys";
}

// SwitchState(false) puts the window into reading and SwitchState(true) stops it. The bar stands
// on the last frame and the three keys all lead backwards, so none could be masked by the upper
// limit. The Home after stopping shows that the keys work again.
TEST_F(MainWindowTest, KeysDoNothingWhileReading) {
    Record(5);
    TheMainWindow->positionBar->setValue(5);
    TheMainWindow->SwitchState(false);
    for (int key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_PageUp})
        Press(TheMainWindow->labelColumn, key);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 5);
    TheMainWindow->SwitchState(true);
    Press(TheMainWindow->labelColumn, Qt::Key_Home);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 1);
}

// The large display takes the main window's place on screen, but both windows have a position bar
// and the two must agree. Keys pressed in one window are therefore checked on the bar of the other
// as well.
TEST_F(MainWindowTest, KeysStepFramesInTheLargeDisplay) {
    Record(30);
    TheMainWindow->positionBar->setValue(10);
    TheMainWindow->largeDisplayAction->trigger();
    ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
    ASSERT_FALSE(TheMainWindow->isVisible());
    QWidget* targets[] = {TheLargeDisplayWindow, TheLargeDisplayWindow->positionBar,
                          TheLargeDisplayWindow->infoField, TheLargeDisplayWindow->readButton};
    for (QWidget* target : targets) {
        // The last key of each round is Home, which leaves the bar at 1, so every target starts
        // again from 10. The steps then run 11, 21, 30, 1.
        TheMainWindow->positionBar->setValue(10);
        Press(target, Qt::Key_Right);
        EXPECT_EQ(TheMainWindow->positionBar->value(), 11) << target->metaObject()->className();
        EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 11) << target->metaObject()->className();
        Press(target, Qt::Key_PageDown);
        EXPECT_EQ(TheMainWindow->positionBar->value(), 21);
        Press(target, Qt::Key_End);
        EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 30);
        Press(target, Qt::Key_Home);
        EXPECT_EQ(TheMainWindow->positionBar->value(), 1);
    }
    TheMainWindow->SwitchState(false);
    // The loop left the bar at 1, so an End that got through would show as 30.
    Press(TheLargeDisplayWindow, Qt::Key_End);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 1) << "nothing while reading";
    TheMainWindow->SwitchState(true);
    TheLargeDisplayWindow->close();
}

// ---- refused files and marks ----------------------------------------------------------------

TEST_F(MainWindowTest, RefusedFileIsNamedInItsBox) {
    // Frames are put in memory first so that the refused load has something it could damage.
    Record(4);
    WriteAll(Path("bad.dvg"), "File for Dvigatron 1.0.0.3\r\n2\r\n12\r\nabc\r\n");
    TheMainWindow->LoadRecording(Path("bad.dvg"));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0],
              QStringLiteral("Файл bad.dvg не загружен.\nПовреждённый файл: строка 4: ожидалось число"));
    EXPECT_EQ(TheFrameStore.FrameCount, 4) << "the recording in memory stays";
}

// The file is built by hand because the marks need texts that the program itself wouldn't put
// there. Its layout is purely positional: header, frame count, 40 values and a time for each
// frame, 75 further lines, then ten marks. Nothing labels the parts, so one line too many or too
// few would shift the marks.
TEST_F(MainWindowTest, MarksFromAFileAreCaptionsAndANonNumberPointsNowhere) {
    std::string file = "File for Dvigatron 1.0.0.3\r\n6\r\n";
    for (int f = 0; f < 6; ++f) {
        for (int i = 0; i < 40; ++i)
            file += "0\r\n";
        file += "9:05:07 PM\r\n";
    }
    for (int i = 0; i < 75; ++i)
        file += "\r\n";
    // Ten marks, one for each button in order. The empty third one comes back as "0", the caption
    // of an unset mark.
    for (const char* mark : {"4", "старт", "", "0", "12a", " 2", "0", "0", "0", "0"})
        file += std::string(mark) + "\r\n";
    // This source is UTF-8 while the recording is read as Windows-1251, so without the conversion
    // the Cyrillic mark would come back garbled.
    WriteAll(Path("marks.dvg"), Utf8ToCp1251(file));
    TheMainWindow->LoadRecording(Path("marks.dvg"));
    ASSERT_EQ(TheFrameStore.FrameCount, 6)
        << (dialogs.Messages().empty() ? "" : dialogs.Messages()[0].toStdString());
    // 9:05:07 PM is 21:05:07, or 75,907 seconds, kept as 75,907,000 milliseconds since midnight.
    EXPECT_EQ(TheFrameStore[3].FrameTime, (21 * 3600 + 5 * 60 + 7) * 1000LL) << "a 12-hour time";
    EXPECT_EQ(TheMainWindow->markButtons[0]->text(), QStringLiteral("4"));
    EXPECT_EQ(TheMainWindow->markButtons[1]->text(), QStringLiteral("старт"));
    EXPECT_EQ(TheMainWindow->markButtons[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(TheMainWindow->markButtons[4]->text(), QStringLiteral("12a"));

    // The click rule: a caption other than "0" is a frame number to go to; one that is no
    // number moves nowhere and stays, until a right click empties it.
    TheMainWindow->positionBar->setValue(3);
    // Button 1 holds a word and button 4 holds "12a". The second shows that the whole caption must
    // be a number: its leading 12 isn't used as a frame.
    for (size_t k : {size_t{1}, size_t{4}}) {
        Click(TheMainWindow->markButtons[k]);
        EXPECT_EQ(TheMainWindow->positionBar->value(), 3) << k;
        EXPECT_EQ(FrameLine(), QStringLiteral("3 / 6"));
        EXPECT_NE(TheMainWindow->markButtons[k]->text(), QStringLiteral("0"));
    }
    Click(TheMainWindow->markButtons[5]);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 2) << "blanks around a number are no matter";
    Click(TheMainWindow->markButtons[0]);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 4);
    // A right press without a release is enough to empty a mark. The left click that follows finds
    // "0" and stores the current frame, which is 4 because the click on button 0 went there.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(3, 3),
                      TheMainWindow->markButtons[1]->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(TheMainWindow->markButtons[1], &right);
    EXPECT_EQ(TheMainWindow->markButtons[1]->text(), QStringLiteral("0"));
    Click(TheMainWindow->markButtons[1]);
    EXPECT_EQ(TheMainWindow->markButtons[1]->text(), QStringLiteral("4"))
        << "an emptied mark takes the current frame";
}

namespace {

// A file that can't be opened gives an empty array, which fails the startsWith checks below.
// Reading without text mode keeps "\r\n" intact for counting.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// "Экспорт значений…": the frames in memory as decoded values, in the dialect the save dialog's
// type names, offered again under the same name and type; a failed write says why.
TEST_F(MainWindowTest, ExportValuesWritesTheTypeTheDialogChose) {
    Record(3);
    const int frames = TheFrameStore.FrameCount;
    // The name has no extension; the export adds .csv for either type. Type 1 separates with
    // commas and starts directly with the header text, with no byte order mark.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("values"), 1});
    TheMainWindow->exportValuesAction->trigger();
    const QByteArray machine = FileBytes(Path("values.csv"));
    EXPECT_TRUE(machine.startsWith("Кадр,")) << machine.left(80).toStdString();
    // Every line, the last included, ends in "\r\n", so three frames give four line ends.
    EXPECT_EQ(machine.count("\r\n"), frames + 1) << "a header and a line a frame";
    EXPECT_EQ(TheMainWindow->infoField->text(), QStringLiteral("Данные в: values.csv"));

    // Writes over the same values.csv, so the check that follows sees the second dialect: a UTF-8
    // byte order mark, then semicolons.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("values"), 2});
    TheMainWindow->exportValuesAction->trigger();
    const QByteArray sheet = FileBytes(Path("values.csv"));
    EXPECT_TRUE(sheet.startsWith("\xEF\xBB\xBF"
                                 "Кадр;"))
        << sheet.left(80).toStdString();
    dialogs.SaveAnswers.push_back(std::nullopt);
    TheMainWindow->exportValuesAction->trigger();
    // A reference is enough here because it's read before the next export adds to Calls.
    const ScriptedDialogs::Call& offered = dialogs.Calls.back();
    EXPECT_EQ(offered.InitialName, Path("values.csv"));
    EXPECT_EQ(offered.InitialFilter, 2);

    // The folder doesn't exist, so the file can't be created and the export has to report it in a
    // message box.
    dialogs.SaveAnswers.push_back(SaveChoice{Path("no/such/folder/values"), 1});
    TheMainWindow->exportValuesAction->trigger();
    EXPECT_TRUE(dialogs.Messages().back().startsWith(QStringLiteral("Ошибка записи в файл.")))
        << dialogs.Messages().back().toStdString();
}
