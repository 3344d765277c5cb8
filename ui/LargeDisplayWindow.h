#pragma once
// LargeDisplayWindow, the large-font display "Большой шрифт": the current frame in 24-pixel type for reading
// from the driver's seat. Ten parameter rows, the twelve decoded status bits as lime "1" / red
// "0" boxes, the frame counter and the fuel estimate, with its own information field, reading and
// replay buttons and position bar that follow the main window's. It holds no data of its own:
// the main window's ShowFrame fills it (ShowFrameTexts) whenever it is visible, with the same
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

#include <QFont>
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

    QLineEdit* infoField;      // information field, mirrors the main window's
    QPushButton* readButton;   // "Читать" / "Стоп": the main reading button's command
    QPushButton* replayButton; // ">" / "#": the main replay button's command
    QScrollBar* positionBar;   // position bar, mirrors the main one

    // The values of rows 1 ... 10 (value lines 1 ... 10 of the main column) as valueLabels[1] ...
    // [10] ([0] unused), like the row captions.
    std::array<QLabel*, 11> valueLabels{};
    QLabel* frameCounterLabel; // frame counter "n / count"
    QLabel* fuelRateLabel;     // fuel rate, "…л/ч"
    QLabel* fuelPer100Label;   // fuel per 100 km, "…л/100"
    // Status indicators 1 ... 12 (object names "Image1" ... "Image12") as indicators[1] ... [12]
    // ([0] unused), 41 x 25, in the order of the
    // bits 11.0, 11.1, 11.4, 11.5, 11.6, 12.0, 12.1, 12.2, 12.3, 12.4, 12.5, 12.7.
    std::array<QLabel*, 13> indicators{};
    // The fixed captions of the ten rows (rowCaptions[1] ... [10]) and of the twelve indicators
    // (indicatorCaptions[1] ... [12]).
    std::array<QLabel*, 11> rowCaptions{};
    std::array<QLabel*, 13> indicatorCaptions{};

    // The large-display step of the main window's ShowFrame: shows frame f with the texts the
    // main columns show for it (value lines 1 ... 10, fuel lines 23 and 24, counter line 26).
    void ShowFrameTexts(const DisplayText& texts, const Frame& f);

    // Paint the "on" (lime "1") or "off" (red "0") picture into indicator k (1 ... 12); another
    // number paints nothing.
    void LightIndicator(int k);
    void DarkenIndicator(int k);
    const QPixmap& OnPicture() const { return on_; }
    const QPixmap& OffPicture() const { return off_; }

    // The main window's position: maximum first, so that the bar is never clamped to its old
    // maximum and left showing another frame than the main window.
    void FollowMainFrame(int p, int maximum);
    void SetReadCaption(const QString& caption);   // the main reading button's caption
    void SetReplayCaption(const QString& caption); // the main replay button's caption
    void SetInfoText(const QString& text);         // the main information field's text

    void ToggleReading();  // the main window's reading command
    void ToggleReplay();   // the main window's replay command
    void MoveToPosition(); // moves the main position while this window is shown

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Draw(int k, const QPixmap& picture);
    // The fuel labels' type narrowed for the widest texts of the units in force (fittedUnits_).
    void FitFuelFonts(const QString& rateUnit, const QString& economyUnit, bool imperial);

    QFont fuelFont_;
    QString fittedUnits_;

    QPixmap on_;
    QPixmap off_;
};
