// Pictures of the main window in its four view-mode layouts, for looking at by eye. Runs only
// when DVG_SCREENSHOT_DIR names a folder; otherwise it checks that every layout renders.
#include "test_unit1_fixture.h"

#include "ui/Unit6.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>

// The four modes run in one window, so each starts from whatever menu state, bar position and memo
// text the one before left behind.
TEST_F(MainWindowTest, ViewModeLayoutsRender) {
    Record(12);
    Form1->ScrollBar1->setValue(7);
    Form1->BitBtn[0]->setText(QStringLiteral("3"));
    Form1->BitBtn[7]->setText(QStringLiteral("1250"));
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
        // Triggering flips the check mark, so it is done only when the state differs. Going from
        // main-raw to main-samples, N12 is switched off and N13 on; from there to main-raw-samples
        // only N12 fires.
        if (Form1->N12->isChecked() != m.raw)
            Form1->N12->trigger();
        if (Form1->N13->isChecked() != m.samples)
            Form1->N13->trigger();
        // The samples are taken only while Memo3 is empty, so a second samples mode does not
        // repeat the presses over text already there. The bar moves from 7 to 9 between the two
        // presses, inside the 12 recorded frames.
        if (m.samples && MemoLines(Form1->Memo3).isEmpty()) {
            Form1->Button2MouseDown(Qt::LeftButton);
            Form1->ScrollBar1->setValue(9);
            Form1->Button4MouseDown(Qt::LeftButton);
        }
        const QImage picture = Form1->grab().toImage();
        EXPECT_EQ(picture.width(), Form1->width());
        EXPECT_FALSE(picture.isNull());
        if (folder)
            picture.save(QString::fromUtf8(folder) +
                         QStringLiteral("/%1.png").arg(QString::fromUtf8(m.name)));
    }
    if (folder) {
        Form6->SetReasons({QStringLiteral("плавают обороты")});
        Form6->show();
        Form6->grab().save(QString::fromUtf8(folder) + QStringLiteral("/comment.png"));
    }
}
