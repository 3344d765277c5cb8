#pragma once
// SettingsWindow, the settings window "Окно настроек", and the program's glue to the settings file
// "DvigatronByKvazir77.ini". Creating the window reads the file (after every other window
// exists): TheSettings, the data comment's three one-line fields and every window's position.
// The main window's exit sequence writes it once.
//
// The window edits TheSettings directly and holds no state of its own: its controls are refilled
// from TheSettings when it is shown and after every box action. The unit, throttle and preset
// boxes act on the release of a mouse button over an enabled box (each group then behaves as a
// set of radio buttons); a tick changed by the keyboard sets nothing. The reception boxes and
// the three injector fields take effect only on a validated close ("Ок", losing activation, or
// the program's exit while the window is open), which also reopens the chosen port so that a new
// DTR level takes effect and redraws the main and graph windows in the new units.
//
// Window thread only.
#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // "Настройка единиц измерений"
    QFrame* Panel1;        // "Стандартные для двигателя"
    QCheckBox* CheckBox6;  // "(4,5,7)A-FE; (3,4,5)S-FE; 4A-GE"
    QCheckBox* CheckBox7;  // "1G-GTE", always disabled
    QCheckBox* CheckBox8;  // "1JZ-GTE", always disabled
    QCheckBox* CheckBox17; // "Свои настройки"
    QFrame* Panel2;        // "Дроссельная заслонка", cream
    QCheckBox* CheckBox18; // DZ 1, degrees
    QCheckBox* CheckBox19; // DZ 2, percent
    QFrame* Panel3;        // "Измеритель на впуске"
    QCheckBox* CheckBox9;  // Vozduh 1 ... 6, top to bottom
    QCheckBox* CheckBox10;
    QCheckBox* CheckBox12;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox11;
    QCheckBox* CheckBox13;
    QFrame* Panel4;       // "Клапан холостого хода"
    QCheckBox* CheckBox1; // KHH 1, percent of 255
    QCheckBox* CheckBox3; // KHH 2, steps
    QFrame* Panel5;       // "Температурная зависимость"
    QCheckBox* CheckBox4; // Temperature 1, direct
    QCheckBox* CheckBox5; // Temperature 2, inverse

    QGroupBox* GroupBox2;  // "Настройка приёма"
    QCheckBox* CheckBox14; // Adapter
    QCheckBox* CheckBox15; // DTR
    QCheckBox* CheckBox16; // LowCP

    QGroupBox* GroupBox3; // "Дополнительные настройки"
    QFrame* Panel6;       // "Для расчёта ОРИЕНТИРОВОЧНОГО расхода", cream
    QLabel* Label1;       // the injector lines, each with its field set into the gap
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1; // PrFors, 1 ... 500
    QLineEdit* Edit2; // KolFors, 1 ... 12
    QLineEdit* Edit3; // ChastFors, 1 ... 4

    QPushButton* Button1; // "Ок"

    // The ten boxes a preset disables: idle-air valve, temperature and intake-air panels.
    std::array<QCheckBox*, 10> UnitBoxes() const;

    // Refill, then the unit boxes disabled when a preset (Standart > 0) is chosen.
    void FormShow();
    // Every tick cleared and set again from TheSettings, the fields filled in decimal: undoes any
    // change of a reception box or field that no close has applied yet.
    void Refill();
    // A mouse button released over box: for a unit or throttle box its setting, for a preset box
    // the preset's four settings and the enabling of the unit boxes; then Refill. Any other box,
    // or a disabled one, does nothing.
    void BoxMouseUp(QCheckBox* box);
    void Button1Click();   // close
    void FormDeactivate(); // close

    // Builds the message of a field that holds no whole number: the field's text in the message.
    static QString NotANumberText(const QString& text);

    // Fills TheSettings, TheCommentWindow's one-line fields and the left and top edges of TheMainWindow,
    // TheGraphWindow ... TheSettingsWindow (windows not created are skipped) from the settings file. Never
    // fails: a missing file or key gives the defaults.
    void ReadSettings();
    // Writes TheSettings, TheCommentWindow's one-line fields and every window's current left and top edge.
    // False when the file could not be written; the old file then stays as it was.
    bool WriteSettings();

    // The settings file in use: the one set by SetSettingsFileOverride, otherwise the file
    // beside the executable (or in the user's configuration folder, see SettingsFile.h).
    static QString SettingsFileName();
    // Tests point the window at a file of their own; an empty path restores the default.
    static void SetSettingsFileOverride(const QString& path);

protected:
    // A close of the shown window validates the three fields and applies on success; a refused
    // close keeps the window open. A close of the hidden window changes nothing.
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void BuildControls();
    void SetUnitBoxesEnabled(bool enabled);
    // Validates Edit1 ... Edit3 in that order with one message per failure; applies and redraws
    // the other windows when all pass. False: refused, nothing applied.
    bool ValidateAndApply();
    void Apply(int flow, int count, int frequency);

    // Raised while a close validates and applies: the message boxes it shows take the activation,
    // and that loss must not start a second close.
    bool closing_ = false;
};
