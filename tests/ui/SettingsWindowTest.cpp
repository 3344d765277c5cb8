// The settings window driven as a user drives it: the boxes that act on a mouse release, the
// refill that keeps each group a set of radio buttons, the presets, the validated close and what
// it applies (the port reopened with the new DTR level, the main window redrawn), and the exit
// while the window is open.
#include "MainWindowFixture.h"

#include "ui/GraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A mouse click as the window system delivers it, on the box's tick mark: to the window, which
// finds the box under the pointer, holds it for the release and passes on what it ignores.
void ClickBox(QCheckBox* box, Qt::MouseButton button = Qt::LeftButton) {
    // The clicks go to the native window rather than to the box, so Qt's own hit test, grab and
    // propagation take part. A box that is disabled or covered is therefore treated as it would be
    // for a real pointer.
    QWidget* form = box->window();
    // windowHandle() is null until the top-level widget has a native window, so the form must have
    // been shown before a click. The ASSERT below leaves only this helper: the calling test goes
    // on after it.
    QWindow* window = form->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is shown";
    // The point is 6 pixels in from the left edge at half height: a box 20 pixels high is hit at
    // (6, 10) of its own coordinates, then mapped to the form.
    const QPointF at = box->mapTo(form, QPointF(6, box->height() / 2.0));
    const QPointF global = form->mapToGlobal(at);
    // The receiver is the window itself, so the local and the scene position are the same point.
    // On the press the button is also among those held down; on the release nothing is held any
    // more, which is why the last button argument becomes NoButton.
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

// The keys are sent straight to the widget, so no focus or active window is needed. Both halves
// matter: a Qt button goes down on the press of Space and toggles on its release.
void PressSpace(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w, &release);
}

// Binary mode keeps the "\r\n" line ends that the settings file checks look for. A file that
// cannot be opened gives an empty string, so such a check fails on its find() and nothing throws.
std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The boxes of one radio group, by member.
using BoxMember = QCheckBox* SettingsWindow::*;
// Members are listed instead of widgets because these lists are built before any test runs; the
// window is looked up only when a member is applied to it. The order follows the AirMeter values:
// mapKpaBox stands for 1 and vafBox for 6.
const std::vector<BoxMember> kIntakeBoxes{&SettingsWindow::mapKpaBox,      &SettingsWindow::mapMmHgBox,
                                          &SettingsWindow::turboMapKpaBox, &SettingsWindow::turboMapMmHgBox,
                                          &SettingsWindow::mafBox,         &SettingsWindow::vafBox};
// In IdleValveUnit, percent is 1 and steps is 2.
const std::vector<BoxMember> kValveBoxes{&SettingsWindow::idleValvePercentBox,
                                         &SettingsWindow::idleValveStepsBox};
// In CoolantSensor, direct is 1 and inverse is 2.
const std::vector<BoxMember> kTemperatureBoxes{&SettingsWindow::temperatureDirectBox,
                                               &SettingsWindow::temperatureInverseBox};
// In ThrottleUnit, degrees is 1 and percent is 2.
const std::vector<BoxMember> kThrottleBoxes{&SettingsWindow::throttleDegreesBox,
                                            &SettingsWindow::throttlePercentBox};
const std::vector<BoxMember> kPresetBoxes{&SettingsWindow::ownSettingsBox, &SettingsWindow::presetAFeBox,
                                          &SettingsWindow::preset1GGteBox, &SettingsWindow::preset1JzGteBox};

// The members of group that are ticked.
std::vector<BoxMember> Ticked(const std::vector<BoxMember>& group) {
    // The result keeps the order of group and holds every tick found, not just the first.
    // Comparing it with a one-element vector thus proves two things: that box is ticked, and no
    // other box of the group is.
    std::vector<BoxMember> r;
    for (BoxMember b : group)
        if ((TheSettingsWindow->*b)->isChecked())
            r.push_back(b);
    return r;
}

// Adds the two steps that nearly every test here starts with. Open() has to come before
// SetFields(), because opening fills the fields from the settings and would overwrite the texts.
class SettingsWindowTest : public MainWindowTest {
protected:
    // The menu command, with the unit boxes free unless a test wants a preset.
    void Open(int preset = 0) {
        // Written before the command runs, since the opening window reads the preset to decide
        // which box to tick and whether to lock the unit boxes. The argument replaces any preset a
        // test had stored earlier.
        TheSettings.EnginePreset = preset;
        TheMainWindow->settingsAction->trigger();
        ASSERT_TRUE(TheSettingsWindow->isVisible());
    }
    // Changes only the text of the fields. The settings keep their old numbers until a close
    // accepts all three.
    void SetFields(const QString& flow, const QString& count, const QString& frequency) {
        TheSettingsWindow->injectorFlowField->setText(flow);
        TheSettingsWindow->injectorCountField->setText(count);
        TheSettingsWindow->injectionsPerCycleField->setText(frequency);
    }
};

} // namespace

TEST_F(SettingsWindowTest, CaptionsAreExact) {
    EXPECT_EQ(TheSettingsWindow->windowTitle(), QStringLiteral("Окно настроек"));
    EXPECT_EQ(TheSettingsWindow->unitsGroup->title(), QStringLiteral("Настройка единиц измерений"));
    EXPECT_EQ(TheSettingsWindow->receptionGroup->title(), QStringLiteral("Настройка приёма"));
    EXPECT_EQ(TheSettingsWindow->extrasGroup->title(), QStringLiteral("Дополнительные настройки"));
    // Each panel is paired with its heading as UTF-8 bytes, decoded at the comparison below.
    const std::vector<std::pair<QFrame*, const char*>> headings{
        {TheSettingsWindow->presetPanel, "Стандартные для двигателя"},
        {TheSettingsWindow->throttlePanel, "Дроссельная заслонка"},
        {TheSettingsWindow->airMeterPanel, "Измеритель на впуске"},
        {TheSettingsWindow->idleValvePanel, "Клапан холостого хода"},
        {TheSettingsWindow->temperaturePanel, "Температурная зависимость"},
        {TheSettingsWindow->fuelPanel, "Для расчёта ОРИЕНТИРОВОЧНОГО расхода"}};
    for (const auto& [panel, heading] : headings) {
        // The heading is expected to be the first QLabel among the panel's direct children. The
        // fuel panel holds the injector labels as well, so its heading has to come ahead of them.
        const auto labels = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.front()->text(), QString::fromUtf8(heading));
    }
    const std::vector<std::pair<QCheckBox*, const char*>> boxes{
        {TheSettingsWindow->presetAFeBox, "(4,5,7)A-FE; (3,4,5)S-FE; 4A-GE"},
        {TheSettingsWindow->preset1GGteBox, "1G-GTE"},
        {TheSettingsWindow->preset1JzGteBox, "1JZ-GTE"},
        {TheSettingsWindow->ownSettingsBox, "Свои настройки"},
        {TheSettingsWindow->throttleDegreesBox, "Градусы (Град.)"},
        {TheSettingsWindow->throttlePercentBox, "Проценты (%)"},
        {TheSettingsWindow->mapKpaBox, "MAP, кПа"},
        {TheSettingsWindow->mapMmHgBox, "MAP, мм.рт.ст."},
        {TheSettingsWindow->turboMapKpaBox, "MAP-Turbo, кПа"},
        {TheSettingsWindow->turboMapMmHgBox, "MAP-Turbo, мм.рт.ст."},
        {TheSettingsWindow->mafBox, "MAF, гр./сек."},
        {TheSettingsWindow->vafBox, "VAF, В"},
        {TheSettingsWindow->idleValvePercentBox, "% от 255"},
        {TheSettingsWindow->idleValveStepsBox, "Шаг"},
        {TheSettingsWindow->temperatureDirectBox, "Прямая"},
        {TheSettingsWindow->temperatureInverseBox, "Обратная"},
        {TheSettingsWindow->invertingCableBox, "Инверсный адптер"},
        {TheSettingsWindow->dtrBox, "Напряжение лог.1 на DTR"},
        {TheSettingsWindow->reduceCpuLoadBox, "Пониженная загрузка ЦП"}};
    for (const auto& [box, caption] : boxes) {
        EXPECT_EQ(box->text(), QString::fromUtf8(caption));
        // A caption cut off by its box would hide the unit the user is choosing.
        EXPECT_LE(box->sizeHint().width(), box->width()) << caption;
        // geometry() is given in the parent's coordinates, so it can be held against the parent's
        // rect() without any mapping.
        EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry())) << caption;
    }
    // The run of blanks is part of the caption: it leaves the gap in which the input field lies,
    // and the layout test finds that gap by looking for two blanks in a row.
    EXPECT_EQ(TheSettingsWindow->injectorLabels[0]->text(),
              QStringLiteral("Производительность форсунки                гр/15сек"));
    EXPECT_EQ(TheSettingsWindow->injectorLabels[1]->text(),
              QStringLiteral("Количество форсунок           шт"));
    EXPECT_EQ(TheSettingsWindow->injectorLabels[2]->text(),
              QStringLiteral("Форсунки работают           раз за 2 об. коленвала"));
    EXPECT_EQ(TheSettingsWindow->okButton->text(), QStringLiteral("Ок"));
    EXPECT_TRUE(TheSettingsWindow->okButton->font().bold());
    // These two presets are shown but cannot be picked by the user. A stored preset can still tick
    // one of them, as the opening test does with the value 3.
    EXPECT_FALSE(TheSettingsWindow->preset1GGteBox->isEnabled());
    EXPECT_FALSE(TheSettingsWindow->preset1JzGteBox->isEnabled());
}

TEST_F(SettingsWindowTest, PanelsAndGroupsDoNotOverlap) {
    // geometry() is relative to the parent, so rectangles may be compared only between siblings.
    // These five lie in unitsGroup; the list further down holds the children of the window itself.
    const std::vector<QWidget*> panels{TheSettingsWindow->presetPanel, TheSettingsWindow->throttlePanel,
                                       TheSettingsWindow->airMeterPanel, TheSettingsWindow->idleValvePanel,
                                       TheSettingsWindow->temperaturePanel};
    for (size_t i = 0; i < panels.size(); ++i) {
        // contentsRect() leaves out the frame and title of the group box, so a panel that slid
        // under the title would fail here.
        EXPECT_TRUE(TheSettingsWindow->unitsGroup->contentsRect().contains(panels[i]->geometry())) << i;
        // Starting at i + 1 compares each pair once and never a panel with itself: five panels
        // make 10 pairs.
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(panels[i]->geometry().intersects(panels[j]->geometry())) << i << " " << j;
    }
    const std::vector<QWidget*> top{TheSettingsWindow->unitsGroup, TheSettingsWindow->receptionGroup,
                                    TheSettingsWindow->extrasGroup, TheSettingsWindow->okButton};
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_TRUE(TheSettingsWindow->rect().contains(top[i]->geometry())) << i;
        for (size_t j = i + 1; j < top.size(); ++j)
            EXPECT_FALSE(top[i]->geometry().intersects(top[j]->geometry())) << i << " " << j;
    }
    EXPECT_TRUE(
        TheSettingsWindow->extrasGroup->contentsRect().contains(TheSettingsWindow->fuelPanel->geometry()));
    // Each field sits in the blank run of its line: the words before and after stay readable.
    for (auto [label, edit] :
         {std::pair{TheSettingsWindow->injectorLabels[0], TheSettingsWindow->injectorFlowField},
          std::pair{TheSettingsWindow->injectorLabels[1], TheSettingsWindow->injectorCountField},
          std::pair{TheSettingsWindow->injectorLabels[2], TheSettingsWindow->injectionsPerCycleField}}) {
        // The gap is measured from the caption. In "Количество форсунок           шт" the first
        // double blank is at index 19, so the field may start after the width of those 19
        // characters, and "шт" is the tail it must not cover.
        const QString text = label->text();
        const QFontMetrics m(label->font());
        const int before = label->x() + m.horizontalAdvance(text.left(text.indexOf(QStringLiteral("  "))));
        // Only double blanks are searched for, so the single ones within "раз за 2 об. коленвала"
        // do not split that tail. Adding 2 steps over the pair that was found.
        const QString tail = text.mid(text.lastIndexOf(QStringLiteral("  ")) + 2);
        // The tail starts where the full text ends, less the tail's own width.
        const int after = label->x() + m.horizontalAdvance(text) - m.horizontalAdvance(tail);
        EXPECT_GE(edit->x(), before) << text.toStdString();
        EXPECT_LE(edit->geometry().right(), after) << text.toStdString();
        // All three fields are measured against the same text: 500 is the upper limit of the flow,
        // and the limits of the others, 12 and 4, are shorter.
        EXPECT_GE(edit->width(), QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("500")) + 4)
            << "the largest value fits";
        EXPECT_TRUE(TheSettingsWindow->fuelPanel->rect().contains(edit->geometry()));
        EXPECT_TRUE(TheSettingsWindow->fuelPanel->rect().contains(label->geometry()));
    }
}

TEST_F(SettingsWindowTest, ThrottleAndInjectorPanelsAreCream) {
    Open();
    // grab() paints the window together with its children, so a point mapped to window coordinates
    // is the pixel to read, given a device pixel ratio of 1.
    const QImage picture = TheSettingsWindow->grab().toImage();
    const QColor cream(255, 251, 240);
    for (QFrame* panel : {TheSettingsWindow->throttlePanel, TheSettingsWindow->fuelPanel}) {
        const QPoint inside =
            panel->mapTo(TheSettingsWindow, QPoint(panel->width() - 5, panel->height() - 5));
        EXPECT_EQ(picture.pixelColor(inside), cream) << panel->objectName().toStdString();
    }
    // The counter-check: an ordinary panel must differ, or a window that was cream all over would
    // pass as well.
    const QPoint plain = TheSettingsWindow->airMeterPanel->mapTo(
        TheSettingsWindow, QPoint(TheSettingsWindow->airMeterPanel->width() - 5, 30));
    EXPECT_NE(picture.pixelColor(plain), cream);
}

// Each unit and throttle box: a release of any button over it sets its value, and its group then
// shows exactly that box ticked.
TEST_F(SettingsWindowTest, UnitBoxSetsItsValueAndTicksOnlyItself) {
    // One row names a box, the setting it writes, the value it stands for and the group whose
    // ticks must follow. The pointers to members let one loop cover three different settings
    // groups and the throttle.
    struct Row {
        BoxMember Box;
        int32_t Settings::*Field;
        int32_t Value;
        const std::vector<BoxMember>* Group;
    };
    const Row rows[] = {
        {&SettingsWindow::idleValvePercentBox, &Settings::IdleValveUnit, 1, &kValveBoxes},
        {&SettingsWindow::idleValveStepsBox, &Settings::IdleValveUnit, 2, &kValveBoxes},
        {&SettingsWindow::temperatureDirectBox, &Settings::CoolantSensor, 1, &kTemperatureBoxes},
        {&SettingsWindow::temperatureInverseBox, &Settings::CoolantSensor, 2, &kTemperatureBoxes},
        {&SettingsWindow::mapKpaBox, &Settings::AirMeter, 1, &kIntakeBoxes},
        {&SettingsWindow::mapMmHgBox, &Settings::AirMeter, 2, &kIntakeBoxes},
        {&SettingsWindow::turboMapKpaBox, &Settings::AirMeter, 3, &kIntakeBoxes},
        {&SettingsWindow::turboMapMmHgBox, &Settings::AirMeter, 4, &kIntakeBoxes},
        {&SettingsWindow::mafBox, &Settings::AirMeter, 5, &kIntakeBoxes},
        {&SettingsWindow::vafBox, &Settings::AirMeter, 6, &kIntakeBoxes},
        {&SettingsWindow::throttleDegreesBox, &Settings::ThrottleUnit, 1, &kThrottleBoxes},
        {&SettingsWindow::throttlePercentBox, &Settings::ThrottleUnit, 2, &kThrottleBoxes},
    };
    Open();
    for (const Row& r : rows) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            SCOPED_TRACE(testing::Message()
                         << (TheSettingsWindow->*r.Box)->text().toStdString() << " button " << button);
            // The start value must differ from the target, otherwise a box that does nothing would
            // pass. For mafBox the field starts at 1 and has to become 5; for a box of value 1 it
            // starts at 2.
            TheSettings.*r.Field = r.Value == 1 ? 2 : 1; // some other value of the group
            // The setting was written behind the window's back, so the ticks are brought into line
            // with it before the click.
            TheSettingsWindow->Refill();
            const Settings before = TheSettings;
            // A plain QCheckBox ignores the right button. The right-button pass therefore succeeds
            // only if the box acts on the release itself and not on Qt's own toggling.
            ClickBox(TheSettingsWindow->*r.Box, button);
            EXPECT_EQ(TheSettings.*r.Field, r.Value);
            EXPECT_EQ(Ticked(*r.Group), std::vector<BoxMember>{r.Box});
            Settings expected = before;
            // The snapshot taken before the click with just this one field replaced. Comparing all
            // four units against it shows that the click left the other three alone.
            expected.*r.Field = r.Value;
            EXPECT_EQ(TheSettings.AirMeter, expected.AirMeter);
            EXPECT_EQ(TheSettings.IdleValveUnit, expected.IdleValveUnit);
            EXPECT_EQ(TheSettings.CoolantSensor, expected.CoolantSensor);
            EXPECT_EQ(TheSettings.ThrottleUnit, expected.ThrottleUnit);
            EXPECT_EQ(TheSettings.EnginePreset, 0);
        }
    }
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(SettingsWindowTest, ReleaseOverTheTickedStepKeepsIt) {
    TheSettings.IdleValveUnit = 2;
    Open();
    ASSERT_TRUE(TheSettingsWindow->idleValveStepsBox->isChecked());
    // A plain check box would lose its tick on this click. Here the tick has to be there
    // afterwards, because the value it shows is still 2.
    ClickBox(TheSettingsWindow->idleValveStepsBox);
    EXPECT_TRUE(TheSettingsWindow->idleValveStepsBox->isChecked())
        << "a radio group has no way to untick its value";
    EXPECT_FALSE(TheSettingsWindow->idleValvePercentBox->isChecked());
    EXPECT_EQ(TheSettings.IdleValveUnit, 2);
}

TEST_F(SettingsWindowTest, KeyboardTickChangesSetNothing) {
    TheSettings.IdleValveUnit = 1;
    Open();
    // Space reaches the box through Qt's key handling, which toggles the tick without a mouse
    // release. The setting hangs on the release, so the tick and the stored unit differ from here
    // on.
    PressSpace(TheSettingsWindow->idleValveStepsBox);
    EXPECT_TRUE(TheSettingsWindow->idleValveStepsBox->isChecked()) << "the keyboard toggles the tick mark";
    EXPECT_EQ(TheSettings.IdleValveUnit, 1);
    // The same for a preset box: no preset is stored, and the unit boxes are not locked.
    PressSpace(TheSettingsWindow->presetAFeBox);
    EXPECT_EQ(TheSettings.EnginePreset, 0);
    EXPECT_TRUE(TheSettingsWindow->idleValvePercentBox->isEnabled());
    // A press elsewhere with the release over the box is no release over it either.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-5, -5),
                        TheSettingsWindow->temperatureInverseBox->mapToGlobal(QPointF(-5, -5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the box, as Qt delivers a release to the widget that took the press even
    // after the pointer has left it. The point (-5, -5) is outside the box, so its position has to
    // be checked; had the release counted, CoolantSensor would be 2.
    QApplication::sendEvent(TheSettingsWindow->temperatureInverseBox, &release);
    EXPECT_EQ(TheSettings.CoolantSensor, 1);
}

// The preset rows: the four settings, then the unit boxes locked or freed; the throttle unit is
// never touched.
TEST_F(SettingsWindowTest, PresetBoxesSetTheirUnitsAndLockOrFreeTheUnitBoxes) {
    // The throttle unit has no column because it must stay the same in every row. UnitsFree is the
    // expected state of the boxes in UnitBoxes() after the click.
    struct Row {
        BoxMember Box;
        bool Enabled;
        int32_t EnginePreset, AirMeter, IdleValveUnit, CoolantSensor;
        bool UnitsFree;
    };
    // From own settings with every unit away from the presets' values.
    const Row rows[] = {
        {&SettingsWindow::presetAFeBox, true, 1, 1, 1, 1, false},
        {&SettingsWindow::preset1GGteBox, false, 0, 5, 2, 2, true}, // shown but never selectable
        {&SettingsWindow::preset1JzGteBox, false, 0, 5, 2, 2, true},
        {&SettingsWindow::ownSettingsBox, true, 0, 5, 2, 2, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((TheSettingsWindow->*r.Box)->text().toStdString());
        TheSettingsWindow->hide();
        // 5, 2 and 2 all differ from the 1, 1 and 1 that the A-FE preset writes, so each of its
        // three changes shows. For the other rows the same numbers must come through untouched.
        TheSettings.AirMeter = 5;
        TheSettings.IdleValveUnit = 2;
        TheSettings.CoolantSensor = 2;
        TheSettings.ThrottleUnit = 2;
        Open(0);
        EXPECT_EQ((TheSettingsWindow->*r.Box)->isEnabled(), r.Enabled);
        // On the two disabled boxes this click must have no effect: the preset stays 0 and the
        // units stay 5, 2 and 2.
        ClickBox(TheSettingsWindow->*r.Box);
        EXPECT_EQ(TheSettings.EnginePreset, r.EnginePreset);
        EXPECT_EQ(TheSettings.AirMeter, r.AirMeter);
        EXPECT_EQ(TheSettings.IdleValveUnit, r.IdleValveUnit);
        EXPECT_EQ(TheSettings.CoolantSensor, r.CoolantSensor);
        EXPECT_EQ(TheSettings.ThrottleUnit, 2);
        for (QCheckBox* b : TheSettingsWindow->UnitBoxes())
            EXPECT_EQ(b->isEnabled(), r.UnitsFree) << b->text().toStdString();
        // The throttle boxes are checked apart from UnitBoxes(): under the A-FE preset those boxes
        // are locked while these two stay free.
        EXPECT_TRUE(TheSettingsWindow->throttleDegreesBox->isEnabled());
        EXPECT_TRUE(TheSettingsWindow->throttlePercentBox->isEnabled());
        // A row that ends with preset 0 must show the own-settings tick whichever box was clicked,
        // so a click on a disabled preset does not leave its own box ticked.
        const BoxMember tickedPreset = r.EnginePreset == 0 ? &SettingsWindow::ownSettingsBox : r.Box;
        EXPECT_EQ(Ticked(kPresetBoxes), std::vector<BoxMember>{tickedPreset});
    }
}

TEST_F(SettingsWindowTest, OwnSettingsAfterAPresetFreesTheBoxesAndKeepsTheUnits) {
    TheSettings.ThrottleUnit = 2;
    Open(0);
    ClickBox(TheSettingsWindow->presetAFeBox);
    // Fatal on purpose: the click that follows means something only if the box is really locked.
    ASSERT_FALSE(TheSettingsWindow->idleValveStepsBox->isEnabled());
    ClickBox(TheSettingsWindow->idleValveStepsBox);
    EXPECT_EQ(TheSettings.IdleValveUnit, 1) << "a locked box does nothing";
    ClickBox(TheSettingsWindow->throttlePercentBox);
    EXPECT_EQ(TheSettings.ThrottleUnit, 2) << "the throttle box stays free under a preset";
    // The unit was already 2 at the click before, so this one, from 2 to 1, is the one that has to
    // change the setting under the preset.
    ClickBox(TheSettingsWindow->throttleDegreesBox);
    EXPECT_EQ(TheSettings.ThrottleUnit, 1);

    // Leaving the preset changes only the lock and the preset number. The units stay at the 1, 1
    // and 1 the preset wrote, and become the starting point for the user's own choice.
    ClickBox(TheSettingsWindow->ownSettingsBox);
    EXPECT_EQ(TheSettings.EnginePreset, 0);
    EXPECT_EQ(TheSettings.AirMeter, 1);
    EXPECT_EQ(TheSettings.IdleValveUnit, 1);
    EXPECT_EQ(TheSettings.CoolantSensor, 1);
    for (QCheckBox* b : TheSettingsWindow->UnitBoxes())
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(Ticked(kIntakeBoxes), std::vector<BoxMember>{&SettingsWindow::mapKpaBox});
}

TEST_F(SettingsWindowTest, OpeningShowsTheSettingsAndLocksUnitsUnderAPreset) {
    struct Row {
        int32_t EnginePreset;
        bool UnitsFree;
        std::vector<BoxMember> TickedPreset;
    };
    // In these rows a preset above 0 locks the units and one of 0 or below leaves them free,
    // whether or not a box exists for it: 4 locks with no tick, -1 frees with no tick.
    const Row rows[] = {
        {0, true, {&SettingsWindow::ownSettingsBox}},
        {1, false, {&SettingsWindow::presetAFeBox}},
        {3, false, {&SettingsWindow::preset1JzGteBox}},
        {4, false, {}}, // from a hand-edited file
        {-1, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.EnginePreset);
        TheSettingsWindow->hide();
        // 123, 6 and 2 differ from the default 55, 4 and 1, so a field that opening failed to fill
        // would show.
        TheSettings.InjectorFlow = 123;
        TheSettings.InjectorCount = 6;
        TheSettings.InjectionsPerCycle = 2;
        TheSettings.InvertingCable = true;
        TheSettings.DTR = false;
        TheSettings.ReduceCpuLoad = true;
        Open(r.EnginePreset);
        for (QCheckBox* b : TheSettingsWindow->UnitBoxes())
            EXPECT_EQ(b->isEnabled(), r.UnitsFree);
        EXPECT_EQ(Ticked(kPresetBoxes), r.TickedPreset);
        EXPECT_EQ(TheSettingsWindow->injectorFlowField->text(), QStringLiteral("123"));
        EXPECT_EQ(TheSettingsWindow->injectorCountField->text(), QStringLiteral("6"));
        EXPECT_EQ(TheSettingsWindow->injectionsPerCycleField->text(), QStringLiteral("2"));
        EXPECT_TRUE(TheSettingsWindow->invertingCableBox->isChecked());
        EXPECT_FALSE(TheSettingsWindow->dtrBox->isChecked());
        EXPECT_TRUE(TheSettingsWindow->reduceCpuLoadBox->isChecked());
    }
}

TEST_F(SettingsWindowTest, ValuesOutsideTheListsTickNothingInTheirGroup) {
    struct Row {
        int32_t Settings::*Field;
        int32_t Value;
        const std::vector<BoxMember>* Group;
    };
    // The values lie just outside each list: AirMeter runs from 1 to 6, so 0 and 7 are tried, and
    // IdleValveUnit ends at 2, so 3 is. The row with 6 is the counter-check that a listed value
    // still gets its tick.
    const Row rows[] = {
        {&Settings::AirMeter, 7, &kIntakeBoxes},        {&Settings::AirMeter, 0, &kIntakeBoxes},
        {&Settings::IdleValveUnit, 3, &kValveBoxes},    {&Settings::CoolantSensor, 0, &kTemperatureBoxes},
        {&Settings::ThrottleUnit, -1, &kThrottleBoxes}, {&Settings::AirMeter, 6, &kIntakeBoxes},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Value);
        TheSettingsWindow->hide();
        // Starting from the defaults keeps the odd value of the previous row out of this one, so
        // one field at a time is out of range.
        TheSettings = Settings{};
        TheSettings.*r.Field = r.Value;
        Open(0);
        const std::vector<BoxMember> ticked = Ticked(*r.Group);
        if (r.Value == 6)
            EXPECT_EQ(ticked, std::vector<BoxMember>{&SettingsWindow::vafBox})
                << "the last listed value still ticks";
        else
            EXPECT_TRUE(ticked.empty());
        EXPECT_EQ(TheSettings.*r.Field, r.Value) << "showing changes no setting";
    }
}

TEST_F(SettingsWindowTest, BoxActionUndoesUnappliedReceptionAndFieldChanges) {
    Open(0);
    // A click on a reception box changes only its tick. The setting follows when the window is
    // closed with valid fields.
    ClickBox(TheSettingsWindow->invertingCableBox);
    ASSERT_TRUE(TheSettingsWindow->invertingCableBox->isChecked())
        << "a reception box ticks like any check box";
    TheSettingsWindow->injectorFlowField->setText(QStringLiteral("77"));
    // Any unit box refills the whole window from the settings, not only its own group.
    // CoolantSensor is already 1 here, so the refill happens even when the click changes no value;
    // the pending tick and the 77 are replaced by what is stored.
    ClickBox(TheSettingsWindow->temperatureDirectBox); // "Прямая"
    EXPECT_FALSE(TheSettingsWindow->invertingCableBox->isChecked());
    EXPECT_FALSE(TheSettings.InvertingCable);
    EXPECT_EQ(TheSettingsWindow->injectorFlowField->text(), QStringLiteral("55"));
    EXPECT_EQ(TheSettings.InjectorFlow, 55);
}

// Validation in the order flow, count, frequency, one message each; a refused close keeps the
// window open and applies nothing.
TEST_F(SettingsWindowTest, CloseValidatesTheInjectorFields) {
    struct Row {
        const char *Flow, *Count, *Frequency;
        std::vector<const char*> Messages;
        bool Accepted;
    };
    const char* kFlow = "Неверная производительность форсунок.";
    const char* kCount = "Неверное количество форсунок.";
    const char* kFrequency = "Неверная частота работы форсунок.";
    // The accepted ranges are 1 to 500, 1 to 12 and 1 to 4, tried at both ends and one step
    // beyond. A bad field does not stop the check of the next: 0, 13 and 9 give three messages.
    // Blanks around a number are allowed, so " 42 " counts as 42.
    const Row rows[] = {
        {"500", "12", "4", {}, true},
        {"1", "1", "1", {}, true},
        {" 42 ", "8", "3", {}, true},
        {"501", "12", "4", {kFlow}, false},
        {"500", "13", "4", {kCount}, false},
        {"500", "12", "5", {kFrequency}, false},
        {"0", "4", "1", {kFlow}, false},
        {"55", "0", "1", {kCount}, false},
        {"55", "4", "0", {kFrequency}, false},
        {"-3", "4", "1", {kFlow}, false},
        {"0", "13", "1", {kFlow, kCount}, false},
        {"0", "13", "9", {kFlow, kCount, kFrequency}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Flow << "/" << r.Count << "/" << r.Frequency);
        // An accepted row leaves its numbers in the settings, for example 500, 12 and 4. Without
        // the reset, the checks for 55, 4 and 1 in the refused rows would fail.
        TheSettings = Settings{};
        dialogs.Calls.clear();
        Open(0);
        ClickBox(TheSettingsWindow
                     ->temperatureInverseBox); // a unit choice takes effect at once, whatever the close does
        // The texts and ticks must be set after the unit click above, because its refill would put
        // the stored values back over them.
        SetFields(QString::fromUtf8(r.Flow), QString::fromUtf8(r.Count), QString::fromUtf8(r.Frequency));
        TheSettingsWindow->invertingCableBox->setChecked(true);
        TheSettingsWindow->reduceCpuLoadBox->setChecked(false);
        TheSettingsWindow->okButton->click();
        std::vector<QString> expected;
        for (const char* m : r.Messages)
            expected.push_back(QString::fromUtf8(m));
        EXPECT_EQ(dialogs.Messages(), expected);
        EXPECT_TRUE(dialogs.Errors().empty());
        EXPECT_EQ(TheSettingsWindow->isVisible(), !r.Accepted);
        EXPECT_EQ(TheSettings.CoolantSensor, 2);
        // The cable box was ticked and the CPU box unticked, each the opposite of its default of
        // false and true. Accepted means both were taken over, refused means both defaults stand,
        // hence r.Accepted here and its negation below.
        EXPECT_EQ(TheSettings.InvertingCable, r.Accepted);
        EXPECT_EQ(TheSettings.ReduceCpuLoad, !r.Accepted);
        if (r.Accepted) {
            EXPECT_EQ(TheSettings.InjectorFlow, QString::fromUtf8(r.Flow).trimmed().toInt());
            EXPECT_EQ(TheSettings.InjectorCount, QString::fromUtf8(r.Count).toInt());
            EXPECT_EQ(TheSettings.InjectionsPerCycle, QString::fromUtf8(r.Frequency).toInt());
        } else {
            // Nothing is applied in part: with 501, 12 and 4 only the flow is wrong, yet the count
            // stays 4 and the frequency stays 1.
            EXPECT_EQ(TheSettings.InjectorFlow, 55);
            EXPECT_EQ(TheSettings.InjectorCount, 4);
            EXPECT_EQ(TheSettings.InjectionsPerCycle, 1);
            EXPECT_EQ(TheSettingsWindow->injectorFlowField->text(), QString::fromUtf8(r.Flow))
                << "the user's text stays";
        }
        TheSettingsWindow->hide();
    }
}

TEST_F(SettingsWindowTest, FieldThatIsNoWholeNumberRefusesWithItsText) {
    struct Row {
        const char *Flow, *Count, *Frequency;
        std::vector<const char*> Messages; // range messages before the conversion error
        const char* Shown;                 // what the conversion error quotes
    };
    // A text that cannot be converted ends the check at once, while a range error lets it go on.
    // In the last row the 0 gives its message, the x gives the error, and the 9 is never reported.
    // 99999999999 is beyond a 32-bit integer, so it fails in the conversion and not in the range
    // check.
    const Row rows[] = {
        {"abc", "4", "1", {}, "«abc»"},
        {"55", "12.5", "1", {}, "«12.5»"},
        {"55", "4", "", {}, "Поле не заполнено"},
        {"55", "4", "99999999999", {}, "«99999999999»"},
        {"0", "x", "9", {"Неверная производительность форсунок."}, "«x»"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Flow << "/" << r.Count << "/" << r.Frequency);
        TheSettings = Settings{};
        dialogs.Calls.clear();
        Open(0);
        SetFields(QString::fromUtf8(r.Flow), QString::fromUtf8(r.Count), QString::fromUtf8(r.Frequency));
        // Ticked so that the later check on DTR can tell a close that applied nothing from one
        // that took over the boxes before it read the fields.
        TheSettingsWindow->dtrBox->setChecked(true);
        TheSettingsWindow->okButton->click();
        std::vector<QString> expected;
        for (const char* m : r.Messages)
            expected.push_back(QString::fromUtf8(m));
        EXPECT_EQ(dialogs.Messages(), expected);
        ASSERT_EQ(dialogs.Errors().size(), 1u);
        EXPECT_TRUE(dialogs.Errors()[0].contains(QString::fromUtf8(r.Shown)))
            << dialogs.Errors()[0].toStdString();
        // Only the stem of the word is looked for, so that it matches in whatever grammatical form
        // the message uses.
        EXPECT_TRUE(dialogs.Errors()[0].contains(QStringLiteral("цел"))) << "says a whole number is wanted";
        EXPECT_TRUE(TheSettingsWindow->isVisible());
        EXPECT_FALSE(TheSettings.DTR);
        EXPECT_EQ(TheSettings.InjectorFlow, 55);
        EXPECT_EQ(TheSettings.InjectorCount, 4);
        TheSettingsWindow->hide();
    }
}

TEST_F(SettingsWindowTest, NoSecondCloseWhileTheFirstShowsItsMessages) {
    Open(0);
    SetFields(QStringLiteral("0"), QStringLiteral("13"), QStringLiteral("1"));
    int shown = 0;
    // Runs inside each message, while the first OnOk() is still waiting for it to be dismissed.
    // Both ways of closing are tried again from there and must return without validating;
    // otherwise each message would bring up further ones.
    dialogs.WhileShown = [&shown](const ScriptedDialogs::Call&) {
        ++shown;
        // The box takes the activation from the window, and the user presses "Ок" behind it.
        TheMainWindow->activateWindow();
        // Two passes, as moving the activation may queue a close that runs only in the next pass.
        // CloseOnDeactivate() is also called directly below, since not every platform plugin moves
        // the activation.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        TheSettingsWindow->CloseOnDeactivate();
        TheSettingsWindow->OnOk();
    };
    TheSettingsWindow->OnOk();
    // The callback holds a reference to shown and would also run for later dialogs, so it is taken
    // out before the second half of the test.
    dialogs.WhileShown = nullptr;
    // One message for the flow of 0 and one for the count of 13; a nested close that went through
    // would raise the number.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<QString>{QStringLiteral("Неверная производительность форсунок."),
                                    QStringLiteral("Неверное количество форсунок.")}));
    EXPECT_TRUE(TheSettingsWindow->isVisible());

    // Once the messages are gone, the next close is a close again.
    SetFields(QStringLiteral("60"), QStringLiteral("6"), QStringLiteral("2"));
    // The guard must be lifted once the first close has returned, even though that close was
    // refused. This also shows that losing the activation applies the fields just as the button
    // does.
    TheSettingsWindow->CloseOnDeactivate();
    EXPECT_FALSE(TheSettingsWindow->isVisible());
    EXPECT_EQ(TheSettings.InjectorFlow, 60);
    EXPECT_EQ(TheSettings.InjectorCount, 6);
    EXPECT_EQ(TheSettings.InjectionsPerCycle, 2);
}

TEST_F(SettingsWindowTest, LosingActivationCloses) {
    Open(0);
    TheSettingsWindow->activateWindow();
    QCoreApplication::processEvents();
    // The rest depends on the window system really moving the activation, so the test is skipped
    // where that does not happen.
    if (QApplication::activeWindow() != TheSettingsWindow)
        GTEST_SKIP() << "this platform plugin does not move the activation";
    TheSettingsWindow->injectorCountField->setText(QStringLiteral("8"));
    TheMainWindow->activateWindow();
    QCoreApplication::processEvents(); // the activation moves
    QCoreApplication::processEvents(); // the close it queued
    EXPECT_FALSE(TheSettingsWindow->isVisible());
    EXPECT_EQ(TheSettings.InjectorCount, 8);
}

TEST_F(SettingsWindowTest, ValidatedCloseReopensThePortWithTheNewDtr) {
    TheMainWindow->portBox->setCurrentIndex(0);
    ASSERT_EQ(fake.OpenDescriptors(), 1);
    QCoreApplication::processEvents();
    Open(0);
    ClickBox(TheSettingsWindow->dtrBox);
    ASSERT_TRUE(TheSettingsWindow->dtrBox->isChecked());
    // Drops what choosing the port recorded, so that the events read later come from this close
    // alone.
    fake.ClearEvents();
    ClickBox(TheSettingsWindow->idleValvePercentBox); // the refill undoes the tick: no DTR change
    TheSettingsWindow->okButton->click();
    EXPECT_FALSE(TheSettings.DTR);
    auto events = fake.Events();
    // The port is set up again even though DTR did not change: the level is written once more,
    // still off.
    EXPECT_NE(std::find(events.begin(), events.end(), "dtr off"), events.end());

    Open(0);
    ClickBox(TheSettingsWindow->dtrBox);
    // 5 is above the limit of 4, so this close is refused.
    TheSettingsWindow->injectionsPerCycleField->setText(QStringLiteral("5"));
    fake.ClearEvents();
    TheSettingsWindow->okButton->click();
    EXPECT_TRUE(fake.Events().empty()) << "a refused close leaves the port alone";
    EXPECT_FALSE(TheSettings.DTR);

    // Only the field is corrected. The refused close did not refill the window, so the DTR tick
    // made before it is still there and is applied now.
    TheSettingsWindow->injectionsPerCycleField->setText(QStringLiteral("4"));
    TheSettingsWindow->okButton->click();
    EXPECT_TRUE(TheSettings.DTR);
    events = fake.Events();
    // The old port has to be flushed and closed before the new open, since it is the same device.
    const std::vector<std::string> reopen{"flush", "close", "open /fake/ttyS0"};
    // Fatal, because the next line takes the first three events and would run past the end of a
    // shorter list.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), reopen);
    EXPECT_NE(std::find(events.begin(), events.end(), "dtr on"), events.end());
    // The line must go straight to the new level: an "off" on the way would show as a pulse on
    // DTR.
    EXPECT_EQ(std::find(events.begin(), events.end(), "dtr off"), events.end());
    // Still one descriptor, so the reopen released the old one.
    EXPECT_EQ(fake.OpenDescriptors(), 1);
    EXPECT_TRUE(dialogs.Errors().empty());
}

TEST_F(SettingsWindowTest, ValidatedCloseWithoutAPortOpensNone) {
    Open(0);
    // With no port chosen the new level is only stored; the close must not touch the serial layer
    // at all.
    TheSettingsWindow->dtrBox->setChecked(true);
    fake.ClearEvents();
    TheSettingsWindow->okButton->click();
    EXPECT_TRUE(TheSettings.DTR);
    EXPECT_TRUE(fake.Events().empty());
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(SettingsWindowTest, ValidatedCloseFailingToReopenThePortSaysSoOnce) {
    TheMainWindow->portBox->setEditText(QStringLiteral("COM7"));
    Open(0);
    // Anything shown before this point is dropped, so the single error expected below belongs to
    // the close.
    dialogs.Calls.clear();
    int shown = 0;
    dialogs.WhileShown = [&shown](const ScriptedDialogs::Call&) {
        ++shown;
        // The settings are being applied while this box is up. A second close let through here
        // would try the port again and report it twice.
        TheSettingsWindow->CloseOnDeactivate(); // the error box takes the activation
    };
    TheSettingsWindow->okButton->click();
    dialogs.WhileShown = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialogs.Errors(), std::vector<QString>{QStringLiteral("COM7\nнет такого порта")});
    EXPECT_FALSE(TheSettingsWindow->isVisible()) << "the settings were valid: the window closes";
}

TEST_F(SettingsWindowTest, ValidatedCloseRedrawsTheMainWindowAndTheChannelLists) {
    Record(4);
    TheMainWindow->positionBar->setValue(2);
    TheMainWindow->graphsAction->trigger(); // graphs shown: their channel lists follow the labels
    ASSERT_EQ(TheGraphWindow->channelBoxes[0]->itemText(4), QStringLiteral("3.А  Клапан ХХ(% от 255):"));
    const int frame = TheMainWindow->positionBar->value(); // where the graph's opening put it
    Open(0);
    // The setting changes at once, but the main window keeps its old caption until the settings
    // window closes. That is why the ASSERT reads 2 while the label still says percent.
    ClickBox(TheSettingsWindow->idleValveStepsBox);
    ASSERT_EQ(TheSettings.IdleValveUnit, 2);
    EXPECT_EQ(ColumnLines(TheMainWindow->labelColumn).value(3), QStringLiteral("3.А  Клапан ХХ(% от 255):"))
        << "the main window shows the new units after the close";
    TheSettingsWindow->okButton->click();
    EXPECT_FALSE(TheSettingsWindow->isVisible());
    EXPECT_EQ(ColumnLines(TheMainWindow->labelColumn).value(3), QStringLiteral("3.А  Клапан ХХ(шаг):"));
    EXPECT_EQ(TheMainWindow->positionBar->value(), frame) << "the same frame, redrawn";
    EXPECT_EQ(TheGraphWindow->channelBoxes[0]->itemText(4), QStringLiteral("3.А  Клапан ХХ(шаг):"));
}

TEST_F(SettingsWindowTest, ExitWithAFieldThatIsNoNumberEndsWithoutApplyingIt) {
    Open(0);
    // Clicked first, because the refill it causes would undo the tick and the text set on the next
    // lines.
    ClickBox(TheSettingsWindow->idleValveStepsBox); // in the settings at once
    TheSettingsWindow->invertingCableBox->setChecked(true);
    TheSettingsWindow->injectorFlowField->setText(QStringLiteral("abc"));
    // At exit a bad field is reported on stderr instead of in a box, as nobody may be there to
    // dismiss it, so the stream is captured around the command.
    testing::internal::CaptureStderr();
    TheMainWindow->exitAction->trigger();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialogs.Calls.empty()) << "no box keeps the exit waiting";
    EXPECT_NE(said.find("«abc» не является целым числом."), std::string::npos) << said;
    EXPECT_FALSE(TheSettingsWindow->isVisible());
    EXPECT_FALSE(TheMainWindow->isVisible());
    EXPECT_EQ(sleeps.size(), 21u) << "the program still ends";
    // The file is read after the exit and shows what was kept: the unit choice took effect at its
    // click, while the cable tick and the flow text were pending and are left out. The "\r\n" in
    // each search pins the whole value, so 55 cannot match 550.
    const std::string ini = ReadAll(SettingsPath());
    EXPECT_NE(ini.find("KHH=2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Adapter=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("PrFors=55\r\n"), std::string::npos);
}

TEST_F(SettingsWindowTest, ExitWithTheWindowOpenAppliesValidFields) {
    Open(0);
    TheSettingsWindow->reduceCpuLoadBox->setChecked(false);
    TheSettingsWindow->injectorCountField->setText(QStringLiteral("6"));
    // Closing the main window with the settings window still open applies the pending fields as
    // "Ок" would, and does so before the file is written: the unticked box arrives as 0 and the
    // count as 6.
    TheMainWindow->close();
    EXPECT_TRUE(dialogs.Calls.empty());
    const std::string ini = ReadAll(SettingsPath());
    EXPECT_NE(ini.find("LowCP=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("KolFors=6\r\n"), std::string::npos);
}

TEST_F(SettingsWindowTest, ExitWithTheWindowHiddenLeavesTheSettings) {
    Open(0);
    // The defaults are valid, so this closes the window. What is written into its widgets
    // afterwards belongs to no open window, and the exit must neither validate nor apply it.
    TheSettingsWindow->okButton->click();
    TheSettingsWindow->injectorFlowField->setText(QStringLiteral("abc")); // left in the hidden window's field
    TheSettingsWindow->invertingCableBox->setChecked(true);
    TheMainWindow->close();
    EXPECT_TRUE(dialogs.Calls.empty());
    const std::string ini = ReadAll(SettingsPath());
    EXPECT_NE(ini.find("Adapter=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("PrFors=55\r\n"), std::string::npos);
}

// Pictures for looking at by eye when DVG_SCREENSHOT_DIR names a folder: a preset ticked, and
// own settings with the unit boxes free.
TEST_F(SettingsWindowTest, WindowRendersWithAPresetAndWithOwnSettings) {
    // Null when the variable is not set. The windows are still opened and their size checked, but
    // no file is written.
    const char* folder = std::getenv("DVG_SCREENSHOT_DIR");
    TheSettings.ThrottleUnit = 2;
    TheSettings.DTR = true;
    for (const auto& [preset, name] : {std::pair{1, "settings-preset"}, std::pair{0, "settings-own"}}) {
        TheSettingsWindow->hide();
        // Own settings get 5, 2 and 2, so that this picture shows other unit ticks than the one
        // with the preset.
        if (preset == 0) {
            TheSettings.AirMeter = 5;
            TheSettings.IdleValveUnit = 2;
            TheSettings.CoolantSensor = 2;
        }
        Open(preset);
        const QImage picture = TheSettingsWindow->grab().toImage();
        EXPECT_EQ(picture.size(), QSize(577, 465));
        if (folder)
            picture.save(QString::fromUtf8(folder) + QStringLiteral("/%1.png").arg(QString::fromUtf8(name)));
    }
}
