/*
 * Plays a looping waveform, built from a script or a recording, as the modem status of a virtual
 * port. Open prepares a session and publishes it through an atomic pointer; ModemStatus evaluates
 * the waveform at the time since that session's start. Close only withdraws the pointer, and the
 * session stays stored, so a reader that has just loaded it can finish.
 */
#include "acquisition/EcuEmulator.h"

#include "acquisition/EcuScript.h"
#include "files/RecordingFile.h"

#include <chrono>

int64_t EcuClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Shifts 1-based source fields to 0-based ones and unpacks bytes lowest bit first: Analog[1] = 5
// sets Data[0][0] and Data[0][2].
RxFrame RxFrameOf(const Frame& f) {
    RxFrame rx;
    for (size_t i = 1; i <= 12; ++i)
        rx.Ident[i - 1] = f.Ident[i];
    for (size_t b = 1; b <= 10; ++b)
        for (size_t j = 0; j < 8; ++j)
            rx.Data[b - 1][j] = ((f.Analog[b] >> j) & 1) != 0;
    rx.Data[10] = f.Flags11;
    rx.Data[11] = f.Flags12;
    rx.TailBit = f.TailBit;
    return rx;
}

namespace {

WaveformOptions Looping() {
    WaveformOptions o;
    o.Loop = true;
    return o;
}

bool StartsWithSim(std::string_view name) {
    if (name.size() < 3)
        return false;
    // Setting bit 0x20 folds ASCII case, so "SIM" and "sim:x" match while "SIMX" fails at the
    // colon test.
    for (size_t i = 0; i < 3; ++i)
        if ((name[i] | 0x20) != "sim"[i])
            return false;
    return name.size() == 3 || name[3] == ':';
}

} // namespace

EcuEmulator::EcuEmulator() = default;
EcuEmulator::~EcuEmulator() = default;

std::string EcuEmulator::FileOf(std::string_view name) {
    if (!StartsWithSim(name) || name.size() <= 4)
        return {};
    return std::string(name.substr(4));
}

bool EcuEmulator::Open(std::string_view name) {
    // Withdrawn before any check, so a failed Open leaves no session and ModemStatus returns
    // false.
    current_.store(nullptr, std::memory_order_release);
    if (!StartsWithSim(name))
        return false;
    std::shared_ptr<const LineWaveform> wave;
    const std::string file = FileOf(name);
    if (file.empty() && name.size() > 3)
        return false; // "SIM:" with nothing after it
    if (file.empty()) {
        // Built on first use and shared by later opens.
        if (!script_)
            script_ = std::make_shared<const LineWaveform>(EcuScriptFrames(), Looping());
        wave = script_;
    } else {
        RecordingReadResult r = LoadRecordingFile(file);
        if (r.Status != RecordingReadStatus::Ok || r.Value.Frames.empty())
            return false;
        std::vector<RxFrame> frames;
        frames.reserve(r.Value.Frames.size());
        for (const Frame& f : r.Value.Frames)
            frames.push_back(RxFrameOf(f));
        wave = std::make_shared<const LineWaveform>(std::move(frames), Looping());
    }
    sessions_.push_back(std::make_unique<Session>(Session{std::move(wave), EcuClockNs() + kStartDelayNs}));
    // Published only once stored complete; the release pairs with the acquire in ModemStatus.
    current_.store(sessions_.back().get(), std::memory_order_release);
    return true;
}

void EcuEmulator::Close() {
    current_.store(nullptr, std::memory_order_release);
}

bool EcuEmulator::ModemStatus(uint32_t& status) {
    const Session* s = current_.load(std::memory_order_acquire);
    if (s == nullptr)
        return false;
    status = s->wave->ModemWord(EcuClockNs() - s->startNs);
    return true;
}

std::vector<RxFrame> EcuEmulator::Frames() const {
    const Session* s = current_.load(std::memory_order_acquire);
    return s ? s->wave->Frames() : std::vector<RxFrame>{};
}

void RegisterEcuEmulator() {
    static EcuEmulator emulator; // lives until the end of the process, as the port module needs
    serial::RegisterVirtualPort("SIM", &emulator);
}
