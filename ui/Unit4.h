#pragma once
// TForm4, the help window "Помощь": a fixed user guide in a read-only memo. Created hidden at
// start, shown modeless from "Работа с программой"; closing it only hides it. Window thread only.
#include <QPlainTextEdit>
#include <QWidget>

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1; // the guide, read-only, vertical scroll bar

    static QString HelpText();

protected:
    void closeEvent(QCloseEvent* e) override;
};
