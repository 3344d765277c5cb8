#pragma once
// TForm9, the settings window "Окно настроек", and the program's glue to the settings file
// "DvigatronByKvazir77.ini". Creating the window reads the file (after every other window
// exists): TheSettings, the data comment's three one-line fields and every window's position.
// The main window's exit sequence writes it once. The settings controls come with the settings
// window work. Window thread only.
#include <QString>
#include <QWidget>

class TForm9 : public QWidget {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);

    // Fills TheSettings, Form6's one-line fields and the left and top edges of Form1, Form3 ...
    // Form9 (windows not created are skipped) from the settings file. Never fails: a missing
    // file or key gives the defaults.
    void ReadSettings();
    // Writes TheSettings, Form6's one-line fields and every window's current left and top edge.
    // False when the file could not be written; the old file then stays as it was.
    bool WriteSettings();

    // The settings file in use: the one set by SetSettingsFileOverride, otherwise the file
    // beside the executable (or in the user's configuration folder, see SettingsFile.h).
    static QString SettingsFileName();
    // Tests point the window at a file of their own; an empty path restores the default.
    static void SetSettingsFileOverride(const QString& path);

protected:
    void closeEvent(QCloseEvent* e) override;
};
