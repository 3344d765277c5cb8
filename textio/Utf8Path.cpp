#include "textio/Utf8Path.h"

#include <cstdint>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The form of a UTF-8 sequence by its first byte: length, the lead byte's payload bits, and the
// least code point that needs this length (anything below is an overlong form).
struct SequenceForm {
    size_t length;
    uint8_t payloadMask;
    char32_t least;
};

std::optional<SequenceForm> FormOf(uint8_t lead) {
    if ((lead & 0xE0) == 0xC0) {
        return SequenceForm{2, 0x1F, 0x80};
    }
    if ((lead & 0xF0) == 0xE0) {
        return SequenceForm{3, 0x0F, 0x800};
    }
    if ((lead & 0xF8) == 0xF0) {
        return SequenceForm{4, 0x07, 0x10000};
    }
    return std::nullopt; // a continuation byte or 0xF8 and above
}

// One code point from UTF-8 at pos, advancing pos; nullopt for a broken or overlong sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    if (byte(pos) < 0x80) {
        return byte(pos++);
    }
    const auto form = FormOf(byte(pos));
    if (!form || pos + form->length > s.size()) {
        return std::nullopt;
    }
    char32_t c = byte(pos) & form->payloadMask;
    for (size_t i = 1; i < form->length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    if (c < form->least || c > kMaxCodePoint || IsSurrogate(c)) {
        return std::nullopt;
    }
    pos += form->length;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// UTF-16 whatever the width of wchar_t (two bytes on Windows, four on Linux, where the functions
// serve the tests).
std::optional<std::wstring> WideFromUtf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const auto c = NextCodePoint(utf8, pos);
        if (!c) {
            return std::nullopt;
        }
        if (*c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((*c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(*c);
        }
    }
    return out;
}

std::optional<std::string> Utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<char32_t>(wide[i]) & 0xFFFF;
        char32_t c = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const char32_t low = i + 1 < wide.size() ? static_cast<char32_t>(wide[i + 1]) & 0xFFFF : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            c = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (IsSurrogate(unit)) {
            return std::nullopt;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::filesystem::path FilePath(const std::string& utf8) {
#ifdef _WIN32
    auto wide = WideFromUtf8(utf8);
    return wide ? std::filesystem::path(std::move(*wide)) : std::filesystem::path();
#else
    return std::filesystem::path(utf8);
#endif
}

std::string Utf8Text(const std::filesystem::path& path) {
#ifdef _WIN32
    return Utf8FromWide(path.native()).value_or(std::string());
#else
    return path.native();
#endif
}
