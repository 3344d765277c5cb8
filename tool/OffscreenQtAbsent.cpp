/*
 * Calls run directly, with no application or message handler around it; the command name goes
 * unused.
 */
#include "tool/OffscreenQt.h"

int RunInOffscreenQt(const char*, const std::function<int()>& run) {
    return run();
}
