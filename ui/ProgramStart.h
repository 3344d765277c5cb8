#pragma once
// What the program does around the creation of its application object: the test for a display
// the windows can go to (before Qt is started, since Qt's own failure to find one ends the
// process with an abort and an English hint), and the interface language: the windows' catalogue
// and Qt's translation of its standard dialogs and buttons (after), so that file dialogs and
// message boxes read as the rest of the program. Main thread, once at start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"

class QCoreApplication;
class QString;

// The environment and command line the display test looks at; empty strings for unset values.
struct DisplayEnvironment {
    std::string QtPlatform;      // $QT_QPA_PLATFORM, e.g. "xcb", "wayland;xcb", "offscreen"
    std::string CommandPlatform; // the value of a "-platform NAME" argument, which wins over it
    std::string X11Display;      // $DISPLAY
    std::string WaylandDisplay;  // $WAYLAND_DISPLAY
};

// The environment of this process and its arguments (argv[1] ...).
DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv);

// True when "host:N" or ":N" names an X server that accepts a connection. Only local displays
// (":N", "unix:N") are tried; a remote one is taken on trust.
bool X11DisplayAnswers(std::string_view display);

// nullopt when a window platform is there to show the windows on; otherwise the message (in
// `language`) to print (it names "dvg record", which records without a window). answers tells whether an X
// display accepts connections (X11DisplayAnswers in the program, a stand-in in tests).
std::optional<std::string> MissingDisplayMessage(const DisplayEnvironment& env,
                                                 bool (*answers)(std::string_view) = X11DisplayAnswers,
                                                 InterfaceLanguage language = InterfaceLanguage::Russian);

// The program's --help text in `language`. This and the message above are printed before Qt
// starts, so their language is the locale's (LanguageForEnvironment): the settings file's place
// is known only to the application object.
std::string ProgramHelpText(InterfaceLanguage language);

// Loads Qt's Russian texts (qtbase_ru) from Qt's translation folder or a "translations" folder
// beside the program. False when none was found; the program then runs with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);

// The interface language the windows start in: the settings file's choice ([Interface] Language)
// when it made one, otherwise the locale's (LanguageForEnvironment). Read before the windows are
// made, since each builds its texts once; the file is only read, never rewritten here.
InterfaceLanguage LanguageAtStart(const QString& settingsPath);

// The windows' texts and Qt's own in `language`: for English the windows' catalogue
// (":/i18n/dvigatron_en.qm", built from translations/dvigatron_en.ts) and qtbase_en where Qt has
// one (its source texts are English anyway); for Russian the source texts and qtbase_ru
// (InstallQtTranslations). False when a catalogue was not found.
bool InstallTranslations(QCoreApplication& app, InterfaceLanguage language);
