// Suspect frames in the windows: a frame the receiver doubted says so beside its frame counter in
// the main window ("Кадр/Всего (сбой):") and on the large display ("2 / 3 (сбой)"), after the
// intake and after a load, and a good frame shows exactly what it always did.
#include "MainWindowFixture.h"

#include "files/RecordingFile.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>

namespace {

class MarkedFramesWindow : public MainWindowTest {
protected:
    // Three frames read, the second one doubted by the receiver (a stop cell at 0).
    void ReadThreeWithTheSecondSuspect() {
        TheFrameStore.NextFrame = 1;
        for (int i = 0; i < 3; ++i) {
            RxFrame rx;
            rx.Data[3][2] = true;
            rx.Faults = i == 1 ? kFaultStopCell : 0;
            HandOver(rx);
            TheMainWindow->TakeHandedOverFrame();
        }
    }
    QStringList LabelLines() const { return ColumnLines(TheMainWindow->labelColumn); }
    QString Counter() const { return TheLargeDisplayWindow->frameCounterLabel->text(); }
};

TEST_F(MarkedFramesWindow, TheFrameLineSaysSoForASuspectFrameOnly) {
    ReadThreeWithTheSecondSuspect();
    ASSERT_EQ(TheFrameStore.FrameCount, 3);
    ASSERT_TRUE(TheFrameStore[2].Suspect);
    ASSERT_FALSE(TheFrameStore[3].Suspect);
    EXPECT_EQ(LabelLines()[26], QStringLiteral("Кадр/Всего:"));
    const QStringList good = LabelLines();
    const QStringList goodValues = ValueLines();

    TheMainWindow->positionBar->setValue(2);
    const QStringList suspect = LabelLines();
    EXPECT_EQ(suspect[26], QStringLiteral("Кадр/Всего (сбой):"));
    EXPECT_EQ(FrameLine(), QStringLiteral("2 / 3")) << "the value column keeps its numbers";
    ASSERT_EQ(suspect.size(), good.size());
    for (int line = 0; line < good.size(); ++line) {
        if (line != 26) {
            EXPECT_EQ(suspect[line], good[line]) << line;
        }
    }
    EXPECT_EQ(ValueLines().mid(0, 26), goodValues.mid(0, 26)) << "the same bytes, the same values";

    TheMainWindow->positionBar->setValue(1);
    EXPECT_EQ(LabelLines(), good);
}

TEST_F(MarkedFramesWindow, TheLargeDisplaysCounterSaysSo) {
    ReadThreeWithTheSecondSuspect();
    TheMainWindow->largeDisplayAction->trigger();
    ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
    EXPECT_EQ(Counter(), QStringLiteral("3 / 3"));
    TheLargeDisplayWindow->positionBar->setValue(2);
    EXPECT_EQ(Counter(), QStringLiteral("2 / 3 (сбой)"));
    TheLargeDisplayWindow->positionBar->setValue(1);
    EXPECT_EQ(Counter(), QStringLiteral("1 / 3"));
    // The longest counter fits its label.
    const QLabel* label = TheLargeDisplayWindow->frameCounterLabel;
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("2000 / 2000 (сбой)")),
              label->width());
}

TEST_F(MarkedFramesWindow, ALoadedRecordingShowsItsSuspectFrames) {
    Recording r;
    r.Frames.assign(4, Frame{});
    r.Frames[0].Suspect = r.Frames[3].Suspect = true;
    r.Reasons = {"стенд"};
    ASSERT_TRUE(SaveRecordingFile(Path("marked.dvg").toStdString(), r));
    TheMainWindow->LoadRecording(Path("marked.dvg"));
    ASSERT_EQ(TheFrameStore.FrameCount, 4);
    EXPECT_EQ(LabelLines()[26], QStringLiteral("Кадр/Всего (сбой):")) << "frame 4, shown after the load";
    for (int n = 1; n <= 4; ++n) {
        TheMainWindow->positionBar->setValue(n);
        EXPECT_EQ(TheFrameStore[n].Suspect, n == 1 || n == 4) << n;
        EXPECT_EQ(LabelLines()[26], TheFrameStore[n].Suspect ? QStringLiteral("Кадр/Всего (сбой):")
                                                             : QStringLiteral("Кадр/Всего:"))
            << n;
    }
}

} // namespace
