#include "GraphWindow.h"

#include "Dialogs.h"
#include "Forms.h"
#include "GraphImage.h"
#include "MainWindow.h"

#include "graph/GraphView.h"
#include "recording/FrameStore.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QComboBox* ChannelList(QWidget* parent, int x, int y) {
    auto* c = new QComboBox(parent);
    c->setGeometry(x, y, 209, 19);
    c->setFont(FormFont(11, true));
    c->setMaxVisibleItems(kChannelItemCount);
    return c;
}

QPushButton* BlueButton(QWidget* parent, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, 17, 17);
    b->setFont(FormFont(11, true));
    b->setStyleSheet(QStringLiteral("color: blue; padding: 0px;"));
    return b;
}

QLabel* BoldLabel(QWidget* parent, const QString& text, int pixels, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setFont(FormFont(pixels, true));
    l->move(x, y);
    l->adjustSize();
    return l;
}

void SetText(QLabel* label, const QString& text) {
    if (label->text() == text)
        return;
    label->setText(text);
    label->adjustSize(); // the labels size themselves to their text
}

void SetFontColor(QWidget* w, QColor color) {
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, color);
    w->setPalette(p);
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

int32_t* ColorSetting(int n) {
    int32_t* fields[6] = {&TheSettings.col1, &TheSettings.col2, &TheSettings.col3,
                          &TheSettings.col4, &TheSettings.col5, &TheSettings.col6};
    return fields[n - 1];
}

int32_t* ChannelSetting(int n) {
    int32_t* fields[6] = {&TheSettings.Grafik1, &TheSettings.Grafik2, &TheSettings.Grafik3,
                          &TheSettings.Grafik4, &TheSettings.Grafik5, &TheSettings.Grafik6};
    return fields[n - 1];
}

} // namespace

GraphWindow::GraphWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Графики"), 734, 344);

    ComboBox1 = ChannelList(this, 32, 4);
    ComboBox2 = ChannelList(this, 32, 28);
    ComboBox3 = ChannelList(this, 32, 52);
    ComboBox4 = ChannelList(this, 392, 4);
    ComboBox5 = ChannelList(this, 392, 28);
    ComboBox6 = ChannelList(this, 392, 52);

    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(QStringLiteral("Цв"), this);
        b->setGeometry(n <= 3 ? 4 : 364, 4 + 24 * ((n - 1) % 3), 25, 17);
        b->setFont(FormFont(11, true));
        b->setFlat(true);
        SpeedButton[static_cast<size_t>(n - 1)] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { SpeedButtonClick(n); });
    }

    Button1 = BlueButton(this, QStringLiteral("-1"), 32, 80);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setGeometry(52, 80, 624, 25);
    TrackBar1->setRange(0, 0);
    Button2 = BlueButton(this, QStringLiteral("+1"), 680, 80);

    Label2 = BoldLabel(this, QStringLiteral("Масштаб"), 11, 672, 106);
    ComboBox8 = new QComboBox(this);
    ComboBox8->setEditable(true);
    ComboBox8->setGeometry(672, 126, 60, 24);
    ComboBox8->setFont(FormFont(13, true));
    // The box takes lengths as typed: no completion that would change a half-typed number, and
    // no typed text added to the list.
    ComboBox8->setCompleter(nullptr);
    ComboBox8->setInsertPolicy(QComboBox::NoInsert);

    Image1 = new GraphImage(this);
    Image1->setGeometry(64, 112, kPlotWidth, kPlotHeight);

    for (int n = 1; n <= 6; ++n) {
        const int row = 13 * (n - 1);
        Label[static_cast<size_t>(n + 8)] =
            BoldLabel(this, QStringLiteral("0"), 13, n <= 3 ? 248 : 608, 8 + 24 * ((n - 1) % 3));
        Label[static_cast<size_t>(n + 14)] = BoldLabel(this, QStringLiteral("0"), 13, 8, 104 + row);
        Label[static_cast<size_t>(n + 20)] = BoldLabel(this, QStringLiteral("0"), 13, 672, 168 + row);
        Label[static_cast<size_t>(n + 26)] = BoldLabel(this, QStringLiteral("0"), 13, 8, 240 + row);
    }

    Label33 = BoldLabel(this, QStringLiteral("Кадр"), 13, 680, 260);
    Label1 = BoldLabel(this, QStringLiteral("1"), 16, 680, 276);

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setGeometry(64, 320, 601, 17);
    ScrollBar1->setRange(1, 1);
    ScrollBar1->setValue(1);
    ScrollBar1->setPageStep(20);

    Button3 = new QPushButton(QStringLiteral("Удал.кадр"), this);
    Button3->setGeometry(672, 304, 57, 33);
    // The platform style pads buttons for larger captions; this one is sized for its text.
    Button3->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));

    // The scale labels stand beside the plot, over nothing else.
    Image1->lower();

    for (QComboBox* list : ChannelLists())
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    // Only the user's edits of the length box run its change: a pick from the list or a
    // keystroke; a text set by the program does not.
    connect(ComboBox8, &QComboBox::textActivated, this, [this] { ComboBox4Change(); });
    connect(ComboBox8->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox4Change(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(Button1, &QPushButton::clicked, this, &GraphWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &GraphWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &GraphWindow::Button3Click);
    Image1->MouseUp = [this](Qt::MouseButton button, int x, int) { Image1MouseUp(button, x); };

    colors_.fill(QColor(Qt::black));
    LabelColors();
    ShowPicture();
}

std::array<QComboBox*, 6> GraphWindow::ChannelLists() const {
    return {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6};
}

QColor GraphWindow::ChannelColor(int n) const {
    return colors_[static_cast<size_t>(std::clamp(n, 1, 6) - 1)];
}

// Frames 1..FrameCount of the recording, contiguous in the store.
std::span<const Frame> GraphWindow::Frames() {
    const FrameStore& store = TheFrameStore;
    return {&store[1], static_cast<size_t>(FrameCount())};
}

int GraphWindow::FrameCount() {
    return std::clamp<int>(TheFrameStore.FrameCount, 1, MaxFrames);
}

int GraphWindow::MainFrame() const {
    return TheMainWindow ? TheMainWindow->positionBar->value() : S() + C();
}

void GraphWindow::MoveMainFrame() {
    if (TheMainWindow && !TheMainWindow->SyncingGraph)
        TheMainWindow->positionBar->setValue(S() + C());
}

int GraphWindow::Item(int n) const {
    return ChannelLists()[static_cast<size_t>(n - 1)]->currentIndex();
}

bool GraphWindow::ChannelOn(int n) const {
    QComboBox* list = ChannelLists()[static_cast<size_t>(n - 1)];
    return list->currentIndex() >= 0 && !list->currentText().isEmpty();
}

// The window's controls set quietly; the caller redraws once.
void GraphWindow::SetView(int N, int s, int c, int sMax, int cMax) {
    const QSignalBlocker quietStart(ScrollBar1);
    const QSignalBlocker quietCursor(TrackBar1);
    WindowLength = N;
    ScrollBar1->setRange(1, std::max(sMax, 1));
    ScrollBar1->setValue(s);
    TrackBar1->setRange(0, std::max(cMax, 0));
    TrackBar1->setValue(c);
}

void GraphWindow::SetLengthText(const QString& text) {
    // Rewriting the same text would move the typing cursor to the end.
    if (ComboBox8->currentText() != text)
        ComboBox8->setEditText(text);
}

void GraphWindow::SetLengthList(const std::vector<std::string>& items) {
    const QString text = ComboBox8->currentText();
    const QSignalBlocker quiet(ComboBox8);
    ComboBox8->clear();
    for (const std::string& item : items)
        ComboBox8->addItem(Text(item));
    ComboBox8->setEditText(text);
}

void GraphWindow::SetTitle() {
    setWindowTitle(Text(GraphTitle(S(), WindowLength)));
}

void GraphWindow::SetChannelColor(int n, QColor color) {
    colors_[static_cast<size_t>(n - 1)] = color;
    SetFontColor(SpeedButton[static_cast<size_t>(n - 1)], color);
}

void GraphWindow::LabelColors() {
    const auto lists = ChannelLists();
    for (int n = 1; n <= 6; ++n) {
        const QColor color = ChannelColor(n);
        SetFontColor(SpeedButton[static_cast<size_t>(n - 1)], color);
        for (int k : {n + 8, n + 14, n + 20, n + 26})
            SetFontColor(Label[static_cast<size_t>(k)], color);
        SetFontColor(lists[static_cast<size_t>(n - 1)], color);
    }
}

void GraphWindow::FillChannelLists() {
    const auto texts = ChannelListTexts(TheSettings);
    QStringList items;
    for (const std::string& t : texts)
        items << Text(t);
    for (QComboBox* list : ChannelLists()) {
        const int chosen = list->currentIndex();
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(chosen);
    }
}

void GraphWindow::ComboRefresh() {
    std::array<int, 6> chosen{};
    for (int n = 1; n <= 6; ++n)
        chosen[static_cast<size_t>(n - 1)] = Item(n);
    FillChannelLists();
    for (int n = 1; n <= 6; ++n) {
        const QSignalBlocker quiet(ChannelLists()[static_cast<size_t>(n - 1)]);
        ChannelLists()[static_cast<size_t>(n - 1)]->setCurrentIndex(chosen[static_cast<size_t>(n - 1)]);
    }
    ComboBox1Change();
}

void GraphWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void GraphWindow::FormShow() {
    for (int n = 1; n <= 6; ++n)
        SetChannelColor(n, ColorOfSetting(*ColorSetting(n)));
    LabelColors();
    FillChannelLists();
    for (int n = 1; n <= 6; ++n) {
        QComboBox* list = ChannelLists()[static_cast<size_t>(n - 1)];
        const QSignalBlocker quiet(list);
        const int chosen = *ChannelSetting(n);
        list->setCurrentIndex(chosen >= 0 && chosen < kChannelItemCount ? chosen : -1);
    }
    const int M = FrameCount();
    const GraphView v = OpeningView(M);
    SetView(v.N, v.S, v.c, v.SMax, v.CMax);
    SetLengthList(OpeningLengthList(M));
    SetLengthText(QString::number(v.N));
    FormRefresh(1);
    MoveMainFrame();
}

void GraphWindow::closeEvent(QCloseEvent* e) {
    FormClose();
    e->accept();
}

void GraphWindow::FormClose() {
    for (int n = 1; n <= 6; ++n)
        *ChannelSetting(n) = Item(n);
}

void GraphWindow::ScrollBar1Change() {
    FormRefresh(S());
    MoveMainFrame();
}

void GraphWindow::ComboBox1Change() {
    ScrollBar1Change();
}

void GraphWindow::ComboBox4Change() {
    // A text that is no length yet (an empty box while retyping, a sign, a letter) or a length
    // below one frame changes nothing; the box keeps what the user typed.
    const std::optional<int> typed = ParseWindowLength(ComboBox8->currentText().toStdString());
    if (typed && *typed >= 1)
        ApplyLength(*typed);
}

void GraphWindow::ApplyLength(int typed) {
    const GraphView v = LengthChangeView(typed, MainFrame(), FrameCount());
    SetView(v.N, v.S, v.c, v.SMax, v.CMax);
    SetLengthText(QString::number(v.N));
    ScrollBar1->setPageStep(LengthPageStep(v.N));
    SetTitle();
    FormRefresh(v.S);
    MoveMainFrame();
}

void GraphWindow::FollowLive(int P) {
    const GraphView v = FollowLiveView(std::clamp(P, 1, FrameCount()));
    SetView(v.N, v.S, v.c, v.SMax, v.CMax);
    SetLengthText(QString::number(v.N));
    FormRefresh(v.S);
    MoveMainFrame();
}

void GraphWindow::AfterDeletion() {
    const int M = FrameCount();
    SetLengthText(Text(DeletionLengthText(ComboBox8->currentText().toStdString(), M)));
    SetLengthList(DeletionLengthList(M));
    // A box left with a text that is no length keeps the window's own length, so the window still
    // ends inside the shorter recording.
    const std::optional<int> typed = ParseWindowLength(ComboBox8->currentText().toStdString());
    ApplyLength(typed && *typed >= 1 ? *typed : WindowLength);
}

void GraphWindow::FormRefresh(int s) {
    DrawGrid();
    for (int n = 1; n <= 6; ++n) {
        const bool on = ChannelOn(n);
        if (on) {
            PlotChannel(s, n);
            CursorValue(s + C(), n);
        }
        for (int k : {n + 14, n + 20, n + 26, n + 8})
            Label[static_cast<size_t>(k)]->setVisible(on);
    }
    DrawCursor();
    ShowPicture();
    Label1->setText(QString::number(s + C()));
    Label1->adjustSize();
}

void GraphWindow::DrawGrid() {
    SetTitle();
    plot_.DrawGrid();
    for (int k = 9; k <= 32; ++k)
        SetText(Label[static_cast<size_t>(k)], QStringLiteral("0"));
}

void GraphWindow::PlotChannel(int s, int n) {
    const std::optional<ScaleTexts> scale =
        plot_.PlotChannel(Frames(), s, WindowLength, Item(n), ChannelColor(n), TheSettings);
    if (!scale)
        return;
    SetText(Label[static_cast<size_t>(n + 14)], Text(scale->Top));
    SetText(Label[static_cast<size_t>(n + 20)], Text(scale->Middle));
    SetText(Label[static_cast<size_t>(n + 26)], Text(scale->Bottom));
}

void GraphWindow::CursorValue(int f, int n) {
    if (const std::optional<std::string> text = ChannelValueText(Item(n), Frames(), f, TheSettings))
        SetText(Label[static_cast<size_t>(n + 8)], Text(*text));
}

void GraphWindow::DrawCursor() {
    plot_.DrawCursor(WindowLength, C());
}

void GraphWindow::ShowPicture() {
    Image1->SetPicture(plot_.Bitmap());
}

void GraphWindow::TrackBar1Change() {
    plot_.RestoreCursorColumn();
    DrawCursor();
    MoveMainFrame();
    const int f = S() + C();
    for (int n = 1; n <= 6; ++n)
        CursorValue(f, n);
    Label1->setText(QString::number(f));
    Label1->adjustSize();
    ShowPicture();
}

void GraphWindow::Button1Click() {
    if (C() > 0)
        TrackBar1->setValue(C() - 1);
}

void GraphWindow::Button2Click() {
    if (C() < WindowLength - 1)
        TrackBar1->setValue(C() + 1);
}

void GraphWindow::Button3Click() {
    if (TheMainWindow)
        TheMainWindow->DeleteCurrentFrame();
}

void GraphWindow::Image1MouseUp(Qt::MouseButton button, int x) {
    if (button != Qt::LeftButton)
        return;
    TrackBar1->setValue(ClickOffset(std::clamp(x, 0, kPlotWidth - 1), WindowLength));
}

void GraphWindow::SpeedButtonClick(int n) {
    if (n < 1 || n > 6)
        return;
    if (const std::optional<QColor> chosen = Dialogs().ChooseColor(ChannelColor(n)))
        SetChannelColor(n, *chosen);
    *ColorSetting(n) = SettingOfColor(ChannelColor(n));
    LabelColors();
    FormRefresh(S());
}
