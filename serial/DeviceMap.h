#pragma once
// How port names become device paths on POSIX systems.
//
//   COM1 ... COM32   -> <folder>/ttyS0 ... ttyS31   (on-board and PCI UARTs)
//   COM33 ... COM40  -> <folder>/ttyUSB0 ... ttyUSB7 (USB-serial adapters: FTDI, PL2303, CH340)
//   COM41 ... COM50  -> <folder>/ttyACM0 ... ttyACM9 (CDC-ACM modems)
//   "/..."           -> the name itself, a device path typed by the user
//
// "COM" may be written in any letter case, as on Windows; the number is plain decimal without
// leading zeros. Everything else ("COM0", "COM51", "COM1x", "com1/../x", "ttyS0") names no
// device, so a typed name can never reach a file outside the device folder by accident.
// The folder is $DVIGATRON_DEV_DIR when that is set and not empty, else /dev.
//
// Pure functions; any thread.
#include <optional>
#include <string>
#include <string_view>

namespace serial {

// The number n of a name "COMn" (any letter case of "COM", n in 1..maxNumber), or nothing.
std::optional<unsigned> ComNumber(std::string_view name, unsigned maxNumber);

// The device path for a port name, or nothing when the name names no device.
std::optional<std::string> DevicePath(std::string_view name, std::string_view folder);

// The device folder from the environment.
std::string DeviceFolderFromEnvironment();

} // namespace serial
