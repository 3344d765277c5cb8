/*
 * Drives a serial port object against a scripted device layer, with no hardware and a clock that
 * is just a number. The usual path is: prepare a tty's fields, open the port, empty the call log,
 * run an operation, then compare its result with the log, the tty's state or the records the port
 * keeps. Taking the log empties it, so a test that compares calls must take it after its setup.
 * The checks also fix what a failure leaves behind: the port's state, the count of open
 * descriptors and the caller's result words.
 */
#include "serial/PosixPort.h"
#include "FakePosixDevice.h"
#include "serial/ComPort.h"
#include "serial/CommCodes.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace serial {
namespace {

using testing::FakePosixDevice;
using testing::FakeTty;
using Log = std::vector<std::string>;

// Lower-case hex without padding, so 240 gives "0xf0". Expected log entries are compared as whole
// strings, so this format has to match the one the log uses. A 64-bit value needs 19 characters
// with prefix and terminator, well inside the buffer.
std::string Hex(unsigned long v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%lx", v);
    return b;
}
// Built from the macros because their values differ between architectures. O_NONBLOCK keeps open()
// from waiting for a carrier, O_NOCTTY keeps the tty from becoming the controlling terminal, and
// O_CLOEXEC keeps the descriptor out of programs started later.
const std::string kOpenFlags = Hex(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
// LOCK_NB makes a lock held elsewhere an immediate failure instead of a wait.
const std::string kLockFlags = Hex(LOCK_EX | LOCK_NB);

class PosixPortTest : public ::testing::Test {
protected:
    // COM names count from 1 and ttyS names from 0, so these are COM1 and COM3. ttyS1 is left out
    // on purpose: tests use COM2 as the well-formed name with no device behind it.
    PosixPortTest() : port(fake) {
        fake.Add("ttyS0");
        fake.Add("ttyS2");
        fake.Add("ttyUSB0");
    }
    // Opens COM1 and forgets the calls that made it.
    int OpenCom1() {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return one. A failed open is reported here and the test carries on.
        EXPECT_TRUE(port.OpenCOM("COM1"));
        fake.TakeLog();
        return port.StoredHandle();
    }
    // Looks the tty up anew on each call, so it also works after a test has added ttyS0 again.
    FakeTty& com1() { return fake.Tty("ttyS0"); }
    // Must stay declared before the port: members are built in this order and destroyed in
    // reverse, so the port is gone before the layer it was built on.
    FakePosixDevice fake;
    PosixPort port;
};

TEST_F(PosixPortTest, OpenTakesThePortExclusivelyAsksLowLatencyAndReadsTheLine) {
    EXPECT_EQ(port.State(), PortState::Empty);
    ASSERT_TRUE(port.OpenCOM("COM3"));
    const int fd = port.StoredHandle();
    const std::string f = std::to_string(fd);
    // The order matters. The device type is checked before anything is changed, the exclusive mode
    // is queried before it is set so that another program's can be noticed, and the serial flags
    // are read before they are written back with one bit added. The error counters give the
    // starting point for later error reports, and the line settings come last.
    EXPECT_EQ(fake.TakeLog(),
              (Log{"open /fake/dev/ttyS2 " + kOpenFlags, "fstat " + f, "flock " + f + " " + kLockFlags,
                   "ioctl " + f + " TIOCGEXCL", "ioctl " + f + " TIOCEXCL", "ioctl " + f + " TIOCGSERIAL",
                   "ioctl " + f + " TIOCSSERIAL", "ioctl " + f + " TIOCGICOUNT", "tcgetattr " + f}));
    EXPECT_EQ(port.State(), PortState::Open);
    EXPECT_TRUE(fake.Tty("ttyS2").serialFlags & ASYNC_LOW_LATENCY);
    EXPECT_TRUE(fake.Tty("ttyS2").exclusive);
    // lockedBy holds the descriptor that owns the lock, which must be the one the port stored.
    EXPECT_EQ(fake.Tty("ttyS2").lockedBy, fd);
    // The line as the port had it.
    EXPECT_EQ(port.KeptLine().baudRate, 9600u);
    EXPECT_EQ(port.KeptLine().byteSize, 8);
    EXPECT_EQ(port.KeptLine().parity, kNoParity);
    EXPECT_EQ(port.KeptLine().stopBits, kOneStopBit);
}

TEST_F(PosixPortTest, LowLatencyIsOptional) {
    fake.Tty("ttyS2").hasSerialInfo = false; // ptys and many USB drivers
    // The port is not closed before the second open. That works because the two names lead to
    // different devices, so no lock is in the way, and the log then covers both opens.
    EXPECT_TRUE(port.OpenCOM("COM3"));
    fake.Tty("ttyUSB0").serialFlags = ASYNC_LOW_LATENCY; // already set: no write
    EXPECT_TRUE(port.OpenCOM("/fake/dev/ttyUSB0"));
    for (const std::string& call : fake.TakeLog())
        EXPECT_EQ(call.find("TIOCSSERIAL"), std::string::npos) << call;
}

TEST_F(PosixPortTest, FailedOpensLeaveNothingOpen) {
    // One way for an open to fail: spoil changes a fresh tty, name is what gets opened, and why is
    // the reason expected afterwards.
    struct Case {
        const char* what;
        std::function<void(FakeTty&)> spoil;
        const char* name;
        OpenFailure why;
    };
    // A malformed name and an absent device give the same reason. Exclusive mode and a foreign
    // lock are found by different calls, yet both count as Busy.
    const Case cases[] = {
        {"no such device", [](FakeTty&) {}, "COM2", OpenFailure::Missing},
        {"bad name", [](FakeTty&) {}, "COM0", OpenFailure::Missing},
        {"not a character device", [](FakeTty& t) { t.charDevice = false; }, "COM1", OpenFailure::NotAPort},
        {"taken by another user's program", [](FakeTty& t) { t.exclusive = true; }, "COM1",
         OpenFailure::Busy},
        {"locked by another process", [](FakeTty& t) { t.lockedBy = 7; }, "COM1", OpenFailure::Busy},
        {"not allowed to this user", [](FakeTty& t) { t.denied = true; }, "COM1", OpenFailure::Permission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Adding the tty again undoes the previous case's damage. Otherwise the tty that is no
        // character device would still be one when the Busy cases run.
        fake.Add("ttyS0");
        c.spoil(com1());
        EXPECT_FALSE(port.AccessCOM(c.name));
        EXPECT_FALSE(port.OpenCOM(c.name));
        EXPECT_EQ(port.LastFailure(), c.why);
        EXPECT_EQ(port.State(), PortState::Failed);
        // Some refusals come after open() has succeeded, for example at the lock. A count of zero
        // shows that the descriptor was closed again on those paths, by the probe as well as by
        // the open.
        EXPECT_EQ(fake.OpenCount(), 0);
        EXPECT_FALSE(port.GetModem(nullptr));
    }
}

TEST_F(PosixPortTest, BadNamesReachNoSystemCall) {
    // The range ends below 51, trailing characters and path tricks are refused, and so is a bare
    // tty name, although the full path /fake/dev/ttyS0 is accepted elsewhere. The empty log shows
    // that the name is judged before any open() is tried.
    for (const char* name : {"COM0", "COM51", "COM1x", "com1/../x", "", "ttyS0"}) {
        EXPECT_FALSE(port.AccessCOM(name));
        EXPECT_FALSE(port.OpenCOM(name));
        EXPECT_TRUE(fake.TakeLog().empty()) << name;
    }
    EXPECT_FALSE(port.OpenCOM(nullptr));
}

TEST_F(PosixPortTest, LineSettingsReadFailureStillLeavesThePortOpen) {
    OpenCom1();
    // Recognisable values for both kept records, stored while the port still works, so that the
    // failing reopen below can be seen to leave them alone.
    ASSERT_TRUE(port.SetCOMTo(1, 2, 3, 4, 5));
    ASSERT_TRUE(port.SetCOM(57600, 8, kNoParity, kOneStopBit));
    ASSERT_TRUE(port.CloseCOM());
    com1().failTcgetattr = true;
    // A false result does not mean that no port is held. Here the descriptor is good and the state
    // is Open, so operations work and the caller still has to close.
    EXPECT_FALSE(port.OpenCOM("COM1"));
    EXPECT_EQ(port.State(), PortState::Open);
    EXPECT_TRUE(port.PurgeCOM());
    // Neither record was read once the line settings failed: both keep what they held.
    EXPECT_EQ(port.KeptTimeOuts().readInterval, 1u);
    EXPECT_EQ(port.KeptTimeOuts().writeTotalConstant, 5u);
    EXPECT_EQ(port.KeptLine().baudRate, 57600u);
}

TEST_F(PosixPortTest, AccessOnAHeldPortFails) {
    // The probe really opens the device and closes it again, hence the count of zero on the next
    // line.
    EXPECT_TRUE(port.AccessCOM("COM1"));
    EXPECT_EQ(fake.OpenCount(), 0);
    OpenCom1();
    // A flock belongs to the open file description, not to the process. The probe's own open()
    // therefore collides with the lock this same port object holds.
    EXPECT_FALSE(port.AccessCOM("COM1"));
    EXPECT_FALSE(port.AccessCOM("/fake/dev/ttyS0"));
    EXPECT_TRUE(port.AccessCOM("COM3"));
    PosixPort other(fake); // a second port in the same process is refused as well
    EXPECT_FALSE(other.OpenCOM("COM1"));
    EXPECT_TRUE(port.CloseCOM());
    // Closing released the lock, so the same probe succeeds again.
    EXPECT_TRUE(port.AccessCOM("COM1"));
    EXPECT_EQ(fake.OpenCount(), 0);
}

TEST_F(PosixPortTest, ProbeAndCloseLeaveATtyThatOthersHoldOpenUsable) {
    const int getty = fake.Open("/fake/dev/ttyS0", O_RDWR); // another program, without a lock
    EXPECT_TRUE(port.AccessCOM("COM1"));
    // Exclusive mode sits on the tty, not on a descriptor, and outlasts a close while someone else
    // has the tty open. The probe must clear it explicitly, or new opens of this tty would be
    // refused long after the probe ended.
    EXPECT_FALSE(com1().exclusive);
    OpenCom1();
    EXPECT_TRUE(com1().exclusive);
    EXPECT_TRUE(port.CloseCOM());
    // The same rule for a real close: the mode set by the open is taken back although the tty
    // stays open elsewhere.
    EXPECT_FALSE(com1().exclusive);
    EXPECT_TRUE(fake.IsOpen(getty));
}

// Root gets past another program's TIOCEXCL at open(): the port is still that program's, and
// its exclusive mode must survive our probe.
TEST_F(PosixPortTest, AsRootAPortThatAnotherProgramHoldsExclusivelyIsNotTaken) {
    // With root set, open() succeeds in spite of the exclusive mode, so the refusal below has to
    // come from querying that mode on the new descriptor.
    fake.root = true;
    const int other = fake.Open("/fake/dev/ttyS0", O_RDWR); // no lock, TIOCEXCL only
    com1().exclusive = true;
    EXPECT_FALSE(port.AccessCOM("COM1"));
    EXPECT_FALSE(port.OpenCOM("COM1"));
    EXPECT_EQ(port.State(), PortState::Failed);
    EXPECT_TRUE(com1().exclusive) << "the other program lost its exclusive mode";
    // The one remaining descriptor is the other program's; both of our attempts closed theirs.
    EXPECT_EQ(fake.OpenCount(), 1);
    fake.Close(other);
    // The last close of a tty ends its exclusive mode, so nothing stands in the way any more.
    EXPECT_TRUE(port.OpenCOM("COM1"));
    EXPECT_FALSE(PosixPort(fake).AccessCOM("COM1")) << "the lock keeps our own port for us";
}

TEST_F(PosixPortTest, OpenDoesNotCloseTheOpenPortFirst) {
    const int first = OpenCom1();
    EXPECT_FALSE(port.OpenCOM("COM1")); // the old descriptor still holds the lock
    EXPECT_EQ(port.State(), PortState::Failed);
    EXPECT_TRUE(fake.IsOpen(first));
    // A failed attempt does not spoil the object: the next open can still succeed. The first
    // descriptor stays open throughout, so callers who want it gone must call CloseCOM before
    // opening again, as the port choice sequence further down does.
    EXPECT_TRUE(port.OpenCOM("COM3"));
    EXPECT_TRUE(fake.IsOpen(first));
}

// Every operation that needs an open port, called with harmless arguments.
std::vector<std::pair<const char*, std::function<bool(PosixPort&)>>> PortOperations() {
    // Static storage because the lambdas outlive this function and capture nothing; they can name
    // static variables without a capture, but not locals.
    static uint32_t word, count;
    static char buffer[4] = {};
    return {
        {"CloseCOM", [](PosixPort& p) { return p.CloseCOM(); }},
        {"SetCOM", [](PosixPort& p) { return p.SetCOM(9600, 8, 0, 0); }},
        {"SetModCOM", [](PosixPort& p) { return p.SetModCOM(9600, 8, 0, 0, 1, 1); }},
        {"SetCOMTo", [](PosixPort& p) { return p.SetCOMTo(kMaxDword, 0, 0, 0, 0); }},
        {"SetCOMBuff", [](PosixPort& p) { return p.SetCOMBuff(1024, 1024); }},
        {"EscFuncCOM", [](PosixPort& p) { return p.EscFuncCOM(kSetDtr); }},
        {"GetModem", [](PosixPort& p) { return p.GetModem(&word); }},
        {"PurgeCOM", [](PosixPort& p) { return p.PurgeCOM(); }},
        {"FlushCOM", [](PosixPort& p) { return p.FlushCOM(); }},
        {"TxByteCOM", [](PosixPort& p) { return p.TxByteCOM('A'); }},
        {"TxDataCOM", [](PosixPort& p) { return p.TxDataCOM(buffer, 4, &count); }},
        {"RxDataCOM", [](PosixPort& p) { return p.RxDataCOM(buffer, 4, &count); }},
        {"ClrErrCOM", [](PosixPort& p) { return p.ClrErrCOM(&word); }},
        {"GetMaskCOM", [](PosixPort& p) { return p.GetMaskCOM(&word); }},
        {"SetMaskCOM", [](PosixPort& p) { return p.SetMaskCOM(kEvDsr); }},
        {"WaitEventCOM", [](PosixPort& p) { return p.WaitEventCOM(&word); }},
    };
}

TEST_F(PosixPortTest, EveryOperationFailsUnlessThePortIsOpen) {
    // Takes the log after each operation, so that a stray system call is blamed on the operation
    // that made it.
    auto expectAllFail = [&](const char* state) {
        for (auto& [name, op] : PortOperations()) {
            EXPECT_FALSE(op(port)) << name << " in state " << state;
            EXPECT_TRUE(fake.TakeLog().empty()) << name << " reached the system in state " << state;
        }
    };
    expectAllFail("empty");
    EXPECT_FALSE(port.OpenCOM("COM2"));
    // The failed open made calls of its own, which would otherwise be counted against the first
    // operation.
    fake.TakeLog();
    expectAllFail("failed");
    OpenCom1();
    EXPECT_TRUE(port.CloseCOM());
    EXPECT_EQ(port.State(), PortState::Closed);
    fake.TakeLog();
    expectAllFail("closed");
}

TEST_F(PosixPortTest, EveryOperationWorksOnAnOpenPort) {
    // A single queued change is enough, since WaitEventCOM is the one operation in the list that
    // waits for the modem lines.
    com1().modemChanges = {TIOCM_DSR};
    for (auto& [name, op] : PortOperations()) {
        // Closing is exercised at the end of each round, so it needs no round of its own.
        if (std::string(name) == "CloseCOM")
            continue;
        OpenCom1();
        // As many bytes as RxDataCOM asks for, so the read is complete at once whatever time-outs
        // the earlier rounds left in the port.
        com1().input = {1, 2, 3, 4};
        // A wait with mask 0 is refused, so the mask has to be set first, and to the line whose
        // change is queued above.
        if (std::string(name) == "WaitEventCOM")
            port.SetMaskCOM(kEvDsr);
        EXPECT_TRUE(op(port)) << name;
        port.CloseCOM();
    }
}

TEST_F(PosixPortTest, PurgeCloseOpenSequenceOfAPortChoice) {
    // Choosing a port: purge and close whatever is held (nothing yet), open, time-outs, line.
    EXPECT_FALSE(port.PurgeCOM());
    // Both steps report failure on an empty port, and the sequence goes on regardless: a caller
    // has to ignore these two results the first time.
    EXPECT_FALSE(port.CloseCOM());
    ASSERT_TRUE(port.OpenCOM("COM1"));
    const std::string f = std::to_string(port.StoredHandle());
    EXPECT_TRUE(port.SetCOMTo(kMaxDword, 0, 0, 0, 0));
    EXPECT_TRUE(port.SetModCOM(57600, 8, kNoParity, kOneStopBit, 1, 0));
    fake.TakeLog();
    // Choosing it again.
    EXPECT_TRUE(port.PurgeCOM());
    EXPECT_TRUE(port.CloseCOM());
    ASSERT_TRUE(port.OpenCOM("COM1"));
    Log log = fake.TakeLog();
    // Stops the test before the fixed indexes below could run past the end of a short log.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "tcflush " + f + " " + std::to_string(TCIOFLUSH));
    // Exclusive mode has to be given up before the close, since afterwards there is no descriptor
    // to do it with.
    EXPECT_EQ(log[1], "ioctl " + f + " TIOCNXCL");
    EXPECT_EQ(log[2], "close " + f);
    EXPECT_EQ(log[3], "open /fake/dev/ttyS0 " + kOpenFlags);
    EXPECT_EQ(port.State(), PortState::Open);
    EXPECT_EQ(fake.OpenCount(), 1);
}

// Expected outcome of one setter call. The word is 1 for binary mode, plus 16 when DTR is on and
// 4096 when RTS is on, so both give 4113. SetCOM takes no line arguments and ends with both lines
// off. Arguments count by their low byte: 0x100 is off, 0x1FF is on.
struct FlagCase {
    bool viaSetCOM;
    uint32_t dtrOn, rtsOn;
    uint32_t flags;
    bool dtr, rts;
};

TEST_F(PosixPortTest, FlagWordsAndTheOutputLines) {
    const FlagCase cases[] = {
        {true, 0, 0, 1, false, false},          {false, 0, 0, 1, false, false},
        {false, 1, 0, 17, true, false},         {false, 0, 1, 4097, false, true},
        {false, 1, 1, 4113, true, true},        {false, 0x100, 0x200, 1, false, false}, // low byte only
        {false, 0xFF, 0x1FF, 4113, true, true},
    };
    OpenCom1();
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " dtr " + std::to_string(c.dtrOn));
        // Start from the opposite levels: the word replaces, it never merges.
        com1().lines = (c.dtr ? 0 : TIOCM_DTR) | (c.rts ? 0 : TIOCM_RTS);
        const bool ok = c.viaSetCOM ? port.SetCOM(57600, 8, kNoParity, kOneStopBit)
                                    : port.SetModCOM(57600, 8, kNoParity, kOneStopBit, c.dtrOn, c.rtsOn);
        EXPECT_TRUE(ok);
        EXPECT_EQ(port.KeptLine().flags, c.flags);
        EXPECT_EQ((com1().lines & TIOCM_DTR) != 0, c.dtr);
        EXPECT_EQ((com1().lines & TIOCM_RTS) != 0, c.rts);
    }
}

TEST_F(PosixPortTest, LineIsAppliedRawWithTheSpecialCharactersKept) {
    OpenCom1();
    ASSERT_TRUE(port.SetModCOM(57600, 8, kNoParity, kOneStopBit, 1, 0));
    Log log = fake.TakeLog();
    const std::string f = std::to_string(port.StoredHandle());
    // The line settings go first, then the output lines: 0x2 is DTR, raised because its argument
    // is 1, and 0x4 is RTS, dropped because its argument is 0. TCSANOW applies the settings
    // without waiting for pending output.
    EXPECT_EQ(log, (Log{"tcsetattr " + f + " " + std::to_string(TCSANOW), "ioctl " + f + " TIOCMBIS 0x2",
                        "ioctl " + f + " TIOCMBIC 0x4"}));
    const termios& t = com1().attr;
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B57600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // CLOCAL makes the tty ignore the carrier line and CREAD switches the receiver on; without the
    // latter no input would arrive.
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // No line editing, no echo and no signals, so bytes such as 3 or 0x11 pass as plain data even
    // though the special characters checked below keep their values.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL | INPCK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VINTR], 3);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_TRUE(t.c_cflag & HUPCL);

    // Even parity is PARENB with PARODD clear, so the comparison must include PARODD in its mask
    // to tell the two parities apart.
    ASSERT_TRUE(port.SetCOM(9600, 7, kEvenParity, kTwoStopBits));
    EXPECT_EQ(com1().attr.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB),
              static_cast<tcflag_t>(CS7 | PARENB | CSTOPB));
    // Mark parity is odd parity plus CMSPAR. One and a half stop bits have no flag of their own:
    // CSTOPB stands for them when the byte size is five.
    ASSERT_TRUE(port.SetCOM(9600, 5, kMarkParity, kOne5StopBits));
    EXPECT_EQ(com1().attr.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB),
              static_cast<tcflag_t>(CS5 | PARENB | PARODD | CMSPAR | CSTOPB));
}

TEST_F(PosixPortTest, SettersStoreBeforeTheyApply) {
    OpenCom1();
    // A copy, not a reference, so that it still shows the old settings after the refused calls.
    const termios before = com1().attr;
    struct Case {
        uint32_t baud, size, parity, stop;
    };
    // In turn: a rate with no speed constant, nine data bits, a parity code out of range, stop
    // code 1 with eight data bits, and a stop code out of range. Each is refused before the tty is
    // touched, yet ends up in the kept line.
    for (const Case& c : {Case{12345, 8, 0, 0}, Case{9600, 9, 0, 0}, Case{9600, 8, 5, 0}, Case{9600, 8, 0, 1},
                          Case{9600, 8, 0, 3}}) {
        EXPECT_FALSE(port.SetModCOM(c.baud, c.size, c.parity, c.stop, 1, 1));
        EXPECT_EQ(port.KeptLine().baudRate, c.baud);
        EXPECT_EQ(port.KeptLine().byteSize, c.size);
        EXPECT_EQ(port.KeptLine().parity, c.parity);
        EXPECT_EQ(port.KeptLine().stopBits, c.stop);
        EXPECT_EQ(port.KeptLine().flags, 4113u);
    }
    EXPECT_EQ(std::memcmp(&before, &com1().attr, sizeof before), 0) << "a refused line was applied";
    // This time the values are valid and the system call itself refuses them; they are stored all
    // the same.
    com1().failTcsetattr = true;
    EXPECT_FALSE(port.SetCOM(115200, 8, 0, 0));
    EXPECT_EQ(port.KeptLine().baudRate, 115200u);
    EXPECT_EQ(port.KeptLine().flags, 1u);

    // Succeeds while tcsetattr is still set to fail, so storing time-outs does not depend on it.
    EXPECT_TRUE(port.SetCOMTo(1, 2, 3, 4, 5));
    const TimeOuts& t = port.KeptTimeOuts();
    EXPECT_EQ((std::vector<uint32_t>{t.readInterval, t.readTotalMultiplier, t.readTotalConstant,
                                     t.writeTotalMultiplier, t.writeTotalConstant}),
              (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// Without an open port only the apply fails: the refused values are in the kept records all the
// same, as after a refused apply on an open port.
TEST_F(PosixPortTest, SettersStoreAlsoWhenNoPortIsOpen) {
    // The steps run in this order on one port object. Empty has to come first, because it is the
    // state before any open has been tried.
    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"empty", [] {}},
        {"failed", [&] { port.OpenCOM("COM2"); }},
        {"closed",
         [&] {
             OpenCom1();
             port.CloseCOM();
         }},
    };
    uint32_t n = 0;
    for (const auto& [state, reach] : states) {
        SCOPED_TRACE(state);
        reach();
        fake.TakeLog();
        // Makes the values differ from round to round, 1201, then 1202, then 1203, so that a
        // record left over from the previous state cannot pass the checks.
        ++n;
        EXPECT_FALSE(port.SetModCOM(1200 + n, 7, kEvenParity, kTwoStopBits, 1, 1));
        EXPECT_EQ(port.KeptLine().baudRate, 1200 + n);
        EXPECT_EQ(port.KeptLine().flags, 4113u);
        EXPECT_EQ(port.KeptLine().byteSize, 7);
        EXPECT_EQ(port.KeptLine().parity, kEvenParity);
        EXPECT_EQ(port.KeptLine().stopBits, kTwoStopBits);
        EXPECT_FALSE(port.SetCOM(300 + n, 6, kOddParity, kOne5StopBits));
        EXPECT_EQ(port.KeptLine().baudRate, 300 + n);
        EXPECT_EQ(port.KeptLine().flags, 1u);
        EXPECT_FALSE(port.SetCOMTo(n, 2, 3, 4, 5));
        const TimeOuts& t = port.KeptTimeOuts();
        EXPECT_EQ((std::vector<uint32_t>{t.readInterval, t.readTotalMultiplier, t.readTotalConstant,
                                         t.writeTotalMultiplier, t.writeTotalConstant}),
                  (std::vector<uint32_t>{n, 2, 3, 4, 5}));
        EXPECT_TRUE(fake.TakeLog().empty()) << "a setter reached the system";
    }
}

TEST_F(PosixPortTest, ModemBitsMapAndOutputLinesAreNeverReported) {
    struct Case {
        int lines;
        uint32_t word;
    };
    const Case cases[] = {
        {0, 0},
        {TIOCM_CTS, kMsCts},
        {TIOCM_DSR, kMsDsr},
        {TIOCM_RNG, kMsRing},
        {TIOCM_CAR, kMsRlsd},
        {TIOCM_DTR, 0},
        {TIOCM_RTS, 0},
        {TIOCM_DTR | TIOCM_RTS | TIOCM_LE | TIOCM_ST | TIOCM_SR, 0},
        {TIOCM_DSR | TIOCM_DTR, kMsDsr},
        {TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CAR | TIOCM_DTR | TIOCM_RTS, 0xF0},
    };
    OpenCom1();
    for (const Case& c : cases) {
        com1().lines = c.lines;
        // A value no case expects, so a call that reports success without writing the word is
        // caught, also where the answer is 0.
        uint32_t word = 0xDEAD;
        EXPECT_TRUE(port.GetModem(&word));
        EXPECT_EQ(word, c.word) << "lines " << Hex(static_cast<unsigned long>(c.lines));
    }
}

TEST_F(PosixPortTest, FailedModemReadKeepsTheCallersWord) {
    OpenCom1();
    uint32_t word = kMsDsr;
    // Two kinds of failure follow: first the read of the lines is refused on a present device,
    // then the device itself disappears.
    com1().modemReadable = false;
    EXPECT_FALSE(port.GetModem(&word));
    EXPECT_EQ(word, kMsDsr);
    fake.Remove("ttyS0"); // unplugged while open
    EXPECT_FALSE(port.GetModem(&word));
    EXPECT_EQ(word, kMsDsr);
    EXPECT_FALSE(port.PurgeCOM());
    EXPECT_TRUE(port.CloseCOM()); // the descriptor itself still closes
}

TEST_F(PosixPortTest, ReadReturnsAtOnceWithWhatArrived) {
    OpenCom1();
    ASSERT_TRUE(port.SetCOMTo(kMaxDword, 0, 0, 0, 0));
    com1().input = {0x41, 0x42};
    // Due at 50 ms. A read that waited would collect this byte and move the clock, which the
    // checks below rule out.
    com1().arrivals = {{50, {0x43}}};
    fake.TakeLog();
    uint8_t buffer[8] = {};
    uint32_t got = 99;
    EXPECT_TRUE(port.RxDataCOM(buffer, 8, &got));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buffer[0], 0x41);
    EXPECT_EQ(buffer[1], 0x42);
    EXPECT_EQ(fake.now, 0) << "waited";
    // No input is a success with a count of 0, not a failure, so callers must look at the count.
    EXPECT_TRUE(port.RxDataCOM(buffer, 8, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(fake.now, 0) << "waited";
    for (const std::string& call : fake.TakeLog())
        EXPECT_EQ(call.rfind("poll", 0), std::string::npos) << call;
}

TEST_F(PosixPortTest, ReadTimeOutRules) {
    // One set of time-outs with the bytes it should yield and the clock at its end. The total
    // limit is multiplier times count plus constant: 10 * 4 + 5 = 45 ms. The interval starts anew
    // at each arrival: with 25 ms, the byte at 10 allows until 35, the one at 30 until 55, and the
    // one at 200 is too late.
    struct Case {
        const char* what;
        TimeOuts t;
        uint32_t count;
        uint32_t got;
        int64_t endMs;
    };
    // Bytes: 2 at 10 ms, 1 at 30 ms, 1 at 200 ms.
    const Case cases[] = {
        {"full count, no time-out", {0, 0, 0, 0, 0}, 4, 4, 200},
        {"total constant", {0, 0, 100, 0, 0}, 8, 3, 100},
        {"total multiplier", {0, 10, 5, 0, 0}, 4, 3, 45},
        {"interval after the first byte", {15, 0, 0, 0, 0}, 8, 2, 25},
        {"interval longer than the pauses", {25, 0, 0, 0, 0}, 8, 3, 55},
        {"first byte returns", {kMaxDword, kMaxDword, 500, 0, 0}, 8, 2, 10},
        {"first byte never comes", {kMaxDword, kMaxDword, 5, 0, 0}, 8, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.Add("ttyS0");
        com1().arrivals = {{10, {1, 2}}, {30, {3}}, {200, {4}}};
        fake.now = 0;
        OpenCom1();
        ASSERT_TRUE(port.SetCOMTo(c.t.readInterval, c.t.readTotalMultiplier, c.t.readTotalConstant, 0, 0));
        uint8_t buffer[8];
        uint32_t got = 99;
        // Running into a time-out still returns true; what distinguishes it is a count below the
        // one asked for.
        EXPECT_TRUE(port.RxDataCOM(buffer, c.count, &got));
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(fake.now, c.endMs);
        port.CloseCOM();
    }
}

TEST_F(PosixPortTest, HungUpDeviceEndsAWaitingRead) {
    OpenCom1();
    ASSERT_TRUE(port.SetCOMTo(0, 0, 0, 0, 0)); // wait for the full count, no time-out
    com1().input = {9};
    com1().hungUp = true;
    uint8_t buffer[4];
    uint32_t got = 99;
    // The byte that had arrived before the hang-up is still delivered, so the count is valid even
    // though the call fails.
    EXPECT_FALSE(port.RxDataCOM(buffer, 4, &got));
    EXPECT_EQ(got, 1u);
    ASSERT_TRUE(port.SetCOMTo(kMaxDword, 0, 0, 0, 0));
    EXPECT_TRUE(port.RxDataCOM(buffer, 4, &got))
        << "returning at once never waits, so never sees the hang-up";
    EXPECT_EQ(got, 0u);
}

TEST_F(PosixPortTest, WriteSendsEverything) {
    OpenCom1();
    uint32_t written = 0;
    EXPECT_TRUE(port.TxDataCOM("hello", 5, &written));
    EXPECT_EQ(written, 5u);
    // 0x121 is cut to 0x21, the exclamation mark at the end of the output.
    EXPECT_TRUE(port.TxByteCOM(0x121)); // low byte only
    EXPECT_EQ(com1().output, "hello!");
    EXPECT_FALSE(port.TxDataCOM(nullptr, 5, &written));
    EXPECT_FALSE(port.TxDataCOM("x", 1, nullptr));
}

TEST_F(PosixPortTest, EscapeFunctions) {
    OpenCom1();
    EXPECT_TRUE(port.EscFuncCOM(kSetDtr));
    EXPECT_TRUE(port.EscFuncCOM(kSetRts));
    EXPECT_EQ(com1().lines, TIOCM_DTR | TIOCM_RTS);
    EXPECT_TRUE(port.EscFuncCOM(kClrDtr));
    EXPECT_EQ(com1().lines, TIOCM_RTS);
    EXPECT_TRUE(port.EscFuncCOM(kClrRts));
    EXPECT_EQ(com1().lines, 0);
    EXPECT_TRUE(port.EscFuncCOM(kSetBreak));
    EXPECT_TRUE(com1().breakOn);
    EXPECT_TRUE(port.EscFuncCOM(kClrBreak));
    EXPECT_FALSE(com1().breakOn);
    EXPECT_TRUE(port.EscFuncCOM(kSetXoff));
    EXPECT_TRUE(com1().outputSuspended);
    EXPECT_TRUE(port.EscFuncCOM(kSetXon));
    EXPECT_FALSE(com1().outputSuspended);
    // 0x105 has the low byte of a valid code but is refused: unlike the byte to send, an escape
    // code is compared in full.
    for (uint32_t code : {0u, kResetDev, 10u, 0x105u})
        EXPECT_FALSE(port.EscFuncCOM(code)) << code;
    EXPECT_EQ(port.KeptLine().flags, kFlagBinary) << "escape functions do not touch the kept line";
}

TEST_F(PosixPortTest, ErrorsSinceTheLastCall) {
    // The driver's counters are running totals. The open notes where they stand, and each call
    // reports what has grown since the last look: framing going from 3 to 4 counts, the overrun
    // that stays at 1 does not.
    com1().frame = 3;
    com1().overrun = 1;
    OpenCom1();
    uint32_t errors = 99;
    EXPECT_TRUE(port.ClrErrCOM(&errors));
    EXPECT_EQ(errors, 0u) << "errors from before the open";
    com1().frame = 4;
    com1().parity = 1;
    com1().brk = 2;
    com1().bufOverrun = 1;
    EXPECT_TRUE(port.ClrErrCOM(&errors));
    EXPECT_EQ(errors, kCeFrame | kCeRxParity | kCeBreak | kCeRxOver);
    EXPECT_TRUE(port.ClrErrCOM(&errors));
    EXPECT_EQ(errors, 0u);
    // A driver without counters is treated as having no errors to report, not as a failed call.
    com1().hasCounters = false;
    EXPECT_TRUE(port.ClrErrCOM(&errors));
    EXPECT_EQ(errors, 0u);
}

TEST_F(PosixPortTest, EventMaskAndWaits) {
    OpenCom1();
    uint32_t mask = 99;
    EXPECT_TRUE(port.GetMaskCOM(&mask));
    EXPECT_EQ(mask, 0u);
    EXPECT_FALSE(port.WaitEventCOM(&mask)) << "mask 0 would wait for ever";
    EXPECT_TRUE(port.SetMaskCOM(kEvTxEmpty | kEvBreak));
    EXPECT_FALSE(port.WaitEventCOM(&mask)) << "events a tty cannot tell would wait for ever";

    EXPECT_TRUE(port.SetMaskCOM(kEvDsr | kEvCts));
    EXPECT_TRUE(port.GetMaskCOM(&mask));
    EXPECT_EQ(mask, kEvDsr | kEvCts);
    com1().lines = TIOCM_DTR;
    // The first change raises only the carrier, which is outside the mask, so the wait has to
    // resume; the second adds DSR and ends it. That is why two driver waits are counted below.
    com1().modemChanges = {TIOCM_DTR | TIOCM_CAR, TIOCM_DTR | TIOCM_CAR | TIOCM_DSR};
    fake.TakeLog();
    EXPECT_TRUE(port.WaitEventCOM(&mask));
    EXPECT_EQ(mask, kEvDsr) << "carrier is not in the mask";
    const std::string waitLines = Hex(TIOCM_CTS | TIOCM_DSR);
    Log log = fake.TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "ioctl " + std::to_string(port.StoredHandle()) + " TIOCMIWAIT " + waitLines),
              2);

    // A driver without TIOCMIWAIT (a pty, some USB drivers): the lines are looked at every 10 ms.
    com1().hasModemWait = false;
    com1().modemChanges = {TIOCM_DTR | TIOCM_CAR, TIOCM_DTR | TIOCM_CAR | TIOCM_RNG};
    EXPECT_TRUE(port.SetMaskCOM(kEvRing));
    EXPECT_TRUE(port.WaitEventCOM(&mask));
    EXPECT_EQ(mask, kEvRing);

    EXPECT_TRUE(port.SetMaskCOM(kEvRxChar | kEvDsr));
    // Arrival times are absolute, so the delay is added to the current clock. Received data must
    // end a wait that is also watching a modem line.
    com1().arrivals = {{fake.now + 25, {7}}};
    EXPECT_TRUE(port.WaitEventCOM(&mask));
    EXPECT_EQ(mask, kEvRxChar);

    fake.Remove("ttyS0");
    EXPECT_FALSE(port.WaitEventCOM(&mask)) << "a device that went away ends the wait";
}

TEST_F(PosixPortTest, NullResultPointersFail) {
    // The port has to be open, or these calls would fail for their state and prove nothing about
    // the pointers.
    OpenCom1();
    uint8_t b[1];
    EXPECT_FALSE(port.GetModem(nullptr));
    EXPECT_FALSE(port.RxDataCOM(b, 1, nullptr));
    EXPECT_FALSE(port.RxDataCOM(nullptr, 1, reinterpret_cast<uint32_t*>(b)));
    EXPECT_FALSE(port.ClrErrCOM(nullptr));
    EXPECT_FALSE(port.GetMaskCOM(nullptr));
    EXPECT_FALSE(port.WaitEventCOM(nullptr));
    EXPECT_TRUE(fake.TakeLog().empty());
}

} // namespace
} // namespace serial
