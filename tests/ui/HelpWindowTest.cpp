// The help window: fixed guide text, read-only, scrolling vertically.
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Press and release go straight to w through sendEvent, which runs the handlers before it returns,
// so a test can check the text right after the call. The events may live on the stack because
// sendEvent, unlike postEvent, takes no ownership.
void TypeInto(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(HelpWindow, FrameAndMemoPlaces) {
    HelpWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Помощь"));
    EXPECT_EQ(w.size(), QSize(624, 529));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The memo ends at 8 + 609 = 617 of 624 across and 8 + 513 = 521 of 529 down.
    EXPECT_EQ(w.guideText->geometry(), QRect(8, 8, 609, 513));
    EXPECT_EQ(w.guideText->font().pixelSize(), 13);
    EXPECT_FALSE(w.isVisible());
}

TEST(HelpWindow, MemoCannotBeEdited) {
    HelpWindow w;
    w.show();
    const QString before = w.guideText->toPlainText();
    w.guideText->setFocus();
    // With the cursor at the end, Backspace has a character to delete. At the start it would
    // change nothing even in an editable field.
    w.guideText->moveCursor(QTextCursor::End);
    TypeInto(w.guideText, Qt::Key_A, QStringLiteral("a"));
    // The viewport is a child widget of the text field, so this key enters through a different
    // object from the others.
    TypeInto(w.guideText->viewport(), Qt::Key_B, QStringLiteral("b"));
    TypeInto(w.guideText, Qt::Key_Backspace, QString());
    TypeInto(w.guideText, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(w.guideText->isReadOnly());
    EXPECT_EQ(w.guideText->toPlainText(), before);
}

TEST(HelpWindow, ScrollsVerticallyOnly) {
    HelpWindow w;
    w.show();
    // Lets the pending show and layout events run first, since the scroll range depends on the
    // laid-out text.
    QApplication::processEvents();
    EXPECT_EQ(w.guideText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.guideText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QScrollBar* bar = w.guideText->verticalScrollBar();
    // Fatal, because with a maximum of 0 the check after setValue would compare 0 with 0 and prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0) << "the guide is longer than its window";
    bar->setValue(bar->maximum());
    EXPECT_EQ(bar->value(), bar->maximum());
    // The policy only hides the bar. A maximum of 0 shows that there is no hidden width to scroll
    // to.
    EXPECT_EQ(w.guideText->horizontalScrollBar()->maximum(), 0) << "long lines wrap instead";
}

TEST(HelpWindow, HeadingsInOrderAndFacts) {
    const QString text = HelpWindow::HelpText();
    const QStringList headings = {
        QStringLiteral("Что надо для начала:"),
        QStringLiteral("Как начать:"),
        QStringLiteral("Графики:"),
        QStringLiteral("Работа с файлами:"),
        QStringLiteral("Примечание1:"),
        QStringLiteral("Примечание2:"),
        QStringLiteral("Примечание3:"),
        QStringLiteral("Некоторые сведения:"),
        QStringLiteral("Методика проведения теста автомобиля:"),
        QStringLiteral("Опциональные записи:"),
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype last = -1;
    for (const QString& h : headings) {
        // On a list, indexOf compares whole elements, so a heading inside a longer line gives -1.
        const qsizetype at = lines.indexOf(h);
        ASSERT_GE(at, 0) << h.toStdString() << " is a line of its own";
        EXPECT_GT(at, last) << h.toStdString() << " is in order";
        last = at;
    }
    // The facts are matched as case-sensitive substrings, anywhere in the text and in no set
    // order.
    for (const char* fact : {"1 ГГц",
                             "1,5 - 3,3 нФ",
                             "Te2 и E1",
                             "контактом 5",
                             "Vf1",
                             "контактом 6 COM-порта (DSR)",
                             "220 В",
                             "\"Читать\"",
                             "DTR",
                             "12.7 Диагностика?",
                             "25 - 30 кПа",
                             "30 - 40 %",
                             "10 - 25 градусов",
                             "E1 - Te1",
                             "1,25 и 3,75 В",
                             "0,51 В",
                             "85 °C",
                             "10 - 15 секунд",
                             "бит 11.0",
                             "2500 - 3000 об/мин",
                             "\"D\"",
                             "80 градусов",
                             "/dev/ttyUSB0",
                             "SIM"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(fact))) << fact;
}
