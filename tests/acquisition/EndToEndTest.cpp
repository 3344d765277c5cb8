// End to end in real time: the production receiver thread (platform counter, time-critical
// priority) reads the emulated port replaying a recording, and every frame it hands over must be
// the one that was sent, bit for bit, in order. About 14 s.
#include "acquisition/EcuEmulator.h"
#include "acquisition/ReadingControl.h"
#include "files/RecordingFile.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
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

    SharedFlag idle{false}, frameReady{false}, lowCP{true};
    RxFrame buffer;
    std::mutex m;
    std::condition_variable cv;
    std::vector<RxFrame> got;
    ReceiverLinks links;
    links.buffer = &buffer;
    links.frameReady = &frameReady;
    links.lowCP = &lowCP;
    links.notify = [&] {
        std::lock_guard lock(m);
        if (frameReady.Load(std::memory_order_acquire))
            got.push_back(buffer);
        frameReady = false;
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
    // order, bit for bit (the fixture's frames are all different).
    auto same = [](const RxFrame& a, const RxFrame& b) {
        return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
    };
    size_t first = 0;
    while (first < sent.Frames.size() && !same(got[0], RxFrameOf(sent.Frames[first])))
        ++first;
    ASSERT_LT(first, sent.Frames.size()) << "the first frame received was never sent";
    for (size_t i = 0; i < got.size(); ++i) {
        const RxFrame want = RxFrameOf(sent.Frames[(first + i) % sent.Frames.size()]);
        EXPECT_EQ(got[i].Ident, want.Ident) << i << " faults " << int{got[i].Faults};
        EXPECT_EQ(got[i].Data, want.Data) << i << " faults " << int{got[i].Faults};
        EXPECT_EQ(got[i].TailBit, want.TailBit) << i;
    }
}

} // namespace
