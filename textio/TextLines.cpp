#include "textio/TextLines.h"

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    // CR LF files: the CR stays behind getline. A lone CR at the very end (a file cut between
    // CR and LF) is an ending too.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

LineRead ReadLine(std::istream& in, std::string& line, size_t maxBytes) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr || !in.good()) {
        in.setstate(std::ios::failbit);
        return LineRead::End;
    }
    using Traits = std::char_traits<char>;
    bool any = false;
    for (;;) {
        const Traits::int_type c = buf->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            break;
        }
        any = true;
        const char ch = Traits::to_char_type(c);
        if (ch == '\n') {
            break;
        }
        // One byte of slack for the CR of a CR LF ending, which is not part of the line.
        if (line.size() > maxBytes) {
            line.clear();
            return LineRead::TooLong;
        }
        line.push_back(ch);
    }
    if (!any) {
        return LineRead::End;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line.size() > maxBytes ? LineRead::TooLong : LineRead::Line;
}
