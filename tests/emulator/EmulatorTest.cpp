// The emulated ECU: a plausible scripted run, the port names it answers, and replay of a
// recording, through the port module's virtual-port hook.
#include "acquisition/ReadingControl.h"
#include "acquisition/VirtualTime.h"
#include "common/TestFolder.h"
#include "emulator/EcuEmulator.h"
#include "emulator/EcuScript.h"
#include "files/RecordingFile.h"
#include "recording/Decode.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <mutex>

#include <condition_variable>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

const Settings kUnits{}; // MAP kPa, direct coolant sensor, valve in percent, throttle in degrees

long double Value(int k, const EcuSample& s) {
    return *AnalogValue(k, s.Bytes[static_cast<size_t>(k - 1)], kUnits);
}
bool Bit(const EcuSample& s, int byte, int bit) {
    return ((s.Bytes[static_cast<size_t>(byte - 1)] >> bit) & 1) != 0;
}

TEST(EcuScript, RunsThroughEveryPhaseInOrderWithConsistentValues) {
    std::vector<EcuPhase> order;
    std::map<EcuPhase, int> frames;
    long double lastCoolant = -100;
    int mixtureSwitches = 0, closedLoopFrames = 0;
    long double topSpeed = 0;
    for (int n = 0; n < kEcuFramesPerLoop; ++n) {
        const EcuSample s = EcuScriptSample(n);
        if (order.empty() || order.back() != s.Phase)
            order.push_back(s.Phase);
        ++frames[s.Phase];
        const long double inj = Value(1, s), rpm = Value(4, s), map = Value(5, s), coolant = Value(6, s),
                          throttle = Value(7, s), speed = Value(8, s);
        SCOPED_TRACE(n);
        EXPECT_GE(coolant, lastCoolant - 0.5L); // the engine only warms up
        lastCoolant = coolant;
        EXPECT_EQ(inj > 0, rpm > 0);               // no injection without rotation
        EXPECT_EQ(Bit(s, 12, 1), throttle < 0.5L); // idle contact closed exactly when the throttle is
        EXPECT_EQ(Bit(s, 11, 1), coolant < 40);    // cold engine
        EXPECT_TRUE(Bit(s, 12, 7));
        if (speed > 0) {
            EXPECT_GE(rpm, 800);
            EXPECT_FALSE(Bit(s, 12, 3)); // not in neutral while moving
        }
        EXPECT_GT(map, 15);
        EXPECT_LT(map, 105);
        EXPECT_LT(inj, 10);
        topSpeed = std::max(topSpeed, speed);
        switch (s.Phase) {
        case EcuPhase::Stopped:
            EXPECT_EQ(rpm, 0);
            EXPECT_GT(map, 95); // atmospheric pressure with the engine off
            EXPECT_NEAR(static_cast<double>(coolant), 15, 2);
            break;
        case EcuPhase::Cranking:
            EXPECT_TRUE(Bit(s, 12, 0));
            EXPECT_GE(rpm, 150);
            EXPECT_LE(rpm, 300);
            break;
        case EcuPhase::ColdIdle:
            EXPECT_FALSE(Bit(s, 12, 0));
            EXPECT_GE(rpm, 850);
            EXPECT_LE(rpm, 1300);
            EXPECT_FALSE(Bit(s, 11, 5)); // open loop while cold
            break;
        case EcuPhase::Hold:
            EXPECT_GE(rpm, 2500);
            EXPECT_LE(rpm, 3000);
            EXPECT_GT(throttle, 5);
            break;
        case EcuPhase::ClosedLoopIdle:
        case EcuPhase::BackToIdle:
        case EcuPhase::FinalIdle:
            EXPECT_GE(rpm, 700);
            EXPECT_LE(rpm, 850);
            break;
        case EcuPhase::Drive:
            EXPECT_GE(rpm, 750);
            EXPECT_LE(rpm, 2600);
            break;
        }
        if (Bit(s, 11, 5)) {
            ++closedLoopFrames;
            if (n > 0 && Bit(EcuScriptSample(n - 1), 11, 5) &&
                Bit(EcuScriptSample(n - 1), 12, 4) != Bit(s, 12, 4))
                ++mixtureSwitches;
            // The oxygen sensor voltage agrees with the mixture bit.
            EXPECT_EQ(Value(9, s) > 0.45L, Bit(s, 12, 4));
            EXPECT_EQ(Value(10, s) > 0.45L, Bit(s, 12, 5));
        }
    }
    EXPECT_EQ(order, (std::vector<EcuPhase>{EcuPhase::Stopped, EcuPhase::Cranking, EcuPhase::ColdIdle,
                                            EcuPhase::ClosedLoopIdle, EcuPhase::Hold, EcuPhase::BackToIdle,
                                            EcuPhase::Drive, EcuPhase::FinalIdle}));
    EXPECT_GE(mixtureSwitches, closedLoopFrames * 9 / 10); // a switch about every frame (1.34 s)
    EXPECT_GE(frames[EcuPhase::Hold], 10);
    EXPECT_GE(frames[EcuPhase::Drive], 30);
    EXPECT_NEAR(static_cast<double>(topSpeed), 60, 5);
    EXPECT_GT(lastCoolant, 75); // warm by the end of the loop
    // After-start enrichment right after the start only.
    EXPECT_TRUE(Bit(EcuScriptSample(static_cast<int>(12.5 / kEcuFramePeriod)), 11, 0));
    EXPECT_FALSE(Bit(EcuScriptSample(static_cast<int>(40 / kEcuFramePeriod)), 11, 0));
}

Recording Fixture(int n) {
    Recording r;
    for (int i = 0; i < n; ++i) {
        Frame f;
        for (size_t k = 1; k <= 10; ++k)
            f.Analog[k] = static_cast<uint8_t>(i * 37 + static_cast<int>(k) * 11 + 3);
        for (size_t k = 1; k <= 12; ++k)
            f.Ident[k] = ((i + static_cast<int>(k)) % 3) != 0;
        for (size_t k = 0; k < 8; ++k) {
            f.Flags11[k] = ((i >> (k % 4)) & 1) != 0;
            f.Flags12[k] = ((i + static_cast<int>(k)) % 2) != 0;
        }
        f.TailBit = i % 3 == 0;
        f.FrameTime = (10 * 3600 + i) * 1000;
        r.Frames.push_back(f);
    }
    return r;
}

class EmulatedPort : public TestFolderTest {
protected:
    void SetUp() override { RegisterEcuEmulator(); }
    void TearDown() override { serial::CloseCOM(); }
};

TEST_F(EmulatedPort, OpensUnderSimInAnyLetterCase) {
    for (const char* name : {"SIM", "sim", "Sim", "sIm"}) {
        EXPECT_TRUE(ChoosePort(name, false)) << name;
        uint32_t w = 0xFFFF;
        EXPECT_TRUE(serial::GetModem(&w));
        EXPECT_TRUE(w == 0 || w == 0x20) << w;
        EXPECT_FALSE(serial::AccessCOM("SIM")); // exclusive while open
    }
    for (const char* name : {"SIMX", "SI", "SIM:", "SIM:/no/such/file.dvg"})
        EXPECT_FALSE(ChoosePort(name, false)) << name;
    EXPECT_TRUE(ProbePorts().empty()); // only COM1..COM50 are probed
}

TEST_F(EmulatedPort, TheLineIsLowAfterTheOpenThenTheGapBegins) {
    EcuEmulator e;
    uint32_t w = 0;
    EXPECT_FALSE(e.ModemStatus(w)); // closed
    const int64_t before = EcuClockNs();
    ASSERT_TRUE(e.Open("SIM"));
    ASSERT_TRUE(e.ModemStatus(w));
    if (EcuClockNs() - before < EcuEmulator::kStartDelayNs) {
        EXPECT_EQ(w, 0u);
    }
    EXPECT_EQ(e.Frames().size(), static_cast<size_t>(kEcuFramesPerLoop));
    e.Close();
    EXPECT_FALSE(e.ModemStatus(w));
    EXPECT_TRUE(e.Frames().empty());
}

// After the low stretch the line stays at level 1 for the first gap's extra 300 ms and its own 15
// bit times: a receiver that starts up to ~300 ms late still sees a gap of over 13 bit times.
// Only reads whose whole bracket of clock readings lies inside a stretch are judged, so the
// machine's speed cannot decide the outcome.
TEST_F(EmulatedPort, TheFirstGapIsLongEnoughForAReceiverStartedLate) {
    EcuEmulator e;
    const int64_t before = EcuClockNs();
    ASSERT_TRUE(e.Open("SIM"));
    const int64_t after = EcuClockNs();
    const int64_t gapFrom = after + EcuEmulator::kStartDelayNs;
    const int64_t frameFrom =
        before + EcuEmulator::kStartDelayNs + EcuEmulator::kFirstGapExtraNs + 15 * 8'200'000;
    int judged = 0;
    for (int64_t t = EcuClockNs(); t < frameFrom; t = EcuClockNs()) {
        uint32_t w = 0;
        ASSERT_TRUE(e.ModemStatus(w));
        const int64_t readEnd = EcuClockNs();
        if (t >= gapFrom && readEnd < frameFrom) {
            ASSERT_NE(w, 0u) << "level 0 at " << (t - after) / 1'000'000 << " ms after the open";
            ++judged;
        }
    }
    EXPECT_GT(judged, 0);
}

TEST_F(EmulatedPort, ReplaysTheFramesOfARecording) {
    const Recording r = Fixture(5);
    const std::string path = (dir_ / "drive.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, r));
    EcuEmulator e;
    ASSERT_TRUE(e.Open("SIM:" + path));
    const std::vector<RxFrame> frames = e.Frames();
    ASSERT_EQ(frames.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const RxFrame want = RxFrameOf(r.Frames[i]);
        EXPECT_EQ(frames[i].Ident, want.Ident);
        EXPECT_EQ(frames[i].Data, want.Data);
        EXPECT_EQ(frames[i].TailBit, want.TailBit);
        for (size_t b = 1; b <= 10; ++b)
            EXPECT_EQ(ByteValue(frames[i].Data[b - 1]), r.Frames[i].Analog[b]);
    }
    // Not a recording: refused, so the port choice reports the name.
    const std::string junk = (dir_ / "junk.dvg").string();
    { std::ofstream(junk) << "hello\r\n"; }
    EXPECT_FALSE(e.Open("SIM:" + junk));
}

TEST_F(EmulatedPort, TheNoisyLineCarriesBurstsInEveryFifthFrame) {
    const Recording r = Fixture(6);
    const std::string path = (dir_ / "noisy.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, r));
    EXPECT_EQ(EcuEmulator::FileOf("SIM:+NOISE:" + path), path);
    EXPECT_EQ(EcuEmulator::FileOf("sim:+noise"), "");
    EXPECT_EQ(EcuEmulator::FileOf("SIM:" + path), path);
    for (const std::string& name :
         {std::string("SIM:+NOISE"), std::string("sim:+Noise"), "SIM:+NOISE:" + path})
        EXPECT_TRUE(ChoosePort(name, false)) << name;
    EXPECT_FALSE(ChoosePort("SIM:+NOISE:", false));
    EXPECT_FALSE(ChoosePort("SIM:+NOISY", false)); // a file of that name, which does not exist
    // The same frames as the plain replay; only the line differs, in frames 0 and 5.
    EcuEmulator plain, noisy;
    ASSERT_TRUE(plain.Open("SIM:" + path));
    ASSERT_TRUE(noisy.Open("SIM:+NOISE:" + path));
    ASSERT_EQ(noisy.Frames().size(), 6u);
    WaveformOptions o;
    const LineWaveform clean(plain.Frames(), o);
    o.NoiseEvery = EcuEmulator::kNoiseEvery;
    const LineWaveform burst(plain.Frames(), o);
    for (size_t k = 0; k < 6; ++k) {
        const int64_t stopMiddle = burst.IdentStartNs(k) + (15 + 5 * 11 + 9) * 8'200'000 + 4'100'000;
        EXPECT_EQ(burst.Level(stopMiddle), k % 5 != 0) << k;
        EXPECT_TRUE(clean.Level(stopMiddle)) << k;
    }
}

// Sets (value) or removes (nullptr) an environment variable.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// Virtual time: chosen by DVIGATRON_SIM_TIME at the open (or by the test's own choice), the line
// moves only with the receiver's counter, a limit holds it still until Idle is raised, and only
// the open emulated port has such a time: a real port chosen after it has none.
TEST_F(EmulatedPort, OnVirtualTimeTheLineMovesOnlyWithTheReceiversCounter) {
    EcuEmulator& sim = RegisterEcuEmulator();
    struct Case {
        const char* env; // DVIGATRON_SIM_TIME, nullptr: unset
        bool onVirtual;
    };
    for (const Case& c :
         {Case{nullptr, false}, Case{"virtual", true}, Case{"real", false}, Case{"Virtual", false}}) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        SetEnvironment("DVIGATRON_SIM_TIME", c.env);
        ASSERT_TRUE(ChoosePort("SIM", false));
        EXPECT_EQ(sim.OnVirtualTime(), c.onVirtual);
        EXPECT_EQ(serial::OpenPortVirtualTime() != nullptr, c.onVirtual);
    }
    SetEnvironment("DVIGATRON_SIM_TIME", nullptr);
    sim.UseVirtualTime(true); // the test's choice wins over the environment
    ASSERT_TRUE(ChoosePort("SIM", false));
    sim.UseVirtualTime(std::nullopt);
    serial::VirtualTime* time = serial::OpenPortVirtualTime();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->NowNs(), 0);

    // The line after the open is low for 100 ms whatever the real time, until the counter moves.
    uint32_t w = 0xFF;
    ASSERT_TRUE(serial::GetModem(&w));
    EXPECT_EQ(w, 0u);
    SharedFlag idle{false};
    VirtualTimeClock clock(*time, idle);
    clock.SleepUntil(EcuEmulator::kStartDelayNs + 1);
    ASSERT_TRUE(serial::GetModem(&w));
    EXPECT_EQ(w, 0x20u); // the first gap
    const int64_t before = clock.Now();
    EXPECT_EQ(clock.Now() - before, VirtualTimeClock::kStepNs);

    // One frame let through: time stops at the end of its tail cell plus one bit time, in the
    // next gap, and goes on once Idle is raised.
    sim.LetFramesThrough(1);
    const int64_t limit = time->Limit();
    const LineWaveform* wave = sim.Wave();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(limit, sim.SessionStartNs() + wave->FrameEndNs(0) + 8'200'000);
    idle = true;
    clock.SleepUntil(limit + 1'000'000);
    EXPECT_EQ(time->NowNs(), limit + 1'000'000);
    sim.LetFramesThrough(EcuEmulator::kAllFrames);
    EXPECT_EQ(time->Limit(), serial::VirtualTime::kNoLimit);

    // A real port after it: the emulated port is left, and with it its time.
    EXPECT_FALSE(ChoosePort("COM1", false)); // the test's device folder is empty
    EXPECT_EQ(serial::OpenPortVirtualTime(), nullptr);
}

// A virtual-time receiver held at a limit waits in real time and ends once Idle is raised; the
// runner starts it on the port's virtual time without any clock given.
TEST_F(EmulatedPort, AReceiverHeldAtTheLimitEndsOnStop) {
    EcuEmulator& sim = RegisterEcuEmulator();
    sim.UseVirtualTime(true);
    ASSERT_TRUE(ChoosePort("SIM", false));
    sim.UseVirtualTime(std::nullopt);
    sim.LetFramesThrough(2);
    SharedFlag idle{false};
    FrameQueue queue;
    std::mutex m;
    std::condition_variable handed;
    int notified = 0;
    ReceiverLinks links;
    links.queue = &queue;
    links.notify = [&] {
        std::lock_guard lock(m);
        ++notified;
        handed.notify_all();
    };
    ReceiverRunner runner(idle);
    runner.Start(false, links);
    serial::VirtualTime* time = serial::OpenPortVirtualTime();
    ASSERT_NE(time, nullptr);
    {
        // Both frames let through are handed over; the bound only keeps a broken run from hanging.
        std::unique_lock lock(m);
        handed.wait_for(lock, std::chrono::seconds(120), [&] { return notified >= 2; });
    }
    EXPECT_LE(time->NowNs(), time->Limit()) << "held at the limit, never past it while reading";
    idle = true; // from here on time passes freely, so every wait ends
    runner.Join();
    int frames = 0;
    while (queue.Pop())
        ++frames;
    EXPECT_EQ(frames, 2);
}

} // namespace
