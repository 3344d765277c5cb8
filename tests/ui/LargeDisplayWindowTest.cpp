// The large-font display: its fixed texts and places, the indicator pictures, the texts and
// indicators of the current frame, and how it stands in for the main window (open, position bar,
// reading and replay buttons, close).
#include "MainWindowFixture.h"

#include "recording/Decode.h"
#include "recording/DisplayLines.h"
#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <array>

namespace {

// The fills are compared for exact equality, so they must be sampled where the smoothed edges of
// the digit do not reach.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

// Reads the palette role a label draws plain text with, not the rendered pixels.
QColor TextColour(const QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

// Whether the text fits its label: the whole advance within the label's width and the line's
// height within its height.
bool Fits(const QLabel* l, const QString& text) {
    // Metrics of the label's own font, so its pixel size and boldness count in the measurement.
    const QFontMetrics m(l->font());
    return m.horizontalAdvance(text) <= l->width() && m.height() <= l->height();
}

// The fill of an indicator as the window shows it, away from the outline and the digit.
QColor Fill(QLabel* box) {
    // grab() renders the widget even while its window is hidden, so this also works for a window
    // that was not shown. Column 5 is left of the digit, which starts at x = 16, and row 12 is the
    // middle of the 25 rows.
    return box->grab().toImage().pixelColor(5, 12);
}

// One expected row of the value column. k counts from 1 and indexes both rowCaptions and
// valueLabels; top is the y that the caption and its value share.
struct RowCase {
    int k;
    int top;
    const char* caption;
    QColor colour;
};

// Rows are 32 pixels apart, top = 48 + 32 * (k - 1), so row 10 lies at 48 + 288 = 336. The colours
// repeat blue, green, red down the column.
const RowCase kRowCases[] = {
    {1, 48, "Впрыск:", QColor(0, 0, 255)},       {2, 80, "Зажигание:", QColor(0, 128, 0)},
    {3, 112, "Клапан ХХ:", QColor(255, 0, 0)},   {4, 144, "Обороты:", QColor(0, 0, 255)},
    {5, 176, "MAP/MAF:", QColor(0, 128, 0)},     {6, 208, "Темп.ОЖ:", QColor(255, 0, 0)},
    {7, 240, "Дрос.засл:", QColor(0, 0, 255)},   {8, 272, "Скорость:", QColor(0, 128, 0)},
    {9, 304, "Коррекция Л:", QColor(255, 0, 0)}, {10, 336, "Коррекция Пр:", QColor(0, 0, 255)},
};

// One expected indicator and the frame bit that lights it. byte counts from 1 and bit from 0 at
// the low end, so byte 11, bit 4 is array element 10 with the value 0x10.
struct IndicatorCase {
    int k;
    int top;
    int byte;
    int bit;
    const char* caption;
};

const IndicatorCase kIndicatorCases[] = {
    {1, 48, 11, 0, "Переоб.посл.зап."}, {2, 80, 11, 1, "Холодный двиг."},  {3, 112, 11, 4, "Детонация"},
    {4, 144, 11, 5, "Обратн.связь"},    {5, 176, 11, 6, "Доп.обогащение"}, {6, 208, 12, 0, "Стартер"},
    {7, 240, 12, 1, "Дрос.заслонка"},   {8, 272, 12, 2, "Кондиционер"},    {9, 304, 12, 3, "Нейтраль"},
    {10, 336, 12, 4, "Смесь Л."},       {11, 368, 12, 5, "Смесь Пр."},     {12, 400, 12, 7, "Диагностика?"},
};

} // namespace

// Uses a window of its own that has received no frame, so the texts checked here are the ones set
// at construction.
TEST(LargeDisplayWindow, FixedTextsPlacesAndColours) {
    LargeDisplayWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Большой шрифт"));
    EXPECT_EQ(w.size(), QSize(687, 473));
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.caption);
        const QLabel* caption = w.rowCaptions[static_cast<size_t>(c.k)];
        const QLabel* value = w.valueLabels[static_cast<size_t>(c.k)];
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.caption));
        // The object names run 10 ahead of the row number: row 1 is Label11 and row 10 is Label20.
        EXPECT_EQ(value->objectName(), QStringLiteral("Label%1").arg(c.k + 10));
        EXPECT_EQ(value->text(), QStringLiteral("0"));
        EXPECT_EQ(caption->y(), c.top);
        EXPECT_EQ(value->y(), c.top);
        EXPECT_EQ(value->x(), 210);
        // Right-aligned so that the caption ends near 198 whatever the face.
        EXPECT_EQ(caption->x() + caption->width(), 198);
        EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
        EXPECT_TRUE(Fits(caption, caption->text()));
        for (const QLabel* l : {caption, value}) {
            EXPECT_EQ(TextColour(l), c.colour);
            EXPECT_EQ(l->font().pixelSize(), 24);
            EXPECT_TRUE(l->font().bold());
        }
    }
    for (const IndicatorCase& c : kIndicatorCases) {
        SCOPED_TRACE(c.caption);
        const QLabel* box = w.indicators[static_cast<size_t>(c.k)];
        const QLabel* caption = w.indicatorCaptions[static_cast<size_t>(c.k)];
        EXPECT_EQ(box->objectName(), QStringLiteral("Image%1").arg(c.k));
        EXPECT_EQ(box->geometry(), QRect(416, c.top, 41, 25));
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.caption));
        // The box ends at 416 + 41 = 457, which leaves 9 pixels before the caption.
        EXPECT_EQ(caption->pos(), QPoint(466, c.top));
        EXPECT_EQ(TextColour(caption), QColor(Qt::black));
        EXPECT_EQ(caption->font().pixelSize(), 24);
        EXPECT_TRUE(Fits(caption, caption->text()));
        // QRect::right() is left + width - 1, so 686 is the last pixel column of a window 687
        // wide.
        EXPECT_LE(caption->geometry().right(), 686);
    }
    // These starting texts are spaced differently from drawn ones: "1/1" against "1 / 1", and
    // "999,0 л/100" against "999,0л/100". Later tests rely on this to tell an untouched window
    // from one that has drawn a frame.
    EXPECT_EQ(w.frameCounterLabel->text(), QStringLiteral("1/1"));
    EXPECT_EQ(w.fuelRateLabel->text(), QStringLiteral("0 л/ч"));
    EXPECT_EQ(w.fuelPer100Label->text(), QStringLiteral("999,0 л/100"));
    EXPECT_EQ(TextColour(w.fuelRateLabel), QColor(0, 128, 128));
    EXPECT_EQ(TextColour(w.fuelPer100Label), QColor(255, 0, 0));
    EXPECT_EQ(w.frameCounterLabel->y(), 376);
    EXPECT_EQ(w.fuelRateLabel->y(), 408);
    EXPECT_EQ(w.fuelPer100Label->y(), 408);
    // The fuel texts share their row with the last indicator: they must end before it.
    EXPECT_LT(w.fuelRateLabel->geometry().right(), w.fuelPer100Label->x());
    EXPECT_LT(w.fuelPer100Label->geometry().right(), 416);
    EXPECT_TRUE(Fits(w.fuelPer100Label, w.fuelPer100Label->text()));
}

TEST(LargeDisplayWindow, IndicatorPicturesAreALimeOneAndARedZero) {
    LargeDisplayWindow w;
    struct Case {
        const QPixmap& picture;
        QColor fill;
    };
    const Case cases[] = {{w.OnPicture(), kLime}, {w.OffPicture(), kRed}};
    std::array<int, 2> ink{};
    for (size_t i = 0; i < 2; ++i) {
        const QImage image = cases[i].picture.toImage();
        // Fatal, because the pixel positions below assume this size: the last column is 40 and the
        // last row 24.
        ASSERT_EQ(image.size(), QSize(41, 25));
        for (const QPoint corner : {QPoint(0, 0), QPoint(40, 0), QPoint(0, 24), QPoint(40, 24), QPoint(20, 0),
                                    QPoint(0, 12), QPoint(40, 12), QPoint(20, 24)})
            EXPECT_EQ(image.pixelColor(corner), QColor(Qt::black))
                << "outline at " << corner.x() << "," << corner.y();
        // The pixel diagonally inside the corner already has the fill, so the outline is one pixel
        // thick there.
        EXPECT_EQ(image.pixelColor(1, 1), cases[i].fill);
        EXPECT_EQ(image.pixelColor(5, 12), cases[i].fill);
        // The digit's ink lies right of x = 16 and below y = 3, inside the outline.
        for (int y = 1; y < 24; ++y)
            for (int x = 1; x < 40; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == cases[i].fill)
                    continue;
                // Every inner pixel that is not exactly the fill counts as ink, including the
                // blended shades at the digit's edge. The count therefore depends on the font, and
                // the checks below ask only for a minimum and a difference.
                ++ink[i];
                EXPECT_GE(x, 16) << y;
                EXPECT_GE(y, 3) << x;
            }
        EXPECT_GT(ink[i], 10) << "a digit is drawn";
    }
    EXPECT_NE(ink[0], ink[1]) << "a 1 and a 0 are different glyphs";
}

// Valid numbers are 1 to 12. The calls with 0 and 13 sit just outside both ends and must change
// nothing.
TEST(LargeDisplayWindow, DrawPaintsOnlyTheIndicatorOfThatNumber) {
    LargeDisplayWindow w;
    w.LightIndicator(7);
    w.DarkenIndicator(12);
    w.LightIndicator(0); // no indicator
    w.LightIndicator(13);
    EXPECT_EQ(Fill(w.indicators[7]), kLime);
    EXPECT_EQ(Fill(w.indicators[12]), kRed);
    EXPECT_TRUE(w.valueLabels[1]->pixmap().isNull());
    // Includes the neighbours of the painted boxes, 6 and 8 around 7 and 11 before 12, where an
    // index off by one would show. A null pixmap means the box was never painted.
    for (int k : {1, 6, 8, 11})
        EXPECT_TRUE(w.indicators[static_cast<size_t>(k)]->pixmap().isNull()) << k;
    // Repaints a box that is already lit, so the new picture has to replace the old one.
    w.DarkenIndicator(7);
    EXPECT_EQ(Fill(w.indicators[7]), kRed);
}

// Adds three things to the main window fixture: feeding frames as raw bytes, opening the display
// the way a user does, and reading the value texts from the window and from the formatter so that
// they can be compared.
class LargeDisplayTest : public MainWindowTest {
protected:
    // A frame with data bytes 1 ... 12 as given, taken in by the intake.
    void ReceiveBytes(const std::array<uint8_t, 12>& bytes) {
        RxFrame rx;
        // Each byte is unpacked with its lowest bit first, so 0x8C sets entries 2, 3 and 7 of its
        // row.
        for (size_t b = 0; b < 12; ++b)
            for (size_t j = 0; j < 8; ++j)
                rx.Data[b][j] = ((bytes[b] >> j) & 1) != 0;
        // The frame has to be handed over before the intake is called to take it. Both calls run
        // directly in the test, so the windows can be checked as soon as this returns.
        HandOver(rx);
        TheMainWindow->TakeHandedOverFrame();
    }

    // Triggers the menu action instead of calling show(), so that the exchange of the two windows
    // runs too: one appears and the other hides.
    void Open() {
        TheMainWindow->largeDisplayAction->trigger();
        ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
        ASSERT_FALSE(TheMainWindow->isVisible());
    }

    // The labels count from 1 but the list from 0, so Values()[3] is row 4.
    QStringList Values() const {
        QStringList v;
        for (int k = 1; k <= 10; ++k)
            v << TheLargeDisplayWindow->valueLabels[static_cast<size_t>(k)]->text();
        return v;
    }

    // Value lines 1 ... 10 of frame n as the main column shows them.
    static QStringList MainValues(int n) {
        // The expected texts come from the formatter itself, with the bar's maximum as the frame
        // total and the current settings. Comparing with them checks which text reaches which
        // label; fixed strings elsewhere pin a few of the texts themselves.
        const DisplayText t =
            FrameLines(TheFrameStore[n], n, TheMainWindow->positionBar->maximum(), TheSettings);
        QStringList v;
        for (int k = 1; k <= 10; ++k)
            v << QString::fromStdString(t.Values[static_cast<size_t>(k)]);
        return v;
    }
};

// Each round sets a single bit and checks all twelve boxes. That catches two swapped indicators as
// well as one left lit from the round before.
TEST_F(LargeDisplayTest, EachIndicatorShowsItsOwnBit) {
    Open();
    for (const IndicatorCase& c : kIndicatorCases) {
        SCOPED_TRACE(c.caption);
        std::array<uint8_t, 12> bytes{};
        // For byte 12, bit 7 this puts 0x80 into element 11.
        bytes[static_cast<size_t>(c.byte - 1)] = static_cast<uint8_t>(1 << c.bit);
        ReceiveBytes(bytes);
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ(Fill(TheLargeDisplayWindow->indicators[static_cast<size_t>(k)]),
                      k == c.k ? kLime : kRed)
                << "Image" << k;
    }
    // The bits no indicator shows light none.
    ReceiveBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8C, 0x40});
    // 0x8C is bits 2, 3 and 7 of byte 11, and 0x40 is bit 6 of byte 12. Together with the twelve
    // bits of the table, these four cover both bytes completely.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(Fill(TheLargeDisplayWindow->indicators[static_cast<size_t>(k)]), kRed) << "Image" << k;
}

TEST_F(LargeDisplayTest, ThrottleContactBitLightsBesideItsCaption) {
    struct Case {
        uint8_t byte12;
        QColor fill;
        QImage picture;
    };
    Open();
    // 0x02 sets bit 1 alone and 0xFD sets every bit except it, so the box must follow its own bit
    // whatever its neighbours hold.
    const Case cases[] = {{0x02, kLime, TheLargeDisplayWindow->OnPicture().toImage()},
                          {0xFD, kRed, TheLargeDisplayWindow->OffPicture().toImage()}};
    for (const Case& c : cases) {
        ReceiveBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.byte12});
        QLabel* box = TheLargeDisplayWindow->indicators[7];
        EXPECT_EQ(TheLargeDisplayWindow->indicatorCaptions[7]->text(), QStringLiteral("Дрос.заслонка"));
        EXPECT_EQ(TheLargeDisplayWindow->indicatorCaptions[7]->y(), box->y());
        EXPECT_EQ(Fill(box), c.fill);
        // The whole picture at the box's top-left corner, pixel for pixel, in the window itself.
        const QImage shown =
            TheLargeDisplayWindow->grab(box->geometry()).toImage().convertToFormat(c.picture.format());
        // QImage equality also fails on differing formats, hence the conversion above. The grab is
        // taken from the window, not the box, so anything drawn over the box would show up as a
        // difference.
        EXPECT_EQ(shown, c.picture);
    }
}

TEST_F(LargeDisplayTest, TextsAreTheMainColumnsWithTheFuelUnitsAttached) {
    // The settings must be in place before the frames arrive, because the texts are formed as each
    // frame is drawn.
    TheSettings.InjectorFlow = 55;
    TheSettings.InjectorCount = 4;
    TheSettings.InjectionsPerCycle = 2;
    struct Case {
        uint8_t speed;
        const char* per100;
    };
    // The same consumption at three speeds: 2,11 л/ч at 50 km/h is 2.11 / 50 * 100 = 4.22, shown
    // as 4,2, and at 1 km/h it is 211,0. Speed 0 cannot be divided by and shows 999,0.
    const Case cases[] = {{0, "999,0л/100"}, {50, "4,2л/100"}, {1, "211,0л/100"}};
    Open();
    // Makes the first frame number 1, so that n matches both the store index and the "n / n"
    // counter.
    TheFrameStore.NextFrame = 1;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.per100);
        ReceiveBytes({24, 90, 40, 32, 120, 60, 20, c.speed, 128, 130, 0, 0});
        ++n;
        EXPECT_EQ(TheLargeDisplayWindow->fuelRateLabel->text(), QStringLiteral("2,11л/ч"));
        EXPECT_EQ(TheLargeDisplayWindow->fuelPer100Label->text(), QString::fromUtf8(c.per100));
        EXPECT_EQ(Values(), MainValues(n));
        EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("%1 / %1").arg(n));
    }
    // Entry 3 is row 4, where the raw value 32 reads as 800. Entry 7 is the speed of the last
    // case, 1.
    EXPECT_EQ(Values()[3], QStringLiteral("800 об/м"));
    EXPECT_EQ(Values()[7], QStringLiteral("1 км/ч"));
    // The main column, drawn again when the large display closes, holds the very same texts.
    TheLargeDisplayWindow->close();
    ASSERT_TRUE(TheMainWindow->isVisible());
    const QStringList main = ValueLines();
    // Skips entry 0 of the main column, because its value lines also count from 1. Entry 26 is the
    // frame counter.
    EXPECT_EQ(main.mid(1, 10), Values());
    EXPECT_EQ(main[26], QStringLiteral("3 / 3"));
}

TEST_F(LargeDisplayTest, OpeningWhileStoppedShowsTheCurrentFrameAtOnce) {
    Record(4);
    TheMainWindow->positionBar->setValue(2);
    EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("1/1"))
        << "hidden, the window is not drawn";
    Open();
    EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("2 / 4"));
    EXPECT_EQ(Values(), MainValues(2));
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 2);
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->maximum(), 4);
    // A picture in the box shows that opening draws the indicators as well as the texts.
    EXPECT_FALSE(TheLargeDisplayWindow->indicators[1]->pixmap().isNull());
}

TEST_F(LargeDisplayTest, OpeningWhileReadingWaitsForTheNextFrame) {
    Record(3);
    TheMainWindow->SwitchState(false); // reading: the intake owns the position
    Open();
    // The unspaced counter and the null pixmap below show that opening drew nothing, although
    // three frames are recorded.
    EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("1/1"));
    EXPECT_EQ(TheLargeDisplayWindow->valueLabels[4]->text(), QStringLiteral("0"));
    EXPECT_EQ(TheLargeDisplayWindow->fuelPer100Label->text(), QStringLiteral("999,0 л/100"));
    EXPECT_TRUE(TheLargeDisplayWindow->indicators[1]->pixmap().isNull());
    // Sends the next frame to number 1 again, so the counter reads "1 / 1" and the three recorded
    // frames no longer count.
    TheFrameStore.NextFrame = 1;
    ReceiveBytes({24, 90, 40, 32, 120, 60, 20, 0, 128, 130, 0x01, 0x80});
    EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(TheLargeDisplayWindow->valueLabels[4]->text(), QStringLiteral("800 об/м"));
    EXPECT_EQ(TheLargeDisplayWindow->fuelPer100Label->text(), QStringLiteral("999,0л/100"));
    // 0x01 in byte 11 lights the first indicator and 0x80 in byte 12 the last.
    EXPECT_EQ(Fill(TheLargeDisplayWindow->indicators[1]), kLime);
    EXPECT_EQ(Fill(TheLargeDisplayWindow->indicators[12]), kLime);
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 1);
    TheMainWindow->SwitchState(true);
}

TEST_F(LargeDisplayTest, ItsPositionBarMovesTheMainFrame) {
    Record(5);
    TheMainWindow->positionBar->setValue(1);
    TheLargeDisplayWindow->positionBar->setValue(4);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 1) << "hidden, the bar does not act";
    Open();
    // Opening brings the bar back from 4, where it was moved while hidden, to the main window's
    // frame 1. Without this, setting it to 4 below would be no change and would send no signal.
    ASSERT_EQ(TheLargeDisplayWindow->positionBar->value(), 1);
    TheLargeDisplayWindow->positionBar->setValue(4);
    EXPECT_EQ(TheMainWindow->positionBar->value(), 4);
    EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("4 / 5"));
    EXPECT_EQ(Values(), MainValues(4));
    TheLargeDisplayWindow->close();
    EXPECT_TRUE(TheMainWindow->isVisible());
    // The main window shows the frame chosen on the large display once it is visible again.
    EXPECT_EQ(FrameLine(), QStringLiteral("4 / 5"));
}

TEST_F(LargeDisplayTest, ReplayFromItShowsHashOnBothButtonsAndStopsAtTheEnd) {
    Record(4);
    TheMainWindow->positionBar->setValue(2);
    Open();
    TheLargeDisplayWindow->replayButton->click();
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral("#"));
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral("#"));
    ASSERT_TRUE(TheMainWindow->replayTimer->isActive());
    for (int expected = 3; expected <= 4; ++expected) {
        // The test makes the steps itself instead of waiting for the timer. From frame 2 of 4 two
        // steps reach 3 and 4, and the third finds no further frame and ends the replay.
        TheMainWindow->ReplayStep();
        EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("%1 / 4").arg(expected));
        EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), expected);
    }
    TheMainWindow->ReplayStep();
    EXPECT_FALSE(TheMainWindow->replayTimer->isActive());
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral(">"));
    EXPECT_EQ(TheMainWindow->replayButton->text(), QStringLiteral(">"));
    // With nothing left to play, the click only puts a message in the info field and the button
    // keeps its ">".
    TheLargeDisplayWindow->replayButton->click(); // at the last frame now
    EXPECT_EQ(TheLargeDisplayWindow->infoField->text(), QStringLiteral("Что проигравать то?"));
    EXPECT_EQ(TheLargeDisplayWindow->replayButton->text(), QStringLiteral(">"));
}

TEST_F(LargeDisplayTest, HiddenItIsLeftAlone) {
    // Both indicator bytes are 0xFF, so any drawing at all would light the boxes and replace the
    // starting texts.
    ReceiveBytes({24, 90, 40, 32, 120, 60, 20, 0, 128, 130, 0xFF, 0xFF});
    EXPECT_EQ(TheLargeDisplayWindow->frameCounterLabel->text(), QStringLiteral("1/1"));
    EXPECT_EQ(TheLargeDisplayWindow->valueLabels[1]->text(), QStringLiteral("0"));
    EXPECT_TRUE(TheLargeDisplayWindow->indicators[1]->pixmap().isNull());
    // NextFrame is not set to 1 here as in other tests, and the frame lands at number 2.
    EXPECT_EQ(TheLargeDisplayWindow->positionBar->value(), 2) << "its bar still follows the intake";
}

// Every text a value label can get keeps within it, under every unit setting and the injector
// settings' extremes: a clipped digit on the dashboard would be read wrong.
TEST_F(LargeDisplayTest, EveryValueTextFitsItsLabel) {
    for (int meter = 1; meter <= 6; ++meter)
        for (int units = 1; units <= 2; ++units) {
            // The three two-way settings change together, which gives 6 * 2 * 10 * 256 = 30,720
            // texts to measure.
            Settings s;
            s.AirMeter = meter;
            s.CoolantSensor = units;
            s.IdleValveUnit = units;
            s.ThrottleUnit = units;
            for (int k = 1; k <= 10; ++k)
                for (int raw = 0; raw <= 255; ++raw) {
                    const QString text = QString::fromStdString(AnalogText(k, static_cast<uint8_t>(raw), s));
                    // Fatal, so one text that is too wide stops the test instead of reporting
                    // thousands of failures.
                    ASSERT_TRUE(Fits(TheLargeDisplayWindow->valueLabels[static_cast<size_t>(k)], text))
                        << text.toStdString() << " air meter " << meter;
                }
        }
    Settings most;
    most.InjectorFlow = 500;
    most.InjectorCount = 12;
    most.InjectionsPerCycle = 4;
    Frame f;
    // The largest injection and engine speed values give the highest hourly consumption. Speed 1
    // is the smallest divisor, so it gives the longest figure per 100 km; speed 0 would give only
    // the fixed 999,0.
    f.Analog[1] = f.Analog[4] = 255;
    f.Analog[8] = 1;
    // The highest frame number is passed as both position and total, which makes the counter text
    // as long as it can get.
    const DisplayText t = FrameLines(f, kMaxFrames, kMaxFrames, most);
    // The formatter returns the number without its unit, so the unit is attached here as the
    // window does it, with no space.
    EXPECT_TRUE(Fits(TheLargeDisplayWindow->fuelRateLabel,
                     QString::fromStdString(t.Values[23]) + QStringLiteral("л/ч")));
    EXPECT_TRUE(Fits(TheLargeDisplayWindow->fuelPer100Label,
                     QString::fromStdString(t.Values[24]) + QStringLiteral("л/100")));
    EXPECT_TRUE(Fits(TheLargeDisplayWindow->frameCounterLabel, QString::fromStdString(t.Values[26])));
}
