/*
 * Checks how a port name becomes a device path and where the device folder comes from. A table
 * drives DevicePath through names it must translate and names it must refuse. Separate tests cover
 * the folder's trailing slash, the environment variable and the upper bound passed to ComNumber.
 */
#include "serial/DeviceMap.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace serial {
namespace {

struct NameCase {
    const char* name;
    const char* path; // null: no device
};

TEST(DeviceMap, NamesMapToTheirDevices) {
    // Many rows sit on the edges of the number ranges: the suffix starts again at 0 for COM33 and
    // COM41, so COM40 gives ttyUSB7 (40 - 33).
    const NameCase cases[] = {
        {"COM1", "/d/ttyS0"},
        {"COM2", "/d/ttyS1"},
        {"COM32", "/d/ttyS31"},
        {"COM33", "/d/ttyUSB0"},
        {"COM40", "/d/ttyUSB7"},
        {"COM41", "/d/ttyACM0"},
        {"COM50", "/d/ttyACM9"},
        {"com7", "/d/ttyS6"},
        {"Com33", "/d/ttyUSB0"},
        {"/dev/ttyUSB3", "/dev/ttyUSB3"},
        {"/dev/serial/by-id/usb-FTDI-if00", "/dev/serial/by-id/usb-FTDI-if00"},
        {"COM0", nullptr},
        {"COM51", nullptr},
        {"COM1x", nullptr},
        {"com1/../x", nullptr},
        {"COM01", nullptr},
        {"COM", nullptr},
        {"", nullptr},
        {"ttyS0", nullptr},
        {"COM-1", nullptr},
        {" COM1", nullptr},
        {"COM1 ", nullptr},
        {"LPT1", nullptr},
        {"COM4294967297", nullptr},
        {"../ttyS0", nullptr},
        {"SIM", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> path = DevicePath(c.name, "/d");
        if (c.path == nullptr)
            EXPECT_FALSE(path.has_value()) << *path;
        else
            EXPECT_EQ(path.value_or("(none)"), c.path);
    }
}

TEST(DeviceMap, FolderWithOrWithoutSlash) {
    EXPECT_EQ(DevicePath("COM3", "/tmp/x/").value(), "/tmp/x/ttyS2");
    EXPECT_EQ(DevicePath("COM3", "/tmp/x").value(), "/tmp/x/ttyS2");
}

TEST(DeviceMap, FolderFromEnvironment) {
    const char* old = std::getenv("DVIGATRON_DEV_DIR");
    // Copied at once, because setenv and unsetenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("DVIGATRON_DEV_DIR", "/tmp/ports", 1);
    EXPECT_EQ(DeviceFolderFromEnvironment(), "/tmp/ports");
    setenv("DVIGATRON_DEV_DIR", "", 1);
    EXPECT_EQ(DeviceFolderFromEnvironment(), "/dev");
    unsetenv("DVIGATRON_DEV_DIR");
    EXPECT_EQ(DeviceFolderFromEnvironment(), "/dev");
    if (old)
        setenv("DVIGATRON_DEV_DIR", saved.c_str(), 1);
}

TEST(DeviceMap, ComNumberRange) {
    // The bound is inclusive. The fallback 0 differs from 256, so a refused name fails the
    // comparison.
    EXPECT_EQ(ComNumber("COM256", 256).value_or(0), 256u);
    EXPECT_FALSE(ComNumber("COM257", 256));
    EXPECT_FALSE(ComNumber("COM51", 50));
}

} // namespace
} // namespace serial
