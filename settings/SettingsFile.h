#pragma once
// The settings file "DvigatronByKvazir77.ini": a Windows profile (INI) file in Windows-1251 with
// CR LF, sections Main, Param, Koment, FormPos. Window thread only.
//
// Reading never fails: a missing file, key or unreadable number gives the key's default. A file
// of another settings version (Main/Version != 7090) loses its Param and FormPos sections on
// reading; Koment stays. Writing rewrites only the program's own keys and keeps everything else
// in the file, atomically (temporary file beside the target, then rename).
#include "Settings.h"
#include "textio/AtomicFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t kSettingsVersion = 7090;
// The file the program writes is about 600 bytes and its values hold at most 2047 characters; a
// file above this bound is not read at all (and not rewritten): it gives the defaults.
inline constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;
inline constexpr const char* kSettingsFileName = "DvigatronByKvazir77.ini";

struct WindowPos {
    int32_t X = 0;
    int32_t Y = 0;
};

// The windows whose places the file keeps (section FormPos, keys "1X", "1Y" ... "9Y": the key
// numbers are the file's own, see SettingsKeys.cpp).
enum class PlacedWindow : size_t { Main, Graph, Help, About, Comment, LargeDisplay, CableTest, Settings };
inline constexpr size_t kPlacedWindowCount = 8;

struct SettingsFileContent {
    Settings Values;
    std::string CarModel = "Моя машина"; // UTF-8 in the program
    std::string EngineType = "Железный";
    std::string Transmission = "Гусеничный привод";
    std::array<WindowPos, kPlacedWindowCount> Places{}; // in the order of PlacedWindow
    WindowPos& Place(PlacedWindow w) { return Places[static_cast<size_t>(w)]; }
    const WindowPos& Place(PlacedWindow w) const { return Places[static_cast<size_t>(w)]; }
    // Interface/Language ("ru", "en") and Interface/Units ("metric", "imperial"): written only once
    // chosen, so a file of a user who never chose stays byte for byte what older copies wrote (and
    // they ignore the section). No language chosen: the locale decides (LanguageForLocale).
    std::optional<InterfaceLanguage> ChosenLanguage;
    std::optional<UnitSystem> ChosenUnits;
};

// The language when the settings file chose none: English for a locale "en*" (the first of
// LC_ALL, LC_MESSAGES, LANG that is set and not empty, as the C library picks them), Russian for
// every other one, so that nothing changes for today's users. Arguments may be null.
InterfaceLanguage LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same with the process's environment.
InterfaceLanguage LanguageForEnvironment();
// Values.Language and Values.Units from the file's choices and the environment.
void ApplyInterfaceChoices(SettingsFileContent& content);

// Reads the file at path (UTF-8 in the result). On a version mismatch the file itself is
// rewritten without its Param and FormPos sections. A file that cannot be read, is not a regular
// file or is larger than kMaxSettingsFileBytes counts as missing.
SettingsFileContent ReadSettingsFile(const std::string& path);

// The same on the file's bytes (Windows-1251), without touching any file: a version mismatch
// gives the defaults for Param and FormPos.
SettingsFileContent ReadSettingsText(std::string_view fileBytes);

// The file's bytes as WriteSettingsFile writes them where there is no file yet: every key in the
// file's fixed order.
std::string SettingsFileText(const SettingsFileContent& content);
// The same written over an existing file's bytes: the program's keys take their new values in
// place (missing ones after their section's last key, missing sections at the end); every line
// the program does not own (comments, other sections and keys) is kept, in order. CR LF.
std::string SettingsFileText(const SettingsFileContent& content, std::string_view existing);

// Writes the program's keys over the file at path (SettingsFileText with the file's bytes, or
// the fresh file when there is none), atomically; on failure (false, with the system's reason)
// an existing file is left as it was. A file the reader would refuse is never written: when the
// kept foreign lines would take the file past kMaxSettingsFileBytes (the program's own lines are
// CR LF where the file had LF, so a file just under the bound can grow past it), they are dropped
// and only the program's keys are written; *foreignDropped (when given) tells so.
FileWriteResult WriteSettingsFile(const std::string& path, const SettingsFileContent& content,
                                  bool* foreignDropped = nullptr);

// Where the file lives: the executable's folder when the file already lies there, that folder is
// writable and the program is not installed (a portable copy, made so on purpose; installed means
// bin/ with share/applications/dvigatron.desktop beside it), otherwise $XDG_CONFIG_HOME/Dvigatron
// (default ~/.config/Dvigatron), created on demand.
std::string SettingsFilePath(const std::string& exeDir);
// The same with the environment given: xdgConfigHome and home as $XDG_CONFIG_HOME and $HOME hold
// them, empty when unset (on Windows home is the application data folder and xdgConfigHome unused).
std::string SettingsFilePath(const std::string& exeDir, const std::string& xdgConfigHome,
                             const std::string& home);
