#include "tool/ToolSettings.h"

#include "settings/SettingsFile.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {

constexpr const char* kCannotRead = "не удаётся прочитать файл настроек";
constexpr const char* kCannotCopy = "не удаётся создать временную копию файла настроек";

} // namespace

bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = kCannotRead;
        return false;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = kCannotRead;
        return false;
    }
    const auto dir = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = kCannotCopy;
        return false;
    }
    std::filesystem::path copy;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        copy = dir / ("dvg-settings-" + std::to_string(random()) + ".ini");
        if (!std::filesystem::exists(copy, ec))
            break;
    }
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(copy, ec);
            error = kCannotCopy;
            return false;
        }
    }
    settings = ReadSettingsFile(copy.string()).Values;
    std::filesystem::remove(copy, ec);
    return true;
}
