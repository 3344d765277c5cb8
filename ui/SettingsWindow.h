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
#include "settings/Settings.h"
#include "textio/AtomicFile.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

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

    QGroupBox* unitsGroup;            // "Настройка единиц измерений"
    QFrame* presetPanel;              // "Стандартные для двигателя"
    QCheckBox* presetAFeBox;          // "(4,5,7)A-FE; (3,4,5)S-FE; 4A-GE"
    QCheckBox* preset1GGteBox;        // "1G-GTE", always disabled
    QCheckBox* preset1JzGteBox;       // "1JZ-GTE", always disabled
    QCheckBox* ownSettingsBox;        // "Свои настройки"
    QFrame* throttlePanel;            // "Дроссельная заслонка", cream
    QCheckBox* throttleDegreesBox;    // ThrottleUnit 1, degrees
    QCheckBox* throttlePercentBox;    // ThrottleUnit 2, percent
    QFrame* airMeterPanel;            // "Измеритель на впуске"
    QCheckBox* mapKpaBox;             // AirMeter 1, top to bottom
    QCheckBox* mapMmHgBox;            // AirMeter 2
    QCheckBox* turboMapKpaBox;        // AirMeter 3
    QCheckBox* turboMapMmHgBox;       // AirMeter 4
    QCheckBox* mafBox;                // AirMeter 5
    QCheckBox* vafBox;                // AirMeter 6
    QFrame* idleValvePanel;           // "Клапан холостого хода"
    QCheckBox* idleValvePercentBox;   // IdleValveUnit 1, percent of 255
    QCheckBox* idleValveStepsBox;     // IdleValveUnit 2, steps
    QFrame* temperaturePanel;         // "Температурная зависимость"
    QCheckBox* temperatureDirectBox;  // CoolantSensor 1, direct
    QCheckBox* temperatureInverseBox; // CoolantSensor 2, inverse

    QGroupBox* receptionGroup;    // "Настройка приёма"
    QCheckBox* invertingCableBox; // InvertingCable
    QCheckBox* dtrBox;            // DTR
    QCheckBox* reduceCpuLoadBox;  // ReduceCpuLoad

    QGroupBox* extrasGroup; // "Дополнительные настройки"
    QFrame* fuelPanel;      // "Для расчёта ОРИЕНТИРОВОЧНОГО расхода", cream
    std::array<QLabel*, 3> injectorLabels{}; // the injector lines, each with its field set into the gap
    QLineEdit* injectorFlowField;            // InjectorFlow, 1 ... 500
    QLineEdit* injectorCountField;           // InjectorCount, 1 ... 12
    QLineEdit* injectionsPerCycleField;      // InjectionsPerCycle, 1 ... 4

    QPushButton* okButton; // "Ок"

    // The ten boxes a preset disables: idle-air valve, temperature and intake-air panels.
    std::array<QCheckBox*, 10> UnitBoxes() const;

    // Refill, then the unit boxes disabled when a preset (EnginePreset > 0) is chosen.
    void ShowSettings();
    // Every tick cleared and set again from TheSettings, the fields filled in decimal: undoes any
    // change of a reception box or field that no close has applied yet.
    void Refill();
    // A mouse button released over box: for a unit or throttle box its setting, for a preset box
    // the preset's four settings and the enabling of the unit boxes; then Refill. Any other box,
    // or a disabled one, does nothing.
    void BoxReleased(QCheckBox* box);
    void OnOk();              // close
    void CloseOnDeactivate(); // close
    // The program's exit closes the window (when shown) without a box: a valid window is applied,
    // a refused one is left unapplied and its refusals go to stderr; the window then hides.
    void CloseAtExit();
    // Before reading starts: a shown window closes through its validation; false when that close
    // was refused (the window stays, with the focus in the refused field).
    bool CloseIfShown();

    // Builds the message of a field that holds no whole number: the field's text in the message.
    static QString NotANumberText(const QString& text);

    // Fills TheSettings, TheCommentWindow's one-line fields and the left and top edges of TheMainWindow,
    // TheGraphWindow ... TheSettingsWindow (windows not created are skipped) from the settings file. Never
    // fails: a missing file or key gives the defaults.
    void ReadSettings();
    // Writes TheSettings, TheCommentWindow's one-line fields and every window's current left and top edge.
    // Fails with the system's reason when the file could not be written; the old file then stays
    // as it was.
    FileWriteResult WriteSettings();

    // The settings file in use: the one set by SetSettingsFileOverride, otherwise the file
    // beside the executable (or in the user's configuration folder, see SettingsFile.h).
    static QString SettingsFileName();

    // The interface choices of the "Настройки" menu, kept in the settings file's [Interface]
    // section once made (a file of a user who never chose keeps no such section). The units take
    // effect at once (TheSettings.Units); the language is the one the next start uses.
    void ChooseLanguage(InterfaceLanguage language);
    void ChooseUnits(UnitSystem units);
    // The language the next start will use: the choice made, or the one in force.
    InterfaceLanguage NextStartLanguage() const;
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
    // One refused field: its message, and whether it holds no whole number at all (an error box)
    // rather than a number out of its range (a plain message).
    struct Refusal {
        QLineEdit* Field;
        QString Text;
        bool NotANumber;
    };
    // Checks injectorFlowField ... injectionsPerCycleField in that order, one refusal per failure; a
    // field that holds no whole number ends the check. values: the three numbers when none is refused.
    std::vector<Refusal> Validate(std::array<int, 3>& values) const;
    // Validate with one message per refusal; applies and redraws the other windows when all
    // pass. Returns the first refused field (nothing applied), or nullptr.
    QLineEdit* ValidateAndApply();
    // After a refused close: the window active again with the focus in the refused field.
    void KeepOpenAt(QLineEdit* field);
    void Apply(int flow, int count, int frequency);

    // Raised while a close validates and applies: the message boxes it shows take the activation,
    // and that loss must not start a second close.
    bool closing_ = false;
    std::optional<InterfaceLanguage> chosenLanguage_;
    std::optional<UnitSystem> chosenUnits_;
};
