#pragma once
// The Win32 types and constants the Win32 backend uses. With a Windows compiler they are the
// platform's own; elsewhere (so that the backend's logic is built and tested on Linux against a
// fake) a small stand-in with the fields the port module touches. The stand-in is ours and
// mirrors the meaning only: it is never passed to a real Windows system call.
// Types and pure helpers: any thread.
#include <cstdint>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace serial::win {
using ::BOOL;
using ::COMMTIMEOUTS;
using ::DCB;
using ::DWORD;
using ::HANDLE;
inline HANDLE InvalidHandle() {
    return INVALID_HANDLE_VALUE;
}
constexpr DWORD kGenericRead = GENERIC_READ, kGenericWrite = GENERIC_WRITE, kOpenExisting = OPEN_EXISTING;
constexpr DWORD kErrorInvalidFunction = ERROR_INVALID_FUNCTION, kErrorNotSupported = ERROR_NOT_SUPPORTED,
                kErrorOperationAborted = ERROR_OPERATION_ABORTED;
} // namespace serial::win

#else

namespace serial::win {
using BOOL = int;
using DWORD = uint32_t;
using HANDLE = void*;

// The device-control block: the baud rate, the flag word as its bit fields, byte size, parity
// and stop bits, and the fields that must survive the setters untouched.
struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    uint16_t wReserved;
    uint16_t XonLim;
    uint16_t XoffLim;
    uint8_t ByteSize;
    uint8_t Parity;
    uint8_t StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    uint16_t wReserved1;
};

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
};

inline HANDLE InvalidHandle() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}
constexpr DWORD kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kOpenExisting = 3;
constexpr DWORD kErrorInvalidFunction = 1, kErrorNotSupported = 50, kErrorOperationAborted = 995;
} // namespace serial::win

#endif

namespace serial::win {

// The DCB flag word as one 32-bit value, bit 0 fBinary ... bits 12-13 fRtsControl, bit 14
// fAbortOnError: the setters replace it whole.
inline void SetFlagWord(DCB& dcb, uint32_t w) {
    dcb.fBinary = w & 1;
    dcb.fParity = (w >> 1) & 1;
    dcb.fOutxCtsFlow = (w >> 2) & 1;
    dcb.fOutxDsrFlow = (w >> 3) & 1;
    dcb.fDtrControl = (w >> 4) & 3;
    dcb.fDsrSensitivity = (w >> 6) & 1;
    dcb.fTXContinueOnXoff = (w >> 7) & 1;
    dcb.fOutX = (w >> 8) & 1;
    dcb.fInX = (w >> 9) & 1;
    dcb.fErrorChar = (w >> 10) & 1;
    dcb.fNull = (w >> 11) & 1;
    dcb.fRtsControl = (w >> 12) & 3;
    dcb.fAbortOnError = (w >> 14) & 1;
    dcb.fDummy2 = (w >> 15) & 0x1FFFF;
}

inline uint32_t FlagWord(const DCB& dcb) {
    return uint32_t{dcb.fBinary} | uint32_t{dcb.fParity} << 1 | uint32_t{dcb.fOutxCtsFlow} << 2 |
           uint32_t{dcb.fOutxDsrFlow} << 3 | uint32_t{dcb.fDtrControl} << 4 |
           uint32_t{dcb.fDsrSensitivity} << 6 | uint32_t{dcb.fTXContinueOnXoff} << 7 |
           uint32_t{dcb.fOutX} << 8 | uint32_t{dcb.fInX} << 9 | uint32_t{dcb.fErrorChar} << 10 |
           uint32_t{dcb.fNull} << 11 | uint32_t{dcb.fRtsControl} << 12 | uint32_t{dcb.fAbortOnError} << 14 |
           uint32_t{dcb.fDummy2} << 15;
}

} // namespace serial::win
