#pragma once
// TForm3, the graph window "Графики": up to six channels plotted over a window of frames with
// a cursor. Created hidden at start; closing it only hides it. So far it holds the controls the
// other windows reach (the channel lists and the navigation controls that are locked while
// reading runs); the plot itself comes with the graph work. Window thread only.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>

#include <array>

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QComboBox* ComboBox1; // channel lists 1 ... 6
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;
    QComboBox* ComboBox6;
    QPushButton* Button1;   // "-1": cursor one frame left
    QSlider* TrackBar1;     // cursor offset inside the window
    QPushButton* Button2;   // "+1": cursor one frame right
    QLabel* Label2;         // "Масштаб"
    QComboBox* ComboBox8;   // window length, editable
    QLabel* Label33;        // "Кадр"
    QLabel* Label1;         // cursor frame number
    QScrollBar* ScrollBar1; // window start
    QPushButton* Button3;   // "Удал.кадр": delete the cursor frame

    int WindowLength = 1; // frames in the window

    std::array<QComboBox*, 6> ChannelLists() const;

    // The full redraw for window start s.
    void FormRefresh(int s);
    // The window-start bar's change handler; the settings window runs it after a validated
    // close while this window is shown, so the curves follow the new units.
    void ScrollBar1Change();

protected:
    void closeEvent(QCloseEvent* e) override;
};
