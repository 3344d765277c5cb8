// libFuzzer target: the settings-file reader on arbitrary bytes. Besides memory and UB faults it
// checks that the reader on a path (through a private temporary file, with its rewrite of a file
// of another settings version) reads what the reader on the bytes reads, and that what was read
// is written and read back unchanged (the numbers; texts may lose bytes the code page lacks).
#include "settings/SettingsFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Require(bool ok) {
    if (!ok)
        std::abort();
}

const std::string& TempPath() {
    static const std::string path = [] {
        // The reader's rewrite of another version's file flushes it to disk; in memory that costs
        // microseconds instead of milliseconds per input.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        auto d = base / ("dvg-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        static const std::filesystem::path made = d;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return (d / kSettingsFileName).string();
    }();
    return path;
}

bool SameNumbers(const SettingsFileContent& x, const SettingsFileContent& y) {
    const Settings& a = x.Values;
    const Settings& b = y.Values;
    bool same = a.AirMeter == b.AirMeter && a.CoolantSensor == b.CoolantSensor &&
                a.IdleValveUnit == b.IdleValveUnit && a.ThrottleUnit == b.ThrottleUnit &&
                a.EnginePreset == b.EnginePreset && a.InvertingCable == b.InvertingCable && a.DTR == b.DTR &&
                bool(a.ReduceCpuLoad) == bool(b.ReduceCpuLoad) && a.GraphColours == b.GraphColours &&
                a.GraphChannels == b.GraphChannels && a.InjectorFlow == b.InjectorFlow &&
                a.InjectorCount == b.InjectorCount && a.InjectionsPerCycle == b.InjectionsPerCycle;
    for (size_t w = 0; w < kPlacedWindowCount; ++w)
        same = same && x.Places[w].X == y.Places[w].X && x.Places[w].Y == y.Places[w].Y;
    return same;
}

bool SameTexts(const SettingsFileContent& x, const SettingsFileContent& y) {
    return x.CarModel == y.CarModel && x.EngineType == y.EngineType && x.Transmission == y.Transmission;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SettingsFileContent fromText = ReadSettingsText(bytes);

    const std::string& path = TempPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const SettingsFileContent fromFile = ReadSettingsFile(path);
    if (size > kMaxSettingsFileBytes) {
        // Too large to be a settings file: read as missing, and left as it was.
        const SettingsFileContent defaults;
        Require(SameNumbers(fromFile, defaults) && SameTexts(fromFile, defaults));
        Require(std::filesystem::file_size(path) == size);
        return 0;
    }
    Require(SameNumbers(fromText, fromFile) && SameTexts(fromText, fromFile));
    // whatever the rewrite of another version's file left behind reads the same again
    const SettingsFileContent reread = ReadSettingsFile(path);
    Require(SameNumbers(fromFile, reread) && SameTexts(fromFile, reread));

    const SettingsFileContent back = ReadSettingsText(SettingsFileText(fromText));
    Require(SameNumbers(fromText, back));
    return 0;
}
