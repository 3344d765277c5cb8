#pragma once
// The Windows profile (INI) format as the system's profile functions read and write it, on the
// file's bytes (Windows-1251, CR LF or LF alone): section and key names compare without regard to
// Latin letter case, values are trimmed, one pair of enclosing quotes is dropped and a value is
// cut at 2047 characters; the first section and key of a name win. Knows no key of the program
// (SettingsKeys.h holds those). Pure functions; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

bool SameName(std::string_view a, std::string_view b);

// The file as the profile functions see it: sections in file order, each with its entries in
// file order, plus the raw lines (Windows-1251) so that a section can be cut out of the file.
struct Profile {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::vector<size_t> entryLines; // the line of each entry
        size_t firstLine = 0;           // the header line
        size_t endLine = 0;             // one past the last line before the next header
    };
    std::vector<std::string> lines;
    std::vector<Section> sections;

    // The first section of that name, the first key of that name in it: later duplicates are
    // never seen, as with the profile functions.
    std::optional<std::string_view> Get(std::string_view section, std::string_view key) const {
        for (const Section& s : sections) {
            if (SameName(s.name, section)) {
                for (const auto& [k, v] : s.entries) {
                    if (SameName(k, key)) {
                        return v;
                    }
                }
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
};

Profile ParseProfile(std::string_view text);

// A value as the profile functions read an integer: decimal with an optional sign within 32 bits,
// or 0x and up to eight hexadecimal digits over the full 32 bits (0xFFFFFFFF is -1).
std::optional<int32_t> ProfileInteger(std::string_view s);

// Sections with their keys and values (Windows-1251), in the order they are written.
struct ProfileSection {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
};

// A fresh file's bytes: every section and key in the order given, CR LF.
std::string ProfileText(const std::vector<ProfileSection>& own);
// The same written over an existing file's bytes, as the profile functions write (see .cpp).
std::string ProfileText(const std::vector<ProfileSection>& own, std::string_view existing);
