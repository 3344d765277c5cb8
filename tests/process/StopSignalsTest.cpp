// The stop signals on POSIX: a raised one reaches the handler, one ignored at the start stays
// ignored (nohup), a blocked one is unblocked, and Restore gives the default handling back.
#include "process/StopSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <string>

namespace {

// Written by the handler and read by the tests; 0 is no signal's number, so it stands for "nothing
// caught".
std::atomic<int> lastCaught{0};

// Does nothing but store the number, because few operations are allowed inside a signal handler. C
// linkage matches the handler type that the system calls expect.
extern "C" void Remember(int sig) {
    lastCaught.store(sig);
}

// A null new action makes sigaction a pure query, so looking at the handler doesn't change it.
void (*HandlerOf(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// Signal handling belongs to the whole process, so each test must undo its changes. The
// destructor's loop is needed after RestoreStopSignals, which leaves a signal ignored at the start
// as it was: SIGHUP would otherwise stay ignored in later tests.
class StopSignals : public testing::Test {
protected:
    StopSignals() { lastCaught.store(0); }
    ~StopSignals() override {
        RestoreStopSignals();
        for (int sig : kAll)
            std::signal(sig, SIG_DFL);
    }
    static constexpr int kAll[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR};
};

TEST_F(StopSignals, EveryStopSignalReachesTheHandlerAndRestoreGivesTheDefaultBack) {
    CatchStopSignals(Remember);
    for (int sig : kAll) {
        SCOPED_TRACE(StopSignalName(sig));
        lastCaught.store(0);
        // The handler has run by the time raise returns, so the value can be read at once.
        // Uncaught, the signal's default action would end the test program.
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_EQ(lastCaught.load(), sig);
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        // With SA_RESTART an interrupted write is resumed by the system where it would otherwise
        // fail with EINTR.
        EXPECT_TRUE(now.sa_flags & SA_RESTART) << "a signal must not fail a write";
    }
    RestoreStopSignals();
    for (int sig : kAll)
        EXPECT_EQ(HandlerOf(sig), SIG_DFL) << StopSignalName(sig);
}

TEST_F(StopSignals, OneIgnoredAtTheStartStaysIgnoredAndIsNotRestored) {
    std::signal(SIGHUP, SIG_IGN); // as nohup leaves it
    CatchStopSignals(Remember);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(lastCaught.load(), 0);
    // SIGTERM is still taken, so the decision to leave a signal ignored is made for each one
    // separately.
    EXPECT_EQ(HandlerOf(SIGTERM), &Remember);
    RestoreStopSignals();
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN) << "never taken, so never given back as the default";
    EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
}

// A blocked signal stays pending and its handler doesn't run, so installing one isn't enough. The
// mask survives exec, which is how a launcher can pass it on.
TEST_F(StopSignals, OneALauncherLeftBlockedIsUnblocked) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);
    CatchStopSignals(Remember);
    sigset_t now;
    // With a null set the call only reads the current mask, and SIG_BLOCK has no effect.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &now), 0);
    EXPECT_FALSE(sigismember(&now, SIGTERM));
}

// SIGUSR1 is a real signal but not one of the stop signals, so it gets the same empty name as the
// invalid number 0.
TEST(StopSignalNames, AreTheSignalsOwnNamesAndEmptyForOthers) {
    EXPECT_EQ(std::string(StopSignalName(SIGTERM)), "SIGTERM");
    EXPECT_EQ(std::string(StopSignalName(SIGINT)), "SIGINT");
    EXPECT_EQ(std::string(StopSignalName(SIGPWR)), "SIGPWR");
    EXPECT_EQ(std::string(StopSignalName(SIGUSR1)), "");
    EXPECT_EQ(std::string(StopSignalName(0)), "");
}

} // namespace
