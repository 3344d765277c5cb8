/*
 * Converts text and numbers to and from the lines of a file, keeping no state between calls. Text
 * is scanned first and recoded only when a byte of 0x80 or above turns up. The two number parsers
 * differ in strictness, but both answer a malformed line with nullopt.
 */
#include "files/FileText.h"

#include "textio/Cp1251.h"

#include <charconv>

namespace fileText {
namespace {

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string ToFile(std::string_view utf8) {
    return IsAscii(utf8) ? std::string(utf8) : Utf8ToCp1251(utf8);
}

std::string FromFile(std::string_view cp1251) {
    return IsAscii(cp1251) ? std::string(cp1251) : Cp1251ToUtf8(cp1251);
}

std::string OneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::vector<std::string> SplitBreaks(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) {
        std::string_view rest = line;
        // Each pass cuts off one line; the remainder is added even when empty, so "a\r\n" gives
        // "a" and "", and an empty line stays one line.
        for (;;) {
            size_t cut = rest.find_first_of("\r\n");
            if (cut == std::string_view::npos) {
                out.emplace_back(rest);
                break;
            }
            out.emplace_back(rest.substr(0, cut));
            // CR LF counts as one break
            size_t skip = (rest[cut] == '\r' && cut + 1 < rest.size() && rest[cut + 1] == '\n') ? 2 : 1;
            rest.remove_prefix(cut + skip);
        }
    }
    return out;
}

std::optional<Integer> ParseInteger(std::string_view line) {
    size_t i = 0, end = line.size();
    while (i < end && IsBlank(line[i]))
        ++i;
    while (end > i && IsBlank(line[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    if (i == end)
        return std::nullopt;
    // Stopping at 2^62 keeps both the next step and the final negation inside int64_t.
    constexpr int64_t kSaturation = int64_t{1} << 62;
    int64_t magnitude = 0;
    unsigned low = 0; // magnitude modulo 256
    for (; i < end; ++i) {
        char c = line[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        int d = c - '0';
        magnitude = magnitude <= (kSaturation - d) / 10 ? magnitude * 10 + d : kSaturation;
        // Kept apart from magnitude because saturation would lose the low bits. For "-300", low
        // runs 3, 30, 44, and the negation below gives 256 - 44 = 212.
        low = (low * 10 + static_cast<unsigned>(d)) & 0xFFu;
    }
    Integer r;
    r.Clamped = negative ? -magnitude : magnitude;
    r.Low8 = static_cast<uint8_t>(negative ? (256u - low) & 0xFFu : low);
    return r;
}

std::optional<int32_t> ParseExactNumber(std::string_view line) {
    // Nine digits reach at most 999999999, so v cannot overflow int32_t.
    if (line.empty() || line.size() > 9 || (line[0] == '0' && line.size() > 1))
        return std::nullopt;
    int32_t v = 0;
    for (char c : line) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

void AppendNumber(std::string& out, int64_t v) {
    // The longest int64_t text is 20 characters, so to_chars always has room.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

} // namespace fileText
