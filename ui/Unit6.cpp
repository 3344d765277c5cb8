/*
 * Builds a fixed-size form of one-line fields and two multi-line memos, and converts between those
 * controls and plain strings or line lists. The setters write straight into the controls and the
 * getters read them back, so the controls are the only store of the texts. Memo text goes in
 * through LinesText and comes out through TextLines, which undo each other. The OK button hides
 * the window without touching the fields.
 */
#include "Unit6.h"

#include "Dialogs.h"

#include <QCloseEvent>

namespace {

constexpr int kLeft = 8;
// With the left edge at 8 a field ends at 504, which leaves the same 8-pixel margin in the
// 512-pixel window.
constexpr int kFieldWidth = 496;

QLabel* FieldLabel(QWidget* parent, const QString& text, int y) {
    auto* l = new QLabel(text, parent);
    l->setFont(FormFont(16, true));
    l->move(kLeft, y);
    // Must follow setFont: the size is computed from the font in force at the call.
    l->adjustSize();
    return l;
}

QLineEdit* LineField(QWidget* parent, const QString& text, int y) {
    auto* e = new QLineEdit(text, parent);
    e->setFont(FormFont(13));
    e->setGeometry(kLeft, y, kFieldWidth, 24);
    return e;
}

QPlainTextEdit* TextField(QWidget* parent, int y, int height) {
    auto* m = new QPlainTextEdit(parent);
    m->setFont(FormFont(13));
    m->setGeometry(kLeft, y, kFieldWidth, height);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapping keeps long lines readable with the horizontal bar off; it is visual only and adds
    // no breaks to toPlainText.
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setTabChangesFocus(true);
    return m;
}

} // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent) {
    MakeFixedWindow(this, QStringLiteral("Коментарий к данным"), 512, 455);
    Label1 = FieldLabel(this, QStringLiteral("Модель автомобиля, год выпуска: "), 6);
    Edit1 = LineField(this, QStringLiteral("Корона, 1994"), 28);
    Label2 = FieldLabel(this, QStringLiteral("Тип двигателя:"), 56);
    Edit2 = LineField(this, QStringLiteral("4S-FE (1.8 литра), рядный, 4 цилиндра."), 78);
    Label3 = FieldLabel(this, QStringLiteral("Тип трансмиссии:"), 106);
    Edit3 = LineField(this, QStringLiteral("АКПП 241Е, передний привод"), 128);
    Label4 = FieldLabel(this, QStringLiteral("Дополнительное описание:"), 156);
    Memo1 = TextField(this, 178, 104);
    Label5 = FieldLabel(this, QStringLiteral("Причины снятия лога:"), 286);
    Memo2 = TextField(this, 308, 104);
    Button1 = new QPushButton(QStringLiteral("Ок"), this);
    Button1->setGeometry(216, 419, 81, 28);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

QString TForm6::ModelText() const {
    return Edit1->text();
}
void TForm6::SetModelText(const QString& text) {
    Edit1->setText(text);
}
QString TForm6::EngineText() const {
    return Edit2->text();
}
void TForm6::SetEngineText(const QString& text) {
    Edit2->setText(text);
}
QString TForm6::TransmissionText() const {
    return Edit3->text();
}
void TForm6::SetTransmissionText(const QString& text) {
    Edit3->setText(text);
}

QStringList TForm6::TextLines(const QString& text) {
    // Empty parts are kept, so even an empty text yields one element and last() is valid. "a\n\n"
    // splits into "a", "", "" and gives two lines, "a" and an empty one.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) // what follows the last break, or an empty text: not a line
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// Ends every line with a break, the last one too, so a trailing empty line survives the trip back
// through TextLines: one empty line becomes "\n", an empty list becomes "".
QString TForm6::LinesText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList TForm6::DescriptionLines() const {
    return TextLines(Memo1->toPlainText());
}
QStringList TForm6::ReasonsLines() const {
    return TextLines(Memo2->toPlainText());
}
void TForm6::SetDescription(const QStringList& lines) {
    Memo1->setPlainText(LinesText(lines));
}
void TForm6::SetReasons(const QStringList& lines) {
    Memo2->setPlainText(LinesText(lines));
}
void TForm6::ClearDescription() {
    Memo1->clear();
}

void TForm6::ShowWithFocusOnOk() {
    ShowForm(this);
    // Asked for after the show, so it has the last word over any focus the showing itself gave.
    Button1->setFocus(Qt::OtherFocusReason);
}

void TForm6::Button1Click() {
    hide();
}

void TForm6::closeEvent(QCloseEvent* e) {
    e->accept();
}
