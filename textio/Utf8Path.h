#pragma once
// File names. Inside the program every path is UTF-8 text (std::string, as QString::toStdString
// and the tool's command line give it); this unit turns it into the form the platform opens
// files by. On Windows that is the wide (UTF-16) name that the ...W calls, _wfopen and
// std::filesystem take, so that a name outside the ANSI code page (Cyrillic letters on a Western
// Windows, any letter outside 1251 on a Russian one) is neither mangled nor refused. On POSIX a
// file name is bytes and passes unchanged. Pure functions, any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The path to open the file by. Empty when the text is not valid UTF-8 on Windows: an empty path
// never opens, so a caller's open fails (and says so) instead of reaching a file of another name.
std::filesystem::path FilePath(const std::string& utf8);

// A path as UTF-8 text, for messages and for handing it on.
std::string Utf8Text(const std::filesystem::path& path);

// The conversions themselves; nullopt for text that is not valid UTF-8 or UTF-16 (a broken
// sequence, a lone surrogate). The empty text converts to the empty text.
std::optional<std::wstring> WideFromUtf8(std::string_view utf8);
std::optional<std::string> Utf8FromWide(std::wstring_view wide);
