// The graph window over a recording: opening, the picture's pixels, the cursor, the window
// length, follow-live, deletion, colours and the main window's navigation, all on the real
// windows with the scripted dialogs.
#include "MainWindowFixture.h"

#include "files/RecordingFile.h"
#include "graph/ChannelItems.h"
#include "graph/PlotGeometry.h"
#include "ui/GraphImage.h"
#include "ui/GraphPlot.h"
#include "ui/GraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <functional>
#include <set>

namespace {

// QRgb holds alpha, red, green and blue from the high byte down, and the picture's pixels are
// opaque, hence the leading FF. The colours in the settings are ordered the other way round, with
// red in the low byte.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;

// Puts frames straight into TheFrameStore and then works the window through its own controls: Type
// sends key events, ReleaseOverPlot a mouse event. N, S and C read the resulting view back, and
// most tests compare them with the main window's position, since the frame under the cursor is S()
// + C().
class GraphWindowTest : public MainWindowTest {
protected:
    // A stopped recording of n frames as a load leaves it; fill(i, frame) sets frame i.
    void Fill(int n, const std::function<void(int, Frame&)>& fill) {
        // Frames count from 1. Each one is cleared first, so nothing from an earlier recording
        // shows through where the callback sets only some fields.
        for (int i = 1; i <= n; ++i) {
            TheFrameStore[i] = Frame{};
            fill(i, TheFrameStore[i]);
        }
        TheFrameStore.FrameCount = n;
        TheFrameStore.NextFrame = n + 1;
        // The maximum goes first, because a slider cuts its value to the range it has: setting n
        // before the range grew would leave the position at the old end.
        TheMainWindow->positionBar->setMaximum(n);
        TheMainWindow->positionBar->setValue(n);
    }
    // Injection bytes 20..99 (rows 116..182) and the starter bit set on every third frame.
    void FillPlain(int n) {
        Fill(n, [](int i, Frame& f) {
            // 7 and 80 share no factor, so 80 frames in a row go through all 80 values, and
            // neighbouring frames always differ. Frame 8 gets 20 + 56 = 76, frame 80 gets 20.
            f.Analog[1] = static_cast<uint8_t>(20 + (i * 7) % 80);
            f.Flags12[0] = i % 3 == 0;
        });
    }
    // Channel 1 the injection time in red, channel 2 the starter bit in green, the rest off.
    void ChooseChannels() {
        TheSettings.GraphChannels[0] = 0;
        TheSettings.GraphChannels[1] = 25;
        // 32 is the list entry for no curve. Channels 4 to 6 are not set here and keep -1, which
        // is no selection at all; the labels are hidden for both.
        TheSettings.GraphChannels[2] = 32;
        // Red is in the low byte here, so this is the colour the picture shows as kRed,
        // 0xFFFF0000.
        TheSettings.GraphColours[0] = 0x0000FF;
        TheSettings.GraphColours[1] = 0x00FF00;
    }
    void Open() { TheMainWindow->graphsAction->trigger(); }
    // Real key events, because a text set by the program does not change the window's length.
    // Backspace over the selection empties the box, then each character acts by itself: typing 300
    // goes through the lengths 3 and 30 on the way.
    void Type(const QString& text) {
        QLineEdit* edit = TheGraphWindow->windowLengthBox->lineEdit();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Sends only the release, with no press before it, since the release is what moves the cursor.
    // x is in the plot's own pixels; the height of 100 is just a point inside the plot.
    void ReleaseOverPlot(int x, Qt::MouseButton button) {
        const QPointF at(x, 100);
        const QPointF global = TheGraphWindow->plotImage->mapToGlobal(at);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(TheGraphWindow->plotImage, &release);
    }
    QImage Picture() const { return TheGraphWindow->plotImage->Picture(); }
    // These three give the view: how many frames it shows, its first frame counted from 1, and the
    // cursor's offset in it counted from 0. With S at 475 and C at 25 the cursor is on frame 500.
    int N() const { return TheGraphWindow->windowLength; }
    int S() const { return TheGraphWindow->windowStartBar->value(); }
    int C() const { return TheGraphWindow->cursorSlider->value(); }
    // Channel n's label: 0 its value, 1 ... 3 its top, middle and bottom scale.
    static QLabel* ChannelLabel(int n, int which) {
        // Channels count from 1 here, while channelBoxes, colourButtons and the arrays in the
        // settings count from 0.
        return TheGraphWindow->ChannelLabels(n)[static_cast<size_t>(which)];
    }
    QString LabelText(int n, int which) const { return ChannelLabel(n, which)->text(); }
    QStringList LengthList() const {
        QStringList items;
        for (int i = 0; i < TheGraphWindow->windowLengthBox->count(); ++i)
            items << TheGraphWindow->windowLengthBox->itemText(i);
        return items;
    }
    std::span<const Frame> Frames() const {
        // Element 0 of the span is frame 1, while the functions that take the span are given frame
        // numbers from 1. The length is read at the call, so after a deletion the span has to be
        // taken again.
        return {&TheFrameStore[1], static_cast<size_t>(TheFrameStore.FrameCount)};
    }
};

// Columns in which two pictures differ.
std::set<int> ChangedColumns(const QImage& a, const QImage& b) {
    // Goes over the size of the first picture, so the second must be at least as large. An empty
    // set means that the two are equal pixel by pixel.
    std::set<int> columns;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                columns.insert(x);
    return columns;
}

TEST_F(GraphWindowTest, OpeningShowsTheWholeRecordingAndMovesTheMainWindowToItsMiddle) {
    FillPlain(1000);
    ChooseChannels();
    Open();
    ASSERT_TRUE(TheGraphWindow->isVisible());
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 1000 кадр"));
    EXPECT_EQ(N(), 1000);
    EXPECT_EQ(S(), 1);
    EXPECT_EQ(TheGraphWindow->windowStartBar->maximum(), 1);
    // Half of 1000 as an offset from 0, which is frame 1 + 500 = 501. The start bar has nowhere to
    // go, because a window of 1000 frames can only begin at frame 1.
    EXPECT_EQ(C(), 500);
    EXPECT_EQ(TheGraphWindow->cursorSlider->maximum(), 999);
    EXPECT_EQ(TheGraphWindow->cursorFrameLabel->text(), QStringLiteral("501"));
    EXPECT_EQ(TheMainWindow->positionBar->value(), 501);
    EXPECT_EQ(FrameLine(), QStringLiteral("501 / 1000"));
    EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QStringLiteral("1000"));
    // The fixed lengths that fit the recording, then the recording's own count. At exactly 1000
    // frames the two meet, so the number stands there twice.
    EXPECT_EQ(LengthList(), (QStringList{"5", "10", "20", "50", "100", "200", "500", "1000", "1000"}));
    // The saved channels and colours came back.
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->currentIndex(), 0);
    EXPECT_EQ(TheGraphWindow->channelBoxes[1]->currentIndex(), 25);
    EXPECT_EQ(TheGraphWindow->channelBoxes[2]->currentIndex(), 32);
    EXPECT_EQ(TheGraphWindow->channelBoxes[3]->currentIndex(), -1);
    EXPECT_EQ(TheGraphWindow->ChannelColour(1).rgb(), kRed);
    EXPECT_EQ(TheGraphWindow->ChannelColour(2).rgb(), kGreen);
    EXPECT_EQ(ChannelLabel(1, 0)->palette().color(QPalette::WindowText).rgb(), kRed);
    EXPECT_EQ(ChannelLabel(2, 1)->palette().color(QPalette::WindowText).rgb(), kGreen);
    // Scales and values of the two channels; the others' labels are hidden.
    EXPECT_EQ(LabelText(1, 1), QStringLiteral("30мс"));
    EXPECT_EQ(LabelText(1, 2), QStringLiteral("15мс"));
    EXPECT_EQ(LabelText(1, 3), QStringLiteral("0мс"));
    // The expected text is computed for frame 501, so this checks which frame the label shows and
    // not how the value is written.
    EXPECT_EQ(LabelText(1, 0), QString::fromStdString(*ChannelValueText(0, Frames(), 501, TheSettings)));
    EXPECT_EQ(LabelText(2, 1), QStringLiteral("Вкл"));
    EXPECT_EQ(LabelText(2, 2), QString());
    EXPECT_EQ(LabelText(2, 3), QStringLiteral("Откл"));
    EXPECT_EQ(LabelText(2, 0), QStringLiteral("Вкл")) << "frame 501 has the bit set";
    for (int n = 1; n <= 6; ++n)
        for (int which = 0; which < 4; ++which)
            EXPECT_EQ(ChannelLabel(n, which)->isVisibleTo(TheGraphWindow), n <= 2)
                << "channel " << n << " label " << which;
}

TEST_F(GraphWindowTest, EveryFramePointIsInItsChannelsColour) {
    FillPlain(1000);
    ChooseChannels();
    // The starter curve would be drawn over the injection curve and could hide some of its points.
    TheSettings.GraphChannels[1] = 32; // only the injection time
    Open();
    for (int length : {2, 19, 36, 50, 300, 1000}) {
        Type(QString::number(length));
        // Typing passes through shorter lengths, so this makes sure the last one is in force
        // before the picture is taken.
        ASSERT_EQ(N(), length);
        const QImage picture = Picture();
        const int cursor = CursorX(N(), C());
        for (int i = 0; i < N(); ++i) {
            // The positions come from the same geometry functions the core provides, so the check
            // is that the curve passes through each frame's point at every length, down to the
            // smallest window with two points.
            const int x = PointX(N(), i);
            const int y = *ChannelRow(0, Frames(), S() + i, TheSettings);
            if (x > 600 || x == cursor)
                continue; // beyond the plot, or under the cursor line
            ASSERT_EQ(picture.pixel(x, y), kRed)
                << "N " << length << " frame " << S() + i << " at " << x << "," << y;
        }
    }
}

TEST_F(GraphWindowTest, TheBackgroundGridAndCursor) {
    FillPlain(100);
    ChooseChannels();
    // With both channels off there is no curve, and every dark pixel belongs to the frame, the
    // grid or the cursor.
    TheSettings.GraphChannels[0] = TheSettings.GraphChannels[1] = 32;
    Open();
    Type(QStringLiteral("19"));
    TheGraphWindow->cursorSlider->setValue(15);
    const QImage p = Picture();
    ASSERT_EQ(p.size(), QSize(601, 201));
    for (int x = 0; x <= 600; ++x) {
        EXPECT_EQ(p.pixel(x, 0), 0xFF000000u) << x;
        EXPECT_EQ(p.pixel(x, 200), 0xFF000000u) << x;
    }
    for (int y = 0; y <= 200; ++y) {
        EXPECT_EQ(p.pixel(0, y), 0xFF000000u) << y;
        EXPECT_EQ(p.pixel(600, y), 0xFF000000u) << y;
    }
    for (int y : {49, 99, 149}) {
        EXPECT_EQ(p.pixel(1, y), 0xFF000000u) << "dashes start at the left edge";
        EXPECT_EQ(p.pixel(593, y), 0xFF000000u) << "the last dash, 576..593";
        EXPECT_EQ(p.pixel(598, y), 0xFFFFFFFFu);
        EXPECT_EQ(p.pixel(600, y), 0xFF000000u) << "the right frame line";
        EXPECT_EQ(p.pixel(20, y), 0xFFFFFFFFu) << "a gap between dashes";
    }
    // The grid line lies on row 49 and not on row 50; the same holds for 99 and 149.
    EXPECT_EQ(p.pixel(300, 50), 0xFFFFFFFFu);
    // With 19 frames the cursor at offset 15 stands at x = 499, one left of its frame's point.
    EXPECT_EQ(p.pixel(499, 1), 0xFF000000u);
    EXPECT_EQ(p.pixel(499, 20), 0xFFFFFFFFu) << "a gap in the dashed cursor";
    EXPECT_EQ(p.pixel(499, 198), 0xFF000000u);
    EXPECT_EQ(p.pixel(499, 199), 0xFFFFFFFFu) << "the cursor line ends before y = 199";
    // The frame's own point would be at 500, 15 of the 18 steps across 600 pixels; the cursor line
    // leaves that column white.
    EXPECT_EQ(p.pixel(500, 1), 0xFFFFFFFFu);
    EXPECT_EQ(TheGraphWindow->cursorFrameLabel->text(), QString::number(S() + 15));
}

TEST_F(GraphWindowTest, CursorMoveRepaintsOnlyTheOldAndTheNewColumn) {
    FillPlain(1000);
    ChooseChannels();
    Open();
    Type(QStringLiteral("50"));
    const int oldX = CursorX(N(), C());
    const QImage before = Picture();
    const int s = S();
    // Frames changed behind the window's back: a curve redraw would show them, a cursor move
    // must not.
    const Frame kept = TheFrameStore[s + 10];
    // This frame is inside the window but away from the cursor, so only a redraw of the curve
    // could bring the new value into the picture. The old frame is put back right after the step,
    // so that the full redraw below works on the same data as the first picture.
    TheFrameStore[s + 10].Analog[1] = 255;
    TheGraphWindow->StepCursorRight();
    TheFrameStore[s + 10] = kept;
    const int newX = CursorX(N(), C());
    const QImage after = Picture();
    EXPECT_EQ(S(), s);
    const std::set<int> changed = ChangedColumns(before, after);
    EXPECT_FALSE(changed.empty());
    for (int x : changed)
        EXPECT_TRUE(x == oldX || x == newX) << x;
    EXPECT_EQ(TheMainWindow->positionBar->value(), s + C()) << "the main window follows the cursor";
    EXPECT_EQ(TheGraphWindow->cursorFrameLabel->text(), QString::number(s + C()));
    EXPECT_EQ(LabelText(1, 0), QString::fromStdString(*ChannelValueText(0, Frames(), s + C(), TheSettings)));
    // The old cursor is erased: a full redraw at the new cursor gives the same picture.
    TheGraphWindow->Redraw(S());
    EXPECT_TRUE(ChangedColumns(after, Picture()).empty());
    // Several moves, then back: the picture is the one before.
    for (int i = 0; i < 5; ++i)
        TheGraphWindow->StepCursorLeft();
    // One step right above, five left and four right add up to none, so the cursor is back in its
    // first column and any trace left on the way would show as a difference.
    for (int i = 0; i < 4; ++i)
        TheGraphWindow->StepCursorRight();
    EXPECT_TRUE(ChangedColumns(before, Picture()).empty());
}

TEST_F(GraphWindowTest, ButtonsAndClicksMoveTheCursor) {
    FillPlain(1000);
    ChooseChannels();
    Open();
    struct Case {
        const char* length;
        int x;
        Qt::MouseButton button;
        int c; // the cursor after the release, from 0
    };
    // The offset is x / 600 of the way over N - 1 steps, rounded, with a half going to the even
    // number: 300 in a window of 2 frames gives 0.5 and so 0, 300 in a window of 4 gives 1.5 and
    // so 2.
    const Case cases[] = {
        {"2", 300, Qt::LeftButton, 0},  // 0.5 to even
        {"4", 300, Qt::LeftButton, 2},  // 1.5
        {"4", 450, Qt::LeftButton, 2},  // 2.25
        {"4", 600, Qt::LeftButton, 3},  // the right edge
        {"4", 450, Qt::RightButton, 0}, // only the left button acts
        {"4", 450, Qt::MiddleButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.x);
        Type(QString::fromUtf8(c.length));
        // Each case starts at the left edge, so a button that should do nothing but moved the
        // cursor would be noticed.
        TheGraphWindow->cursorSlider->setValue(0);
        const QImage before = Picture();
        ReleaseOverPlot(c.x, c.button);
        EXPECT_EQ(C(), c.c);
        if (c.button != Qt::LeftButton) {
            EXPECT_TRUE(ChangedColumns(before, Picture()).empty()) << "nothing changes";
        }
    }
    Type(QStringLiteral("10"));
    TheGraphWindow->cursorSlider->setValue(0);
    TheGraphWindow->StepCursorLeft();
    EXPECT_EQ(C(), 0) << "-1 at the left edge";
    TheGraphWindow->cursorSlider->setValue(9);
    // Taken with the cursor at the right edge: a step that cannot move the cursor must not move
    // the main window's frame either.
    const int main = TheMainWindow->positionBar->value();
    TheGraphWindow->StepCursorRight();
    EXPECT_EQ(C(), 9) << "+1 at the right edge";
    EXPECT_EQ(TheMainWindow->positionBar->value(), main);
    TheGraphWindow->StepCursorLeft();
    EXPECT_EQ(C(), 8);
    EXPECT_EQ(TheMainWindow->positionBar->value(), main - 1);
}

TEST_F(GraphWindowTest, WindowLengthFromTheBox) {
    FillPlain(1000);
    Open();
    TheMainWindow->positionBar->setValue(500);
    Type(QStringLiteral("50"));
    EXPECT_EQ(N(), 50);
    // The window is laid around the current frame: 500 - 50 / 2 = 475, which leaves the cursor at
    // offset 25.
    EXPECT_EQ(S(), 475);
    EXPECT_EQ(C(), 25);
    // The last start that still leaves 50 frames in the window: 1000 - 50 + 1.
    EXPECT_EQ(TheGraphWindow->windowStartBar->maximum(), 951);
    EXPECT_EQ(TheGraphWindow->windowStartBar->pageStep(), 10);
    EXPECT_EQ(TheGraphWindow->cursorSlider->maximum(), 49);
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 475 по 524 кадр"));
    EXPECT_EQ(TheMainWindow->positionBar->value(), 500) << "the cursor frame stays";

    TheMainWindow->positionBar->setValue(3);
    EXPECT_EQ(S(), 3) << "the main window's frame before the window moves its start";
    Type(QStringLiteral("10"));
    // Half of 10 before frame 3 would be frame -2, so the start is held at 1 and the cursor moves
    // to offset 2 to stay on frame 3.
    EXPECT_EQ(S(), 1);
    EXPECT_EQ(C(), 2);

    // Texts that are no length yet change nothing, nor do lengths below one frame.
    for (const char* text : {"", "-", "x", "0", "-5"}) {
        Type(QString::fromUtf8(text));
        EXPECT_EQ(N(), 10) << text;
        EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QString::fromUtf8(text))
            << "the box keeps the typed text";
    }
    // A text set by the program does not run the change.
    TheGraphWindow->windowLengthBox->setEditText(QStringLiteral("20"));
    EXPECT_EQ(N(), 10);
    // Enter after a typed length only ends the typing: the window stays where it is.
    Type(QStringLiteral("50"));
    TheGraphWindow->cursorSlider->setValue(0);
    const int start = S();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(TheGraphWindow->windowLengthBox->lineEdit(), &enter);
    EXPECT_EQ(S(), start);
    EXPECT_EQ(C(), 0);
    Type(QStringLiteral("10"));
    // A pick from the list does.
    TheGraphWindow->windowLengthBox->setCurrentIndex(3);
    emit TheGraphWindow->windowLengthBox->textActivated(TheGraphWindow->windowLengthBox->currentText());
    EXPECT_EQ(N(), 50);
}

TEST_F(GraphWindowTest, TypedLengthBeyondTheRecordingShowsTheCount) {
    FillPlain(100);
    Open();
    Type(QStringLiteral("300"));
    EXPECT_EQ(N(), 100);
    // The box is rewritten with the length that took effect, so it never shows more frames than
    // there are.
    EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QStringLiteral("100"));
    EXPECT_EQ(S(), 1);
    Type(QStringLiteral("1"));
    EXPECT_EQ(N(), 1);
    EXPECT_EQ(S() + C(), TheMainWindow->positionBar->value()) << "one frame: the window is the current frame";
    // arg fills both places of %1 with the same number, as the window begins and ends on one
    // frame.
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с %1 по %1 кадр").arg(S()));
}

TEST_F(GraphWindowTest, MainWindowPositionBringsTheFrameIntoTheView) {
    FillPlain(1000);
    Open();
    TheMainWindow->positionBar->setValue(500);
    Type(QStringLiteral("50")); // frames 475..524
    TheMainWindow->positionBar->setValue(100);
    // A frame before the window becomes its first one, with the cursor at the left edge.
    EXPECT_EQ(S(), 100);
    EXPECT_EQ(C(), 0);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 100);
    TheMainWindow->positionBar->setValue(700);
    // A frame after the window becomes its last one: 700 - 49 = 651, with the cursor at the right
    // edge.
    EXPECT_EQ(S(), 651);
    EXPECT_EQ(C(), 49);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 700);
    EXPECT_EQ(FrameLine(), QStringLiteral("700 / 1000"));
    TheMainWindow->positionBar->setValue(680);
    // Frame 680 is already in view, so the window stays and only the cursor moves, to 680 - 651 =
    // 29.
    EXPECT_EQ(S(), 651);
    EXPECT_EQ(C(), 29);
    // Moving the graph's start moves the main window's frame with it.
    TheGraphWindow->windowStartBar->setValue(660);
    // The cursor keeps its offset of 29 when the start moves, so the frame becomes 660 + 29.
    EXPECT_EQ(TheMainWindow->positionBar->value(), 689);
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 660 по 709 кадр"));
}

TEST_F(GraphWindowTest, ReplayAndMarksWithTheGraphShown) {
    FillPlain(100);
    Open();
    Type(QStringLiteral("10"));
    TheMainWindow->positionBar->setValue(40);
    const int s = S();
    // At the last of the 10 frames the cursor has no room left, so the next step has to move the
    // window. Away from the edge, as further down, it moves only the cursor.
    TheGraphWindow->cursorSlider->setValue(9);
    TheMainWindow->ReplayStep();
    EXPECT_EQ(S(), s + 1) << "at the right edge the window moves on";
    EXPECT_EQ(C(), 9);
    EXPECT_EQ(TheMainWindow->positionBar->value(), s + 10);
    TheGraphWindow->cursorSlider->setValue(3);
    TheMainWindow->ReplayStep();
    EXPECT_EQ(C(), 4);
    EXPECT_EQ(TheMainWindow->positionBar->value(), S() + 4);
    // The button's text holds the marked frame's number. Buttons count from 1 in the call below
    // and from 0 in the array.
    TheMainWindow->markButtons[0]->setText(QStringLiteral("90"));
    TheMainWindow->MarkButtonPressed(1, Qt::LeftButton);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 90);
    EXPECT_EQ(S() + C(), 90);
}

TEST_F(GraphWindowTest, FollowLiveShowsTheLastFiftyFrames) {
    ChooseChannels();
    Open();
    Idle = false; // reading: the intake owns the main window's position
    Record(120);
    EXPECT_TRUE(TheMainWindow->graphFollowTimer->isActive());
    EXPECT_TRUE(TheMainWindow->graphFollowTimer->isSingleShot()) << "frames close together give one update";
    // Called directly so as not to wait for the timer. The call also stops the timer, so the same
    // frames do not cause a second update.
    TheMainWindow->FollowLiveGraph();
    EXPECT_FALSE(TheMainWindow->graphFollowTimer->isActive());
    // 120 - 50 + 1 = 71, with the cursor on the newest frame at the plot's right edge.
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 71 по 120 кадр"));
    EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QStringLiteral("50"));
    EXPECT_EQ(N(), 50);
    EXPECT_EQ(C(), 49);
    EXPECT_EQ(TheGraphWindow->cursorFrameLabel->text(), QStringLiteral("120"));
    EXPECT_EQ(CursorX(N(), C()), 600);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 120);

    Record(30);
    TheMainWindow->FollowLiveGraph();
    // With fewer than 50 frames the window takes them all, and its length goes down with them.
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 30 кадр"));
    EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QStringLiteral("30"));
    EXPECT_EQ(C(), 29);
    EXPECT_EQ(TheGraphWindow->cursorFrameLabel->text(), QStringLiteral("30"));
    Idle = true;
}

TEST_F(GraphWindowTest, DeletionWithTheWholeRecordingInTheWindow) {
    FillPlain(100);
    Open();
    ASSERT_EQ(N(), 100);
    TheGraphWindow->DeleteCursorFrame();
    EXPECT_EQ(TheFrameStore.FrameCount, 99);
    EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QStringLiteral("99"));
    EXPECT_EQ(N(), 99);
    EXPECT_EQ(S(), 1);
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 99 кадр"));
    // 100 is gone from the fixed lengths, since it no longer fits 99 frames, and the new count
    // stands at the end.
    EXPECT_EQ(LengthList(), (QStringList{"5", "10", "20", "50", "99"}));
    EXPECT_EQ(S() + C(), TheMainWindow->positionBar->value());

    // A box holding no length: the window keeps its own length and ends inside the recording.
    Type(QStringLiteral("x"));
    ASSERT_EQ(N(), 99);
    TheGraphWindow->DeleteCursorFrame();
    EXPECT_EQ(TheFrameStore.FrameCount, 98);
    EXPECT_EQ(N(), 98);
    EXPECT_EQ(TheGraphWindow->windowLengthBox->currentText(), QStringLiteral("98"));
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 98 кадр"));

    // A shorter window keeps its length and stays inside the recording.
    TheMainWindow->positionBar->setValue(98);
    Type(QStringLiteral("20"));
    TheGraphWindow->DeleteCursorFrame();
    EXPECT_EQ(TheFrameStore.FrameCount, 97);
    EXPECT_EQ(N(), 20);
    EXPECT_LE(S() + N() - 1, 97);
    EXPECT_EQ(S() + C(), TheMainWindow->positionBar->value());
}

TEST_F(GraphWindowTest, ColourDialogConfirmedOrCancelled) {
    FillPlain(100);
    ChooseChannels();
    Open();
    // A unit change without a redraw yet: the colour change's redraw shows it.
    TheSettings.GraphChannels[0] = 8;
    TheGraphWindow->channelBoxes[0]->setCurrentIndex(8);
    EXPECT_EQ(LabelText(1, 1), QStringLiteral("133кПа"));
    // The scale of item 8 depends on this setting. No redraw follows here, so the label still
    // shows the old unit until something else draws the window.
    TheSettings.AirMeter = 5;
    dialogs.Calls.clear();
    TheGraphWindow->colourButtons[0]->click(); // nothing queued: cancelled
    ASSERT_EQ(dialogs.CountOf(ScriptedDialogs::Kind::Color), 1);
    EXPECT_EQ(dialogs.Calls.back().Text, QStringLiteral("#ff0000")) << "the dialog starts at the colour";
    EXPECT_EQ(TheGraphWindow->ChannelColour(1).rgb(), kRed);
    EXPECT_EQ(TheSettings.GraphColours[0], 0x0000FF);
    EXPECT_EQ(LabelText(1, 1), QStringLiteral("200гр/с")) << "redrawn though cancelled";

    dialogs.ColorAnswers.push_back(QColor(Qt::blue));
    TheGraphWindow->colourButtons[0]->click();
    EXPECT_EQ(TheGraphWindow->ChannelColour(1).rgb(), kBlue);
    // Blue is in the high byte of the stored colour, while the picture has it in the low one.
    EXPECT_EQ(TheSettings.GraphColours[0], 0xFF0000);
    EXPECT_EQ(ChannelLabel(1, 1)->palette().color(QPalette::WindowText).rgb(), kBlue);
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->palette().color(QPalette::ButtonText).rgb(), kBlue);
    // The first frame's point is in column 0, where the curve is drawn over the left frame line;
    // the cursor stands elsewhere.
    const int y = *ChannelRow(8, Frames(), S(), TheSettings);
    EXPECT_EQ(Picture().pixel(0, y), kBlue);
}

TEST_F(GraphWindowTest, CloseStoresTheChoicesAndReopeningRestoresThem) {
    FillPlain(100);
    Open();
    TheGraphWindow->channelBoxes[2]->setCurrentIndex(5);
    TheGraphWindow->channelBoxes[5]->setCurrentIndex(31);
    TheGraphWindow->close();
    EXPECT_EQ(TheSettings.GraphChannels[2], 5);
    EXPECT_EQ(TheSettings.GraphChannels[5], 31);
    EXPECT_EQ(TheSettings.GraphChannels[0], -1);
    // Changed after the closing has stored the choices, so reopening has to bring back 5 from the
    // settings and drop this 7.
    TheGraphWindow->channelBoxes[2]->setCurrentIndex(7);
    Open();
    EXPECT_EQ(TheGraphWindow->channelBoxes[2]->currentIndex(), 5);
    // Choosing "Графики" again keeps N, S and c.
    Type(QStringLiteral("20"));
    TheGraphWindow->cursorSlider->setValue(3);
    const int s = S();
    // The window is still shown, so this second opening must not lay the view out afresh as the
    // first one did.
    Open();
    EXPECT_EQ(N(), 20);
    EXPECT_EQ(S(), s);
    EXPECT_EQ(C(), 3);
}

TEST_F(GraphWindowTest, ExitWritesTheChoicesOfTheOpenWindow) {
    FillPlain(100);
    Open();
    TheGraphWindow->channelBoxes[2]->setCurrentIndex(5);
    TheGraphWindow->channelBoxes[4]->setCurrentIndex(32);
    // The window is left open on purpose: the choices have not gone through its closing, so the
    // exit itself has to collect them before the file is written.
    TheMainWindow->exitAction->trigger();
    QFile ini(SettingsPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // The keys count from 1, so box 2 is written as Grafik3. A box without a selection is written
    // as -1.
    EXPECT_TRUE(text.contains("Grafik3=5\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Grafik5=32\r\n"));
    EXPECT_TRUE(text.contains("Grafik1=-1\r\n"));
}

TEST_F(GraphWindowTest, LoadReopensTheWindowOverTheNewRecording) {
    FillPlain(100);
    ChooseChannels();
    Open();
    Type(QStringLiteral("20"));
    Recording r;
    r.Frames.assign(300, Frame{});
    for (size_t i = 0; i < r.Frames.size(); ++i)
        r.Frames[i].Analog[1] = static_cast<uint8_t>(i % 200);
    // The recording goes through a real file, because LoadRecording takes a path. Frames[0] of the
    // recording becomes frame 1 of the store.
    ASSERT_TRUE(SaveRecordingFile(Path("three hundred.dvg").toStdString(), r));
    TheMainWindow->LoadRecording(Path("three hundred.dvg"));
    ASSERT_EQ(TheFrameStore.FrameCount, 300);
    EXPECT_TRUE(TheGraphWindow->isVisible());
    // The typed length of 20 is dropped: the new recording is shown whole, with the cursor at
    // offset 300 / 2 = 150.
    EXPECT_EQ(N(), 300);
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 300 кадр"));
    EXPECT_EQ(C(), 150);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 151);
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->currentIndex(), 0) << "the choices survive the reopening";
}

TEST_F(GraphWindowTest, SingleFrameDrawsOnlyTheBackground) {
    ChooseChannels();
    Open(); // the empty frame 1 of the start
    EXPECT_EQ(N(), 1);
    EXPECT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 1 кадр"));
    GraphPlot background;
    // A plot with nothing but its grid is the reference, so equality means that neither a curve
    // nor a cursor line was drawn.
    background.DrawGrid();
    EXPECT_TRUE(ChangedColumns(background.Picture(), Picture()).empty());
    EXPECT_EQ(LabelText(1, 1), QStringLiteral("0")) << "no scale without a curve";
    EXPECT_EQ(LabelText(2, 1), QStringLiteral("0"));
    EXPECT_EQ(LabelText(1, 0), QStringLiteral("0,000 мс.")) << "the value is still shown";
    EXPECT_EQ(LabelText(2, 0), QStringLiteral("Откл"));
    EXPECT_TRUE(ChannelLabel(1, 1)->isVisibleTo(TheGraphWindow));
}

// A suspect frame's point is an open square of 7 x 7 pixels in its channel's colour, white inside;
// nothing else of the picture changes, and without suspect frames it is the plain picture again.
TEST_F(GraphWindowTest, SuspectFramesPointsAreOpenSquaresAndNothingElseChanges) {
    FillPlain(100);
    ChooseChannels(); // the injection time in red, the starter bit in green
    Open();
    // Puts the current frame at the start, so that the typed length gives a window from frame 1
    // with the cursor out of the way at the left.
    TheMainWindow->positionBar->setValue(1);
    Type(QStringLiteral("20")); // frames 1..20, the cursor on frame 1
    ASSERT_EQ(S(), 1);
    ASSERT_EQ(C(), 0);
    const QImage plain = Picture();
    const int cursor = CursorX(N(), C());
    const std::vector<int> suspect{1, 8, 9, 20}; // the window's edges and two neighbours
    for (int n : suspect)
        TheFrameStore[n].Suspect = true;
    // The flags were set straight in the store, which the window does not notice by itself.
    TheGraphWindow->Redraw(S());
    const QImage marked = Picture();

    // Where each channel's marks stand; the later channel's curve and marks lie over the earlier's.
    auto inMark = [&](int x, int y, int item) {
        for (int n : suspect) {
            // A mark reaches three pixels to each side of the point, which makes the seven.
            const int px = PointX(N(), n - S()), py = *ChannelRow(item, Frames(), n, TheSettings);
            if (std::abs(x - px) <= 3 && std::abs(y - py) <= 3)
                return true;
        }
        return false;
    };
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                ASSERT_TRUE(inMark(x, y, 0) || inMark(x, y, 25))
                    << x << "," << y << " changed outside the marks";
            }
    for (int n : suspect) {
        // Only the starter bit's marks are compared pixel by pixel: that channel is drawn last, so
        // nothing of the other one lies over them. At 20 frames the points are over 31 pixels
        // apart, so neighbouring marks do not touch.
        const int px = PointX(N(), n - S()), py = *ChannelRow(25, Frames(), n, TheSettings);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = px + dx, y = py + dy;
                if (x < 1 || x > 599 || y < 1 || y > 199 || x == cursor)
                    continue; // the frame of the picture, the cursor line
                // The outline is every pixel exactly three away from the point across or down;
                // those nearer are the white inside, which also covers the curve.
                const bool edge = std::abs(dx) == 3 || std::abs(dy) == 3;
                EXPECT_EQ(marked.pixel(x, y), edge ? kGreen : 0xFFFFFFFFu)
                    << "frame " << n << " at " << x << "," << y;
            }
    }
    // A red mark where no green one covers it: frame 8's injection point (row 133, the bit's row 198).
    const int x8 = PointX(N(), 7), y8 = *ChannelRow(0, Frames(), 8, TheSettings);
    // The red mark ends at row 136 and the green one begins at row 195, so the red pixels below
    // are not hidden.
    ASSERT_GT(198 - 3 - (y8 + 3), 0);
    EXPECT_EQ(marked.pixel(x8 - 3, y8), kRed);
    EXPECT_EQ(marked.pixel(x8, y8 - 3), kRed);
    EXPECT_EQ(marked.pixel(x8, y8), 0xFFFFFFFFu) << "the point itself is open";
    EXPECT_EQ(plain.pixel(x8, y8), kRed);

    // Marks at the edges would run over the frame lines: a bit that is off has its point on row
    // 198, so its mark would reach row 201, past the bottom line at 200. They have to be cut
    // there, and the same goes for frames 1 and 20 at the sides.
    for (int x = 0; x <= 600; ++x)
        ASSERT_TRUE(marked.pixel(x, 0) == plain.pixel(x, 0) && marked.pixel(x, 200) == plain.pixel(x, 200))
            << x;
    for (int y = 0; y <= 200; ++y)
        ASSERT_TRUE(marked.pixel(0, y) == plain.pixel(0, y) && marked.pixel(600, y) == plain.pixel(600, y))
            << y;

    for (int n : suspect)
        TheFrameStore[n].Suspect = false;
    TheGraphWindow->Redraw(S());
    // Compares the whole pictures, so a redraw has to clear the marks completely and must not
    // depend on what was drawn before.
    EXPECT_EQ(Picture(), plain);
}

TEST_F(GraphWindowTest, SettingsCloseRedrawsAndRefillsInTheNewUnits) {
    FillPlain(100);
    TheSettings.GraphChannels[0] = 4; // idle-air valve
    Open();
    EXPECT_EQ(LabelText(1, 1), QStringLiteral("100"));
    // The new unit alone changes nothing on screen. The scale needs a redraw and the list texts
    // need refilling, and the two calls below do one each.
    TheSettings.IdleValveUnit = 2;
    TheGraphWindow->RedrawAtWindowStart();
    TheMainWindow->FillChannelLists();
    EXPECT_EQ(LabelText(1, 1), QStringLiteral("255"));
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->itemText(4), QStringLiteral("3.А  Клапан ХХ(шаг):"));
    // Refilling replaces the list's texts and must leave the chosen item selected.
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->currentIndex(), 4);
}

} // namespace
