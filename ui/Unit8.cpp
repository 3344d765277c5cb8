/*
 * Gives the window its title and fixed size, and accepts every close.
 */
#include "Unit8.h"

#include "Dialogs.h"

#include <QCloseEvent>

TForm8::TForm8(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Проверка кабеля на инверсию"), 481, 201);
}

void TForm8::closeEvent(QCloseEvent* e) {
    e->accept();
}
