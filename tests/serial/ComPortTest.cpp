// The eighteen process-wide operations (ComPort.h) on the fake tty layer, and the virtual port.
#include "serial/ComPort.h"
#include "FakePosixDevice.h"
#include "serial/CommCodes.h"
#include "serial/PortModule.h"
#include "serial/VirtualPort.h"
#include "serial/Win32Port.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <thread>

namespace serial {
namespace {

using testing::FakePosixDevice;

// The backend contract at compile time: a fake with every operation conforms, one that lacks an
// operation or answers it with something else does not (both backends are checked where they are
// declared).
struct FakeBackend {
    // These bodies are never run: the concept looks only at whether each call compiles and at what
    // type it returns.
    bool AccessCOM(const char*) { return true; }
    bool OpenCOM(const char*) { return true; }
    bool CloseCOM() { return true; }
    bool SetCOM(uint32_t, uint32_t, uint32_t, uint32_t) { return true; }
    bool SetModCOM(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return true; }
    bool SetCOMTo(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return true; }
    bool SetCOMBuff(uint32_t, uint32_t) { return true; }
    bool EscFuncCOM(uint32_t) { return true; }
    bool GetModem(uint32_t*) { return true; }
    bool PurgeCOM() { return true; }
    bool FlushCOM() { return true; }
    bool TxByteCOM(uint32_t) { return true; }
    bool TxDataCOM(const void*, uint32_t, uint32_t*) { return true; }
    bool RxDataCOM(void*, uint32_t, uint32_t*) { return true; }
    bool ClrErrCOM(uint32_t*) { return true; }
    bool GetMaskCOM(uint32_t*) { return true; }
    bool SetMaskCOM(uint32_t) { return true; }
    bool WaitEventCOM(uint32_t*) { return true; }
    bool CanWaitForLineChange() { return false; }
    LineChange WaitForLineChange(uint32_t) { return {}; }
    void Detach() {}
    PortState State() const { return PortState::Empty; }
    OpenFailure LastFailure() const { return OpenFailure::None; }
};
struct WithoutWaitEvent : FakeBackend {
    // A function declared here hides every base overload of the same name, so the inherited
    // WaitEventCOM(uint32_t*) is no longer found. All other operations are still inherited, which
    // leaves this as the only reason to fail.
    void WaitEventCOM() = delete;
};
struct StatusAsInteger : FakeBackend {
    // An int converts to bool silently, so this case shows that the concept asks for the exact
    // return type and not just a convertible one.
    int GetModem(uint32_t*) { return 1; }
};
static_assert(PortBackend<FakeBackend>);
static_assert(!PortBackend<WithoutWaitEvent>);
static_assert(!PortBackend<StatusAsInteger>);
static_assert(PortBackend<PosixPort> && PortBackend<win::Win32Port>);

// A tiny virtual device: a modem word set by the test.
class TestDevice final : public VirtualDevice {
public:
    bool Open(std::string_view name) override {
        // The name arrives as a view, so it is copied to remain valid after the call.
        opened.push_back(std::string(name));
        return acceptOpen;
    }
    void Close() override { ++closes; }
    bool ModemStatus(uint32_t& status) override {
        // A refusal leaves status untouched; the tests check that GetModem passes this on to its
        // caller.
        if (!answer)
            return false;
        status = word.load();
        return true;
    }
    std::vector<std::string> opened;
    int closes = 0;
    bool acceptOpen = true;
    bool answer = true;
    // Atomic because GetModem, and with it ModemStatus, can run on the receiver's thread.
    std::atomic<uint32_t> word{kMsDsr};
};

class ComPortTest : public ::testing::Test {
protected:
    ComPortTest() {
        // The tests reach ttyS0 as COM1 and ttyS1 as COM2. No third device is added, so COM3
        // serves as the port that does not exist.
        fake.Add("ttyS0");
        fake.Add("ttyS1");
        UseSystemCalls(fake);
    }
    ~ComPortTest() override {
        // The destructor body runs before the members are destroyed, so the process-wide
        // registration and system calls let go of sim and fake while both still exist.
        RegisterVirtualPort("", nullptr);
        UseSystemCalls(RealPosixCalls());
    }
    FakePosixDevice fake;
    TestDevice sim;
};

TEST_F(ComPortTest, PortChoiceSequence) {
    EXPECT_EQ(CurrentPortState(), PortState::Empty);
    uint32_t word = 0;
    // Nothing has been opened yet, so closing, purging and reading the modem lines must all report
    // failure.
    EXPECT_FALSE(CloseCOM());
    EXPECT_FALSE(PurgeCOM());
    EXPECT_FALSE(GetModem(&word));
    EXPECT_TRUE(AccessCOM("COM1"));
    EXPECT_FALSE(AccessCOM("COM3"));
    ASSERT_TRUE(OpenCOM("COM1"));
    EXPECT_TRUE(SetCOMTo(kMaxDword, 0, 0, 0, 0));
    // The last two arguments are 1 and 0; the next check expects DTR raised and RTS low to match.
    // The mask there keeps other modem lines out of the comparison.
    EXPECT_TRUE(SetModCOM(57600, 8, kNoParity, kOneStopBit, 1, 0));
    EXPECT_EQ(fake.Tty("ttyS0").lines & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR);
    EXPECT_FALSE(AccessCOM("COM1"));
    // Raises the line on the fake tty behind the port's back; GetModem must translate the system's
    // TIOCM_DSR bit into kMsDsr.
    fake.Tty("ttyS0").lines |= TIOCM_DSR;
    EXPECT_TRUE(GetModem(&word));
    EXPECT_EQ(word, kMsDsr);
    EXPECT_TRUE(PurgeCOM());
    EXPECT_TRUE(CloseCOM());
    EXPECT_EQ(CurrentPortState(), PortState::Closed);
    EXPECT_FALSE(GetModem(&word));
    // A failed open does not leave the earlier state standing: it moves from Closed to Failed.
    EXPECT_FALSE(OpenCOM("COM3"));
    EXPECT_EQ(CurrentPortState(), PortState::Failed);
}

TEST_F(ComPortTest, VirtualPortAnswersGetModemAndNothingElseReachesTheSystem) {
    RegisterVirtualPort("SIM", &sim);
    // A name matches if it is the registered one in any letter case, alone or followed by a colon
    // and more text. A longer word or a dot after the name does not match.
    for (const char* name : {"SIM", "sim", "Sim:drive.dvg", "SIM:"})
        EXPECT_TRUE(IsVirtualPortName(name)) << name;
    for (const char* name : {"SIMX", "SI", "xSIM", "COM1", "SIM.dvg"})
        EXPECT_FALSE(IsVirtualPortName(name)) << name;
    EXPECT_TRUE(AccessCOM("SIM"));

    ASSERT_TRUE(OpenCOM("sim:Drive.dvg"));
    // The device receives the name as the caller wrote it, with its letter case and the part after
    // the colon.
    EXPECT_EQ(sim.opened, std::vector<std::string>{"sim:Drive.dvg"});
    EXPECT_TRUE(VirtualPortOpen());
    EXPECT_EQ(CurrentPortState(), PortState::Open);
    EXPECT_FALSE(AccessCOM("SIM")) << "the virtual port is exclusive too";
    // Empties the log after the open, so the emptiness check further down covers exactly the
    // operations in between.
    fake.TakeLog();

    uint32_t word = 0, count = 0;
    char buffer[4];
    EXPECT_TRUE(GetModem(&word));
    EXPECT_EQ(word, kMsDsr);
    sim.word = 0;
    EXPECT_TRUE(GetModem(&word));
    EXPECT_EQ(word, 0u);
    sim.answer = false;
    // A value that differs from the 0 read last, so a failed call that wrote to the word would be
    // noticed.
    word = kMsCts;
    EXPECT_FALSE(GetModem(&word));
    EXPECT_EQ(word, kMsCts);
    EXPECT_TRUE(SetCOMTo(kMaxDword, 0, 0, 0, 0));
    EXPECT_TRUE(SetModCOM(57600, 8, 0, 0, 1, 0));
    EXPECT_TRUE(SetCOM(57600, 8, 0, 0));
    EXPECT_TRUE(SetCOMBuff(1, 1));
    EXPECT_TRUE(EscFuncCOM(kSetDtr));
    EXPECT_TRUE(PurgeCOM());
    EXPECT_TRUE(FlushCOM());
    EXPECT_TRUE(TxByteCOM(1));
    // Output is reported as fully sent, 3 of 3 bytes, whereas reading succeeds with 0 bytes: this
    // port carries data in neither direction.
    EXPECT_TRUE(TxDataCOM("abc", 3, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(RxDataCOM(buffer, 4, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(ClrErrCOM(&word));
    EXPECT_TRUE(GetMaskCOM(&word));
    EXPECT_TRUE(SetMaskCOM(kEvDsr));
    // Returns without an event although the mask has just asked for DSR changes, so a caller
    // cannot take success alone as a change.
    EXPECT_TRUE(WaitEventCOM(&word));
    EXPECT_EQ(word, 0u);
    EXPECT_TRUE(fake.TakeLog().empty());

    EXPECT_TRUE(CloseCOM());
    EXPECT_EQ(sim.closes, 1);
    EXPECT_FALSE(VirtualPortOpen());
    EXPECT_EQ(CurrentPortState(), PortState::Closed);
    EXPECT_FALSE(GetModem(&word));
    EXPECT_FALSE(CloseCOM());
    EXPECT_TRUE(AccessCOM("SIM"));
}

TEST_F(ComPortTest, RefusedVirtualOpenIsAFailedOpen) {
    RegisterVirtualPort("SIM", &sim);
    sim.acceptOpen = false;
    uint32_t word = 0;
    EXPECT_FALSE(OpenCOM("SIM"));
    EXPECT_EQ(CurrentPortState(), PortState::Failed);
    // The device would still answer a status request, so this failure comes from the refused open.
    EXPECT_FALSE(GetModem(&word));
    EXPECT_FALSE(PurgeCOM());
}

TEST_F(ComPortTest, SwitchingBetweenRealAndVirtualPorts) {
    RegisterVirtualPort("SIM", &sim);
    ASSERT_TRUE(OpenCOM("COM1"));
    EXPECT_TRUE(PurgeCOM());
    EXPECT_TRUE(CloseCOM());
    ASSERT_TRUE(OpenCOM("SIM"));
    EXPECT_TRUE(CloseCOM());
    ASSERT_TRUE(OpenCOM("COM2"));
    // CTS on the real port differs from the virtual device's default DSR, so a call still routed
    // to the device would give the wrong word.
    fake.Tty("ttyS1").lines = TIOCM_CTS;
    uint32_t word = 0;
    EXPECT_TRUE(GetModem(&word));
    EXPECT_EQ(word, kMsCts);
    EXPECT_FALSE(VirtualPortOpen());
    EXPECT_EQ(sim.closes, 1);
}

TEST_F(ComPortTest, WithoutRegistrationSimIsNoPort) {
    EXPECT_FALSE(AccessCOM("SIM"));
    EXPECT_FALSE(OpenCOM("SIM"));
    // An unregistered name is turned down before any system call is made.
    EXPECT_TRUE(fake.TakeLog().empty());
}

// The receiver polls GetModem while the window thread reopens the port, real and virtual: every
// call either fails or reads one of the ports, and nothing else happens (run under TSan too).
TEST_F(ComPortTest, GetModemDuringReopens) {
    RegisterVirtualPort("SIM", &sim);
    // Each port gets a word of its own, so a successful read must equal exactly one of the two.
    fake.Tty("ttyS0").lines = TIOCM_DSR;
    sim.word = kMsCts;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, bad{0};
    std::thread receiver([&] {
        while (!stop.load()) {
            // A marker that neither port produces: after a failed call it must still be there,
            // otherwise the call wrote to the word.
            uint32_t w = 0x5A5A;
            if (GetModem(&w)) {
                ++reads;
                if (w != kMsDsr && w != kMsCts)
                    ++bad;
            } else if (w != 0x5A5A) {
                ++bad;
            }
        }
    });
    // Results are ignored on purpose, since the first round closes a port that was never opened.
    // Even rounds open SIM and odd ones COM1, so round 1999 leaves COM1 open.
    for (int i = 0; i < 2000; ++i) {
        PurgeCOM();
        CloseCOM();
        OpenCOM(i % 2 ? "COM1" : "SIM");
    }
    stop = true;
    // The receiver has to finish before the final close and before its counters are judged.
    receiver.join();
    CloseCOM();
    EXPECT_EQ(bad.load(), 0);
    // After 1000 opens of the real port, no descriptor may be left open on the fake.
    EXPECT_EQ(fake.OpenCount(), 0);
}

} // namespace
} // namespace serial
