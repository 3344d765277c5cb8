#include "ProgramWindows.h"

#include "AboutWindow.h"
#include "CableTestWindow.h"
#include "CommentWindow.h"
#include "GraphWindow.h"
#include "HelpWindow.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "SettingsWindow.h"

#include "Dialogs.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

MainWindow* TheMainWindow = nullptr;
GraphWindow* TheGraphWindow = nullptr;
HelpWindow* TheHelpWindow = nullptr;
AboutWindow* TheAboutWindow = nullptr;
CommentWindow* TheCommentWindow = nullptr;
LargeDisplayWindow* TheLargeDisplayWindow = nullptr;
CableTestWindow* TheCableTestWindow = nullptr;
SettingsWindow* TheSettingsWindow = nullptr;

void CreateWindows(const QStringList& arguments) {
    // Each window may reach the ones made before it while it is built, never a later one.
    TheMainWindow = new MainWindow(arguments);
    TheGraphWindow = new GraphWindow;
    TheHelpWindow = new HelpWindow;
    TheAboutWindow = new AboutWindow;
    TheCommentWindow = new CommentWindow;
    TheLargeDisplayWindow = new LargeDisplayWindow;
    TheCableTestWindow = new CableTestWindow;
    TheSettingsWindow = new SettingsWindow;
    TheMainWindow->WatchStandIns();
    PlaceWindows();
}

namespace {

template <class T> void Destroy(T*& window) {
    T* w = window;
    window = nullptr;
    delete w;
}

} // namespace

void DestroyWindows() {
    Destroy(TheSettingsWindow);
    Destroy(TheCableTestWindow);
    Destroy(TheLargeDisplayWindow);
    Destroy(TheCommentWindow);
    Destroy(TheAboutWindow);
    Destroy(TheHelpWindow);
    Destroy(TheGraphWindow);
    Destroy(TheMainWindow);
}

namespace {

constexpr const char* kPendingPlace = "dvgPendingPlace";

QList<QRect> ScreenRects() {
    QList<QRect> rects;
    for (const QScreen* s : QGuiApplication::screens())
        rects << s->geometry();
    return rects;
}

// A window's frame margins are known only once the window system has framed it: those of the
// main window when it has been shown, a usual title bar and border otherwise.
QMargins FrameMargins() {
    const QWidget* main = TheMainWindow;
    if (Shown(main)) {
        const QRect outer = main->frameGeometry();
        const QRect inner = main->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    return {4, 28, 4, 4};
}

QRect FrameOf(const QWidget* w) {
    if (w->isVisible())
        return w->frameGeometry();
    const QMargins m = FrameMargins();
    return {w->pos(), w->size().grownBy(m)};
}

QRect AvailableAt(QPoint p) {
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

bool Shown(const QWidget* window) {
    return window && window->isVisible();
}

void PlaceWindows() {
    const QList<QRect> screens = ScreenRects();
    QWidget* main = TheMainWindow;
    if (screens.isEmpty() || !main)
        return;
    if (!FitsAScreen(FrameOf(main), screens))
        main->move(AvailableAt(QPoint()).topLeft());
    for (QWidget* w :
         std::initializer_list<QWidget*>{TheGraphWindow, TheHelpWindow, TheAboutWindow, TheCommentWindow,
                                         TheLargeDisplayWindow, TheCableTestWindow, TheSettingsWindow}) {
        if (!w)
            continue;
        // Every stored place is a corner of the window's frame; the default corner (0, 0) is
        // where the main window's menu is.
        const bool pending = w->pos() == QPoint(0, 0) || !FitsAScreen(FrameOf(w), screens);
        w->setProperty(kPendingPlace, pending);
        if (pending && w->isVisible())
            PlaceIfPending(w);
    }
}

void PlaceIfPending(QWidget* w) {
    if (!w || !TheMainWindow || w == TheMainWindow || !w->property(kPendingPlace).toBool())
        return;
    w->setProperty(kPendingPlace, false);
    const QRect main = FrameOf(TheMainWindow);
    const QRect available = AvailableAt(main.center());
    if (available.isEmpty())
        return;
    const QSize size = FrameOf(w).size();
    const bool standIn =
        w == static_cast<QWidget*>(TheLargeDisplayWindow) || w == static_cast<QWidget*>(TheCableTestWindow);
    w->move(standIn ? CentredPlace(main, size, available) : BesidePlace(main, size, available));
}

void EndProgramFromOutside() {
    const bool first = !EndingFromOutside();
    SetEndingFromOutside(true);
    // A box that waits for an answer (the recovery message, a refused field, a failed settings
    // write) is answered as closed; its exec() returns once this handler has returned.
    for (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr;) {
        modal->close();
        QWidget* next = QApplication::activeModalWidget();
        if (next == modal) {
            modal->hide();
            next = QApplication::activeModalWidget();
            if (next == modal)
                break;
        }
        modal = next;
    }
    // The main window's close is the program's end (MainWindow::closeEvent).
    if (QWidget* main = TheMainWindow; first && main)
        main->close();
    QCoreApplication::quit();
}
