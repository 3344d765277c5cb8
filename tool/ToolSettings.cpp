#include "tool/ToolSettings.h"

#include "settings/SettingsFile.h"
#include "textio/BoundedFile.h"
#include "textio/FileReason.h"

bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error) {
    const BoundedReadResult file = ReadBoundedFile(path, kMaxSettingsFileBytes);
    switch (file.Status) {
    case BoundedReadStatus::Ok:
        settings = ReadSettingsText(file.Bytes).Values;
        return true;
    case BoundedReadStatus::NotRegular:
        error = "не удаётся прочитать файл настроек: это не обычный файл";
        return false;
    case BoundedReadStatus::TooLarge:
        error = "не удаётся прочитать файл настроек: файл слишком велик (больше 1 МБ)";
        return false;
    case BoundedReadStatus::CannotOpen:
    case BoundedReadStatus::ReadError:
        break;
    }
    error = "не удаётся прочитать файл настроек. " + SystemReasonText(file.Error);
    return false;
}
