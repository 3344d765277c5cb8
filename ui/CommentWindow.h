#pragma once
// CommentWindow, the data comment "Коментарий к данным": which car a recording comes from and why it
// was taken. The comment lives only in this window's fields; loading, saving, the table export
// and the settings file read and write them through the functions below. Window thread only.
//
// The two multi-line fields are lists of lines: their text split at line breaks, where a final
// empty line (text ending in a line break, or no text at all) does not count. So an empty field
// has no line, and a field holding a single line break has one empty line. The lines are the
// lines as typed: a long paragraph the field wraps on screen is still one line.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

class CommentWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommentWindow(QWidget* parent = nullptr);

    QLabel* modelCaption;             // "Модель автомобиля, год выпуска: "
    QLineEdit* modelField;            // model and year (settings key Koment/Marka)
    QLabel* engineCaption;            // "Тип двигателя:"
    QLineEdit* engineField;           // engine type (Koment/DVS)
    QLabel* transmissionCaption;      // "Тип трансмиссии:"
    QLineEdit* transmissionField;     // transmission (Koment/Transm)
    QLabel* descriptionCaption;       // "Дополнительное описание:"
    QPlainTextEdit* descriptionField; // description
    QLabel* reasonsCaption;           // "Причины снятия лога:"
    QPlainTextEdit* reasonsField;     // reasons
    QPushButton* okButton;            // "Ок": hides the window, nothing is validated or copied

    QString ModelText() const;
    void SetModelText(const QString& text);
    QString EngineText() const;
    void SetEngineText(const QString& text);
    QString TransmissionText() const;
    void SetTransmissionText(const QString& text);

    QStringList DescriptionLines() const;
    QStringList ReasonsLines() const;
    void SetDescription(const QStringList& lines);
    void SetReasons(const QStringList& lines);
    void ClearDescription();

    // The line list of a multi-line text, and the text of a line list (each line ended by a
    // break, so that a single empty line survives the way back).
    static QStringList TextLines(const QString& text);
    static QString LinesText(const QStringList& lines);

    // Shows the window (front, active) with the input focus on "Ок", as after loading a file
    // that carries a description.
    void ShowWithFocusOnOk();

    void AcceptAndHide();

protected:
    void closeEvent(QCloseEvent* e) override;
};
