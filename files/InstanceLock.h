#pragma once
// A lock file that a running program instance holds for as long as it keeps the object. The
// system drops the lock when its holder ends, however it ends (a crash, a kill), so a lock that
// can be taken tells that no running instance uses what it guards. The file itself stays on
// disk, empty. Advisory: it guards only against instances of this program, which all take it
// the same way (flock on POSIX, an unshared open on Windows). Paths are UTF-8. Any thread; one
// object per lock.
#include <cstdint>
#include <string>

class InstanceLock {
public:
    InstanceLock() = default; // holds nothing
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Takes the lock at path, making the file when it is missing. The result holds nothing when
    // another holder has the lock (then *heldElsewhere is set) or the file cannot be made.
    static InstanceLock Take(const std::string& path, bool* heldElsewhere = nullptr);
    // Whether another holder has the lock at path now (a lock file that cannot be made or
    // opened counts as not held).
    static bool HeldElsewhere(const std::string& path);

    bool Held() const { return handle_ != kNone; }

private:
    static constexpr intptr_t kNone = -1;
    explicit InstanceLock(intptr_t handle) : handle_(handle) {}
    void Release();

    intptr_t handle_ = kNone; // a descriptor on POSIX, a HANDLE on Windows
};
