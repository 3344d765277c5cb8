#pragma once
// HelpWindow, the help window "Помощь": a fixed user guide in a read-only memo. Created hidden at
// start, shown modeless from "Работа с программой"; closing it only hides it. Window thread only.
#include <QPlainTextEdit>
#include <QWidget>

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QPlainTextEdit* guideText; // the guide, read-only, vertical scroll bar

    static QString HelpText();

protected:
    void closeEvent(QCloseEvent* e) override;
};
