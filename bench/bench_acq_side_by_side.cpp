// The receiver's designs side by side in real time: five real-time threads decode the same
// emulated line (the ECU's scripted frames, looping) at the same moment, so that their processor
// time and precision come from one run on one machine state:
//   off     the production receiver with ReduceCpuLoad off (sleeps with a 1 ms lead, polls the rest)
//   on      the production receiver with ReduceCpuLoad on (the low-load path)
//   exact   the exact-sleep floor: the same reads as "on" (three a bit, a start cell looked at
//           three times), each by one absolute sleep exactly to its time, and nothing else; it is
//           told every start edge by the line itself, so it spends nothing on finding them
//   spin    the receiver that never sleeps (ReduceCpuLoad off, polling at SCHED_FIFO)
//   edges   the production receiver on the edge-wait path (ReduceCpuLoad on, EdgeClock.h) over the
//           emulated port's edge-wait model on real time (AdapterModel.h, a UART: a wait returns
//           30 µs after each change); its middle read is on the edge path's own time axis, so its
//           distance is T0's from the true edge (the wake-up latency and the 0.1 ms looks); its
//           wake-ups a frame are its waits
// Per design: CPU as a share of one core, frames right / bad (wrong or lost) / wrong unmarked /
// suspect, and the distance of each bit's middle read from the line's true cell middle (avg /
// p99 / p99.9 / max, µs). With --loaded every core this process may use runs a spinning process.
//
// Usage: bench_acq_side_by_side [frames per run, default 40] [runs, default 3] [--loaded]
//                               [--without-spin]
#include "acquisition/AdapterModel.h"
#include "acquisition/EdgeClock.h"
#include "acquisition/LineWaveform.h"
#include "acquisition/PlatformClock.h"
#include "acquisition/Receiver.h"
#include "acquisition/RxTiming.h"
#include "bench_acq_hog.h"
#include "emulator/EcuScript.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int64_t kTauNs = 8'200'000;

// The line as the ECU drives it, read at the platform clock's time (nanoseconds on Linux).
struct WaveLine {
    const LineWaveform* wave;
    int64_t start;
    bool GetModem(uint32_t* word) {
        *word = wave->ModemWord(PlatformClock(false).Now() - start);
        return true;
    }
};

// What one design measured in one run.
struct Outcome {
    double cpuShare = 0;
    int right = 0, wrong = 0, wrongUnmarked = 0, lost = 0, suspect = 0;
    std::vector<double> distanceUs;     // each bit's middle read from the true cell middle
    long long sleeps = 0, readings = 0; // wake-ups and counter readings
};

// The platform clock, noting for every middle read (the timed deadline's first status read) how
// far from the line's true cell middle it came: its lateness against T0's deadline plus T0's
// own distance from the true edge.
template <class Inner> struct ProbeClock {
    Inner clock;
    const LineWaveform* wave;
    int64_t start;
    bool naps;
    int64_t deadline = 0, edgeError = 0, t0 = 0;
    bool pending = false, reading = false;
    std::vector<double>* distance;
    int64_t Frequency() { return clock.Frequency(); }
    long long sleeps = 0, readings = 0;
    int64_t Now() {
        ++readings;
        const int64_t now = clock.Now();
        if (reading) {
            reading = false;
            distance->push_back(static_cast<double>(now - deadline + edgeError) / 1000);
        }
        return now;
    }
    void Yield() { clock.Yield(); }
    bool SleepsBeforeDeadlines() { return naps; }
    void SleepUntil(int64_t t) {
        ++sleeps;
        clock.SleepUntil(t);
    }
    // Only the deadlines of cell middles are samples; a cell's end is followed by the next
    // look-out's first look.
    void Deadline(int64_t d) {
        deadline = d;
        const double cells = static_cast<double>(d - t0) / kTauNs;
        pending = cells - static_cast<double>(static_cast<int64_t>(cells)) > 0.25;
    }
    void EdgeTaken(int64_t edge) {
        if constexpr (requires { clock.EdgeTaken(edge); })
            clock.EdgeTaken(edge);
        t0 = edge;
        const int64_t rel = edge - start;
        edgeError = rel - wave->LastEdgeAtOrBefore(rel);
    }
    // Called by the line before each status read: the first read after a deadline is its sample.
    void BeforeRead() {
        if (pending) {
            pending = false;
            reading = true;
        }
    }
};

struct ProbedLine {
    WaveLine line;
    ProbeClock<PlatformClock>* clock;
    bool GetModem(uint32_t* word) {
        clock->BeforeRead();
        return line.GetModem(word);
    }
};

// Sorts received frames into right, wrong and lost by their hand-over time: frame k of the line
// is handed over after its tail and before frame k+1 ends.
void Score(const LineWaveform& wave, int64_t start, int frames,
           const std::vector<std::pair<RxFrame, int64_t>>& got, Outcome& out) {
    std::vector<bool> seen(static_cast<size_t>(frames), false);
    const size_t n = wave.FrameCount();
    for (const auto& [f, at] : got) {
        out.suspect += f.Suspect();
        const int64_t k = (at - start - wave.IdentStartNs(0)) / wave.FrameNs();
        const bool placed = k >= 0 && k < frames && !seen[static_cast<size_t>(k)];
        const RxFrame& want = wave.Frames()[static_cast<size_t>(k) % n];
        if (placed && f.Ident == want.Ident && f.Data == want.Data && f.TailBit == want.TailBit) {
            ++out.right;
        } else {
            ++out.wrong;
            out.wrongUnmarked += !f.Suspect();
        }
        if (placed)
            seen[static_cast<size_t>(k)] = true;
    }
    for (bool s : seen)
        out.lost += !s;
}

// A production receiver (ReduceCpuLoad as given; sleeping before deadlines as given) on the line
// until `stopNs` (platform clock).
void RunReceiver(const LineWaveform& wave, int64_t start, int frames, bool reduceCpuLoad, bool sleeps,
                 std::atomic<bool>& stop, Outcome& out) {
    const bool realtime = RaiseThreadPriority();
    SharedFlag idle{false}, reduce{reduceCpuLoad};
    FrameQueue queue;
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    std::vector<std::pair<RxFrame, int64_t>> got;
    links.notify = [&] {
        while (const std::optional<HandedFrame> f = queue.Pop())
            got.push_back({f->Frame, PlatformClock(false).Now()});
        if (stop.load())
            idle = true;
    };
    ProbeClock<PlatformClock> clock{
        PlatformClock(realtime), &wave, start, sleeps && realtime, 0, 0, 0, false, false, &out.distanceUs};
    ProbedLine line{{&wave, start}, &clock};
    std::thread stopper([&] {
        while (!stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        idle = true;
    });
    const double c0 = ThreadCpuSeconds();
    const int64_t w0 = clock.Now();
    Receiver(Polarity::Direct, links).Execute(clock, line);
    out.cpuShare = (ThreadCpuSeconds() - c0) / (static_cast<double>(clock.Now() - w0) * 1e-9);
    out.sleeps = clock.sleeps;
    out.readings = clock.readings;
    stopper.join();
    Score(wave, start, frames, got, out);
}

// The production receiver on the edge-wait path (ReduceCpuLoad on) over the emulated port's
// edge-wait model on real time: each wait sleeps until 30 µs after the line's next change.
void RunEdges(const LineWaveform& wave, int64_t start, int frames, std::atomic<bool>& stop, Outcome& out) {
    const bool realtime = RaiseThreadPriority();
    SharedFlag idle{false}, reduce{true};
    FrameQueue queue;
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduce;
    std::vector<std::pair<RxFrame, int64_t>> got;
    links.notify = [&] {
        while (const std::optional<HandedFrame> f = queue.Pop())
            got.push_back({f->Frame, PlatformClock(false).Now()});
        if (stop.load())
            idle = true;
    };
    AdapterOptions uart;
    uart.EdgeWait = true;
    uart.LatencyNs = 30'000;
    AdapterModel model(wave, uart, nullptr, start);
    struct Changes {
        AdapterModel& model;
        serial::LineChange WaitForLineChange(uint32_t timeoutMs) { return model.Wait(timeoutMs); }
        bool GetModem(uint32_t* word) {
            *word = model.Read();
            return true;
        }
    } changes{model};
    PlatformClock platform(realtime);
    using Edges = EdgeClock<PlatformClock, Changes>;
    Edges edges(platform, changes, idle, &reduce);
    ProbeClock<Edges&> clock{edges, &wave, start, true, 0, 0, 0, false, false, &out.distanceUs};
    struct Line {
        Edges& edges;
        ProbeClock<Edges&>* clock;
        bool GetModem(uint32_t* word) {
            clock->BeforeRead();
            return edges.GetModem(word);
        }
    } line{edges, &clock};
    std::thread stopper([&] {
        while (!stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        idle = true;
    });
    const double c0 = ThreadCpuSeconds();
    const int64_t w0 = platform.Now();
    Receiver(Polarity::Direct, links).Execute(clock, line);
    out.cpuShare = (ThreadCpuSeconds() - c0) / (static_cast<double>(platform.Now() - w0) * 1e-9);
    out.sleeps = edges.Waits();
    out.readings = clock.readings;
    stopper.join();
    Score(wave, start, frames, got, out);
}

// The exact-sleep floor: told where each start edge is, it sleeps exactly to each read "on"
// takes (a start cell at +0, +0.4, +0.8 ms; each bit and stop cell at its middle and 0.4 ms
// either side; the tail likewise) and reads once on waking.
void RunExact(const LineWaveform& wave, int64_t start, int frames, Outcome& out) {
    const bool realtime = RaiseThreadPriority();
    const PlatformClock clock(realtime);
    WaveLine line{&wave, start};
    const int64_t spread = 400'000;
    auto readAt = [&](int64_t t) {
        ++out.sleeps;
        ++out.readings;
        clock.SleepUntil(t);
        uint32_t w = 0;
        line.GetModem(&w);
        return w != 0;
    };
    auto bit = [&](int64_t middle) {
        int ones = readAt(middle - spread);
        ones += readAt(middle);
        out.distanceUs.push_back(static_cast<double>(clock.Now() - middle) / 1000);
        ones += readAt(middle + spread);
        return ones >= 2;
    };
    std::vector<std::pair<RxFrame, int64_t>> got;
    const double c0 = ThreadCpuSeconds();
    const int64_t w0 = clock.Now();
    const size_t n = wave.FrameCount();
    for (int k = 0; k < frames; ++k) {
        const int64_t ident = start + wave.IdentStartNs(static_cast<size_t>(k) % n) +
                              static_cast<int64_t>(static_cast<size_t>(k) / n) * wave.CycleNs();
        RxFrame f;
        for (int i = 0; i < 3; ++i)
            readAt(ident + i * spread);
        for (int i = 1; i <= 12; ++i)
            f.Ident[static_cast<size_t>(i - 1)] = bit(ident + CeilOffset(1'000'000'000, i + 0.5L));
        bit(ident + CeilOffset(1'000'000'000, 13.5L));
        int64_t byteStart = ident + 15 * kTauNs;
        for (int b = 0; b < 12; ++b, byteStart += 11 * kTauNs) {
            for (int i = 0; i < 3; ++i)
                readAt(byteStart + i * spread);
            for (int j = 1; j <= 8; ++j)
                f.Data[static_cast<size_t>(b)][static_cast<size_t>(j - 1)] =
                    bit(byteStart + CeilOffset(1'000'000'000, j + 0.5L));
            bit(byteStart + CeilOffset(1'000'000'000, 9.5L));
        }
        f.TailBit = !bit(byteStart - 11 * kTauNs + RoundOffset(1'000'000'000, 11.5L));
        got.push_back({f, clock.Now()});
    }
    out.cpuShare = (ThreadCpuSeconds() - c0) / (static_cast<double>(clock.Now() - w0) * 1e-9);
    Score(wave, start, frames, got, out);
}

struct Stats {
    double avg = 0, p99 = 0, p999 = 0, max = 0;
};
Stats StatsOf(std::vector<double> v) {
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += std::abs(x);
    s.avg = sum / static_cast<double>(v.size());
    auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))]; };
    s.p99 = at(0.99);
    s.p999 = at(0.999);
    s.max = v.back();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    int frames = 40, runs = 3;
    bool loaded = false, spin = true;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--loaded")
            loaded = true;
        else if (a == "--without-spin")
            spin = false;
        else if (positional++ == 0)
            frames = std::atoi(argv[i]);
        else
            runs = std::atoi(argv[i]);
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    const unsigned cores = static_cast<unsigned>(CPU_COUNT(&cpus));
    std::printf("designs side by side, %d frames a run, %s, %u cores usable\n", frames,
                loaded ? "every usable core loaded" : "idle machine", cores);
    const char* names[] = {"off", "on", "exact", "spin", "edges"};
    std::vector<std::vector<Outcome>> all(5);
    for (int r = 0; r < runs; ++r) {
        WaveformOptions o;
        o.Loop = true;
        const LineWaveform wave(EcuScriptFrames(), o);
        // The line starts (level 0, then the first gap) shortly after the threads do. Not later:
        // every design's CPU share counts the wait, and the low-load path looks at a line held at
        // 0 every 0.3 ms (a second's wait added 60 wake-ups a frame to a 40-frame run). The
        // threads start at real-time priority (below), so the spinning processes cannot hold the
        // last of them back past the first gap.
        const int64_t start = PlatformClock(false).Now() + 300'000'000;
        const int64_t endNs = start + wave.IdentStartNs(0) + static_cast<int64_t>(frames) * wave.FrameNs();
        std::unique_ptr<CpuHog> hog;
        if (loaded)
            hog = std::make_unique<CpuHog>(static_cast<unsigned>(frames * 1.5 + 30), cores);
        std::atomic<bool> stop{false};
        std::vector<Outcome> got(5);
        // The designs' threads start at real-time priority (a new thread inherits its creator's
        // policy): at the normal policy a loaded machine can hold a new thread back for hundreds
        // of milliseconds, past the line's start, and its first frame is lost for no fault of its
        // own. The hogs, forked before, and the next run's, forked after the policy is back, stay
        // at the normal policy.
        const bool creatorRealtime = RaiseThreadPriority();
        std::vector<std::thread> threads;
        threads.emplace_back([&] { RunReceiver(wave, start, frames, false, true, stop, got[0]); });
        threads.emplace_back([&] { RunReceiver(wave, start, frames, true, true, stop, got[1]); });
        threads.emplace_back([&] { RunExact(wave, start, frames, got[2]); });
        if (spin)
            threads.emplace_back([&] { RunReceiver(wave, start, frames, false, false, stop, got[3]); });
        threads.emplace_back([&] { RunEdges(wave, start, frames, stop, got[4]); });
        if (creatorRealtime) {
            sched_param normal{};
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
        }
        while (PlatformClock(false).Now() < endNs - 2 * kTauNs)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop = true;
        for (std::thread& t : threads)
            t.join();
        hog.reset();
        for (size_t d = 0; d < 5; ++d) {
            if (d == 3 && !spin)
                continue;
            const Outcome& g = got[d];
            const Stats s = StatsOf(g.distanceUs);
            std::printf(
                "run %d %-5s CPU %6.2f %% | right %d bad %d (wrong %d, unmarked %d; lost %d) suspect %d "
                "| middle read from the true middle, µs: avg %.0f p99 %.0f p99.9 %.0f max %.0f "
                "| a frame: %.0f sleeps, %.0f counter readings\n",
                r + 1, names[d], 100 * g.cpuShare, g.right, g.wrong + g.lost, g.wrong, g.wrongUnmarked,
                g.lost, g.suspect, s.avg, s.p99, s.p999, s.max, static_cast<double>(g.sleeps) / frames,
                static_cast<double>(g.readings) / frames);
            all[d].push_back(g);
        }
        std::fflush(stdout);
    }
    std::printf("\n| design | CPU %% of a core, min / median / max | bad frames (unmarked) per run | "
                "p99.9 distance µs, min / median / max |\n|---|---|---|---|\n");
    for (size_t d = 0; d < 5; ++d) {
        if (all[d].empty())
            continue;
        std::vector<double> cpu, p999;
        std::string bad;
        for (const Outcome& g : all[d]) {
            cpu.push_back(100 * g.cpuShare);
            p999.push_back(StatsOf(g.distanceUs).p999);
            bad += (bad.empty() ? "" : ", ") + std::to_string(g.wrong + g.lost) + " (" +
                   std::to_string(g.wrongUnmarked) + ")";
        }
        std::sort(cpu.begin(), cpu.end());
        std::sort(p999.begin(), p999.end());
        std::printf("| %s | %.2f / %.2f / %.2f | %s | %.0f / %.0f / %.0f |\n", names[d], cpu.front(),
                    cpu[cpu.size() / 2], cpu.back(), bad.c_str(), p999.front(), p999[p999.size() / 2],
                    p999.back());
    }
    return 0;
}
