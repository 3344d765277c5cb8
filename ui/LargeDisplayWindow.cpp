#include "LargeDisplayWindow.h"

#include "Dialogs.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "recording/Decode.h"
#include "recording/ParameterTable.h"
#include "recording/StatusBits.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

namespace {

// The basic colours of the rows, the fuel texts and the indicator fills.
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kTeal(0, 128, 128);
const QColor kLime(0, 255, 0);

constexpr int kTextPixels = 24;
constexpr int kCaptionRight = 198; // the row captions end here
constexpr int kValueLeft = 210;
constexpr int kImageLeft = 416;
constexpr int kImageCaptionLeft = 466;
constexpr int kWidth = 687;
constexpr int kHeight = 473;

// The rows of the ten parameters in byte order; their captions come from the parameter table.
struct Row {
    int Top;
    QColor Colour;
};

const Row kRows[kParameterCount] = {
    {48, kBlue}, {80, kGreen}, {112, kRed},   {144, kBlue}, {176, kGreen},
    {208, kRed}, {240, kBlue}, {272, kGreen}, {304, kRed},  {336, kBlue},
};

// The tops of the twelve indicators, in the order of the status-bit table.
constexpr int kIndicatorTops[kStatusBitCount] = {48, 80, 112, 144, 176, 208, 240, 272, 304, 336, 368, 400};

// Long value texts of every row under each unit setting: the value column's face is narrowed
// until all of them fit (the GUI tests check every value of every row).
const QStringList kWidestValues = {
    QStringLiteral("31,88 мс."),      QStringLiteral("89,9 град."), QStringLiteral("100,0 %"),
    QStringLiteral("255 шаг"),        QStringLiteral("6375 об/м"),  QStringLiteral("166,1 kPa"),
    QStringLiteral("1246 мм.рт.ст."), QStringLiteral("255,0 гр/c"), QStringLiteral("5,00 В"),
    QStringLiteral("-40,0 град.С"),   QStringLiteral("127,5 %."),   QStringLiteral("255 км/ч")};

QLabel* NewText(QWidget* parent, const QString& text, const QFont& font, const QColor& colour, QRect place,
                Qt::Alignment alignment = Qt::AlignLeft) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(alignment | Qt::AlignTop);
    l->setGeometry(place);
    return l;
}

QStringList RowCaptions() {
    QStringList list;
    for (int k = 1; k <= kParameterCount; ++k)
        list << QString::fromUtf8(LargeCaption(ParameterOfByte(k), TheSettings));
    return list;
}

QStringList IndicatorCaptions() {
    QStringList list;
    for (const StatusBit& status : kStatusBits)
        list << QString::fromUtf8(StatusCaption(status, TheSettings));
    return list;
}

// One indicator picture: the whole 41 x 25 area filled with fill inside the default black
// one-pixel outline, the digit in 12-point (16-pixel) bold black type with its cell at (16, 3).
QPixmap IndicatorPicture(const QColor& fill, const QString& digit) {
    QImage image(41, 25, QImage::Format_RGB32);
    image.fill(fill);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 40, 24); // outline on x 0 and 40, y 0 and 24
    painter.setFont(WindowFont(16, true));
    painter.drawText(QRect(16, 3, 41 - 16, 25 - 3), Qt::AlignLeft | Qt::AlignTop, digit);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

LargeDisplayWindow::LargeDisplayWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, tr("Большой шрифт"), kWidth, kHeight);
    on_ = IndicatorPicture(kLime, QStringLiteral("1"));
    off_ = IndicatorPicture(kRed, QStringLiteral("0"));

    infoField = new QLineEdit(tr("Информационное поле"), this);
    infoField->setGeometry(8, 8, 505, 28);
    infoField->setFont(WindowFont(16, true));
    infoField->setReadOnly(true);

    // The style pads buttons for larger captions; these are sized for their 19-pixel text.
    const QFont buttonFont = WindowFont(19, true);
    readButton = new QPushButton(tr("Читать"), this);
    readButton->setGeometry(528, 8, 97, 25);
    readButton->setFont(FittedFont(buttonFont, {tr("Читать"), tr("Стоп")}, 97 - 8));
    readButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    replayButton = new QPushButton(QStringLiteral(">"), this);
    replayButton->setGeometry(640, 8, 33, 25);
    replayButton->setFont(buttonFont);
    replayButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    replayButton->setToolTip(tr("Начать/остановить проигрывание записи"));

    // The places were measured for a narrow face: a wider stand-in is narrowed so that every
    // caption and value keeps to its column.
    const QFont big = WindowFont(kTextPixels, true);
    const int lineHeight = QFontMetrics(big).height();
    const QFont rowFont = FittedFont(big, RowCaptions(), kCaptionRight - 4);
    const QFont valueFont = FittedFont(big, kWidestValues, kImageLeft - 6 - kValueLeft);
    for (int k = 1; k <= 10; ++k) {
        const Row& row = kRows[k - 1];
        rowCaptions[static_cast<size_t>(k)] =
            NewText(this, QString::fromUtf8(LargeCaption(ParameterOfByte(k), TheSettings)), rowFont,
                    row.Colour, {4, row.Top, kCaptionRight - 4, lineHeight}, Qt::AlignRight);
        QLabel* value = NewText(this, QStringLiteral("0"), valueFont, row.Colour,
                                {kValueLeft, row.Top, kImageLeft - 6 - kValueLeft, lineHeight});
        value->setObjectName(QStringLiteral("Label%1").arg(10 + k));
        valueLabels[static_cast<size_t>(k)] = value;
    }

    const QFont indicatorFont = FittedFont(big, IndicatorCaptions(), kWidth - 4 - kImageCaptionLeft);
    for (int k = 1; k <= 12; ++k) {
        const StatusBit& status = kStatusBits[static_cast<size_t>(k - 1)];
        const int top = kIndicatorTops[k - 1];
        auto* box = new QLabel(this);
        box->setObjectName(QStringLiteral("Image%1").arg(k));
        box->setGeometry(kImageLeft, top, 41, 25);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        indicators[static_cast<size_t>(k)] = box;
        indicatorCaptions[static_cast<size_t>(k)] =
            NewText(this, QString::fromUtf8(StatusCaption(status, TheSettings)), indicatorFont, Qt::black,
                    {kImageCaptionLeft, top, kWidth - 4 - kImageCaptionLeft, lineHeight});
    }

    // Frame counter and fuel: the captions at their places, each value label beside its caption,
    // wide enough for the longest text it can get ("2000 / 2000 (сбой)", "9754,00л/ч", "9,75E5л/100").
    QLabel* frameCaption = NewText(this, tr("Кадр:"), big, Qt::black, {60, 376, 0, lineHeight});
    frameCaption->resize(QFontMetrics(big).horizontalAdvance(frameCaption->text()) + 2, lineHeight);
    const int counterLeft = frameCaption->geometry().right() + 8;
    frameCounterLabel =
        NewText(this, QStringLiteral("1/1"),
                FittedFont(big, {QStringLiteral("2000 / 2000"), QStringLiteral("2000 / 2000 (сбой)")},
                           kImageLeft - 6 - counterLeft),
                Qt::black, {counterLeft, 376, kImageLeft - 6 - counterLeft, lineHeight});

    QLabel* fuelCaption = NewText(this, tr("Расход:"), big, kRed, {20, 408, 0, lineHeight});
    fuelCaption->resize(QFontMetrics(big).horizontalAdvance(fuelCaption->text()) + 2, lineHeight);
    const int rateLeft = fuelCaption->geometry().right() + 8;
    const int per100Left = rateLeft + (kImageLeft - 4 - rateLeft) * 9 / 20;
    fuelFont_ = big;
    fuelRateLabel =
        NewText(this, tr("0 л/ч"), big, kTeal, {rateLeft, 408, per100Left - 6 - rateLeft, lineHeight});
    fuelPer100Label = NewText(this, tr("999,0 л/100"), big, kRed,
                              {per100Left, 408, kImageLeft - 4 - per100Left, lineHeight});
    FitFuelFonts(QStringLiteral("л/ч"), QStringLiteral("л/100"), false);
    frameCounterLabel->setObjectName(QStringLiteral("frameCounterLabel"));
    fuelRateLabel->setObjectName(QStringLiteral("fuelRateLabel"));
    fuelPer100Label->setObjectName(QStringLiteral("fuelPer100Label"));

    positionBar = new QScrollBar(Qt::Horizontal, this);
    positionBar->setGeometry(8, 448, 673, 17);
    positionBar->setRange(1, 1);
    positionBar->setValue(1);

    connect(readButton, &QPushButton::clicked, this, &LargeDisplayWindow::ToggleReading);
    connect(replayButton, &QPushButton::clicked, this, &LargeDisplayWindow::ToggleReplay);
    connect(positionBar, &QScrollBar::valueChanged, this, &LargeDisplayWindow::MoveToPosition);
}

void LargeDisplayWindow::FitFuelFonts(const QString& rateUnit, const QString& economyUnit, bool imperial) {
    const QString units = rateUnit + QLatin1Char('|') + economyUnit;
    if (units == fittedUnits_)
        return;
    fittedUnits_ = units;
    // The widest numbers each line can show: 9754,00 l/h (2576,865 US gal/h, one decimal more),
    // an economy past its bound in exponent form, a standstill as the bound 999,0.
    fuelRateLabel->setFont(FittedFont(
        fuelFont_, {(imperial ? QStringLiteral("2576,865") : QStringLiteral("9754,00")) + rateUnit},
        fuelRateLabel->width()));
    fuelPer100Label->setFont(FittedFont(
        fuelFont_, {QStringLiteral("9,75E5") + economyUnit, QStringLiteral("999,0 ") + economyUnit},
        fuelPer100Label->width()));
}

void LargeDisplayWindow::FollowMainFrame(int p, int maximum) {
    positionBar->setMaximum(maximum);
    positionBar->setValue(p);
}

void LargeDisplayWindow::SetReadCaption(const QString& caption) {
    readButton->setText(caption);
}

void LargeDisplayWindow::SetReplayCaption(const QString& caption) {
    replayButton->setText(caption);
}

void LargeDisplayWindow::SetInfoText(const QString& text) {
    infoField->setText(text);
}

void LargeDisplayWindow::ToggleReading() {
    if (TheMainWindow)
        TheMainWindow->ToggleReading();
}

void LargeDisplayWindow::ToggleReplay() {
    if (TheMainWindow)
        TheMainWindow->ToggleReplay();
}

void LargeDisplayWindow::MoveToPosition() {
    if (!TheMainWindow || !isVisible())
        return;
    TheMainWindow->FollowStandIn(positionBar->value(), positionBar->maximum());
}

void LargeDisplayWindow::ShowFrameTexts(const DisplayText& texts, const Frame& f) {
    auto line = [&texts](int k) { return QString::fromStdString(texts.Values[static_cast<size_t>(k)]); };
    // No space before the units here, unlike the start texts: the numbers need the room.
    // The units of the fuel lines as the decoding gives them under the unit system in force.
    const QString rateUnit = QString::fromUtf8(FuelRateUnit(TheSettings));
    const QString economyUnit = QString::fromUtf8(FuelEconomyUnit(TheSettings));
    FitFuelFonts(rateUnit, economyUnit, TheSettings.Units == UnitSystem::Imperial);
    fuelRateLabel->setText(line(23) + rateUnit);
    fuelPer100Label->setText(line(24) + economyUnit);
    for (int k = 1; k <= 10; ++k)
        valueLabels[static_cast<size_t>(k)]->setText(line(k));
    for (int k = 1; k <= 12; ++k) {
        if (IsSet(kStatusBits[static_cast<size_t>(k - 1)], f))
            LightIndicator(k);
        else
            DarkenIndicator(k);
    }
    frameCounterLabel->setText(f.Suspect ? line(26) + tr(" (сбой)") : line(26));
}

void LargeDisplayWindow::Draw(int k, const QPixmap& picture) {
    if (k >= 1 && k <= 12)
        indicators[static_cast<size_t>(k)]->setPixmap(picture);
}

void LargeDisplayWindow::LightIndicator(int k) {
    Draw(k, on_);
}

void LargeDisplayWindow::DarkenIndicator(int k) {
    Draw(k, off_);
}

void LargeDisplayWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window coming back from the task bar is no new opening.
    if (!e->spontaneous() && TheMainWindow)
        TheMainWindow->MoveToPosition();
}

void LargeDisplayWindow::closeEvent(QCloseEvent* e) {
    e->accept();
}
