#pragma once
// The program's windows, one instance each for the whole run, created at start in the order
// TForm1, TForm3 ... TForm9 (app/main.cpp) and destroyed at exit. Window thread only.
// Opening a window shows it (and brings a visible one to the front); closing only hides it.
class TForm1; // main window (Unit1)
class TForm3; // graphs (Unit3)
class TForm4; // help (Unit4)
class TForm5; // about (Unit5)
class TForm6; // data comment (Unit6)
class TForm7; // large display (Unit7)
class TForm8; // cable test (Unit8)
class TForm9; // settings window (Unit9); reads the settings file when created

extern TForm1* Form1;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
extern TForm6* Form6;
extern TForm7* Form7;
extern TForm8* Form8;
extern TForm9* Form9;

#include <QtContainerFwd>
// Creates every window in the order TForm1, TForm3 ... TForm9 (the main window probes the ports,
// the settings window reads the settings file); arguments: the command line without the program
// name. DestroyForms ends a running receiver and destroys the windows in the opposite order.
void CreateForms(const QStringList& arguments);
void DestroyForms();

class QWidget;
// Checks the places the settings gave the windows against the screens there now (at start and
// after the settings are read again): the main window goes to the primary screen's top-left
// corner when it would be off every screen; a secondary window still at the default corner or
// off every screen is placed when it is first shown (WindowPlacement.h).
void PlaceForms();
// Called by ShowForm before a window is shown: places it beside (or, for the large display and
// the cable test, which stand in for the main window, over) the main window when PlaceForms
// found it without a usable place.
void PlaceIfPending(QWidget* w);
