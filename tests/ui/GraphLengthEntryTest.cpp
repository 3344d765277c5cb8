// The graph window's window-length box when an entry is no length: at its end (Enter, or the
// focus leaving the box) the user is told why and the box shows the length in force again; the
// window itself never changes for it. Lengths still take effect keystroke by keystroke.
#include "MainWindowFixture.h"

#include "ui/GraphWindow.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

class GraphLengthEntry : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Record(60);
        TheMainWindow->graphsAction->trigger();
        ASSERT_EQ(Box(), QStringLiteral("60"));
        dialogs.Calls.clear();
    }
    QLineEdit* Edit() const { return TheGraphWindow->windowLengthBox->lineEdit(); }
    QString Box() const { return TheGraphWindow->windowLengthBox->currentText(); }
    // The box emptied and text typed into it key by key, as the user types.
    void Type(const QString& text) {
        Edit()->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(Edit(), &erase);
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Edit(), &press);
        }
    }
    void PressEnter() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(Edit(), &press);
        QCoreApplication::processEvents();
    }
    void LeaveBox(Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(Edit(), &out);
        QCoreApplication::processEvents();
    }
    // What the window covers: its title, and the cursor frame.
    QString View() const { return TheGraphWindow->windowTitle() + TheGraphWindow->cursorFrameLabel->text(); }
};

} // namespace

TEST_F(GraphLengthEntry, AnEntryThatIsNoLengthIsSaidAndTheBoxShowsTheLengthInForce) {
    struct Row {
        const char* Typed;
        ScriptedDialogs::Kind What;
        const char* Said;
    };
    // The settings window's message for a field that holds no whole number; for a number below
    // one frame the lengths there are.
    const Row rows[] = {
        {"0", ScriptedDialogs::Kind::Message, "Неверный масштаб: нужно число кадров от 1 до 60."},
        {"-5", ScriptedDialogs::Kind::Message, "Неверный масштаб: нужно число кадров от 1 до 60."},
        {"abc", ScriptedDialogs::Kind::ErrorBox, "«abc» не является целым числом."},
        {"x1", ScriptedDialogs::Kind::ErrorBox, "«x1» не является целым числом."},
        {"", ScriptedDialogs::Kind::ErrorBox, "Поле не заполнено: нужно целое число."},
    };
    const QString view = View();
    ASSERT_EQ(TheGraphWindow->windowTitle(), QStringLiteral("Графики  с 1 по 60 кадр"));
    for (const bool byEnter : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << '"' << r.Typed << "\" " << (byEnter ? "Enter" : "focus out"));
            dialogs.Calls.clear();
            Type(QString::fromUtf8(r.Typed));
            EXPECT_EQ(Box(), QString::fromUtf8(r.Typed)) << "left alone while typing";
            EXPECT_TRUE(dialogs.Calls.empty()) << "nothing said before the entry ends";
            if (byEnter)
                PressEnter();
            else
                LeaveBox(Qt::TabFocusReason);
            ASSERT_EQ(dialogs.Calls.size(), 1u);
            EXPECT_EQ(dialogs.Calls[0].What, r.What);
            EXPECT_EQ(dialogs.Calls[0].Text, QString::fromUtf8(r.Said));
            if (r.What == ScriptedDialogs::Kind::ErrorBox) {
                EXPECT_EQ(dialogs.Calls[0].Caption, kAppTitle) << "as the settings window shows it";
            }
            EXPECT_EQ(Box(), QStringLiteral("60")) << "the length in force";
            EXPECT_EQ(TheGraphWindow->windowLength, 60);
            EXPECT_EQ(View(), view) << "the window did not change";
            TheGraphWindow->windowLengthBox->setEditText(QStringLiteral("60"));
            TheGraphWindow->ApplyTypedLength();
        }
    }
}

TEST_F(GraphLengthEntry, LengthsStillApplyAsTypedAndOpeningTheListIsNoEnd) {
    Type(QStringLiteral("20"));
    EXPECT_EQ(TheGraphWindow->windowLength, 20);
    EXPECT_EQ(Box(), QStringLiteral("20"));
    Type(QStringLiteral("300"));
    EXPECT_EQ(Box(), QStringLiteral("60")) << "bounded to the recording";
    PressEnter();
    LeaveBox(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs.Calls.empty()) << "a length is no refusal";

    // Halfway through retyping, the user opens the box's list: nothing said yet.
    Type(QString());
    LeaveBox(Qt::PopupFocusReason);
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(Box(), QString());
    // A pick from the list ends it with a length.
    TheGraphWindow->windowLengthBox->setCurrentIndex(
        TheGraphWindow->windowLengthBox->findText(QStringLiteral("10")));
    emit TheGraphWindow->windowLengthBox->textActivated(QStringLiteral("10"));
    EXPECT_EQ(TheGraphWindow->windowLength, 10);
    LeaveBox(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(GraphLengthEntry, ABoxLeftWithNoLengthWhenTheWindowIsLockedOrHiddenIsOnlySetBack) {
    Type(QStringLiteral("0"));
    TheMainWindow->SwitchState(false); // reading locks the box
    LeaveBox(Qt::OtherFocusReason);
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(Box(), QStringLiteral("60"));
    TheMainWindow->SwitchState(true);

    Type(QStringLiteral("abc"));
    TheGraphWindow->hide();
    LeaveBox(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(dialogs.Calls.empty()) << "no box from a window that is gone";
    EXPECT_EQ(Box(), QStringLiteral("60"));
}
