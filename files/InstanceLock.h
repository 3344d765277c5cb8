#pragma once
// A lock file that a running process holds for as long as it keeps the object. The system drops
// the lock when its holder ends, however it ends (a crash, a kill), so a lock that can be taken
// tells that no running process uses what it guards: a stale lock file never blocks. Advisory:
// it guards only against processes of this program and the tool, which all take it the same way
// (flock on POSIX, an open that shares no writing on Windows). Paths are UTF-8. Any thread; one
// object per lock.
//
// The holder writes its process id into the file, so that a refused taker can name it. A clean
// release removes the file. On POSIX the holder unlinks it while still holding the lock, and a
// taker that got the lock checks that the name still leads to the file it locked (else the file
// was removed under it and it takes the new one), so a removal never lets two holders in. A
// file left by a killed holder is removed by the next HeldElsewhere that finds it free. On
// Windows the file is opened delete-on-close, which the system also does for a killed holder.
#include <cstdint>
#include <string>

class InstanceLock {
public:
    InstanceLock() = default; // holds nothing
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock(); // releases: the lock file goes

    // Takes the lock at path, making the file when it is missing. The result holds nothing when
    // another holder has the lock (then *heldElsewhere is set) or the file cannot be made.
    static InstanceLock Take(const std::string& path, bool* heldElsewhere = nullptr);
    // Whether another holder has the lock at path now (a missing lock file, or one that cannot be
    // opened, counts as not held). A lock file found free is removed.
    static bool HeldElsewhere(const std::string& path);
    // The process id the holder of path wrote; 0 when the file says none (or cannot be read).
    static long HolderPid(const std::string& path);

    bool Held() const { return handle_ != kNone; }

private:
    static constexpr intptr_t kNone = -1;
    InstanceLock(intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void Release();

    intptr_t handle_ = kNone; // a descriptor on POSIX, a HANDLE on Windows
    std::string path_;
};
