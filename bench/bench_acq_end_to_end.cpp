// The receiver end to end in real time, as the program reads the emulated port: the production
// receiver thread started by ReceiverRunner on the platform counter at time-critical priority,
// reading "SIM:" replaying a recording of distinct frames, every frame compared with the one sent.
// The deterministic form of these runs (on virtual time) is tests/acquisition/EndToEndTest.cpp;
// here the machine's real timing decides, so the figures belong to this machine and its load.
//
// Runs, each idle and with every core loaded by a CPU hog:
//   plain      the replay as sent;
//   disturbed  "SIM:+NOISE:" (a noise burst in every fifth frame) and one sample held back 3 ms
//              through the clock, as the old end-to-end test did.
// One verdict line per run: "frames right N / suspect N / wrong-unmarked N" (right: as sent and
// not marked; suspect: marked, whatever its bits; wrong-unmarked: differs from what was sent and
// not marked, the fault that must never happen), with the frames missed (a gap not seen) and lost
// (a full hand-over queue). Exit status 1 when any frame was wrong and unmarked.
//
// Usage: bench_acq_end_to_end [frames per run, default 30] [--idle | --loaded] [--lowcp=on|off]
#include "acquisition/DisturbedClock.h"
#include "acquisition/PlatformClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "bench_acq_hog.h"
#include "emulator/EcuEmulator.h"
#include "files/RecordingFile.h"
#include "serial/ComPort.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Distinct frames, with an all-ones byte and an all-ones flag byte among them.
Recording Fixture(int n) {
    Recording r;
    uint32_t x = 12345;
    auto next = [&x] {
        x = x * 1103515245u + 12345u;
        return x >> 16;
    };
    for (int i = 0; i < n; ++i) {
        Frame f;
        for (size_t k = 1; k <= 10; ++k)
            f.Analog[k] = static_cast<uint8_t>(next());
        f.Analog[1] = i == 2 ? 0xFF : f.Analog[1];
        for (size_t k = 1; k <= 12; ++k)
            f.Ident[k] = (next() & 1) != 0;
        for (size_t k = 0; k < 8; ++k) {
            f.Flags11[k] = (next() & 1) != 0;
            f.Flags12[k] = i == 4 ? true : (next() & 1) != 0;
        }
        f.TailBit = (next() & 1) != 0;
        r.Frames.push_back(f);
    }
    return r;
}

bool SameBits(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

struct Verdict {
    int right = 0, suspect = 0, wrongUnmarked = 0, missed = 0, lost = 0;
};

// Frames come in loop order; a frame the receiver did not see shows as a skip to a later one.
Verdict Judge(const std::vector<RxFrame>& got, const std::vector<RxFrame>& sent) {
    Verdict v;
    std::optional<size_t> k;
    for (const RxFrame& f : got) {
        std::optional<size_t> at;
        for (size_t skip = 0; skip < sent.size() && !at; ++skip) {
            const size_t i = k ? (*k + skip) % sent.size() : skip;
            if (SameBits(f, sent[i]))
                at = i;
        }
        if (f.Suspect())
            ++v.suspect;
        else if (at)
            ++v.right;
        else
            ++v.wrongUnmarked;
        if (at && k)
            v.missed += static_cast<int>((*at + sent.size() - *k) % sent.size());
        // A first frame that matches nothing cannot be placed: the next one places the loop.
        if (at)
            k = (*at + 1) % sent.size();
        else if (k)
            k = (*k + 1) % sent.size();
    }
    return v;
}

Verdict Run(const std::string& port, const std::vector<RxFrame>& sent, int frames, bool disturbed,
            bool lowCpu) {
    Verdict v;
    if (!ChoosePort(port, false)) {
        std::fprintf(stderr, "%s does not open\n", port.c_str());
        std::exit(1);
    }
    SharedFlag idle{false}, reduceCpuLoad{lowCpu};
    FrameQueue queue;
    std::mutex m;
    std::condition_variable cv;
    std::vector<RxFrame> got;
    ReceiverLinks links;
    links.queue = &queue;
    links.reduceCpuLoad = &reduceCpuLoad;
    links.notify = [&] {
        std::lock_guard lock(m);
        while (const std::optional<HandedFrame> handed = queue.Pop())
            got.push_back(handed->Frame);
        cv.notify_all();
    };
    {
        ReceiverRunner runner(idle);
        if (disturbed) {
            links.idle = &idle;
            runner.StartBody([&](bool realtime) {
                PlatformClock platform(realtime);
                // Deadline 300: a data bit of byte 2 of the third frame the receiver times.
                DisturbedClock<PlatformClock> clock(platform, 1'000'000, 300,
                                                    platform.Frequency() * 3 / 1000);
                PortLine line;
                Receiver(Polarity::Direct, links).Execute(clock, line);
            });
        } else {
            runner.Start(false, links);
        }
        std::unique_lock lock(m);
        while (got.size() < static_cast<size_t>(frames))
            if (cv.wait_for(lock, std::chrono::seconds(10)) == std::cv_status::timeout)
                std::fprintf(stderr, "\r%zu/%d frames", got.size(), frames);
        idle = true;
    }
    serial::CloseCOM();
    v = Judge(got, sent);
    v.lost = queue.Lost();
    return v;
}

} // namespace

int main(int argc, char** argv) {
    int frames = 30;
    bool idleRuns = true, loadedRuns = true, lowCpu = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0)
            loadedRuns = false;
        else if (std::strcmp(argv[i], "--loaded") == 0)
            idleRuns = false;
        else if (std::strcmp(argv[i], "--lowcp=off") == 0)
            lowCpu = false;
        else if (std::strcmp(argv[i], "--lowcp=on") == 0)
            lowCpu = true;
        else if (std::atoi(argv[i]) > 0)
            frames = std::atoi(argv[i]);
        else {
            std::fprintf(stderr,
                         "usage: bench_acq_end_to_end [frames] [--idle | --loaded] [--lowcp=on|off]\n");
            return 2;
        }
    }
    const auto dir = std::filesystem::temp_directory_path() / ("dvg-bench-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "fixture.dvg").string();
    const Recording fixture = Fixture(10);
    if (!SaveRecordingFile(path, fixture)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::vector<RxFrame> sent;
    for (const Frame& f : fixture.Frames)
        sent.push_back(RxFrameOf(f));
    EcuEmulator& emulator = RegisterEcuEmulator();
    emulator.UseVirtualTime(false); // real time, whatever the environment says

    int wrong = 0;
    for (const bool loaded : {false, true}) {
        if ((loaded && !loadedRuns) || (!loaded && !idleRuns))
            continue;
        for (const bool disturbed : {false, true}) {
            std::unique_ptr<CpuHog> hog;
            if (loaded)
                hog = std::make_unique<CpuHog>(static_cast<unsigned>(frames * 1.34 * 2 + 60));
            const Verdict v =
                Run(disturbed ? "SIM:+NOISE:" + path : "SIM:" + path, sent, frames, disturbed, lowCpu);
            hog.reset();
            std::printf("%-9s %-6s LowCP %-3s: frames right %d / suspect %d / wrong-unmarked %d (missed %d, "
                        "lost %d)\n",
                        disturbed ? "disturbed" : "plain", loaded ? "loaded" : "idle", lowCpu ? "on" : "off",
                        v.right, v.suspect, v.wrongUnmarked, v.missed, v.lost);
            std::fflush(stdout);
            wrong += v.wrongUnmarked;
        }
    }
    std::filesystem::remove_all(dir);
    return wrong > 0 ? 1 : 0;
}
