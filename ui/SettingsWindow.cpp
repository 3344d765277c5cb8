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
std::array<QWidget*, 10> PlacedWindows(QWidget* settingsWindow) {
    return {nullptr,          TheMainWindow,         nullptr,
            TheGraphWindow,   TheHelpWindow,         TheAboutWindow,
            TheCommentWindow, TheLargeDisplayWindow, TheCableTestWindow,
            settingsWindow};
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Окно настроек"), 577, 465);
    BuildControls();
    ReadSettings();
}

QString SettingsWindow::SettingsFileName() {
    if (!overridePath.isEmpty())
        return overridePath;
    return FromUtf8(SettingsFilePath(NativePath(QCoreApplication::applicationDirPath())));
}

void SettingsWindow::SetSettingsFileOverride(const QString& path) {
    overridePath = path;
}

void SettingsWindow::ReadSettings() {
    const SettingsFileContent content = ReadSettingsFile(NativePath(SettingsFileName()));
    TheSettings = content.Values;
    if (TheCommentWindow) {
        TheCommentWindow->SetModelText(FromUtf8(content.CarModel));
        TheCommentWindow->SetEngineText(FromUtf8(content.EngineType));
        TheCommentWindow->SetTransmissionText(FromUtf8(content.Transmission));
    }
    const auto windows = PlacedWindows(this);
    for (size_t n = 1; n < windows.size(); ++n)
        if (windows[n])
            windows[n]->move(content.Pos[n].X, content.Pos[n].Y);
}

FileWriteResult SettingsWindow::WriteSettings() {
    SettingsFileContent content;
    content.Values = TheSettings;
    if (TheCommentWindow) {
        content.CarModel = TheCommentWindow->ModelText().toStdString();
        content.EngineType = TheCommentWindow->EngineText().toStdString();
        content.Transmission = TheCommentWindow->TransmissionText().toStdString();
    }
    const auto windows = PlacedWindows(this);
    for (size_t n = 1; n < windows.size(); ++n)
        if (windows[n])
            content.Pos[n] = {windows[n]->x(), windows[n]->y()};
    bool foreignDropped = false;
    FileWriteResult written = WriteSettingsFile(NativePath(SettingsFileName()), content, &foreignDropped);
    if (foreignDropped)
        std::fputs(("Dvigatron: " + SettingsFileName().toStdString() +
                    ": чужие строки файла настроек не записаны, иначе файл стал бы больше 1 МБ\n")
                       .c_str(),
                   stderr);
    return written;
}
