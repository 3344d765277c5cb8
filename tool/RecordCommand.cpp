// dvg record --port NAME [--frames N] [--reason TEXT] OUT.dvg: reading without a window, for a
// headless computer in the car. The port is opened as the main window opens it (the emulated ECU
// "SIM" and "SIM:FILE.dvg" included), the real receiver thread reads, and the intake runs here on
// the main thread, so the file is what the program itself would have recorded.
//
// Reading stops at N frames, at the store's capacity, on any polite end of the process (Ctrl-C,
// SIGTERM, a closed terminal: StopSignals.h) or when the receiver ends by itself; what was
// received is then saved atomically. Nothing received is ever only in memory for long: the first
// frame, every 20th and at least one a minute are checkpointed into OUT.dvg (a complete, valid
// file each time), and when OUT.dvg cannot be written, the recording goes to a fallback file
// (RecordingTarget.h) whose place is said on stderr, with exit status 1. The port is closed on
// every way out.
//
// The program refuses to save a recording without reasons; a script has no comment window to fill
// in, so the reason comes from --reason, by default one line naming the tool and the port, and
// --help says so. Model, engine and transmission come from the Koment section of the settings
// file (--settings), otherwise the program's first-run texts.
#include "acquisition/EcuEmulator.h"
#include "acquisition/ReadingControl.h"
#include "files/CheckpointSchedule.h"
#include "files/RecordingFile.h"
#include "files/RecordingTarget.h"
#include "recording/DisplayLines.h"
#include "recording/FrameStore.h"
#include "recording/LocaleClock.h"
#include "serial/ComPort.h"
#include "settings/SettingsFile.h"
#include "tool/Commands.h"
#include "tool/StderrText.h"
#include "tool/StopSignals.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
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

// Why a reading ended. Each reason has its line in StopText.
enum class StopReason {
    FrameLimit,    // --frames N reached, or the store's capacity
    Signal,        // StopSignals.h
    ReceiverEnded, // the receiver gave up by itself (no high-resolution counter; its message is out)
};

std::string StopText(StopReason reason) {
    switch (reason) {
    case StopReason::FrameLimit:
        return {};
    case StopReason::Signal:
        return std::string("dvg record: остановлено (") + StopSignal() + "), записываем принятое\n";
    case StopReason::ReceiverEnded:
        return "dvg record: приёмник остановился\n";
    }
    return {};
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

std::string Elapsed(SteadyClock::duration d) {
    const long s = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// What the progress line shows; one field more is one member and one piece of ProgressLine.
struct Progress {
    int received = 0;
    long limit = MaxFrames;
    SteadyClock::duration elapsed{};
};

// "Кадров: 3/5  00:00:04  4.А  Частота вращ.: 850 об/м  6.А  Темпер.ОЖ(Прям.): 85,0 град.С"
std::string ProgressLine(const Progress& p, const FrameStore& store, const Settings& settings) {
    std::string line = "Кадров: " + std::to_string(p.received) + "/" + std::to_string(p.limit) + "  " +
                       Elapsed(p.elapsed) + "  ";
    if (p.received == 0)
        return line + "ждём первый кадр";
    const DisplayText text = FrameLines(store[p.received], p.received, p.received, settings);
    return line + text.Labels[4] + " " + text.Values[4] + "  " + text.Labels[6] + " " + text.Values[6];
}

// Read once more for the comment fields; the settings themselves came through ToolContext.
// Never written back.
SettingsFileContent CommentSource(const ToolContext& context) {
    SettingsFileContent content;
    if (context.settingsPath.empty())
        return content;
    std::ifstream in(context.settingsPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadSettingsText(bytes);
}

// Minutes of reading must not end in a file that cannot be written: the folder is checked first.
bool TargetWritable(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) {
        error = "это папка";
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
            error = "файл только для чтения";
            return false;
        }
    }
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = "нет такой папки";
        return false;
    }
#ifndef _WIN32
    if (access(folder.c_str(), W_OK) != 0) {
        error = "в папку нельзя записать";
        return false;
    }
#endif
    return true;
}

// The recording's way to the disk while reading and at the end: checkpoints on the schedule,
// each into the target or else the fallback, and what the user is told when the place changes.
class RecordingSink {
public:
    RecordingSink(const std::string& out, Recording attachments)
        : target_(out, RecordingTarget::FoldersFor(out), RecordingTarget::FallbackFileName()),
          attachments_(std::move(attachments)) {}

    // A terminal's progress line is rewritten in place: a message starts on a line of its own.
    void SetTerminal(bool terminal) { lineBreak_ = terminal ? "\n" : ""; }

    void Restart(int64_t nowMs) { schedule_.Restart(nowMs); }
    void CheckpointIfDue(int frames, int64_t nowMs) {
        if (schedule_.Due(frames, nowMs)) {
            const WrittenTo to = Write(frames);
            schedule_.Tried(frames, nowMs, to != WrittenTo::Nowhere);
            Tell(to);
        }
    }
    // The final save says its result itself (Finish).
    WrittenTo Write(int frames) {
        const WrittenTo to = target_.Write(RecordingFromStore(TheFrameStore, attachments_));
        if (to != WrittenTo::Nowhere) {
            onDisk_ = frames;
            onDiskAt_ = to == WrittenTo::Target ? target_.Target() : target_.FallbackPath();
        }
        return to;
    }
    const std::string& Target() const { return target_.Target(); }
    const std::string& FallbackPath() const { return target_.FallbackPath(); }
    // The last write that reached the disk: its frames and its file (0 and "" when none did).
    int OnDisk() const { return onDisk_; }
    const std::string& OnDiskAt() const { return onDiskAt_; }

private:
    // Said once per change of place, not at every checkpoint.
    void Tell(WrittenTo to) {
        const std::string place = to == WrittenTo::Fallback ? target_.FallbackPath() : std::string();
        if (to == last_ && place == lastPlace_)
            return;
        const std::string failed = lineBreak_ + "dvg: " + target_.Target() + ": " + kWriteErrorText + "\n";
        if (to == WrittenTo::Fallback)
            WriteMessage(failed + "dvg record: запись идёт в " + place + "\n");
        else if (to == WrittenTo::Nowhere)
            WriteMessage(failed + "dvg record: промежуточную копию записать некуда, пробуем дальше\n");
        else if (last_ != WrittenTo::Target)
            WriteMessage(lineBreak_ + "dvg record: запись снова идёт в " + target_.Target() + "\n");
        last_ = to;
        lastPlace_ = place;
    }

    RecordingTarget target_;
    Recording attachments_;
    CheckpointSchedule schedule_;
    WrittenTo last_ = WrittenTo::Target;
    std::string lastPlace_;
    int onDisk_ = 0;
    std::string onDiskAt_;
    std::string lineBreak_;
};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

// What the end of a reading says and returns.
int Finish(RecordingSink& sink, int received) {
    if (received == 0) {
        WriteMessage("dvg record: не принято ни одного кадра, файл не записан\n");
        return kExitBadFile;
    }
    const std::string frames = std::to_string(received);
    const std::string failed = "dvg: " + sink.Target() + ": " + kWriteErrorText + "\n";
    switch (sink.Write(received)) {
    case WrittenTo::Target:
        WriteMessage("Данные в: " + sink.Target() + ", кадров: " + frames + "\n");
        return kExitOk;
    case WrittenTo::Fallback:
        WriteMessage(failed + "dvg record: файл " + sink.Target() + " не записан; запись (кадров: " + frames +
                     ") сохранена в " + sink.FallbackPath() + "\n");
        return kExitBadFile;
    case WrittenTo::Nowhere:
        break;
    }
    std::string text = failed + "dvg record: запись (кадров: " + frames + ") не удалось сохранить ни в " +
                       sink.Target() + ", ни рядом с ним, ни в папке данных, ни во временной папке";
    if (sink.OnDisk() > 0)
        text += "; на диске - копия первых " + std::to_string(sink.OnDisk()) + " кадров: " + sink.OnDiskAt();
    WriteMessage(text + "\n");
    return kExitBadFile;
}

} // namespace

int RunRecord(const CommandLine& line, const ToolContext& context) {
    if (line.positional.size() != 1)
        return UsageError(RecordCommand(), "нужно одно имя файла записи");
    const auto port = line.options.find("--port");
    if (port == line.options.end() || port->second.empty())
        return UsageError(RecordCommand(), "нужен порт: --port NAME (SIM - эмулятор ЭБУ)");
    long limit = MaxFrames;
    if (auto it = line.options.find("--frames"); it != line.options.end()) {
        const std::optional<long> n = PositiveNumber(it->second);
        if (!n || *n > MaxFrames)
            return UsageError(RecordCommand(), "число кадров должно быть целым от 1 до " +
                                                   std::to_string(MaxFrames) + ": " + it->second);
        limit = *n;
    }
    std::string reason = "dvg record, порт " + port->second;
    if (auto it = line.options.find("--reason"); it != line.options.end()) {
        if (it->second.find_first_not_of(" \t\r\n") == std::string::npos)
            return UsageError(RecordCommand(), "причина снятия лога не может быть пустой");
        reason = it->second;
    }
    const std::string& out = line.positional[0];
    if (out.empty())
        return UsageError(RecordCommand(), "имя файла записи не может быть пустым");
    if (std::string error; !TargetWritable(out, error))
        return FileError(out, error);

    const SettingsFileContent comment = CommentSource(context);
    Recording attachments;
    attachments.Reasons = {reason};
    attachments.Marka = comment.Marka;
    attachments.DVS = comment.DVS;
    attachments.Transm = comment.Transm;
    RecordingSink sink(out, std::move(attachments));

    // A stop asked for during the start-up reads nothing: the port is not even opened.
    if (StopRequested()) {
        WriteMessage(StopText(StopReason::Signal));
        return Finish(sink, 0);
    }
    RegisterEcuEmulator();
    if (!ChoosePort(port->second, context.settings.DTR)) {
        WriteMessage("dvg record: Ошибка: порт " + port->second + " не открывается\n");
        return kExitBadFile;
    }

    const bool terminal = StderrIsTerminal();
    sink.SetTerminal(terminal);
    WriteMessage("dvg record: чтение с порта " + port->second + ", Ctrl-C - остановить и сохранить\n");

    Wakeup wakeup;
    ReceiverLinks links;
    links.lowCP = &TheSettings.LowCP;
    links.notify = [&wakeup] { wakeup.Notify(); };
    links.info = [](std::string_view text) { WriteMessage("\ndvg record: " + std::string(text) + "\n"); };

    TheFrameStore.NextFrame = 1;
    Progress progress;
    progress.limit = limit;
    const auto started = SteadyClock::now();
    sink.Restart(NowMs());
    std::string shown;
    auto show = [&] {
        progress.elapsed = SteadyClock::now() - started;
        const std::string text = ProgressLine(progress, TheFrameStore, context.settings);
        if (terminal) {
            if (text != shown)
                WriteProgress("\r" + text + "\033[K");
            shown = text;
        } else
            WriteProgress(text + "\n");
    };
    // One frame into the store, then onto the disk when due, and only then shown: once a line
    // names frame n, frame n is on disk if it is due there.
    auto intake = [&] {
        if (!FrameReady.Load() || progress.received >= limit)
            return false;
        progress.received = TakeFrame(TheFrameStore, RxBuffer, LocalNow());
        FrameReady = false;
        sink.CheckpointIfDue(progress.received, NowMs());
        return true;
    };

    StopReason stop = StopReason::FrameLimit;
    {
        ReceiverRunner runner;
        Idle = false;
        runner.Start(TheSettings.Adapter, std::move(links));
        if (terminal)
            show();
        while (progress.received < limit) {
            if (StopRequested()) {
                stop = StopReason::Signal;
                break;
            }
            // The receiver ends by itself only when the platform has no counter (its message is out).
            if (!runner.Running() && !FrameReady.Load()) {
                stop = StopReason::ReceiverEnded;
                break;
            }
            // A signal does not end the wait: the period bounds how long a stop takes.
            wakeup.WaitFor(std::chrono::milliseconds(200));
            if (intake() || terminal)
                show();
            sink.CheckpointIfDue(progress.received, NowMs()); // the minute without a frame
        }
        Idle = true;
        runner.Join();
        // A frame handed over just before the stop is kept, as the program's save waits for it.
        if (intake())
            show();
    }
    // The port is given back before the save: nothing of the file's fate depends on it.
    serial::CloseCOM();
    if (terminal)
        WriteProgress("\n");
    WriteMessage(StopText(stop));
    return Finish(sink, progress.received);
}
