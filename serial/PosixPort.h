#pragma once
// The port module's POSIX backend: the eighteen operations on a Linux tty, through PosixCalls.
//
// State as on Windows: one stored handle (here a file descriptor) in the states of PortState,
// kept line settings and kept time-outs that the setters overwrite before they apply them (also
// when no port is open: then only the apply fails).
// What each operation means here:
//
//   AccessCOM   opens the device as OpenCOM does and closes it again; touches no state.
//   OpenCOM     maps the name (DeviceMap.h), open(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) so
//               that a modem line (no carrier) can never block the open, refuses anything that
//               is not a character device, takes the port exclusively with flock(LOCK_EX |
//               LOCK_NB) (also against root and against a second open in this process) and
//               TIOCEXCL (against other users' programs that do not lock; a tty that is exclusive
//               already, which root could still open, counts as held), asks for low latency,
//               then reads the termios record. Any failure up to the exclusive lock closes the
//               descriptor and counts as a failed open. The kept line takes speed, byte size,
//               parity and stop bits from termios, and flag word 1 (a tty has no text mode; the
//               setters replace the word anyway). The descriptor stays non-blocking; the
//               time-outs are done with poll(). A port that is already open is not closed
//               first: like a second CreateFile without sharing, the new open then fails on the
//               lock while the old descriptor keeps the port.
//   CloseCOM    TIOCNXCL, close(). (Also after AccessCOM's probe: the exclusive flag would
//               outlive our descriptor on a tty that another program holds open too.)
//   SetCOM,     the five values go into the kept record; the applied termios is the one read
//   SetModCOM   at open (special characters and all) made raw: no echo, no canonical input, no
//               output processing, no parity check, no XON/XOFF, no RTS/CTS, CLOCAL (the DSR
//               and carrier inputs carry data here, never a hang-up), CREAD. Speeds are the
//               standard termios rates 50 ... 4000000; byte size 5-8; parity none/odd/even/
//               mark/space; stop bits one, two, or one and a half with 5 data bits. Anything else
//               is refused, after it was stored. Then DTR and RTS follow the flag word
//               (TIOCMBIS/TIOCMBIC): on for DTR_CONTROL_ENABLE / RTS_CONTROL_ENABLE, else off.
//   SetCOMTo    the record only: RxDataCOM and TxDataCOM implement the Windows time-out rules.
//               Read interval 0xFFFFFFFF with both read totals 0 returns at once with what has
//               arrived; 0xFFFFFFFF, 0xFFFFFFFF, constant c waits up to c ms for the first byte;
//               otherwise total = multiplier * count + constant (0: none) and the interval
//               (0: none) limits the pause after each received byte. Write total likewise.
//               OpenCOM starts from all zero (reads wait for the full count): a tty keeps no
//               time-outs of its own.
//   SetCOMBuff  succeeds: the tty layer's queues have a fixed size.
//   EscFuncCOM  SETDTR/CLRDTR/SETRTS/CLRRTS: TIOCMBIS/TIOCMBIC; SETBREAK/CLRBREAK: TIOCSBRK/
//               TIOCCBRK; SETXOFF/SETXON: suspend/resume output (TCXONC). Other codes fail.
//   GetModem    TIOCMGET; CTS, DSR, RI, CD become 0x10, 0x20, 0x40, 0x80. DTR and RTS are never
//               reported: the receiver tests the whole word, and a raised DTR would read as a
//               line stuck at level 1. On failure the caller's word is left as it was.
//   PurgeCOM    tcflush(TCIOFLUSH); no request is ever pending in this module.
//   FlushCOM    tcdrain(): waits until the output has left the UART.
//   TxByteCOM   one non-blocking write of the byte; fails when the output queue is full.
//   TxDataCOM,  write()/read() with the time-outs above; true unless the device failed, the
//   RxDataCOM   count tells how much went through (a time-out is not a failure, as on Windows).
//               A device that hung up (end of file while poll() reports input) fails the read.
//   ClrErrCOM   TIOCGICOUNT: frame, overrun, parity, break and buffer-overrun counts that grew
//               since open or the last call become CE_FRAME, CE_OVERRUN, CE_RXPARITY, CE_BREAK
//               and CE_RXOVER; a device without counters (a pty) reports no errors.
//   GetMaskCOM, the event mask is kept here (0 after open).
//   SetMaskCOM
//   WaitEventCOM blocks until one of the masked events that a tty can tell happens: EV_RXCHAR
//               (poll), EV_CTS/EV_DSR/EV_RLSD (the line changed), EV_RING (ring came on).
//               Modem events alone wait in TIOCMIWAIT where the driver has it, else poll the
//               lines every 10 ms. A mask with none of these events fails at once instead of
//               blocking for good; so does a device that goes away.
//
// Null result pointers (and a null buffer with a non-zero count) fail without a system call.
//
// Threads: GetModem may run on any thread (the receiver) while one other thread (the window
// thread) uses every operation, reopening included; each operation reads the stored descriptor
// once from an atomic, so a GetModem that meets a reopen fails or reaches the new port.
// Everything else is for one thread at a time.
#include "serial/PortBackend.h"
#include "serial/PortState.h"
#include "serial/PosixCalls.h"

#include <atomic>
#include <cstdint>
#include <termios.h>

namespace serial {

// The kept line settings: the five values of the Windows device-control block that the setters
// write, and the termios record read at open that carries everything else.
struct PosixLineSettings {
    uint32_t baudRate = 0;
    uint32_t flags = 0;
    uint8_t byteSize = 0;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
    termios base{};
};

// The kept time-outs, in the order of COMMTIMEOUTS, milliseconds.
struct TimeOuts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

class PosixPort {
public:
    explicit PosixPort(PosixCalls& calls) : calls_(&calls) {}
    PosixPort(const PosixPort&) = delete;
    PosixPort& operator=(const PosixPort&) = delete;

    bool AccessCOM(const char* name);
    bool OpenCOM(const char* name);
    bool CloseCOM();
    bool SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits);
    bool SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits, uint32_t dtrOn,
                   uint32_t rtsOn);
    bool SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
                  uint32_t writeTotalMultiplier, uint32_t writeTotalConstant);
    bool SetCOMBuff(uint32_t inQueue, uint32_t outQueue);
    bool EscFuncCOM(uint32_t function);
    bool GetModem(uint32_t* status);
    bool PurgeCOM();
    bool FlushCOM();
    bool TxByteCOM(uint32_t character);
    bool TxDataCOM(const void* buffer, uint32_t count, uint32_t* written);
    bool RxDataCOM(void* buffer, uint32_t count, uint32_t* read);
    bool ClrErrCOM(uint32_t* errors);
    bool GetMaskCOM(uint32_t* mask);
    bool SetMaskCOM(uint32_t mask);
    bool WaitEventCOM(uint32_t* mask);
    // The wait for a modem-line change (serial/LineChange.h), beside the eighteen:
    //   CanWaitForLineChange  the port is open, the wait was not refused on it since the open,
    //               the table can bound a wait (its wake-up signal is ours), and TIOCGICOUNT
    //               answers. The counters are what a driver's TIOCMIWAIT sleeps on (the UARTs'
    //               serial core, usb-serial's generic wait, cdc-acm), and asking for them neither
    //               blocks nor changes anything; a pty and drivers without the wait answer EINVAL
    //               or ENOTTY. Any thread.
    //   WaitForLineChange  TIOCMIWAIT on CTS, DSR, ring and carrier (the receiver tests the whole
    //               word), ended after timeoutMs by the calling thread's wake-up timer (PosixCalls:
    //               a signal that makes it return EINTR; the timer repeats every millisecond until
    //               the wait returns, so a signal that came before the ioctl began costs a
    //               millisecond, not a wait for good). Then TIOCMGET for the word and TIOCGICOUNT
    //               for `changes`: the growth of the cts+dsr+rng+dcd counters since the previous
    //               wait returned (0 without counters). A change that came between two waits, which
    //               TIOCMIWAIT would not see (it compares with the counters at its own start), is
    //               caught before waiting: counters (or, without them, the word) that moved since
    //               the previous return give Changed at once. timeoutMs 0 only looks.
    //               ENOTTY or EINVAL from TIOCMIWAIT or TIOCMGET (a pty has no modem lines):
    //               Unsupported, and CanWaitForLineChange false until the next open. EIO, ENODEV,
    //               EBADF and the rest: Failed (an adapter pulled out, a closed port).
    //               Receiver thread, one waiter at a time. The descriptor is read once, as GetModem
    //               reads it, so a reopen on the window thread meets the wait safely: the wait ends
    //               at its time-out at the latest, then fails or reaches the new port.
    bool CanWaitForLineChange() const;
    LineChange WaitForLineChange(uint32_t timeoutMs);

    // The stored handle leaves for another kind of port (the virtual one) without being closed,
    // as a handle that OpenCOM replaces is not closed either. State Closed.
    void Detach();
    // Starts afresh on another table: state Empty (tests).
    void Reset(PosixCalls& calls);

    PortState State() const { return state_; }
    OpenFailure LastFailure() const { return lastFailure_; }
    int StoredHandle() const { return stored_; }
    const PosixLineSettings& KeptLine() const { return line_; }
    const TimeOuts& KeptTimeOuts() const { return timeOuts_; }

private:
    int OpenDevice(const char* name);
    int CloseDevice(int fd);
    int Live() const { return live_.load(std::memory_order_acquire); }
    bool ApplyLine(int fd);
    bool SetLine(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits, uint32_t flags);
    bool ModemLine(int fd, int line, bool on);
    int WaitForFd(int fd, short events, int64_t timeoutMs);
    LineWait Refused(int error);

    PosixCalls* calls_;
    std::atomic<int> live_{-1};
    int stored_ = 0;
    PortState state_ = PortState::Empty;
    OpenFailure lastFailure_ = OpenFailure::None;
    PosixLineSettings line_;
    TimeOuts timeOuts_;
    uint32_t eventMask_ = 0;
    // The line-change wait refused TIOCMIWAIT on this open (written by the waiter, cleared by
    // OpenCOM).
    std::atomic<bool> lineWaitRefused_{false};
    // Counted on every OpenCOM, CloseCOM, Detach and Reset, so that the waiter knows its counters
    // belong to another open.
    std::atomic<uint32_t> opens_{0};
    // The waiter's own: the modem counters and the word at the previous wait's return.
    struct LineWaitBase {
        bool valid = false;
        int fd = -1;
        uint32_t opens = 0;
        bool counted = false;
        uint32_t counts = 0; // cts + dsr + rng + dcd, wrapping
        uint32_t word = 0;
    } lineBase_;
    // Error counters at the last ClrErrCOM: frame, overrun, parity, break, buffer overrun.
    int errorCounts_[5] = {};
};

static_assert(PortBackend<PosixPort>);

} // namespace serial
