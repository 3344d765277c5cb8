#pragma once
// LargeDisplayWindow, the large-font display "Большой шрифт": the current frame in 24-pixel type for reading
// from the driver's seat. Ten parameter rows, the twelve decoded status bits as lime "1" / red
// "0" boxes, the frame counter and the fuel estimate, with its own information field, reading and
// replay buttons and position bar that follow the main window's. It holds no data of its own:
// the main window's MemoDraw fills it (ShowFrameTexts) whenever it is visible, with the same
// texts as the main value column.
//
// Opening it (the main window's "Большой шрифт") hides the main window; showing it runs the main
// position bar's change handler, so that the current frame appears at once while reading is
// stopped. Closing it only hides it; the main window, which watches it, then comes back and
// draws the current frame again.
//
// The two indicator pictures are made once with the window and freed with it at the program's
// end. Window thread only.
#include "recording/DisplayLines.h"
#include "recording/Frame.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class LargeDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit LargeDisplayWindow(QWidget* parent = nullptr);

    QLineEdit* Edit1;       // information field, mirrors the main window's
    QPushButton* Button2;   // "Читать" / "Стоп": the main reading button's command
    QPushButton* Button3;   // ">" / "#": the main replay button's command
    QScrollBar* ScrollBar1; // position bar, mirrors the main one

    // Value labels Label11 ... Label20 as Label[11] ... Label[20] (the rest unused): value lines
    // 1 ... 10 of the main column.
    std::array<QLabel*, 21> Label{};
    QLabel* Label34; // frame counter "n / count"
    QLabel* Label36; // fuel rate, "…л/ч"
    QLabel* Label37; // fuel per 100 km, "…л/100"
    // Status indicators Image1 ... Image12 as Image[1] ... Image[12] (Image[0] unused), 41 x 25,
    // in the order of the bits 11.0, 11.1, 11.4, 11.5, 11.6, 12.0, 12.1, 12.2, 12.3, 12.4, 12.5,
    // 12.7.
    std::array<QLabel*, 13> Image{};
    // The fixed captions of the ten rows (RowCaption[1] ... [10]) and of the twelve indicators
    // (ImageCaption[1] ... [12]).
    std::array<QLabel*, 11> RowCaption{};
    std::array<QLabel*, 13> ImageCaption{};

    // The large-display step of the main window's MemoDraw: shows frame f with the texts the
    // main columns show for it (value lines 1 ... 10, fuel lines 23 and 24, counter line 26).
    void ShowFrameTexts(const DisplayText& texts, const Frame& f);

    // Paint the "on" (lime "1") or "off" (red "0") picture into the picture box of that name
    // ("Image1" ... "Image12"); another name paints nothing.
    void Draw1(const QString& name);
    void Draw0(const QString& name);
    const QPixmap& OnPicture() const { return on_; }
    const QPixmap& OffPicture() const { return off_; }

    void Button2Click();     // the main window's reading command
    void Button3Click();     // the main window's replay command
    void ScrollBar1Change(); // moves the main position while this window is shown

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Draw(const QString& name, const QPixmap& picture);

    QPixmap on_;
    QPixmap off_;
};
