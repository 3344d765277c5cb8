/*
 * Builds a form of three single-line and two multi-line fields that hold the comment themselves:
 * the setters write straight into the widgets and the getters read them back, with no copy kept
 * beside them. The multi-line fields are filled through LinesText() and read through TextLines(),
 * which have to agree on what ends a line. The button and the title bar's close both merely hide
 * the window, so the text stays for the next reader.
 */
#include "CommentWindow.h"

#include "Dialogs.h"

#include <QCloseEvent>

namespace {

constexpr int kLeft = 8;
constexpr int kFieldWidth = 496;

QLabel* FieldLabel(QWidget* parent, const QString& text, int y) {
    auto* l = new QLabel(text, parent);
    l->setFont(WindowFont(16, true));
    l->move(kLeft, y);
    l->adjustSize();
    return l;
}

QLineEdit* LineField(QWidget* parent, const QString& text, int y) {
    auto* e = new QLineEdit(text, parent);
    e->setFont(WindowFont(13));
    e->setGeometry(kLeft, y, kFieldWidth, 24);
    return e;
}

QPlainTextEdit* TextField(QWidget* parent, int y, int height) {
    auto* m = new QPlainTextEdit(parent);
    m->setFont(WindowFont(13));
    m->setGeometry(kLeft, y, kFieldWidth, height);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the field, as it does in the single-line ones, instead of being typed into the
    // text.
    m->setTabChangesFocus(true);
    return m;
}

} // namespace

CommentWindow::CommentWindow(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, tr("Коментарий к данным"), 512, 455);
    modelCaption = FieldLabel(this, tr("Модель автомобиля, год выпуска: "), 6);
    modelField = LineField(this, QStringLiteral("Корона, 1994"), 28);
    engineCaption = FieldLabel(this, tr("Тип двигателя:"), 56);
    engineField = LineField(this, QStringLiteral("4S-FE (1.8 литра), рядный, 4 цилиндра."), 78);
    transmissionCaption = FieldLabel(this, tr("Тип трансмиссии:"), 106);
    transmissionField = LineField(this, QStringLiteral("АКПП 241Е, передний привод"), 128);
    descriptionCaption = FieldLabel(this, tr("Дополнительное описание:"), 156);
    descriptionField = TextField(this, 178, 104);
    reasonsCaption = FieldLabel(this, tr("Причины снятия лога:"), 286);
    reasonsField = TextField(this, 308, 104);
    okButton = new QPushButton(tr("Ок"), this);
    okButton->setGeometry(216, 419, 81, 28);
    connect(okButton, &QPushButton::clicked, this, &CommentWindow::AcceptAndHide);
    // MakeFixedWindow() above must have run first: it installs the key handler that takes this
    // button.
    PressOnEnter(this, okButton);
}

QString CommentWindow::ModelText() const {
    return modelField->text();
}
void CommentWindow::SetModelText(const QString& text) {
    modelField->setText(text);
}
QString CommentWindow::EngineText() const {
    return engineField->text();
}
void CommentWindow::SetEngineText(const QString& text) {
    engineField->setText(text);
}
QString CommentWindow::TransmissionText() const {
    return transmissionField->text();
}
void CommentWindow::SetTransmissionText(const QString& text) {
    transmissionField->setText(text);
}

// split() returns at least one element, so last() is valid even for an empty text. "a\n\nb\n"
// splits into "a", "", "b", "" and gives three lines; only the one final empty piece goes, so "\n"
// still gives one empty line.
QStringList CommentWindow::TextLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) // what follows the last break, or an empty text: not a line
        lines.removeLast();
    // In a text with \r\n breaks, the split at \n leaves a \r at the end of a line; one is taken
    // off.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// The list "a", "" becomes "a\n\n", which TextLines() splits into "a", "", "" and cuts back to
// "a", "". An empty list gives an empty text.
QString CommentWindow::LinesText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList CommentWindow::DescriptionLines() const {
    return TextLines(descriptionField->toPlainText());
}
QStringList CommentWindow::ReasonsLines() const {
    return TextLines(reasonsField->toPlainText());
}
void CommentWindow::SetDescription(const QStringList& lines) {
    descriptionField->setPlainText(LinesText(lines));
}
void CommentWindow::SetReasons(const QStringList& lines) {
    reasonsField->setPlainText(LinesText(lines));
}
void CommentWindow::ClearDescription() {
    descriptionField->clear();
}

void CommentWindow::ShowWithFocusOnOk() {
    OpenWindow(this);
    okButton->setFocus(Qt::OtherFocusReason);
}

void CommentWindow::AcceptAndHide() {
    hide();
}

void CommentWindow::closeEvent(QCloseEvent* e) {
    e->accept();
}
