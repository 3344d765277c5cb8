#include "tool/StderrText.h"

#include <cerrno>
#include <chrono>

#ifdef _WIN32
#include "tool/ConsoleText.h"

#include <io.h>
#include <stdio.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// Writes text to stderr as long as it is ready within waitMs each time; the rest is dropped.
void Write(std::string_view text, int waitMs) {
#ifdef _WIN32
    (void)waitMs;
    if (!text.empty() && !WriteToConsole(2, text))
        (void)_write(2, text.data(), static_cast<unsigned>(text.size()));
#else
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!text.empty()) {
        pollfd p{STDERR_FILENO, POLLOUT, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        const int r = poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || (p.revents & POLLOUT) == 0)
            return; // not ready, closed, or an error: the text is dropped
        const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(n));
    }
#endif
}

} // namespace

void WriteProgress(std::string_view text) {
    Write(text, 0);
}

void WriteMessage(std::string_view text) {
    // Long enough for a slow terminal over SSH, short enough that a stuck reader cannot hold up
    // the end of the recording by more than a moment.
    Write(text, 2000);
}

bool StderrIsTerminal() {
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}
