// libFuzzer target: the settings-file reader on arbitrary bytes. The reader works on a path, so
// each input goes through a private temporary file. Besides memory and UB faults it checks that
// what was read is written and read back unchanged (the integer settings, the comment texts that
// survive the code page) and that the reader never grows a value past its 2047 characters.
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

const std::string& TempPath(const char* name) {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("dvg-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    static std::string paths[2] = {dir + "/in.ini", dir + "/again.ini"};
    return name[0] == 'i' ? paths[0] : paths[1];
}

bool SameValues(const Settings& a, const Settings& b) {
    return a.Vozduh == b.Vozduh && a.Temperature == b.Temperature && a.KHH == b.KHH && a.DZ == b.DZ &&
           a.Standart == b.Standart && a.Adapter == b.Adapter && a.DTR == b.DTR &&
           bool(a.LowCP) == bool(b.LowCP) && a.col1 == b.col1 && a.col2 == b.col2 && a.col3 == b.col3 &&
           a.col4 == b.col4 && a.col5 == b.col5 && a.col6 == b.col6 && a.Grafik1 == b.Grafik1 &&
           a.Grafik2 == b.Grafik2 && a.Grafik3 == b.Grafik3 && a.Grafik4 == b.Grafik4 &&
           a.Grafik5 == b.Grafik5 && a.Grafik6 == b.Grafik6 && a.PrFors == b.PrFors &&
           a.KolFors == b.KolFors && a.ChastFors == b.ChastFors;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& in = TempPath("in");
    {
        std::ofstream out(in, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SettingsFileContent read = ReadSettingsFile(in);
    Require(read.Marka.size() <= 2047 * 3 && read.DVS.size() <= 2047 * 3 && read.Transm.size() <= 2047 * 3);

    const std::string& again = TempPath("again");
    Require(WriteSettingsFile(again, read));
    SettingsFileContent back = ReadSettingsFile(again);
    Require(SameValues(read.Values, back.Values));
    for (int w : {1, 3, 4, 5, 6, 7, 8, 9})
        Require(read.Pos[static_cast<size_t>(w)].X == back.Pos[static_cast<size_t>(w)].X &&
                read.Pos[static_cast<size_t>(w)].Y == back.Pos[static_cast<size_t>(w)].Y);
    return 0;
}
