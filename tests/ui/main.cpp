// The GUI tests' entry: one QApplication for the whole run (offscreen unless the environment
// names another platform), then every test.
//
// The main window probes COM1 ... COM50 when it is made. The device folder is pointed at an empty
// temporary folder for the whole run, so that no test ever opens a real serial device of the
// machine (its ttyS0 may be the console); a test that wants ports makes its own folder with
// pty links and sets DVIGATRON_DEV_DIR itself. The user's data folder (XDG_DATA_HOME) is a
// temporary one too.
#include "ui/ProgramStart.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir noDevices;
    if (!noDevices.isValid()) {
        std::fprintf(stderr, "ui_tests: no temporary folder for the device map\n");
        return 2;
    }
    setenv("DVIGATRON_DEV_DIR", noDevices.path().toLocal8Bit().constData(), 1);
    // The main window keeps its recovery copy in the user's data folder: never the real one.
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "ui_tests: no temporary folder for the user's data\n");
        return 2;
    }
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dvigatron"));
    // As the program starts: Qt's own texts in Russian (a test checks that they are).
    InstallQtTranslations(app);
    // The windows' language follows the locale where the settings file chose none: the tests
    // that expect the Russian texts get the Russian windows whatever locale the run has (Qt has
    // taken the locale for its own use already).
    for (const char* name : {"LC_ALL", "LC_MESSAGES"})
        unsetenv(name);
    setenv("LANG", "C.UTF-8", 1);
    // The windows' closes hide them; the program's end is the main window's business.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
