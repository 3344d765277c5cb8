/*
 * Carries out the port operations on a Linux tty through the call table that Reset installs.
 * OpenDevice opens and claims the device, OpenCOM publishes the descriptor in live_, and later
 * operations fetch it once through Live() and fail while it is negative. Line settings, time-outs
 * and the event mask are kept in the object: SetLine stores the settings before ApplyLine turns
 * them into termios, and the transfer loops use what SetCOMTo stored. The descriptor is
 * non-blocking, so those loops do their waiting in WaitForFd. A reopen raises opens_, which makes
 * WaitForLineChange drop its old reference.
 */
#include "serial/PosixPort.h"

#include "serial/ComPort.h"
#include "serial/CommCodes.h"
#include "serial/DeviceMap.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace serial {
namespace {

// A speed_t is a code and not the number of bauds (B9600 is not 9600 on Linux), hence the pairs.
struct Speed {
    uint32_t rate;
    speed_t code;
};
// Searched both ways: RateOf goes from code to rate, ApplyLine from rate to code. A rate that is
// not listed, such as 31250, makes ApplyLine fail.
constexpr Speed kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Gives 0 for a code outside the table. ApplyLine finds no rate 0 either, so such a value cannot
// be applied by mistake.
uint32_t RateOf(speed_t code) {
    for (const Speed& s : kSpeeds)
        if (s.code == code)
            return s.rate;
    return 0;
}

void* Arg(long value) {
    return reinterpret_cast<void*>(value);
}

// Two-bit fields of the flag word, compared as a whole: only 0x10 in the DTR field raises the
// line, while 0x20 or 0x30 there would leave it low. The RTS field works alike.
constexpr uint32_t kDtrControlMask = 0x30, kDtrControlEnable = 0x10;
constexpr uint32_t kRtsControlMask = 0x3000, kRtsControlEnable = 0x1000;

} // namespace

// Makes no system call: a descriptor that is still open stays open and is merely forgotten.
void PosixPort::Reset(PosixCalls& calls) {
    calls_ = &calls;
    opens_.fetch_add(1, std::memory_order_acq_rel);
    lineWaitRefused_.store(false, std::memory_order_release);
    live_.store(-1, std::memory_order_release);
    stored_ = 0;
    state_ = PortState::Empty;
    line_ = {};
    timeOuts_ = {};
    eventMask_ = 0;
    std::fill(std::begin(errorCounts_), std::end(errorCounts_), 0);
}

// Returns a claimed descriptor, or -1 with the reason in lastFailure_. The reason starts as
// Missing, which covers a null name and one that maps to no device, such as COM51. AccessCOM comes
// through here too, so a probe replaces the reason left by an earlier OpenCOM.
int PosixPort::OpenDevice(const char* name) {
    lastFailure_ = OpenFailure::Missing;
    if (name == nullptr)
        return -1;
    std::optional<std::string> path = DevicePath(name, calls_->DeviceFolder());
    if (!path)
        return -1;
    // Without O_NONBLOCK the open could hang until carrier appears, and the transfer loops rely on
    // reads and writes that return at once. O_NOCTTY keeps the port from becoming the controlling
    // terminal, O_CLOEXEC keeps it out of programs started from here.
    int fd = calls_->Open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // EBUSY: another program set the tty exclusive (or a killed one left it so while its
        // other end lives on, as a pty does).
        lastFailure_ = errno == EACCES || errno == EPERM ? OpenFailure::Permission
                       : errno == EBUSY                  ? OpenFailure::Busy
                       : errno == ENOENT || errno == ENXIO || errno == ENODEV || errno == ENOTDIR
                           ? OpenFailure::Missing
                           : OpenFailure::Unknown;
        return -1;
    }
    // Root opens a tty whatever TIOCEXCL says: one that is exclusive already belongs to another
    // program (ours would hold the lock), and the TIOCNXCL of our close would take it away from it.
    // Kernels without TIOCGEXCL leave only the lock to tell.
    struct stat st {};
    int heldExclusively = 0;
    // The file type is tested first, so an ordinary file typed as a path is neither locked nor
    // sent tty requests. A character device that is no tty, such as /dev/null, passes this test
    // and is turned away when TIOCEXCL fails.
    if (calls_->Fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        lastFailure_ = OpenFailure::NotAPort;
    } else if (calls_->Flock(fd, LOCK_EX | LOCK_NB) != 0 ||
               (calls_->Ioctl(fd, TIOCGEXCL, &heldExclusively) == 0 && heldExclusively != 0)) {
        lastFailure_ = OpenFailure::Busy;
    } else if (calls_->Ioctl(fd, TIOCEXCL, nullptr) != 0) {
        lastFailure_ = OpenFailure::Unknown;
    } else {
        lastFailure_ = OpenFailure::None;
        return fd;
    }
    // A plain Close and not CloseDevice: on these paths the exclusive mark was not set here, and
    // clearing it would undo another program's. Closing also drops the lock if it was obtained.
    calls_->Close(fd);
    return -1;
}

// TIOCEXCL stays on the tty until its last close: a port that another program (a getty, a
// modem manager) also holds open would stay closed to everyone else after we let it go.
int PosixPort::CloseDevice(int fd) {
    // The result is ignored because the descriptor has to be closed either way.
    calls_->Ioctl(fd, TIOCNXCL, nullptr);
    return calls_->Close(fd);
}

// Tests the port by really claiming it for a moment. The lock belongs to one opening of the device
// and not to the process, so the answer is also false for a port that this object itself holds
// open.
bool PosixPort::AccessCOM(const char* name) {
    int fd = OpenDevice(name);
    if (fd < 0)
        return false;
    CloseDevice(fd);
    return true;
}

// False has two meanings: no descriptor was obtained, or one was but its settings could not be
// read. In the second case live_ is set, and CloseCOM is still needed to let the device go.
bool PosixPort::OpenCOM(const char* name) {
    int fd = OpenDevice(name);
    stored_ = fd;
    state_ = fd >= 0 ? PortState::Open : PortState::Failed;
    // Raised before live_ is published: a waiter that reads the new descriptor is then sure to
    // read the new count as well.
    opens_.fetch_add(1, std::memory_order_acq_rel);
    // The refusal belonged to the former device. It is cleared before the new descriptor can be
    // seen, so it is not applied to the new one.
    lineWaitRefused_.store(false, std::memory_order_release);
    live_.store(fd, std::memory_order_release);
    if (fd < 0)
        return false;
    // USB adapters (FTDI above all) pass modem-status changes to the host only at their latency
    // timer, 16 ms by default: slower than the 8.2 ms bits the receiver samples. Low latency
    // brings that to 1 ms. Ports without the request (ptys, many drivers) work as they are.
    serial_struct ss{};
    if (calls_->Ioctl(fd, TIOCGSERIAL, &ss) == 0 && (ss.flags & ASYNC_LOW_LATENCY) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        // The result does not matter: a port that refuses low latency still opens.
        calls_->Ioctl(fd, TIOCSSERIAL, &ss);
    }
    eventMask_ = 0;
    serial_icounter_struct ic{};
    // The driver's counters are running totals. Taking them as the starting point lets ClrErrCOM
    // report only errors that came after this open.
    if (calls_->Ioctl(fd, TIOCGICOUNT, &ic) == 0) {
        // The order of these five must match the counts and bits arrays in ClrErrCOM.
        int counts[5] = {ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
        std::copy(std::begin(counts), std::end(counts), errorCounts_);
    } else {
        std::fill(std::begin(errorCounts_), std::end(errorCounts_), 0);
    }
    // ApplyLine starts from this copy each time, so whatever it does not touch, the control
    // characters for one, stays as it was at the open.
    if (calls_->Tcgetattr(fd, &line_.base) != 0)
        return false;
    const termios& t = line_.base;
    line_.baudRate = RateOf(cfgetospeed(&t));
    line_.flags = kFlagBinary;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        line_.byteSize = 5;
        break;
    case CS6:
        line_.byteSize = 6;
        break;
    case CS7:
        line_.byteSize = 7;
        break;
    default:
        line_.byteSize = 8;
        break;
    }
    // Without PARENB the other two bits mean nothing. With CMSPAR the parity bit is constant, and
    // PARODD then selects mark (1) instead of space (0).
    if ((t.c_cflag & PARENB) == 0)
        line_.parity = kNoParity;
    else if (t.c_cflag & CMSPAR)
        line_.parity = (t.c_cflag & PARODD) ? kMarkParity : kSpaceParity;
    else
        line_.parity = (t.c_cflag & PARODD) ? kOddParity : kEvenParity;
    // termios has a single bit for "more than one stop bit"; with 5 data bits it stands for one
    // and a half, otherwise for two.
    line_.stopBits =
        (t.c_cflag & CSTOPB) ? (line_.byteSize == 5 ? kOne5StopBits : kTwoStopBits) : kOneStopBit;
    // Time-outs go back to zero, so SetCOMTo has to follow OpenCOM. With zeros, RxDataCOM waits
    // without limit until count bytes are there.
    timeOuts_ = {};
    return true;
}

bool PosixPort::CloseCOM() {
    int fd = Live();
    if (fd < 0)
        return false;
    opens_.fetch_add(1, std::memory_order_acq_rel);
    // Withdrawn before the descriptor is closed, because the kernel may give the same number to
    // the next file opened anywhere in the process.
    live_.store(-1, std::memory_order_release);
    state_ = PortState::Closed;
    return CloseDevice(fd) == 0;
}

// Ends in Closed from any state. The descriptor stays open, with its lock and exclusive mark.
void PosixPort::Detach() {
    opens_.fetch_add(1, std::memory_order_acq_rel);
    live_.store(-1, std::memory_order_release);
    state_ = PortState::Closed;
}

bool PosixPort::ModemLine(int fd, int line, bool on) {
    // The request takes the address of a mask and changes only the lines in it, so setting DTR
    // leaves RTS as it is.
    return calls_->Ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

// Builds the settings afresh from the copy taken at the open, so nothing of an earlier SetCOM
// carries over. Each value is checked before Tcsetattr, so a refused one leaves the device as it
// was, though line_ already holds it.
bool PosixPort::ApplyLine(int fd) {
    termios t = line_.base;
    // Input and output pass as raw bytes: otherwise 0x0D could arrive as 0x0A, 0x11 and 0x13 could
    // be swallowed as flow control, and reads would wait for a whole text line.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The fields are cleared because the switches below only add bits: CS5 is zero and would have
    // no effect over an old CS8. Without CRTSCTS, RTS is left to ModemLine.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CLOCAL makes the tty ignore carrier, so a device that does not raise that line can still be
    // used; CREAD enables the receiver.
    t.c_cflag |= CREAD | CLOCAL;

    const Speed* speed = std::find_if(std::begin(kSpeeds), std::end(kSpeeds),
                                      [&](const Speed& s) { return s.rate == line_.baudRate; });
    if (speed == std::end(kSpeeds))
        return false;
    cfsetispeed(&t, speed->code);
    cfsetospeed(&t, speed->code);
    switch (line_.byteSize) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    case 8:
        t.c_cflag |= CS8;
        break;
    default:
        return false;
    }
    switch (line_.parity) {
    case kNoParity:
        break;
    case kOddParity:
        t.c_cflag |= PARENB | PARODD;
        break;
    case kEvenParity:
        t.c_cflag |= PARENB;
        break;
    case kMarkParity:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case kSpaceParity:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return false;
    }
    switch (line_.stopBits) {
    case kOneStopBit:
        break;
    case kOne5StopBits:
        // CSTOPB means one and a half stop bits only with 5 data bits, so other sizes are refused
        // rather than sent with two.
        if (line_.byteSize != 5)
            return false;
        t.c_cflag |= CSTOPB;
        break;
    case kTwoStopBits:
        t.c_cflag |= CSTOPB;
        break;
    default:
        return false;
    }
    if (calls_->Tcsetattr(fd, TCSANOW, &t) != 0)
        return false;
    // Both lines are driven on every apply: flags 0x1011 raise both, the plain 1 of SetCOM lowers
    // both. RTS is set even if DTR failed, since the call stands before "&& ok". A false from here
    // comes after the termios settings took effect.
    bool ok = ModemLine(fd, TIOCM_DTR, (line_.flags & kDtrControlMask) == kDtrControlEnable);
    ok = ModemLine(fd, TIOCM_RTS, (line_.flags & kRtsControlMask) == kRtsControlEnable) && ok;
    return ok;
}

bool PosixPort::SetLine(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits,
                        uint32_t flags) {
    // Stored first in every state: the apply is what fails when no port is open.
    int fd = Live();
    line_.baudRate = baudRate;
    line_.flags = flags;
    // Only the low byte of the next three is kept: a byteSize of 264 is stored as 8.
    line_.byteSize = static_cast<uint8_t>(byteSize);
    line_.parity = static_cast<uint8_t>(parity);
    line_.stopBits = static_cast<uint8_t>(stopBits);
    return fd >= 0 && ApplyLine(fd);
}

// Passes no DTR or RTS bit, so a successful call lowers lines that SetModCOM or EscFuncCOM raised
// before.
bool PosixPort::SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits) {
    return SetLine(baudRate, byteSize, parity, stopBits, kFlagBinary);
}

bool PosixPort::SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits,
                          uint32_t dtrOn, uint32_t rtsOn) {
    return SetLine(baudRate, byteSize, parity, stopBits, ModemFlagWord(dtrOn, rtsOn));
}

bool PosixPort::SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
                         uint32_t writeTotalMultiplier, uint32_t writeTotalConstant) {
    // Stored even when no port is open, but the next successful OpenCOM resets them.
    timeOuts_ = {readInterval, readTotalMultiplier, readTotalConstant, writeTotalMultiplier,
                 writeTotalConstant};
    return Live() >= 0;
}

// The sizes are not used, as the tty keeps its own queues; the result only tells whether a port is
// open.
bool PosixPort::SetCOMBuff(uint32_t, uint32_t) {
    return Live() >= 0;
}

// Acts on the device alone: line_.flags does not learn of a DTR or RTS change, so the next SetCOM
// or SetModCOM overrides it. kResetDev and unknown codes give false.
bool PosixPort::EscFuncCOM(uint32_t function) {
    int fd = Live();
    if (fd < 0)
        return false;
    switch (function) {
    case kSetDtr:
        return ModemLine(fd, TIOCM_DTR, true);
    case kClrDtr:
        return ModemLine(fd, TIOCM_DTR, false);
    case kSetRts:
        return ModemLine(fd, TIOCM_RTS, true);
    case kClrRts:
        return ModemLine(fd, TIOCM_RTS, false);
    case kSetBreak:
        return calls_->Ioctl(fd, TIOCSBRK, nullptr) == 0;
    case kClrBreak:
        return calls_->Ioctl(fd, TIOCCBRK, nullptr) == 0;
    case kSetXoff:
        // Suspends our output as if an XOFF had been received; TCOON below resumes it.
        return calls_->Ioctl(fd, TCXONC, Arg(TCOOFF)) == 0;
    case kSetXon:
        return calls_->Ioctl(fd, TCXONC, Arg(TCOON)) == 0;
    default:
        return false;
    }
}

namespace {
// Renumbers the kernel's bits as GetModem's: CTS and DSR up give 0x10 + 0x20 = 0x30. The output
// lines that TIOCMGET also reports are dropped.
uint32_t ModemWord(int lines) {
    uint32_t w = 0;
    if (lines & TIOCM_CTS)
        w |= kMsCts;
    if (lines & TIOCM_DSR)
        w |= kMsDsr;
    if (lines & TIOCM_RNG)
        w |= kMsRing;
    if (lines & TIOCM_CAR)
        w |= kMsRlsd;
    return w;
}
} // namespace

bool PosixPort::GetModem(uint32_t* status) {
    if (status == nullptr)
        return false;
    int fd = Live();
    if (fd < 0)
        return false;
    int lines = 0;
    if (calls_->Ioctl(fd, TIOCMGET, &lines) != 0)
        return false;
    *status = ModemWord(lines);
    return true;
}

namespace {

// The same four lines whose counters ReadModemCounts adds up; the two must agree, or a wake-up
// could come without a counted change.
constexpr int kLineWaitLines = TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CD;
// How often the wake-up repeats after the time-out until the wait has returned: the most a
// signal that came before TIOCMIWAIT began can add to a wait.
constexpr uint32_t kWakeRepeatMs = 1;

// When counted is false, sum means nothing and the status words are compared instead.
struct ModemCounts {
    bool counted = false;
    uint32_t sum = 0;
};

ModemCounts ReadModemCounts(PosixCalls& calls, int fd) {
    serial_icounter_struct ic{};
    if (calls.Ioctl(fd, TIOCGICOUNT, &ic) != 0)
        return {};
    // Added as unsigned so that the sum may wrap: going from 0xFFFFFFFE to 1 still gives a
    // difference of 3.
    return {true, static_cast<uint32_t>(ic.cts) + static_cast<uint32_t>(ic.dsr) +
                      static_cast<uint32_t>(ic.rng) + static_cast<uint32_t>(ic.dcd)};
}

} // namespace

// ENOTTY or EINVAL: the driver has no such request (remembered until the next open); anything
// else means the device failed.
LineWait PosixPort::Refused(int error) {
    if (error != ENOTTY && error != EINVAL)
        return LineWait::Failed;
    lineWaitRefused_.store(true, std::memory_order_release);
    return LineWait::Unsupported;
}

// Does not try TIOCMIWAIT itself. A true can thus still be followed by Unsupported from the first
// wait, and if the driver was what refused, the answer is false from then on.
bool PosixPort::CanWaitForLineChange() const {
    const int fd = Live();
    if (fd < 0 || lineWaitRefused_.load(std::memory_order_acquire))
        return false;
    // The counters first: the wake-up's handler is installed only for a port that may use it.
    serial_icounter_struct ic{};
    return calls_->Ioctl(fd, TIOCGICOUNT, &ic) == 0 && calls_->CanWakeUp();
}

// Compares the lines with those at the previous return, sleeps in TIOCMIWAIT only if nothing has
// moved, then compares again. A time-out of 0 makes it a mere look at the lines.
LineChange PosixPort::WaitForLineChange(uint32_t timeoutMs) {
    LineChange out;
    const int fd = Live();
    // Read after the descriptor, the reverse of the order in which OpenCOM writes them; the other
    // way round, a new descriptor could be paired with an old count.
    const uint32_t opens = opens_.load(std::memory_order_acquire);
    if (fd < 0) {
        out.result = LineWait::Failed;
        return out;
    }
    if (lineWaitRefused_.load(std::memory_order_acquire)) {
        out.result = LineWait::Unsupported;
        return out;
    }
    LineWaitBase& base = lineBase_;
    // The descriptor alone would not do: a port closed as 5 and reopened as 5 differs only in the
    // count.
    if (!base.valid || base.fd != fd || base.opens != opens)
        base = LineWaitBase{}; // the first wait on this open: its start is the reference
    // Where things stand now; against the previous return this also catches a change that came
    // between the two waits.
    // A pty has no modem lines at all (ENOTTY here): nothing to wait for either.
    int lines = 0;
    if (calls_->Ioctl(fd, TIOCMGET, &lines) != 0) {
        out.result = Refused(errno);
        return out;
    }
    ModemCounts counts = ReadModemCounts(*calls_, fd);
    bool moved = false;
    if (base.valid)
        moved = counts.counted && base.counted ? counts.sum != base.counts : ModemWord(lines) != base.word;
    else
        base = {true, fd, opens, counts.counted, counts.sum, ModemWord(lines)};

    bool woken = false;
    if (!moved && timeoutMs > 0) {
        const int64_t start = calls_->NowMs();
        // Without a wake-up, TIOCMIWAIT could block past the time-out, so the wait is not begun.
        // This is not remembered as a refusal by the driver.
        if (!calls_->ArmWakeUp(timeoutMs, kWakeRepeatMs)) {
            out.result = LineWait::Unsupported;
            return out;
        }
        int error = 0;
        for (;;) {
            if (calls_->InterruptibleIoctl(fd, TIOCMIWAIT, Arg(kLineWaitLines)) == 0) {
                woken = true;
                break;
            }
            error = errno;
            // Another signal (a stop request) ends the ioctl too: the wait goes on until its time.
            if (error != EINTR || calls_->NowMs() - start >= int64_t{timeoutMs})
                break;
        }
        // Every way out of the loop passes here, so the repeating signal does not outlive the
        // wait. The error was copied before, since this call may change errno.
        calls_->DisarmWakeUp();
        if (!woken && error != EINTR) {
            out.result = Refused(error);
            return out;
        }
        if (calls_->Ioctl(fd, TIOCMGET, &lines) != 0) {
            out.result = LineWait::Failed;
            return out;
        }
        counts = ReadModemCounts(*calls_, fd);
        // Looks again even after a time-out, so a change that arrived just as the time ran out is
        // still reported as Changed.
        moved = counts.counted && base.counted ? counts.sum != base.counts : ModemWord(lines) != base.word;
    }
    out.word = ModemWord(lines);
    out.result = woken || moved ? LineWait::Changed : LineWait::TimedOut;
    // A sum that went from 10 to 12 gives 2 even if the status word is back to its old value: that
    // was a spike.
    out.changes = counts.counted && base.counted ? counts.sum - base.counts : 0;
    // What is reported now is the reference of the next wait, so edges that fall between the two
    // calls are not lost.
    base = {true, fd, opens, counts.counted, counts.sum, out.word};
    return out;
}

bool PosixPort::PurgeCOM() {
    int fd = Live();
    // Discards both what was received but not read and what was written but not yet sent.
    return fd >= 0 && calls_->Tcflush(fd, TCIOFLUSH) == 0;
}

bool PosixPort::FlushCOM() {
    int fd = Live();
    // Blocks until the output has been sent; the time-outs of SetCOMTo do not apply.
    return fd >= 0 && calls_->Tcdrain(fd) == 0;
}

bool PosixPort::TxByteCOM(uint32_t character) {
    int fd = Live();
    if (fd < 0)
        return false;
    unsigned char c = static_cast<unsigned char>(character & 0xFF);
    // A single attempt: with the output queue full it fails at once instead of waiting. Only the
    // low byte goes out, so 0x141 sends 0x41.
    return calls_->Write(fd, &c, 1) == 1;
}

// Waits until fd is ready for events or timeoutMs passed (negative: no limit). 1 ready, 0 time
// out, -1 the device failed or hung up.
int PosixPort::WaitForFd(int fd, short events, int64_t timeoutMs) {
    pollfd p{fd, events, 0};
    // poll takes an int. A longer wait is cut short, which does no harm because the callers work
    // out the time left and come back.
    int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, INT_MAX));
    int r = calls_->Poll(&p, 1, wait);
    if (r < 0)
        return errno == EINTR ? 0 : -1;
    if (r == 0)
        return 0;
    // The wanted event goes before a hang-up reported with it, so bytes that arrived before the
    // line dropped are still read.
    if (p.revents & events)
        return 1;
    return -1;
}

// A time-out is not a failure: the result is true and *written is less than count, so callers have
// to compare the two. After a device failure *written still tells how much went out.
bool PosixPort::TxDataCOM(const void* buffer, uint32_t count, uint32_t* written) {
    if (written == nullptr || (buffer == nullptr && count != 0))
        return false;
    int fd = Live();
    if (fd < 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const TimeOuts t = timeOuts_;
    // In milliseconds, 0 meaning no limit: a multiplier of 2 and a constant of 50 allow 250 ms for
    // 100 bytes. The 64-bit product and sum cannot overflow, but may exceed int64_t, hence the
    // clamp further down.
    const uint64_t total = uint64_t{t.writeTotalMultiplier} * count + t.writeTotalConstant;
    const int64_t start = calls_->NowMs();
    uint32_t done = 0;
    bool ok = true;
    while (done < count) {
        ssize_t r = calls_->Write(fd, bytes + done, count - done);
        if (r > 0) {
            done += static_cast<uint32_t>(r);
            continue;
        }
        // EAGAIN only means that the output queue is full, which is worth waiting for.
        if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            ok = false;
            break;
        }
        int64_t wait = -1;
        if (total != 0) {
            int64_t left =
                static_cast<int64_t>(std::min<uint64_t>(total, INT64_MAX / 2)) - (calls_->NowMs() - start);
            if (left <= 0)
                break;
            wait = left;
        }
        int w = WaitForFd(fd, POLLOUT, wait);
        if (w < 0) {
            ok = false;
            break;
        }
    }
    *written = done;
    return ok;
}

// Reads what is there, then waits for more under one of three time-out rules. As in TxDataCOM,
// running out of time gives true with a short count.
bool PosixPort::RxDataCOM(void* buffer, uint32_t count, uint32_t* read) {
    if (read == nullptr || (buffer == nullptr && count != 0))
        return false;
    int fd = Live();
    if (fd < 0)
        return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const TimeOuts t = timeOuts_;
    // The Windows convention for "return what has already arrived": the loop reads until nothing
    // is left and does not wait.
    const bool atOnce = t.readInterval == kMaxDword && t.readTotalMultiplier == 0 && t.readTotalConstant == 0;
    // The Windows convention for "wait up to the constant for the first byte, then return with
    // whatever came along".
    const bool firstByte = t.readInterval == kMaxDword && t.readTotalMultiplier == kMaxDword &&
                           t.readTotalConstant != 0 && t.readTotalConstant != kMaxDword;
    uint64_t total = 0;
    int64_t interval = 0;
    if (firstByte) {
        total = t.readTotalConstant;
    } else if (!atOnce) {
        // The ordinary rule, with 0 again meaning no limit: a multiplier of 1 and a constant of
        // 100 allow 120 ms for 20 bytes.
        total = uint64_t{t.readTotalMultiplier} * count + t.readTotalConstant;
        interval = t.readInterval;
    }
    total = std::min<uint64_t>(total, INT64_MAX / 2);
    const int64_t start = calls_->NowMs();
    int64_t lastByte = start;
    uint32_t got = 0;
    bool ok = true;
    bool ready = false; // poll() said there is something to read
    while (got < count) {
        ssize_t r = calls_->Read(fd, bytes + got, count - got);
        if (r > 0) {
            got += static_cast<uint32_t>(r);
            lastByte = calls_->NowMs();
            ready = false;
            if (firstByte)
                break;
            continue;
        }
        // Nothing to read although poll() said so: end of file, the device hung up (an adapter
        // pulled out reads like this under CLOCAL). Waiting on would spin for good.
        if ((r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || (r == 0 && ready)) {
            ok = false;
            break;
        }
        if (atOnce)
            break;
        const int64_t now = calls_->NowMs();
        int64_t wait = -1;
        if (total != 0) {
            int64_t left = static_cast<int64_t>(total) - (now - start);
            if (left <= 0)
                break;
            wait = left;
        }
        // The gap between bytes counts only once something has arrived. With an interval of 20, a
        // last byte at 1000 and the clock at 1015, 5 ms remain, or less if the total runs out
        // sooner.
        if (interval != 0 && got > 0) {
            int64_t left = interval - (now - lastByte);
            if (left <= 0)
                break;
            wait = wait < 0 ? left : std::min(wait, left);
        }
        const int w = WaitForFd(fd, POLLIN, wait);
        if (w < 0) {
            ok = false;
            break;
        }
        // False after a time-out: a read of 0 bytes then only means that nothing came, and must
        // not be taken for a hang-up.
        ready = w > 0;
    }
    *read = got;
    return ok;
}

bool PosixPort::ClrErrCOM(uint32_t* errors) {
    if (errors == nullptr)
        return false;
    int fd = Live();
    if (fd < 0)
        return false;
    serial_icounter_struct ic{};
    uint32_t e = 0;
    // A driver without counters is no failure: the call succeeds and reports no errors.
    if (calls_->Ioctl(fd, TIOCGICOUNT, &ic) == 0) {
        const int counts[5] = {ic.frame, ic.overrun, ic.parity, ic.brk, ic.buf_overrun};
        const uint32_t bits[5] = {kCeFrame, kCeOverrun, kCeRxParity, kCeBreak, kCeRxOver};
        for (int i = 0; i < 5; ++i) {
            // Compared with the previous call or the open: frame errors going from 3 to 5 set
            // kCeFrame once, and the next call reports it only if the counter moved again.
            if (counts[i] != errorCounts_[i])
                e |= bits[i];
            errorCounts_[i] = counts[i];
        }
    }
    *errors = e;
    return true;
}

bool PosixPort::GetMaskCOM(uint32_t* mask) {
    if (mask == nullptr || Live() < 0)
        return false;
    *mask = eventMask_;
    return true;
}

bool PosixPort::SetMaskCOM(uint32_t mask) {
    if (Live() < 0)
        return false;
    // OpenCOM sets the mask to 0, so it has to be given again after each open.
    eventMask_ = mask;
    return true;
}

bool PosixPort::WaitEventCOM(uint32_t* mask) {
    if (mask == nullptr)
        return false;
    int fd = Live();
    if (fd < 0)
        return false;
    const uint32_t modemEvents = eventMask_ & (kEvCts | kEvDsr | kEvRlsd | kEvRing);
    const bool rxChar = (eventMask_ & kEvRxChar) != 0;
    // A mask with only other events, such as kEvErr or kEvTxEmpty, would never be met by the loop
    // below, so it fails here instead of waiting for good.
    if (modemEvents == 0 && !rxChar)
        return false;
    int waitLines = 0;
    if (modemEvents & kEvCts)
        waitLines |= TIOCM_CTS;
    if (modemEvents & kEvDsr)
        waitLines |= TIOCM_DSR;
    if (modemEvents & kEvRlsd)
        waitLines |= TIOCM_CAR;
    if (modemEvents & kEvRing)
        waitLines |= TIOCM_RNG;
    // The state before the wait, against which the first change is measured.
    int before = 0;
    if (modemEvents != 0 && calls_->Ioctl(fd, TIOCMGET, &before) != 0)
        return false;
    bool modemWait = true; // TIOCMIWAIT until the driver says it has none
    for (;;) {
        uint32_t events = 0;
        // TIOCMIWAIT does not wake for received bytes, so a mask that includes them uses poll, and
        // a modem line change may then be noticed up to 10 ms late.
        if (rxChar || !modemWait) {
            // Modem lines without TIOCMIWAIT are looked at every 10 ms.
            int r = WaitForFd(fd, rxChar ? POLLIN : 0, modemEvents != 0 ? 10 : -1);
            if (r < 0)
                return false;
            if (r > 0)
                events |= kEvRxChar;
        } else if (calls_->Ioctl(fd, TIOCMIWAIT, Arg(waitLines)) != 0 && errno != EINTR) {
            // From here on this call polls the lines. The refusal is not kept, so the next call
            // tries TIOCMIWAIT again.
            modemWait = false;
            continue;
        }
        if (modemEvents != 0) {
            int now = 0;
            if (calls_->Ioctl(fd, TIOCMGET, &now) != 0)
                return false;
            const int changed = before ^ now;
            if (changed & TIOCM_CTS)
                events |= kEvCts;
            if (changed & TIOCM_DSR)
                events |= kEvDsr;
            if (changed & TIOCM_CAR)
                events |= kEvRlsd;
            // Ring is reported only as it comes on; the other three lines count in both
            // directions.
            if (changed & now & TIOCM_RNG)
                events |= kEvRing;
            events &= eventMask_ | kEvRxChar;
            // Moves on even when nothing is reported, so the end of a ring is taken in and the
            // next one shows as a change.
            before = now;
        }
        events &= eventMask_;
        // Waking without a selected event, after a signal or an empty 10 ms look, goes round
        // again: this wait has no time-out.
        if (events != 0) {
            *mask = events;
            return true;
        }
    }
}

} // namespace serial
