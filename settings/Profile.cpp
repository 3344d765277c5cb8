#include "settings/Profile.h"

#include "textio/TextLines.h"

#include <limits>
#include <sstream>

namespace {

// GetPrivateProfileString reads into a buffer of 2048 characters.
constexpr size_t kMaxValueLength = 2047;

// An integer value is 32 bits: hexadecimal up to the full unsigned range, decimal from the most
// negative to the most positive signed value.
constexpr uint64_t kLargestHex = std::numeric_limits<uint32_t>::max();
constexpr int64_t kLargestPositive = std::numeric_limits<int32_t>::max();
constexpr int64_t kMostNegativeMagnitude = -static_cast<int64_t>(std::numeric_limits<int32_t>::min());

std::string_view Trim(std::string_view s) {
    // The profile functions' notion of white space; a stray CR of a damaged line end is one too.
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string KeyLine(const std::pair<std::string, std::string>& kv) {
    return kv.first + '=' + kv.second;
}

} // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

Profile ParseProfile(std::string_view text) {
    Profile p;
    std::istringstream in{std::string(text)};
    std::string line;
    while (ReadLine(in, line)) {
        p.lines.push_back(line);
    }
    for (size_t i = 0; i < p.lines.size(); ++i) {
        const std::string_view t = Trim(p.lines[i]);
        if (!t.empty() && t.front() == '[') {
            if (!p.sections.empty()) {
                p.sections.back().endLine = i;
            }
            const auto close = t.find(']');
            Profile::Section s;
            s.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
            s.firstLine = i;
            s.endLine = p.lines.size();
            p.sections.push_back(std::move(s));
            continue;
        }
        // Lines before the first section, comments and lines without "=" hold no value.
        if (p.sections.empty() || t.empty() || t.front() == ';') {
            continue;
        }
        const auto eq = t.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        std::string_view value = Trim(t.substr(eq + 1));
        // The profile functions drop one pair of enclosing quotes.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.size() > kMaxValueLength) {
            value = value.substr(0, kMaxValueLength);
        }
        p.sections.back().entries.emplace_back(std::string(Trim(t.substr(0, eq))), std::string(value));
        p.sections.back().entryLines.push_back(i);
    }
    return p;
}

std::optional<int32_t> ProfileInteger(std::string_view s) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Hexadecimal covers the full 32 bits, as for a colour: 0xFFFFFFFF is -1.
        uint64_t v = 0;
        for (char c : s.substr(2)) {
            const int d = HexDigit(c);
            if (d < 0) {
                return std::nullopt;
            }
            v = v * 16 + static_cast<uint64_t>(d);
            if (v > kLargestHex) {
                return std::nullopt;
            }
        }
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + (c - '0');
        if (v > kMostNegativeMagnitude) {
            return std::nullopt;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > kLargestPositive) {
        return std::nullopt;
    }
    return static_cast<int32_t>(v);
}

std::string ProfileText(const std::vector<ProfileSection>& own) {
    std::string t;
    t.reserve(1024);
    for (const ProfileSection& s : own) {
        t += '[';
        t += s.name;
        t += "]\r\n";
        for (const auto& kv : s.keys) {
            t += KeyLine(kv);
            t += "\r\n";
        }
    }
    return t;
}

std::string ProfileText(const std::vector<ProfileSection>& own, std::string_view existing) {
    // As the profile functions write: a key's first line in the first section of its name gets
    // the new value in place; a key the section lacks goes after the section's last key, a
    // section the file lacks to its end. Every other line (comments, blank lines, sections and
    // keys of other programs or versions, later duplicates) stays as it is, in its place.
    Profile p = ParseProfile(existing);
    std::vector<std::vector<std::string>> after(p.lines.size() + 1); // lines to insert after line i
    std::vector<std::string> appended;
    for (const ProfileSection& section : own) {
        const Profile::Section* found = nullptr;
        for (const Profile::Section& s : p.sections) {
            if (SameName(s.name, section.name)) {
                found = &s;
                break;
            }
        }
        if (found == nullptr) {
            appended.push_back(std::string("[") + section.name + "]");
            for (const auto& kv : section.keys) {
                appended.push_back(KeyLine(kv));
            }
            continue;
        }
        size_t last = found->entryLines.empty() ? found->firstLine : found->entryLines.back();
        for (const auto& kv : section.keys) {
            size_t at = 0;
            bool present = false;
            for (size_t e = 0; e < found->entries.size() && !present; ++e) {
                if (SameName(found->entries[e].first, kv.first)) {
                    at = found->entryLines[e];
                    present = true;
                }
            }
            if (present) {
                p.lines[at] = KeyLine(kv);
            } else {
                after[last].push_back(KeyLine(kv));
            }
        }
    }
    std::string t;
    t.reserve(existing.size() + 1024);
    for (size_t i = 0; i < p.lines.size(); ++i) {
        t += p.lines[i];
        t += "\r\n";
        for (const std::string& line : after[i]) {
            t += line;
            t += "\r\n";
        }
    }
    for (const std::string& line : appended) {
        t += line;
        t += "\r\n";
    }
    return t;
}
