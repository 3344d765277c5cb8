#pragma once
// The port module's Win32 backend: each operation one call (three for OpenCOM) of the Windows
// serial communications interface, through Win32Calls, on the stored handle.
//
//   AccessCOM / OpenCOM  CreateFileA(read and write, no sharing, no security attributes, open
//               existing, no flags, no template); OpenCOM stores what it returned, the invalid
//               handle included, then GetCommState into the kept DCB and GetCommTimeouts into the
//               kept COMMTIMEOUTS, each only while everything before it succeeded. A port that
//               is already open is not closed first.
//               "COMn" (n = 1 ... 256, any letter case) is opened as "\\.\COMn": without that
//               prefix Windows takes COM10 and above for a file in the current folder. A name
//               that already starts with "\\.\" is a device name as given. Nothing else names a
//               device, so no CreateFileA is made for it (a typed port name never opens a file).
//   SetCOM / SetModCOM  BaudRate, the whole flag word (1, 0x11, 0x1001 or 0x1011), ByteSize,
//               Parity, StopBits into the kept DCB, then SetCommState with it; every other field
//               keeps what GetCommState read at open.
//   SetCOMTo    the five values into the kept COMMTIMEOUTS, then SetCommTimeouts.
//   The others  SetupComm, EscapeCommFunction, GetCommModemStatus, PurgeComm(15),
//               FlushFileBuffers, TransmitCommChar, WriteFile and ReadFile (not overlapped),
//               ClearCommError (no status block), GetCommMask, SetCommMask, WaitCommEvent (not
//               overlapped).
//
// Results are 1 only when every call made succeeded. In every state but Open (PortState.h) all
// operations but AccessCOM fail without a call: a closed handle's value may have been handed out
// again by then. The setters still store their values first, as they would before a refused apply. Status,
// error and mask words are written only on success (the receiver relies on its status word keeping the last
// value read); byte counts are always written. Null result pointers fail without a call.
//
// Threads: GetModem may run on the receiver thread while the window thread uses every
// operation, reopening included; each operation reads the stored handle once from an atomic.
#include "serial/PortBackend.h"
#include "serial/PortState.h"
#include "serial/Win32Calls.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace serial::win {

// The name CreateFileA gets for a port name, or nothing when it names no device.
std::optional<std::string> Win32DeviceName(std::string_view name);

class Win32Port {
public:
    explicit Win32Port(Win32Calls& calls) : calls_(&calls) {}
    Win32Port(const Win32Port&) = delete;
    Win32Port& operator=(const Win32Port&) = delete;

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
    //               and GetCommMask answers (a driver that keeps an event mask has the wait on
    //               it; the question neither blocks nor changes the mask). Window thread while no
    //               wait runs: on a handle that is not overlapped, Windows lets one call at a
    //               time through, so a call from another thread waits for a pending wait to end.
    //   WaitForLineChange  the first wait on an open sets the event mask to EV_CTS | EV_DSR |
    //               EV_RING | EV_RLSD (SetCommMask; the program itself never sets a mask, and
    //               serlink, whose callers do, does not offer this wait). Then WaitCommEvent, not
    //               overlapped as the handle was opened, ended after timeoutMs by the thread's
    //               cancel timer (Win32Calls: CancelSynchronousIo, repeated every millisecond until
    //               the wait returned). The timer queue's timers keep the system tick, so a
    //               time-out may end up to a tick (15.6 ms unless a program asked for 1 ms) late.
    //               The driver keeps the events that came between two waits and the next wait
    //               returns with them at once. Then GetCommModemStatus for the word. `changes` is
    //               0: Windows counts no transitions. timeoutMs 0 only compares the word with the
    //               previous return's. ERROR_INVALID_FUNCTION or ERROR_NOT_SUPPORTED from the mask
    //               or the wait: Unsupported (and CanWaitForLineChange false until the next open);
    //               any other failure: Failed. Receiver thread, one waiter at a time; the handle is
    //               read once, as GetModem reads it. While it waits, a call on the port from
    //               another thread (a reopen's PurgeCOM and CloseCOM) waits for it to end: at most
    //               its time-out, which a waiter therefore keeps short (a frame gap or less).
    bool CanWaitForLineChange() const;
    LineChange WaitForLineChange(uint32_t timeoutMs);

    // The stored handle leaves for the virtual port without being closed. State Closed.
    void Detach();
    // Starts afresh on another table: state Empty (tests).
    void Reset(Win32Calls& calls);

    PortState State() const { return state_; }
    OpenFailure LastFailure() const {
        return state_ == PortState::Failed ? OpenFailure::Unknown : OpenFailure::None;
    }
    HANDLE StoredHandle() const { return stored_; }
    const DCB& KeptLine() const { return dcb_; }
    const COMMTIMEOUTS& KeptTimeOuts() const { return timeOuts_; }

private:
    HANDLE OpenDevice(const char* name);
    HANDLE Live() const { return live_.load(std::memory_order_acquire); }
    bool SetLine(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits, uint32_t flags);
    LineWait Refused(DWORD error);

    Win32Calls* calls_;
    std::atomic<HANDLE> live_{nullptr};
    HANDLE stored_ = nullptr;
    PortState state_ = PortState::Empty;
    DCB dcb_{};
    COMMTIMEOUTS timeOuts_{};
    // The line-change wait refused on this open (written by the waiter, cleared by OpenCOM).
    std::atomic<bool> lineWaitRefused_{false};
    // Counted on every OpenCOM, CloseCOM, Detach and Reset: the waiter's mask and word belong to
    // the open they were taken on.
    std::atomic<uint32_t> opens_{0};
    // The waiter's own: the open its mask was set on, and the word at the previous return.
    struct LineWaitBase {
        bool maskSet = false;
        bool wordValid = false;
        uint32_t opens = 0;
        DWORD word = 0;
    } lineBase_;
};

static_assert(PortBackend<Win32Port>);

} // namespace serial::win
