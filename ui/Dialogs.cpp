/*
 * Puts questions and messages to the user and supplies the helpers that windows are built and
 * opened with. Callers reach the boxes through Dialogs(), which returns the installed
 * implementation or, with none installed, realDialogs. QtDialogs checks endingFromOutside at the
 * start of each call, so once that flag is set it answers without opening a box. MakeFixedWindow()
 * comes first for a window, as PressOnEnter() relies on the key filter it installs; OpenWindow()
 * shows the window later.
 */
#include "Dialogs.h"

#include "ProgramWindows.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Looked up at each call, so a box belongs to the window active at that moment; it is null when
// the program has no active window, and the box then has no parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// Read only on entry to a dialog: a box already open when the flag changes is not closed by it.
bool endingFromOutside = false;

void PrintInstead(const QString& text) {
    std::fputs((QStringLiteral("Dvigatron: ") + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

class QtDialogs final : public AppDialogs {
public:
    void Message(const QString& text) override {
        if (endingFromOutside)
            return PrintInstead(text);
        MakeMessageBox(false, kAppTitle, text)->exec();
    }

    bool MessageOffering(const QString& text, const QString& action) override {
        if (endingFromOutside) {
            PrintInstead(text);
            return false;
        }
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(false, kAppTitle, text);
        QPushButton* offered = box->addButton(action, QMessageBox::AcceptRole);
        box->setDefaultButton(offered);
        box->exec();
        return box->clickedButton() == offered;
    }

    void ErrorBox(const QString& text, const QString& caption) override {
        if (endingFromOutside)
            return PrintInstead(caption + QStringLiteral(": ") + text);
        MakeMessageBox(true, caption, text)->exec();
    }

    std::optional<QString> OpenFileName(const QString& filter, const QString& defaultExt) override {
        if (endingFromOutside)
            return std::nullopt;
        QFileDialog dialog(DialogParent());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(QtNameFilters(filter));
        dialog.setDefaultSuffix(defaultExt);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }

    std::optional<SaveChoice> SaveFileName(const QString& filter, const QString& defaultExt,
                                           const QString& initialName, int initialFilter) override {
        if (endingFromOutside)
            return std::nullopt;
        QFileDialog dialog(DialogParent());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        const QStringList filters = QtNameFilters(filter);
        dialog.setNameFilters(filters);
        // Counted from 1: 2 selects filters[1]. For a number outside the list the dialog keeps its
        // own starting type.
        if (initialFilter >= 1 && initialFilter <= filters.size())
            dialog.selectNameFilter(filters[initialFilter - 1]);
        // Holds until the user picks another type, so the caller's defaultExt has to belong to
        // initialFilter.
        dialog.setDefaultSuffix(defaultExt);
        // The type decides the extension: a type picked in the dialog brings its own.
        const QStringList exts = FilterExtensions(filter);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
            // filters and exts run in the same order, so a position in one serves for the other.
            // An empty filter string gives one filter but no extension, hence the second check.
            const qsizetype k = filters.indexOf(chosen);
            if (k >= 0 && k < exts.size())
                dialog.setDefaultSuffix(exts[k]);
        });
        if (!initialName.isEmpty())
            dialog.selectFile(initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        SaveChoice choice;
        choice.Path = dialog.selectedFiles().first();
        // indexOf() gives -1 for an unknown filter, which becomes 0 here and is then raised to 1,
        // the first type.
        choice.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        if (choice.FilterIndex < 1)
            choice.FilterIndex = 1;
        return choice;
    }

    std::optional<QColor> ChooseColor(QColor initial) override {
        if (endingFromOutside)
            return std::nullopt;
        const QColor c = QColorDialog::getColor(initial, DialogParent());
        if (!c.isValid())
            return std::nullopt;
        return c;
    }
};

QtDialogs realDialogs;
AppDialogs* current = nullptr;

} // namespace

// Splitting at | puts the patterns at the odd places: "Dvigatron 1.0|*.dvg|Excel|*.csv" gives
// "dvg" and "csv". Of several patterns, as in "*.csv;*.txt", the first counts. A pattern that does
// not start with "*." gives an empty string rather than nothing, which keeps the positions in step
// with QtNameFilters().
QStringList FilterExtensions(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString pattern = parts[i].section(QLatin1Char(';'), 0, 0).trimmed();
        result << (pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString());
    }
    return result;
}

std::unique_ptr<QMessageBox> MakeMessageBox(bool error, const QString& caption, const QString& text) {
    auto box = std::make_unique<QMessageBox>(error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                                             text, QMessageBox::Ok, DialogParent());
    // QMessageBox sizes itself to its text and ignores a minimum width; a spacer across the
    // bottom of its grid is the way to widen it.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(kMinBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

// Turns "Excel|*.csv;*.txt" into "Excel (*.csv *.txt)", as Qt separates patterns by spaces. A last
// description without a pattern is dropped, and if no pair is left a filter matching every file
// stands in, so the list is never empty.
QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    if (result.isEmpty())
        result << QStringLiteral("* (*)");
    return result;
}

void SetEndingFromOutside(bool on) {
    endingFromOutside = on;
}

bool EndingFromOutside() {
    return endingFromOutside;
}

AppDialogs& Dialogs() {
    return current ? *current : static_cast<AppDialogs&>(realDialogs);
}

void SetDialogs(AppDialogs* d) {
    current = d;
}

QTimer* NewTimer(QObject* parent, int ms, bool once) {
    auto* t = new QTimer(parent);
    t->setInterval(ms);
    t->setSingleShot(once);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

QFont FittedFont(QFont font, const QStringList& texts, int width) {
    auto widest = [&texts](const QFont& f) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, QFontMetrics(f).horizontalAdvance(t));
        return w;
    };
    // A condensed face is not always there to match a stretch, so the advances are narrowed as
    // well (letter spacing in percent works with any scalable face); where the face does stretch
    // the two add up, hence measured at each step.
    QFont narrowed = font;
    // Each step starts again from font, so the percentages do not pile up. With 323 pixels of
    // room, a text 350 wide comes to about 322 at 92 percent if only the spacing narrows it, and
    // fits at about 96 if the stretch works too. The loop ends at 60 whether or not the text fits;
    // a font that fits from the start comes back unchanged.
    for (int percent = 98; widest(narrowed) > width && percent >= 60; percent -= 2) {
        narrowed = font;
        narrowed.setStretch(percent);
        narrowed.setLetterSpacing(QFont::PercentageSpacing, percent);
    }
    return narrowed;
}

namespace {

// Keys a window takes when none of its controls did: Escape closes it as its close button does
// (without a window manager there is no title bar to close it with); Enter presses its "Ок".
class WindowKeys final : public QObject {
public:
    // The window is the parent, so the filter is deleted with it and PressOnEnter() can look for
    // it among the window's children.
    WindowKeys(QWidget* window) : QObject(window), window_(window) {}
    QPushButton* enterButton = nullptr;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        // Enter on the keypad carries KeypadModifier, which is let through; with Shift, Ctrl or
        // Alt held the key is left alone.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (key->key() == Qt::Key_Escape) {
            window_->close();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && enterButton != nullptr &&
            enterButton->isEnabled()) {
            enterButton->click();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

void PressOnEnter(QWidget* window, QPushButton* button) {
    if (auto* keys = window->findChild<WindowKeys*>(QString(), Qt::FindDirectChildrenOnly))
        keys->enterButton = button;
}

void MakeFixedWindow(QWidget* w, const QString& caption, int width, int height) {
    // Qt::Window makes w a window of its own even when it has a parent. The font set below reaches
    // the controls that set none themselves.
    w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
    w->setWindowTitle(caption);
    w->setFixedSize(width, height);
    w->setFont(WindowFont(11));
    w->setAttribute(Qt::WA_QuitOnClose, false);
    // Key events that a control leaves unhandled travel up to the window and meet this filter.
    w->installEventFilter(new WindowKeys(w));
}

void OpenWindow(QWidget* w) {
    if (!w)
        return;
    // Has to be asked first, since Qt reports a minimised window as visible too, and raise() alone
    // would not restore it.
    if (w->isMinimized()) {
        w->showNormal(); // minimised by the window manager: opening it means seeing it
        w->raise();
    } else if (w->isVisible()) {
        w->raise(); // a window just shown is on top already
    } else {
        PlaceIfPending(w);
        w->show();
    }
    w->activateWindow();
}
