// Pictures of the main window in its four view-mode layouts, for looking at by eye. Runs only
// when DVG_SCREENSHOT_DIR names a folder; otherwise it checks that every layout renders.
#include "MainWindowFixture.h"

#include "ui/CommentWindow.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>

TEST_F(MainWindowTest, ViewModeLayoutsRender) {
    Record(12);
    TheMainWindow->ScrollBar1->setValue(7);
    TheMainWindow->BitBtn[0]->setText(QStringLiteral("3"));
    TheMainWindow->BitBtn[7]->setText(QStringLiteral("1250"));
    const char* folder = std::getenv("DVG_SCREENSHOT_DIR");
    struct Mode {
        bool raw, samples;
        const char* name;
    };
    const Mode modes[] = {{false, false, "main-plain"},
                          {true, false, "main-raw"},
                          {false, true, "main-samples"},
                          {true, true, "main-raw-samples"}};
    for (const Mode& m : modes) {
        if (TheMainWindow->N12->isChecked() != m.raw)
            TheMainWindow->N12->trigger();
        if (TheMainWindow->N13->isChecked() != m.samples)
            TheMainWindow->N13->trigger();
        if (m.samples && MemoLines(TheMainWindow->Memo3).isEmpty()) {
            TheMainWindow->Button2MouseDown(Qt::LeftButton);
            TheMainWindow->ScrollBar1->setValue(9);
            TheMainWindow->Button4MouseDown(Qt::LeftButton);
        }
        const QImage picture = TheMainWindow->grab().toImage();
        EXPECT_EQ(picture.width(), TheMainWindow->width());
        EXPECT_FALSE(picture.isNull());
        if (folder)
            picture.save(QString::fromUtf8(folder) +
                         QStringLiteral("/%1.png").arg(QString::fromUtf8(m.name)));
    }
    if (folder) {
        TheCommentWindow->SetReasons({QStringLiteral("плавают обороты")});
        TheCommentWindow->show();
        TheCommentWindow->grab().save(QString::fromUtf8(folder) + QStringLiteral("/comment.png"));
    }
}
