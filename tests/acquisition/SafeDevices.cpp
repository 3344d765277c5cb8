// No test of this module may reach a real serial device (this machine's ttyS0 is its console):
// unless the test run already points the port module elsewhere, it gets an empty folder of its
// own before any test starts.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool kDeviceFolderSet = [] {
    const char* set = std::getenv("DVIGATRON_DEV_DIR");
    if (set != nullptr && *set != '\0')
        return true;
    std::string folder = (std::filesystem::temp_directory_path() / "dvg-acq-no-devices").string();
    std::filesystem::create_directories(folder);
    return setenv("DVIGATRON_DEV_DIR", folder.c_str(), 1) == 0;
}();

} // namespace
