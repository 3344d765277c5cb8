/*
 * Loads and saves the settings, passing from raw bytes through a parsed Profile to a
 * SettingsFileContent and back to text. Loading may also write: a file of another version is put
 * back without its versioned sections. Saving lays the program's keys over the bytes the file
 * holds at that moment. ApplyInterfaceChoices comes after loading, as it turns the optional
 * language and unit choices into the values in effect.
 */
#include "settings/SettingsFile.h"

#include "settings/Profile.h"
#include "settings/SettingsKeys.h"
#include "textio/AtomicFile.h"
#include "textio/BoundedFile.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    BoundedReadResult file = ReadBoundedFile(path, kMaxSettingsFileBytes);
    if (file.Status != BoundedReadStatus::Ok) {
        return std::nullopt;
    }
    // A returned member is not moved by itself; without std::move the bytes would be copied.
    return std::move(file.Bytes);
}

} // namespace

SettingsFileContent ReadSettingsText(std::string_view fileBytes) {
    return SettingsFromProfile(ParseProfile(fileBytes));
}

SettingsFileContent ReadSettingsFile(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        return SettingsFileContent{};
    }
    Profile profile = ParseProfile(*bytes);
    // Taken from the complete profile; the pruning below changes only the file, not this result.
    SettingsFileContent content = SettingsFromProfile(profile);
    if (IsOtherSettingsVersion(profile)) {
        // A file of another settings version loses Param and FormPos, in the file as well: its
        // values would mean something else to this program. The comment fields stay.
        std::vector<bool> drop(profile.lines.size(), false);
        bool any = false;
        // Goes through every section, so later duplicates that Get would never see are dropped
        // too.
        for (const auto& s : profile.sections) {
            if (IsVersionedSection(s)) {
                for (size_t i = s.firstLine; i < s.endLine; ++i) {
                    drop[i] = true;
                }
                any = true;
            }
        }
        // Once the sections are gone, a later read still finds the other version but has nothing
        // to drop, so it leaves the file alone.
        if (any) {
            WriteFileAtomically(path, [&](std::ostream& out) {
                for (size_t i = 0; i < profile.lines.size(); ++i) {
                    if (!drop[i]) {
                        out << profile.lines[i] << "\r\n";
                    }
                }
                return true;
            });
        }
    }
    return content;
}

std::string SettingsFileText(const SettingsFileContent& c) {
    return ProfileText(SettingsKeys(c));
}

std::string SettingsFileText(const SettingsFileContent& c, std::string_view existing) {
    return ProfileText(SettingsKeys(c), existing);
}

FileWriteResult WriteSettingsFile(const std::string& path, const SettingsFileContent& content,
                                  bool* foreignDropped) {
    const auto existing = ReadWholeFile(path);
    std::string text = existing ? SettingsFileText(content, *existing) : SettingsFileText(content);
    // Text of exactly 1048576 bytes is still kept whole; one byte more drops the foreign lines.
    const bool drop = text.size() > kMaxSettingsFileBytes;
    if (drop)
        text = SettingsFileText(content);
    // Set before the write, so it tells what was decided even if the write then fails.
    if (foreignDropped != nullptr)
        *foreignDropped = drop;
    return WriteFileAtomically(path, [&](std::ostream& out) {
        out << text;
        return true;
    });
}

InterfaceLanguage LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            const bool english = (value[0] == 'e' || value[0] == 'E') && (value[1] == 'n' || value[1] == 'N');
            // The first non-empty value decides alone: LC_ALL "C" gives Russian even when LANG is
            // "en_US".
            return english ? InterfaceLanguage::English : InterfaceLanguage::Russian;
        }
    }
    return InterfaceLanguage::Russian;
}

InterfaceLanguage LanguageForEnvironment() {
    return LanguageForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ApplyInterfaceChoices(SettingsFileContent& content) {
    content.Values.Language = content.ChosenLanguage.value_or(LanguageForEnvironment());
    content.Values.Units = content.ChosenUnits.value_or(UnitSystem::Metric);
}
