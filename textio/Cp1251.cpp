/*
 * Converts between Windows-1251 and UTF-8 through a table that the platform's codec fills once, on
 * the first text that is not pure ASCII. Towards UTF-8 a byte indexes the table directly; the
 * other way each character is validated and then searched for in a list sorted by code point.
 * Neither direction reports failure: what cannot be converted becomes U+FFFD or "?".
 */
#include "textio/Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The upper half of the code page, taken once from the platform's codec. Converting through a
// table keeps a line-by-line reader of an 82,000-line recording fast, where one codec call per
// line would cost more than the reading itself.
struct CodeTable {
    std::array<char32_t, 128> toUnicode{};                   // byte 0x80 + i
    std::array<std::array<char, 4>, 128> utf8{};             // its UTF-8 form, length in [3]
    std::array<std::pair<char32_t, uint8_t>, 128> reverse{}; // sorted by code point
    // Only this many leading pairs of reverse are filled; the zero pairs after them must stay out
    // of the sort and the search.
    size_t reverseCount = 0;
};

// Opening a codec for a single byte is affordable because Table() does it only while filling its
// 128 entries.
char32_t PlatformDecode(uint8_t byte) {
    if (byte == 0x98) {
        return kReplacement; // the one unassigned byte; codecs differ about it
    }
#ifdef _WIN32
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) {
        return kReplacement;
    }
    return static_cast<char32_t>(out);
#else
    // Naming the byte order keeps iconv from writing a byte order mark, which would take the four
    // bytes meant for the character.
    const iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return kReplacement;
    }
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* src = &in;
    char* dst = reinterpret_cast<char*>(out);
    size_t srcLeft = 1;
    size_t dstLeft = sizeof out;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || dstLeft != 0) {
        return kReplacement;
    }
    // Byte 0xC0 arrives as 10 04 00 00 and gives U+0410. The top byte is widened first, as a shift
    // by 24 could reach the sign bit of an int.
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
#endif
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

const CodeTable& Table() {
    static const CodeTable table = [] {
        CodeTable t;
        for (int i = 0; i < 128; ++i) {
            const char32_t cp = PlatformDecode(static_cast<uint8_t>(0x80 + i));
            t.toUnicode[static_cast<size_t>(i)] = cp;
            std::string bytes;
            AppendUtf8(bytes, cp);
            auto& u = t.utf8[static_cast<size_t>(i)];
            std::copy(bytes.begin(), bytes.end(), u.begin());
            // The length fits in the last slot because the code page has no character above
            // U+FFFF, so the UTF-8 form takes at most three bytes: 0xC0 is D0 90 with length 2,
            // 0x88 (the euro sign) is E2 82 AC with length 3.
            u[3] = static_cast<char>(bytes.size());
            // Unmapped bytes stay out of the reverse list, so U+FFFD in a UTF-8 text turns into
            // "?" and not into 0x98.
            if (cp != kReplacement) {
                t.reverse[t.reverseCount++] = {cp, static_cast<uint8_t>(0x80 + i)};
            }
        }
        std::sort(t.reverse.begin(), t.reverse.begin() + static_cast<std::ptrdiff_t>(t.reverseCount));
        return t;
    }();
    return table;
}

// Decodes one UTF-8 character at s[i]; returns its length, 0 for a byte that does not start a
// well-formed character (overlong forms, surrogates and cut sequences included).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only code points past
    // U+10FFFF, so neither range is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        cp = cp << 6 | (c & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum of 0x800, and ED A0 80 to the surrogate U+D800;
    // both are refused here.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

bool IsAscii(std::string_view s) {
    // Without the cast, a signed char of 0x80 or more would be negative and pass as ASCII.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (IsAscii(cp1251)) {
        return std::string(cp1251);
    }
    const CodeTable& t = Table();
    // Three bytes for each input byte is the upper bound, so the indexed writes below stay inside;
    // the final resize cuts the unused tail.
    std::string out(cp1251.size() * 3, '\0');
    size_t n = 0;
    for (char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out[n++] = c;
        } else {
            const auto& u = t.utf8[b - 0x80];
            for (int k = 0; k < u[3]; ++k) {
                out[n++] = u[static_cast<size_t>(k)];
            }
        }
    }
    out.resize(n);
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    const CodeTable& t = Table();
    const auto reverseEnd = t.reverse.begin() + static_cast<std::ptrdiff_t>(t.reverseCount);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = DecodeUtf8(utf8, i, cp);
        if (n == 0) {
            out += '?'; // a broken byte costs one "?" and never swallows what follows
            ++i;
            continue;
        }
        // Pairs compare by code point first, and 0 is the least second value, so the search lands
        // on the entry for cp if there is one: D0 90 gives U+0410 and finds 0xC0.
        const auto it = std::lower_bound(t.reverse.begin(), reverseEnd, std::pair<char32_t, uint8_t>{cp, 0});
        // A valid character outside the code page costs one "?" however many bytes it had, since i
        // then moves past all of them.
        out += it != reverseEnd && it->first == cp ? static_cast<char>(it->second) : '?';
        i += n;
    }
    return out;
}
