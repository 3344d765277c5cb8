#pragma once
// AboutWindow, the about window "О программе": purpose and version of the program. The version line
// is rebuilt from the program's version constant every time the window is shown. Window thread
// only.
#include <QLabel>
#include <QWidget>

#include <array>

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* titleLabel;                     // "Программа Dvigatron "
    std::array<QLabel*, 3> purposeLabels{}; // the purpose, three lines
    QLabel* versionLabel;                   // version line
    QLabel* suggestionsLabel;               // suggestions
    QLabel* addressLabel;                   // where to send them

    void ShowVersion();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
