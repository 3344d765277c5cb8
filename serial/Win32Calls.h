#pragma once
// The narrow table of Win32 calls through which the Win32 port backend reaches the device.
//
// One method per system call, same arguments and results (BOOL, HANDLE). Production uses
// RealWin32Calls() (Windows only); tests on any platform put a fake behind the table and check
// the calls the operations make: their order, the DCB fields, the flag word, the purge mask.
//
// Threads: GetCommModemStatus may come from the receiver thread while the window thread makes
// the other calls.
#include "serial/Win32Types.h"

namespace serial::win {

class Win32Calls {
public:
    virtual ~Win32Calls() = default;
    virtual HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                               DWORD flags, HANDLE tmpl) = 0;
    virtual BOOL CloseHandle(HANDLE h) = 0;
    virtual BOOL GetCommState(HANDLE h, DCB* dcb) = 0;
    virtual BOOL SetCommState(HANDLE h, DCB* dcb) = 0;
    virtual BOOL GetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) = 0;
    virtual BOOL SetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) = 0;
    virtual BOOL SetupComm(HANDLE h, DWORD inQueue, DWORD outQueue) = 0;
    virtual BOOL EscapeCommFunction(HANDLE h, DWORD function) = 0;
    virtual BOOL GetCommModemStatus(HANDLE h, DWORD* status) = 0;
    virtual BOOL PurgeComm(HANDLE h, DWORD flags) = 0;
    virtual BOOL FlushFileBuffers(HANDLE h) = 0;
    virtual BOOL TransmitCommChar(HANDLE h, char c) = 0;
    virtual BOOL WriteFile(HANDLE h, const void* buffer, DWORD count, DWORD* written, void* overlapped) = 0;
    virtual BOOL ReadFile(HANDLE h, void* buffer, DWORD count, DWORD* read, void* overlapped) = 0;
    virtual BOOL ClearCommError(HANDLE h, DWORD* errors, void* status) = 0;
    virtual BOOL GetCommMask(HANDLE h, DWORD* mask) = 0;
    virtual BOOL SetCommMask(HANDLE h, DWORD mask) = 0;
    virtual BOOL WaitCommEvent(HANDLE h, DWORD* mask, void* overlapped) = 0;

    // The line-change wait (Win32Port::WaitForLineChange). The port's handle is not overlapped
    // (the eighteen operations promise that), so WaitCommEvent blocks with no time-out of its
    // own: a timer of the calling thread cancels it (CancelSynchronousIo on this thread), first
    // after firstMs, then every repeatMs until DisarmWaitCancel, so that a cancel that came before
    // the wait began (it then finds nothing to cancel) cannot leave it blocked for good. The
    // cancelled wait fails with ERROR_OPERATION_ABORTED. False: no such timer for this thread.
    virtual BOOL ArmWaitCancel(DWORD firstMs, DWORD repeatMs) = 0;
    // Returns once no cancel can come any more (a cancel in flight has finished).
    virtual void DisarmWaitCancel() = 0;
    virtual DWORD GetLastError() = 0;
    // Monotonic milliseconds (GetTickCount64).
    virtual uint64_t TickMs() = 0;
};

#ifdef _WIN32
Win32Calls& RealWin32Calls();
#endif

} // namespace serial::win
