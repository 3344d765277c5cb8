#pragma once
// Writing a file so that a failure never leaves a half-written target: the content goes to a
// temporary file in the target's folder, is flushed to disk, and only then renamed over the
// target. Window thread (or the tool's main thread).
#include <functional>
#include <ostream>
#include <string>

// Calls write with a binary stream whose content becomes the file; the target is replaced only
// when write returns true and every step succeeded. False on any failure; the old file is untouched
// and the temporary file removed. An existing target that may not be written (read-only) is
// refused, as opening it for writing would be.
bool WriteFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write);

// Test seam: the call that puts the bytes into the temporary file (POSIX write, _write on
// Windows): bytes written, or -1 with errno set. nullptr restores the real call.
using AtomicFileWriteFn = long (*)(int fd, const void* data, unsigned long size);
void SetAtomicFileWriteFn(AtomicFileWriteFn fn);
