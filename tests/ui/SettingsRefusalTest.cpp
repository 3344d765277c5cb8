// A settings window that refuses its close: it keeps the activation and the focus in the wrong
// field (so that it closes by itself again once the field is right), reading does not start
// while it is open, and the program's exit writes the settings without a box.
#include "MainWindowFixture.h"

#include "ui/LargeDisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using Field = QLineEdit* SettingsWindow::*;

std::string ReadAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsRefusal : public MainWindowTest {
protected:
    void Open() {
        TheSettings.EnginePreset = 0; // the unit boxes free
        TheMainWindow->settingsAction->trigger();
        ASSERT_TRUE(TheSettingsWindow->isVisible());
    }
    void SetFields(const char* flow, const char* count, const char* frequency) {
        TheSettingsWindow->injectorFlowField->setText(QString::fromUtf8(flow));
        TheSettingsWindow->injectorCountField->setText(QString::fromUtf8(count));
        TheSettingsWindow->injectionsPerCycleField->setText(QString::fromUtf8(frequency));
    }
    // The user goes to the main window: the settings window loses the activation, which closes it.
    void GoToTheMainWindow() {
        TheMainWindow->activateWindow();
        QCoreApplication::processEvents(); // the activation moves
        QCoreApplication::processEvents(); // the close it queued, and what the close asked for
        QCoreApplication::processEvents();
    }
    bool PlatformMovesActivation() {
        TheSettingsWindow->activateWindow();
        QCoreApplication::processEvents();
        return QApplication::activeWindow() == TheSettingsWindow;
    }
    int Opens() {
        const auto events = fake.Events();
        return static_cast<int>(std::count(events.begin(), events.end(), "open /fake/ttyS0"));
    }
};

} // namespace

TEST_F(SettingsRefusal, ARefusedCloseKeepsTheActivationAndTheFocusInTheWrongField) {
    struct Row {
        const char *Flow, *Count, *Frequency;
        Field Wrong; // the first field refused
    };
    const Row rows[] = {
        {"55", "abc", "1", &SettingsWindow::injectorCountField},
        {"0", "13", "1", &SettingsWindow::injectorFlowField},
        {"55", "4", "5", &SettingsWindow::injectionsPerCycleField},
        {"55", "4", "", &SettingsWindow::injectionsPerCycleField},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Flow << "/" << r.Count << "/" << r.Frequency);
        TheSettings = Settings{};
        Open();
        if (!PlatformMovesActivation())
            GTEST_SKIP() << "this platform plugin does not move the activation";
        SetFields(r.Flow, r.Count, r.Frequency);
        dialogs.Calls.clear();
        GoToTheMainWindow();
        EXPECT_FALSE(dialogs.Calls.empty()) << "the refusal is said";
        EXPECT_TRUE(TheSettingsWindow->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), TheSettingsWindow) << "the window is active again";
        EXPECT_EQ(TheSettingsWindow->focusWidget(), TheSettingsWindow->*r.Wrong);
        EXPECT_EQ(TheSettings.InjectorFlow, 55) << "nothing applied";

        // So it still closes by itself, once the field is right.
        SetFields("60", "6", "2");
        dialogs.Calls.clear();
        GoToTheMainWindow();
        EXPECT_TRUE(dialogs.Calls.empty());
        EXPECT_FALSE(TheSettingsWindow->isVisible());
        EXPECT_EQ(TheSettings.InjectorFlow, 60);
        EXPECT_EQ(TheSettings.InjectorCount, 6);
        EXPECT_EQ(TheSettings.InjectionsPerCycle, 2);
    }
}

TEST_F(SettingsRefusal, ReadingStartsOnlyOnceTheSettingsWindowHasClosed) {
    TheMainWindow->portBox->setCurrentIndex(0);
    ASSERT_EQ(TheMainWindow->portBox->currentText(), QStringLiteral("COM1"));
    Open();
    const bool activation = PlatformMovesActivation();
    SetFields("abc", "4", "1");
    TheSettingsWindow->dtrBox->setChecked(true);
    // Both start buttons run the same command.
    for (QPushButton* start : {TheMainWindow->readButton, TheLargeDisplayWindow->readButton}) {
        dialogs.Calls.clear();
        fake.ClearEvents();
        start->click();
        EXPECT_TRUE(Idle.Load()) << "no reading while settings can change";
        EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Читать"));
        EXPECT_EQ(dialogs.Errors(), std::vector<QString>{QStringLiteral("«abc» не является целым числом.")});
        EXPECT_TRUE(TheSettingsWindow->isVisible());
        EXPECT_EQ(Opens(), 0) << "the port stays as it was";
        if (activation) {
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), TheSettingsWindow);
            EXPECT_EQ(TheSettingsWindow->focusWidget(), TheSettingsWindow->injectorFlowField);
        }
    }
    EXPECT_FALSE(TheSettings.DTR);

    // Right now: the window closes as its "Ок" closes it (the port reopened once, with the new
    // DTR level), and then reading starts.
    SetFields("60", "4", "1");
    dialogs.Calls.clear();
    fake.ClearEvents();
    TheMainWindow->readButton->click();
    EXPECT_FALSE(TheSettingsWindow->isVisible());
    EXPECT_TRUE(TheSettings.DTR);
    EXPECT_EQ(TheSettings.InjectorFlow, 60);
    EXPECT_EQ(Opens(), 1);
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_FALSE(Idle.Load());
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Стоп"));
    EXPECT_FALSE(TheMainWindow->settingsAction->isEnabled() &&
                 TheMainWindow->settingsMenu->menuAction()->isEnabled())
        << "and it cannot be opened while reading runs";
    TheMainWindow->readButton->click();
    EXPECT_TRUE(Idle.Load());
}

TEST_F(SettingsRefusal, ExitWithAWrongFieldWritesTheSettingsWithoutABox) {
    struct Row {
        const char *Flow, *Count, *Frequency;
        std::vector<const char*> Said; // on stderr
    };
    const Row rows[] = {
        {"abc", "4", "1", {"«abc» не является целым числом."}},
        {"0", "13", "1", {"Неверная производительность форсунок.", "Неверное количество форсунок."}},
        {"55", "4", "", {"Поле не заполнено"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Flow);
        Open();
        TheSettingsWindow->idleValveStepsBox->setChecked(true);
        TheSettingsWindow->BoxReleased(
            TheSettingsWindow->idleValveStepsBox); // a unit: in the settings at once
        TheSettingsWindow->invertingCableBox->setChecked(true);
        SetFields(r.Flow, r.Count, r.Frequency);
        QFile::remove(SettingsPath());
        sleeps.clear();
        testing::internal::CaptureStderr();
        TheMainWindow->exitAction->trigger();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(dialogs.Calls.empty()) << "no box keeps the exit waiting";
        for (const char* text : r.Said)
            EXPECT_NE(said.find(text), std::string::npos) << said;
        EXPECT_FALSE(TheSettingsWindow->isVisible());
        EXPECT_EQ(sleeps.size(), 21u) << "the program ends";
        const std::string ini = ReadAll(SettingsPath());
        EXPECT_NE(ini.find("KHH=2\r\n"), std::string::npos) << "written";
        EXPECT_NE(ini.find("Adapter=0\r\n"), std::string::npos) << "the refused window is not applied";
        EXPECT_NE(ini.find("PrFors=55\r\n"), std::string::npos);
        EXPECT_NE(ini.find("KolFors=4\r\n"), std::string::npos);
        Finish();
        Start({});
    }
}
