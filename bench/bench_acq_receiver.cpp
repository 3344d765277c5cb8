// Receiver figures in real time: the production receiver thread reads N frames of the emulated
// ECU's scripted run through "SIM" with ReduceCpuLoad off and on, on an idle machine and with every core
// loaded by a CPU hog, and every frame is compared with the one sent. Per condition: bad, lost
// and suspect frames; the receiver thread's CPU time per frame (min/median/max over the frames)
// and as a share of one core; how late the first counter reading after each timed deadline came
// (what the timing check measures), how late the status read after it was done (the sample's
// lateness as the receiver sees it), and how late each start edge was taken against the line's
// true edge (min/median/max). Then the stop latency: time from raising Idle to the receiver
// thread's end, over many stops at random moments.
//
// Usage: bench_acq_receiver [frames, default 200] [stops, default 40] [--idle | --loaded]
//                           [--lowcp=on | --lowcp=off] [--idle-frames N (default: frames)]
#include "acquisition/PlatformClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "bench_acq_hog.h"
#include "emulator/EcuEmulator.h"
#include "emulator/EcuScript.h"
#include "serial/VirtualPort.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <time.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

EcuEmulator emulator; // registered as "SIM" by main, so the benchmark sees the session's line

// min / median / max of a sample, in the unit given.
struct Spread {
    double min = 0, median = 0, max = 0, mean = 0;
    size_t n = 0;
};
Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.n = v.size();
    s.min = v.front();
    s.median = v[v.size() / 2];
    s.max = v.back();
    double sum = 0;
    for (double x : v)
        sum += x;
    s.mean = sum / static_cast<double>(v.size());
    return s;
}

// The platform clock, noting for each timed deadline how late the first counter reading after it
// came and how late the reading after the following status read came; for each start edge its
// T0 against the line's true edge; and the thread CPU time at every hand-over.
struct ProbeClock {
    ProbeClock(bool realtime, const LineWaveform* w, int64_t start)
        : clock(realtime), wave(w), lineStart(start) {
        deadlineUs.reserve(1 << 16);
        readUs.reserve(1 << 16);
    }
    PlatformClock clock;
    const LineWaveform* wave;
    int64_t lineStart;
    int64_t deadline = 0;
    int pending = 0; // 1: waiting for the reading past the deadline, 2: for the reading after the read
    std::vector<double> deadlineUs, readUs, edgeUs;
    int64_t wakesPastDeadline = 0;
    int64_t Frequency() { return clock.Frequency(); }
    int64_t Now() {
        const int64_t now = clock.Now();
        if (pending == 1 && now > deadline) {
            pending = 2;
            deadlineUs.push_back(static_cast<double>(now - deadline) / 1000);
        } else if (pending == 2) {
            pending = 0;
            readUs.push_back(static_cast<double>(now - deadline) / 1000);
        }
        return now;
    }
    void Yield() { clock.Yield(); }
    bool SleepsBeforeDeadlines() { return clock.SleepsBeforeDeadlines(); }
    void SleepUntil(int64_t t) {
        clock.SleepUntil(t);
        if (pending == 1)
            wakesPastDeadline += clock.Now() > deadline;
        if (pending == 2)
            pending = 0; // the wait that ended (the end of a byte) is followed by no sample read
    }
    void Deadline(int64_t d) {
        deadline = d;
        pending = 1;
    }
    void EdgeTaken(int64_t t0) {
        const int64_t rel = t0 - lineStart;
        edgeUs.push_back(static_cast<double>(rel - wave->LastEdgeAtOrBefore(rel)) / 1000);
    }
};

bool Same(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

void Accuracy(int frames, bool loaded, bool reduceCpuLoadOn) {
    const std::vector<RxFrame> script = EcuScriptFrames();
    if (!ChoosePort("SIM", false)) {
        std::fprintf(stderr, "cannot open SIM\n");
        std::exit(1);
    }
    SharedFlag idle{false}, reduceCpuLoad{reduceCpuLoadOn};
    std::atomic<int> suspect{0};
    FrameQueue queue;
    std::mutex m;
    std::condition_variable cv;
    std::vector<RxFrame> got;
    std::vector<double> cpuAt; // receiver thread CPU seconds at each hand-over
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduceCpuLoad;
    links.suspectFrames = &suspect;
    links.notify = [&] {
        const double cpu = ThreadCpuSeconds(); // on the receiver thread
        std::lock_guard lock(m);
        cpuAt.push_back(cpu);
        while (const std::optional<HandedFrame> handed = queue.Pop())
            got.push_back(handed->Frame);
        cv.notify_all();
    };
    double cpu = 0;
    bool realtime = false;
    std::optional<ProbeClock> probe; // made on the receiver thread, read after its end
    std::unique_ptr<CpuHog> hog;
    if (loaded)
        hog = std::make_unique<CpuHog>(static_cast<unsigned>(frames * 1.34 + 60));
    const auto start = SteadyClock::now();
    ReceiverRunner runner(idle);
    runner.StartBody([&](bool rt) {
        realtime = rt;
        const double c0 = ThreadCpuSeconds();
        probe.emplace(rt, emulator.Wave(), emulator.SessionStartNs());
        PortLine line;
        Receiver(Polarity::Direct, links).Execute(*probe, line);
        cpu = ThreadCpuSeconds() - c0;
    });
    {
        std::unique_lock lock(m);
        while (got.size() < static_cast<size_t>(frames)) {
            cv.wait_for(lock, std::chrono::seconds(5));
            std::fprintf(stderr, "\r%zu/%d frames", got.size(), frames);
        }
        idle = true;
    }
    runner.Join();
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    hog.reset();
    std::fprintf(stderr, "\n");

    // Frames come in script order; a lost frame shows as a skip to a later one.
    int identical = 0, bad = 0, lost = 0, badUnmarked = 0;
    size_t k = 0;
    for (const RxFrame& f : got) {
        bool found = false;
        for (size_t skip = 0; skip < 3 && !found; ++skip)
            if (Same(f, script[(k + skip) % script.size()])) {
                lost += static_cast<int>(skip);
                k += skip + 1;
                found = true;
            }
        if (found) {
            ++identical;
        } else {
            ++bad;
            badUnmarked += !f.Suspect();
            ++k;
        }
    }
    std::vector<double> perFrameMs;
    for (size_t i = 1; i < cpuAt.size(); ++i)
        perFrameMs.push_back((cpuAt[i] - cpuAt[i - 1]) * 1000);
    const Spread c = SpreadOf(perFrameMs), d = SpreadOf(probe->deadlineUs), r = SpreadOf(probe->readUs),
                 e = SpreadOf(probe->edgeUs);
    std::printf("%-6s %-4s %-6s %5d frames: identical %d, bad %d (unmarked %d), lost %d, suspect %d\n",
                realtime ? "FIFO" : "normal", reduceCpuLoadOn ? "on" : "off", loaded ? "loaded" : "idle",
                frames, identical, bad, badUnmarked, lost, suspect.load());
    std::printf("    CPU %.1f %% of one core; per frame min %.1f / median %.1f / max %.1f ms\n",
                100 * cpu / wall, c.min, c.median, c.max);
    std::printf("    deadline seen (µs after): avg %.2f, min %.2f / median %.2f / max %.1f (%zu deadlines, "
                "%lld sleeps woke past theirs)\n",
                d.mean, d.min, d.median, d.max, d.n, static_cast<long long>(probe->wakesPastDeadline));
    std::printf("    sample read done (µs after): min %.2f / median %.2f / max %.1f\n", r.min, r.median,
                r.max);
    std::printf("    start edge taken (µs after the edge): min %.2f / median %.2f / max %.1f (%zu edges)\n",
                e.min, e.median, e.max, e.n);
    std::fflush(stdout);
}

void StopLatency(int stops, bool loaded) {
    if (!ChoosePort("SIM", false))
        std::exit(1);
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> waitMs(200, 3000);
    std::vector<double> ms;
    std::unique_ptr<CpuHog> hog;
    if (loaded)
        hog = std::make_unique<CpuHog>(static_cast<unsigned>(stops * 3.5 + 60));
    for (int i = 0; i < stops; ++i) {
        SharedFlag idle{false}, reduceCpuLoad{true};
        FrameQueue queue;
        ReceiverLinks links;
        links.queue = &queue;
        links.reduceCpuLoad = &reduceCpuLoad;
        SteadyClock::time_point ended;
        ReceiverRunner runner(idle);
        runner.StartBody([&](bool rt) {
            links.idle = &idle;
            Receiver(Polarity::Direct, links).Execute(rt);
            ended = SteadyClock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(rng)));
        const auto stop = SteadyClock::now();
        idle = true;
        runner.Join();
        ms.push_back(std::chrono::duration<double, std::milli>(ended - stop).count());
        std::fprintf(stderr, "\r%d/%d stops", i + 1, stops);
    }
    hog.reset();
    std::fprintf(stderr, "\n");
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5)]; };
    int under1 = 0, over100 = 0;
    for (double v : ms) {
        under1 += v < 1;
        over100 += v > 100;
    }
    std::printf("stop latency over %d stops (%s): min %.3f ms, median %.3f ms, p90 %.1f ms, max %.1f ms; "
                "%d under 1 ms, %d over 100 ms (14 bit times = 114.8 ms)\n",
                stops, loaded ? "every core loaded" : "idle machine", ms.front(), at(0.5), at(0.9), ms.back(),
                under1, over100);
}

} // namespace

int main(int argc, char** argv) {
    int frames = 200, stops = 40, idleFrames = -1;
    bool idleRuns = true, loadedRuns = true, lowOn = true, lowOff = true;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--idle")
            loadedRuns = false;
        else if (a == "--loaded")
            idleRuns = false;
        else if (a == "--lowcp=on")
            lowOff = false;
        else if (a == "--lowcp=off")
            lowOn = false;
        else if (a == "--idle-frames" && i + 1 < argc)
            idleFrames = std::atoi(argv[++i]);
        else if (positional++ == 0)
            frames = std::atoi(argv[i]);
        else
            stops = std::atoi(argv[i]);
    }
    if (idleFrames < 0)
        idleFrames = frames;
    serial::RegisterVirtualPort("SIM", &emulator);
    std::printf("receiver through SIM, %u cores (a shared machine: other programs run beside it)\n",
                std::thread::hardware_concurrency());
    for (bool loaded : {false, true}) {
        if ((loaded && !loadedRuns) || (!loaded && !idleRuns))
            continue;
        for (bool on : {false, true})
            if ((on && lowOn) || (!on && lowOff))
                if ((loaded ? frames : idleFrames) > 0)
                    Accuracy(loaded ? frames : idleFrames, loaded, on);
    }
    if (stops > 0)
        StopLatency(stops, loadedRuns);
    return 0;
}
