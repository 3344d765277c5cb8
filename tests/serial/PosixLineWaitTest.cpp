// The POSIX port's wait for a modem-line change, on the fake tty layer and its virtual clock: the
// ioctls and the line mask, the time-out (also when its first signal comes before the ioctl),
// the counted changes, and the answers of a pty and of a device that went away. Then the real
// wake-up timer and a real pty, which must refuse at once.
#include "FakePosixDevice.h"
#include "serial/ComPort.h"
#include "serial/PosixPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace serial {
namespace {

using testing::FakePosixDevice;
using testing::FakeTty;
using testing::LineEvent;
using Log = std::vector<std::string>;

std::string Hex(unsigned long v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%lx", v);
    return b;
}

class PosixLineWaitTest : public ::testing::Test {
protected:
    PosixLineWaitTest() : port(fake) {
        fake.Add("ttyS0");
        fake.Add("ttyUSB0");
    }
    std::string OpenCom1() {
        EXPECT_TRUE(port.OpenCOM("COM1"));
        fake.TakeLog();
        return std::to_string(port.StoredHandle());
    }
    FakeTty& com1() { return fake.Tty("ttyS0"); }
    FakePosixDevice fake;
    PosixPort port;
};

TEST_F(PosixLineWaitTest, WaitsInTiocmiwaitOnTheFourInputLinesAndReadsTheWordAndTheCounters) {
    const std::string fd = OpenCom1();
    com1().lineEvents.push_back({30, TIOCM_DSR});
    EXPECT_TRUE(port.CanWaitForLineChange());
    fake.TakeLog();
    const LineChange c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsDsr);
    EXPECT_EQ(c.changes, 1u);
    EXPECT_EQ(fake.now, 30); // woken by the change, not by the time-out
    EXPECT_FALSE(fake.WakeArmed());
    // TIOCMGET (kept out of the log) before and after; the time-out repeats every millisecond.
    EXPECT_EQ(fake.TakeLog(), (Log{"ioctl " + fd + " TIOCGICOUNT", "arm 100 1",
                                   "ioctl-interruptible " + fd + " TIOCMIWAIT " +
                                       Hex(TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CD),
                                   "disarm", "ioctl " + fd + " TIOCGICOUNT"}));
}

TEST_F(PosixLineWaitTest, TimeOutGivesTheWordAsItIs) {
    OpenCom1();
    com1().lines = TIOCM_DSR | TIOCM_CTS | TIOCM_DTR; // DTR, an output, is never reported
    const LineChange c = port.WaitForLineChange(50);
    EXPECT_EQ(c.result, LineWait::TimedOut);
    EXPECT_EQ(c.word, kMsDsr | kMsCts);
    EXPECT_EQ(c.changes, 0u);
    EXPECT_EQ(fake.now, 50);
    EXPECT_FALSE(fake.WakeArmed());
}

// The time-out's signal may come before the ioctl has begun (the thread was preempted between
// the two): the repeating wake-up then ends the wait one millisecond later, never not at all.
TEST_F(PosixLineWaitTest, AWakeUpLostBeforeTheIoctlCostsARepeatNotAWaitForGood) {
    OpenCom1();
    for (int lost : {1, 3}) {
        fake.now = 0;
        fake.lostWakeUps = lost;
        const LineChange c = port.WaitForLineChange(50);
        EXPECT_EQ(c.result, LineWait::TimedOut) << lost;
        EXPECT_EQ(fake.now, 50 + lost) << lost;
        EXPECT_FALSE(fake.WakeArmed());
    }
}

// Another signal (a stop request, SA_RESTART or not) ends the ioctl too; the wait goes on until
// a change or its time.
TEST_F(PosixLineWaitTest, AnotherSignalDoesNotEndTheWaitEarly) {
    OpenCom1();
    fake.strayInterruptsAt = {10, 20};
    com1().lineEvents.push_back({40, TIOCM_DSR});
    EXPECT_EQ(port.WaitForLineChange(100).result, LineWait::Changed);
    EXPECT_EQ(fake.now, 40);

    fake.strayInterruptsAt = {45};
    EXPECT_EQ(port.WaitForLineChange(60).result, LineWait::TimedOut);
    EXPECT_EQ(fake.now, 100);
}

TEST_F(PosixLineWaitTest, ChangesAreCountedSinceThePreviousWaitReturned) {
    OpenCom1();
    FakeTty& tty = com1();
    tty.dsr = 17; // counted before this reading: not a change of this wait
    tty.lineEvents = {{10, TIOCM_DSR}, {20, TIOCM_DSR, 2}, {25, 0}, {26, TIOCM_DSR}, {27, 0}};
    LineChange c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.changes, 1u);
    // A spike shorter than the wake-up: two transitions, the level where it was.
    c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsDsr);
    EXPECT_EQ(c.changes, 2u);
    EXPECT_EQ(fake.now, 20);
    // Three edges while the receiver was busy between two waits: TIOCMIWAIT would wait for a
    // fourth; the counters give them at once, without a wait.
    fake.now = 30;
    fake.TakeLog();
    c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, 0u);
    EXPECT_EQ(c.changes, 3u);
    EXPECT_EQ(fake.now, 30);
    for (const std::string& call : fake.TakeLog())
        EXPECT_EQ(call.find("TIOCMIWAIT"), std::string::npos) << call;
    // Nothing since: a time-out with no change counted.
    c = port.WaitForLineChange(5);
    EXPECT_EQ(c.result, LineWait::TimedOut);
    EXPECT_EQ(c.changes, 0u);
}

// A driver that wakes a waiter but keeps no counters: the word tells a change between waits.
TEST_F(PosixLineWaitTest, WithoutCountersTheWordTellsAChangeAndNoneIsCounted) {
    OpenCom1();
    com1().hasCounters = false;
    EXPECT_FALSE(port.CanWaitForLineChange()); // the probe is the counters
    com1().lineEvents = {{10, TIOCM_CTS}, {15, 0}, {16, TIOCM_DSR}};
    LineChange c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsCts);
    EXPECT_EQ(c.changes, 0u);
    fake.now = 20;
    c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsDsr);
    EXPECT_EQ(fake.now, 20);
}

TEST_F(PosixLineWaitTest, ZeroTimeOutOnlyLooks) {
    OpenCom1();
    EXPECT_EQ(port.WaitForLineChange(0).result, LineWait::TimedOut);
    com1().lineEvents.push_back({0, TIOCM_RNG});
    const LineChange c = port.WaitForLineChange(0);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsRing);
    for (const std::string& call : fake.TakeLog())
        EXPECT_EQ(call.rfind("arm", 0), std::string::npos) << call;
}

// A pty (TIOCMGET, TIOCGICOUNT and TIOCMIWAIT: ENOTTY), a driver that counts but cannot wait
// (EINVAL or ENOTTY from TIOCMIWAIT): Unsupported at once, and the probe says no from then on,
// until the next open.
TEST_F(PosixLineWaitTest, APortThatCannotWaitSaysSoAtOnce) {
    struct Case {
        const char* what;
        bool modemReadable, counters;
        int waitError;
    };
    for (const Case& c : {Case{"pty", false, false, ENOTTY}, Case{"no wait, ENOTTY", true, true, ENOTTY},
                          Case{"no wait, EINVAL", true, true, EINVAL}}) {
        SCOPED_TRACE(c.what);
        fake.Add("ttyS0");
        OpenCom1();
        FakeTty& tty = com1();
        tty.modemReadable = c.modemReadable;
        tty.hasCounters = c.counters;
        tty.noCountersError = EINVAL;
        tty.hasModemWait = false;
        tty.noModemWaitError = c.waitError;
        EXPECT_EQ(port.CanWaitForLineChange(), c.counters);
        EXPECT_EQ(port.WaitForLineChange(1000).result, LineWait::Unsupported);
        EXPECT_EQ(fake.now, 0);
        EXPECT_FALSE(fake.WakeArmed());
        EXPECT_FALSE(port.CanWaitForLineChange());
        EXPECT_EQ(port.WaitForLineChange(1000).result, LineWait::Unsupported);
        port.CloseCOM();
    }
    fake.Add("ttyS0");
    OpenCom1();
    EXPECT_TRUE(port.CanWaitForLineChange());
}

TEST_F(PosixLineWaitTest, AVanishedOrClosedPortFails) {
    EXPECT_EQ(port.WaitForLineChange(10).result, LineWait::Failed); // never opened
    EXPECT_FALSE(port.CanWaitForLineChange());
    for (int error : {EIO, ENODEV, EBADF, ENXIO}) {
        SCOPED_TRACE(error);
        fake.Add("ttyS0");
        OpenCom1();
        com1().hasModemWait = false;
        com1().noModemWaitError = error; // what TIOCMIWAIT says of a hung-up tty
        EXPECT_EQ(port.WaitForLineChange(10).result, LineWait::Failed);
        EXPECT_FALSE(fake.WakeArmed());
        fake.Remove("ttyS0"); // the adapter pulled out: every call meets EIO
        EXPECT_EQ(port.WaitForLineChange(10).result, LineWait::Failed);
        EXPECT_FALSE(port.CanWaitForLineChange());
        port.CloseCOM();
        EXPECT_EQ(port.WaitForLineChange(10).result, LineWait::Failed);
    }
}

TEST_F(PosixLineWaitTest, WithoutAWakeUpNoWaitIsMade) {
    OpenCom1();
    fake.wakeUps = false; // the signal has another handler in this process
    EXPECT_FALSE(port.CanWaitForLineChange());
    com1().lineEvents.push_back({10, TIOCM_DSR});
    EXPECT_EQ(port.WaitForLineChange(100).result, LineWait::Unsupported);
    for (const std::string& call : fake.TakeLog())
        EXPECT_EQ(call.find("TIOCMIWAIT"), std::string::npos) << call;
    fake.wakeUps = true;
    EXPECT_TRUE(port.CanWaitForLineChange()); // not remembered as a refusal of the port
}

// The counters of another open (another device, same descriptor number or not) are no reference:
// the first wait of an open starts from its own.
TEST_F(PosixLineWaitTest, AReopenStartsTheCountAfresh) {
    OpenCom1();
    com1().lineEvents.push_back({10, TIOCM_DSR});
    EXPECT_EQ(port.WaitForLineChange(100).changes, 1u);
    port.CloseCOM();
    fake.Tty("ttyUSB0").dsr = 500;
    fake.Tty("ttyUSB0").lineEvents.push_back({20, TIOCM_CTS});
    ASSERT_TRUE(port.OpenCOM("COM33"));
    const LineChange c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsCts);
    EXPECT_EQ(c.changes, 1u);
}

// The real wake-up: armed with a first expiry that passes before the blocking call begins, the
// repeat still ends the call (EINTR, not the call's own 10 s). Disarmed, nothing interrupts.
TEST(RealWakeUp, ARepeatEndsABlockingCallThatBeganAfterTheFirstSignal) {
    PosixCalls& real = RealPosixCalls();
    ASSERT_TRUE(real.CanWakeUp());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_TRUE(real.ArmWakeUp(1, 1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (std::chrono::steady_clock::now() < until) {
    } // the first expiries come and go here, before the call
    pollfd p{pipeFds[0], POLLIN, 0};
    const int r = real.Poll(&p, 1, 10'000);
    const int error = errno;
    real.DisarmWakeUp();
    EXPECT_EQ(r, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_EQ(real.Poll(&p, 1, 20), 0); // disarmed: the call runs to its own time-out
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// A pty, as a user without an adapter has: the port refuses the wait at once instead of blocking.
TEST(RealPty, RefusesTheWaitAtOnce) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    PosixPort port(RealPosixCalls());
    ASSERT_TRUE(port.OpenCOM(name)) << name;
    EXPECT_FALSE(port.CanWaitForLineChange());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WaitForLineChange(5'000).result, LineWait::Unsupported);
    // Generous: it returns from its first ioctl, far under the 5 s a blocked wait would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    port.CloseCOM();
    close(slave);
    close(master);
}

} // namespace
} // namespace serial
