#include "tool/ToolSettings.h"

#include "settings/SettingsFile.h"
#include "textio/Utf8Path.h"

#include <filesystem>
#include <fstream>

bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error) {
    std::error_code ec;
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in || std::filesystem::is_directory(FilePath(path), ec)) {
        error = "не удаётся прочитать файл настроек";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "не удаётся прочитать файл настроек";
        return false;
    }
    settings = ReadSettingsText(bytes).Values;
    return true;
}
