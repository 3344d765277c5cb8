// Port probe and port choice on the real port module: pseudo-terminals linked into a device
// folder of our own stand in for serial ports, a registered virtual device for the emulator.
#include "acquisition/ReadingControl.h"
#include "FakePosixDevice.h"
#include "VirtualLine.h"
#include "acquisition/Receiver.h"
#include "serial/ComPort.h"
#include "serial/PortModule.h"
#include "serial/VirtualPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DeviceFolder : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dvg-acq-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder_ = tmpl;
        setenv("DVIGATRON_DEV_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        serial::CloseCOM();
        for (int fd : masters_)
            close(fd);
        fs::remove_all(folder_);
    }
    // Links <folder>/<device> to a fresh pseudo-terminal.
    void AddPty(const std::string& device) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        masters_.push_back(master);
        fs::create_symlink(ptsname(master), folder_ / device);
    }

    fs::path folder_;
    std::vector<int> masters_;
};

TEST_F(DeviceFolder, ProbeListsExactlyTheOpenablePortsInOrder) {
    AddPty("ttyS2");
    AddPty("ttyS0");
    AddPty("ttyUSB7"); // COM40
    fs::create_symlink(folder_ / "missing", folder_ / "ttyS5");
    EXPECT_EQ(ProbePorts(), (std::vector<std::string>{"COM1", "COM3", "COM40"}));
}

TEST_F(DeviceFolder, APortHeldAtProbeTimeIsNotListed) {
    AddPty("ttyS0");
    AddPty("ttyS1");
    ASSERT_TRUE(ChoosePort("COM2", false));
    EXPECT_EQ(ProbePorts(), (std::vector<std::string>{"COM1"}));
}

TEST_F(DeviceFolder, ChoosingAPortOpensItAndAFailureIsReported) {
    AddPty("ttyS0");
    EXPECT_TRUE(ChoosePort("COM1", true));
    EXPECT_FALSE(serial::AccessCOM("COM1")); // held by us now
    EXPECT_TRUE(ChoosePort("COM1", false));  // the same port again: closed first, reopened
    EXPECT_FALSE(ChoosePort("COM9", false)); // no such device
    EXPECT_TRUE(serial::AccessCOM("COM1"));  // the failed choice closed the port it held
}

// The production receiver body on a pty, on a virtual counter: a pty has no modem lines, so every
// status read fails, and after its other end closes they fail with EIO, as a vanished USB
// adapter's do. The receiver tells the port lost once, after 13 bit times of failed reads, then
// tries only every 5 ms instead of spinning, and a stop ends it. Virtual time makes the counts
// exact whatever the machine's load.
TEST_F(DeviceFolder, AReceiverOnAPortWhoseReadsFailTellsItAndDoesNotSpin) {
    AddPty("ttyS0");
    ASSERT_TRUE(ChoosePort("COM1", false));
    VirtualClock clock(1'000'000'000, 1'000); // 1 µs a reading
    struct CountingLine {
        VirtualClock& clock;
        std::vector<int64_t> reads; // virtual time of every status read
        bool GetModem(uint32_t* w) {
            reads.push_back(clock.Time());
            return serial::GetModem(w);
        }
    };
    CountingLine line{clock, {}};
    std::vector<std::pair<bool, int64_t>> told;
    SharedFlag idle{false};
    FrameQueue queue;
    ReceiverLinks links;
    links.queue = &queue;
    links.idle = &idle;
    links.portLost = [&](bool lost) { told.emplace_back(lost, clock.Time()); };
    constexpr int64_t kClose = 500'000'000, kStop = 1'500'000'000, kPause = 5'000'000;
    clock.At(kClose, [&] { // the other end goes away: the reads now fail with EIO
        close(masters_.back());
        masters_.pop_back();
    });
    clock.At(kStop, [&] { idle = true; });
    clock.SetLimit(10 * kStop); // a receiver that does not end fails the test instead of hanging it
    Receiver(Polarity::Direct, links).Execute(clock, line);

    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].first);
    ASSERT_FALSE(line.reads.empty());
    EXPECT_GT(told[0].second - line.reads.front(), 106'600'000) << "told before 13 bit times of failed reads";
    EXPECT_LT(told[0].second - line.reads.front(), 106'600'000 + kPause);
    // After the close, every try is followed by a 5 ms pause: never more than one try per 5 ms.
    const auto tries = std::count_if(line.reads.begin(), line.reads.end(),
                                     [](int64_t t) { return t >= kClose && t < kStop; });
    EXPECT_LE(tries, (kStop - kClose) / kPause + 1);
    EXPECT_GE(tries, (kStop - kClose) / (kPause + 1'000'000));
}

// The virtual device shows the order of effects of a port choice.
struct RecordingDevice : serial::VirtualDevice {
    std::vector<std::string> log;
    bool Open(std::string_view name) override {
        log.push_back("Open " + std::string(name));
        return name != "SIM:refuse";
    }
    void Close() override { log.push_back("Close"); }
    bool ModemStatus(uint32_t& status) override {
        status = 0x20;
        return true;
    }
};

TEST_F(DeviceFolder, ChoosingTheVirtualPortAgainClosesBeforeItOpens) {
    RecordingDevice device;
    serial::RegisterVirtualPort("SIM", &device);
    EXPECT_TRUE(ChoosePort("SIM", false));
    EXPECT_TRUE(ChoosePort("sim", true));
    EXPECT_FALSE(ChoosePort("SIM:refuse", true));
    EXPECT_EQ(device.log,
              (std::vector<std::string>{"Open SIM", "Close", "Open sim", "Close", "Open SIM:refuse"}));
    EXPECT_TRUE(ProbePorts().empty()); // never listed: only COM1..COM50 are probed
    serial::RegisterVirtualPort("SIM", nullptr);
}

// The line settings and time-outs a port choice applies, on the fake tty layer: 57600 baud,
// 8 data bits, no parity, one stop bit; DTR as the setting says, RTS off; and the read time-outs
// of an all-ones interval with the other four zero, under which a read returns at once with
// whatever has arrived.
class FakePortChoice : public testing::Test {
protected:
    void SetUp() override {
        fake_.Add("ttyS0");
        serial::UseSystemCalls(fake_);
    }
    void TearDown() override {
        serial::CloseCOM();
        serial::UseSystemCalls(serial::RealPosixCalls());
    }
    serial::testing::FakePosixDevice fake_;
};

TEST_F(FakePortChoice, AppliesTheLineSettingsAndTheImmediateReadTimeOut) {
    for (const bool dtr : {true, false, true}) {
        SCOPED_TRACE(dtr ? "DTR on" : "DTR off");
        serial::testing::FakeTty& tty = fake_.Tty("ttyS0");
        // Start from the opposite output levels and another line, so every setting must be made.
        tty.lines = (dtr ? 0 : TIOCM_DTR) | TIOCM_RTS;
        cfsetospeed(&tty.attr, B9600);
        cfsetispeed(&tty.attr, B9600);
        tty.attr.c_cflag = CS7 | PARENB | CSTOPB;
        ASSERT_TRUE(ChoosePort("COM1", dtr));

        const termios& t = fake_.Tty("ttyS0").attr;
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));
        EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B57600));
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB), 0u);
        EXPECT_EQ((tty.lines & TIOCM_DTR) != 0, dtr);
        EXPECT_EQ(tty.lines & TIOCM_RTS, 0);

        // The read time-outs: two bytes waiting and one more due 50 ms later. The read takes the
        // two at once and never waits for the third.
        tty.input = {0x41, 0x42};
        tty.arrivals = {{fake_.now + 50, {0x43}}};
        const int64_t before = fake_.now;
        uint8_t buffer[8] = {};
        uint32_t got = 99;
        ASSERT_TRUE(serial::RxDataCOM(buffer, sizeof buffer, &got));
        EXPECT_EQ(got, 2u);
        EXPECT_EQ(buffer[0], 0x41);
        EXPECT_EQ(buffer[1], 0x42);
        EXPECT_EQ(fake_.now, before) << "the read waited";
        tty.arrivals.clear();
    }
}

} // namespace
