// The process-wide port: the platform backend, and the virtual port the program may add.
#include "serial/ComPort.h"

#include "textio/CoreText.h" // the marks of the texts (looked up by the caller)

#include "serial/PlatformPort.h"
#include "serial/PortModule.h"
#include "serial/VirtualPort.h"

#include <atomic>
#include <optional>

namespace serial {
namespace {

// virtualOpen decides where an operation goes; virtualState decides what CurrentPortState and
// LastOpenFailure answer. They part after a failed open or a close of the virtual port:
// virtualOpen is null by then, while virtualState still holds Failed or Closed.
struct Module {
    PlatformPort port{RealPlatformCalls()};
    // The open virtual device; read once by every operation, so GetModem on the receiver thread
    // sees either the virtual port or the real one.
    std::atomic<VirtualDevice*> virtualOpen{nullptr};
    // Set while the port in use is (or was last) the virtual one.
    std::optional<PortState> virtualState;
    // Empty while no device is registered.
    std::string prefix;
    // The registered device, open or not. It is never deleted here, so whoever registers it keeps
    // it alive.
    VirtualDevice* device = nullptr;
};

// Built on the first call, whichever function makes it, so the order of static initialization
// across source files does not matter; the language runs that construction once even if two
// threads arrive together.
Module& M() {
    static Module module;
    return module;
}

// The acquire load pairs with the release store in OpenCOM: a thread that sees the pointer also
// sees what the device's Open wrote before it.
VirtualDevice* Virtual() {
    return M().virtualOpen.load(std::memory_order_acquire);
}

// Folds only a to z, whatever the locale; digits, punctuation and non-ASCII bytes must match
// exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

} // namespace

// A null device withdraws the registration and empties the prefix with it, after which
// IsVirtualPortName accepts no name.
void RegisterVirtualPort(std::string prefix, VirtualDevice* device) {
    M().prefix = device != nullptr ? std::move(prefix) : std::string();
    M().device = device;
}

bool IsVirtualPortName(std::string_view name) {
    const std::string& prefix = M().prefix;
    if (M().device == nullptr || prefix.empty() || name.size() < prefix.size())
        return false;
    if (!SameLetters(name.substr(0, prefix.size()), prefix))
        return false;
    // The prefix must be the whole name or be followed by a colon. With the prefix "SIM", the
    // names "sim" and "SIM:x" match and "SIM2" does not, so a longer port name is not captured by
    // accident.
    return name.size() == prefix.size() || name[prefix.size()] == ':';
}

// Once a virtual open was tried, its outcome answers here until the next OpenCOM of a real name or
// UseSystemCalls clears it.
PortState CurrentPortState() {
    return M().virtualState ? *M().virtualState : M().port.State();
}

bool VirtualPortOpen() {
    return Virtual() != nullptr;
}

VirtualTime* OpenPortVirtualTime() {
    VirtualDevice* v = Virtual();
    return v != nullptr ? v->Time() : nullptr;
}

// The registered prefix and device survive this; only the open state of both ports starts over.
void UseSystemCalls(PlatformCalls& calls) {
    M().virtualOpen.store(nullptr, std::memory_order_release);
    M().virtualState.reset();
    M().port.Reset(calls);
}

bool AccessCOM(const char* name) {
    // The virtual device can be opened once at a time, so its name is reported as available only
    // while it is not open.
    if (name != nullptr && IsVirtualPortName(name))
        return Virtual() == nullptr;
    return M().port.AccessCOM(name);
}

bool OpenCOM(const char* name) {
    Module& m = M();
    if (name != nullptr && IsVirtualPortName(name)) {
        // Withdraws the real descriptor before the switch, so that no operation can reach the real
        // port while the virtual one is in use.
        m.port.Detach();
        // Hides the device while its Open runs, which matters when it was already open: a GetModem
        // on another thread then gets a failure and not a device halfway through opening.
        m.virtualOpen.store(nullptr, std::memory_order_release);
        const bool ok = m.device->Open(name);
        m.virtualState = ok ? PortState::Open : PortState::Failed;
        if (ok)
            m.virtualOpen.store(m.device, std::memory_order_release);
        return ok;
    }
    m.virtualOpen.store(nullptr, std::memory_order_release);
    // Without this reset, CurrentPortState and LastOpenFailure would go on answering for the
    // virtual port.
    m.virtualState.reset();
    return m.port.OpenCOM(name);
}

// A virtual port gives no reason of its own: a failed open reads as Unknown, for which
// OpenFailureText has no advice.
OpenFailure LastOpenFailure() {
    Module& m = M();
    if (m.virtualState)
        return *m.virtualState == PortState::Failed ? OpenFailure::Unknown : OpenFailure::None;
    return m.port.LastFailure();
}

// None and Unknown share the empty text, so the caller needs no separate test for a missing
// explanation.
const char* OpenFailureText(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::Missing:
        return DVG_TEXT("serial", "нет такого порта");
    case OpenFailure::Permission:
        return DVG_TEXT(
            "serial",
            "нет доступа к порту: нужна группа dialout: sudo adduser $USER dialout, затем войти заново");
    case OpenFailure::Busy:
        return DVG_TEXT("serial",
                        "порт занят: его держит другая программа (или он остался в монопольном режиме)");
    case OpenFailure::NotAPort:
        return DVG_TEXT("serial", "это не последовательный порт");
    case OpenFailure::None:
    case OpenFailure::Unknown:
        break;
    }
    return "";
}

bool CloseCOM() {
    Module& m = M();
    // The exchange takes the pointer away before Close runs, so an operation that starts later no
    // longer finds the device. It also picks the branch: with no virtual port open, the call goes
    // to the real one.
    if (VirtualDevice* v = m.virtualOpen.exchange(nullptr, std::memory_order_acq_rel)) {
        m.virtualState = PortState::Closed;
        v->Close();
        return true;
    }
    return m.port.CloseCOM();
}

bool SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits) {
    // While the virtual port is open, settings succeed without being examined or stored, and the
    // short circuit keeps the real port out of it. The other setting operations below work in the
    // same way.
    return Virtual() != nullptr || M().port.SetCOM(baudRate, byteSize, parity, stopBits);
}

bool SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits, uint32_t dtrOn,
               uint32_t rtsOn) {
    return Virtual() != nullptr || M().port.SetModCOM(baudRate, byteSize, parity, stopBits, dtrOn, rtsOn);
}

bool SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
              uint32_t writeTotalMultiplier, uint32_t writeTotalConstant) {
    return Virtual() != nullptr || M().port.SetCOMTo(readInterval, readTotalMultiplier, readTotalConstant,
                                                     writeTotalMultiplier, writeTotalConstant);
}

bool SetCOMBuff(uint32_t inQueue, uint32_t outQueue) {
    return Virtual() != nullptr || M().port.SetCOMBuff(inQueue, outQueue);
}

bool EscFuncCOM(uint32_t function) {
    return Virtual() != nullptr || M().port.EscFuncCOM(function);
}

bool GetModem(uint32_t* status) {
    if (VirtualDevice* v = Virtual()) {
        uint32_t w = 0;
        // The null test comes first, so the device is not asked when there is nowhere to put its
        // answer, and the caller's word changes only on success.
        if (status == nullptr || !v->ModemStatus(w))
            return false;
        *status = w;
        return true;
    }
    return M().port.GetModem(status);
}

bool CanWaitForLineChange() {
    if (VirtualDevice* v = Virtual())
        return v->CanWaitForLineChange();
    return M().port.CanWaitForLineChange();
}

LineChange WaitForLineChange(uint32_t timeoutMs) {
    if (VirtualDevice* v = Virtual())
        return v->WaitForLineChange(timeoutMs);
    return M().port.WaitForLineChange(timeoutMs);
}

bool PurgeCOM() {
    return Virtual() != nullptr || M().port.PurgeCOM();
}

bool FlushCOM() {
    return Virtual() != nullptr || M().port.FlushCOM();
}

bool TxByteCOM(uint32_t character) {
    return Virtual() != nullptr || M().port.TxByteCOM(character);
}

namespace {
// The virtual port's answer for an operation that reports a word: 0, written.
bool VirtualWord(uint32_t* word, uint32_t value) {
    if (word == nullptr)
        return false;
    *word = value;
    return true;
}
} // namespace

bool TxDataCOM(const void* buffer, uint32_t count, uint32_t* written) {
    if (Virtual() != nullptr)
        return VirtualWord(written, count);
    return M().port.TxDataCOM(buffer, count, written);
}

bool RxDataCOM(void* buffer, uint32_t count, uint32_t* read) {
    if (Virtual() != nullptr)
        return VirtualWord(read, 0);
    return M().port.RxDataCOM(buffer, count, read);
}

bool ClrErrCOM(uint32_t* errors) {
    if (Virtual() != nullptr)
        return VirtualWord(errors, 0);
    return M().port.ClrErrCOM(errors);
}

bool GetMaskCOM(uint32_t* mask) {
    if (Virtual() != nullptr)
        return VirtualWord(mask, 0);
    return M().port.GetMaskCOM(mask);
}

bool SetMaskCOM(uint32_t mask) {
    return Virtual() != nullptr || M().port.SetMaskCOM(mask);
}

bool WaitEventCOM(uint32_t* mask) {
    // Returns at once with no event instead of blocking, so a loop around this call does not sleep
    // on a virtual port.
    if (Virtual() != nullptr)
        return VirtualWord(mask, 0);
    return M().port.WaitEventCOM(mask);
}

} // namespace serial
