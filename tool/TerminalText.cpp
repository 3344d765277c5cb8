/*
 * Filters text byte by byte and decides, once per stream, whether that filter applies. The
 * terminal answers sit in function-local statics, so redirecting a descriptor after the first call
 * changes nothing.
 */
#include "tool/TerminalText.h"

#include <unistd.h>

std::string WithoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            out += '?';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += '?'; // U+0080..U+009F: CSI and the other 8-bit controls
            // Skips the second byte, so the pair C2 9B gives one "?". C2 A0 is outside the range
            // and is copied, as is a C2 that ends the text.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool OutputIsTerminal() {
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    return terminal;
}

std::string NameForStderr(std::string_view text) {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return terminal ? WithoutControls(text) : std::string(text);
}

std::string ForOutput(std::string_view text) {
    return OutputIsTerminal() ? WithoutControls(text) : std::string(text);
}
