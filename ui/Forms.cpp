#include "Forms.h"

#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

TForm1* Form1 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;
TForm8* Form8 = nullptr;
TForm9* Form9 = nullptr;

void CreateForms(const QStringList& arguments) {
    // Each window may reach the ones made before it while it is built, never a later one.
    Form1 = new TForm1(arguments);
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form7 = new TForm7;
    Form8 = new TForm8;
    Form9 = new TForm9;
    Form1->WatchStandIns();
    PlaceForms();
}

namespace {

template <class T> void Destroy(T*& form) {
    T* f = form;
    form = nullptr;
    delete f;
}

} // namespace

void DestroyForms() {
    Destroy(Form9);
    Destroy(Form8);
    Destroy(Form7);
    Destroy(Form6);
    Destroy(Form5);
    Destroy(Form4);
    Destroy(Form3);
    Destroy(Form1);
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
    if (Form1 && Form1->isVisible()) {
        const QRect outer = Form1->frameGeometry();
        const QRect inner = Form1->geometry();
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

void PlaceForms() {
    const QList<QRect> screens = ScreenRects();
    if (screens.isEmpty() || !Form1)
        return;
    if (!FitsAScreen(FrameOf(Form1), screens))
        Form1->move(AvailableAt(QPoint()).topLeft());
    for (QWidget* w : std::initializer_list<QWidget*>{Form3, Form4, Form5, Form6, Form7, Form8, Form9}) {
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
    if (!w || !Form1 || w == Form1 || !w->property(kPendingPlace).toBool())
        return;
    w->setProperty(kPendingPlace, false);
    const QRect main = FrameOf(Form1);
    const QRect available = AvailableAt(main.center());
    if (available.isEmpty())
        return;
    const QSize size = FrameOf(w).size();
    const bool standIn = w == static_cast<QWidget*>(Form7) || w == static_cast<QWidget*>(Form8);
    w->move(standIn ? CentredPlace(main, size, available) : BesidePlace(main, size, available));
}
