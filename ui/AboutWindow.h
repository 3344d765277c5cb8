#pragma once
// AboutWindow, the about window "О программе": purpose and version of the program. The version line
// is rebuilt from the program's version constant every time the window is shown. Window thread
// only.
#include <QLabel>
#include <QWidget>

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* Label1; // "Программа Dvigatron "
    QLabel* Label2; // purpose, three lines
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5; // version line
    QLabel* Label6; // suggestions
    QLabel* Label7; // where to send them

    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
