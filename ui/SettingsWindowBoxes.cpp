// The settings window at work: the refill from TheSettings, the box actions of the unit, throttle
// and preset boxes, and the validated close that applies the reception options and injector
// data.
#include "Dialogs.h"
#include "GraphWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "SettingsWindow.h"

#include "settings/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QShowEvent>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// A box that stands for one value of one setting: ticked exactly when the setting holds it.
struct Choice {
    QCheckBox* SettingsWindow::*Box;
    int32_t Settings::*Field;
    int32_t Value;
};

constexpr Choice kChoices[] = {
    {&SettingsWindow::idleValvePercentBox, &Settings::IdleValveUnit, 1},
    {&SettingsWindow::idleValveStepsBox, &Settings::IdleValveUnit, 2},
    {&SettingsWindow::temperatureDirectBox, &Settings::CoolantSensor, 1},
    {&SettingsWindow::temperatureInverseBox, &Settings::CoolantSensor, 2},
    {&SettingsWindow::mapKpaBox, &Settings::AirMeter, 1},
    {&SettingsWindow::mapMmHgBox, &Settings::AirMeter, 2},
    {&SettingsWindow::turboMapKpaBox, &Settings::AirMeter, 3},
    {&SettingsWindow::turboMapMmHgBox, &Settings::AirMeter, 4},
    {&SettingsWindow::mafBox, &Settings::AirMeter, 5},
    {&SettingsWindow::vafBox, &Settings::AirMeter, 6},
    {&SettingsWindow::throttleDegreesBox, &Settings::ThrottleUnit, 1},
    {&SettingsWindow::throttlePercentBox, &Settings::ThrottleUnit, 2},
    {&SettingsWindow::ownSettingsBox, &Settings::EnginePreset, 0},
    {&SettingsWindow::presetAFeBox, &Settings::EnginePreset, 1},
    {&SettingsWindow::preset1GGteBox, &Settings::EnginePreset, 2},
    {&SettingsWindow::preset1JzGteBox, &Settings::EnginePreset, 3},
};

// An engine preset fixes the units its ECU's sensors report in and locks the unit boxes; "own
// settings" keeps the units and unlocks them. The throttle unit is the user's in every case.
struct Preset {
    QCheckBox* SettingsWindow::*Box;
    int32_t EnginePreset;
    std::optional<int32_t> AirMeter, IdleValveUnit, CoolantSensor; // none: unchanged
    bool LocksUnits;
};

const Preset kPresets[] = {
    {&SettingsWindow::presetAFeBox, 1, 1, 1, 1, true},
    {&SettingsWindow::preset1GGteBox, 2, 6, 1, 1, true},
    {&SettingsWindow::preset1JzGteBox, 3, 6, 1, 1, true},
    {&SettingsWindow::ownSettingsBox, 0, std::nullopt, std::nullopt, std::nullopt, false},
};

// The injector fields in the order they are checked, with their ranges and messages.
struct InjectorField {
    QLineEdit* SettingsWindow::*Edit;
    int Min, Max;
    const char* Refusal;
};

constexpr InjectorField kInjectorFields[] = {
    {&SettingsWindow::injectorFlowField, 1, 500,
     QT_TRANSLATE_NOOP("SettingsWindow", "Неверная производительность форсунок.")},
    {&SettingsWindow::injectorCountField, 1, 12,
     QT_TRANSLATE_NOOP("SettingsWindow", "Неверное количество форсунок.")},
    {&SettingsWindow::injectionsPerCycleField, 1, 4,
     QT_TRANSLATE_NOOP("SettingsWindow", "Неверная частота работы форсунок.")},
};

// A whole decimal number with an optional sign; blanks around it are allowed.
std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

void SettingsWindow::Refill() {
    for (const Choice& c : kChoices)
        (this->*c.Box)->setChecked(TheSettings.*c.Field == c.Value);
    invertingCableBox->setChecked(TheSettings.InvertingCable);
    dtrBox->setChecked(TheSettings.DTR);
    reduceCpuLoadBox->setChecked(TheSettings.ReduceCpuLoad);
    injectorFlowField->setText(QString::number(TheSettings.InjectorFlow));
    injectorCountField->setText(QString::number(TheSettings.InjectorCount));
    injectionsPerCycleField->setText(QString::number(TheSettings.InjectionsPerCycle));
}

void SettingsWindow::SetUnitBoxesEnabled(bool enabled) {
    for (QCheckBox* b : UnitBoxes())
        b->setEnabled(enabled);
}

void SettingsWindow::ShowSettings() {
    Refill();
    SetUnitBoxesEnabled(!(TheSettings.EnginePreset > 0));
}

void SettingsWindow::BoxReleased(QCheckBox* box) {
    if (!box || !box->isEnabled())
        return;
    bool acted = false;
    for (const Preset& p : kPresets) {
        if (this->*p.Box != box)
            continue;
        TheSettings.EnginePreset = p.EnginePreset;
        if (p.AirMeter)
            TheSettings.AirMeter = *p.AirMeter;
        if (p.IdleValveUnit)
            TheSettings.IdleValveUnit = *p.IdleValveUnit;
        if (p.CoolantSensor)
            TheSettings.CoolantSensor = *p.CoolantSensor;
        SetUnitBoxesEnabled(!p.LocksUnits);
        acted = true;
    }
    if (!acted) {
        for (const Choice& c : kChoices) {
            if (this->*c.Box == box && c.Field != &Settings::EnginePreset) {
                TheSettings.*c.Field = c.Value;
                acted = true;
            }
        }
    }
    if (acted)
        Refill();
}

QString SettingsWindow::NotANumberText(const QString& text) {
    if (text.trimmed().isEmpty())
        return tr("Поле не заполнено: нужно целое число.");
    return tr("«%1» не является целым числом.").arg(text);
}

std::vector<SettingsWindow::Refusal> SettingsWindow::Validate(std::array<int, 3>& values) const {
    std::vector<Refusal> refusals;
    for (size_t i = 0; i < 3; ++i) {
        const InjectorField& f = kInjectorFields[i];
        QLineEdit* field = this->*f.Edit;
        const QString text = field->text();
        const std::optional<int> v = WholeNumber(text);
        if (!v) {
            // Like a conversion error it ends the check: the fields after it are not looked at.
            refusals.push_back({field, NotANumberText(text), true});
            return refusals;
        }
        if (*v < f.Min || *v > f.Max)
            refusals.push_back({field, tr(f.Refusal), false});
        values[i] = *v;
    }
    return refusals;
}

QLineEdit* SettingsWindow::ValidateAndApply() {
    std::array<int, 3> values{};
    const std::vector<Refusal> refusals = Validate(values);
    for (const Refusal& r : refusals) {
        if (r.NotANumber)
            Dialogs().ErrorBox(r.Text, kAppTitle);
        else
            Dialogs().Message(r.Text);
    }
    if (!refusals.empty())
        return refusals.front().Field;
    Apply(values[0], values[1], values[2]);
    return nullptr;
}

void SettingsWindow::CloseAtExit() {
    if (!isVisible())
        return;
    std::array<int, 3> values{};
    const std::vector<Refusal> refusals = Validate(values);
    // The program is going: nobody should have to answer a box before the settings are written,
    // and a system shutting down may not wait for one. What the window held is left unapplied.
    for (const Refusal& r : refusals)
        std::fputs(
            (tr("Dvigatron: окно настроек не применено: ") + r.Text + QLatin1Char('\n')).toUtf8().constData(),
            stderr);
    if (refusals.empty())
        Apply(values[0], values[1], values[2]);
    hide();
}

void SettingsWindow::KeepOpenAt(QLineEdit* field) {
    // The boxes took the activation, and a close from a lost activation left it with the window
    // the user went to: without it back, the window would never close by itself again.
    raise();
    activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void SettingsWindow::Apply(int flow, int count, int frequency) {
    TheSettings.InvertingCable = invertingCableBox->isChecked();
    TheSettings.DTR = dtrBox->isChecked();
    TheSettings.ReduceCpuLoad = reduceCpuLoadBox->isChecked();
    TheSettings.InjectorFlow = flow;
    TheSettings.InjectorCount = count;
    TheSettings.InjectionsPerCycle = frequency;
    if (TheMainWindow) {
        // Reopening the port is what sets the DTR line to the new level.
        if (!TheMainWindow->PortName().isEmpty())
            TheMainWindow->OpenChosenPort();
        if (Shown(TheMainWindow))
            TheMainWindow->MoveToPosition(); // the current frame in the new units
    }
    if (Shown(TheGraphWindow))
        TheGraphWindow->RedrawAtWindowStart();
    if (TheMainWindow)
        TheMainWindow->FillChannelLists();
}

void SettingsWindow::OnOk() {
    close();
}

void SettingsWindow::CloseOnDeactivate() {
    close();
}

bool SettingsWindow::CloseIfShown() {
    return !isVisible() || close();
}

void SettingsWindow::closeEvent(QCloseEvent* e) {
    if (!isVisible()) {
        e->accept(); // the exit closes every window; a hidden one leaves the settings as they are
        return;
    }
    if (closing_) {
        e->ignore();
        return;
    }
    closing_ = true;
    QLineEdit* refused = ValidateAndApply();
    closing_ = false;
    if (!refused) {
        e->accept();
        return;
    }
    e->ignore();
    KeepOpenAt(refused);
}

void SettingsWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        ShowSettings();
}

void SettingsWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The loss of activation also arrives in the middle of a hide or while a box of this window's
    // own close is up; the close runs afterwards, and only if the window is still shown and has
    // not got the activation back.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible() && !isActiveWindow())
                    CloseOnDeactivate();
            },
            Qt::QueuedConnection);
}
