// Linked into every test program: no test may reach a real serial device (on the development
// machines ttyS0 is the console). Unless the run already points the port module elsewhere, the
// program gets an empty device folder of its own before any test starts; programs it starts
// inherit it. A test that wants ports makes its own folder with pty links and sets
// DVIGATRON_DEV_DIR itself.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool kDeviceFolderSet = [] {
    const char* set = std::getenv("DVIGATRON_DEV_DIR");
    if (set != nullptr && *set != '\0')
        return true;
    std::string folder = (std::filesystem::temp_directory_path() / "dvg-test-no-devices").string();
    std::filesystem::create_directories(folder);
    return setenv("DVIGATRON_DEV_DIR", folder.c_str(), 1) == 0;
}();

} // namespace
