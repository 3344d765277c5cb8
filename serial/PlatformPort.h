#pragma once
// The one place that chooses this platform's port backend and its system-call table: the Win32
// backend on Windows, the POSIX one elsewhere. (Both backends' logic is built everywhere for the
// tests; CMake adds only this platform's real call table.)
#include "serial/PortBackend.h"

#ifdef _WIN32
#include "serial/Win32Port.h"
#else
#include "serial/PosixPort.h"
#endif

namespace serial {

#ifdef _WIN32
using PlatformPort = win::Win32Port;
using PlatformCalls = win::Win32Calls;
inline PlatformCalls& RealPlatformCalls() {
    return win::RealWin32Calls();
}
#else
using PlatformPort = PosixPort;
using PlatformCalls = PosixCalls;
inline PlatformCalls& RealPlatformCalls() {
    return RealPosixCalls();
}
#endif

static_assert(PortBackend<PlatformPort>);

} // namespace serial
