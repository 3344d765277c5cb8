/*
 * Acts as a second control panel for the main window: its buttons and position bar keep no state
 * of their own but call Form1's handlers and move Form1's bar. Each handler does nothing while
 * Form1 is null. The signals are connected last in the constructor, after the bar has its first
 * range and value.
 */
#include "Unit7.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Unit1.h"

#include <QCloseEvent>

TForm7::TForm7(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Большой шрифт"), 687, 473);

    Edit1 = new QLineEdit(QStringLiteral("Информационное поле"), this);
    Edit1->setGeometry(8, 8, 505, 28);
    Edit1->setFont(FormFont(16, true));
    Edit1->setReadOnly(true);

    Button2 = new QPushButton(QStringLiteral("Читать"), this);
    Button2->setGeometry(528, 8, 97, 25);
    Button2->setFont(FormFont(19, true));

    Button3 = new QPushButton(QStringLiteral(">"), this);
    Button3->setGeometry(640, 8, 33, 25);
    Button3->setFont(FormFont(19, true));
    Button3->setToolTip(QStringLiteral("Начать/остановить проигрывание записи"));

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setGeometry(8, 448, 673, 17);
    // Minimum and maximum are equal, so the bar has a single position and cannot be dragged until
    // its range is widened.
    ScrollBar1->setRange(1, 1);
    ScrollBar1->setValue(1);

    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm7::Button3Click);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm7::ScrollBar1Change);
}

void TForm7::Button2Click() {
    if (Form1)
        Form1->Button1Click();
}

void TForm7::Button3Click() {
    if (Form1)
        Form1->Button6Click();
}

void TForm7::ScrollBar1Change() {
    // Changes made to this bar while the window is hidden must not move the main position.
    if (!Form1 || !isVisible())
        return;
    Form1->ScrollBar1->setValue(ScrollBar1->value());
    Form1->ScrollBar1->setMaximum(ScrollBar1->maximum());
}

void TForm7::ShowFrameTexts(const DisplayText&, const Frame&) {}

void TForm7::closeEvent(QCloseEvent* e) {
    e->accept();
}
