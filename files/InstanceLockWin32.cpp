// The Windows instance lock: the lock file opened sharing reading only, so every other open for
// writing fails with a sharing violation until the handle is closed (by the holder or at its
// end); opened delete-on-close, so it goes with its holder. A reader may still read the pid.
#include "files/InstanceLock.h"
#include "textio/Utf8Path.h"

#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

HANDLE Open(const std::string& path, DWORD disposition, bool& heldElsewhere) {
    heldElsewhere = false;
    const auto wide = WideFromUtf8(path);
    if (!wide || wide->empty())
        return INVALID_HANDLE_VALUE;
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        heldElsewhere = GetLastError() == ERROR_SHARING_VIOLATION;
    return h;
}

} // namespace

InstanceLock InstanceLock::Take(const std::string& path, bool* heldElsewhere) {
    bool held = false;
    HANDLE h = Open(path, OPEN_ALWAYS, held);
    if (heldElsewhere != nullptr)
        *heldElsewhere = held;
    if (h == INVALID_HANDLE_VALUE)
        return InstanceLock();
    const std::string text = std::to_string(static_cast<long>(GetCurrentProcessId())) + "\r\n";
    DWORD written = 0;
    SetEndOfFile(h);
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return InstanceLock(reinterpret_cast<intptr_t>(h), path);
}

bool InstanceLock::HeldElsewhere(const std::string& path) {
    bool held = false;
    HANDLE h = Open(path, OPEN_EXISTING, held);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h); // a free lock file goes with it
    return held;
}

long InstanceLock::HolderPid(const std::string& path) {
    const auto wide = WideFromUtf8(path);
    if (!wide || wide->empty())
        return 0;
    HANDLE h =
        CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    char text[24] = {};
    DWORD n = 0;
    const BOOL ok = ReadFile(h, text, sizeof text - 1, &n, nullptr);
    CloseHandle(h);
    if (!ok || n == 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && end != text ? pid : 0;
}

void InstanceLock::Release() {
    if (handle_ != kNone)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}
