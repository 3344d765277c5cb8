#pragma once
// Writing a file so that a failure never leaves a half-written target: the content goes to a
// temporary file in the target's folder, is flushed to disk, and only then renamed over the
// target. Window thread (or the tool's main thread).
#include <functional>
#include <ostream>
#include <string>

// Calls write with a binary stream on the temporary file; the target is replaced only when
// write returns true and every step succeeded. False on any failure; the old file is untouched
// and the temporary file removed.
bool WriteFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write);
