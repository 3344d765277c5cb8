// The Windows instance lock: the lock file opened without sharing, so every other open of it
// fails with a sharing violation until the handle is closed (by the holder or at its end).
#ifdef _WIN32
#include "files/InstanceLock.h"
#include "textio/Utf8Path.h"

#include <windows.h>

namespace {

HANDLE Open(const std::string& path, bool& heldElsewhere) {
    heldElsewhere = false;
    const auto wide = WideFromUtf8(path);
    if (!wide || wide->empty())
        return INVALID_HANDLE_VALUE;
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        heldElsewhere = GetLastError() == ERROR_SHARING_VIOLATION;
    return h;
}

} // namespace

InstanceLock InstanceLock::Take(const std::string& path, bool* heldElsewhere) {
    bool held = false;
    HANDLE h = Open(path, held);
    if (heldElsewhere != nullptr)
        *heldElsewhere = held;
    return h == INVALID_HANDLE_VALUE ? InstanceLock() : InstanceLock(reinterpret_cast<intptr_t>(h));
}

bool InstanceLock::HeldElsewhere(const std::string& path) {
    bool held = false;
    HANDLE h = Open(path, held);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return held;
}

void InstanceLock::Release() {
    if (handle_ != kNone)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}
#endif
