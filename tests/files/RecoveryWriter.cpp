// A reading as the program's intake takes it, for the test that kills it: frames come as fast
// as the recovery copy lets them, on a virtual clock of 1.3 s a frame, and after each intake the
// frame number goes to stdout. After the last frame it waits to be killed.
//
//   recovery_writer COPY.dvg FRAMES
#include "files/RecoveryCopy.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const int frames = std::atoi(argv[2]);
    static FrameStore store; // 2000 slots: too large for the stack
    RecoveryCopy copy(argv[1]);
    store.NextFrame = 1;
    int64_t now = 0;
    copy.ReadingStarted(now);
    auto attachments = [] {
        Recording r;
        r.Reasons = {"killed mid-way"};
        return r;
    };
    for (int n = 1; n <= frames && n <= kMaxFrames; ++n) {
        RxFrame rx;
        for (size_t b = 0; b < 12; ++b)
            for (size_t j = 0; j < 8; ++j)
                rx.Data[b][j] = (((n + static_cast<int>(b)) >> j) & 1) != 0;
        TakeFrame(store, rx, now);
        copy.FrameTaken(store, attachments, now);
        now += 1300;
        const std::string line = std::to_string(n) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0)
            return 1;
    }
    for (;;)
        pause();
}
