/*
 * Passes a held lock between objects, leaving the source empty so that only one releases it.
 */
#include "files/InstanceLock.h"

#include <utility>

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), path_(std::move(other.path_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        // Overwriting handle_ first would leak the old lock.
        Release();
        handle_ = std::exchange(other.handle_, kNone);
        path_ = std::move(other.path_);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    Release();
}
