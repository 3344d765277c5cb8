#pragma once
// The program's windows, one instance each for the whole run, created at start in the order
// MainWindow, GraphWindow ... SettingsWindow (app/main.cpp) and destroyed at exit. Window thread only.
// Opening a window shows it (and brings a visible one to the front); closing only hides it.
class MainWindow;
class GraphWindow;
class HelpWindow;
class AboutWindow;
class CommentWindow;
class LargeDisplayWindow;
class CableTestWindow;
class SettingsWindow; // reads the settings file when created

extern MainWindow* TheMainWindow;
extern GraphWindow* TheGraphWindow;
extern HelpWindow* TheHelpWindow;
extern AboutWindow* TheAboutWindow;
extern CommentWindow* TheCommentWindow;
extern LargeDisplayWindow* TheLargeDisplayWindow;
extern CableTestWindow* TheCableTestWindow;
extern SettingsWindow* TheSettingsWindow;

#include <QtContainerFwd>
// Creates every window in the order MainWindow, GraphWindow ... SettingsWindow (the main window probes the
// ports, the settings window reads the settings file); arguments: the command line without the program name.
// DestroyWindows ends a running receiver and destroys the windows in the opposite order.
void CreateWindows(const QStringList& arguments);
void DestroyWindows();

// A polite end asked for from outside (SIGTERM, SIGINT, SIGHUP, SIGPWR): whatever window or box
// is open, the main window's close runs (reading stopped, the recovery copy written, settings
// written, the port given back) and the event loop ends. Boxes do not wait for an answer any more
// (EndingFromOutside); the main window may be hidden behind the large display or the cable test,
// so its close alone would not end the loop. A second request only ends the loop again.
void EndProgramFromOutside();

class QWidget;
// The window exists and is on screen.
bool Shown(const QWidget* window);
// Checks the places the settings gave the windows against the screens there now (at start and
// after the settings are read again): the main window goes to the primary screen's top-left
// corner when it would be off every screen; a secondary window still at the default corner or
// off every screen is placed when it is first shown (WindowPlacement.h).
void PlaceWindows();
// Called by OpenWindow before a window is shown: places it beside (or, for the large display and
// the cable test, which stand in for the main window, over) the main window when PlaceWindows
// found it without a usable place.
void PlaceIfPending(QWidget* w);
