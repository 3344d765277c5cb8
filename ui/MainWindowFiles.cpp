// Saving and loading recordings from the main window: the comment test, the stop of reading
// and the wait for a frame already handed over, the file dialogs, the atomic write, and the
// window effects of a load.
#include "CommentWindow.h"
#include "Dialogs.h"
#include "GraphWindow.h"
#include "MainWindow.h"
#include "ProgramWindows.h"
#include "SettingsWindow.h"

#include "acquisition/ReadingControl.h"
#include "files/RecordingFile.h"
#include "files/TableExport.h"
#include "files/ValuesExport.h"
#include "files/WriterLock.h"
#include "handover/FrameQueue.h"
#include "recording/FrameStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <new>
#include <string_view>

namespace {

// The reader's refusal in the window's language: lupdate finds the text here.
constexpr const char* kNotThisProgramSource = QT_TRANSLATE_NOOP("MainWindow", "Файл не этой программы");
static_assert(std::string_view(kNotThisProgramSource) == kNotThisProgramText);

const QString kSaveFilter = QStringLiteral("Dvigatron 1.0|*.dvg|Excel|*.csv");
const QString kOpenFilter = QStringLiteral("Dvigatron 1.0|*.dvg");

// The core takes file names as UTF-8 on every platform (QFile::encodeName would give Windows'
// ANSI code page, in which "C:\Users\Иван" may not exist).
std::string NativePath(const QString& path) {
    return path.toStdString();
}

std::vector<std::string> ToStd(const QStringList& lines) {
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(lines.size()));
    for (const QString& line : lines)
        result.push_back(line.toStdString());
    return result;
}

QStringList ToQt(const std::vector<std::string>& lines) {
    QStringList result;
    for (const std::string& line : lines)
        result << QString::fromStdString(line);
    return result;
}

// The name with its extension replaced by ext (added when it has none); only a dot inside the
// file-name part counts, not one in a folder name.
QString WithExtension(const QString& path, const QString& ext) {
    const qsizetype nameStart = path.size() - MainWindow::BareName(path).size();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    return stem + QLatin1Char('.') + ext;
}

} // namespace

Recording MainWindow::Attachments() const {
    Recording r;
    for (size_t k = 0; k < 3; ++k)
        r.Samples[k] = ToStd(
            ColumnLines(std::array<QTextEdit*, 3>{sampleColumns[0], sampleColumns[1], sampleColumns[2]}[k]));
    for (size_t k = 0; k < 10; ++k)
        r.Marks[k] = markButtons[k]->text().toStdString();
    if (TheCommentWindow) {
        r.Description = ToStd(TheCommentWindow->DescriptionLines());
        r.Reasons = ToStd(TheCommentWindow->ReasonsLines());
        r.CarModel = TheCommentWindow->ModelText().toStdString();
        r.EngineType = TheCommentWindow->EngineText().toStdString();
        r.Transmission = TheCommentWindow->TransmissionText().toStdString();
    }
    return r;
}

void MainWindow::SaveRecording() {
    if (saving_)
        return; // the intake of the last slot during this save's wait: this save writes it anyway
    if (!TheCommentWindow || TheCommentWindow->ReasonsLines().isEmpty()) {
        if (TheCommentWindow)
            OpenWindow(TheCommentWindow);
        Dialogs().Message(tr("Заполните коментарии к данным!"));
        return;
    }
    saving_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{saving_};
    SwitchState(true);
    // Frames the receiver handed over before the stop, however many a slow checkpoint let pile up
    // in the queue, are stored before the file is written; so is one it completes while it winds
    // down (it ends within about 14 bit times of the stop). The wait for its end is bounded: a
    // receiver that does not end must not hold the save.
    constexpr int kReceiverEndWaitMs = 2000;
    int waitedMs = 0;
    do {
        if (!TheFrameQueue.Empty() && !intakeTimer->isActive())
            intakeTimer->start();
        QCoreApplication::processEvents();
        sleepFor(100);
        waitedMs += 100;
    } while (!TheFrameQueue.Empty() || (runner_ && runner_->Running() && waitedMs < kReceiverEndWaitMs));
    RecoveryReadingStopped(); // the frame just taken, should the save not happen

    const bool wasTable = saveExt_ == QStringLiteral("csv");
    const std::optional<SaveChoice> choice =
        Dialogs().SaveFileName(kSaveFilter, saveExt_, saveName_, wasTable ? 2 : 1);
    if (!choice || choice->Path.isEmpty())
        return;
    const bool table = choice->FilterIndex == 2;
    // The next save offers this name again with the type it was written as, so that pressing
    // Save after a table export writes a table again. The type alone decides the extension.
    saveExt_ = table ? QStringLiteral("csv") : QStringLiteral("dvg");
    const QString path = WithExtension(choice->Path, saveExt_);
    saveName_ = path;
    FileWriteResult written;
    // A file that dvg record (or another window's recovery copy) is writing would be overwritten
    // by its next checkpoint: refused, the recording stays in memory for another name.
    WriterLock writer;
    if (!recovery_.HoldsLockOf(NativePath(path)))
        writer = TakeWriterLock(NativePath(path));
    try {
        if (writer.heldElsewhere) {
            written = FileWriteRefusal(EBUSY, WriterLockRefusalText(writer.otherPid));
        } else {
            const Recording r = RecordingFromStore(TheFrameStore, Attachments());
            written = table ? SaveTableExport(NativePath(path), r) : SaveRecordingFile(NativePath(path), r);
        }
    } catch (const std::bad_alloc&) {
        written = FileWriteFailure(ENOMEM); // the recording stays in memory for another try
    }
    if (!written) {
        Dialogs().Message(QString::fromStdString(WriteFailureText(written)));
        return;
    }
    // Only a recording file can be loaded again: after a table export the copy is still needed.
    if (!table)
        recovery_.Saved(NativePath(path));
    infoField->setText(tr("Данные в: ") + BareName(path));
}

void MainWindow::ExportValues() {
    const std::optional<SaveChoice> choice =
        Dialogs().SaveFileName(tr("Значения для программ (CSV)|*.csv|Значения для Excel (CSV)|*.csv"),
                               QStringLiteral("csv"), valuesName_, valuesForSpreadsheet_ ? 2 : 1);
    if (!choice || choice->Path.isEmpty())
        return;
    valuesForSpreadsheet_ = choice->FilterIndex == 2;
    const QString path = WithExtension(choice->Path, QStringLiteral("csv"));
    valuesName_ = path;
    FileWriteResult written;
    try {
        const Recording r = RecordingFromStore(TheFrameStore, Attachments());
        written = SaveValuesTable(NativePath(path), r.Frames, TheSettings,
                                  valuesForSpreadsheet_ ? SpreadsheetCsv() : ProgramCsv());
    } catch (const std::bad_alloc&) {
        written = FileWriteFailure(ENOMEM);
    }
    if (!written) {
        Dialogs().Message(QString::fromStdString(WriteFailureText(written)));
        return;
    }
    infoField->setText(tr("Данные в: ") + BareName(path));
}

void MainWindow::LoadRecording(const QString& path) {
    SwitchState(true);
    QString name = path;
    if (name.isEmpty()) {
        const std::optional<QString> chosen = Dialogs().OpenFileName(kOpenFilter, QStringLiteral("dvg"));
        if (!chosen || chosen->isEmpty())
            return;
        name = *chosen;
    }
    if (!QFileInfo(name).isFile())
        return;

    // A refused file's box names it: a user who picked the wrong one sees which.
    const auto refused = [&name](const std::string& why) {
        Dialogs().Message(tr("Файл %1 не загружен.\n").arg(BareName(name)) +
                          (why.empty() ? tr("Ошибка чтения файла") : QString::fromStdString(why)));
    };
    RecordingReadResult read;
    try {
        read = LoadRecordingFile(NativePath(name));
    } catch (const std::bad_alloc&) {
        read.Status = RecordingReadStatus::CannotRead; // the recording in memory stays as it was
        read.Message = tr("Недостаточно памяти, чтобы прочитать файл").toStdString();
    }
    switch (read.Status) {
    case RecordingReadStatus::NotThisProgram:
        infoField->setText(tr(kNotThisProgramText));
        AfterLoad(false);
        return;
    case RecordingReadStatus::Damaged:
    case RecordingReadStatus::CannotRead:
        refused(read.Message);
        return;
    case RecordingReadStatus::Ok:
        break;
    }
    const Recording& r = read.Value;
    if (!ApplyRecording(TheFrameStore, r)) {
        refused(std::string());
        return;
    }
    // The store holds another recording now; the copy of the reading stays on disk as it is.
    recovery_.Loaded(NativePath(name));
    const std::array<QTextEdit*, 3> samples{sampleColumns[0], sampleColumns[1], sampleColumns[2]};
    for (size_t k = 0; k < 3; ++k) {
        QStringList rows = ToQt(r.Samples[k]);
        while (rows.size() < kSampleRowsInFile)
            rows << QString();
        SetColumnLines(samples[k], rows.mid(0, kSampleRowsInFile));
    }
    for (size_t k = 0; k < 10; ++k)
        markButtons[k]->setText(r.Marks[k].empty() ? QStringLiteral("0")
                                                   : QString::fromStdString(r.Marks[k]));
    if (TheCommentWindow) {
        TheCommentWindow->SetDescription(ToQt(r.Description));
        TheCommentWindow->SetReasons(ToQt(r.Reasons));
        if (r.CarModel && !r.CarModel->empty())
            TheCommentWindow->SetModelText(QString::fromStdString(*r.CarModel));
        if (r.EngineType && !r.EngineType->empty())
            TheCommentWindow->SetEngineText(QString::fromStdString(*r.EngineType));
        if (r.Transmission && !r.Transmission->empty())
            TheCommentWindow->SetTransmissionText(QString::fromStdString(*r.Transmission));
    }

    // The bar first, so that the frame line shows the new count even when the position stays.
    const int n = TheFrameStore.FrameCount;
    positionBar->setMaximum(n);
    positionBar->setValue(n);
    ShowFrame(n);
    TheFrameStore.NextFrame = n + 1;
    infoField->setText(tr("Данные из: ") + BareName(name));
    AfterLoad(true);
}

void MainWindow::AfterLoad(bool loaded) {
    if (Shown(TheGraphWindow)) {
        TheGraphWindow->Reopen();
        FillChannelLists();
        RefreshGraph();
    }
    if (TheCommentWindow && !TheCommentWindow->DescriptionLines().isEmpty())
        TheCommentWindow->ShowWithFocusOnOk();
    // A recording that carries samples shows them. The view is only ever switched on here:
    // flipping it would hide the samples of a file loaded twice, and a refused file brings no
    // samples of its own, so the view stays as the user left it.
    if (!loaded || samplesAction->isChecked())
        return;
    bool samples = false;
    for (QTextEdit* memo : {sampleColumns[0], sampleColumns[1], sampleColumns[2]}) {
        const QStringList rows = ColumnLines(memo);
        samples = samples || (!rows.isEmpty() && !rows.first().isEmpty());
    }
    if (samples)
        OnSamples();
}

void MainWindow::OpenStartupRecording() {
    startupOpenTimer->stop();
    // A slow start can bring this timer due before the intake of the empty first frame; that
    // frame must not land behind the loaded recording.
    if (!TheFrameQueue.Empty())
        TakeHandedOverFrame();
    if (TheSettingsWindow) {
        TheSettingsWindow->ReadSettings();
        PlaceWindows(); // the places read again get the same check as at start
    }
    if (!arguments_.isEmpty())
        LoadRecording(arguments_.first());
}

int64_t MainWindow::SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t MainWindow::MonotonicMs() const {
    return steadyClockMs ? steadyClockMs() : SteadyMs();
}

void MainWindow::RecoveryFrameTaken() {
    recovery_.FrameTaken(
        TheFrameStore, [this] { return Attachments(); }, MonotonicMs());
}

void MainWindow::RecoveryReadingStopped() {
    recovery_.ReadingStopped(
        TheFrameStore, [this] { return Attachments(); }, MonotonicMs());
}

void MainWindow::AnnounceRecovery() {
    const std::vector<std::string> copies = recovery_.Unfollowed();
    if (copies.empty())
        return;
    QString paths;
    for (const std::string& copy : copies)
        paths += QDir::toNativeSeparators(QString::fromStdString(copy)) + QLatin1Char('\n');
    // "Открыть" loads the first copy named; the others stay named at the next start until each is
    // loaded and saved.
    const bool open = Dialogs().MessageOffering(
        copies.size() == 1 ? tr("Найдена несохранённая запись прошлого чтения:\n") + paths +
                                 tr("Её можно открыть через \"Файл\" - \"Загрузить\".")
                           : tr("Найдены несохранённые записи прошлых чтений:\n") + paths +
                                 tr("Их можно открыть через \"Файл\" - \"Загрузить\"."),
        tr("Открыть"));
    if (open)
        LoadRecording(QString::fromStdString(copies.front()));
}
