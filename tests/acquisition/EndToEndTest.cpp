// End to end on virtual time: the production receiver thread, started by ReceiverRunner as the
// program starts it, reads the emulated port replaying a recording, with the port's line and the
// receiver on one virtual time, so the run is exact whatever the machine's load. Every frame must
// be the one that was sent, bit for bit, in order, from the first; on a disturbed line and clock
// exactly the disturbed frames are marked and counted. The same runs in real time, with their
// verdict over many frames, are the benchmark bench_acq_end_to_end.
#include "acquisition/DisturbedClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "acquisition/VirtualTime.h"
#include "common/TestFolder.h"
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

bool SameBits(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

// A recording in a folder of its own, the emulated port replaying it on virtual time, and the
// intake's side of the hand-over on the test's thread.
class EndToEnd : public TestFolderTest {
protected:
    void TearDown() override {
        serial::CloseCOM();
        emulator_->UseVirtualTime(std::nullopt);
    }
    // Opens "<prefix><fixture>" on virtual time, letting `frames` frames through.
    void Open(const std::string& prefix, const Recording& sent, int frames) {
        const std::string path = (dir_ / "fixture.dvg").string();
        ASSERT_TRUE(SaveRecordingFile(path, sent));
        emulator_ = &RegisterEcuEmulator();
        emulator_->UseVirtualTime(true);
        ASSERT_TRUE(ChoosePort(prefix + path, false));
        ASSERT_TRUE(emulator_->OnVirtualTime());
        emulator_->LetFramesThrough(frames);
        links_.queue = &queue_;
        links_.idle = &idle_;
        links_.reduceCpuLoad = &reduceCpuLoad_;
        links_.notify = [this] {
            std::lock_guard lock(m_);
            cv_.notify_all();
        };
    }
    // Waits until n frames were handed over (the bound only catches a hang: they take
    // milliseconds), stops the receiver, and takes every frame queued.
    std::vector<RxFrame> TakeAfter(ReceiverRunner& runner, size_t n) {
        std::vector<RxFrame> got;
        {
            std::unique_lock lock(m_);
            cv_.wait_for(lock, std::chrono::seconds(120), [&] {
                while (const std::optional<HandedFrame> handed = queue_.Pop())
                    got.push_back(handed->Frame);
                return got.size() >= n;
            });
        }
        idle_ = true;
        runner.Join();
        while (const std::optional<HandedFrame> handed = queue_.Pop())
            got.push_back(handed->Frame);
        return got;
    }

    EcuEmulator* emulator_ = nullptr;
    SharedFlag idle_{false}, reduceCpuLoad_{true};
    FrameQueue queue_;
    ReceiverLinks links_;
    std::mutex m_;
    std::condition_variable cv_;
};

// Both load paths of the receiver; the emulated port holds its line still after the last frame
// let through, so exactly those frames arrive and nothing after them.
TEST_F(EndToEnd, RealReceiverThreadOnTheEmulatedPortGetsEveryFrameBitForBit) {
    constexpr int kFrames = 10;
    const Recording sent = Fixture(kFrames);
    for (const bool lowCpu : {true, false}) {
        SCOPED_TRACE(lowCpu ? "LowCP on" : "LowCP off");
        ASSERT_NO_FATAL_FAILURE(Open("SIM:", sent, 2 * kFrames)); // the loop twice
        reduceCpuLoad_ = lowCpu;
        idle_ = false;
        std::vector<RxFrame> got;
        {
            ReceiverRunner runner(idle_);
            runner.Start(false, links_);
            got = TakeAfter(runner, 2 * kFrames);
            EXPECT_EQ(runner.SuspectFrames(), 0);
        }
        ASSERT_EQ(got.size(), static_cast<size_t>(2 * kFrames));
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(SameBits(got[i], RxFrameOf(sent.Frames[i % kFrames]))) << "frame " << i;
            EXPECT_EQ(got[i].Faults, 0) << "frame " << i;
        }
        EXPECT_EQ(queue_.Lost(), 0);
        serial::CloseCOM();
    }
}

// The emulated ECU's noise bursts (frames 0 and 5 of the loop) and one sample held back 3 ms
// through the clock (in the third frame): exactly those frames are handed over marked and
// counted, the rest bit for bit.
TEST_F(EndToEnd, DisturbedFramesAreCountedAndTheOthersArriveIntact) {
    constexpr int kFrames = 6;
    const Recording sent = Fixture(kFrames);
    ASSERT_NO_FATAL_FAILURE(Open("SIM:+NOISE:", sent, kFrames));
    std::atomic<int> suspect{0};
    links_.suspectFrames = &suspect;
    serial::VirtualTime* time = serial::OpenPortVirtualTime();
    ASSERT_NE(time, nullptr);
    int64_t stalls = 0;
    std::vector<RxFrame> got;
    {
        ReceiverRunner runner(idle_);
        runner.StartVirtualBody([&](bool) {
            VirtualTimeClock virtualClock(*time, idle_);
            // Deadline 300 is data bit 7 of byte 2 of the third frame the receiver times (about
            // 135 a frame); 3 ms late it still lies in its cell, so only the mark tells.
            DisturbedClock<VirtualTimeClock> clock(virtualClock, 1'000'000, 300,
                                                   virtualClock.Frequency() * 3 / 1000);
            PortLine line;
            Receiver(Polarity::Direct, links_).Execute(clock, line);
            stalls = clock.Stalls();
        });
        got = TakeAfter(runner, kFrames);
    }
    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(stalls, 1);
    int marked = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        marked += got[i].Suspect();
        RxFrame want = RxFrameOf(sent.Frames[i]);
        if (i % EcuEmulator::kNoiseEvery == 0) {
            // The burst in byte 6 from the middle of data bit 8 through the stop cell.
            EXPECT_TRUE(got[i].Faults & kFaultStopCell);
            EXPECT_FALSE(got[i].Data[5][7]);
            want.Data[5][7] = false;
        } else if (i == 2) {
            EXPECT_TRUE(got[i].Faults & kFaultLateSample);
            EXPECT_FALSE(got[i].Faults & kFaultStopCell);
        } else {
            EXPECT_EQ(got[i].Faults, 0);
        }
        EXPECT_TRUE(SameBits(got[i], want));
    }
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(suspect.load(), 3);
}

} // namespace
