#include "tool/StopSignals.h"
#include "tool/StopSignalsPlatform.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A descriptor closed by the launcher would be the next file or port opened, which would then
// receive progress text as "stderr": /dev/null takes its place first.
void OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

} // namespace

void InstallPlatformStops() {
    OpenStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    // A background job writing to a terminal with "stty tostop" would be stopped; progress is
    // worth less than the reading.
    std::signal(SIGTTOU, SIG_IGN);
}

void ReleasePlatformStops() {
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGTTOU, SIG_DFL);
}

// Nothing waits for the save: a POSIX process ends when it chooses to.
void StopHandled() {}
