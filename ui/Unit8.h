#pragma once
// TForm8, the cable test "Проверка кабеля на инверсию": shows whether the port's modem-status
// inputs read as on or off while the user applies +5 V to the Vf1 wire. Created hidden at start;
// closing it only hides it. The test itself comes with the cable-test work. Window thread only.
#include <QWidget>

class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* e) override;
};
