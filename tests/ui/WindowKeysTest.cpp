// Windows that a user can handle without a window manager (no title bar, no close button) and
// with one that minimises them: Escape closes every secondary window as its close button does,
// Enter presses "Ок" in the comment and settings windows (a multi-line field keeps Enter for a new
// line), and opening a window that is minimised restores it.
#include "MainWindowFixture.h"

#include "ui/AboutWindow.h"
#include "ui/CommentWindow.h"
#include "ui/GraphWindow.h"
#include "ui/HelpWindow.h"
#include "ui/LargeDisplayWindow.h"
#include "ui/SettingsWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

class WindowKeys : public MainWindowTest {};

// A key pressed while `target` has the focus: what a control leaves unhandled travels up to its
// window, as with a real key.
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

TEST_F(WindowKeys, EscapeClosesEverySecondaryWindow) {
    struct Case {
        const char* name;
        QAction* open;
        QWidget* window;
    };
    for (const Case& c : {Case{"graphs", TheMainWindow->graphsAction, TheGraphWindow},
                          Case{"large display", TheMainWindow->largeDisplayAction, TheLargeDisplayWindow},
                          Case{"comment", TheMainWindow->commentAction, TheCommentWindow},
                          Case{"settings", TheMainWindow->settingsAction, TheSettingsWindow},
                          Case{"about", TheMainWindow->aboutAction, TheAboutWindow},
                          Case{"help", TheMainWindow->helpAction, TheHelpWindow}}) {
        c.open->trigger();
        ASSERT_TRUE(c.window->isVisible()) << c.name;
        QWidget* target = c.window->focusWidget() ? c.window->focusWidget() : c.window;
        Press(target, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << c.name;
    }
    EXPECT_TRUE(TheMainWindow->isVisible()) << "the large display's close brings the main window back";
}

TEST_F(WindowKeys, EnterPressesOkInTheCommentWindowButNotInItsTextFields) {
    TheMainWindow->commentAction->trigger();
    ASSERT_TRUE(TheCommentWindow->isVisible());
    Press(TheCommentWindow->reasonsField, Qt::Key_Return);
    EXPECT_TRUE(TheCommentWindow->isVisible()) << "a new line in the reasons";
    Press(TheCommentWindow->modelField, Qt::Key_Return);
    EXPECT_FALSE(TheCommentWindow->isVisible()) << "Enter in a line field presses Ок";
}

TEST_F(WindowKeys, EnterPressesOkInTheSettingsWindow) {
    TheMainWindow->settingsAction->trigger();
    ASSERT_TRUE(TheSettingsWindow->isVisible());
    Press(TheSettingsWindow, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(TheSettingsWindow->isVisible());
}

TEST_F(WindowKeys, OpeningAMinimisedWindowRestoresIt) {
    TheMainWindow->graphsAction->trigger();
    ASSERT_TRUE(TheGraphWindow->isVisible());
    TheGraphWindow->showMinimized();
    ASSERT_TRUE(TheGraphWindow->isMinimized());
    TheMainWindow->graphsAction->trigger();
    EXPECT_FALSE(TheGraphWindow->isMinimized());
    EXPECT_TRUE(TheGraphWindow->isVisible());

    TheMainWindow->largeDisplayAction->trigger();
    TheLargeDisplayWindow->showMinimized();
    TheMainWindow->largeDisplayAction->trigger();
    EXPECT_FALSE(TheLargeDisplayWindow->isMinimized()) << "nothing would be on screen";
}

} // namespace
