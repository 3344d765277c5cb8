// The real Win32 calls behind the Win32 backend (Windows builds only).
#include "serial/Win32Calls.h"

namespace serial::win {
namespace {

// Cancels the synchronous I/O of one thread (its line-change wait) from the timer queue's thread.
VOID CALLBACK CancelWaitOf(PVOID thread, BOOLEAN) {
    CancelSynchronousIo(static_cast<HANDLE>(thread));
}

// The calling thread's cancel timer: a handle to the thread that CancelSynchronousIo may use, and
// a timer-queue timer armed for one wait at a time. Both go when the thread ends.
class ThreadWaitCancel {
public:
    ThreadWaitCancel() = default;
    ThreadWaitCancel(const ThreadWaitCancel&) = delete;
    ThreadWaitCancel& operator=(const ThreadWaitCancel&) = delete;
    ~ThreadWaitCancel() {
        Disarm();
        if (thread_ != nullptr)
            ::CloseHandle(thread_);
    }
    BOOL Arm(DWORD firstMs, DWORD repeatMs) {
        Disarm();
        if (thread_ == nullptr &&
            !::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &thread_,
                               THREAD_TERMINATE, FALSE, 0)) {
            thread_ = nullptr;
            return FALSE;
        }
        // In the timer thread itself: the callback is one short call.
        if (!::CreateTimerQueueTimer(&timer_, nullptr, CancelWaitOf, thread_, firstMs, repeatMs,
                                     WT_EXECUTEINTIMERTHREAD)) {
            timer_ = nullptr;
            return FALSE;
        }
        return TRUE;
    }
    void Disarm() {
        if (timer_ == nullptr)
            return;
        // INVALID_HANDLE_VALUE: waits for a callback that is running, so no cancel comes later.
        ::DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
        timer_ = nullptr;
    }

private:
    HANDLE thread_ = nullptr;
    HANDLE timer_ = nullptr;
};

ThreadWaitCancel& WaitCancel() {
    thread_local ThreadWaitCancel cancel;
    return cancel;
}

class Real final : public Win32Calls {
public:
    HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                       DWORD flags, HANDLE tmpl) override {
        return ::CreateFileA(name, access, share, static_cast<LPSECURITY_ATTRIBUTES>(security), disposition,
                             flags, tmpl);
    }
    BOOL CloseHandle(HANDLE h) override { return ::CloseHandle(h); }
    BOOL GetCommState(HANDLE h, DCB* dcb) override { return ::GetCommState(h, dcb); }
    BOOL SetCommState(HANDLE h, DCB* dcb) override { return ::SetCommState(h, dcb); }
    BOOL GetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) override { return ::GetCommTimeouts(h, t); }
    BOOL SetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) override { return ::SetCommTimeouts(h, t); }
    BOOL SetupComm(HANDLE h, DWORD inQueue, DWORD outQueue) override {
        return ::SetupComm(h, inQueue, outQueue);
    }
    BOOL EscapeCommFunction(HANDLE h, DWORD function) override { return ::EscapeCommFunction(h, function); }
    BOOL GetCommModemStatus(HANDLE h, DWORD* status) override { return ::GetCommModemStatus(h, status); }
    BOOL PurgeComm(HANDLE h, DWORD flags) override { return ::PurgeComm(h, flags); }
    BOOL FlushFileBuffers(HANDLE h) override { return ::FlushFileBuffers(h); }
    BOOL TransmitCommChar(HANDLE h, char c) override { return ::TransmitCommChar(h, c); }
    BOOL WriteFile(HANDLE h, const void* buffer, DWORD count, DWORD* written, void* overlapped) override {
        return ::WriteFile(h, buffer, count, written, static_cast<LPOVERLAPPED>(overlapped));
    }
    BOOL ReadFile(HANDLE h, void* buffer, DWORD count, DWORD* read, void* overlapped) override {
        return ::ReadFile(h, buffer, count, read, static_cast<LPOVERLAPPED>(overlapped));
    }
    BOOL ClearCommError(HANDLE h, DWORD* errors, void* status) override {
        return ::ClearCommError(h, errors, static_cast<LPCOMSTAT>(status));
    }
    BOOL GetCommMask(HANDLE h, DWORD* mask) override { return ::GetCommMask(h, mask); }
    BOOL SetCommMask(HANDLE h, DWORD mask) override { return ::SetCommMask(h, mask); }
    BOOL WaitCommEvent(HANDLE h, DWORD* mask, void* overlapped) override {
        return ::WaitCommEvent(h, mask, static_cast<LPOVERLAPPED>(overlapped));
    }
    BOOL ArmWaitCancel(DWORD firstMs, DWORD repeatMs) override { return WaitCancel().Arm(firstMs, repeatMs); }
    void DisarmWaitCancel() override { WaitCancel().Disarm(); }
    DWORD GetLastError() override { return ::GetLastError(); }
    uint64_t TickMs() override { return ::GetTickCount64(); }
};

} // namespace

Win32Calls& RealWin32Calls() {
    static Real real;
    return real;
}

} // namespace serial::win
