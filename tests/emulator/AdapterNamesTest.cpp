// The adapter models as options of the emulated port's name ("SIM:+USB1", "SIM:+RTT1000",
// "SIM:+EDGES", combined with each other and with "+NOISE", "+SPARKS" and a file), and the
// production receiver thread reading through each, on virtual time: decoded right on the 1 ms
// models (on the edge-wait path where the port offers waits), every frame marked on 16 ms.
#include "acquisition/ReadingControl.h"
#include "acquisition/Receiver.h"
#include "common/TestFolder.h"
#include "emulator/EcuEmulator.h"
#include "files/RecordingFile.h"
#include "serial/ComPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Each name is parsed on its own and compared field by field with its row. Letter case does not
// matter. A group of options counts only as a whole: in "+EDGES+" the empty last piece turns the
// entire text into a file name, so edges stays false.
TEST(AdapterNames, OptionsCombineAndEveryOldNameMeansWhatItDid) {
    struct Case {
        const char* name;
        bool emulator, noise, sparks, edges;
        // In nanoseconds, while the numbers after +RTT and +EDGES in a name are microseconds and
        // the one after +USB milliseconds: +RTT100 gives a readNs of 100'000, +USB16 a refreshNs
        // of 16'000'000. Without a number the latency is 30'000.
        int64_t refreshNs, readNs, latencyNs;
        const char* file;
    };
    const Case cases[] = {
        {"SIM", true, false, false, false, 0, 0, 30'000, ""},
        {"sim:+noise", true, true, false, false, 0, 0, 30'000, ""},
        {"SIM:+SPARKS:a.dvg", true, false, true, false, 0, 0, 30'000, "a.dvg"},
        {"SIM:+NOISY", true, false, false, false, 0, 0, 30'000, "+NOISY"}, // a file, as always
        {"SIM:b.dvg", true, false, false, false, 0, 0, 30'000, "b.dvg"},
        {"SIM:+USB1", true, false, false, false, 1'000'000, 0, 30'000, ""},
        {"Sim:+usb16", true, false, false, false, 16'000'000, 0, 30'000, ""},
        {"SIM:+RTT100", true, false, false, false, 0, 100'000, 30'000, ""},
        {"SIM:+RTT1000:c.dvg", true, false, false, false, 0, 1'000'000, 30'000, "c.dvg"},
        {"SIM:+EDGES", true, false, false, true, 0, 0, 30'000, ""},
        {"SIM:+EDGES250", true, false, false, true, 0, 0, 250'000, ""},
        {"SIM:+SPARKS+EDGES:d.dvg", true, false, true, true, 0, 0, 30'000, "d.dvg"},
        {"SIM:+USB1+EDGES+NOISE", true, true, false, true, 1'000'000, 0, 30'000, ""},
        {"SIM:+USB0", true, false, false, false, 0, 0, 30'000, "+USB0"}, // no such option
        {"SIM:+EDGES+", true, false, false, false, 0, 0, 30'000, "+EDGES+"},
        {"SIMX", false, false, false, false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EcuEmulator::LineOptions> o = EcuEmulator::ParseName(c.name);
        // An ASSERT, because the checks below read through the optional.
        ASSERT_EQ(o.has_value(), c.emulator);
        if (!o)
            continue;
        EXPECT_EQ(o->noise, c.noise);
        EXPECT_EQ(o->sparks, c.sparks);
        EXPECT_EQ(o->adapter.EdgeWait, c.edges);
        EXPECT_EQ(o->adapter.RefreshNs, c.refreshNs);
        EXPECT_EQ(o->adapter.ReadNs, c.readNs);
        EXPECT_EQ(o->adapter.LatencyNs, c.latencyNs);
        EXPECT_EQ(EcuEmulator::FileOf(c.name), c.file);
    }
}

// The seed is fixed, so each run sends the same n frames and a failure can be repeated.
Recording Fixture(int n) {
    Recording r;
    uint32_t x = 777;
    auto next = [&x] {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, the lowest one simply alternating, so
        // the upper half is handed out; the flags below take a single bit of it.
        return x >> 16;
    };
    for (int i = 0; i < n; ++i) {
        Frame f;
        for (size_t k = 1; k <= 10; ++k)
            f.Analog[k] = static_cast<uint8_t>(next());
        f.Analog[3] = 60; // 1500 rpm: sparks at 50 a second
        for (size_t k = 1; k <= 12; ++k)
            f.Ident[k] = (next() & 1) != 0;
        for (size_t k = 0; k < 8; ++k) {
            f.Flags11[k] = (next() & 1) != 0;
            f.Flags12[k] = (next() & 1) != 0;
        }
        f.TailBit = (next() & 1) != 0;
        r.Frames.push_back(f);
    }
    return r;
}

// Leaves out the receiver's own mark, so that "right" and "marked" are counted independently: a
// frame can be both.
bool SameBits(const RxFrame& a, const RxFrame& b) {
    return a.Ident == b.Ident && a.Data == b.Data && a.TailBit == b.TailBit;
}

class AdapterPort : public TestFolderTest {
protected:
    // Also runs after a failed ASSERT has left the test early. The port is closed before the
    // fixture's folder, which holds the replayed file, is removed, and the time choice is cleared
    // so that later tests do not inherit it.
    void TearDown() override {
        serial::CloseCOM();
        RegisterEcuEmulator().UseVirtualTime(std::nullopt);
    }
};

TEST_F(AdapterPort, TheReceiverDecodesThe1MsModelsAndMarksEveryFrameOn16Ms) {
    constexpr int kFrames = 12;
    const Recording sent = Fixture(kFrames);
    const std::string path = (dir_ / "drive.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, sent));
    EcuEmulator& sim = RegisterEcuEmulator();
    // Must come before the port is chosen, since the kind of time is settled at the open.
    sim.UseVirtualTime(true);
    // Clean: the whole recording right and nothing marked. Right: the whole recording right, marks
    // allowed. AllMarked: something arrived and it was marked throughout. NoneWrongUnmarked: up to
    // two frames may be missing or wrong.
    enum class Expect { Clean, Right, AllMarked, NoneWrongUnmarked };
    struct Case {
        const char* prefix;
        bool edgePath;
        Expect expect;
    };
    const Case cases[] = {
        {"SIM:+USB1:", false, Expect::Clean},
        {"SIM:+RTT100:", false, Expect::Clean},
        {"SIM:+RTT1000:", false, Expect::Right}, // right, but each edge known only within 2 ms
        {"SIM:+EDGES:", true, Expect::Clean},
        {"SIM:+USB1+EDGES:", true, Expect::Clean},
        {"SIM:+USB16:", false, Expect::AllMarked},
        {"SIM:+USB16+EDGES:", true, Expect::AllMarked},
        {"SIM:+SPARKS+EDGES:", true, Expect::NoneWrongUnmarked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        ASSERT_TRUE(ChoosePort(c.prefix + path, false));
        // Set before the receiver starts, so that virtual time cannot run past the twelfth frame.
        sim.LetFramesThrough(kFrames);
        SharedFlag idle{false}, reduceCpuLoad{true};
        EXPECT_EQ(ReceiverWaitsForEdges(true), c.edgePath);
        FrameQueue queue;
        ReceiverLinks links;
        links.queue = &queue;
        links.reduceCpuLoad = &reduceCpuLoad;
        serial::VirtualTime* time = serial::OpenPortVirtualTime();
        ASSERT_NE(time, nullptr);
        {
            ReceiverRunner runner(idle);
            runner.Start(false, links);
            // The line holds still at its limit after the frames let through; the bound only
            // keeps a broken run from hanging.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (time->NowNs() < time->Limit() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Only after the limit is reached: raised earlier it would cut the reading short, and
            // without it a receiver held at the limit would never end and Join would hang. Once
            // joined, nothing more is queued, so an empty Pop below means the end.
            idle = true;
            runner.Join();
        }
        // Shows that edge waits were really used, not merely offered by the port.
        EXPECT_EQ(sim.Adapter()->Waits() > 0, c.edgePath);
        int right = 0, marked = 0, wrongUnmarked = 0, got = 0;
        for (int i = 0; const std::optional<HandedFrame> f = queue.Pop(); ++i) {
            ++got;
            // Frames are matched by position, so a lost frame shifts the later ones: with frame 3
            // missing, only 0 to 2 still line up.
            const bool same =
                i < kFrames && SameBits(f->Frame, RxFrameOf(sent.Frames[static_cast<size_t>(i)]));
            right += same;
            marked += f->Frame.Suspect();
            wrongUnmarked += !same && !f->Frame.Suspect();
        }
        switch (c.expect) {
        case Expect::Clean:
            EXPECT_EQ(right, kFrames);
            EXPECT_EQ(marked, 0);
            break;
        case Expect::Right:
            EXPECT_EQ(right, kFrames);
            break;
        case Expect::AllMarked:
            // Without this an empty queue would pass, as 0 equals 0.
            EXPECT_GT(got, 0);
            EXPECT_EQ(marked, got);
            break;
        case Expect::NoneWrongUnmarked:
            EXPECT_GE(right, kFrames - 2);
            break;
        }
        // Holds for each adapter model: damaged data may arrive, but not without a mark.
        EXPECT_EQ(wrongUnmarked, 0);
        serial::CloseCOM();
    }
}

} // namespace
