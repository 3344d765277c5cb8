// Receiver accuracy in real time: the production receiver thread reads N frames of the emulated
// ECU's scripted run through "SIM" (optionally with every core loaded by a CPU hog) and every
// frame is compared with the one sent. Reports bad and lost frames and the receiver thread's CPU
// use. Then the stop latency: time from raising Idle to the receiver thread's end, over many
// stops at random moments.
//
// Usage: bench_acq_receiver [frames, default 200] [stops, default 40] [--idle: no CPU hog]
#include "acquisition/EcuEmulator.h"
#include "acquisition/EcuScript.h"
#include "acquisition/PlatformClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "bench_acq_hog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <time.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The platform clock, noting how late the receiver saw each of its timed deadlines pass (the
// first counter reading after it, which the sample read follows) and whether a blocking sleep
// before it ended only after the deadline.
struct ProbeClock {
    PlatformClock clock;
    int64_t deadline = 0;
    bool pending = false;
    int64_t samples = 0, worstLateNs = 0, over500us = 0, over1ms = 0, wakesPastDeadline = 0;
    int64_t Frequency() { return clock.Frequency(); }
    int64_t Now() {
        const int64_t now = clock.Now();
        if (pending && now > deadline) {
            pending = false;
            const int64_t late = now - deadline;
            ++samples;
            worstLateNs = std::max(worstLateNs, late);
            over500us += late >= 500'000;
            over1ms += late >= 1'000'000;
        }
        return now;
    }
    void Yield() { clock.Yield(); }
    bool SleepsBeforeDeadlines() { return clock.SleepsBeforeDeadlines(); }
    void SleepUntil(int64_t t) {
        clock.SleepUntil(t);
        wakesPastDeadline += clock.Now() > deadline;
    }
    void Deadline(int64_t d) {
        deadline = d;
        pending = true;
    }
};

bool Same(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

void Accuracy(int frames, bool loaded) {
    const std::vector<RxFrame> script = EcuScriptFrames();
    if (!ChoosePort("SIM", false)) {
        std::fprintf(stderr, "cannot open SIM\n");
        std::exit(1);
    }
    SharedFlag idle{false}, ready{false}, lowCP{true};
    RxFrame buffer;
    std::mutex m;
    std::condition_variable cv;
    std::vector<RxFrame> got;
    ReceiverLinks links;
    links.buffer = &buffer;
    links.frameReady = &ready;
    links.idle = &idle;
    links.lowCP = &lowCP;
    links.notify = [&] {
        std::lock_guard lock(m);
        got.push_back(buffer);
        ready = false;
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
        probe.emplace(ProbeClock{PlatformClock(rt)});
        PortLine line;
        Thread(links).Execute(*probe, line);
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

    // Frames come in script order from frame 0; a lost frame shows as a skip to a later one.
    int identical = 0, bad = 0, lost = 0;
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
            ++k;
        }
    }
    std::printf("receiver: %d frames through SIM, %s, policy %s: identical %d, bad %d, lost %d; "
                "%.1f s, receiver thread CPU %.1f s = %.1f %% of one core\n",
                frames, loaded ? "every core loaded" : "idle machine", realtime ? "FIFO" : "normal",
                identical, bad, lost, wall, cpu, 100 * cpu / wall);
    std::printf("receiver deadlines: %lld seen, latest %.1f µs after its deadline, %lld at 0.5 ms or more, "
                "%lld at 1 ms or more; %lld sleeps ended past their deadline\n",
                static_cast<long long>(probe->samples), static_cast<double>(probe->worstLateNs) / 1000,
                static_cast<long long>(probe->over500us), static_cast<long long>(probe->over1ms),
                static_cast<long long>(probe->wakesPastDeadline));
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
        SharedFlag idle{false}, ready{false}, lowCP{true};
        RxFrame buffer;
        ReceiverLinks links;
        links.buffer = &buffer;
        links.frameReady = &ready;
        links.lowCP = &lowCP;
        SteadyClock::time_point ended;
        ReceiverRunner runner(idle);
        runner.StartBody([&](bool rt) {
            links.idle = &idle;
            Thread(links).Execute(rt);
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
    int frames = 200, stops = 40;
    bool loaded = true;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0)
            loaded = false;
        else if (positional++ == 0)
            frames = std::atoi(argv[i]);
        else
            stops = std::atoi(argv[i]);
    }
    RegisterEcuEmulator();
    if (frames > 0)
        Accuracy(frames, loaded);
    if (stops > 0)
        StopLatency(stops, loaded);
    return 0;
}
