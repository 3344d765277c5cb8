// End to end in real time: the production receiver thread (platform counter, time-critical
// priority) reads the emulated port replaying a recording, and every frame it hands over must be
// the one that was sent, bit for bit, in order (about 14 s); and on a disturbed line and clock,
// the disturbed frames are counted as suspect and the others still arrive intact (about 9 s).
#include "acquisition/DisturbedClock.h"
#include "acquisition/PlatformClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "emulator/EcuEmulator.h"
#include "files/RecordingFile.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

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

TEST(EndToEnd, RealReceiverThreadOnTheEmulatedPortGetsEveryFrameBitForBit) {
    constexpr int kFrames = 10;
    const auto dir = std::filesystem::temp_directory_path() / ("dvg-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "fixture.dvg").string();
    const Recording sent = Fixture(kFrames);
    ASSERT_TRUE(SaveRecordingFile(path, sent));

    RegisterEcuEmulator();
    ASSERT_TRUE(ChoosePort("SIM:" + path, false));

    SharedFlag idle{false}, reduceCpuLoad{true};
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
        runner.Start(false, links);
        std::unique_lock lock(m);
        // 10 frames of 1.34 s; the limit only keeps a broken receiver from hanging the run.
        cv.wait_for(lock, std::chrono::seconds(40),
                    [&] { return got.size() >= static_cast<size_t>(kFrames); });
        idle = true;
    }
    serial::CloseCOM();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames));
    // The receiver normally starts within the 100 ms of low line after the open and so catches
    // the recording's first frame; a loaded machine may start the thread later, and then the
    // first frame it sees in full is a later one. From there on every frame must follow in
    // order, bit for bit (the fixture's frames are all different). The one exception is a frame
    // the receiver itself marks as suspect: a machine whose host takes the CPU away for
    // milliseconds (a busy virtual machine) can make a sample late, and the receiver says so.
    // Such a frame must not be the first (it could not be placed) and may come once in the run.
    auto same = [](const RxFrame& a, const RxFrame& b) {
        return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
    };
    size_t first = 0;
    while (first < sent.Frames.size() && !same(got[0], RxFrameOf(sent.Frames[first])))
        ++first;
    ASSERT_LT(first, sent.Frames.size()) << "the first frame received was never sent";
    int marked = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        marked += got[i].Suspect();
        const RxFrame want = RxFrameOf(sent.Frames[(first + i) % sent.Frames.size()]);
        if (same(got[i], want))
            continue;
        EXPECT_TRUE(got[i].Suspect()) << i << ": a wrong frame handed over as good";
    }
    EXPECT_LE(marked, 1);
}

// The emulated ECU's noise bursts (every fifth frame of the loop) and one sample held back 3 ms
// through the clock: those frames are handed over marked and counted, the rest bit for bit.
TEST(EndToEnd, DisturbedFramesAreCountedAndTheOthersArriveIntact) {
    constexpr int kFrames = 6;
    const auto dir = std::filesystem::temp_directory_path() / ("dvg-e2e-noise-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "fixture.dvg").string();
    const Recording sent = Fixture(kFrames);
    ASSERT_TRUE(SaveRecordingFile(path, sent));

    RegisterEcuEmulator();
    ASSERT_TRUE(ChoosePort("SIM:+NOISE:" + path, false));

    SharedFlag idle{false}, reduceCpuLoad{true};
    std::atomic<int> suspect{0};
    FrameQueue queue;
    std::mutex m;
    std::condition_variable cv;
    std::vector<RxFrame> got;
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduceCpuLoad;
    links.suspectFrames = &suspect;
    links.notify = [&] {
        std::lock_guard lock(m);
        while (const std::optional<HandedFrame> handed = queue.Pop())
            got.push_back(handed->Frame);
        cv.notify_all();
    };
    int64_t stalls = 0;
    {
        ReceiverRunner runner(idle);
        runner.StartBody([&](bool realtime) {
            PlatformClock platform(realtime);
            // Deadline 300 is data bit 7 of byte 2 of the third frame the receiver times (135 a frame).
            DisturbedClock<PlatformClock> clock(platform, 1'000'000, 300, platform.Frequency() * 3 / 1000);
            PortLine line;
            Receiver(Polarity::Direct, links).Execute(clock, line);
            stalls = clock.Stalls();
        });
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(40),
                    [&] { return got.size() >= static_cast<size_t>(kFrames); });
        idle = true;
    }
    serial::CloseCOM();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(stalls, 1);
    auto same = [](const RxFrame& a, const RxFrame& b) {
        return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
    };
    // Where in the loop the receiver began: the offset at which every unmarked frame matches.
    int marked = 0;
    for (const RxFrame& f : got)
        marked += f.Suspect();
    EXPECT_EQ(suspect.load(), marked);
    std::optional<size_t> first;
    for (size_t start = 0; start < sent.Frames.size() && !first; ++start) {
        bool all = true;
        for (size_t i = 0; i < got.size() && all; ++i)
            all = got[i].Suspect() || same(got[i], RxFrameOf(sent.Frames[(start + i) % sent.Frames.size()]));
        if (all)
            first = start;
    }
    ASSERT_TRUE(first.has_value()) << "an unmarked frame was received wrong";
    for (size_t i = 0; i < got.size(); ++i) {
        const size_t k = (*first + i) % sent.Frames.size();
        if (k % EcuEmulator::kNoiseEvery == 0) {
            EXPECT_TRUE(got[i].Faults & kFaultStopCell) << i; // the noise burst in byte 6
        }
    }
    EXPECT_TRUE(got[2].Faults & kFaultLateSample); // the held-back sample
    EXPECT_GE(marked, 2);
}

} // namespace
