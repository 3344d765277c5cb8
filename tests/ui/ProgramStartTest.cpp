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
    struct Case {
        const char* name;
        DisplayEnvironment env;
        bool (*answers)(std::string_view);
        bool refused;
    };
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
        EXPECT_FALSE(message.has_value()) << c.name;
#else
        EXPECT_EQ(message.has_value(), c.refused) << c.name;
        if (message) {
            EXPECT_NE(message->find("dvg record"), std::string::npos) << c.name;
            EXPECT_NE(message->find("нет графического экрана"), std::string::npos) << c.name;
        }
#endif
    }
}

TEST(ProgramStart, PlatformArgumentIsTakenFromTheCommandLine) {
    std::string a0 = "Dvigatron", a1 = "-platform", a2 = "offscreen", a3 = "rec.dvg";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    EXPECT_EQ(CurrentDisplayEnvironment(4, argv).CommandPlatform, "offscreen");
    EXPECT_EQ(CurrentDisplayEnvironment(1, argv).CommandPlatform, "");
}

#ifndef _WIN32
TEST(ProgramStart, LocalXDisplayWithoutServerDoesNotAnswer) {
    EXPECT_FALSE(X11DisplayAnswers(":98765"));
    EXPECT_FALSE(X11DisplayAnswers("unix:98765.0"));
    EXPECT_FALSE(X11DisplayAnswers(":x"));
    EXPECT_TRUE(X11DisplayAnswers("somehost:0")) << "a remote display is left to Qt";
}
#endif

// The program's texts are Russian, and so are Qt's own in its dialogs and boxes.
TEST(ProgramStart, StandardButtonsSpeakRussian) {
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance())) << "Qt's Russian translation missing";
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
}

TEST(ProgramStart, ShortMessageBoxIsWideEnoughForItsCaption) {
    for (const bool error : {true, false}) {
        const auto box = MakeMessageBox(error, QStringLiteral("Ошибка"), QStringLiteral("COM7"));
        box->show();
        EXPECT_GE(box->width(), kMinBoxWidth) << error;
        EXPECT_EQ(box->text(), QStringLiteral("COM7")) << "the text itself stays the port name";
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Ошибка"));
        box->hide();
    }
    // Qt alone makes such a box about a hundred pixels wide.
}

} // namespace
