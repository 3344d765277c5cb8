/*
 * Reads the settings file and turns option words into settings values. It also finds the message
 * language before the command line is properly parsed, so that parse errors can already use it.
 * That early look tries --lang, then the settings file, then the environment, and falls through
 * silently whenever a step gives nothing usable.
 */
#include "tool/ToolSettings.h"

#include "settings/SettingsFile.h"
#include "textio/BoundedFile.h"
#include "textio/FileReason.h"
#include "tool/ToolText.h"

namespace {

// The value of a global option in args: "--name VALUE" or "--name=VALUE", the last one given.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, const std::string& name) {
    // Knows nothing of other options: it matches the name wherever it stands before "--", even
    // where it is another option's value. A name at the very end without a value is passed over.
    std::optional<std::string> value;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--")
            break;
        // Stepping over the value keeps it from being read as an option: in "--lang --" the second
        // word is the value and does not end the scan.
        if (a == name && i + 1 < args.size())
            value = args[++i];
        else if (a.starts_with(name + "="))
            value = a.substr(name.size() + 1);
    }
    return value;
}

} // namespace

bool ReadToolSettings(const std::string& path, Settings& settings, std::string& error) {
    const BoundedReadResult file = ReadBoundedFile(path, kMaxSettingsFileBytes);
    switch (file.Status) {
    case BoundedReadStatus::Ok: {
        SettingsFileContent content = ReadSettingsText(file.Bytes);
        // Must run before the copy below, which takes the values as they are at that moment.
        ApplyInterfaceChoices(content);
        settings = content.Values;
        return true;
    }
    case BoundedReadStatus::NotRegular:
        error = ToolText("dvg", "не удаётся прочитать файл настроек: это не обычный файл");
        return false;
    case BoundedReadStatus::TooLarge:
        error = ToolText("dvg", "не удаётся прочитать файл настроек: файл слишком велик (больше 1 МБ)");
        return false;
    case BoundedReadStatus::CannotOpen:
    case BoundedReadStatus::ReadError:
        break;
    }
    // Only the two system failures get here, so file.Error is turned into text for them alone. On
    // every failure settings keeps what the caller had in it.
    error = ToolText("dvg", "не удаётся прочитать файл настроек. ") + SystemReasonText(file.Error);
    return false;
}

std::optional<InterfaceLanguage> LanguageOption(const std::string& value) {
    if (value == "ru")
        return InterfaceLanguage::Russian;
    if (value == "en")
        return InterfaceLanguage::English;
    return std::nullopt;
}

std::optional<UnitSystem> UnitsOption(const std::string& value) {
    if (value == "metric")
        return UnitSystem::Metric;
    if (value == "imperial")
        return UnitSystem::Imperial;
    return std::nullopt;
}

InterfaceLanguage EarlyToolLanguage(const std::vector<std::string>& args) {
    if (const auto lang = OptionValue(args, "--lang"))
        if (const auto chosen = LanguageOption(*lang))
            return *chosen;
    // Reached also when --lang holds a word other than "ru" or "en". The error text is dropped,
    // since this look only picks a language.
    if (const auto path = OptionValue(args, "--settings")) {
        Settings s;
        std::string ignored;
        if (ReadToolSettings(*path, s, ignored))
            return s.Language;
    }
    return LanguageForEnvironment();
}
