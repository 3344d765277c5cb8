// Pictures of the graph window over a full recording of 2000 frames with six channels chosen in
// the settings file, for looking at by eye: whole recording, 50 and 2 frames, a moved cursor and
// status-bit channels. Saved only when DVG_SCREENSHOT_DIR names a folder; every run checks that
// no label overlaps another or the plot.
#include "MainWindowFixture.h"

#include "files/RecordingFile.h"
#include "ui/GraphImage.h"
#include "ui/GraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <cstdlib>

namespace {

class GraphScreens : public MainWindowTest {
protected:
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
    void Shot(const char* name) {
        QApplication::processEvents();
        const QImage picture = TheGraphWindow->grab().toImage();
        EXPECT_EQ(picture.size(), QSize(734, 344));
        ExpectNoOverlaps(name);
        if (const char* folder = std::getenv("DVG_SCREENSHOT_DIR"))
            picture.save(QString::fromUtf8(folder) + QStringLiteral("/%1.png").arg(QString::fromUtf8(name)));
    }
    void ExpectNoOverlaps(const char* name) {
        // The labels stand 13 pixels apart with 13-pixel type, so their boxes overlap a little;
        // what must not overlap is the ink of their texts.
        std::vector<QLabel*> shown;
        std::vector<QRect> ink;
        for (QLabel* l : TheGraphWindow->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(TheGraphWindow) || l->text().isEmpty())
                continue;
            const QFontMetrics fm(l->font());
            shown.push_back(l);
            ink.push_back(fm.tightBoundingRect(l->text()).translated(l->x(), l->y() + fm.ascent()));
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            const QRect a = ink[i];
            EXPECT_TRUE(QRect(0, 0, 734, 344).contains(a)) << name << ": " << shown[i]->text().toStdString();
            EXPECT_FALSE(a.intersects(TheGraphWindow->plotImage->geometry()))
                << name << ": " << shown[i]->text().toStdString() << " over the plot";
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(a.intersects(ink[j])) << name << ": " << shown[i]->text().toStdString() << " / "
                                                   << shown[j]->text().toStdString();
        }
    }
};

TEST_F(GraphScreens, FullRecordingWithSixChannels) {
    // Six channels and their colours (red in the low byte) as the settings file keeps them.
    QFile ini(SettingsPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\r\nVersion=7090\r\n[Param]\r\nVozduh=5\r\nTemperature=1\r\nKHH=1\r\nDZ=2\r\n"
              "Grafik1=0\r\nGrafik2=1\r\nGrafik3=6\r\nGrafik4=10\r\nGrafik5=12\r\nGrafik6=29\r\n"
              "col1=255\r\ncol2=8388608\r\ncol3=16711680\r\ncol4=32768\r\ncol5=16711935\r\ncol6=8421376\r\n");
    ini.close();
    TheSettingsWindow->ReadSettings();
    ASSERT_EQ(TheSettings.GraphChannels[5], 29);

    Recording r;
    r.Frames.resize(kMaxFrames);
    for (int i = 0; i < kMaxFrames; ++i) {
        Frame& f = r.Frames[static_cast<size_t>(i)];
        const double t = i / 40.0;
        f.Analog[1] = static_cast<uint8_t>(60 + 40 * std::sin(t) + (i % 5) * 3);
        f.Analog[4] = static_cast<uint8_t>(100 + 60 * std::sin(t / 3));
        f.Analog[6] = static_cast<uint8_t>(std::min(200, 40 + i / 12));
        f.Analog[7] = static_cast<uint8_t>(30 + 25 * std::sin(t * 1.7) + 25);
        f.Flags12[4] = (i / 9) % 2 == 0;
        f.Flags11[5] = i > 300;
        f.Flags12[3] = (i / 150) % 2 == 1;
    }
    ASSERT_TRUE(SaveRecordingFile(Path("full.dvg").toStdString(), r));
    TheMainWindow->LoadRecording(Path("full.dvg"));
    ASSERT_EQ(TheFrameStore.FrameCount, kMaxFrames);

    TheMainWindow->graphsAction->trigger();
    Shot("graph-2000");
    Type(QStringLiteral("50"));
    Shot("graph-50");
    for (int i = 0; i < 7; ++i)
        TheGraphWindow->StepCursorRight();
    TheGraphWindow->PlotClicked(Qt::LeftButton, 130);
    Shot("graph-50-cursor");
    Type(QStringLiteral("2"));
    Shot("graph-2");
    Type(QStringLiteral("200"));
    for (int n = 0; n < 6; ++n)
        TheGraphWindow->ChannelLists()[static_cast<size_t>(n)]->setCurrentIndex(n < 3 ? 23 + n : 27 + n);
    Shot("graph-status");
}

} // namespace
