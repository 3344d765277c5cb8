// The main window's display: the parameter columns of one frame, the raw-bytes and three-sample
// views, the mark layout and the information field's mirror.
#include "Dialogs.h"
#include "GraphWindow.h"
#include "LargeDisplayWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "SettingsWindow.h"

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

void MainWindow::ShowFrame(int n) {
    n = std::clamp(n, 1, kMaxFrames);
    const Frame& f = TheFrameStore[n];
    const DisplayText texts = FrameLines(f, n, positionBar->maximum(), TheSettings);
    // While the large display stands in for this window the columns keep their old text; its
    // close draws the current frame again.
    if (isVisible()) {
        SetColumnLines(labelColumn, ToQt(texts.Labels));
        SetColumnLines(valueColumn, ToQt(texts.Values));
    }
    if (Shown(TheLargeDisplayWindow))
        TheLargeDisplayWindow->ShowFrameTexts(texts, f);
    if (rawBytesAction->isChecked())
        SetColumnLines(rawColumn, ToQt(RawLines(f)));
}

void MainWindow::ApplyModes() {
    const bool raw = rawBytesAction->isChecked();
    const bool samples = samplesAction->isChecked();
    SetClientWidth(ClientWidthFor(raw, samples));
    const int fieldWidth = samples ? (raw ? 651 : 551) : (raw ? 357 : 259);
    infoField->resize(fieldWidth, infoField->height());
    positionBar->resize(fieldWidth, positionBar->height());
    if (samples) {
        const int shift = raw ? 100 : 0;
        sampleColumns[0]->move(256 + shift, sampleColumns[0]->y());
        sampleColumns[1]->move(354 + shift, sampleColumns[1]->y());
        sampleColumns[2]->move(452 + shift, sampleColumns[2]->y());
        sampleButtons[0]->move(269 + shift, sampleButtons[0]->y());
        sampleButtons[1]->move(367 + shift, sampleButtons[1]->y());
        sampleButtons[2]->move(465 + shift, sampleButtons[2]->y());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{sampleColumns[0], sampleColumns[1], sampleColumns[2],
                                                      sampleButtons[0], sampleButtons[1], sampleButtons[2]})
        w->setVisible(samples);
    for (QWidget* w : std::initializer_list<QWidget*>{rawColumn, rawCaptionTop, rawCaptionBottom})
        w->setVisible(raw);
    ShowFrame(positionBar->value());
}

void MainWindow::OnRawBytes() {
    rawBytesAction->setChecked(!rawBytesAction->isChecked());
    QCoreApplication::processEvents();
    ApplyModes();
}

void MainWindow::OnSamples() {
    samplesAction->setChecked(!samplesAction->isChecked());
    QCoreApplication::processEvents();
    ApplyModes();
}

void MainWindow::LayOutMarks() {
    // The layout formula counts the outer width of the window, frame included (without the
    // scroll bar of a screen too short for the window).
    const long double outer = client_->width() + kFrameWidth;
    const auto markWidth = static_cast<int>(std::lrint((outer - 5) / 5.05L));
    for (int i = 1; i <= 5; ++i) {
        const auto left = static_cast<int>(std::lrint((i - 1) * (outer - 5) / 5));
        for (QPushButton* b :
             {markButtons[static_cast<size_t>(i - 1)], markButtons[static_cast<size_t>(i + 4)]})
            b->setGeometry(left, b->y(), markWidth, b->height());
        update();
    }
}

void MainWindow::MirrorInfoField() {
    if (TheLargeDisplayWindow)
        TheLargeDisplayWindow->SetInfoText(infoField->text());
}

void MainWindow::SampleButtonPressed(size_t k, Qt::MouseButton button) {
    QTextEdit* column = sampleColumns.at(k);
    if (button == Qt::RightButton)
        column->clear();
    else if (button == Qt::LeftButton)
        column->setPlainText(valueColumn->toPlainText());
}

void MainWindow::ChooseLanguage(InterfaceLanguage language) {
    if (TheSettingsWindow)
        TheSettingsWindow->ChooseLanguage(language);
    // Every window builds its texts once: another language comes with the next start.
    if (language != TheSettings.Language)
        Dialogs().Message(tr("Язык интерфейса сменится при следующем запуске программы."));
}

void MainWindow::ChooseUnits(UnitSystem units) {
    if (TheSettingsWindow)
        TheSettingsWindow->ChooseUnits(units);
    else
        TheSettings.Units = units;
    // As after the settings window's close: the current frame, the channel lists and the curves'
    // texts in the new units.
    if (isVisible())
        MoveToPosition();
    else if (Shown(TheLargeDisplayWindow))
        ShowFrame(positionBar->value());
    FillChannelLists();
    if (Shown(TheGraphWindow))
        TheGraphWindow->RedrawAtWindowStart();
}
