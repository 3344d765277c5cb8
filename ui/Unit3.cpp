/*
 * Builds the graph window's controls as its children at fixed pixel positions, so the window owns
 * and frees them. The main window's code reads, moves and disables them through their public
 * pointers. The cursor's frame is split over two of them: the window start in ScrollBar1 plus the
 * offset in TrackBar1.
 */
#include "Unit3.h"

#include "Dialogs.h"

#include <QCloseEvent>

namespace {

QComboBox* ChannelList(QWidget* parent, int x, int y) {
    auto* c = new QComboBox(parent);
    c->setGeometry(x, y, 209, 19);
    c->setFont(FormFont(11, true));
    return c;
}

QPushButton* BlueButton(QWidget* parent, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, 17, 17);
    b->setFont(FormFont(11, true));
    b->setStyleSheet(QStringLiteral("color: blue; padding: 0px;"));
    return b;
}

} // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Графики"), 734, 344);

    ComboBox1 = ChannelList(this, 32, 4);
    ComboBox2 = ChannelList(this, 32, 28);
    ComboBox3 = ChannelList(this, 32, 52);
    ComboBox4 = ChannelList(this, 392, 4);
    ComboBox5 = ChannelList(this, 392, 28);
    ComboBox6 = ChannelList(this, 392, 52);

    Button1 = BlueButton(this, QStringLiteral("-1"), 32, 80);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setGeometry(52, 80, 624, 25);
    // The offset counts from zero: start 1 plus offset 0 is frame 1, the number Label1 first
    // shows. TForm1::ScrollBar1Change takes this maximum as the farthest offset, so with a maximum
    // of 9, frame 15 needs a start of at least 6.
    TrackBar1->setRange(0, 0);
    Button2 = BlueButton(this, QStringLiteral("+1"), 680, 80);

    Label2 = new QLabel(QStringLiteral("Масштаб"), this);
    Label2->setFont(FormFont(11, true));
    Label2->move(672, 106);
    Label2->adjustSize();
    ComboBox8 = new QComboBox(this);
    ComboBox8->setEditable(true);
    ComboBox8->setGeometry(672, 126, 60, 24);
    ComboBox8->setFont(FormFont(13, true));

    Label33 = new QLabel(QStringLiteral("Кадр"), this);
    Label33->setFont(FormFont(13, true));
    Label33->move(680, 260);
    Label33->adjustSize();
    Label1 = new QLabel(QStringLiteral("1"), this);
    Label1->setFont(FormFont(16, true));
    Label1->move(680, 276);
    Label1->adjustSize();

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setGeometry(64, 320, 601, 17);
    ScrollBar1->setRange(1, 1);
    ScrollBar1->setValue(1);
    ScrollBar1->setPageStep(20);

    Button3 = new QPushButton(QStringLiteral("Удал.кадр"), this);
    Button3->setGeometry(672, 304, 57, 33);
    // The platform style pads buttons for larger captions; this one is sized for its text.
    Button3->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
}

// Index 0 is ComboBox1. The array is a copy, but the lists it points to still belong to the
// window.
std::array<QComboBox*, 6> TForm3::ChannelLists() const {
    return {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6};
}

void TForm3::FormRefresh(int) {}

void TForm3::ScrollBar1Change() {
    FormRefresh(ScrollBar1->value());
}

// Accepting makes close() return true, so the exit loop in TForm1::closeEvent need not hide this
// window itself.
void TForm3::closeEvent(QCloseEvent* e) {
    e->accept();
}
