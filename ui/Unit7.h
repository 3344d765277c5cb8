#pragma once
// TForm7, the large-font display "Большой шрифт": the current frame in large type for reading
// from the driver's seat, with its own information field, reading and replay buttons and
// position bar that follow the main window's. Opening it hides the main window. So far it holds
// the controls the main window drives; the parameter rows and indicators come with the display
// work. Window thread only.
#include "recording/DisplayLines.h"
#include "recording/Frame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // information field, mirrors the main window's
    QPushButton* Button2;   // "Читать" / "Стоп": the main reading button's command
    QPushButton* Button3;   // ">" / "#": the main replay button's command
    QScrollBar* ScrollBar1; // position bar, mirrors the main one

    // The large-display step of the main window's MemoDraw: shows frame f with the texts the
    // main columns show for it (value lines 1 ... 10, fuel lines 23 and 24, counter line 26).
    void ShowFrameTexts(const DisplayText& texts, const Frame& f);

    void Button2Click();     // the main window's reading command
    void Button3Click();     // the main window's replay command
    void ScrollBar1Change(); // moves the main position while this window is shown

protected:
    void closeEvent(QCloseEvent* e) override;
};
