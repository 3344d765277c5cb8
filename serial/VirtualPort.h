#pragma once
// One virtual port that the main program can add beside the real ones: a device inside the
// process (the emulated ECU) whose modem-status word the receiver reads through GetModem as it
// would read a real port's.
//
// The program registers the device with a name prefix, say "SIM". A port name matches when it
// is the prefix or the prefix, a colon and anything ("SIM", "sim", "SIM:drive.dvg"), letter case
// ignored. Then:
//   AccessCOM   true, unless the virtual port is open at that moment (ports are exclusive);
//   OpenCOM     the handle of the real port is left without being closed (OpenCOM never closes
//               first) and the virtual port is the port from now on; the result is the device's
//               Open(name);
//   GetModem    the device's ModemStatus; the word is written only when it returns true;
//   CloseCOM    ends the virtual port and calls the device's Close; true;
//   the others  succeed and do nothing (TxDataCOM counts every byte as written, RxDataCOM reads
//               none, ClrErrCOM, GetMaskCOM and WaitEventCOM report 0).
// Any OpenCOM on another name leaves the virtual port (without Close) for the real one.
//
// The library serlink never registers a device: its callers cannot reach this hook, which is
// not among its exports.
//
// Threads: RegisterVirtualPort only on the window thread while the virtual port is not open.
// Open and Close come from the window thread; ModemStatus comes from the receiver and timing
// threads at any moment, also while Open or Close runs on the window thread and shortly after
// Close returned, so the device must answer it without a lock held for long, and must outlive
// its registration.
#include "serial/LineChange.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace serial {

// A virtual device's own time axis, in nanoseconds from its open, when it runs on virtual time (a
// test facility: acquisition/VirtualTime.h). Its line level is a function of this time, and the
// one receiver that reads the device moves it on as it reads the counter, so the reading is exact
// whatever the machine's load. A limit holds time still while reading runs (the receiver's
// clock waits in real time until the limit moves or the reading stops).
// Threads: advanced by the receiver thread only; read and limited from any thread.
class VirtualTime {
public:
    static constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

    int64_t NowNs() const { return ns_.load(std::memory_order_acquire); }
    void AdvanceTo(int64_t ns) { // never back
        if (ns > NowNs())
            ns_.store(ns, std::memory_order_release);
    }
    void SetLimit(int64_t ns) { limit_.store(ns, std::memory_order_release); }
    int64_t Limit() const { return limit_.load(std::memory_order_acquire); }

private:
    std::atomic<int64_t> ns_{0};
    std::atomic<int64_t> limit_{kNoLimit};
};

class VirtualDevice {
public:
    virtual ~VirtualDevice() = default;
    // The whole port name as given to OpenCOM, e.g. "SIM:drive.dvg". false: OpenCOM fails (the
    // port state is then failed).
    virtual bool Open(std::string_view name) = 0;
    virtual void Close() = 0;
    // The modem-status word (0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier); false: GetModem fails.
    virtual bool ModemStatus(uint32_t& status) = 0;
    // Waits for a change of its modem lines, as a port whose driver wakes a waiter (LineChange.h);
    // on virtual time the wait moves the device's time on. Default: the device cannot.
    virtual bool CanWaitForLineChange() { return false; }
    virtual LineChange WaitForLineChange(uint32_t /*timeoutMs*/) { return {}; }
    // The virtual time the open device runs on; nullptr: real time (the platform counter).
    virtual VirtualTime* Time() { return nullptr; }
};

// Registers the one virtual port (a new registration replaces the old one; a null device
// removes it). The device stays owned by the caller.
void RegisterVirtualPort(std::string prefix, VirtualDevice* device);

// Whether a name would reach the registered virtual port.
bool IsVirtualPortName(std::string_view name);

// The virtual time of the open port: its device's Time() while the virtual port is the open port,
// nullptr otherwise (a real port, or none). Window thread.
VirtualTime* OpenPortVirtualTime();

} // namespace serial
