// The receiver runner on real threads: hand-over ordering (run this under ThreadSanitizer), one
// receiver at a time, and the end of a receiver on stop and at destruction.
#include "VirtualLine.h"
#include "acquisition/ReadingControl.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

constexpr int64_t kNano = 1'000'000'000;

std::vector<RxFrame> Frames(int n) {
    std::vector<RxFrame> v;
    for (int i = 0; i < n; ++i) {
        std::array<uint8_t, 12> bytes{};
        for (size_t b = 0; b < 12; ++b)
            bytes[b] = static_cast<uint8_t>(i * 31 + static_cast<int>(b) * 7 + 1);
        std::array<bool, 12> ident{};
        for (size_t j = 0; j < 12; ++j)
            ident[j] = ((i + static_cast<int>(j)) % 3) == 0;
        v.push_back(MakeRxFrame(ident, bytes, i % 2 == 1));
    }
    return v;
}

// The intake's side of the hand-over, on the test's main thread: it takes each frame out of the
// queue after the receiver's notify, which waits until it has, so the frames are checked one by one.
struct Intake {
    std::mutex m;
    std::condition_variable cv;
    int notified = 0;
    int taken = 0;

    void Notify() { // receiver thread
        std::unique_lock lock(m);
        ++notified;
        cv.notify_all();
        cv.wait(lock, [&] { return taken == notified; });
    }
    void WaitNotified(int n) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return notified >= n; });
    }
    void Taken() {
        std::lock_guard lock(m);
        ++taken;
        cv.notify_all();
    }
};

TEST(ReceiverRunner, HandsFramesOverToTheIntakeThread) {
    SharedFlag idle{false};
    SharedFlag reduceCpuLoad{false};
    FrameQueue queue;
    Intake intake;
    const std::vector<RxFrame> sent = Frames(3);
    WaveformOptions o;
    o.Loop = true;
    const LineWaveform wave(sent, o);

    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.reduceCpuLoad = &reduceCpuLoad;
    links.notify = [&intake] { intake.Notify(); };
    ReceiverRunner runner(idle);
    runner.StartBody([&](bool) {
        VirtualClock clock(kNano, 20'000); // a fast fake counter: 20 µs a reading
        VirtualLine line(clock, wave);
        ReceiveFrames(Polarity::Direct, clock, line, links);
    });
    for (int n = 1; n <= 6; ++n) {
        intake.WaitNotified(n);
        const std::optional<HandedFrame> handed = queue.Pop();
        ASSERT_TRUE(handed.has_value());
        const RxFrame got = handed->Frame;
        const RxFrame& want = sent[static_cast<size_t>(n - 1) % sent.size()];
        EXPECT_EQ(got.Ident, want.Ident) << n;
        EXPECT_EQ(got.Data, want.Data) << n;
        EXPECT_EQ(got.TailBit, want.TailBit) << n;
        if (n == 6)
            idle = true; // stop before letting the receiver go on
        intake.Taken();
    }
    runner.Join();
    EXPECT_FALSE(runner.Running());
}

// A start right after a stop: the old receiver has not seen Idle yet and the state switch has
// already lowered it again. The new receiver must begin only after the old one has ended.
TEST(ReceiverRunner, NeverRunsTwoReceiversTogether) {
    SharedFlag idle{false};
    std::atomic<int> active{0};
    std::atomic<int> most{0};
    std::atomic<int> bodies{0};
    const LineWaveform wave({}, WaveformOptions{}); // an idle line: waits for the identifier
    auto body = [&](bool) {
        const int now = ++active;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        ++bodies;
        VirtualClock clock(kNano, 50'000);
        VirtualLine line(clock, wave);
        ReceiverLinks links;
        FrameQueue queue;
        links.queue = &queue;
        links.idle = &idle;
        ReceiveFrames(Polarity::Direct, clock, line, links);
        --active;
    };
    ReceiverRunner runner(idle);
    for (int round = 0; round < 20; ++round) {
        runner.StartBody(body);
        idle = true;  // stop ...
        idle = false; // ... and the next start's state switch, before the receiver could look
    }
    EXPECT_FALSE(idle.Load()); // the runner gave Idle back as it found it
    idle = true;
    runner.Join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(bodies.load(), 20);
    EXPECT_EQ(active.load(), 0);
}

TEST(ReceiverRunner, DestructionEndsARunningReceiver) {
    SharedFlag idle{false};
    std::atomic<bool> ended{false};
    {
        ReceiverRunner runner(idle);
        runner.StartBody([&](bool) {
            const LineWaveform wave({}, WaveformOptions{});
            VirtualClock clock(kNano, 50'000);
            VirtualLine line(clock, wave);
            ReceiverLinks links;
            FrameQueue queue;
            links.queue = &queue;
            links.idle = &idle;
            ReceiveFrames(Polarity::Inverse, clock, line, links);
            ended = true;
        });
    }
    EXPECT_TRUE(ended.load());
}

// The production receivers on the platform counter: whatever the port does, Idle ends them.
TEST(ReceiverRunner, ProductionReceiversEndOnStop) {
    for (bool invertingCable : {false, true}) {
        SharedFlag idle{false};
        FrameQueue queue;
        ReceiverLinks links;
        links.queue = &queue;
        std::atomic<int> infos{0};
        links.info = [&infos](std::string_view) { ++infos; };
        ReceiverRunner runner(idle);
        runner.Start(invertingCable, links);
        idle = true;
        runner.Join();
        EXPECT_FALSE(runner.Running());
        EXPECT_EQ(infos.load(), 0); // the platform has a counter
        EXPECT_TRUE(queue.Empty());
    }
}

} // namespace
