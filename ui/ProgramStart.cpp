/*
 * Covers the work done around the creation of the application object. The display test takes a
 * DisplayEnvironment snapshot, walks the list of requested Qt platforms and stops at the first
 * usable one; if none is left, it builds a finished message. Texts needed at that stage load the
 * English catalogue on the spot, while the Install functions attach translators to an existing
 * application object. LanguageAtStart supplies the language for that second stage from the
 * settings file.
 */
#include "ProgramStart.h"

#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// A text of this file in `language`, from the windows' catalogue: these texts are printed before
// (or without) the application object, so no installed translator can give them.
std::string Translated(const char* source, InterfaceLanguage language) {
    if (language == InterfaceLanguage::English) {
        QTranslator english;
        if (english.load(QStringLiteral(":/i18n/dvigatron_en.qm"))) {
            // The context "ProgramStart" must equal the one in the QT_TRANSLATE_NOOP marks below,
            // otherwise the lookup finds nothing and the Russian source is printed.
            const QString text = english.translate("ProgramStart", source);
            if (!text.isEmpty())
                return text.toStdString();
        }
    }
    // Reached for Russian, and for English when the catalogue does not load or lacks the text: the
    // caller gets a readable message either way.
    return source;
}

// Fills only the first %1 and does not scan the inserted value again, so a "%1" inside a display
// name stays as it is. A text without the mark comes back unchanged.
std::string Replaced(std::string text, const std::string& value) {
    if (const size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and one set to nothing both become "", and the display test treats them
    // alike.
    return v != nullptr ? v : "";
}

// Empty parts are dropped: "wayland;xcb" gives two entries, ";xcb;" gives one, and "" or ";" gives
// none.
std::vector<std::string> Split(std::string_view list) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= list.size()) {
        // The clamp to size() ends the loop: after the last part start becomes size() + 1. With a
        // bare npos, end + 1 would wrap to 0 and the list would be split again without end.
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start)
            parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Plugins that need a display server: X11 and Wayland. Everything else (offscreen, minimal,
// eglfs, linuxfb, vnc, windows, cocoa) brings its own output and is left to Qt.
bool NeedsX11(std::string_view p) {
    return p == "xcb";
}
bool NeedsWayland(std::string_view p) {
    // A prefix test, so variants such as "wayland-egl" count too.
    return p.substr(0, 7) == "wayland";
}

#ifndef _WIN32
bool ConnectsTo(const std::string& path, bool abstract) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell: let Qt try
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0; // an abstract name starts with a zero byte
    // A file path must leave room for its closing zero, which addr{} has already put there. A name
    // that does not fit counts as a display that does not answer.
    if (path.size() + offset >= sizeof(addr.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    // The length has to be exact, because in an abstract name every counted byte belongs to the
    // name. For "/tmp/.X11-unix/X0" (17 characters) the path part is 18 bytes both ways: 17 plus
    // the closing zero, or the leading zero plus 17.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0;
    ::close(fd);
    return ok;
}
#endif

} // namespace

DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv) {
    DisplayEnvironment env;
    env.QtPlatform = Env("QT_QPA_PLATFORM");
    env.X11Display = Env("DISPLAY");
    env.WaylandDisplay = Env("WAYLAND_DISPLAY");
    // Stopping at argc - 1 keeps argv[i + 1] a real argument, so a final "-platform" without a
    // value is ignored. When the option is repeated, the last value wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            env.CommandPlatform = argv[i + 1];
    return env;
}

bool X11DisplayAnswers(std::string_view display) {
#ifdef _WIN32
    (void)display;
    return true;
#else
    std::string_view rest = display;
    // Removes four of the five matched characters and keeps the colon: "unix:0" becomes ":0".
    if (rest.substr(0, 5) == "unix:")
        rest.remove_prefix(4);
    if (rest.empty() || rest.front() != ':')
        return true; // a remote display (or a socket path): only Qt can tell
    rest.remove_prefix(1);
    // The part after the dot is the screen, which has no socket of its own: ":1.0" gives number
    // "1" and the socket X1. Without a dot, find returns npos and substr takes the whole rest.
    const size_t dot = rest.find('.');
    const std::string_view number = rest.substr(0, dot);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
    // Linux servers listen on an abstract socket as well as on the file in /tmp.
    return ConnectsTo(socket, false) || ConnectsTo(socket, true);
#endif
}

std::optional<std::string> MissingDisplayMessage(const DisplayEnvironment& env,
                                                 bool (*answers)(std::string_view),
                                                 InterfaceLanguage language) {
#ifdef _WIN32
    (void)env;
    (void)answers;
    (void)language;
    return std::nullopt;
#else
    const std::string& chosen = !env.CommandPlatform.empty() ? env.CommandPlatform : env.QtPlatform;
    std::vector<std::string> platforms = Split(chosen);
    if (platforms.empty())
        platforms = {"xcb", "wayland"}; // what Qt picks from on Linux by itself
    // One usable entry is enough, whatever its position in the list: with "xcb;offscreen" a dead X
    // display does not matter.
    for (const std::string& entry : platforms) {
        const std::string_view p = std::string_view(entry).substr(0, entry.find(':')); // "xcb:options"
        if (NeedsX11(p)) {
            if (!env.X11Display.empty() && answers(env.X11Display))
                return std::nullopt;
        } else if (NeedsWayland(p)) {
            // For Wayland a set variable is enough; no connection is tried, unlike X11.
            if (!env.WaylandDisplay.empty())
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // The reason is translated by itself and then goes into the %1 of the message. With
    // DISPLAY=":5" and no answer it reads "экран :5 не отвечает"; when both variables are set, the
    // X display is the one named.
    const std::string why =
        env.X11Display.empty() && env.WaylandDisplay.empty()
            ? Translated(QT_TRANSLATE_NOOP("ProgramStart", "не задан ни DISPLAY, ни WAYLAND_DISPLAY"),
                         language)
            : Replaced(Translated(QT_TRANSLATE_NOOP("ProgramStart", "экран %1 не отвечает"), language),
                       env.X11Display.empty() ? env.WaylandDisplay : env.X11Display);
    return Replaced(Translated(QT_TRANSLATE_NOOP("ProgramStart",
                                                 "Dvigatron: нет графического экрана (%1), окна программы "
                                                 "показать негде.\n"
                                                 "Для записи без экрана (через ssh, на компьютере в машине) "
                                                 "есть инструмент командной строки dvg:\n"
                                                 "  dvg record --port COM1 запись.dvg\n"
                                                 "Он читает порт так же, как кнопка \"Читать\", и сохраняет "
                                                 "запись при остановке (Ctrl-C). Все команды: dvg --help\n"),
                               language),
                    why);
#endif
}

bool InstallQtTranslations(QCoreApplication& app) {
    // Every text of the program is Russian whatever the user's locale, so Qt's own are too.
    auto* translator = new QTranslator(&app);
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    // The first folder that has the catalogue wins, so Qt's own goes before the one beside the
    // program.
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_ru"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

InterfaceLanguage LanguageAtStart(const QString& settingsPath) {
    QFile file(settingsPath);
    QByteArray bytes;
    // A file that cannot be opened or is over the limit leaves bytes empty and is then parsed like
    // an empty settings file. The limit on read() holds even if the file grows after the size
    // check.
    if (file.open(QIODevice::ReadOnly) && file.size() <= static_cast<qint64>(kMaxSettingsFileBytes))
        bytes = file.read(static_cast<qint64>(kMaxSettingsFileBytes));
    SettingsFileContent content =
        ReadSettingsText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // Must come before Values.Language is read; SettingsWindow::ReadSettings keeps the same order.
    ApplyInterfaceChoices(content);
    return content.Values.Language;
}

bool InstallTranslations(QCoreApplication& app, InterfaceLanguage language) {
    if (language == InterfaceLanguage::Russian)
        return InstallQtTranslations(app);
    auto* windows = new QTranslator(&app);
    // Only this catalogue decides the result for English. If it is missing, Qt's texts are not
    // tried either and nothing is installed.
    if (!windows->load(QStringLiteral(":/i18n/dvigatron_en.qm"))) {
        delete windows;
        return false;
    }
    QCoreApplication::installTranslator(windows);
    auto* qt = new QTranslator(&app);
    // A missing qtbase_en is no failure. Deleting the unused translator also takes it off the
    // application's child list.
    if (qt->load(QStringLiteral("qtbase_en"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}

std::string ProgramHelpText(InterfaceLanguage language) {
    // The joined literals form one lookup key, so a change to any character or line break here
    // needs the same change in the catalogue, or English users get the Russian text.
    return Translated(QT_TRANSLATE_NOOP("ProgramStart",
                                        "Использование: Dvigatron [ФАЙЛ.dvg]\n"
                                        "Читает, записывает и показывает поток диагностики ЭБУ Toyota OBD-I "
                                        "(контакт Vf1\n"
                                        "через кабель на линию DSR последовательного порта). ФАЙЛ.dvg - "
                                        "запись, которую\n"
                                        "открыть при запуске.\n"
                                        "  --help     эта справка\n"
                                        "  --version  версия программы\n"
                                        "Без окна - dvg record (dvg --help).\n"),
                      language);
}
