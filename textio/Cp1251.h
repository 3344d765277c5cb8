#pragma once
// Windows-1251 <-> UTF-8, the one codec unit of the program: every file the program writes is
// Windows-1251, while text inside the program is UTF-8. Converts with the platform's codec
// (iconv on POSIX, MultiByteToWideChar/WideCharToMultiByte on Windows). Any thread.
#include <string>
#include <string_view>

// Windows-1251 bytes to UTF-8. Every byte has a meaning except 0x98, which becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);
// UTF-8 to Windows-1251; a character the code page lacks becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);
