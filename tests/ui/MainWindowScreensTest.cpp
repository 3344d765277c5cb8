// Pictures of the main window in its four view-mode layouts, for looking at by eye. Runs only
// when DVG_SCREENSHOT_DIR names a folder; otherwise it checks that every layout renders.
#include "MainWindowFixture.h"

#include "ui/CommentWindow.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>

// Goes through the four view combinations in a single window, so a later layout is reached by
// switching from the one before it. The picture is grabbed with or without the folder variable;
// the variable decides just whether it is written to disk.
TEST_F(MainWindowTest, ViewModeLayoutsRender) {
    Record(12);
    TheMainWindow->positionBar->setValue(7);
    TheMainWindow->markButtons[0]->setText(QStringLiteral("3"));
    TheMainWindow->markButtons[7]->setText(QStringLiteral("1250"));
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
        // trigger() flips a checkable action, so it is called only where the state differs from
        // the wanted one. From {true, false} to {false, true} both actions fire; from there to
        // {true, true} the raw one alone.
        if (TheMainWindow->rawBytesAction->isChecked() != m.raw)
            TheMainWindow->rawBytesAction->trigger();
        if (TheMainWindow->samplesAction->isChecked() != m.samples)
            TheMainWindow->samplesAction->trigger();
        // Taken once, at the first layout with samples: frame 7 goes into column 0 and frame 9
        // into column 2, while column 1 stays empty. The last layout finds column 0 filled and
        // keeps both texts.
        if (m.samples && ColumnLines(TheMainWindow->sampleColumns[0]).isEmpty()) {
            TheMainWindow->SampleButtonPressed(0, Qt::LeftButton);
            TheMainWindow->positionBar->setValue(9);
            TheMainWindow->SampleButtonPressed(2, Qt::LeftButton);
        }
        const QImage picture = TheMainWindow->grab().toImage();
        EXPECT_EQ(picture.width(), TheMainWindow->width());
        EXPECT_FALSE(picture.isNull());
        if (folder)
            picture.save(QString::fromUtf8(folder) +
                         QStringLiteral("/%1.png").arg(QString::fromUtf8(m.name)));
    }
    // The comment window is pictured once, after the loop, as it does not depend on the view mode.
    if (folder) {
        TheCommentWindow->SetReasons({QStringLiteral("плавают обороты")});
        TheCommentWindow->show();
        TheCommentWindow->grab().save(QString::fromUtf8(folder) + QStringLiteral("/comment.png"));
    }
}
