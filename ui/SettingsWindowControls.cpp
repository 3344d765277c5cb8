// The settings window's controls and their places: three groups, the five unit panels, the
// reception boxes, the injector panel with its fields set into the text lines, and "Ок".
#include "Dialogs.h"
#include "SettingsWindow.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The panels' cream background.
const QColor kCream(255, 251, 240);

constexpr int kBoxHeight = 17;

// Where a group's content starts: a little below its title.
int ContentTop(const QGroupBox* g) {
    return g->contentsRect().top() + 2;
}

// A check box that reports the release of any mouse button over itself to its window, after the
// box's own click handling: the window's refill then sets the tick from the setting. The
// keyboard's space bar still toggles the tick, and reports nothing.
class ActionBox final : public QCheckBox {
public:
    ActionBox(const QString& caption, QWidget* parent, SettingsWindow* window)
        : QCheckBox(caption, parent), window_(window) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QCheckBox::mouseReleaseEvent(e);
        // Over the box means over its tick mark or caption, the part that toggles it.
        if (isEnabled() && hitButton(e->position().toPoint())) {
            window_->BoxReleased(this);
            e->accept(); // also a right or middle button's: the window behind has nothing to do
        }
    }

private:
    SettingsWindow* window_;
};

// A group at left, top and width whose frame holds content pixels of height below its title;
// the title's height is the platform style's, so the group grows to fit it.
QGroupBox* Group(QWidget* parent, const QString& title, int left, int top, int width, int content) {
    auto* g = new QGroupBox(title, parent);
    g->setFont(WindowFont(11, true));
    g->setGeometry(left, top, width, ContentTop(g) + content + 5);
    return g;
}

// A raised panel with its heading centred at the top; cream ones fill their background.
QFrame* Panel(QWidget* parent, const QString& heading, QRect place, bool cream, int headingPixels = 11) {
    auto* p = new QFrame(parent);
    p->setGeometry(place);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setFont(WindowFont(11));
    if (cream) {
        QPalette palette = p->palette();
        palette.setColor(QPalette::Window, kCream);
        p->setPalette(palette);
        p->setAutoFillBackground(true);
    }
    auto* l = new QLabel(heading, p);
    l->setFont(WindowFont(headingPixels, true));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setGeometry(2, 3, place.width() - 4, QFontMetrics(l->font()).height() + 1);
    return p;
}

QCheckBox* Box(QFrame* panel, const QString& caption, int top, SettingsWindow* window) {
    QCheckBox* b = window ? new ActionBox(caption, panel, window) : new QCheckBox(caption, panel);
    b->setGeometry(10, top, panel->width() - 16, kBoxHeight);
    b->setFont(WindowFont(11));
    return b;
}

QCheckBox* ReceptionBox(QGroupBox* group, const QString& caption, int top) {
    auto* b = new QCheckBox(caption, group);
    b->setGeometry(18, top, 260, kBoxHeight);
    b->setFont(WindowFont(11));
    return b;
}

// One injector line: the text as a label and the field laid over the run of blanks inside it,
// measured in the label's own font so that the field sits in the gap whatever face stands in.
QLineEdit* FieldInLine(QFrame* panel, QLabel*& label, const QString& text, int top) {
    label = new QLabel(text, panel);
    label->setFont(WindowFont(13));
    label->move(12, top);
    label->adjustSize();
    const qsizetype start = text.indexOf(QStringLiteral("  "));
    qsizetype end = start;
    while (end < text.size() && text[end] == QLatin1Char(' '))
        ++end;
    const QFontMetrics metrics(label->font());
    const int gapLeft = label->x() + metrics.horizontalAdvance(text.left(start));
    const int gapWidth = metrics.horizontalAdvance(text.mid(start, end - start));
    auto* e = new QLineEdit(panel);
    e->setFont(WindowFont(13));
    constexpr int kFieldHeight = 20;
    e->setGeometry(gapLeft + 3, top + (label->height() - kFieldHeight) / 2, gapWidth - 6, kFieldHeight);
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px 1px; }"));
    return e;
}

} // namespace

void SettingsWindow::BuildControls() {
    constexpr int kGap = 6; // between the groups
    unitsGroup = Group(this, tr("Настройка единиц измерений"), 8, 4, 561, 224);
    int y = ContentTop(unitsGroup);
    presetPanel = Panel(unitsGroup, tr("Стандартные для двигателя"), {8, y, 268, 96}, false);
    presetAFeBox = Box(presetPanel, QStringLiteral("(4,5,7)A-FE; (3,4,5)S-FE; 4A-GE"), 22, this);
    preset1GGteBox = Box(presetPanel, QStringLiteral("1G-GTE"), 40, this);
    preset1JzGteBox = Box(presetPanel, QStringLiteral("1JZ-GTE"), 58, this);
    ownSettingsBox = Box(presetPanel, tr("Свои настройки"), 76, this);
    // Shown so that users see which engines are meant to follow, but not selectable.
    preset1GGteBox->setEnabled(false);
    preset1JzGteBox->setEnabled(false);

    throttlePanel = Panel(unitsGroup, tr("Дроссельная заслонка"), {8, y + 100, 268, 60}, true);
    throttleDegreesBox = Box(throttlePanel, tr("Градусы (Град.)"), 22, this);
    throttlePercentBox = Box(throttlePanel, tr("Проценты (%)"), 40, this);

    temperaturePanel = Panel(unitsGroup, tr("Температурная зависимость"), {8, y + 164, 268, 60}, false);
    temperatureDirectBox = Box(temperaturePanel, tr("Прямая"), 22, this);
    temperatureInverseBox = Box(temperaturePanel, tr("Обратная"), 40, this);

    airMeterPanel = Panel(unitsGroup, tr("Измеритель на впуске"), {284, y, 269, 160}, false);
    mapKpaBox = Box(airMeterPanel, tr("MAP, кПа"), 22, this);
    mapMmHgBox = Box(airMeterPanel, tr("MAP, мм.рт.ст."), 44, this);
    turboMapKpaBox = Box(airMeterPanel, tr("MAP-Turbo, кПа"), 66, this);
    turboMapMmHgBox = Box(airMeterPanel, tr("MAP-Turbo, мм.рт.ст."), 88, this);
    mafBox = Box(airMeterPanel, tr("MAF, гр./сек."), 110, this);
    vafBox = Box(airMeterPanel, tr("VAF, В"), 132, this);

    idleValvePanel = Panel(unitsGroup, tr("Клапан холостого хода"), {284, y + 164, 269, 60}, false);
    idleValvePercentBox = Box(idleValvePanel, tr("% от 255"), 22, this);
    idleValveStepsBox = Box(idleValvePanel, tr("Шаг"), 40, this);

    receptionGroup = Group(this, tr("Настройка приёма"), 8, unitsGroup->geometry().bottom() + kGap, 561, 54);
    y = ContentTop(receptionGroup);
    invertingCableBox = ReceptionBox(receptionGroup, tr("Инверсный адптер"), y);
    dtrBox = ReceptionBox(receptionGroup, tr("Напряжение лог.1 на DTR"), y + 18);
    reduceCpuLoadBox = ReceptionBox(receptionGroup, tr("Пониженная загрузка ЦП"), y + 36);

    const int lastTop = receptionGroup->geometry().bottom() + kGap;
    extrasGroup = Group(this, tr("Дополнительные настройки"), 8, lastTop, 465, 89);
    y = ContentTop(extrasGroup);
    fuelPanel = Panel(extrasGroup, tr("Для расчёта ОРИЕНТИРОВОЧНОГО расхода"), {8, y, 449, 89}, true, 13);
    injectorFlowField = FieldInLine(fuelPanel, injectorLabels[0],
                                    tr("Производительность форсунки                гр/15сек"), 24);
    injectorCountField =
        FieldInLine(fuelPanel, injectorLabels[1], tr("Количество форсунок           шт"), 45);
    injectionsPerCycleField = FieldInLine(fuelPanel, injectorLabels[2],
                                          tr("Форсунки работают           раз за 2 об. коленвала"), 66);

    okButton = new QPushButton(tr("Ок"), this);
    // As tall as the last group, beside it.
    okButton->setGeometry(481, lastTop + 6, 88, extrasGroup->height() - 6);
    okButton->setFont(WindowFont(16, true));
    connect(okButton, &QPushButton::clicked, this, &SettingsWindow::OnOk);
    PressOnEnter(this, okButton);
}

std::array<QCheckBox*, 10> SettingsWindow::UnitBoxes() const {
    return {idleValvePercentBox,   turboMapMmHgBox, idleValveStepsBox, temperatureDirectBox,
            temperatureInverseBox, mapKpaBox,       mapMmHgBox,        mafBox,
            turboMapKpaBox,        vafBox};
}
