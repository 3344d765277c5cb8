/*
 * Drives one serial port through the Win32Calls table, turning a port name into a device handle
 * and each operation into calls on that handle. OpenCOM publishes the handle in an atomic, the
 * other operations load it once at their start, and CloseCOM and Detach take it away, so work
 * begun later fails without a system call. The line and time-out setters edit kept structures that
 * OpenCOM fills from the device. WaitForLineChange adds a bounded wait, whose mask and last word
 * hold only for the open counted in opens_.
 */
#include "serial/Win32Port.h"

#include "serial/ComPort.h"
#include "serial/CommCodes.h"
#include "serial/DeviceMap.h"

namespace serial::win {

std::optional<std::string> Win32DeviceName(std::string_view name) {
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    // The bare prefix with nothing after it does not count as a device name and falls through to
    // the COM number test.
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix && name.size() > kDevicePrefix.size())
        return std::string(name);
    if (std::optional<unsigned> n = ComNumber(name, 256))
        return std::string(kDevicePrefix) + "COM" + std::to_string(*n);
    return std::nullopt;
}

// Closes nothing: a handle still open on the old table is simply forgotten. lineBase_ is left
// alone, since the new count makes the next wait discard it.
void Win32Port::Reset(Win32Calls& calls) {
    calls_ = &calls;
    opens_.fetch_add(1, std::memory_order_acq_rel);
    lineWaitRefused_.store(false, std::memory_order_release);
    live_.store(nullptr, std::memory_order_release);
    stored_ = nullptr;
    state_ = PortState::Empty;
    dcb_ = {};
    timeOuts_ = {};
}

HANDLE Win32Port::OpenDevice(const char* name) {
    std::optional<std::string> device = name != nullptr ? Win32DeviceName(name) : std::nullopt;
    if (!device)
        return InvalidHandle();
    return calls_->CreateFileA(device->c_str(), kGenericRead | kGenericWrite, 0, nullptr, kOpenExisting, 0,
                               nullptr);
}

// Tries the name by really opening it. Sharing is 0, so the answer is also false while this very
// object holds the device open; the stored handle and state are not touched.
bool Win32Port::AccessCOM(const char* name) {
    HANDLE h = OpenDevice(name);
    if (h == InvalidHandle())
        return false;
    calls_->CloseHandle(h);
    return true;
}

bool Win32Port::OpenCOM(const char* name) {
    HANDLE h = OpenDevice(name);
    const bool opened = h != InvalidHandle() && h != nullptr;
    stored_ = h;
    state_ = opened ? PortState::Open : PortState::Failed;
    // The count and the cleared refusal come before the handle is published: a waiter that loads
    // the new handle then also sees the new count and drops its old mask and word.
    opens_.fetch_add(1, std::memory_order_acq_rel);
    lineWaitRefused_.store(false, std::memory_order_release);
    live_.store(opened ? h : nullptr, std::memory_order_release);
    if (!opened)
        return false;
    dcb_.DCBlength = sizeof(DCB);
    // A failure from here on returns false but leaves the state Open and the handle live, so
    // CloseCOM is still needed to release it.
    if (!calls_->GetCommState(h, &dcb_))
        return false;
    return calls_->GetCommTimeouts(h, &timeOuts_) != 0;
}

bool Win32Port::CloseCOM() {
    HANDLE h = Live();
    if (h == nullptr)
        return false;
    opens_.fetch_add(1, std::memory_order_acq_rel);
    // Cleared before CloseHandle, so an operation that starts afterwards finds null instead of a
    // value Windows may reuse. The state becomes Closed even if CloseHandle fails; stored_ keeps
    // the old value.
    live_.store(nullptr, std::memory_order_release);
    state_ = PortState::Closed;
    return calls_->CloseHandle(h) != 0;
}

void Win32Port::Detach() {
    opens_.fetch_add(1, std::memory_order_acq_rel);
    live_.store(nullptr, std::memory_order_release);
    state_ = PortState::Closed;
}

bool Win32Port::SetLine(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits,
                        uint32_t flags) {
    // Stored first in every state: the apply is what fails when no port is open.
    HANDLE h = Live();
    dcb_.BaudRate = baudRate;
    SetFlagWord(dcb_, flags);
    // Only the low eight bits survive, here and in the next two fields: a byteSize of 264 would be
    // stored as 8.
    dcb_.ByteSize = static_cast<uint8_t>(byteSize);
    dcb_.Parity = static_cast<uint8_t>(parity);
    dcb_.StopBits = static_cast<uint8_t>(stopBits);
    return h != nullptr && calls_->SetCommState(h, &dcb_) != 0;
}

bool Win32Port::SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits) {
    return SetLine(baudRate, byteSize, parity, stopBits, kFlagBinary);
}

bool Win32Port::SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits,
                          uint32_t dtrOn, uint32_t rtsOn) {
    return SetLine(baudRate, byteSize, parity, stopBits, ModemFlagWord(dtrOn, rtsOn));
}

// Values stored while no port is open do not carry over: a successful OpenCOM reads the device's
// own time-outs over them.
bool Win32Port::SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
                         uint32_t writeTotalMultiplier, uint32_t writeTotalConstant) {
    HANDLE h = Live();
    timeOuts_.ReadIntervalTimeout = readInterval;
    timeOuts_.ReadTotalTimeoutMultiplier = readTotalMultiplier;
    timeOuts_.ReadTotalTimeoutConstant = readTotalConstant;
    timeOuts_.WriteTotalTimeoutMultiplier = writeTotalMultiplier;
    timeOuts_.WriteTotalTimeoutConstant = writeTotalConstant;
    return h != nullptr && calls_->SetCommTimeouts(h, &timeOuts_) != 0;
}

bool Win32Port::SetCOMBuff(uint32_t inQueue, uint32_t outQueue) {
    HANDLE h = Live();
    return h != nullptr && calls_->SetupComm(h, inQueue, outQueue) != 0;
}

bool Win32Port::EscFuncCOM(uint32_t function) {
    HANDLE h = Live();
    return h != nullptr && calls_->EscapeCommFunction(h, function) != 0;
}

bool Win32Port::GetModem(uint32_t* status) {
    HANDLE h = Live();
    if (h == nullptr || status == nullptr)
        return false;
    DWORD s = 0;
    if (!calls_->GetCommModemStatus(h, &s))
        return false;
    *status = s;
    return true;
}

// The mask 15 is 1 + 2 + 4 + 8: abort pending writes and reads, then empty the output and input
// queues. Unsent bytes are lost, whereas FlushCOM sends them.
bool Win32Port::PurgeCOM() {
    HANDLE h = Live();
    return h != nullptr && calls_->PurgeComm(h, kPurgeAll) != 0;
}

bool Win32Port::FlushCOM() {
    HANDLE h = Live();
    return h != nullptr && calls_->FlushFileBuffers(h) != 0;
}

// Only the low byte goes out (0x141 sends 0x41), and it goes ahead of bytes still waiting in the
// output queue.
bool Win32Port::TxByteCOM(uint32_t character) {
    HANDLE h = Live();
    return h != nullptr && calls_->TransmitCommChar(h, static_cast<char>(character & 0xFF)) != 0;
}

bool Win32Port::TxDataCOM(const void* buffer, uint32_t count, uint32_t* written) {
    HANDLE h = Live();
    if (h == nullptr || written == nullptr || (buffer == nullptr && count != 0))
        return false;
    DWORD n = 0;
    const bool ok = calls_->WriteFile(h, buffer, count, &n, nullptr) != 0;
    *written = n;
    return ok;
}

// A read that times out still succeeds with fewer bytes, even 0, so callers must look at the count
// as well as the result.
bool Win32Port::RxDataCOM(void* buffer, uint32_t count, uint32_t* read) {
    HANDLE h = Live();
    if (h == nullptr || read == nullptr || (buffer == nullptr && count != 0))
        return false;
    DWORD n = 0;
    const bool ok = calls_->ReadFile(h, buffer, count, &n, nullptr) != 0;
    *read = n;
    return ok;
}

// Reading the errors also clears them in the driver, so each is reported once.
bool Win32Port::ClrErrCOM(uint32_t* errors) {
    HANDLE h = Live();
    if (h == nullptr || errors == nullptr)
        return false;
    DWORD e = 0;
    if (!calls_->ClearCommError(h, &e, nullptr))
        return false;
    *errors = e;
    return true;
}

bool Win32Port::GetMaskCOM(uint32_t* mask) {
    HANDLE h = Live();
    if (h == nullptr || mask == nullptr)
        return false;
    DWORD m = 0;
    if (!calls_->GetCommMask(h, &m))
        return false;
    *mask = m;
    return true;
}

// Not to be mixed with WaitForLineChange on one open: maskSet would stay true, and the wait would
// go on with the mask given here.
bool Win32Port::SetMaskCOM(uint32_t mask) {
    HANDLE h = Live();
    return h != nullptr && calls_->SetCommMask(h, mask) != 0;
}

// Blocks without a time limit of its own. Setting the mask from elsewhere ends the wait
// successfully with an event word of 0.
bool Win32Port::WaitEventCOM(uint32_t* mask) {
    HANDLE h = Live();
    if (h == nullptr || mask == nullptr)
        return false;
    DWORD m = 0;
    if (!calls_->WaitCommEvent(h, &m, nullptr))
        return false;
    *mask = m;
    return true;
}

namespace {

constexpr DWORD kLineEvents = kEvCts | kEvDsr | kEvRing | kEvRlsd;
// How often the cancel repeats after the time-out until the wait has returned: a cancel that came
// before WaitCommEvent began found nothing to cancel.
constexpr DWORD kCancelRepeatMs = 1;

} // namespace

// ERROR_INVALID_FUNCTION or ERROR_NOT_SUPPORTED: the driver has no such request (remembered until
// the next open); anything else means the port failed.
LineWait Win32Port::Refused(DWORD error) {
    if (error != kErrorInvalidFunction && error != kErrorNotSupported)
        return LineWait::Failed;
    lineWaitRefused_.store(true, std::memory_order_release);
    return LineWait::Unsupported;
}

bool Win32Port::CanWaitForLineChange() const {
    HANDLE h = Live();
    if (h == nullptr || lineWaitRefused_.load(std::memory_order_acquire))
        return false;
    DWORD mask = 0;
    return calls_->GetCommMask(h, &mask) != 0;
}

LineChange Win32Port::WaitForLineChange(uint32_t timeoutMs) {
    LineChange out;
    HANDLE h = Live();
    const uint32_t opens = opens_.load(std::memory_order_acquire);
    if (h == nullptr) {
        out.result = LineWait::Failed;
        return out;
    }
    if (lineWaitRefused_.load(std::memory_order_acquire)) {
        out.result = LineWait::Unsupported;
        return out;
    }
    LineWaitBase& base = lineBase_;
    // A new open invalidates both mask and word, so a word from an earlier open is never compared
    // with this one's.
    if (base.opens != opens)
        base = LineWaitBase{false, false, opens, 0};
    if (!base.maskSet) {
        // Also clears the driver's record of earlier events: the first wait starts from now.
        if (!calls_->SetCommMask(h, kLineEvents)) {
            out.result = Refused(calls_->GetLastError());
            return out;
        }
        base.maskSet = true;
    }
    bool woken = false;
    if (timeoutMs > 0) {
        const uint64_t start = calls_->TickMs();
        if (!calls_->ArmWaitCancel(timeoutMs, kCancelRepeatMs)) {
            out.result = LineWait::Unsupported;
            return out;
        }
        DWORD error = 0;
        // With a time-out of 20 ms, a purge that aborts the wait after 8 ms leads to another
        // round, as 8 < 20; the timer's cancel at 20 ms or later ends the loop.
        for (;;) {
            DWORD events = 0;
            if (calls_->WaitCommEvent(h, &events, nullptr)) {
                // No event at all: the mask was set anew meanwhile; the wait goes on until its time.
                if ((events & kLineEvents) != 0) {
                    woken = true;
                    break;
                }
                // Treats an empty wake-up like an early cancel, so the time check below also
                // bounds a run of them.
                error = kErrorOperationAborted;
            } else {
                error = calls_->GetLastError();
            }
            // Cancelled by something else before its time (a purge, another program's cancel):
            // the wait goes on.
            if (error != kErrorOperationAborted || calls_->TickMs() - start >= timeoutMs)
                break;
        }
        // Every path out of the loop passes here; a timer left repeating would cancel this
        // thread's later synchronous calls.
        calls_->DisarmWaitCancel();
        if (!woken && error != kErrorOperationAborted) {
            out.result = Refused(error);
            return out;
        }
    }
    DWORD word = 0;
    if (!calls_->GetCommModemStatus(h, &word)) {
        out.result = LineWait::Failed;
        return out;
    }
    // The first word on an open only sets the base. After that 0x10 followed by 0x30 counts as a
    // change even without an event, while a line that moved and came back shows only through
    // woken.
    const bool moved = base.wordValid && word != base.word;
    out.word = word;
    out.result = woken || moved ? LineWait::Changed : LineWait::TimedOut;
    out.changes = 0;
    base.word = word;
    base.wordValid = true;
    return out;
}

} // namespace serial::win
