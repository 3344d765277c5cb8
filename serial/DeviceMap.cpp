/*
 * Turns a port name into a device path: DevicePath passes absolute paths through and has ComNumber
 * check the others, then picks the device family by number.
 */
#include "serial/DeviceMap.h"

#include <cstdlib>

namespace serial {

std::optional<unsigned> ComNumber(std::string_view name, unsigned maxNumber) {
    // "COM" and one to three digits. The bound makes the indexing below valid and keeps n at 999
    // or less, so it cannot overflow.
    if (name.size() < 4 || name.size() > 6)
        return std::nullopt;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M')
        return std::nullopt;
    std::string_view digits = name.substr(3);
    if (digits[0] == '0')
        return std::nullopt;
    unsigned n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n < 1 || n > maxNumber)
        return std::nullopt;
    return n;
}

std::optional<std::string> DevicePath(std::string_view name, std::string_view folder) {
    if (!name.empty() && name[0] == '/')
        return std::string(name);
    std::optional<unsigned> n = ComNumber(name, 50);
    if (!n)
        return std::nullopt;
    std::string path(folder);
    // An empty folder becomes the root: COM1 then gives "/ttyS0".
    if (path.empty() || path.back() != '/')
        path += '/';
    if (*n <= 32)
        path += "ttyS" + std::to_string(*n - 1);
    else if (*n <= 40)
        path += "ttyUSB" + std::to_string(*n - 33);
    else
        path += "ttyACM" + std::to_string(*n - 41);
    return path;
}

std::string DeviceFolderFromEnvironment() {
    const char* folder = std::getenv("DVIGATRON_DEV_DIR");
    // A variable set to nothing counts as unset.
    if (folder != nullptr && folder[0] != '\0')
        return folder;
    return "/dev";
}

} // namespace serial
