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
#include <cstdint>
#include <string>
#include <string_view>

namespace serial {

class VirtualDevice {
public:
    virtual ~VirtualDevice() = default;
    // The whole port name as given to OpenCOM, e.g. "SIM:drive.dvg". false: OpenCOM fails (the
    // port state is then failed).
    virtual bool Open(std::string_view name) = 0;
    virtual void Close() = 0;
    // The modem-status word (0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier); false: GetModem fails.
    virtual bool ModemStatus(uint32_t& status) = 0;
};

// Registers the one virtual port (a new registration replaces the old one; a null device
// removes it). The device stays owned by the caller.
void RegisterVirtualPort(std::string prefix, VirtualDevice* device);

// Whether a name would reach the registered virtual port.
bool IsVirtualPortName(std::string_view name);

} // namespace serial
