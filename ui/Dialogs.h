#pragma once
// The one way out of the program to the user's dialogs: every message box, error box, open and
// save dialog and colour dialog goes through AppDialogs, so that tests can install a scripted
// implementation that records each message and answers at once (no test waits on a modal box).
// The real implementation uses Qt's dialogs. Also the small window helpers every window shares:
// the type face (WindowFont.h), timers, the fixed dialog frame and "show or bring to the front".
//
// Window thread only.
#include "ui/WindowFont.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

// The application title; plain message boxes carry it as their caption.
inline const QString kAppTitle = QStringLiteral("Dvigatron");

// What the save dialog returned: the chosen path and the filter the user picked, counted from 1
// in the order of the filter string (for "Dvigatron 1.0|*.dvg|Excel|*.csv": 1 .dvg, 2 .csv).
struct SaveChoice {
    QString Path;
    int FilterIndex = 1;
};

class AppDialogs {
public:
    virtual ~AppDialogs() = default;

    // Plain message box with an OK button, caption kAppTitle.
    virtual void Message(const QString& text) = 0;
    // The same with a second button labelled action before OK; true when the user pressed it.
    virtual bool MessageOffering(const QString& text, const QString& action) = 0;
    // Error icon, OK button.
    virtual void ErrorBox(const QString& text, const QString& caption) = 0;
    // Filters are written as pairs "Description|*.ext|Description|*.ext"; defaultExt without the
    // dot ("dvg"). nullopt when the user cancelled.
    virtual std::optional<QString> OpenFileName(const QString& filter, const QString& defaultExt) = 0;
    // Never asks before replacing an existing file: the recording's save replaces silently.
    // initialFilter (counted from 1 like SaveChoice::FilterIndex) is the file type the dialog
    // starts on, so that a name offered again comes with the type it was saved as.
    virtual std::optional<SaveChoice> SaveFileName(const QString& filter, const QString& defaultExt,
                                                   const QString& initialName, int initialFilter = 1) = 0;
    virtual std::optional<QColor> ChooseColor(QColor initial) = 0;
};

// The dialogs in use; the real Qt dialogs unless a test installed others.
AppDialogs& Dialogs();

// The program is ending because it was asked to from outside (a signal): nobody may be there to
// answer a box, so from now on the real dialogs print a message's text on stderr instead of
// waiting on a modal box, and the file dialogs answer "cancelled".
// (false: tests, between programs run in one process.)
void SetEndingFromOutside(bool on);
bool EndingFromOutside();
// Installs d (not owned; it must outlive its use). nullptr restores the real Qt dialogs.
void SetDialogs(AppDialogs* d);

// The filter string of the dialogs ("Dvigatron 1.0|*.dvg|Excel|*.csv") as Qt's name filters
// ("Dvigatron 1.0 (*.dvg)", "Excel (*.csv)"), in the same order.
QStringList QtNameFilters(const QString& filter);
// The extension of each type in the filter string, without the dot ("dvg", "csv"), in order.
QStringList FilterExtensions(const QString& filter);

// The box Message and ErrorBox show (Qt's dialogs): icon, caption, text and an OK button, at least
// kMinBoxWidth wide, so that a short text such as a port name does not shrink the box until the
// window manager cuts its caption down to a dot.
inline constexpr int kMinBoxWidth = 280;
class QMessageBox;
std::unique_ptr<QMessageBox> MakeMessageBox(bool error, const QString& caption, const QString& text);

// A timer of the window thread, not yet started: every ms milliseconds, or once. Precise, because
// the intervals are timings of the line and of the program (the 30 ms intake, the cable test's
// polls), not hints.
class QObject;
class QTimer;
QTimer* NewTimer(QObject* parent, int ms, bool once);

// font, narrowed just enough that each of the texts fits into width pixels (never below 60 % of
// its own width): the windows' fixed places were measured for a narrower face than the stand-ins
// a platform may offer. The pixel size, weight and line height stay as they are.
QFont FittedFont(QFont font, const QStringList& texts, int width);

// Makes w a top-level window with a fixed dialog frame: the caption, a client area of exactly
// width x height, only the close button in the title bar, default type 11 pixels. Closing such a
// window never ends the program (only the main window's close does).
void MakeFixedWindow(QWidget* w, const QString& caption, int width, int height);

// Escape closes such a window as its close button does. Enter presses `button` in it (a line
// field leaves Enter to its window; a multi-line field keeps it for a new line).
class QPushButton;
void PressOnEnter(QWidget* window, QPushButton* button);

// Shows w modeless; a window already on screen is brought to the front and activated, a minimised
// one restored first.
void OpenWindow(QWidget* w);
