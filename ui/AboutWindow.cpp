/*
 * Places its labels at fixed pixel positions in a window that cannot be resized, and rewrites the
 * version label each time the window is shown.
 */
#include "AboutWindow.h"

#include "Dialogs.h"
#include "settings/SettingsFile.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace {

// The labels sit in no layout, so adjustSize() has to give them their size, and it comes after
// setFont() because the size follows the font.
QLabel* FixedLabel(QWidget* parent, const QString& text, int x, int y, int pixelSize, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setFont(WindowFont(pixelSize, bold));
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, tr("О программе"), 363, 186);
    titleLabel = FixedLabel(this, tr("Программа Dvigatron "), 80, 16, 19, true);
    purposeLabels[0] = FixedLabel(this, tr("Назначение - считывание информации"), 40, 56, 13, true);
    purposeLabels[1] = FixedLabel(this, tr("с блока управления двигателем "), 56, 72, 13, true);
    purposeLabels[2] = FixedLabel(this, tr("автомобилей марки Toyota  с OBD1"), 56, 88, 13, true);
    versionLabel = FixedLabel(this, tr("Версия "), 136, 112, 13, false);
    suggestionsLabel = FixedLabel(this, tr("Предложения по улучшению можно отправлять "), 64, 136, 11, false);
    addressLabel = FixedLabel(this, tr("на страницу проекта Dvigatron"), 128, 152, 11, false);
    ShowVersion();
}

// The number makes the text longer than the bare prefix the constructor measured, so the label is
// sized again; otherwise the digits would be cut off.
void AboutWindow::ShowVersion() {
    versionLabel->setText(tr("Версия ") + QString::number(kSettingsVersion));
    versionLabel->adjustSize();
}

void AboutWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ShowVersion();
}

void AboutWindow::closeEvent(QCloseEvent* e) {
    e->accept();
}
