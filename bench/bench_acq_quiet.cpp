// What the receiver costs while the ECU sends nothing (ignition off, a cable on the wrong pins, a
// line stuck at either level), and whether it takes the first frame once the ECU wakes: the
// production receiver at real-time priority on an emulated line that holds one level for a while.
//   held-1   the line at level 1 for the whole run
//   held-0   the line at level 0 for the whole run
//   wake     the line at level 1 for the run's length, then frames of the ECU's script
// Per case and ReduceCpuLoad setting: the receiver thread's CPU as a share of one core, counted
// from 3 s into the run (the quiet-line looks begin after 2 s without a start edge) to the end of
// the held level; for "wake" also the frames that followed, right / suspect / wrong.
//
// Usage: bench_acq_quiet [seconds held, default 30] [--lowcp=on|off|both]
#include "acquisition/LineWaveform.h"
#include "acquisition/PlatformClock.h"
#include "acquisition/Receiver.h"
#include "emulator/EcuScript.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWakeFrames = 5;

int64_t NowNs() {
    return PlatformClock(false).Now();
}

double CpuSecondsOf(clockid_t c) {
    timespec t{};
    clock_gettime(c, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The emulated line on the platform clock: a fixed level, or level 1 until wakeAt and the
// waveform from there on.
struct HeldLine {
    std::optional<bool> level;
    const LineWaveform* wave = nullptr;
    int64_t start = 0, wakeAt = 0;
    bool GetModem(uint32_t* word) {
        if (level)
            *word = *level ? 0x20u : 0u;
        else
            *word = NowNs() < wakeAt ? 0x20u : wave->ModemWord(NowNs() - wakeAt);
        return true;
    }
};

struct Outcome {
    double cpuShare = 0;
    int right = 0, suspect = 0, wrong = 0;
    std::string faults; // each frame's fault bits (RxFrame::Faults)
};

Outcome Run(const std::string& kind, double seconds, bool reduceCpuLoad) {
    const int64_t heldNs = static_cast<int64_t>(seconds * 1e9);
    const std::vector<RxFrame> frames = EcuScriptFrames();
    const LineWaveform wave(frames); // "wake": after the held level 1, from its first gap on
    HeldLine line;
    if (kind == "held-1")
        line.level = true;
    else if (kind == "held-0")
        line.level = false;
    line.wave = &wave;
    line.start = NowNs();
    line.wakeAt = line.start + heldNs;

    SharedFlag idle{false}, reduce{reduceCpuLoad};
    FrameQueue queue;
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    std::vector<RxFrame> got;
    links.notify = [&] {
        while (const std::optional<HandedFrame> f = queue.Pop())
            got.push_back(f->Frame);
    };
    std::atomic<bool> started{false};
    clockid_t cpu{};
    std::thread receiver([&] {
        const bool realtime = RaiseThreadPriority();
        pthread_getcpuclockid(pthread_self(), &cpu);
        started = true;
        PlatformClock clock(realtime);
        Receiver(Polarity::Direct, links).Execute(clock, line);
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto sleepTo = [&](int64_t t) {
        while (NowNs() < t)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    const int64_t from = line.start + 3'000'000'000;
    sleepTo(from);
    const double c0 = CpuSecondsOf(cpu);
    const int64_t w0 = NowNs();
    sleepTo(line.start + heldNs);
    Outcome out;
    out.cpuShare = (CpuSecondsOf(cpu) - c0) / (static_cast<double>(NowNs() - w0) * 1e-9);
    if (kind == "wake")
        sleepTo(line.wakeAt + wave.FrameEndNs(kWakeFrames - 1) + 20'000'000);
    idle = true;
    receiver.join();
    for (size_t k = 0; k < got.size(); ++k) {
        const RxFrame& want = frames[k % frames.size()];
        const bool same =
            got[k].Ident == want.Ident && got[k].Data == want.Data && got[k].TailBit == want.TailBit;
        out.right += same;
        out.wrong += !same;
        out.suspect += got[k].Suspect();
        out.faults += (k == 0 ? "" : ",") + std::to_string(got[k].Faults);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 30;
    std::vector<bool> settings{true, false};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lowcp=on")
            settings = {true};
        else if (a == "--lowcp=off")
            settings = {false};
        else if (a != "--lowcp=both")
            seconds = std::atof(argv[i]);
    }
    if (seconds < 5) {
        std::fprintf(stderr, "bench_acq_quiet: hold the line for 5 s or more\n");
        return 2;
    }
    std::printf("a line that holds one level for %.0f s; CPU from 3 s in to the end of the hold\n", seconds);
    std::printf("| case | LowCP | CPU, %% of a core | frames after the wake: right / suspect / wrong |\n"
                "|---|---|---|---|\n");
    for (const char* kind : {"held-1", "held-0", "wake"})
        for (const bool reduce : settings) {
            const Outcome r = Run(kind, seconds, reduce);
            std::string after = "—";
            if (std::string(kind) == "wake")
                after = std::to_string(r.right) + " / " + std::to_string(r.suspect) + " / " +
                        std::to_string(r.wrong) + " of " + std::to_string(kWakeFrames) + " (faults " +
                        r.faults + ")";
            std::printf("| %s | %s | %.3f | %s |\n", kind, reduce ? "on" : "off", 100 * r.cpuShare,
                        after.c_str());
            std::fflush(stdout);
        }
    return 0;
}
