// Program start around the application object: the display test that comes before it, Qt's
// Russian texts, the width of the message boxes.
#include "ui/ProgramStart.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

bool Answers(std::string_view) {
    return true;
}
bool Silent(std::string_view) {
    return false;
}

TEST(ProgramStart, WindowsNeedADisplayTheirPlatformCanReach) {
    // The strings in `env` stand in this order: platform from the variable, platform from the
    // command line, X display, Wayland display. `refused` is the result expected outside Windows.
    struct Case {
        const char* name;
        DisplayEnvironment env;
        bool (*answers)(std::string_view);
        bool refused;
    };
    // The probe matters only where X is the way in: "Wayland only" passes with Silent, while ":0"
    // with Silent is refused. A list needs just one usable entry: "wayland;xcb" with ":1" and no
    // Wayland display passes through its second name. Options after a colon do not hide the
    // platform: "xcb:nograb" without a display is refused even with Answers.
    const Case cases[] = {
        {"ssh without forwarding", {"", "", "", ""}, Answers, true},
        {"X display", {"", "", ":0", ""}, Answers, false},
        {"X display that does not answer", {"", "", ":0", ""}, Silent, true},
        {"Wayland only", {"", "", "", "wayland-0"}, Silent, false},
        {"xcb chosen, only Wayland there", {"xcb", "", "", "wayland-0"}, Answers, true},
        {"wayland chosen, only X there", {"wayland", "", ":0", ""}, Answers, true},
        {"a list falls through to X", {"wayland;xcb", "", ":1", ""}, Answers, false},
        {"offscreen needs nothing", {"offscreen", "", "", ""}, Silent, false},
        {"a platform with options", {"xcb:nograb", "", "", ""}, Answers, true},
        {"vnc with options", {"vnc:size=800x480", "", "", ""}, Silent, false},
        {"a framebuffer needs nothing", {"linuxfb", "", "", ""}, Silent, false},
        {"-platform wins over the variable", {"xcb", "offscreen", "", ""}, Silent, false},
        {"-platform xcb without X", {"offscreen", "xcb", "", ""}, Answers, true},
    };
    for (const Case& c : cases) {
        const auto message = MissingDisplayMessage(c.env, c.answers);
#ifdef _WIN32
        // On Windows no row may give a message, the refused ones included.
        EXPECT_FALSE(message.has_value()) << c.name;
#else
        EXPECT_EQ(message.has_value(), c.refused) << c.name;
        // EXPECT_EQ does not stop the test, so the optional is checked before it is dereferenced.
        if (message) {
            EXPECT_NE(message->find("dvg record"), std::string::npos) << c.name;
            EXPECT_NE(message->find("нет графического экрана"), std::string::npos) << c.name;
        }
#endif
    }
}

TEST(ProgramStart, TextsBeforeTheWindowsInEitherLanguage) {
#ifndef _WIN32
    const DisplayEnvironment ssh{"", "", "", ""};
    // value_or turns an absent message into an empty string, so the comparison fails with a
    // readable difference instead of reading an empty optional.
    EXPECT_EQ(
        MissingDisplayMessage(ssh, Answers).value_or(""),
        "Dvigatron: нет графического экрана (не задан ни DISPLAY, ни WAYLAND_DISPLAY), окна программы "
        "показать негде.\n"
        "Для записи без экрана (через ssh, на компьютере в машине) есть инструмент командной строки dvg:\n"
        "  dvg record --port COM1 запись.dvg\n"
        "Он читает порт так же, как кнопка \"Читать\", и сохраняет запись при остановке (Ctrl-C). Все "
        "команды: dvg --help\n");
    // A display is set but silent, which leads to the other reason: the text names ":3" instead of
    // saying that nothing is set.
    const std::string english =
        MissingDisplayMessage({"", "", ":3", ""}, Silent, InterfaceLanguage::English).value_or("");
    // rfind with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(english.rfind("Dvigatron: no graphical display (display :3 does not answer)", 0), 0u)
        << english;
    EXPECT_NE(english.find("dvg record --port COM1"), std::string::npos);
#endif
    EXPECT_EQ(ProgramHelpText(InterfaceLanguage::Russian),
              "Использование: Dvigatron [ФАЙЛ.dvg]\n"
              "Читает, записывает и показывает поток диагностики ЭБУ Toyota OBD-I (контакт Vf1\n"
              "через кабель на линию DSR последовательного порта). ФАЙЛ.dvg - запись, которую\n"
              "открыть при запуске.\n"
              "  --help     эта справка\n"
              "  --version  версия программы\n"
              "Без окна - dvg record (dvg --help).\n");
    const std::string help = ProgramHelpText(InterfaceLanguage::English);
    EXPECT_EQ(help.rfind("Usage: Dvigatron [FILE.dvg]\n", 0), 0u) << help;
    EXPECT_NE(help.find("  --version  the program's version\n"), std::string::npos) << help;
}

TEST(ProgramStart, PlatformArgumentIsTakenFromTheCommandLine) {
    // argv needs writable char pointers, which literals do not give. The strings own the buffers
    // and must outlive both calls.
    std::string a0 = "Dvigatron", a1 = "-platform", a2 = "offscreen", a3 = "rec.dvg";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    EXPECT_EQ(CurrentDisplayEnvironment(4, argv).CommandPlatform, "offscreen");
    // The same array with a count of 1: the option still lies behind it but must not be read.
    EXPECT_EQ(CurrentDisplayEnvironment(1, argv).CommandPlatform, "");
}

#ifndef _WIN32
TEST(ProgramStart, LocalXDisplayWithoutServerDoesNotAnswer) {
    EXPECT_FALSE(X11DisplayAnswers(":98765"));
    EXPECT_FALSE(X11DisplayAnswers("unix:98765.0"));
    EXPECT_FALSE(X11DisplayAnswers(":x"));
    // True here does not mean that a server was found, only that the program does not refuse the
    // start itself.
    EXPECT_TRUE(X11DisplayAnswers("somehost:0")) << "a remote display is left to Qt";
}
#endif

// The program's texts are Russian, and so are Qt's own in its dialogs and boxes.
TEST(ProgramStart, StandardButtonsSpeakRussian) {
    // Installed before the button box is built, so the buttons get their texts from it. The
    // application object must already exist, as it is dereferenced here.
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance())) << "Qt's Russian translation missing";
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    // translate returns the source text when it finds no entry, so a missing translation would
    // show as "Look in:".
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
}

TEST(ProgramStart, ShortMessageBoxIsWideEnoughForItsCaption) {
    for (const bool error : {true, false}) {
        const auto box = MakeMessageBox(error, QStringLiteral("Ошибка"), QStringLiteral("COM7"));
        // show returns at once, where exec would wait for an answer. The width is read after it,
        // once the box has been laid out.
        box->show();
        EXPECT_GE(box->width(), kMinBoxWidth) << error;
        EXPECT_EQ(box->text(), QStringLiteral("COM7")) << "the text itself stays the port name";
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Ошибка"));
        box->hide();
    }
    // Qt alone makes such a box about a hundred pixels wide.
}

} // namespace
