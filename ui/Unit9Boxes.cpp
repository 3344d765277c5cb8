// The settings window at work: the refill from TheSettings, the box actions of the unit, throttle
// and preset boxes, and the validated close that applies the reception options and injector
// data.
#include "Dialogs.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit9.h"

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
    QCheckBox* TForm9::*Box;
    int32_t Settings::*Field;
    int32_t Value;
};

constexpr Choice kChoices[] = {
    {&TForm9::CheckBox1, &Settings::KHH, 1},         {&TForm9::CheckBox3, &Settings::KHH, 2},
    {&TForm9::CheckBox4, &Settings::Temperature, 1}, {&TForm9::CheckBox5, &Settings::Temperature, 2},
    {&TForm9::CheckBox9, &Settings::Vozduh, 1},      {&TForm9::CheckBox10, &Settings::Vozduh, 2},
    {&TForm9::CheckBox12, &Settings::Vozduh, 3},     {&TForm9::CheckBox2, &Settings::Vozduh, 4},
    {&TForm9::CheckBox11, &Settings::Vozduh, 5},     {&TForm9::CheckBox13, &Settings::Vozduh, 6},
    {&TForm9::CheckBox18, &Settings::DZ, 1},         {&TForm9::CheckBox19, &Settings::DZ, 2},
    {&TForm9::CheckBox17, &Settings::Standart, 0},   {&TForm9::CheckBox6, &Settings::Standart, 1},
    {&TForm9::CheckBox7, &Settings::Standart, 2},    {&TForm9::CheckBox8, &Settings::Standart, 3},
};

// An engine preset fixes the units its ECU's sensors report in and locks the unit boxes; "own
// settings" keeps the units and unlocks them. The throttle unit is the user's in every case.
struct Preset {
    QCheckBox* TForm9::*Box;
    int32_t Standart;
    std::optional<int32_t> Vozduh, KHH, Temperature; // none: unchanged
    bool LocksUnits;
};

const Preset kPresets[] = {
    {&TForm9::CheckBox6, 1, 1, 1, 1, true},
    {&TForm9::CheckBox7, 2, 6, 1, 1, true},
    {&TForm9::CheckBox8, 3, 6, 1, 1, true},
    {&TForm9::CheckBox17, 0, std::nullopt, std::nullopt, std::nullopt, false},
};

// The injector fields in the order they are checked, with their ranges and messages.
struct InjectorField {
    QLineEdit* TForm9::*Edit;
    int Min, Max;
    const char* Refusal;
};

constexpr InjectorField kInjectorFields[] = {
    {&TForm9::Edit1, 1, 500, "Неверная производительность форсунок."},
    {&TForm9::Edit2, 1, 12, "Неверное количество форсунок."},
    {&TForm9::Edit3, 1, 4, "Неверная частота работы форсунок."},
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

void TForm9::Refill() {
    for (const Choice& c : kChoices)
        (this->*c.Box)->setChecked(TheSettings.*c.Field == c.Value);
    CheckBox14->setChecked(TheSettings.Adapter);
    CheckBox15->setChecked(TheSettings.DTR);
    CheckBox16->setChecked(TheSettings.LowCP);
    Edit1->setText(QString::number(TheSettings.PrFors));
    Edit2->setText(QString::number(TheSettings.KolFors));
    Edit3->setText(QString::number(TheSettings.ChastFors));
}

void TForm9::SetUnitBoxesEnabled(bool enabled) {
    for (QCheckBox* b : UnitBoxes())
        b->setEnabled(enabled);
}

void TForm9::FormShow() {
    Refill();
    SetUnitBoxesEnabled(!(TheSettings.Standart > 0));
}

void TForm9::BoxMouseUp(QCheckBox* box) {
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

QString TForm9::NotANumberText(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Поле не заполнено: нужно целое число.");
    return QStringLiteral("«%1» не является целым числом.").arg(text);
}

bool TForm9::ValidateAndApply() {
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

void TForm9::Apply(int flow, int count, int frequency) {
    TheSettings.Adapter = CheckBox14->isChecked();
    TheSettings.DTR = CheckBox15->isChecked();
    TheSettings.LowCP = CheckBox16->isChecked();
    TheSettings.PrFors = flow;
    TheSettings.KolFors = count;
    TheSettings.ChastFors = frequency;
    if (Form1) {
        // Reopening the port is what sets the DTR line to the new level.
        if (!Form1->ComboBox1->currentText().isEmpty())
            Form1->ComboBox1Change();
        if (Form1->isVisible())
            Form1->ScrollBar1Change(); // the current frame in the new units
    }
    if (Form3 && Form3->isVisible())
        Form3->ScrollBar1Change();
    if (Form1)
        Form1->ComboADD();
}

void TForm9::Button1Click() {
    close();
}

void TForm9::FormDeactivate() {
    close();
}

void TForm9::closeEvent(QCloseEvent* e) {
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

void TForm9::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TForm9::changeEvent(QEvent* e) {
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
