// The settings window at work: the refill from TheSettings, the box actions of the unit, throttle
// and preset boxes, and the validated close that applies the reception options and injector
// data.
#include "Dialogs.h"
#include "Forms.h"
#include "GraphWindow.h"
#include "MainWindow.h"
#include "SettingsWindow.h"

#include "settings/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QShowEvent>

#include <optional>

namespace {

// A box that stands for one value of one setting: ticked exactly when the setting holds it.
struct Choice {
    QCheckBox* SettingsWindow::*Box;
    int32_t Settings::*Field;
    int32_t Value;
};

constexpr Choice kChoices[] = {
    {&SettingsWindow::CheckBox1, &Settings::KHH, 1},
    {&SettingsWindow::CheckBox3, &Settings::KHH, 2},
    {&SettingsWindow::CheckBox4, &Settings::Temperature, 1},
    {&SettingsWindow::CheckBox5, &Settings::Temperature, 2},
    {&SettingsWindow::CheckBox9, &Settings::Vozduh, 1},
    {&SettingsWindow::CheckBox10, &Settings::Vozduh, 2},
    {&SettingsWindow::CheckBox12, &Settings::Vozduh, 3},
    {&SettingsWindow::CheckBox2, &Settings::Vozduh, 4},
    {&SettingsWindow::CheckBox11, &Settings::Vozduh, 5},
    {&SettingsWindow::CheckBox13, &Settings::Vozduh, 6},
    {&SettingsWindow::CheckBox18, &Settings::DZ, 1},
    {&SettingsWindow::CheckBox19, &Settings::DZ, 2},
    {&SettingsWindow::CheckBox17, &Settings::Standart, 0},
    {&SettingsWindow::CheckBox6, &Settings::Standart, 1},
    {&SettingsWindow::CheckBox7, &Settings::Standart, 2},
    {&SettingsWindow::CheckBox8, &Settings::Standart, 3},
};

// An engine preset fixes the units its ECU's sensors report in and locks the unit boxes; "own
// settings" keeps the units and unlocks them. The throttle unit is the user's in every case.
struct Preset {
    QCheckBox* SettingsWindow::*Box;
    int32_t Standart;
    std::optional<int32_t> Vozduh, KHH, Temperature; // none: unchanged
    bool LocksUnits;
};

const Preset kPresets[] = {
    {&SettingsWindow::CheckBox6, 1, 1, 1, 1, true},
    {&SettingsWindow::CheckBox7, 2, 6, 1, 1, true},
    {&SettingsWindow::CheckBox8, 3, 6, 1, 1, true},
    {&SettingsWindow::CheckBox17, 0, std::nullopt, std::nullopt, std::nullopt, false},
};

// The injector fields in the order they are checked, with their ranges and messages.
struct InjectorField {
    QLineEdit* SettingsWindow::*Edit;
    int Min, Max;
    const char* Refusal;
};

constexpr InjectorField kInjectorFields[] = {
    {&SettingsWindow::Edit1, 1, 500, "Неверная производительность форсунок."},
    {&SettingsWindow::Edit2, 1, 12, "Неверное количество форсунок."},
    {&SettingsWindow::Edit3, 1, 4, "Неверная частота работы форсунок."},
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
    CheckBox14->setChecked(TheSettings.Adapter);
    CheckBox15->setChecked(TheSettings.DTR);
    CheckBox16->setChecked(TheSettings.LowCP);
    Edit1->setText(QString::number(TheSettings.PrFors));
    Edit2->setText(QString::number(TheSettings.KolFors));
    Edit3->setText(QString::number(TheSettings.ChastFors));
}

void SettingsWindow::SetUnitBoxesEnabled(bool enabled) {
    for (QCheckBox* b : UnitBoxes())
        b->setEnabled(enabled);
}

void SettingsWindow::FormShow() {
    Refill();
    SetUnitBoxesEnabled(!(TheSettings.Standart > 0));
}

void SettingsWindow::BoxMouseUp(QCheckBox* box) {
    if (!box || !box->isEnabled())
        return;
    bool acted = false;
    for (const Preset& p : kPresets) {
        if (this->*p.Box != box)
            continue;
        TheSettings.Standart = p.Standart;
        if (p.Vozduh)
            TheSettings.Vozduh = *p.Vozduh;
        if (p.KHH)
            TheSettings.KHH = *p.KHH;
        if (p.Temperature)
            TheSettings.Temperature = *p.Temperature;
        SetUnitBoxesEnabled(!p.LocksUnits);
        acted = true;
    }
    if (!acted) {
        for (const Choice& c : kChoices) {
            if (this->*c.Box == box && c.Field != &Settings::Standart) {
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
        return QStringLiteral("Поле не заполнено: нужно целое число.");
    return QStringLiteral("«%1» не является целым числом.").arg(text);
}

bool SettingsWindow::ValidateAndApply() {
    int values[3] = {};
    bool accepted = true;
    for (size_t i = 0; i < 3; ++i) {
        const InjectorField& f = kInjectorFields[i];
        const QString text = (this->*f.Edit)->text();
        const std::optional<int> v = WholeNumber(text);
        if (!v) {
            // Like a conversion error it ends the check: the fields after it are not looked at.
            Dialogs().ErrorBox(NotANumberText(text), kAppTitle);
            return false;
        }
        if (*v < f.Min || *v > f.Max) {
            Dialogs().Message(QString::fromUtf8(f.Refusal));
            accepted = false;
        }
        values[i] = *v;
    }
    if (accepted)
        Apply(values[0], values[1], values[2]);
    return accepted;
}

void SettingsWindow::Apply(int flow, int count, int frequency) {
    TheSettings.Adapter = CheckBox14->isChecked();
    TheSettings.DTR = CheckBox15->isChecked();
    TheSettings.LowCP = CheckBox16->isChecked();
    TheSettings.PrFors = flow;
    TheSettings.KolFors = count;
    TheSettings.ChastFors = frequency;
    if (TheMainWindow) {
        // Reopening the port is what sets the DTR line to the new level.
        if (!TheMainWindow->portBox->currentText().isEmpty())
            TheMainWindow->OpenChosenPort();
        if (TheMainWindow->isVisible())
            TheMainWindow->MoveToPosition(); // the current frame in the new units
    }
    if (TheGraphWindow && TheGraphWindow->isVisible())
        TheGraphWindow->RedrawAtWindowStart();
    if (TheMainWindow)
        TheMainWindow->FillChannelLists();
}

void SettingsWindow::Button1Click() {
    close();
}

void SettingsWindow::FormDeactivate() {
    close();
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
    const bool accepted = ValidateAndApply();
    closing_ = false;
    if (accepted)
        e->accept();
    else
        e->ignore();
}

void SettingsWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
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
                    FormDeactivate();
            },
            Qt::QueuedConnection);
}
