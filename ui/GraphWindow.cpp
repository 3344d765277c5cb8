/*
 * Draws the curves of up to six chosen channels over a run of recorded frames, with a cursor whose
 * frame gives the values in the labels. The scroll bar holds the run's first frame, counted from
 * 1, and the slider the cursor's offset in it, counted from 0, so the cursor's frame is their sum.
 * A change of either control redraws or moves the cursor through its signal and then sends that
 * frame to the main window. Where several controls change together, their signals are blocked and
 * one redraw follows. Colours and channel choices are read from the settings when the program
 * shows the window; choices go back on closing, colours as soon as they are picked.
 */
#include "GraphWindow.h"

#include "Dialogs.h"
#include "GraphImage.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "SettingsWindow.h"

#include "graph/GraphView.h"
#include "recording/FrameStore.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QComboBox* ChannelList(QWidget* parent, int x, int y) {
    auto* c = new QComboBox(parent);
    c->setGeometry(x, y, 209, 19);
    c->setFont(WindowFont(11, true));
    c->setMaxVisibleItems(kChannelItemCount);
    return c;
}

QPushButton* BlueButton(QWidget* parent, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, 17, 17);
    b->setFont(WindowFont(11, true));
    // Blue is the caption's colour when the button works; a locked one (while reading) takes the
    // platform's colour of a disabled caption, or it would look as usable as ever.
    const QColor locked = b->palette().color(QPalette::Disabled, QPalette::ButtonText);
    b->setStyleSheet(QStringLiteral("QPushButton { color: blue; padding: 0px; } "
                                    "QPushButton:disabled { color: %1; }")
                         .arg(locked.name()));
    return b;
}

QLabel* BoldLabel(QWidget* parent, const QString& text, int pixels, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setFont(WindowFont(pixels, true));
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Redraw sets the labels to 0 and then to their new texts, so equal texts are skipped to save
// needless resizing.
void SetText(QLabel* label, const QString& text) {
    if (label->text() == text)
        return;
    label->setText(text);
    label->adjustSize(); // the labels size themselves to their text
}

// Labels, buttons and lists take their text colour from different palette roles, so one call that
// sets the three roles serves each kind of control.
void SetFontColour(QWidget* w, QColor colour) {
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, colour);
    w->setPalette(p);
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Channels are numbered 1 to 6 and stored as elements 0 to 5, so channel 4 is element 3. The
// number is not checked here. The pointer leads into TheSettings itself, so a write through it
// changes the setting at once.
int32_t* ColourSetting(int n) {
    return &TheSettings.GraphColours[static_cast<size_t>(n - 1)];
}

int32_t* ChannelSetting(int n) {
    return &TheSettings.GraphChannels[static_cast<size_t>(n - 1)];
}

} // namespace

GraphWindow::GraphWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, tr("Графики"), 734, 344);

    channelBoxes[0] = ChannelList(this, 32, 4);
    channelBoxes[1] = ChannelList(this, 32, 28);
    channelBoxes[2] = ChannelList(this, 32, 52);
    channelBoxes[3] = ChannelList(this, 392, 4);
    channelBoxes[4] = ChannelList(this, 392, 28);
    channelBoxes[5] = ChannelList(this, 392, 52);

    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(tr("Цв"), this);
        // Channels 1 to 3 stand in the left column and 4 to 6 in the right, in rows 24 pixels
        // apart. Channel 5 gives x 364 and y 4 + 24 * 1 = 28, just left of its list at (392, 28).
        b->setGeometry(n <= 3 ? 4 : 364, 4 + 24 * ((n - 1) % 3), 25, 17);
        b->setFont(WindowFont(11, true));
        b->setFlat(true);
        colourButtons[static_cast<size_t>(n - 1)] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { ChooseChannelColour(n); });
    }

    cursorLeftButton = BlueButton(this, QStringLiteral("-1"), 32, 80);
    cursorSlider = new QSlider(Qt::Horizontal, this);
    cursorSlider->setGeometry(52, 80, 624, 25);
    cursorSlider->setRange(0, 0);
    cursorRightButton = BlueButton(this, QStringLiteral("+1"), 680, 80);

    scaleCaption = BoldLabel(this, tr("Масштаб"), 11, 672, 106);
    windowLengthBox = new QComboBox(this);
    windowLengthBox->setEditable(true);
    windowLengthBox->setGeometry(672, 126, 60, 24);
    windowLengthBox->setFont(WindowFont(13, true));
    // The box takes lengths as typed: no completion that would change a half-typed number, and
    // no typed text added to the list.
    windowLengthBox->setCompleter(nullptr);
    windowLengthBox->setInsertPolicy(QComboBox::NoInsert);

    plotImage = new GraphImage(this);
    // The widget has exactly the picture's size, so a mouse column in it is a plot column from 0
    // to 600.
    plotImage->setGeometry(64, 112, kPlotWidth, kPlotHeight);

    for (int n = 1; n <= 6; ++n) {
        // The six channels' scale labels are stacked 13 pixels apart at each of the three heights:
        // channel 6 has row 65, so its top label stands at y 169.
        const int row = 13 * (n - 1);
        const auto i = static_cast<size_t>(n - 1);
        valueLabels[i] = BoldLabel(this, QStringLiteral("0"), 13, n <= 3 ? 248 : 608, 8 + 24 * ((n - 1) % 3));
        topScaleLabels[i] = BoldLabel(this, QStringLiteral("0"), 13, 8, 104 + row);
        middleScaleLabels[i] = BoldLabel(this, QStringLiteral("0"), 13, 672, 168 + row);
        bottomScaleLabels[i] = BoldLabel(this, QStringLiteral("0"), 13, 8, 240 + row);
    }

    frameCaption = BoldLabel(this, tr("Кадр"), 13, 680, 260);
    cursorFrameLabel = BoldLabel(this, QStringLiteral("1"), 16, 680, 276);

    windowStartBar = new QScrollBar(Qt::Horizontal, this);
    windowStartBar->setGeometry(64, 320, 601, 17);
    windowStartBar->setRange(1, 1);
    windowStartBar->setValue(1);
    windowStartBar->setPageStep(20);

    deleteFrameButton = new QPushButton(tr("Удал.кадр"), this);
    deleteFrameButton->setGeometry(672, 304, 57, 33);
    // The platform style pads buttons for larger captions; this one is sized for its text.
    deleteFrameButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    // The scale labels stand beside the plot, over nothing else.
    plotImage->lower();

    // The signals are connected after the controls have their first ranges and values, so building
    // the window starts no redraw and does not move the main window.
    for (QComboBox* list : ChannelLists())
        connect(list, &QComboBox::currentIndexChanged, this, [this] { RedrawChannels(); });
    // Only the user's edits of the length box run its change: a pick from the list or a
    // keystroke; a text set by the program does not.
    connect(windowLengthBox, &QComboBox::textActivated, this, [this] { ApplyTypedLength(); });
    connect(windowLengthBox->lineEdit(), &QLineEdit::textEdited, this, [this] { ApplyTypedLength(); });
    // A text that is no length is said when the entry ends: Enter, or the focus leaving the box.
    windowLengthBox->lineEdit()->installEventFilter(this);
    connect(windowStartBar, &QScrollBar::valueChanged, this, [this] { RedrawAtWindowStart(); });
    connect(cursorSlider, &QSlider::valueChanged, this, [this] { MoveCursor(); });
    connect(cursorLeftButton, &QPushButton::clicked, this, &GraphWindow::StepCursorLeft);
    connect(cursorRightButton, &QPushButton::clicked, this, &GraphWindow::StepCursorRight);
    connect(deleteFrameButton, &QPushButton::clicked, this, &GraphWindow::DeleteCursorFrame);
    plotImage->MouseUp = [this](Qt::MouseButton button, int x, int) { PlotClicked(button, x); };

    // Black serves until ShowWholeRecording takes the channel colours from the settings.
    colours_.fill(QColor(Qt::black));
    ColourChannelLabels();
    ShowPicture();
}

std::array<QComboBox*, 6> GraphWindow::ChannelLists() const {
    return channelBoxes;
}

std::array<QLabel*, 4> GraphWindow::ChannelLabels(int n) const {
    const auto i = static_cast<size_t>(n - 1);
    return {valueLabels.at(i), topScaleLabels.at(i), middleScaleLabels.at(i), bottomScaleLabels.at(i)};
}

// A number outside 1 to 6 is taken as the nearest channel: 0 gives channel 1 and 9 gives channel
// 6.
QColor GraphWindow::ChannelColour(int n) const {
    return colours_[static_cast<size_t>(std::clamp(n, 1, 6) - 1)];
}

// Frames 1..FrameCount of the recording, contiguous in the store.
std::span<const Frame> GraphWindow::Frames() {
    const FrameStore& store = TheFrameStore;
    return {&store[1], static_cast<size_t>(FrameCount())};
}

// An empty recording counts as one frame, so views, ranges and the frame span are never built for
// zero frames. The upper limit keeps the span within kMaxFrames.
int GraphWindow::FrameCount() {
    return std::clamp<int>(TheFrameStore.FrameCount, 1, kMaxFrames);
}

int GraphWindow::MainFrame() const {
    return TheMainWindow ? TheMainWindow->CurrentFrame() : WindowStart() + CursorOffset();
}

// Sends the cursor's frame to the main window, except while FollowMainFrame is setting the
// controls from a frame the main window already has.
void GraphWindow::MoveMainFrame() {
    if (TheMainWindow && !followingMainFrame_)
        TheMainWindow->GoToFrame(WindowStart() + CursorOffset());
}

int GraphWindow::Item(int n) const {
    return ChannelLists()[static_cast<size_t>(n - 1)]->currentIndex();
}

// A channel is off both when nothing is chosen (index -1) and when the chosen item has an empty
// text.
bool GraphWindow::ChannelOn(int n) const {
    QComboBox* list = ChannelLists()[static_cast<size_t>(n - 1)];
    return list->currentIndex() >= 0 && !list->currentText().isEmpty();
}

// The window's controls set quietly; the caller redraws once.
void GraphWindow::SetView(const GraphView& view) {
    const QSignalBlocker quietStart(windowStartBar);
    const QSignalBlocker quietCursor(cursorSlider);
    windowLength = view.Length;
    // The range goes before the value, because Qt limits a value to the range in force: a start of
    // 300 set under an old maximum of 200 would end as 200.
    windowStartBar->setRange(1, std::max(view.StartMax, 1));
    windowStartBar->setValue(view.Start);
    cursorSlider->setRange(0, std::max(view.CursorMax, 0));
    cursorSlider->setValue(view.Cursor);
}

void GraphWindow::SetLengthText(const QString& text) {
    // Rewriting the same text would move the typing cursor to the end.
    if (windowLengthBox->currentText() != text)
        windowLengthBox->setEditText(text);
}

void GraphWindow::SetLengthList(const std::vector<std::string>& items) {
    // Clearing and refilling an editable box also replaces the text in its editor, so the text is
    // kept aside and put back afterwards.
    const QString text = windowLengthBox->currentText();
    const QSignalBlocker quiet(windowLengthBox);
    windowLengthBox->clear();
    for (const std::string& item : items)
        windowLengthBox->addItem(Text(item));
    windowLengthBox->setEditText(text);
}

void GraphWindow::SetTitle() {
    setWindowTitle(QString::fromStdString(GraphTitle(WindowStart(), windowLength, TheSettings)));
}

// Recolours the channel's button alone; its labels and list follow when the caller runs
// ColourChannelLabels, and its curve at the next Redraw.
void GraphWindow::SetChannelColour(int n, QColor colour) {
    colours_[static_cast<size_t>(n - 1)] = colour;
    SetFontColour(colourButtons[static_cast<size_t>(n - 1)], colour);
}

void GraphWindow::ColourChannelLabels() {
    const auto lists = ChannelLists();
    for (int n = 1; n <= 6; ++n) {
        const QColor colour = ChannelColour(n);
        SetFontColour(colourButtons[static_cast<size_t>(n - 1)], colour);
        for (QLabel* label : ChannelLabels(n))
            SetFontColour(label, colour);
        SetFontColour(lists[static_cast<size_t>(n - 1)], colour);
    }
}

void GraphWindow::FillChannelLists() {
    const auto texts = ChannelListTexts(TheSettings);
    QStringList items;
    for (const std::string& t : texts)
        items << Text(t);
    for (QComboBox* list : ChannelLists()) {
        // Clearing drops the choice and adding items to an empty box may select the first one, so
        // the old index is set again, including -1 for no choice.
        const int chosen = list->currentIndex();
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(chosen);
    }
}

// Rebuilds the lists when their texts have to be made again from the settings, keeping each
// channel's choice by its index. Signals are blocked meanwhile, so the single redraw at the end
// stands in for one per list.
void GraphWindow::RefillChannelLists() {
    std::array<int, 6> chosen{};
    for (int n = 1; n <= 6; ++n)
        chosen[static_cast<size_t>(n - 1)] = Item(n);
    FillChannelLists();
    for (int n = 1; n <= 6; ++n) {
        const QSignalBlocker quiet(ChannelLists()[static_cast<size_t>(n - 1)]);
        ChannelLists()[static_cast<size_t>(n - 1)]->setCurrentIndex(chosen[static_cast<size_t>(n - 1)]);
    }
    RedrawChannels();
}

void GraphWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; the run of frames and the cursor then stay where the user left them.
    if (!e->spontaneous())
        ShowWholeRecording();
}

void GraphWindow::ShowWholeRecording() {
    for (int n = 1; n <= 6; ++n)
        SetChannelColour(n, ColorOfSetting(*ColourSetting(n)));
    ColourChannelLabels();
    // The lists need their items before the stored choices are set, since an index has no effect
    // on an empty list.
    FillChannelLists();
    for (int n = 1; n <= 6; ++n) {
        QComboBox* list = ChannelLists()[static_cast<size_t>(n - 1)];
        const QSignalBlocker quiet(list);
        const int chosen = *ChannelSetting(n);
        // A stored item outside 0 to kChannelItemCount - 1 becomes no choice, which leaves the
        // channel off.
        list->setCurrentIndex(chosen >= 0 && chosen < kChannelItemCount ? chosen : -1);
    }
    const int frameCount = FrameCount();
    const GraphView v = OpeningView(frameCount);
    SetView(v);
    SetLengthList(OpeningLengthList(frameCount));
    SetLengthText(QString::number(v.Length));
    Redraw(1);
    MoveMainFrame();
}

void GraphWindow::closeEvent(QCloseEvent* e) {
    StoreChannelChoices();
    e->accept();
}

// Copies the choices into TheSettings in memory; a channel without a choice is stored as -1, which
// ShowWholeRecording reads back as no choice.
void GraphWindow::StoreChannelChoices() {
    for (int n = 1; n <= 6; ++n)
        *ChannelSetting(n) = Item(n);
}

// Moving the run also moves the cursor's frame, because the offset stays: with offset 5, a start
// going from 10 to 11 takes the main window from frame 15 to 16.
void GraphWindow::RedrawAtWindowStart() {
    Redraw(WindowStart());
    MoveMainFrame();
}

void GraphWindow::RedrawChannels() {
    RedrawAtWindowStart();
}

void GraphWindow::ApplyTypedLength() {
    // A text that is no length yet (an empty box while retyping, a sign, a letter) or a length
    // below one frame changes nothing; the box keeps what the user typed until the entry ends.
    const std::optional<int> typed = ParseWindowLength(windowLengthBox->currentText().toStdString());
    if (typed && *typed >= 1)
        ApplyLength(*typed);
}

// Sees the events before the editor handles them, and returning true stops them there. Enter is
// judged at once because the result decides whether it goes on; a lost focus is judged later
// through the event queue.
bool GraphWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == windowLengthBox->lineEdit()) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // A refused entry's Enter goes no further: the box's own Enter would pick the restored
            // length from its list and centre the window anew.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !EndLengthEntry())
                return true;
        } else if (e->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
            // Opening the box's list is no end of the entry. Checked once the focus has moved:
            // the focus also leaves while the window hides or a locking switch disables the box.
            QMetaObject::invokeMethod(
                this, [this] { EndLengthEntry(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Returns true when the entry may stand and false when it was refused and the box set back. With
// length 100 in force, "100" returns at once, "50" is applied, "0" is a number but brings the
// range message, and "abc" brings the not-a-number message; after the last two the box reads "100"
// again.
bool GraphWindow::EndLengthEntry() {
    const QString text = windowLengthBox->currentText();
    const QString inForce = QString::number(windowLength);
    if (text == inForce)
        return true;
    const std::optional<int> typed = ParseWindowLength(text.toStdString());
    if (typed && *typed >= 1) {
        // While the window is hidden the length is not applied; the next show sets both length and
        // text anew.
        if (isVisible())
            ApplyLength(*typed);
        return true;
    }
    // Said while the box can be used; otherwise (hidden, locked while reading) only set back.
    if (isVisible() && windowLengthBox->isEnabled() && !reportingLength_) {
        // That loss of focus queues another EndLengthEntry. If it runs while the message is still
        // open, the flag keeps it from opening a second one, and it merely sets the text back.
        reportingLength_ = true; // a box takes the focus from the length box
        if (!typed)
            Dialogs().ErrorBox(SettingsWindow::NotANumberText(text), kAppTitle);
        else
            Dialogs().Message(tr("Неверный масштаб: нужно число кадров от 1 до %1.").arg(FrameCount()));
        reportingLength_ = false;
    }
    SetLengthText(QString::number(windowLength));
    return false;
}

// SetView has to come first, since the title, the redraw and MoveMainFrame read the length and
// positions it sets. The box then shows the length of the view, which need not be the typed one.
void GraphWindow::ApplyLength(int typed) {
    const GraphView v = LengthChangeView(typed, MainFrame(), FrameCount());
    SetView(v);
    SetLengthText(QString::number(v.Length));
    windowStartBar->setPageStep(LengthPageStep(v.Length));
    SetTitle();
    Redraw(v.Start);
    MoveMainFrame();
}

// The newest frame is held within the recording before the view is computed. SetView keeps the
// controls quiet, so a call costs one redraw and one move of the main window.
void GraphWindow::FollowLive(int newestFrame) {
    const GraphView v = FollowLiveView(std::clamp(newestFrame, 1, FrameCount()));
    SetView(v);
    SetLengthText(QString::number(v.Length));
    Redraw(v.Start);
    MoveMainFrame();
}

void GraphWindow::AfterDeletion() {
    const int frameCount = FrameCount();
    // The text is adjusted before the list is rebuilt, because SetLengthList carries the current
    // text over; the result is then read back as the length to apply.
    SetLengthText(Text(DeletionLengthText(windowLengthBox->currentText().toStdString(), frameCount)));
    SetLengthList(DeletionLengthList(frameCount));
    // A box left with a text that is no length keeps the window's own length, so the window still
    // ends inside the shorter recording.
    const std::optional<int> typed = ParseWindowLength(windowLengthBox->currentText().toStdString());
    ApplyLength(typed && *typed >= 1 ? *typed : windowLength);
}

// The order matters: the grid wipes the old curves and label texts, the curves go on top, with
// later channels over earlier ones, and the cursor comes last so that the column saved under it
// already holds the curves. ShowPicture then hands over the finished picture. The controls must
// already hold the new view, as the cursor offset and length are read from them.
void GraphWindow::Redraw(int start) {
    DrawGrid();
    for (int n = 1; n <= 6; ++n) {
        const bool on = ChannelOn(n);
        if (on) {
            PlotChannel(start, n);
            ShowCursorValue(start + CursorOffset(), n);
        }
        for (QLabel* label : ChannelLabels(n))
            label->setVisible(on);
    }
    DrawCursor();
    ShowPicture();
    cursorFrameLabel->setText(QString::number(start + CursorOffset()));
    cursorFrameLabel->adjustSize();
}

void GraphWindow::DrawGrid() {
    SetTitle();
    plot_.DrawGrid();
    // Labels start from 0, so a channel that gets no scale or value in this redraw does not keep a
    // text from the previous one.
    for (int n = 1; n <= 6; ++n)
        for (QLabel* label : ChannelLabels(n))
            SetText(label, QStringLiteral("0"));
}

void GraphWindow::PlotChannel(int start, int n) {
    const std::optional<ScaleTexts> scale =
        plot_.PlotChannel(Frames(), start, windowLength, Item(n), ChannelColour(n), TheSettings);
    if (!scale)
        return;
    SetText(topScaleLabels[static_cast<size_t>(n - 1)], Text(scale->Top));
    SetText(middleScaleLabels[static_cast<size_t>(n - 1)], Text(scale->Middle));
    SetText(bottomScaleLabels[static_cast<size_t>(n - 1)], Text(scale->Bottom));
}

void GraphWindow::ShowCursorValue(int frame, int n) {
    if (const std::optional<std::string> text = ChannelValueText(Item(n), Frames(), frame, TheSettings))
        SetText(valueLabels[static_cast<size_t>(n - 1)], Text(*text));
}

void GraphWindow::DrawCursor() {
    plot_.DrawCursor(windowLength, CursorOffset());
}

// Needed after each round of drawing: the image widget keeps its own copy, which later painting in
// plot_ does not change.
void GraphWindow::ShowPicture() {
    plotImage->SetPicture(plot_.Picture());
}

// Moves the line without redrawing the curves. The old column must be restored before DrawCursor,
// which saves the new column in the same buffer: going from column 100 to 200, the reverse order
// would lose the pixels of column 100 and leave the old line standing.
void GraphWindow::MoveCursor() {
    plot_.RestoreUnderCursor();
    DrawCursor();
    MoveMainFrame();
    const int frame = WindowStart() + CursorOffset();
    for (int n = 1; n <= 6; ++n)
        ShowCursorValue(frame, n);
    cursorFrameLabel->setText(QString::number(frame));
    cursorFrameLabel->adjustSize();
    ShowPicture();
}

void GraphWindow::StepCursorLeft() {
    if (CursorOffset() > 0)
        cursorSlider->setValue(CursorOffset() - 1);
}

void GraphWindow::StepCursorRight() {
    // Offsets run from 0 to windowLength - 1, so in a run of 20 frames the last step goes from 18
    // to 19. The slider's signal then runs MoveCursor.
    if (CursorOffset() < windowLength - 1)
        cursorSlider->setValue(CursorOffset() + 1);
}

// The main window does the deleting, on its own current frame, which MoveMainFrame sets to the
// cursor's frame when the cursor or the run moves here.
void GraphWindow::DeleteCursorFrame() {
    if (TheMainWindow)
        TheMainWindow->DeleteCurrentFrame();
}

// Shows the main window's frame p. The start is set first and the offset is taken from the start
// that results: if the bar ends at 41, frame 50 gives offset 9. Between the two steps the start
// goes with the old offset and may name another frame, so the flag keeps MoveMainFrame from
// sending it back.
void GraphWindow::FollowMainFrame(int p) {
    followingMainFrame_ = true;
    windowStartBar->setValue(StartShowingFrame(p, WindowStart(), cursorSlider->maximum()));
    cursorSlider->setValue(p - WindowStart());
    followingMainFrame_ = false;
}

// Leaves the run of frames where it is, so the slider limits a frame outside it: with start 41 and
// offsets 0 to 19, frame 70 puts the cursor on frame 60. Unlike FollowMainFrame, the move is
// passed to the main window.
void GraphWindow::PutCursorOn(int p) {
    cursorSlider->setValue(p - WindowStart());
}

// Advances one frame: the cursor moves inside the run until its last offset, then the run scrolls
// under it. At the end of both ranges nothing changes.
void GraphWindow::StepForward() {
    if (CursorOffset() == cursorSlider->maximum())
        windowStartBar->setValue(WindowStart() + 1);
    else
        cursorSlider->setValue(CursorOffset() + 1);
}

// Channel lists and colour buttons stay usable. Disabling stops the user's input but not setValue,
// so FollowLive can go on moving the slider and the bar.
void GraphWindow::LockForReading(bool locked) {
    for (QWidget* w : std::initializer_list<QWidget*>{windowLengthBox, cursorSlider, windowStartBar,
                                                      cursorLeftButton, cursorRightButton, deleteFrameButton})
        w->setEnabled(!locked);
}

// Closing first stores the channel choices, so that showing the window again finds them in the
// settings and builds the view for the recording as it is now.
void GraphWindow::Reopen() {
    close();
    OpenWindow(this);
}

void GraphWindow::PlotClicked(Qt::MouseButton button, int x) {
    if (button != Qt::LeftButton)
        return;
    // The slider's signal moves the cursor and the main window; a click that gives the present
    // offset changes nothing.
    cursorSlider->setValue(ClickOffset(std::clamp(x, 0, kPlotWidth - 1), windowLength));
}

void GraphWindow::ChooseChannelColour(int n) {
    if (n < 1 || n > 6)
        return;
    // A cancelled dialog leaves the channel's colour as it was, and that same colour is then
    // stored. The full redraw is needed because the curves are pixels in the picture and keep
    // their old colour until plotted again.
    if (const std::optional<QColor> chosen = Dialogs().ChooseColor(ChannelColour(n)))
        SetChannelColour(n, *chosen);
    *ColourSetting(n) = SettingOfColor(ChannelColour(n));
    ColourChannelLabels();
    Redraw(WindowStart());
}
