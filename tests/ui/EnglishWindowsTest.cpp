// The windows in English: the catalogue installed before the windows are made, as the program
// does for an English user; the titles, a message box, the graph's scale texts under imperial
// units, and every text within its fixed place. Also the "Настройки" menu's language and unit
// switches in the Russian windows.
#include "MainWindowFixture.h"

#include "graph/ChannelItems.h"
#include "recording/DisplayLines.h"
#include "ui/AboutWindow.h"
#include "ui/CableTestWindow.h"
#include "ui/CommentWindow.h"
#include "ui/GraphWindow.h"
#include "ui/HelpWindow.h"
#include "ui/LargeDisplayWindow.h"
#include "ui/ProgramStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Where a text of the window does not fit its control or the control leaves the window: one line
// each, empty when everything fits.
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    // In the window's own coordinates, so each control's place is mapped to them before the
    // comparison.
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the control would show with the window open, so controls hidden on purpose
        // are left out even if the window itself is not shown.
        if (!w->isVisibleTo(window))
            continue;
        QString text;
        int room = w->width();
        int needed = 0;
        // The order of the branches matters. A check box is also a QAbstractButton, so it is asked
        // first and measured by its size hint, which includes the box beside the text. A label
        // with word wrap matches no branch and is skipped, since its text need not fit on one
        // line.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) {
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text);
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            text = box->text();
            needed = box->sizeHint().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            needed = button->fontMetrics().horizontalAdvance(text);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            needed = group->fontMetrics().horizontalAdvance(text);
            // Eight pixels of the group's width are not counted as room for the title: a group 100
            // pixels wide has 92 for it.
            room -= 8;
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        // mapTo goes through all the parents in between; the control's own position would be
        // relative to its nearest parent only, which is wrong for controls inside a group.
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        if (needed > room)
            cut << QStringLiteral("\"%1\": %2 pixels in %3").arg(text).arg(needed).arg(room);
        if (!inside.contains(place))
            cut << QStringLiteral("\"%1\" leaves the window").arg(text);
    }
    return cut;
}

} // namespace

// Calls Start and Finish itself and not MainWindowTest::SetUp, because the translator and the
// settings file have to be in place before the windows are made: texts translated during
// construction do not change by themselves later.
class EnglishWindowsTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(english_.load(QStringLiteral(":/i18n/dvigatron_en.qm"))) << "the catalogue is built in";
        QCoreApplication::installTranslator(&english_);
        // The user's choice in the settings file, as the program reads it before its windows are
        // made: the core's texts (captions, values, titles) follow it too.
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Interface]\r\nLanguage=en\r\n");
        // Closing writes the buffered text out, so that Start finds the whole file.
        file.close();
        SetMessagesInEnglish(true);
        Start({});
        // Shows that the file was really read. Without this check a setting that was not picked up
        // would look like a set of missing translations in the tests.
        ASSERT_EQ(TheSettings.Language, InterfaceLanguage::English);
    }
    // Undoes SetUp backwards: the program first, then the message language, then the translator.
    // The tests on the plain MainWindowTest fixture in this same process expect Russian texts.
    void TearDown() override {
        Finish();
        SetMessagesInEnglish(false);
        QCoreApplication::removeTranslator(&english_);
    }

    // Qt keeps only a pointer to an installed translator, so this one lives as long as the fixture
    // and is removed before it is destroyed.
    QTranslator english_;
};

TEST_F(EnglishWindowsTest, TitlesMenusAndButtons) {
    const std::pair<QWidget*, const char*> titles[] = {
        {TheGraphWindow, "Graphs"},
        {TheHelpWindow, "Help"},
        {TheAboutWindow, "About"},
        {TheCommentWindow, "Data comment"},
        {TheLargeDisplayWindow, "Large font"},
        {TheCableTestWindow, "Cable inversion test"},
        {TheSettingsWindow, "Settings window"},
    };
    for (const auto& [window, title] : titles)
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(title));
    QStringList menus;
    for (QMenu* m : {TheMainWindow->fileMenu, TheMainWindow->settingsMenu, TheMainWindow->extrasMenu,
                     TheMainWindow->helpMenu})
        menus << m->title();
    EXPECT_EQ(menus, (QStringList{"File", "Settings", "Extras", "Help"}));
    EXPECT_EQ(TheMainWindow->loadAction->text(), QStringLiteral("Load"));
    EXPECT_EQ(TheMainWindow->unitsMenu->title(), QStringLiteral("Units"));
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Read"));
    EXPECT_EQ(TheCableTestWindow->startStopButton->text(), QStringLiteral("Start the test"));
    // Only the opening words are compared, on the plain text, so the guide's formatting and the
    // rest of its wording can change without touching this test.
    EXPECT_TRUE(
        TheHelpWindow->guideText->toPlainText().startsWith(QStringLiteral("What you need to begin:")));
    // The languages go by their own names in either language.
    EXPECT_EQ(TheMainWindow->russianAction->text(), QStringLiteral("Русский"));
    EXPECT_EQ(TheMainWindow->englishAction->text(), QStringLiteral("English"));
}

TEST_F(EnglishWindowsTest, MessageBoxAndReadingCaptions) {
    // No port is chosen in this start, so the click ends in the message and no reading begins; the
    // captions are therefore switched by hand below.
    TheMainWindow->readButton->click();
    EXPECT_EQ(dialogs.Messages(), (std::vector<QString>{QStringLiteral("A port should be chosen first")}));
    // False puts the windows into the reading state, where the button stops the reading, and true
    // puts them back to idle. The large display has a button of its own that has to follow.
    TheMainWindow->SwitchState(false);
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Stop"));
    EXPECT_EQ(TheLargeDisplayWindow->readButton->text(), QStringLiteral("Stop"));
    TheMainWindow->SwitchState(true);
    EXPECT_EQ(TheMainWindow->readButton->text(), QStringLiteral("Read"));
}

// The scale texts are the decoding's under the unit system in force: the window shows exactly
// them, for every item of the channel list.
TEST_F(EnglishWindowsTest, GraphScaleTextsInImperialUnits) {
    for (int i = 1; i <= 20; ++i) {
        TheFrameStore[i] = Frame{};
        // Frames count from 1, and the largest value, 10 * 20 = 200, still fits the byte.
        TheFrameStore[i].Analog[1] = static_cast<uint8_t>(10 * i);
    }
    TheFrameStore.FrameCount = 20;
    TheFrameStore.NextFrame = 21;
    TheMainWindow->positionBar->setMaximum(20);
    // Set before the window opens, so its first drawing already uses these units.
    TheSettings.Units = UnitSystem::Imperial;
    TheMainWindow->graphsAction->trigger();
    ASSERT_TRUE(TheGraphWindow->isVisible());
    EXPECT_TRUE(TheGraphWindow->windowTitle().startsWith(QStringLiteral("Graphs  frames 1 to 20")));
    const auto items = ChannelListTexts(TheSettings);
    for (int item = 0; item < kChannelItemCount; ++item) {
        SCOPED_TRACE(item);
        TheGraphWindow->channelBoxes[0]->setCurrentIndex(item);
        EXPECT_EQ(TheGraphWindow->channelBoxes[0]->currentText(), Text(items[static_cast<size_t>(item)]));
        // An item without a scale gives no value here. For such an item, and for one whose list
        // text is empty, only the list text is compared.
        const std::optional<ScaleTexts> scale = ChannelScale(item, TheSettings);
        if (!scale || TheGraphWindow->channelBoxes[0]->currentText().isEmpty())
            continue;
        EXPECT_EQ(TheGraphWindow->topScaleLabels[0]->text(), Text(scale->Top));
        EXPECT_EQ(TheGraphWindow->middleScaleLabels[0]->text(), Text(scale->Middle));
        EXPECT_EQ(TheGraphWindow->bottomScaleLabels[0]->text(), Text(scale->Bottom));
    }
}

// With DVG_SCREENSHOT_DIR naming a folder, each window's picture is saved there for looking at.
TEST_F(EnglishWindowsTest, EveryTextFitsItsPlace) {
    Record(3);
    const QString pictures = qEnvironmentVariable("DVG_SCREENSHOT_DIR");
    // Both unit systems are tried because the value texts differ in length between them, and a
    // text that fits in one may be cut in the other.
    for (UnitSystem units : {UnitSystem::Metric, UnitSystem::Imperial}) {
        TheSettings.Units = units;
        // Setting the units changes only the settings; showing the frame again writes the value
        // texts in them.
        TheMainWindow->ShowFrame(3);
        for (QWidget* window : std::initializer_list<QWidget*>{
                 TheMainWindow, TheGraphWindow, TheHelpWindow, TheAboutWindow, TheCommentWindow,
                 TheLargeDisplayWindow, TheCableTestWindow, TheSettingsWindow}) {
            window->show();
            // Lets the shown window finish its layout before its controls are measured or its
            // picture is taken.
            QApplication::processEvents();
            if (!pictures.isEmpty())
                window->grab().save(QStringLiteral("%1/en-%2-%3.png")
                                        .arg(pictures, window->metaObject()->className(),
                                             units == UnitSystem::Imperial ? "imperial" : "metric"));
            // Joined into one string, so that a failure prints every text that does not fit, with
            // its width and its room.
            EXPECT_EQ(CutTexts(window).join(QStringLiteral("; ")).toStdString(), "")
                << window->windowTitle().toStdString();
        }
        // The four menus stay in one row of the narrowest main window.
        EXPECT_LE(TheMainWindow->menuBar()->sizeHint().width(), MainWindow::ClientWidthFor(false, false));
        // Hidden so that the second pass opens them anew under the other units; the main window,
        // the large display and the settings window stay open.
        for (QWidget* window : std::initializer_list<QWidget*>{TheGraphWindow, TheHelpWindow, TheAboutWindow,
                                                               TheCommentWindow, TheCableTestWindow})
            window->hide();
    }
}

// ---- the "Настройки" menu's switches, in the Russian windows ------------------------------------

TEST_F(MainWindowTest, UnitSwitchShowsTheCurrentFrameAtOnceAndIsKept) {
    Record(3);
    // Starts from a known choice, so the switch to imperial below is a real change.
    TheSettingsWindow->ChooseUnits(UnitSystem::Metric);
    // Emits the signal the menu gives when it opens, which is when the check marks are brought up
    // to date; no menu has to pop up in the test.
    TheMainWindow->settingsMenu->aboutToShow();
    EXPECT_TRUE(TheMainWindow->metricAction->isChecked());
    TheMainWindow->imperialAction->trigger();
    EXPECT_EQ(TheSettings.Units, UnitSystem::Imperial);
    // The expected lines come from the core for frame 3 of 3, so the test checks that the window
    // shows them and not how they are worded.
    const DisplayText imperial = FrameLines(TheFrameStore[3], 3, 3, TheSettings);
    QStringList expected;
    for (const std::string& line : imperial.Values)
        expected << Text(line);
    EXPECT_EQ(ValueLines(), expected) << "the frame in the new units";
    EXPECT_TRUE(dialogs.Messages().empty()) << "no message: the units are there at once";
    TheMainWindow->settingsMenu->aboutToShow();
    EXPECT_TRUE(TheMainWindow->imperialAction->isChecked());
    ASSERT_TRUE(TheSettingsWindow->WriteSettings().Ok);
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The units line stands directly under the section's name: no language was chosen, so no
    // language line comes between. The file is opened without text mode, which keeps the \r\n
    // visible on every platform.
    EXPECT_TRUE(file.readAll().contains("[Interface]\r\nUnits=imperial\r\n"));
}

TEST_F(MainWindowTest, LanguageSwitchComesAtTheNextStart) {
    TheMainWindow->englishAction->trigger();
    EXPECT_EQ(
        dialogs.Messages(),
        (std::vector<QString>{QStringLiteral("Язык интерфейса сменится при следующем запуске программы.")}));
    EXPECT_EQ(TheMainWindow->fileMenu->title(), QStringLiteral("Файл")) << "the windows keep their language";
    // The settings hold the language of this run. The new choice shows in the menu's check mark
    // and, once written, in the file that LanguageAtStart reads.
    EXPECT_EQ(TheSettings.Language, InterfaceLanguage::Russian);
    TheMainWindow->settingsMenu->aboutToShow();
    EXPECT_TRUE(TheMainWindow->englishAction->isChecked()) << "the next start's language";
    ASSERT_TRUE(TheSettingsWindow->WriteSettings().Ok);
    EXPECT_EQ(LanguageAtStart(SettingsPath()), InterfaceLanguage::English);
    // Back to the language in force: nothing to wait for, so nothing said.
    dialogs.Calls.clear();
    TheMainWindow->russianAction->trigger();
    EXPECT_TRUE(dialogs.Messages().empty());
    ASSERT_TRUE(TheSettingsWindow->WriteSettings().Ok);
    EXPECT_EQ(LanguageAtStart(SettingsPath()), InterfaceLanguage::Russian);
}

TEST_F(MainWindowTest, ASettingsFileWithoutChoiceGetsNoInterfaceSection) {
    // Neither the language nor the units were chosen here, and writing the settings must not put
    // in a section on its own.
    ASSERT_TRUE(TheSettingsWindow->WriteSettings().Ok);
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("[Interface]"));
}

// The Russian windows under imperial units: only the value texts change, and they fit as well.
TEST_F(MainWindowTest, RussianTextsFitTheirPlacesInImperialUnits) {
    Record(3);
    TheSettings.Units = UnitSystem::Imperial;
    TheMainWindow->ShowFrame(3);
    for (QWidget* window : std::initializer_list<QWidget*>{TheMainWindow, TheLargeDisplayWindow,
                                                           TheSettingsWindow, TheCableTestWindow}) {
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(CutTexts(window).join(QStringLiteral("; ")).toStdString(), "")
            << window->windowTitle().toStdString();
    }
    // Makes sure the imperial texts were really on the labels; otherwise the fit above could have
    // been measured on the metric ones.
    EXPECT_TRUE(TheLargeDisplayWindow->fuelRateLabel->text().endsWith(QStringLiteral("гал/ч")));
    EXPECT_TRUE(TheLargeDisplayWindow->fuelPer100Label->text().endsWith(QStringLiteral("миль/гал")));
}
