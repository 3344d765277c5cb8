#include "settings/SettingsFile.h"

#include "textio/AtomicFile.h"
#include "textio/BoundedFile.h"
#include "textio/Cp1251.h"
#include "textio/TextLines.h"
#include "textio/Utf8Path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// GetPrivateProfileString reads into a buffer of 2048 characters.
constexpr size_t kMaxValueLength = 2047;

std::filesystem::path PathOf(const std::string& utf8) {
    return FilePath(utf8);
}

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

Profile Parse(std::string_view text) {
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

bool IsSection(const Profile::Section& s, std::string_view a, std::string_view b) {
    return SameName(s.name, a) || SameName(s.name, b);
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

std::optional<int32_t> ParseInteger(std::string_view s) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Hexadecimal covers the full 32 bits, as for a colour: 0xFFFFFFFF is -1.
        uint64_t v = 0;
        for (char c : s.substr(2)) {
            const int d = HexDigit(c);
            if (d < 0) {
                return std::nullopt;
            }
            v = v * 16 + static_cast<uint64_t>(d);
            if (v > 0xFFFFFFFFu) {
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
        if (v > 2147483648LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<int32_t>(v);
}

struct Reader {
    const Profile& profile;
    bool skipVersioned; // Param and FormPos count as deleted

    bool Skipped(std::string_view section) const {
        return skipVersioned && (SameName(section, "Param") || SameName(section, "FormPos"));
    }
    int32_t Integer(std::string_view section, std::string_view key, int32_t def) const {
        if (Skipped(section)) {
            return def;
        }
        const auto text = profile.Get(section, key);
        if (!text) {
            return def;
        }
        return ParseInteger(*text).value_or(def);
    }
    bool Boolean(std::string_view section, std::string_view key, bool def) const {
        return Integer(section, key, def ? 1 : 0) != 0;
    }
    std::string String(std::string_view section, std::string_view key, const std::string& def) const {
        const auto text = profile.Get(section, key);
        return text ? Cp1251ToUtf8(*text) : def;
    }
};

constexpr int kWindows[] = {1, 3, 4, 5, 6, 7, 8, 9};

// The fields of the Param section in the file's order.
struct IntKey {
    const char* key;
    int32_t Settings::*field;
};
constexpr IntKey kUnitKeys[] = {
    {"Vozduh", &Settings::Vozduh}, {"Temperature", &Settings::Temperature}, {"KHH", &Settings::KHH},
    {"DZ", &Settings::DZ},         {"Standart", &Settings::Standart},
};
constexpr IntKey kGraphKeys[] = {
    {"col1", &Settings::col1},       {"col2", &Settings::col2},       {"col3", &Settings::col3},
    {"col4", &Settings::col4},       {"col5", &Settings::col5},       {"col6", &Settings::col6},
    {"Grafik1", &Settings::Grafik1}, {"Grafik2", &Settings::Grafik2}, {"Grafik3", &Settings::Grafik3},
    {"Grafik4", &Settings::Grafik4}, {"Grafik5", &Settings::Grafik5}, {"Grafik6", &Settings::Grafik6},
    {"PrFors", &Settings::PrFors},   {"KolFors", &Settings::KolFors}, {"ChastFors", &Settings::ChastFors},
};

SettingsFileContent Extract(const Profile& profile) {
    Reader r{profile, false};
    r.skipVersioned = r.Integer("Main", "Version", 1001) != kSettingsVersion;
    SettingsFileContent c;
    const Settings defaults;
    for (const IntKey& k : kUnitKeys) {
        c.Values.*k.field = r.Integer("Param", k.key, defaults.*k.field);
    }
    c.Values.Adapter = r.Boolean("Param", "Adapter", defaults.Adapter);
    c.Values.DTR = r.Boolean("Param", "DTR", defaults.DTR);
    c.Values.LowCP = r.Boolean("Param", "LowCP", defaults.LowCP);
    for (const IntKey& k : kGraphKeys) {
        c.Values.*k.field = r.Integer("Param", k.key, defaults.*k.field);
    }
    c.Marka = r.String("Koment", "Marka", c.Marka);
    c.DVS = r.String("Koment", "DVS", c.DVS);
    c.Transm = r.String("Koment", "Transm", c.Transm);
    for (int w : kWindows) {
        const std::string n = std::to_string(w);
        c.Pos[static_cast<size_t>(w)].X = r.Integer("FormPos", n + "X", 0);
        c.Pos[static_cast<size_t>(w)].Y = r.Integer("FormPos", n + "Y", 0);
    }
    return c;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    BoundedReadResult file = ReadBoundedFile(path, kMaxSettingsFileBytes);
    if (file.Status != BoundedReadStatus::Ok) {
        return std::nullopt;
    }
    return std::move(file.Bytes);
}

// The settings window's one-line fields cannot hold a line break, but a value with one would
// start a new key in the file: it is written as a space.
std::string OneLine(const std::string& utf8) {
    std::string text = Utf8ToCp1251(utf8);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

unsigned ProcessId() {
#ifdef _WIN32
    return static_cast<unsigned>(GetCurrentProcessId());
#else
    return static_cast<unsigned>(::getpid());
#endif
}

// Creates and removes an empty file; errno tells why not.
bool ProbeFile(const std::filesystem::path& probe) {
#ifdef _WIN32
    const int fd = _wopen(probe.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return false;
    }
    _close(fd);
    _wunlink(probe.c_str());
#else
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
#endif
    return true;
}

bool FolderIsWritable(const std::filesystem::path& folder) {
    // Probing with a real file is the only test that holds everywhere: access() says yes to
    // root on a read-only folder, and Windows reports no rights for folders at all.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string name =
            ".dvg-write-test-" + std::to_string(ProcessId()) + "-" + std::to_string(++counter);
        if (ProbeFile(folder / name)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

#ifndef _WIN32
std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}
#endif

std::string Utf8(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

SettingsFileContent ReadSettingsText(std::string_view fileBytes) {
    return Extract(Parse(fileBytes));
}

SettingsFileContent ReadSettingsFile(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        return SettingsFileContent{};
    }
    Profile profile = Parse(*bytes);
    SettingsFileContent content = Extract(profile);
    if (Reader{profile, false}.Integer("Main", "Version", 1001) != kSettingsVersion) {
        // A file of another settings version loses Param and FormPos, in the file as well: its
        // values would mean something else to this program. The comment fields stay.
        std::vector<bool> drop(profile.lines.size(), false);
        bool any = false;
        for (const auto& s : profile.sections) {
            if (IsSection(s, "Param", "FormPos")) {
                for (size_t i = s.firstLine; i < s.endLine; ++i) {
                    drop[i] = true;
                }
                any = true;
            }
        }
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

namespace {

// The program's keys with their values (Windows-1251), section by section in the file's order.
struct OwnSection {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
};

std::vector<OwnSection> OwnKeys(const SettingsFileContent& c) {
    std::vector<OwnSection> own{{"Main", {}}, {"Param", {}}, {"Koment", {}}, {"FormPos", {}}};
    auto integer = [](int32_t v) { return std::to_string(v); };
    own[0].keys.emplace_back("Version", integer(kSettingsVersion));
    for (const IntKey& k : kUnitKeys) {
        own[1].keys.emplace_back(k.key, integer(c.Values.*k.field));
    }
    own[1].keys.emplace_back("Adapter", integer(c.Values.Adapter ? 1 : 0));
    own[1].keys.emplace_back("DTR", integer(c.Values.DTR ? 1 : 0));
    own[1].keys.emplace_back("LowCP", integer(c.Values.LowCP ? 1 : 0));
    for (const IntKey& k : kGraphKeys) {
        own[1].keys.emplace_back(k.key, integer(c.Values.*k.field));
    }
    own[2].keys.emplace_back("Marka", OneLine(c.Marka));
    own[2].keys.emplace_back("DVS", OneLine(c.DVS));
    own[2].keys.emplace_back("Transm", OneLine(c.Transm));
    for (int w : kWindows) {
        const std::string n = std::to_string(w);
        own[3].keys.emplace_back(n + "X", integer(c.Pos[static_cast<size_t>(w)].X));
        own[3].keys.emplace_back(n + "Y", integer(c.Pos[static_cast<size_t>(w)].Y));
    }
    return own;
}

std::string KeyLine(const std::pair<std::string, std::string>& kv) {
    return kv.first + '=' + kv.second;
}

} // namespace

std::string SettingsFileText(const SettingsFileContent& c) {
    std::string t;
    t.reserve(1024);
    for (const OwnSection& s : OwnKeys(c)) {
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

std::string SettingsFileText(const SettingsFileContent& c, std::string_view existing) {
    // As the profile functions write: a key's first line in the first section of its name gets
    // the new value in place; a key the section lacks goes after the section's last key, a
    // section the file lacks to its end. Every other line (comments, blank lines, sections and
    // keys of other programs or versions, later duplicates) stays as it is, in its place.
    Profile p = Parse(existing);
    std::vector<std::vector<std::string>> after(p.lines.size() + 1); // lines to insert after line i
    std::vector<std::string> appended;
    for (const OwnSection& own : OwnKeys(c)) {
        const Profile::Section* found = nullptr;
        for (const Profile::Section& s : p.sections) {
            if (SameName(s.name, own.name)) {
                found = &s;
                break;
            }
        }
        if (found == nullptr) {
            appended.push_back(std::string("[") + own.name + "]");
            for (const auto& kv : own.keys) {
                appended.push_back(KeyLine(kv));
            }
            continue;
        }
        size_t last = found->entryLines.empty() ? found->firstLine : found->entryLines.back();
        for (const auto& kv : own.keys) {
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

FileWriteResult WriteSettingsFile(const std::string& path, const SettingsFileContent& content) {
    const auto existing = ReadWholeFile(path);
    const std::string text = existing ? SettingsFileText(content, *existing) : SettingsFileText(content);
    return WriteFileAtomically(path, [&](std::ostream& out) {
        out << text;
        return true;
    });
}

std::string SettingsFilePath(const std::string& exeDir, const std::string& xdgConfigHome,
                             const std::string& home) {
    namespace fs = std::filesystem;
    const fs::path exe = PathOf(exeDir.empty() ? "." : exeDir);
    // An installed program (bin/ beside share/applications/dvigatron.desktop) keeps the file per
    // user even where root could write into the program's folder.
    std::error_code installedError;
    const bool installed = fs::exists(exe / ".." / "share" / "applications" / "dvigatron.desktop", installedError);
    if (!installed && FolderIsWritable(exe)) {
        return Utf8(exe / kSettingsFileName);
    }
    fs::path config;
    if (!xdgConfigHome.empty() && PathOf(xdgConfigHome).is_absolute()) {
        config = PathOf(xdgConfigHome);
    } else if (!home.empty()) {
#ifdef _WIN32
        config = PathOf(home);
#else
        config = PathOf(home) / ".config";
#endif
    } else {
        return Utf8(exe / kSettingsFileName); // nowhere else to go: the write will report failure
    }
    const fs::path folder = config / "Dvigatron";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return Utf8(folder / kSettingsFileName);
}

std::string SettingsFilePath(const std::string& exeDir) {
#ifdef _WIN32
    // No XDG on Windows: the per-user application data folder takes the same role. Read as wide
    // text: the 8-bit environment would give a Cyrillic user name in the ANSI code page.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    return SettingsFilePath(exeDir, "", appData != nullptr ? Utf8FromWide(appData).value_or("") : "");
#else
    std::string home = EnvOrEmpty("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
    }
    return SettingsFilePath(exeDir, EnvOrEmpty("XDG_CONFIG_HOME"), home);
#endif
}
