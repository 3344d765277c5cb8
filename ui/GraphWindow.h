#pragma once
// GraphWindow, the graph window "Графики": up to six channels plotted over a window of frames (its
// first frame on the window-start bar windowStartBar), with a cursor at an offset in it (the cursor
// bar cursorSlider) whose frame is also the main window's current frame. Beside each channel
// list stands the channel's value at the cursor frame, at the plot's edges its scale.
//
// Created hidden at start; opening (the main menu's "Графики", or a reload after a file load)
// shows the whole recording with the cursor in its middle; closing only hides it and keeps the
// six channel choices in TheSettings.GraphChannels. While reading runs, the follow-live update shows the
// last up to 50 frames after each stored frame.
//
// The picture is GraphPlot's: every step draws into it, then one copy reaches plotImage,
// so the window never shows a half-drawn state. A cursor move repaints only the old cursor column
// and the new cursor line. What an item plots and shows comes from graph/ChannelItems, how the
// window moves from graph/GraphView.
//
// Change handlers run for user moves and program moves alike, as the main window's navigation
// expects; operations that set several controls at once set them quietly and then redraw once.
// While the main window brings this window to its current frame (FollowMainFrame), the handlers
// redraw but leave the main window's frame alone. Window thread only.
#include "GraphPlot.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>

#include <array>
#include <span>

class GraphImage;
struct GraphView;

class GraphWindow : public QWidget {
    Q_OBJECT
public:
    explicit GraphWindow(QWidget* parent = nullptr);

    std::array<QPushButton*, 6> colourButtons{}; // "Цв" beside channels 1 ... 6 as [0] ... [5]
    std::array<QComboBox*, 6> channelBoxes{};    // channel lists 1 ... 6 as [0] ... [5]
    // Beside channel n's list its value at the cursor frame, at the plot's left and right edges
    // its top, middle and bottom scale: channel n at [n - 1].
    std::array<QLabel*, 6> valueLabels{};
    std::array<QLabel*, 6> topScaleLabels{};
    std::array<QLabel*, 6> middleScaleLabels{};
    std::array<QLabel*, 6> bottomScaleLabels{};
    QPushButton* cursorLeftButton;  // "-1": cursor one frame left
    QSlider* cursorSlider;          // cursor offset inside the window
    QPushButton* cursorRightButton; // "+1": cursor one frame right
    QLabel* scaleCaption;           // "Масштаб"
    QComboBox* windowLengthBox;     // window length, editable
    GraphImage* plotImage;          // the plot, 601 x 201
    QLabel* frameCaption;           // "Кадр"
    QLabel* cursorFrameLabel;       // cursor frame number
    QScrollBar* windowStartBar;     // window start
    QPushButton* deleteFrameButton; // "Удал.кадр": delete the cursor frame

    int windowLength = 1; // frames in the window

    std::array<QComboBox*, 6> ChannelLists() const;
    // Channel n's (1..6) value, top, middle and bottom scale labels.
    std::array<QLabel*, 4> ChannelLabels(int n) const;
    // Channel n's (1..6) colour: the font colour of its colour button.
    QColor ChannelColour(int n) const;
    const GraphPlot& Plot() const { return plot_; }

    // Showing the window (opening): colours and channel choices from the settings, the whole
    // recording with the cursor in its middle, the window-length list; moves the main window's
    // current frame to the cursor frame.
    void ShowWholeRecording();
    // Stores the six channel choices into TheSettings.GraphChannels.
    void StoreChannelChoices();
    // The full redraw for a window from frame `start`.
    void Redraw(int start);
    // The window-start bar's change handler: redraw, then the main window's current frame := the
    // cursor frame. The settings window runs it after a validated close while this window is shown, so
    // the curves follow the new units.
    void RedrawAtWindowStart();
    // Any channel list's selection changed: as RedrawAtWindowStart.
    void RedrawChannels();
    // The user changed the window-length box's text (a pick from its list or a keystroke).
    void ApplyTypedLength();
    // The user ended an entry in the window-length box (Enter, or the focus went elsewhere): a
    // text that is no whole number gets the settings window's message for it, a length below one
    // frame a message with the lengths there are, and either way the box shows the length in
    // force again. False when the entry was refused.
    bool EndLengthEntry();
    // The cursor bar's change handler: the cursor move.
    void MoveCursor();
    void StepCursorLeft();
    void StepCursorRight();
    void DeleteCursorFrame();
    void PlotClicked(Qt::MouseButton button, int x);
    void ChooseChannelColour(int n); // n 1..6
    void ColourChannelLabels();

    // Refills the six channel lists with the 33 items under the current unit settings, each
    // keeping its selection (MainWindow::FillChannelLists).
    void FillChannelLists();
    // Saves the selections, refills, restores them and runs RedrawChannels.
    void RefillChannelLists();
    // Follow-live with the newest frame (MainWindow::FollowLiveGraph).
    void FollowLive(int newestFrame);
    // After a deletion left FrameCount frames: the length box and its list follow, then the
    // window-length change runs.
    void AfterDeletion();

    // What the main window asks of this one.
    // Its current frame moved to p: the window moves as little as it must to show p and the
    // cursor goes onto p, through the window's change handlers (which leave the main frame alone).
    void FollowMainFrame(int p);
    // A mark took the main window to p: the cursor to p's offset in the window as it stands (held
    // inside it); the main frame then follows the cursor.
    void PutCursorOn(int p);
    // One replay step: the cursor one frame right, at the window's right edge the window one
    // frame on; the change handlers carry the main frame along.
    void StepForward();
    // While reading runs, the controls that move the view or delete a frame are locked.
    void LockForReading(bool locked);
    // After a load while shown: closed (the channel choices stored) and opened again over the
    // new recording.
    void Reopen();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int WindowStart() const { return windowStartBar->value(); } // the window's first frame
    int CursorOffset() const { return cursorSlider->value(); }  // the cursor frame is WindowStart() + this
    static std::span<const Frame> Frames();
    static int FrameCount();
    int MainFrame() const;
    void MoveMainFrame();
    int Item(int n) const; // the selected item of channel n, -1 for none
    bool ChannelOn(int n) const;
    void SetView(const GraphView& view);
    void ApplyLength(int typed); // the window-length change for a length of at least 1
    void SetLengthText(const QString& text);
    void SetLengthList(const std::vector<std::string>& items);
    void SetTitle();
    void SetChannelColour(int n, QColor colour);
    void DrawGrid();
    void PlotChannel(int start, int n);
    void ShowCursorValue(int frame, int n);
    void DrawCursor();
    void ShowPicture();

    GraphPlot plot_;
    bool reportingLength_ = false;    // EndLengthEntry's message is up
    bool followingMainFrame_ = false; // FollowMainFrame is moving the controls
    std::array<QColor, 6> colours_{}; // font colours of the colour buttons
};
