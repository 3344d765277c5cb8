// The settings window's creation and its glue to the settings file.
#include "SettingsWindow.h"

#include "AboutWindow.h"
#include "CableTestWindow.h"
#include "CommentWindow.h"
#include "Dialogs.h"
#include "GraphWindow.h"
#include "HelpWindow.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cstdio>

namespace {

// Empty means no override. It has to be set before the window is created to affect the first
// reading, since the constructor already reads the file.
QString overridePath;

// The core takes file names as UTF-8 on every platform (QFile::encodeName would give Windows'
// ANSI code page).
std::string NativePath(const QString& path) {
    return path.toStdString();
}

QString FromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// The windows whose places the file keeps, by window number (no window 2).
// In the order of PlacedWindow.
std::array<QWidget*, kPlacedWindowCount> PlacedWindows(QWidget* settingsWindow) {
    // The settings window is passed in because TheSettingsWindow is still null while its
    // constructor runs ReadSettings. Entries may be null, and each position is also the index into
    // Places.
    return {TheMainWindow,    TheGraphWindow,        TheHelpWindow,      TheAboutWindow,
            TheCommentWindow, TheLargeDisplayWindow, TheCableTestWindow, settingsWindow};
}

} // namespace

// Reading the settings here also fills the comment window and moves the other windows, so those
// have to exist already; CreateWindows makes this window last for that.
SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, tr("Окно настроек"), 577, 465);
    BuildControls();
    ReadSettings();
}

QString SettingsWindow::SettingsFileName() {
    if (!overridePath.isEmpty())
        return overridePath;
    // Needs the application object, which knows the program's folder.
    return FromUtf8(SettingsFilePath(NativePath(QCoreApplication::applicationDirPath())));
}

void SettingsWindow::SetSettingsFileOverride(const QString& path) {
    overridePath = path;
}

void SettingsWindow::ReadSettings() {
    SettingsFileContent content = ReadSettingsFile(NativePath(SettingsFileName()));
    ApplyInterfaceChoices(content);
    TheSettings = content.Values;
    // The choices are kept apart from the values in effect, so that WriteSettings can hand back
    // "nothing chosen" instead of turning a default into a choice.
    chosenLanguage_ = content.ChosenLanguage;
    chosenUnits_ = content.ChosenUnits;
    if (TheCommentWindow) {
        TheCommentWindow->SetModelText(FromUtf8(content.CarModel));
        TheCommentWindow->SetEngineText(FromUtf8(content.EngineType));
        TheCommentWindow->SetTransmissionText(FromUtf8(content.Transmission));
    }
    const auto windows = PlacedWindows(this);
    // Places are applied unchecked, even if off every screen; PlaceWindows does that test
    // afterwards.
    for (size_t n = 0; n < windows.size(); ++n)
        if (windows[n])
            windows[n]->move(content.Places[n].X, content.Places[n].Y);
}

// Leaves TheSettings.Language alone, since the windows have already built their texts; the choice
// counts from the next start. ChooseUnits, in contrast, takes effect at once.
void SettingsWindow::ChooseLanguage(InterfaceLanguage language) {
    chosenLanguage_ = language;
}

void SettingsWindow::ChooseUnits(UnitSystem units) {
    chosenUnits_ = units;
    TheSettings.Units = units;
}

InterfaceLanguage SettingsWindow::NextStartLanguage() const {
    // After English is chosen in a Russian session this gives English, while TheSettings.Language
    // remains Russian.
    return chosenLanguage_.value_or(TheSettings.Language);
}

FileWriteResult SettingsWindow::WriteSettings() {
    SettingsFileContent content;
    content.Values = TheSettings;
    content.ChosenLanguage = chosenLanguage_;
    content.ChosenUnits = chosenUnits_;
    if (TheCommentWindow) {
        content.CarModel = TheCommentWindow->ModelText().toStdString();
        content.EngineType = TheCommentWindow->EngineText().toStdString();
        content.Transmission = TheCommentWindow->TransmissionText().toStdString();
    }
    const auto windows = PlacedWindows(this);
    // x() and y() give the frame's corner, the same point move() sets in ReadSettings. Taking
    // geometry() instead would shift a window by its title bar with each save and load.
    for (size_t n = 0; n < windows.size(); ++n)
        if (windows[n])
            content.Places[n] = {windows[n]->x(), windows[n]->y()};
    bool foreignDropped = false;
    FileWriteResult written = WriteSettingsFile(NativePath(SettingsFileName()), content, &foreignDropped);
    // The notice goes to stderr only; the caller still gets the result of the write itself.
    if (foreignDropped)
        std::fputs((QStringLiteral("Dvigatron: ") + SettingsFileName() +
                    tr(": чужие строки файла настроек не записаны, иначе файл стал бы больше 1 МБ") +
                    QLatin1Char('\n'))
                       .toUtf8()
                       .constData(),
                   stderr);
    return written;
}
