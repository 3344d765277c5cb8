// The real cancel timer of the Win32 line-change wait (Windows, and under Wine): it ends a
// blocking synchronous call at its time, also one that began after its first cancel had come and
// gone, and once disarmed it cancels nothing. A pipe's blocking ReadFile stands in for
// WaitCommEvent: both are synchronous I/O of the calling thread, which is what CancelSynchronousIo
// ends.
#include "serial/Win32Calls.h"
#include "serial/Win32Types.h"

#include <gtest/gtest.h>

#include <thread>

namespace serial::win {
namespace {

struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    Pipe() { EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0)); }
    ~Pipe() {
        ::CloseHandle(read);
        ::CloseHandle(write);
    }
};

// ReadFile of one byte: TRUE, or FALSE with the error.
std::pair<BOOL, DWORD> ReadOne(HANDLE h) {
    char byte = 0;
    DWORD n = 0;
    const BOOL ok = ::ReadFile(h, &byte, 1, &n, nullptr);
    return {ok, ok ? 0 : ::GetLastError()};
}

TEST(Win32WaitCancel, EndsABlockingCallAtItsTime) {
    Win32Calls& real = RealWin32Calls();
    Pipe pipe;
    ASSERT_TRUE(real.ArmWaitCancel(50, 1));
    const auto [ok, error] = ReadOne(pipe.read);
    real.DisarmWaitCancel();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, kErrorOperationAborted);
}

// The first cancel comes while the thread is not yet in the call (it finds nothing to cancel);
// the repeat ends the call that follows instead of leaving it blocked for good.
TEST(Win32WaitCancel, ARepeatEndsACallThatBeganAfterTheFirstCancel) {
    Win32Calls& real = RealWin32Calls();
    Pipe pipe;
    ASSERT_TRUE(real.ArmWaitCancel(1, 1));
    ::Sleep(30);
    const auto [ok, error] = ReadOne(pipe.read);
    real.DisarmWaitCancel();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, kErrorOperationAborted);
}

// Disarmed, no cancel comes later: a read that waits for a byte written 100 ms later gets it.
TEST(Win32WaitCancel, DisarmedItCancelsNothing) {
    Win32Calls& real = RealWin32Calls();
    Pipe pipe;
    ASSERT_TRUE(real.ArmWaitCancel(1, 1));
    ::Sleep(10);
    real.DisarmWaitCancel();
    std::thread writer([&pipe] {
        ::Sleep(100);
        const char byte = 'x';
        DWORD n = 0;
        ::WriteFile(pipe.write, &byte, 1, &n, nullptr);
    });
    const auto [ok, error] = ReadOne(pipe.read);
    writer.join();
    EXPECT_TRUE(ok) << error;
}

} // namespace
} // namespace serial::win
