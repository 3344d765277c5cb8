#include "CommentWindow.h"

#include "Dialogs.h"

#include <QCloseEvent>

namespace {

constexpr int kLeft = 8;
constexpr int kFieldWidth = 496;

QLabel* FieldLabel(QWidget* parent, const QString& text, int y) {
    auto* l = new QLabel(text, parent);
    l->setFont(FormFont(16, true));
    l->move(kLeft, y);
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
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setTabChangesFocus(true);
    return m;
}

} // namespace

CommentWindow::CommentWindow(QWidget* parent) : QWidget(parent) {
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
    connect(Button1, &QPushButton::clicked, this, &CommentWindow::Button1Click);
}

QString CommentWindow::ModelText() const {
    return Edit1->text();
}
void CommentWindow::SetModelText(const QString& text) {
    Edit1->setText(text);
}
QString CommentWindow::EngineText() const {
    return Edit2->text();
}
void CommentWindow::SetEngineText(const QString& text) {
    Edit2->setText(text);
}
QString CommentWindow::TransmissionText() const {
    return Edit3->text();
}
void CommentWindow::SetTransmissionText(const QString& text) {
    Edit3->setText(text);
}

QStringList CommentWindow::TextLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) // what follows the last break, or an empty text: not a line
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QString CommentWindow::LinesText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList CommentWindow::DescriptionLines() const {
    return TextLines(Memo1->toPlainText());
}
QStringList CommentWindow::ReasonsLines() const {
    return TextLines(Memo2->toPlainText());
}
void CommentWindow::SetDescription(const QStringList& lines) {
    Memo1->setPlainText(LinesText(lines));
}
void CommentWindow::SetReasons(const QStringList& lines) {
    Memo2->setPlainText(LinesText(lines));
}
void CommentWindow::ClearDescription() {
    Memo1->clear();
}

void CommentWindow::ShowWithFocusOnOk() {
    ShowForm(this);
    Button1->setFocus(Qt::OtherFocusReason);
}

void CommentWindow::Button1Click() {
    hide();
}

void CommentWindow::closeEvent(QCloseEvent* e) {
    e->accept();
}
