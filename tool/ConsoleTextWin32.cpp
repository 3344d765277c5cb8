#include "tool/ConsoleText.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// One console stream: its handle (null when the stream is not a console) and the bytes of a
// UTF-8 sequence that a write split.
struct ConsoleStream {
    HANDLE handle = nullptr;
    std::string pending;
    std::mutex lock;
};

HANDLE ConsoleHandle(DWORD which) {
    HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console: a file, a pipe or NUL (which _isatty calls a
    // character device) get the bytes.
    if (h == nullptr || h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode))
        return nullptr;
    return h;
}

ConsoleStream& StreamOf(int fd) {
    // Never destroyed: std::cout is flushed after static destructors may have run.
    static ConsoleStream* const out = [] {
        auto* s = new ConsoleStream;
        s->handle = ConsoleHandle(STD_OUTPUT_HANDLE);
        return s;
    }();
    static ConsoleStream* const err = [] {
        auto* s = new ConsoleStream;
        s->handle = ConsoleHandle(STD_ERROR_HANDLE);
        return s;
    }();
    return fd == 2 ? *err : *out;
}

// Where text stops being complete UTF-8: before a lead byte whose continuation bytes have not all
// come yet.
size_t CompleteLength(const std::string& text) {
    const size_t n = text.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(text[n - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return needed > back ? n - back : n;
    }
    return n;
}

void WriteWide(HANDLE h, const std::wstring& wide) {
    // In pieces: older consoles refuse a single write of more than about 64 KB.
    constexpr size_t kPiece = 8192;
    size_t at = 0;
    while (at < wide.size()) {
        size_t n = std::min(kPiece, wide.size() - at);
        if (at + n < wide.size() && n > 1 && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] <= 0xDBFF)
            --n; // a surrogate pair stays in one piece
        DWORD written = 0;
        if (!WriteConsoleW(h, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) || written == 0)
            return; // the console went away: the text is dropped, as a closed stream's would be
        at += written;
    }
}

void WriteUtf8(ConsoleStream& s, std::string_view text) {
    s.pending.append(text.data(), text.size());
    const size_t complete = CompleteLength(s.pending);
    if (complete == 0)
        return;
    // Invalid bytes become U+FFFD: what reaches the console is text, never a raw byte.
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, 0, s.pending.data(), static_cast<int>(complete), nullptr, 0);
    if (wideLength > 0) {
        std::wstring wide(static_cast<size_t>(wideLength), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, s.pending.data(), static_cast<int>(complete), wide.data(),
                            wideLength);
        WriteWide(s.handle, wide);
    }
    s.pending.erase(0, complete);
}

// The stream buffer std::cout or std::cerr writes into when its stream is a console.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override {
        Drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        Drain();
        return 0;
    }

private:
    void Drain() {
        if (pptr() > pbase())
            WriteToConsole(fd_, std::string_view(pbase(), static_cast<size_t>(pptr() - pbase())));
        setp(buffer_, buffer_ + sizeof buffer_);
    }

    int fd_;
    char buffer_[1024];
};

} // namespace

bool WriteToConsole(int fd, std::string_view text) {
    ConsoleStream& s = StreamOf(fd);
    if (s.handle == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(s.lock);
    WriteUtf8(s, text);
    return true;
}

void RouteStandardStreamsToConsole() {
    // Never destroyed, like the streams they serve.
    if (StreamOf(1).handle != nullptr) {
        std::cout.flush();
        std::cout.rdbuf(new ConsoleBuffer(1));
    }
    if (StreamOf(2).handle != nullptr) {
        std::cerr.flush();
        std::cerr.rdbuf(new ConsoleBuffer(2));
    }
}
