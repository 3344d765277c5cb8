/*
 * Turns a port name into a looping line signal and answers status reads from it. Open parses the
 * name, takes its frames from the built-in script or a recording, builds a waveform and an adapter
 * model over them, and publishes the finished session through the atomic current_. The reading
 * methods load that pointer once and work on the session it names, so they need no lock. Close
 * only clears the pointer, while sessions_ keeps the session alive for a read still under way. On
 * virtual time, LetFramesThrough sets how far the line may run.
 */
#include "emulator/EcuEmulator.h"

#include "emulator/EcuScript.h"
#include "files/RecordingFile.h"
#include "recording/Decode.h"
#include "recording/ParameterTable.h"
#include "settings/Settings.h"

#include <chrono>
#include <cstdlib>

// The steady clock doesn't jump when the system time is changed, so a session's start stays a
// valid origin for its line.
int64_t EcuClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Frame counts its identifier bits and bytes from 1, RxFrame from 0, hence the index shifts. Data
// holds the lowest bit first: an Analog value of 5 sets elements 0 and 2.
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

// Two ignition spikes per revolution of a four-cylinder engine, at each frame's engine speed.
std::vector<double> SparkRates(const std::vector<RxFrame>& frames) {
    // The list gets one rate per frame in the same order, with 0 where the speed can't be
    // computed, so its indexes match the frames. At 3000 rpm the rate is 3000 * 2 / 60 = 100
    // spikes per second.
    std::vector<double> rates;
    for (const RxFrame& f : frames) {
        const std::optional<long double> rpm = AnalogValue(
            Parameter::EngineSpeed, ByteValue(f.Data[ByteNumber(Parameter::EngineSpeed) - 1]), Settings{});
        rates.push_back(rpm ? static_cast<double>(*rpm) * 2 / 60 : 0);
    }
    return rates;
}

// Setting bit 0x20 turns an ASCII capital into its small letter, so `lower` must itself be written
// in small letters.
bool StartsWithWord(std::string_view name, std::string_view lower) {
    if (name.size() < lower.size())
        return false;
    for (size_t i = 0; i < lower.size(); ++i)
        if ((name[i] | 0x20) != lower[i])
            return false;
    return true;
}

// A whole number of 1 to 6 digits at the start of `text` (its length in `used`), or -1.
int64_t LeadingNumber(std::string_view text, size_t& used) {
    // The six-digit limit rules out overflow. A seventh digit is left unread, so the caller's
    // length check then refuses the whole option.
    int64_t n = 0;
    used = 0;
    while (used < text.size() && used < 6 && text[used] >= '0' && text[used] <= '9')
        n = n * 10 + (text[used++] - '0');
    return used > 0 ? n : -1;
}

// One "+" option of the name (without its "+"); false for an unknown one.
bool ApplyOption(std::string_view option, EcuEmulator::LineOptions& o) {
    // The word must be followed by a number that fills the rest of the option: "USB16" passes as 3
    // + 2 characters, while "USB16x" and "USB" fail. `value` may be overwritten even on failure,
    // so it counts only after a true result.
    auto number = [&](std::string_view word, int64_t& value, int64_t least, int64_t most) {
        if (option.size() <= word.size() || !StartsWithWord(option, word))
            return false;
        size_t used = 0;
        value = LeadingNumber(option.substr(word.size()), used);
        return word.size() + used == option.size() && value >= least && value <= most;
    };
    int64_t n = 0;
    if (option.size() == 5 && StartsWithWord(option, "noise")) {
        o.noise = true;
    } else if (option.size() == 6 && StartsWithWord(option, "sparks")) {
        o.sparks = true;
    } else if (option.size() == 5 && StartsWithWord(option, "edges")) {
        // Without a number, LatencyNs keeps its default from AdapterOptions.
        o.adapter.EdgeWait = true;
    } else if (number("edges", n, 1, 100'000)) {
        o.adapter.EdgeWait = true;
        o.adapter.LatencyNs = n * 1'000;
    } else if (number("usb", n, 1, 1'000)) {
        o.adapter.RefreshNs = n * 1'000'000;
    } else if (number("rtt", n, 1, 100'000)) {
        o.adapter.ReadNs = n * 1'000;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::optional<EcuEmulator::LineOptions> EcuEmulator::ParseName(std::string_view name) {
    // Only the end of the name or a colon may follow the three letters, so "SIMPLE" isn't taken
    // for this port.
    if (!StartsWithWord(name, "sim") || (name.size() > 3 && name[3] != ':'))
        return std::nullopt;
    LineOptions o;
    o.prefixLength = 3;
    // "+" options right after "SIM:"; a part that is not a list of known options is a file name,
    // as "SIM:+NOISY" always was.
    if (name.size() > 5 && name[4] == '+') {
        // Options are collected apart from `o`, so one unknown option drops them all and the text
        // is treated as a file name.
        LineOptions withOptions;
        const size_t end = std::min(name.find(':', 4), name.size());
        bool known = true;
        for (size_t at = 4; known && at < end;) {
            const size_t next = std::min(name.find('+', at + 1), end);
            // In "SIM:+NOISE+USB16:a.dvg" the plus signs are at 4 and 10 and the colon at 16, so
            // the two passes give "NOISE" and "USB16". A doubled plus gives an empty option, which
            // is refused.
            known = ApplyOption(name.substr(at + 1, next - at - 1), withOptions);
            at = next;
        }
        if (known) {
            withOptions.prefixLength = end;
            return withOptions;
        }
    }
    return o;
}

namespace {

WaveformOptions Looping(const EcuEmulator::LineOptions& line, const std::vector<RxFrame>& frames) {
    // The spark rates are read from `frames`, so this must run before the caller moves the frames
    // into the waveform.
    WaveformOptions o;
    o.Loop = true;
    if (line.noise)
        o.NoiseEvery = EcuEmulator::kNoiseEvery;
    if (line.sparks)
        o.SparksPerSecondOfFrame = SparkRates(frames);
    return o;
}

} // namespace

EcuEmulator::EcuEmulator() = default;
EcuEmulator::~EcuEmulator() = default;

std::string EcuEmulator::FileOf(std::string_view name) {
    const std::optional<LineOptions> o = ParseName(name);
    // Both "SIM" and "SIM:" give an empty result here; Open tells them apart by the length of the
    // name.
    if (!o || name.size() <= o->prefixLength + 1)
        return {};
    return std::string(name.substr(o->prefixLength + 1));
}

namespace {

bool VirtualTimeFromEnvironment() {
    const char* v = std::getenv("DVIGATRON_SIM_TIME");
    return v != nullptr && std::string_view(v) == "virtual";
}

// DVIGATRON_SIM_FRAMES: a whole number of frames, 0 or more; anything else lets all through.
int64_t FramesFromEnvironment() {
    const char* v = std::getenv("DVIGATRON_SIM_FRAMES");
    if (v == nullptr || *v == '\0')
        return EcuEmulator::kAllFrames;
    int64_t n = 0;
    for (const char* c = v; *c != '\0'; ++c) {
        // The size test comes before the multiplication: n is at most 1,000,000,000 there, so the
        // next value fits in 64 bits. A minus sign counts as a non-digit and lets all frames
        // through.
        if (*c < '0' || *c > '9' || n > 1'000'000'000)
            return EcuEmulator::kAllFrames;
        n = n * 10 + (*c - '0');
    }
    return n;
}

} // namespace

bool EcuEmulator::Open(std::string_view name) {
    // Cleared before anything can fail, so an unsuccessful open leaves the emulator closed instead
    // of on the earlier session.
    current_.store(nullptr, std::memory_order_release);
    const std::optional<LineOptions> parsed = ParseName(name);
    if (!parsed)
        return false;
    const LineOptions& line = *parsed;
    std::shared_ptr<const LineWaveform> wave;
    const std::string file = FileOf(name);
    if (file.empty() && name.size() > line.prefixLength)
        return false; // "SIM:" with nothing after it
    if (file.empty()) {
        // Noise adds 1 and sparks add 2, so both together use slot 3. Adapter options don't change
        // the waveform, so opens that differ only in them share a slot.
        std::shared_ptr<const LineWaveform>& script = scripts_[(line.noise ? 1 : 0) + (line.sparks ? 2 : 0)];
        if (!script) {
            std::vector<RxFrame> frames = EcuScriptFrames();
            const WaveformOptions options = Looping(line, frames);
            script = std::make_shared<const LineWaveform>(std::move(frames), options);
        }
        wave = script;
    } else {
        RecordingReadResult r = LoadRecordingFile(file);
        // An empty recording is refused because LetFramesThrough divides by the frame count.
        if (r.Status != RecordingReadStatus::Ok || r.Value.Frames.empty())
            return false;
        std::vector<RxFrame> frames;
        frames.reserve(r.Value.Frames.size());
        for (const Frame& f : r.Value.Frames)
            frames.push_back(RxFrameOf(f));
        const WaveformOptions options = Looping(line, frames);
        wave = std::make_shared<const LineWaveform>(std::move(frames), options);
    }
    auto session = std::make_unique<Session>();
    session->wave = std::move(wave);
    session->onVirtualTime = useVirtual_.value_or(VirtualTimeFromEnvironment());
    // On virtual time the axis begins at the open, as the real one does at EcuClockNs().
    session->startNs = (session->onVirtualTime ? 0 : EcuClockNs()) + kStartDelayNs + kFirstGapExtraNs;
    // The first gap's extra stretch reads as the gap's own level 1 (the waveform at its time 0).
    session->adapter = std::make_unique<AdapterModel>(*session->wave, line.adapter,
                                                      session->onVirtualTime ? &session->time : nullptr,
                                                      session->startNs, kFirstGapExtraNs);
    // Only the owning pointer moves into the vector. The session stays at its address on the heap,
    // so the pointer to its time given to the adapter model remains valid.
    sessions_.push_back(std::move(session));
    Session* s = sessions_.back().get();
    // The release store comes after the session is filled in, and pairs with the acquire loads, so
    // a reading thread that sees the pointer also sees a complete session.
    current_.store(s, std::memory_order_release);
    // This has to follow the store above, since LetFramesThrough acts on the session in current_
    // and returns at once when there is none.
    if (s->onVirtualTime)
        LetFramesThrough(FramesFromEnvironment());
    return true;
}

void EcuEmulator::Close() {
    current_.store(nullptr, std::memory_order_release);
}

serial::VirtualTime* EcuEmulator::Time() {
    Session* s = current_.load(std::memory_order_acquire);
    return s != nullptr && s->onVirtualTime ? &s->time : nullptr;
}

bool EcuEmulator::OnVirtualTime() const {
    const Session* s = current_.load(std::memory_order_acquire);
    return s != nullptr && s->onVirtualTime;
}

void EcuEmulator::LetFramesThrough(int64_t n) {
    Session* s = current_.load(std::memory_order_acquire);
    if (s == nullptr || !s->onVirtualTime)
        return;
    if (n < 0) {
        s->time.SetLimit(serial::VirtualTime::kNoLimit);
        return;
    }
    // Zero needs its own branch: k would be -1 below, and the remainder cast to size_t would
    // become a huge frame index.
    if (n == 0) {
        s->time.SetLimit(0); // the line as the open left it: low, no gap yet
        return;
    }
    const LineWaveform& w = *s->wave;
    // Whole loops and the rest are counted apart. With 10 frames in the loop and n = 23, k is 22,
    // which gives two full cycles plus the end of the frame at index 2.
    const int64_t k = n - 1;
    const int64_t count = static_cast<int64_t>(w.FrameCount());
    // Past the end of the frame's tail cell by one bit time: the receiver has taken the frame and
    // waits in the next gap, which lasts 15 bit times.
    const int64_t end =
        (k / count) * w.CycleNs() + w.FrameEndNs(static_cast<size_t>(k % count)) + w.Options().BitTimeNs;
    // `end` is counted from the waveform's zero, so the session's start is added to put it on the
    // line's time axis.
    s->time.SetLimit(s->startNs + end);
}

bool EcuEmulator::ModemStatus(uint32_t& status) {
    Session* s = current_.load(std::memory_order_acquire);
    if (s == nullptr)
        return false;
    status = s->adapter->Read();
    return true;
}

bool EcuEmulator::CanWaitForLineChange() {
    const Session* s = current_.load(std::memory_order_acquire);
    return s != nullptr && s->adapter->CanWait();
}

serial::LineChange EcuEmulator::WaitForLineChange(uint32_t timeoutMs) {
    Session* s = current_.load(std::memory_order_acquire);
    // A closed port reports failure at once instead of waiting out the timeout.
    if (s == nullptr) {
        serial::LineChange failed;
        failed.result = serial::LineWait::Failed;
        return failed;
    }
    return s->adapter->Wait(timeoutMs);
}

const AdapterModel* EcuEmulator::Adapter() const {
    const Session* s = current_.load(std::memory_order_acquire);
    return s ? s->adapter.get() : nullptr;
}

std::vector<RxFrame> EcuEmulator::Frames() const {
    const Session* s = current_.load(std::memory_order_acquire);
    // The caller gets its own copy, which a later open doesn't affect.
    return s ? s->wave->Frames() : std::vector<RxFrame>{};
}

const LineWaveform* EcuEmulator::Wave() const {
    const Session* s = current_.load(std::memory_order_acquire);
    // The pointer stays usable after Close or another open, because the session that shares
    // ownership of the waveform is kept.
    return s ? s->wave.get() : nullptr;
}

int64_t EcuEmulator::SessionStartNs() const {
    const Session* s = current_.load(std::memory_order_acquire);
    // On virtual time this is 400,000,000, the start delay plus the longer first gap, and can't be
    // compared with EcuClockNs.
    return s ? s->startNs : 0;
}

EcuEmulator& RegisterEcuEmulator() {
    static EcuEmulator emulator; // lives until the end of the process, as the port module needs
    serial::RegisterVirtualPort("SIM", &emulator);
    return emulator;
}
