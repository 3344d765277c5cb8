// Where windows go: the pure placement rules, and the windows of a fresh start placed by them.
#include "MainWindowFixture.h"

#include "ui/AboutWindow.h"
#include "ui/CableTestWindow.h"
#include "ui/CommentWindow.h"
#include "ui/GraphWindow.h"
#include "ui/HelpWindow.h"
#include "ui/LargeDisplayWindow.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(WindowPlacement, FitsOnlyWithinOneScreen) {
    const QList<QRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        QRect frame;
        bool fits;
    };
    const Case cases[] = {
        {{0, 0, 265, 620}, true},       {{-7, 0, 265, 620}, true}, // an invisible border past the left edge
        {{-9, 0, 265, 620}, false},     {{1700, 500, 300, 200}, false}, // across the seam between the screens
        {{2000, 100, 700, 500}, true},  {{5000, 100, 300, 200}, false}, // a screen that is gone
        {{100, 1000, 300, 200}, false}, {{3100, 900, 300, 200}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsAScreen(c.frame, two), c.fits) << c.frame.x() << "," << c.frame.y();
    EXPECT_FALSE(FitsAScreen({0, 0, 10, 10}, {}));
    // A car computer's 1024 x 600 screen: the main window is taller than the screen and fits
    // only where it starts at the top, as placing it would put it.
    const QList<QRect> small{{0, 0, 1024, 600}};
    EXPECT_TRUE(FitsAScreen({300, 0, 267, 638}, small));
    EXPECT_TRUE(FitsAScreen({300, -5, 267, 638}, small));
    EXPECT_FALSE(FitsAScreen({300, 100, 267, 638}, small));
    EXPECT_FALSE(FitsAScreen({900, 0, 267, 638}, small));
    EXPECT_EQ(BesidePlace({300, 100, 267, 638}, {200, 700}, small.first()).y(), 0)
        << "a window taller than the screen starts at its top";
}

TEST(WindowPlacement, BesideTheMainWindowFullyVisible) {
    const QRect screen{0, 0, 1024, 768};
    struct Case {
        const char* name;
        QRect main;
        QSize size;
        QPoint place;
    };
    const Case cases[] = {
        {"right of it", {0, 0, 265, 620}, {363, 210}, {273, 0}},
        {"right, the widest window", {0, 0, 265, 620}, {742, 372}, {273, 0}},
        {"left when the right has no room", {700, 40, 265, 620}, {363, 210}, {329, 40}},
        {"top moved up to stay on screen", {0, 400, 265, 620}, {632, 557}, {273, 211}},
        {"no room either side: as far right as the screen allows", {100, 0, 265, 620}, {742, 372}, {282, 0}},
        {"no room either side, main on the right", {600, 0, 265, 620}, {742, 372}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPoint p = BesidePlace(c.main, c.size, screen);
        EXPECT_EQ(p, c.place) << c.name;
        EXPECT_TRUE(screen.contains(QRect(p, c.size))) << c.name;
    }
    EXPECT_EQ(BesidePlace({1920, 0, 265, 620}, {363, 210}, {1920, 30, 1280, 994}), QPoint(2193, 30))
        << "on the main window's screen, below its panel";
}

TEST(WindowPlacement, CentredOverTheMainWindowInsideTheScreen) {
    const QRect screen{0, 0, 1024, 768};
    EXPECT_EQ(CentredPlace({300, 100, 265, 620}, {489, 229}, screen), QPoint(188, 295));
    EXPECT_EQ(CentredPlace({0, 0, 265, 620}, {695, 501}, screen), QPoint(0, 59));
    EXPECT_EQ(CentredPlace({900, 600, 265, 620}, {695, 501}, screen), QPoint(329, 267));
}

// A fresh start: no settings file, so every secondary window is at the default corner.
class PlacementTest : public MainWindowTest {
protected:
    void SetUp() override {} // each test starts the program itself, after writing its settings
    void StartWith(const char* settings) {
        if (settings) {
            QFile f(SettingsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(settings);
        }
        Start({});
    }
    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static void ExpectOnScreen(const QWidget* w) {
        EXPECT_TRUE(Available().contains(w->frameGeometry()))
            << w->windowTitle().toStdString() << " at " << w->x() << "," << w->y();
    }
};

TEST_F(PlacementTest, FirstStartOpensEveryWindowBesideOrOverTheMainWindow) {
    StartWith(nullptr);
    const QRect main = TheMainWindow->frameGeometry();
    for (QAction* item :
         {TheMainWindow->aboutAction, TheMainWindow->commentAction, TheMainWindow->settingsAction,
          TheMainWindow->graphsAction, TheMainWindow->helpAction})
        item->trigger();
    for (QWidget* w : std::initializer_list<QWidget*>{TheGraphWindow, TheHelpWindow, TheAboutWindow,
                                                      TheCommentWindow, TheSettingsWindow}) {
        ASSERT_TRUE(w->isVisible()) << w->windowTitle().toStdString();
        ExpectOnScreen(w);
        EXPECT_NE(w->pos(), QPoint(0, 0)) << w->windowTitle().toStdString();
        const QRect f = w->frameGeometry();
        // Where the screen has room beside the main window, nothing covers it.
        if (main.right() + kBesideGap + f.width() < Available().right()) {
            EXPECT_FALSE(f.intersects(main)) << w->windowTitle().toStdString();
        }
    }
    EXPECT_EQ(TheAboutWindow->pos(), BesidePlace(main, TheAboutWindow->frameGeometry().size(), Available()));

    TheMainWindow->largeDisplayAction->trigger(); // the large display takes the main window's place
    ASSERT_TRUE(TheLargeDisplayWindow->isVisible());
    EXPECT_EQ(TheLargeDisplayWindow->pos(),
              CentredPlace(main, TheLargeDisplayWindow->frameGeometry().size(), Available()));
    ExpectOnScreen(TheLargeDisplayWindow);
}

TEST_F(PlacementTest, StoredPlacesThatFitAreKeptOthersArePlaced) {
    StartWith("[Main]\r\nVersion=7090\r\n[FormPos]\r\n1X=20\r\n1Y=10\r\n5X=300\r\n5Y=120\r\n"
              "4X=9000\r\n4Y=50\r\n9X=-4000\r\n9Y=-4000\r\n");
    EXPECT_EQ(TheMainWindow->pos(), QPoint(20, 10));
    TheMainWindow->aboutAction->trigger();
    EXPECT_EQ(TheAboutWindow->pos(), QPoint(300, 120)) << "a stored place on the screen stays";
    TheMainWindow->helpAction->trigger();
    TheMainWindow->settingsAction->trigger();
    for (QWidget* w : std::initializer_list<QWidget*>{TheHelpWindow, TheSettingsWindow}) {
        ExpectOnScreen(w);
        EXPECT_EQ(w->pos(),
                  BesidePlace(TheMainWindow->frameGeometry(), w->frameGeometry().size(), Available()))
            << w->windowTitle().toStdString();
    }
    // Moved by the user, closed and opened again: it stays where the user put it.
    TheAboutWindow->move(150, 160);
    TheAboutWindow->close();
    TheMainWindow->aboutAction->trigger();
    EXPECT_EQ(TheAboutWindow->pos(), QPoint(150, 160));
}

TEST_F(PlacementTest, MainWindowOffEveryScreenComesBack) {
    StartWith("[Main]\r\nVersion=7090\r\n[FormPos]\r\n1X=-3000\r\n1Y=5000\r\n");
    EXPECT_EQ(TheMainWindow->pos(), Available().topLeft());
    // Read again before a command-line file: the same check runs once more.
    TheMainWindow->OpenStartupRecording();
    EXPECT_EQ(TheMainWindow->pos(), Available().topLeft());
}

TEST_F(PlacementTest, PlacesAreWrittenAtExitAndKeptNextTime) {
    StartWith(nullptr);
    TheMainWindow->aboutAction->trigger();
    const QPoint placed = TheAboutWindow->pos();
    ASSERT_NE(placed, QPoint(0, 0));
    TheMainWindow->close();
    Finish();
    Start({});
    EXPECT_EQ(TheAboutWindow->pos(), placed);
    TheMainWindow->aboutAction->trigger();
    EXPECT_EQ(TheAboutWindow->pos(), placed);
}

} // namespace
