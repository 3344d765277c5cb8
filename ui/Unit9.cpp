// The settings window's creation and its glue to the settings file.
#include "Unit9.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>

#include <array>

namespace {

// Empty means no override. It is shared by the whole process and looked up on each
// SettingsFileName call, so a change affects the next read or write.
QString overridePath;

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// The windows whose places the file keeps, by window number (no window 2).
std::array<QWidget*, 10> PlacedWindows(QWidget* settingsWindow) {
    // The index is the window number and matches the index into Pos. The settings window is passed
    // in because ReadSettings runs inside its constructor, before the new object's address can
    // have been assigned to a global pointer.
    return {nullptr, Form1, nullptr, Form3, Form4, Form5, Form6, Form7, Form8, settingsWindow};
}

} // namespace

TForm9::TForm9(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Окно настроек"), 577, 465);
    BuildControls();
    ReadSettings();
}

QString TForm9::SettingsFileName() {
    if (!overridePath.isEmpty())
        return overridePath;
    return QFile::decodeName(
        QByteArray::fromStdString(SettingsFilePath(NativePath(QCoreApplication::applicationDirPath()))));
}

void TForm9::SetSettingsFileOverride(const QString& path) {
    overridePath = path;
}

void TForm9::ReadSettings() {
    const SettingsFileContent content = ReadSettingsFile(NativePath(SettingsFileName()));
    // Replaces all settings at once; unsaved changes in TheSettings are lost.
    TheSettings = content.Values;
    if (Form6) {
        Form6->SetModelText(FromUtf8(content.Marka));
        Form6->SetEngineText(FromUtf8(content.DVS));
        Form6->SetTransmissionText(FromUtf8(content.Transm));
    }
    const auto windows = PlacedWindows(this);
    for (size_t n = 1; n < windows.size(); ++n)
        if (windows[n])
            windows[n]->move(content.Pos[n].X, content.Pos[n].Y);
}

bool TForm9::WriteSettings() {
    SettingsFileContent content;
    content.Values = TheSettings;
    if (Form6) {
        // toStdString encodes as UTF-8, the counterpart of FromUtf8 in ReadSettings, so Cyrillic
        // text comes back unchanged.
        content.Marka = Form6->ModelText().toStdString();
        content.DVS = Form6->EngineText().toStdString();
        content.Transm = Form6->TransmissionText().toStdString();
    }
    const auto windows = PlacedWindows(this);
    // x() and y() include the window frame, as move() does, so a stored place is restored without
    // shifting by the title bar's height. A window that does not exist leaves its entry at the
    // initial value of SettingsFileContent.
    for (size_t n = 1; n < windows.size(); ++n)
        if (windows[n])
            content.Pos[n] = {windows[n]->x(), windows[n]->y()};
    return WriteSettingsFile(NativePath(SettingsFileName()), content);
}
