#include "emulator/EcuEmulator.h"

#include "emulator/EcuScript.h"
#include "files/RecordingFile.h"
#include "recording/Decode.h"
#include "recording/ParameterTable.h"
#include "settings/Settings.h"

#include <chrono>
#include <cstdlib>

int64_t EcuClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

enum class Disturbance { None, Noise, Sparks };

// Two ignition spikes per revolution of a four-cylinder engine, at each frame's engine speed.
std::vector<double> SparkRates(const std::vector<RxFrame>& frames) {
    std::vector<double> rates;
    for (const RxFrame& f : frames) {
        const std::optional<long double> rpm = AnalogValue(
            Parameter::EngineSpeed, ByteValue(f.Data[ByteNumber(Parameter::EngineSpeed) - 1]), Settings{});
        rates.push_back(rpm ? static_cast<double>(*rpm) * 2 / 60 : 0);
    }
    return rates;
}

WaveformOptions Looping(Disturbance d, const std::vector<RxFrame>& frames) {
    WaveformOptions o;
    o.Loop = true;
    if (d == Disturbance::Noise)
        o.NoiseEvery = EcuEmulator::kNoiseEvery;
    if (d == Disturbance::Sparks)
        o.SparksPerSecondOfFrame = SparkRates(frames);
    return o;
}

bool StartsWithWord(std::string_view name, std::string_view lower) {
    if (name.size() < lower.size())
        return false;
    for (size_t i = 0; i < lower.size(); ++i)
        if ((name[i] | 0x20) != lower[i])
            return false;
    return true;
}

// Length of the "SIM", "SIM:+NOISE" or "SIM:+SPARKS" part of an emulator port name, 0 for
// another name.
size_t SimPrefix(std::string_view name) {
    size_t n = 0;
    if (StartsWithWord(name, "sim:+noise"))
        n = 10;
    else if (StartsWithWord(name, "sim:+sparks"))
        n = 11;
    else if (StartsWithWord(name, "sim"))
        n = 3;
    if (n == 0 || (name.size() > n && name[n] != ':'))
        return 0;
    return n;
}

} // namespace

EcuEmulator::EcuEmulator() = default;
EcuEmulator::~EcuEmulator() = default;

std::string EcuEmulator::FileOf(std::string_view name) {
    const size_t n = SimPrefix(name);
    if (n == 0 || name.size() <= n + 1)
        return {};
    return std::string(name.substr(n + 1));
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
        if (*c < '0' || *c > '9' || n > 1'000'000'000)
            return EcuEmulator::kAllFrames;
        n = n * 10 + (*c - '0');
    }
    return n;
}

} // namespace

bool EcuEmulator::Open(std::string_view name) {
    current_.store(nullptr, std::memory_order_release);
    const size_t prefix = SimPrefix(name);
    if (prefix == 0)
        return false;
    const Disturbance disturbance = prefix == 10   ? Disturbance::Noise
                                    : prefix == 11 ? Disturbance::Sparks
                                                   : Disturbance::None;
    std::shared_ptr<const LineWaveform> wave;
    const std::string file = FileOf(name);
    if (file.empty() && name.size() > prefix)
        return false; // "SIM:" with nothing after it
    if (file.empty()) {
        std::shared_ptr<const LineWaveform>& script = disturbance == Disturbance::Noise    ? noisyScript_
                                                      : disturbance == Disturbance::Sparks ? sparkingScript_
                                                                                           : script_;
        if (!script) {
            std::vector<RxFrame> frames = EcuScriptFrames();
            const WaveformOptions options = Looping(disturbance, frames);
            script = std::make_shared<const LineWaveform>(std::move(frames), options);
        }
        wave = script;
    } else {
        RecordingReadResult r = LoadRecordingFile(file);
        if (r.Status != RecordingReadStatus::Ok || r.Value.Frames.empty())
            return false;
        std::vector<RxFrame> frames;
        frames.reserve(r.Value.Frames.size());
        for (const Frame& f : r.Value.Frames)
            frames.push_back(RxFrameOf(f));
        const WaveformOptions options = Looping(disturbance, frames);
        wave = std::make_shared<const LineWaveform>(std::move(frames), options);
    }
    auto session = std::make_unique<Session>();
    session->wave = std::move(wave);
    session->onVirtualTime = useVirtual_.value_or(VirtualTimeFromEnvironment());
    // On virtual time the axis begins at the open, as the real one does at EcuClockNs().
    session->startNs = (session->onVirtualTime ? 0 : EcuClockNs()) + kStartDelayNs + kFirstGapExtraNs;
    sessions_.push_back(std::move(session));
    Session* s = sessions_.back().get();
    current_.store(s, std::memory_order_release);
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
    if (n == 0) {
        s->time.SetLimit(0); // the line as the open left it: low, no gap yet
        return;
    }
    const LineWaveform& w = *s->wave;
    const int64_t k = n - 1;
    const int64_t count = static_cast<int64_t>(w.FrameCount());
    // Past the end of the frame's tail cell by one bit time: the receiver has taken the frame and
    // waits in the next gap, which lasts 15 bit times.
    const int64_t end =
        (k / count) * w.CycleNs() + w.FrameEndNs(static_cast<size_t>(k % count)) + w.Options().BitTimeNs;
    s->time.SetLimit(s->startNs + end);
}

bool EcuEmulator::ModemStatus(uint32_t& status) {
    const Session* s = current_.load(std::memory_order_acquire);
    if (s == nullptr)
        return false;
    const int64_t t = (s->onVirtualTime ? s->time.NowNs() : EcuClockNs()) - s->startNs;
    // The first gap's extra stretch reads as the gap's own level 1 (the waveform at its time 0).
    status = s->wave->ModemWord(t < 0 && t >= -kFirstGapExtraNs ? 0 : t);
    return true;
}

std::vector<RxFrame> EcuEmulator::Frames() const {
    const Session* s = current_.load(std::memory_order_acquire);
    return s ? s->wave->Frames() : std::vector<RxFrame>{};
}

const LineWaveform* EcuEmulator::Wave() const {
    const Session* s = current_.load(std::memory_order_acquire);
    return s ? s->wave.get() : nullptr;
}

int64_t EcuEmulator::SessionStartNs() const {
    const Session* s = current_.load(std::memory_order_acquire);
    return s ? s->startNs : 0;
}

EcuEmulator& RegisterEcuEmulator() {
    static EcuEmulator emulator; // lives until the end of the process, as the port module needs
    serial::RegisterVirtualPort("SIM", &emulator);
    return emulator;
}
