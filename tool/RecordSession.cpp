/*
 * Moves received frames from a queue into the frame store, writes periodic checkpoints of the
 * whole store, and reports progress and the outcome as text. Begin resets the store position and
 * the clock, Step then runs repeatedly, and Finish makes the last write and picks the exit status.
 * Step, the progress line and both kinds of write share one Progress record, whose received count
 * doubles as the number of the newest stored frame. Checkpoints and the final save go through the
 * same Write, so Finish can still name an earlier copy when the last attempt fails.
 */
#include "tool/RecordSession.h"

#include "acquisition/ReceiverBody.h"
#include "files/RecordingFile.h"
#include "recording/DisplayLines.h"
#include "tool/Command.h"
#include "tool/StopSignals.h"
#include "tool/ToolText.h"

#include <algorithm>
#include <cstdio>

namespace {

// The receiver's word for a lost port, marked here for the catalogue.
constexpr const char* kPortLost = DVG_TEXT("record", "порт потерян");
// Stops the build if the receiver's wording and the marked copy drift apart, since StopText looks
// the translation up by this exact text.
static_assert(kPortLostText == kPortLost);

// Drops the fraction of a second and lets hours grow past 24: 3725900 ms gives 3725 s, printed as
// 01:02:05.
std::string Elapsed(int64_t ms) {
    const long s = static_cast<long>(ms / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

// Each non-empty result is a complete line with its newline; Finish prints nothing for an empty
// one.
std::string StopText(StopReason reason) {
    switch (reason) {
    case StopReason::FrameLimit:
        return {};
    case StopReason::Signal:
        return "dvg record: " +
               FillText(ToolText("record", "остановлено (%1), записываем принятое"), {StopSignal()}) + "\n";
    case StopReason::ReceiverEnded:
        return "dvg record: " + std::string(ToolText("record", "приёмник остановился")) + "\n";
    case StopReason::PortLost:
        return "dvg record: " + std::string(ToolText("record", kPortLost)) +
               ToolText("record", ", чтение остановлено") + "\n";
    }
    // Reached only by a value outside the enumeration, because every named reason returns above.
    return {};
}

std::string ProgressLine(const Progress& p, const FrameStore& store, const Settings& settings) {
    std::string line = ToolText("record", "Кадров: ") + std::to_string(p.received) + "/" +
                       std::to_string(p.limit) + "  " + Elapsed(p.elapsedMs) + "  ";
    // Frames are numbered from 1, so with none received there is nothing to look up in the store;
    // the suspect and lost counts are not appended to this early line either.
    if (p.received == 0)
        return line + ToolText("record", "ждём первый кадр");
    // The newest frame is passed as both the current number and the total, as if the recording
    // ended here.
    const DisplayText text = FrameLines(store[p.received], p.received, p.received, settings);
    line += text.Labels[4] + " " + text.Values[4] + "  " + text.Labels[6] + " " + text.Values[6];
    if (p.suspect > 0)
        line += ToolText("record", "  Сбойных кадров: ") + std::to_string(p.suspect);
    if (p.lost > 0)
        line += ToolText("record", "  Потеряно кадров: ") + std::to_string(p.lost);
    return line;
}

// Settings are copied, but the store is held by reference and must outlive the session.
RecordSession::RecordSession(std::string out, Recording attachments, long limit, const Settings& settings,
                             bool terminal, RecordOutput output, std::vector<FallbackFolder> fallbacks,
                             std::string fallbackName, FrameStore& store)
    : target_(std::move(out), std::move(fallbacks), std::move(fallbackName)),
      attachments_(std::move(attachments)), settings_(settings), terminal_(terminal), out_(std::move(output)),
      store_(store) {
    progress_.limit = limit;
}

void RecordSession::Begin(int64_t nowMs) {
    store_.NextFrame = 1;
    progress_.received = 0;
    beginMs_ = nowMs;
    schedule_.Restart(nowMs);
    if (terminal_)
        Show(nowMs);
}

bool RecordSession::Step(int64_t nowMs, DateTime localNow, FrameQueue& queue) {
    bool taken = false;
    // Stops at the limit even if the queue still holds frames; those stay there untaken.
    while (!Full()) {
        const std::optional<HandedFrame> handed = queue.Pop();
        if (!handed)
            break;
        // A late intake (a slow checkpoint) still gives each frame the time it arrived.
        const int64_t ageMs = std::max<int64_t>(0, nowMs - handed->CompletedNs / 1'000'000);
        progress_.suspect += handed->Frame.Suspect();
        // With nowMs 10000 and a frame completed at 9400000000 ns, the age is 600 ms and the stamp
        // is localNow less 600. The clamp to 0 covers a frame completed after the caller read
        // nowMs, which would otherwise be stamped in the future.
        progress_.received = TakeFrame(store_, handed->Frame, localNow - ageMs);
        taken = true;
    }
    // Compared before the assignment below overwrites the old count. Lost() is a running total, so
    // it is stored rather than added.
    const bool newlyLost = queue.Lost() != progress_.lost;
    progress_.lost = queue.Lost();
    CheckpointIfDue(nowMs); // the new frame, or the minute without one
    // A terminal is refreshed on every wake-up to keep its clock moving; otherwise a line is
    // printed only when a frame arrived or the lost count changed.
    if (taken || terminal_ || newlyLost)
        Show(nowMs);
    return taken;
}

void RecordSession::Show(int64_t nowMs) {
    progress_.elapsedMs = nowMs - beginMs_;
    const std::string text = ProgressLine(progress_, store_, settings_);
    if (!terminal_) {
        out_.progress(text + "\n");
        return;
    }
    // The carriage return goes back to the line's start and the escape sequence erases what a
    // longer previous text left behind. Identical text is not sent again.
    if (text != shown_)
        out_.progress("\r" + text + "\033[K");
    shown_ = text;
}

void RecordSession::CheckpointIfDue(int64_t nowMs) {
    if (!schedule_.Due(progress_.received, nowMs))
        return;
    const WrittenTo to = Write();
    // The schedule is told of failed attempts too, along with the frame count and time of the try.
    schedule_.Tried(progress_.received, nowMs, to != WrittenTo::Nowhere);
    Tell(to);
}

WrittenTo RecordSession::Write() {
    const WrittenTo to = target_.Write(RecordingFromStore(store_, attachments_));
    // A failed write leaves both fields alone, so they keep describing the last copy that
    // succeeded.
    if (to != WrittenTo::Nowhere) {
        onDisk_ = progress_.received;
        onDiskAt_ = to == WrittenTo::Target ? target_.Target() : target_.FallbackPath();
    }
    return to;
}

// Said once per change of place, not at every checkpoint.
void RecordSession::Tell(WrittenTo to) {
    const std::string place = to == WrittenTo::Fallback ? target_.FallbackPath() : std::string();
    // The path is compared as well, so moving from one fallback file to another is announced.
    // last_ starts as Target, which keeps a first successful checkpoint silent and means the
    // "again" message only follows a failure.
    if (to == last_ && place == lastPlace_)
        return;
    // A terminal's progress line is rewritten in place: a message starts on a line of its own.
    const std::string lineBreak = terminal_ ? "\n" : "";
    const std::string failed = lineBreak + "dvg: " + target_.Target() + ": " + target_.TargetFailure() + "\n";
    if (to == WrittenTo::Fallback)
        out_.message(failed + "dvg record: " + ToolText("record", "запись идёт в ") + place + "\n");
    else if (to == WrittenTo::Nowhere)
        out_.message(failed + "dvg record: " +
                     ToolText("record", "промежуточную копию записать некуда, пробуем дальше") + "\n");
    else
        out_.message(lineBreak + "dvg record: " + ToolText("record", "запись снова идёт в ") +
                     target_.Target() + "\n");
    last_ = to;
    lastPlace_ = place;
}

int RecordSession::Finish(StopReason reason) {
    // The rewritten progress line has no newline of its own; shown_ is non-empty only if one was
    // drawn on a terminal.
    if (terminal_ && !shown_.empty())
        out_.progress("\n");
    if (const std::string text = StopText(reason); !text.empty())
        out_.message(text);
    const int received = progress_.received;
    // Returns before the final Write, so no empty recording is saved here.
    if (received == 0) {
        out_.message("dvg record: " +
                     std::string(ToolText("record", "не принято ни одного кадра, файл не записан")) + "\n");
        return kExitBadFile;
    }
    const std::string frames = std::to_string(received);
    // Frames the queue had no room for are not in the file: the recording is not what was sent.
    const std::string lost =
        progress_.lost > 0 ? ToolText("record", ", потеряно кадров: ") + std::to_string(progress_.lost) : "";
    const std::string& target = target_.Target();
    const WrittenTo to = Write();
    // Built after Write so that the failure text belongs to this last attempt; only the fallback
    // and nowhere outcomes use it.
    const std::string failed = "dvg: " + target + ": " + target_.TargetFailure() + "\n";
    switch (to) {
    case WrittenTo::Target:
        out_.message(FillText(ToolText("record", "Данные в: %1, кадров: %2"), {target, frames}) +
                     (progress_.suspect > 0
                          ? ToolText("record", ", сбойных кадров: ") + std::to_string(progress_.suspect)
                          : "") +
                     lost + "\n");
        // A complete save still fails the command if the port was lost or frames were dropped;
        // suspect frames are reported but do not change the status.
        return reason == StopReason::PortLost || progress_.lost > 0 ? kExitBadFile : kExitOk;
    case WrittenTo::Fallback:
        out_.message(failed + "dvg record: " +
                     FillText(ToolText("record", "файл %1 не записан; запись (кадров: %2%3) сохранена в %4"),
                              {target, frames, lost, target_.FallbackPath()}) +
                     "\n");
        return kExitBadFile;
    case WrittenTo::Nowhere:
        break;
    }
    std::string text =
        failed + "dvg record: " +
        FillText(ToolText("record", "запись (кадров: %1%2) не удалось сохранить ни в %3, ни рядом с "
                                    "ним, ни в папке данных, ни во временной папке"),
                 {frames, lost, target});
    // If 40 frames reached the disk at a checkpoint and the final write of 47 fails, the message
    // points to the copy of the first 40.
    if (onDisk_ > 0)
        text += FillText(ToolText("record", "; на диске - копия первых %1 кадров: %2"),
                         {std::to_string(onDisk_), onDiskAt_});
    out_.message(text + "\n");
    return kExitBadFile;
}
