// dvg record --port NAME [--frames N] [--reason TEXT] OUT.dvg: reading without a window, for a
// headless computer in the car. The port is opened as the main window opens it (the emulated ECU
// "SIM" and "SIM:FILE.dvg" included), the real receiver thread reads, and the intake runs here on
// the main thread, so the file is what the program itself would have recorded.
//
// Reading stops at N frames, at the store's capacity, on any polite end of the process (Ctrl-C,
// SIGTERM, a closed terminal: StopSignals.h), when the port is lost (its status reads keep
// failing: exit 1 after the save) or when the receiver ends by itself; what was received is then
// saved atomically. A second recorder, or the program's save, to the same file is refused while
// this one runs (WriterLock.h). Nothing received is ever only in memory for long: the first frame, every 20th
// and at least one a minute are checkpointed into OUT.dvg (a complete, valid file each time), and
// when OUT.dvg cannot be written, the recording goes to a fallback file (RecordingTarget.h) whose
// place is said on stderr, with exit status 1. Suspect frames (RxFrame::Faults) are stored as
// received and counted in the progress line and the summary; frames the hand-over queue had no
// room for are counted there too, and make the exit status 1. The port is closed on every way out.
//
// The program refuses to save a recording without reasons; a script has no comment window to fill
// in, so the reason comes from --reason, by default one line naming the tool and the port, and
// --help says so. Model, engine and transmission come from the Koment section of the settings
// file (--settings), otherwise the program's first-run texts.
#include "acquisition/ReadingControl.h"
#include "emulator/EcuEmulator.h"
#include "files/WriterLock.h"
#include "recording/FrameStore.h"
#include "recording/LocaleClock.h"
#include "serial/ComPort.h"
#include "settings/SettingsFile.h"
#include "textio/Utf8Path.h"
#include "tool/Commands.h"
#include "tool/RecordSession.h"
#include "tool/StderrText.h"
#include "tool/StopSignals.h"
#include "tool/ToolText.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;

const Command& RecordCommand() {
    return *FindCommand("record");
}

// The receiver's notify wakes the main thread; a timed wait also lets the main thread notice a
// stop signal, keep the checkpoint minute and refresh the elapsed time on a terminal.
struct Wakeup {
    std::mutex mutex;
    std::condition_variable cv;
    bool pending = false;

    void Notify() {
        {
            std::lock_guard lock(mutex);
            pending = true;
        }
        cv.notify_one();
    }
    void WaitFor(std::chrono::milliseconds period) {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, period, [this] { return pending; });
        pending = false;
    }
};

// Read once more for the comment fields; the settings themselves came through ToolContext.
// Never written back.
SettingsFileContent CommentSource(const ToolContext& context) {
    SettingsFileContent content;
    if (context.settingsPath.empty())
        return content;
    std::ifstream in(FilePath(context.settingsPath), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadSettingsText(bytes);
}

// Minutes of reading must not end in a file that cannot be written: the folder is checked first.
bool TargetWritable(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = FilePath(path);
    if (fs::is_directory(target, ec)) {
        error = ToolText("record", "это папка");
        return false;
    }
    // A read-only file is never replaced by the save.
    if (fs::is_regular_file(target, ec)) {
        constexpr auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        bool readOnly = (fs::status(target, ec).permissions() & writeBits) == fs::perms::none;
#ifndef _WIN32
        readOnly = readOnly || access(target.c_str(), W_OK) != 0;
#endif
        if (readOnly) {
            error = ToolText("record", "файл только для чтения");
            return false;
        }
    }
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = ToolText("record", "нет такой папки");
        return false;
    }
#ifndef _WIN32
    if (access(folder.c_str(), W_OK) != 0) {
        error = ToolText("record", "в папку нельзя записать");
        return false;
    }
#endif
    return true;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

} // namespace

int RunRecord(const CommandLine& line, const ToolContext& context) {
    if (line.positional.size() != 1)
        return UsageError(RecordCommand(), ToolText("record", "нужно одно имя файла записи"));
    const auto port = line.options.find("--port");
    if (port == line.options.end() || port->second.empty())
        return UsageError(RecordCommand(),
                          ToolText("record", "нужен порт: --port NAME (SIM - эмулятор ЭБУ)"));
    long limit = kMaxFrames;
    if (auto it = line.options.find("--frames"); it != line.options.end()) {
        const std::optional<long> n = PositiveNumber(it->second);
        if (!n || *n > kMaxFrames)
            return UsageError(RecordCommand(),
                              FillText(ToolText("record", "число кадров должно быть целым от 1 до %1: %2"),
                                       {std::to_string(kMaxFrames), it->second}));
        limit = *n;
    }
    // The data comment is a part of the file: Russian in every language.
    std::string reason = "dvg record, порт " + port->second;
    if (auto it = line.options.find("--reason"); it != line.options.end()) {
        if (it->second.find_first_not_of(" \t\r\n") == std::string::npos)
            return UsageError(RecordCommand(),
                              ToolText("record", "причина снятия лога не может быть пустой"));
        reason = it->second;
    }
    const std::string& out = line.positional[0];
    if (out.empty())
        return UsageError(RecordCommand(), ToolText("record", "имя файла записи не может быть пустым"));
    if (std::string error; !TargetWritable(out, error))
        return FileError(out, error);
    // One recorder per file, held until the final save is done; refused before the port opens.
    const WriterLock writer = TakeWriterLock(out);
    if (writer.heldElsewhere)
        return FileError(out,
                         WriterLockRefusalText(writer.otherPid) + ToolText("record", " Запись не начата."));

    const SettingsFileContent comment = CommentSource(context);
    Recording attachments;
    attachments.Reasons = {reason};
    attachments.CarModel = comment.CarModel;
    attachments.EngineType = comment.EngineType;
    attachments.Transmission = comment.Transmission;
    const RecordOutput output{WriteProgress, WriteMessage};
    RecordSession session(out, std::move(attachments), limit, context.settings, StderrIsTerminal(), output,
                          RecordingTarget::FoldersFor(out), RecordingTarget::FallbackFileName());

    // A stop asked for during the start-up reads nothing: the port is not even opened.
    if (StopRequested())
        return session.Finish(StopReason::Signal);
    RegisterEcuEmulator();
    if (!ChoosePort(port->second, context.settings.DTR)) {
        WriteMessage(
            "dvg record: " + FillText(ToolText("dvg", "Ошибка: порт %1 не открывается"), {port->second}) +
            PortFailureLine() + "\n");
        return kExitBadFile;
    }
    WriteMessage(
        "dvg record: " +
        FillText(ToolText("record", "чтение с порта %1, Ctrl-C - остановить и сохранить"), {port->second}) +
        "\n");

    Wakeup wakeup;
    ReceiverLinks links;
    links.reduceCpuLoad = &context.settings.ReduceCpuLoad;
    links.notify = [&wakeup] { wakeup.Notify(); };
    links.info = [](std::string_view text) { WriteMessage("\ndvg record: " + std::string(text) + "\n"); };
    // A vanished adapter ends the reading; what was received is saved as after a stop.
    std::atomic<bool> portLost{false};
    links.portLost = [&portLost, &wakeup](bool lost) {
        if (lost) {
            portLost.store(true);
            wakeup.Notify();
        }
    };

    StopReason stop = StopReason::FrameLimit;
    {
        ReceiverRunner runner;
        Idle = false;
        TheFrameQueue.Reset();
        runner.Start(context.settings.InvertingCable, std::move(links));
        session.Begin(NowMs());
        while (!session.Full()) {
            if (StopRequested()) {
                stop = StopReason::Signal;
                break;
            }
            if (portLost.load()) {
                stop = StopReason::PortLost;
                break;
            }
            // The receiver ends by itself only when the platform has no counter (its message is out).
            if (!runner.Running() && TheFrameQueue.Empty()) {
                stop = StopReason::ReceiverEnded;
                break;
            }
            // A signal does not end the wait: the period bounds how long a stop takes.
            wakeup.WaitFor(std::chrono::milliseconds(200));
            session.Step(NowMs(), LocalNow(), TheFrameQueue);
        }
        Idle = true;
        runner.Join();
        // Frames handed over just before the stop are kept, as the program's save waits for them.
        session.Step(NowMs(), LocalNow(), TheFrameQueue);
    }
    // The port is given back before the save: nothing of the file's fate depends on it.
    serial::CloseCOM();
    return session.Finish(stop);
}
