// The main window's display: the parameter columns of one frame, the raw-bytes and three-sample
// views, the mark layout and the information field's mirror.
#include "Forms.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"

#include "recording/DisplayLines.h"
#include "recording/FrameStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

QStringList ToQt(const auto& lines) {
    QStringList result;
    result.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        result << QString::fromStdString(line);
    return result;
}

} // namespace

void MainWindow::MemoDraw(int n) {
    n = std::clamp(n, 1, MaxFrames);
    const Frame& f = TheFrameStore[n];
    const DisplayText texts = FrameLines(f, n, ScrollBar1->maximum());
    // While the large display stands in for this window the columns keep their old text; its
    // close draws the current frame again.
    if (isVisible()) {
        SetMemoLines(Memo1, ToQt(texts.Labels));
        SetMemoLines(Memo2, ToQt(texts.Values));
    }
    if (TheLargeDisplayWindow && TheLargeDisplayWindow->isVisible())
        TheLargeDisplayWindow->ShowFrameTexts(texts, f);
    if (N12->isChecked())
        SetMemoLines(Memo6, ToQt(RawLines(f)));
}

void MainWindow::ApplyModes() {
    const bool raw = N12->isChecked();
    const bool samples = N13->isChecked();
    SetClientWidth(ClientWidthFor(raw, samples));
    const int fieldWidth = samples ? (raw ? 651 : 551) : (raw ? 357 : 259);
    Edit1->resize(fieldWidth, Edit1->height());
    ScrollBar1->resize(fieldWidth, ScrollBar1->height());
    if (samples) {
        const int shift = raw ? 100 : 0;
        Memo3->move(256 + shift, Memo3->y());
        Memo4->move(354 + shift, Memo4->y());
        Memo5->move(452 + shift, Memo5->y());
        Button2->move(269 + shift, Button2->y());
        Button3->move(367 + shift, Button3->y());
        Button4->move(465 + shift, Button4->y());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Memo3, Memo4, Memo5, Button2, Button3, Button4})
        w->setVisible(samples);
    for (QWidget* w : std::initializer_list<QWidget*>{Memo6, Label1, Label2})
        w->setVisible(raw);
    MemoDraw(ScrollBar1->value());
}

void MainWindow::N12Click() {
    N12->setChecked(!N12->isChecked());
    QCoreApplication::processEvents();
    ApplyModes();
}

void MainWindow::N13Click() {
    N13->setChecked(!N13->isChecked());
    QCoreApplication::processEvents();
    ApplyModes();
}

void MainWindow::FormResize() {
    // The layout formula counts the outer width of the window, frame included.
    const long double outer = width() + kFrameWidth;
    const auto markWidth = static_cast<int>(std::lrint((outer - 5) / 5.05L));
    for (int i = 1; i <= 5; ++i) {
        const auto left = static_cast<int>(std::lrint((i - 1) * (outer - 5) / 5));
        for (QPushButton* b : {BitBtn[static_cast<size_t>(i - 1)], BitBtn[static_cast<size_t>(i + 4)]})
            b->setGeometry(left, b->y(), markWidth, b->height());
        update();
    }
}

void MainWindow::Edit1Change() {
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->Edit1->setText(Edit1->text());
}

void MainWindow::SampleMouseDown(QTextEdit* memo, Qt::MouseButton button) {
    if (button == Qt::RightButton)
        memo->clear();
    else if (button == Qt::LeftButton)
        memo->setPlainText(Memo2->toPlainText());
}

void MainWindow::Button2MouseDown(Qt::MouseButton button) {
    SampleMouseDown(Memo3, button);
}
void MainWindow::Button3MouseDown(Qt::MouseButton button) {
    SampleMouseDown(Memo4, button);
}
void MainWindow::Button4MouseDown(Qt::MouseButton button) {
    SampleMouseDown(Memo5, button);
}
