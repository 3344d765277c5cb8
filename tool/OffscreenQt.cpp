#include "tool/OffscreenQt.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <iostream>
#include <string>

namespace {

std::string messagePrefix; // "dvg plot: "

// Qt's own notices (a missing runtime folder, font fallbacks) are not the user's business here;
// what fails is reported by the command itself.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << messagePrefix << message.toStdString() << "\n";
}

} // namespace

int RunInOffscreenQt(const char* command, const std::function<int()>& run) {
    messagePrefix = std::string("dvg ") + command + ": ";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    int argc = 1;
    char name[] = "dvg";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);
    return run();
}
