#pragma once
// Small text helpers shared by the recording file and the table export (internal to dvg_files).
// The frame lines of both formats are plain ASCII, so the code page conversion runs only for the
// lines the user typed; that keeps a 2000-frame file well inside a few milliseconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fileText {

// UTF-8 text to the Windows-1251 bytes of the file, and back; ASCII passes unchanged.
std::string ToFile(std::string_view utf8);
std::string FromFile(std::string_view cp1251);

// A text written as one line: CR and LF inside it become spaces.
std::string OneLine(std::string_view text);
// Lines written as separate file lines: an embedded line break splits a line into two.
std::vector<std::string> SplitBreaks(const std::vector<std::string>& lines);

// A decimal integer line: optional blanks, an optional sign, at least one digit, optional blanks.
// Numbers of any length are accepted; Clamped saturates far beyond 32 bits, Low8 is the low
// byte of the number's two's complement whatever its size.
struct Integer {
    int64_t Clamped = 0;
    uint8_t Low8 = 0;
};
std::optional<Integer> ParseInteger(std::string_view line);
// A number as this program writes it and nothing else: decimal digits only, no blank, no sign, no
// leading zero (but "0" itself), at most 9 digits. For lines that no older program wrote, where
// anything else means a damaged file.
std::optional<int32_t> ParseExactNumber(std::string_view line);

// Appends the decimal text of v.
void AppendNumber(std::string& out, int64_t v);

} // namespace fileText
