// The data comment window: its fields and defaults, the line lists of its multi-line fields,
// and "Ок" or the title bar only hiding it.
#include "ui/CommentWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

// Each test makes its own window, so a text set in one never reaches another. This one checks a
// window nobody has touched yet; the later ones write through the setters or straight into the
// fields and read back through the line-list getters, where typed text and stored lines have to
// agree.
TEST(CommentWindow, LayoutAndDefaults) {
    CommentWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Коментарий к данным"));
    EXPECT_EQ(w.size(), QSize(512, 455));
    // Equal minimum and maximum sizes are how Qt fixes a window's size, and the geometry checks
    // below count on these 512 by 455 pixels.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    const std::pair<QLabel*, const char*> labels[] = {
        {w.modelCaption, "Модель автомобиля, год выпуска: "},
        {w.engineCaption, "Тип двигателя:"},
        {w.transmissionCaption, "Тип трансмиссии:"},
        {w.descriptionCaption, "Дополнительное описание:"},
        {w.reasonsCaption, "Причины снятия лога:"},
    };
    // Keeps the top edge of the caption before, so every caption must start strictly lower than
    // the last one; the start value 0 also keeps the first caption off the window's top row.
    int lastBottom = 0;
    for (const auto& [label, text] : labels) {
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_EQ(label->font().pixelSize(), 16);
        EXPECT_TRUE(label->font().bold());
        EXPECT_GE(label->width(), label->sizeHint().width()) << text;
        EXPECT_GT(label->y(), lastBottom) << "fields stack top to bottom";
        lastBottom = label->y();
    }
    EXPECT_EQ(w.ModelText(), QStringLiteral("Корона, 1994"));
    EXPECT_EQ(w.EngineText(), QStringLiteral("4S-FE (1.8 литра), рядный, 4 цилиндра."));
    EXPECT_EQ(w.TransmissionText(), QStringLiteral("АКПП 241Е, передний привод"));
    EXPECT_TRUE(w.DescriptionLines().isEmpty());
    EXPECT_TRUE(w.ReasonsLines().isEmpty());
    for (QWidget* field : std::initializer_list<QWidget*>{w.modelField, w.engineField, w.transmissionField,
                                                          w.descriptionField, w.reasonsField}) {
        EXPECT_EQ(field->font().pixelSize(), 13);
        EXPECT_FALSE(field->font().bold());
        EXPECT_TRUE(QRect(0, 0, 512, 455).contains(field->geometry()));
    }
    EXPECT_EQ(w.descriptionField->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.reasonsField->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.okButton->text(), QStringLiteral("Ок"));
    EXPECT_TRUE(QRect(0, 0, 512, 455).contains(w.okButton->geometry()));
    EXPECT_GT(w.okButton->y(), w.reasonsField->geometry().bottom());
}

TEST(CommentWindow, TextToLines) {
    struct Case {
        const char* text;
        QStringList lines;
    };
    // A newline ends a line instead of separating two: "один\n" is one line, "\n" is one empty
    // line, and only the empty text gives no lines at all. Blank lines in the middle and lines of
    // spaces are kept.
    const Case cases[] = {
        {"", {}},
        {"\n", {QString()}},
        {"\n\n", {QString(), QString()}},
        {"один", {QStringLiteral("один")}},
        {"один\n", {QStringLiteral("один")}},
        {"один\nдва", {QStringLiteral("один"), QStringLiteral("два")}},
        {"один\n\nдва\n", {QStringLiteral("один"), QString(), QStringLiteral("два")}},
        {"один\n\n", {QStringLiteral("один"), QString()}},
        {" \n", {QStringLiteral(" ")}},
    };
    CommentWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.descriptionField->setPlainText(QString::fromUtf8(c.text));
        w.reasonsField->setPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(w.DescriptionLines(), c.lines);
        EXPECT_EQ(w.ReasonsLines(), c.lines);
        // and back: setting the lines gives the same lines again
        w.SetDescription(c.lines);
        w.SetReasons(c.lines);
        // A list that ends in an empty line is the hard case: {"один", ""} has to come back with
        // two entries, so the setter may not lose the last one.
        EXPECT_EQ(w.DescriptionLines(), c.lines);
        EXPECT_EQ(w.ReasonsLines(), c.lines);
    }
}

TEST(CommentWindow, LongTypedLineStaysOneLine) {
    CommentWindow w;
    w.show();
    // 40 times 15 characters make 600 without a newline, and the last one is a space that has to
    // come back too.
    const QString paragraph = QString(QStringLiteral("длинная строка ")).repeated(40);
    w.descriptionField->setPlainText(paragraph);
    QApplication::processEvents();
    // A block is a paragraph, while its layout counts the lines as wrapped on screen. If the text
    // were not wrapped here, the comparison below would prove nothing.
    ASSERT_GT(w.descriptionField->document()->firstBlock().layout()->lineCount(), 1) << "shown wrapped";
    EXPECT_EQ(w.DescriptionLines(), QStringList{paragraph});
}

TEST(CommentWindow, ClearDescriptionKeepsTheRest) {
    CommentWindow w;
    w.SetDescription({QStringLiteral("описание")});
    w.SetReasons({QStringLiteral("причина")});
    w.SetModelText(QStringLiteral("Камри"));
    w.ClearDescription();
    EXPECT_TRUE(w.DescriptionLines().isEmpty());
    EXPECT_EQ(w.ReasonsLines(), QStringList{QStringLiteral("причина")});
    EXPECT_EQ(w.ModelText(), QStringLiteral("Камри"));
}

TEST(CommentWindow, OkAndTitleBarOnlyHide) {
    // QPointer turns null when its object is destroyed, which is how the test can tell a hidden
    // window from a deleted one.
    QPointer<CommentWindow> w = new CommentWindow;
    w->SetReasons({QStringLiteral("причина")});
    w->show();
    ASSERT_TRUE(w->isVisible());
    w->okButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->ReasonsLines(), QStringList{QStringLiteral("причина")});

    w->show();
    QCloseEvent titleBarClose; // what the window system sends for the close button
    QApplication::sendEvent(w, &titleBarClose);
    EXPECT_TRUE(titleBarClose.isAccepted());
    // Sending the event runs only the close handler. close() takes Qt's whole path, which hides
    // the window and would also schedule its deletion if it had the delete-on-close attribute.
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
    ASSERT_FALSE(w.isNull()) << "closing never destroys the window";
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->ReasonsLines(), QStringList{QStringLiteral("причина")});
    // QPointer does not own the window, so the test deletes it.
    delete w;
}

TEST(CommentWindow, ShowWithFocusOnOk) {
    CommentWindow w;
    // Focus starts on another field, so finding it on the button afterwards shows that the call
    // moved it.
    w.engineField->setFocus();
    w.ShowWithFocusOnOk();
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    // focusWidget() answers for this window even when the system has not made it active.
    EXPECT_EQ(w.focusWidget(), w.okButton);
}
