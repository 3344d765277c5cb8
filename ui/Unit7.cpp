#include "Unit7.h"

#include "Dialogs.h"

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
    ScrollBar1->setRange(1, 1);
    ScrollBar1->setValue(1);
}

void TForm7::ShowFrameTexts(const DisplayText&, const Frame&) {}

void TForm7::closeEvent(QCloseEvent* e) {
    e->accept();
}
