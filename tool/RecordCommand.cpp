// dvg record --port NAME [--frames N] [--reason TEXT] OUT.dvg: reading without a window, for a
// headless computer in the car. The port is opened as the main window opens it (the emulated ECU
// "SIM" and "SIM:FILE.dvg" included), the real receiver thread reads, and the intake runs here on
// the main thread, so the file is what the program itself would have recorded.
//
// Reading stops at N frames, at the store's capacity, on Ctrl-C / SIGTERM, or when the port is
// lost (its status reads keep failing: exit 1 after the save); what was received is then saved
// atomically. Suspect frames (RxFrame::Faults) are stored as received and counted in the
// progress line and the summary. The program refuses to save a recording without reasons; a script
// has no comment window to fill in, so the reason comes from --reason, by default one line naming
// the tool and the port, and --help says so. Model, engine and transmission come from the Koment
// section of the settings file (--settings), otherwise the program's first-run texts.
#include "acquisition/EcuEmulator.h"
#include "acquisition/ReadingControl.h"
#include "files/RecordingFile.h"
#include "recording/DisplayLines.h"
#include "recording/FrameStore.h"
#include "recording/LocaleClock.h"
#include "settings/SettingsFile.h"
#include "textio/Utf8Path.h"
#include "tool/Commands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const Command& RecordCommand() {
    return *FindCommand("record");
}

// Set by the signal handler only; lock-free, so touching it there is async-signal-safe.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) {
    stopRequested.store(true, std::memory_order_relaxed);
}

// The receiver's notify wakes the main thread; a timed wait also lets the main thread notice a
// stop signal and refresh the elapsed time on a terminal.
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

bool StderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

std::string Elapsed(std::chrono::steady_clock::duration d) {
    const long s = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// "Кадров: 3/5  00:00:04  4.А  Частота вращ.: 850 об/м  6.А  Темпер.ОЖ(Прям.): 85,0 град.С"
std::string ProgressLine(const FrameStore& store, int received, long limit,
                         std::chrono::steady_clock::duration elapsed, const Settings& settings) {
    std::string line =
        "Кадров: " + std::to_string(received) + "/" + std::to_string(limit) + "  " + Elapsed(elapsed) + "  ";
    if (received == 0)
        return line + "ждём первый кадр";
    const DisplayText text = FrameLines(store[received], received, received, settings);
    return line + text.Labels[4] + " " + text.Values[4] + "  " + text.Labels[6] + " " + text.Values[6];
}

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
    if (std::string error; !TargetWritable(out, error))
        return FileError(out, error);

    RegisterEcuEmulator();
    if (!ChoosePort(port->second, context.settings.DTR)) {
        std::cerr << "dvg record: Ошибка: порт " << port->second << " не открывается\n";
        return kExitBadFile;
    }

    stopRequested.store(false);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    const bool terminal = StderrIsTerminal();
    std::cerr << "dvg record: чтение с порта " << port->second << ", Ctrl-C - остановить и сохранить\n";

    Wakeup wakeup;
    ReceiverLinks links;
    links.lowCP = &TheSettings.LowCP;
    links.notify = [&wakeup] { wakeup.Notify(); };
    links.info = [](std::string_view text) { std::cerr << "\ndvg record: " << text << "\n"; };
    // A vanished adapter ends the reading; what was received is saved as after a stop.
    std::atomic<bool> portLost{false};
    links.portLost = [&portLost, &wakeup](bool lost) {
        if (lost) {
            portLost.store(true);
            wakeup.Notify();
        }
    };

    TheFrameStore.NextFrame = 1;
    int received = 0;
    int suspect = 0; // frames the receiver doubts, stored as received all the same
    const auto started = std::chrono::steady_clock::now();
    std::string shown;
    auto show = [&] {
        const std::string text =
            ProgressLine(TheFrameStore, received, limit, std::chrono::steady_clock::now() - started,
                         context.settings) +
            (suspect > 0 ? "  Сбойных кадров: " + std::to_string(suspect) : std::string());
        if (terminal) {
            if (text != shown)
                std::cerr << "\r" << text << "\033[K" << std::flush;
            shown = text;
        } else
            std::cerr << text << "\n";
    };
    auto intake = [&] {
        if (!FrameReady.Load() || received >= limit)
            return false;
        suspect += RxBuffer.Suspect();
        received = TakeFrame(TheFrameStore, RxBuffer, LocalNow());
        FrameReady = false;
        return true;
    };

    {
        ReceiverRunner runner;
        Idle = false;
        runner.Start(TheSettings.Adapter, std::move(links));
        if (terminal)
            show();
        while (received < limit && !stopRequested.load(std::memory_order_relaxed) && !portLost.load()) {
            // A signal does not end the wait: the period bounds how long a stop takes.
            wakeup.WaitFor(std::chrono::milliseconds(200));
            if (intake() || terminal)
                show();
            // The receiver ends by itself only when the platform has no counter (its message is out).
            if (!runner.Running() && !FrameReady.Load())
                break;
        }
        Idle = true;
        runner.Join();
        // A frame handed over just before the stop is kept, as the program's save waits for it.
        if (intake())
            show();
    }
    if (terminal)
        std::cerr << "\n";
    if (portLost.load())
        std::cerr << "dvg record: " << kPortLostText << ", чтение остановлено\n";

    if (received == 0) {
        std::cerr << "dvg record: не принято ни одного кадра, файл не записан\n";
        return kExitBadFile;
    }
    const SettingsFileContent comment = CommentSource(context);
    Recording attachments;
    attachments.Reasons = {reason};
    attachments.Marka = comment.Marka;
    attachments.DVS = comment.DVS;
    attachments.Transm = comment.Transm;
    if (const FileWriteResult saved = SaveRecordingFile(out, RecordingFromStore(TheFrameStore, attachments));
        !saved)
        return FileError(out, WriteFailureText(saved));
    std::cerr << "Данные в: " << out << ", кадров: " << received;
    if (suspect > 0)
        std::cerr << ", сбойных кадров: " << suspect;
    std::cerr << "\n";
    return portLost.load() ? kExitBadFile : kExitOk;
}
