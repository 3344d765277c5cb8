#pragma once
// A wait for a change of the modem lines, for ports whose driver can wake a waiter on one (a
// UART or a USB adapter on Linux: TIOCMIWAIT; Windows: WaitCommEvent with EV_DSR). The receiver
// then sleeps between the line's edges instead of reading the status at every bit: a frame costs
// a wake-up per edge rather than several per bit.
//
// Not one of the eighteen operations: the library serlink does not offer it.
//
// Threads: for the receiver thread (one waiter at a time), while the window thread may reopen the
// port; a wait that meets a reopen fails or reaches the new port, as GetModem does.
#include <cstdint>

namespace serial {

enum class LineWait : uint8_t {
    Changed,     // a line changed; `word` is the status read on waking
    TimedOut,    // no change within the time-out; `word` is the status read then
    Unsupported, // the port cannot wait for changes (a pty, a driver without it): sample instead
    Failed,      // the port failed (gone, or not open); `word` is not valid
};

struct LineChange {
    LineWait result = LineWait::Unsupported;
    uint32_t word = 0; // the modem-status word, bits as GetModem's (0x10 CTS ... 0x80 carrier)
    // Transitions of CTS, DSR, ring and carrier that the driver counted since the previous wait
    // returned (or since the first wait began), 0 when the port does not count them. More than
    // one with a single change seen means edges came closer together than the wake-up: a spike,
    // or a burst whose edges are known only to lie before this wake-up.
    uint32_t changes = 0;
};

} // namespace serial
