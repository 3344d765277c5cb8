// The Win32 backend's logic against a fake Win32 layer (built on Linux with the stand-in types).
#include "serial/Win32Port.h"
#include "serial/ComPort.h"
#include "serial/CommCodes.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace serial::win {
namespace {

using Log = std::vector<std::string>;

// Handles here are plain numbers in pointer form, which lets the log show them in decimal: the
// first one, 0x40, appears as 64.
HANDLE Handle(intptr_t v) {
    return reinterpret_cast<HANDLE>(v);
}

// Stands in for the system calls: each records its name and arguments in the log, then answers
// from the public fields that a test has set. Log entries are compared as whole strings, so
// changing their wording breaks the expectations below.
class FakeWin32 final : public Win32Calls {
public:
    Log log;
    // The names that can be opened, compared exactly. COM2 is absent so that tests have a valid
    // name whose open fails.
    std::vector<std::string> devices = {"\\\\.\\COM1", "\\\\.\\COM3", "\\\\.\\COM12"};
    // Advances only when an open succeeds. After a refused COM2 the next good open therefore still
    // gets 64.
    intptr_t nextHandle = 0x40;
    bool fail = false;         // every call but CreateFileA and CloseHandle fails
    bool failGetState = false; // GetCommState fails
    // The current modem status word. The timed wait below also moves it forward as its line events
    // take place.
    DWORD modem = kMsDsr;
    DCB portDcb{}; // what GetCommState reports
    DCB applied{}; // the last SetCommState
    // Five different values, so a field read into the wrong place shows: 11 can only be the last
    // one, the constant for writes.
    COMMTIMEOUTS portTimeOuts{7, 8, 9, 10, 11};
    COMMTIMEOUTS appliedTimeOuts{};
    std::string lastAccess;

    FakeWin32() {
        portDcb.BaudRate = 9600;
        SetFlagWord(portDcb, 0x7FFF); // everything on: the setters must not keep any of it
        portDcb.XonLim = 2048;
        portDcb.XoffLim = 512;
        portDcb.ByteSize = 7;
        portDcb.XonChar = 0x11;
        portDcb.XoffChar = 0x13;
        portDcb.EvtChar = 'E';
    }
    std::string H(HANDLE h) { return std::to_string(reinterpret_cast<intptr_t>(h)); }
    // Shared result of the calls that obey the general failure switch.
    BOOL Ok() { return fail ? 0 : 1; }

    // Keeps the arguments other than the name in one string, with "-" for a null pointer. The
    // failure switch is not consulted, so a test can set it and still open a port; a failed open
    // is made by choosing an absent name.
    HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                       DWORD flags, HANDLE tmpl) override {
        log.push_back("CreateFileA " + std::string(name));
        lastAccess = std::to_string(access) + " " + std::to_string(share) + " " + (security ? "sa" : "-") +
                     " " + std::to_string(disposition) + " " + std::to_string(flags) + " " +
                     (tmpl ? "t" : "-");
        for (const std::string& d : devices)
            if (d == name)
                return Handle(nextHandle++);
        return InvalidHandle();
    }
    BOOL CloseHandle(HANDLE h) override {
        log.push_back("CloseHandle " + H(h));
        return 1;
    }
    // Returns before writing when it fails, so the caller's record is left as it was.
    BOOL GetCommState(HANDLE h, DCB* dcb) override {
        log.push_back("GetCommState " + H(h));
        if (failGetState || fail)
            return 0;
        *dcb = portDcb;
        return 1;
    }
    // Notes the settings before deciding the result, so they can be inspected after a refused call
    // too.
    BOOL SetCommState(HANDLE h, DCB* dcb) override {
        log.push_back("SetCommState " + H(h));
        applied = *dcb;
        return Ok();
    }
    BOOL GetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) override {
        log.push_back("GetCommTimeouts " + H(h));
        *t = portTimeOuts;
        return Ok();
    }
    BOOL SetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) override {
        log.push_back("SetCommTimeouts " + H(h));
        appliedTimeOuts = *t;
        return Ok();
    }
    BOOL SetupComm(HANDLE h, DWORD in, DWORD out) override {
        log.push_back("SetupComm " + H(h) + " " + std::to_string(in) + " " + std::to_string(out));
        return Ok();
    }
    BOOL EscapeCommFunction(HANDLE h, DWORD f) override {
        log.push_back("EscapeCommFunction " + H(h) + " " + std::to_string(f));
        return Ok();
    }
    BOOL GetCommModemStatus(HANDLE h, DWORD* s) override {
        log.push_back("GetCommModemStatus " + H(h));
        if (fail) {
            *s = 0xBAD; // a failing call may scribble: the caller's word must not show it
            return 0;
        }
        *s = modem;
        return 1;
    }
    BOOL PurgeComm(HANDLE h, DWORD flags) override {
        log.push_back("PurgeComm " + H(h) + " " + std::to_string(flags));
        return Ok();
    }
    BOOL FlushFileBuffers(HANDLE h) override {
        log.push_back("FlushFileBuffers " + H(h));
        return Ok();
    }
    BOOL TransmitCommChar(HANDLE h, char c) override {
        // The cast keeps bytes above 127 from being logged as negative numbers.
        log.push_back("TransmitCommChar " + H(h) + " " + std::to_string(static_cast<unsigned char>(c)));
        return Ok();
    }
    // A non-null last argument would add " overlapped" to the entry, so an expectation without
    // that word also checks that the write is a plain blocking one.
    BOOL WriteFile(HANDLE h, const void*, DWORD count, DWORD* written, void* ov) override {
        log.push_back("WriteFile " + H(h) + " " + std::to_string(count) + (ov ? " overlapped" : ""));
        *written = count;
        return Ok();
    }
    BOOL ReadFile(HANDLE h, void* buffer, DWORD count, DWORD* read, void* ov) override {
        log.push_back("ReadFile " + H(h) + " " + std::to_string(count) + (ov ? " overlapped" : ""));
        // Delivers at most one byte, whatever was asked for, and leaves the buffer alone when the
        // count is 0.
        if (count > 0)
            static_cast<char*>(buffer)[0] = 'x';
        *read = count > 0 ? 1 : 0;
        return Ok();
    }
    BOOL ClearCommError(HANDLE h, DWORD* errors, void* status) override {
        log.push_back("ClearCommError " + H(h) + (status ? " status" : ""));
        *errors = kCeFrame;
        return Ok();
    }
    BOOL GetCommMask(HANDLE h, DWORD* mask) override {
        log.push_back("GetCommMask " + H(h));
        // Tested before the general switch because it also sets the error code, which the port
        // needs to tell an unsupported call from a broken device.
        if (maskError != 0) {
            lastError = maskError;
            return 0;
        }
        *mask = kEvDsr;
        return Ok();
    }
    BOOL SetCommMask(HANDLE h, DWORD mask) override {
        log.push_back("SetCommMask " + H(h) + " " + std::to_string(mask));
        if (maskError != 0) {
            lastError = maskError;
            return 0;
        }
        return Ok();
    }
    BOOL WaitCommEvent(HANDLE h, DWORD* mask, void* ov) override {
        log.push_back("WaitCommEvent " + H(h) + (ov ? " overlapped" : ""));
        // The cancel timer separates the two kinds of wait. Without one this is the simple event
        // wait, answered at once with a CTS event; with one it is the line-change wait, played out
        // on the virtual clock.
        if (!cancelArmed) {
            *mask = kEvCts;
            return Ok();
        }
        return TimedWait(mask);
    }

    // The line-change wait on a virtual millisecond clock: modem words that come at given times,
    // a cancel timer, cancels lost because they came before the wait began, a refusing driver.
    std::deque<std::pair<uint64_t, DWORD>> lineEvents;
    uint64_t now = 0;
    bool cancelArmed = false;
    // cancelAt is a point on the virtual clock, not a delay; cancelRepeat is the period after it,
    // with 0 for a timer that fires once.
    uint64_t cancelAt = 0, cancelRepeat = 0;
    int lostCancels = 0;
    DWORD waitError = 0; // WaitCommEvent fails with it
    DWORD maskError = 0; // GetCommMask and SetCommMask fail with it
    DWORD lastError = 0;
    // Turns the delay into a clock time: armed at 30 with 100 ms, the first cancel is due at 130.
    BOOL ArmWaitCancel(DWORD firstMs, DWORD repeatMs) override {
        log.push_back("ArmWaitCancel " + std::to_string(firstMs) + " " + std::to_string(repeatMs));
        cancelArmed = true;
        cancelAt = now + firstMs;
        cancelRepeat = repeatMs;
        return 1;
    }
    void DisarmWaitCancel() override {
        log.push_back("DisarmWaitCancel");
        cancelArmed = false;
    }
    DWORD GetLastError() override { return lastError; }
    uint64_t TickMs() override { return now; }
    // Plays a wait to its end without sleeping, by moving the clock to whichever comes first, the
    // next line event or the next cancel. Returns 1 with the event bits, or 0 with the reason in
    // lastError.
    BOOL TimedWait(DWORD* mask) {
        if (waitError != 0) {
            lastError = waitError;
            return 0;
        }
        for (;;) {
            // An event due at the same moment as the cancel wins. A later one stays queued for the
            // next wait.
            if (!lineEvents.empty() && lineEvents.front().first <= cancelAt) {
                // Events that came before the wait began are kept by the driver: at once.
                now = std::max(now, lineEvents.front().first);
                // Exclusive-or leaves just the lines that differ. Going from 0 to DSR gives the
                // DSR event, and going back gives it again, since an event reports a change and
                // not a level.
                const DWORD changed = modem ^ lineEvents.front().second;
                modem = lineEvents.front().second;
                lineEvents.pop_front();
                *mask = (changed & kMsCts ? kEvCts : 0) | (changed & kMsDsr ? kEvDsr : 0) |
                        (changed & kMsRing ? kEvRing : 0) | (changed & kMsRlsd ? kEvRlsd : 0);
                return 1;
            }
            // A cancel that fires once and is lost would leave a real wait blocked for good, so
            // the loop must not continue here.
            if (cancelRepeat == 0 && lostCancels > 0) {
                lastError = 0xDEAD; // would block for good: the test fails instead of hanging
                return 0;
            }
            now = std::max(now, cancelAt);
            // Moves on before the check for a lost cancel, so the next round uses the next firing.
            // With 50 ms, a repeat of 1 and four lost cancels, those at 50 to 53 have no effect
            // and the one at 54 ends the wait.
            cancelAt += cancelRepeat;
            if (lostCancels > 0) {
                --lostCancels;
                continue;
            }
            // The code of a cancelled wait, which the port has to read as a time-out and not as a
            // failure.
            lastError = kErrorOperationAborted;
            return 0;
        }
    }
    // Hands out the entries and leaves the log empty, so the next call returns just what happened
    // in between.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
};

class Win32PortTest : public ::testing::Test {
protected:
    Win32PortTest() : port(fake) {}
    // Returns the handle in the form the log uses, ready to be appended to an expected call name.
    std::string OpenCom1() {
        EXPECT_TRUE(port.OpenCOM("COM1"));
        fake.Take();
        return fake.H(port.StoredHandle());
    }
    // Declared ahead of the port, which is constructed with it and must not outlive it.
    FakeWin32 fake;
    Win32Port port;
};

TEST_F(Win32PortTest, OpenIsThreeCallsInOrder) {
    ASSERT_TRUE(port.OpenCOM("COM1"));
    EXPECT_EQ(fake.Take(), (Log{"CreateFileA \\\\.\\COM1", "GetCommState 64", "GetCommTimeouts 64"}));
    // read and write, no sharing, no security attributes, open existing, no flags, no template
    EXPECT_EQ(fake.lastAccess, std::to_string(0xC0000000u) + " 0 - 3 0 -");
    EXPECT_EQ(port.State(), PortState::Open);
    // These two values come from the fake's own settings, which shows that the open fills both
    // kept records from the device.
    EXPECT_EQ(port.KeptLine().XonLim, 2048);
    EXPECT_EQ(port.KeptTimeOuts().WriteTotalTimeoutConstant, 11u);
}

TEST_F(Win32PortTest, OpenSkipsTheReadsOnceAStepFailed) {
    EXPECT_FALSE(port.OpenCOM("COM2"));
    // With no valid handle there is nothing to ask, so neither of the two reads may follow.
    EXPECT_EQ(fake.Take(), (Log{"CreateFileA \\\\.\\COM2"}));
    EXPECT_EQ(port.State(), PortState::Failed);
    EXPECT_EQ(port.StoredHandle(), InvalidHandle()) << "the invalid handle is what is stored";

    fake.failGetState = true;
    // False although a port is now held: the settings could not be read, and the time-outs were
    // then not asked for. The caller still has to close it.
    EXPECT_FALSE(port.OpenCOM("COM3"));
    EXPECT_EQ(fake.Take(), (Log{"CreateFileA \\\\.\\COM3", "GetCommState 64"}));
    EXPECT_EQ(port.State(), PortState::Open) << "the handle itself is good";
}

TEST_F(Win32PortTest, PortNamesBecomeDeviceNames) {
    struct Case {
        const char* name;
        const char* device; // null: no CreateFileA at all
    };
    // COM256 is not among the fake's devices and still reaches CreateFileA: the name check judges
    // form and range, from 1 to 256, and leaves existence to the system. Lower case is raised, and
    // a name that already has the device prefix does not get a second one.
    const Case cases[] = {
        {"COM1", "\\\\.\\COM1"},
        {"com12", "\\\\.\\COM12"},
        {"COM256", "\\\\.\\COM256"},
        {"\\\\.\\COM7", "\\\\.\\COM7"},
        {"COM0", nullptr},
        {"COM257", nullptr},
        {"COM1x", nullptr},
        {"C:\\data\\COM1", nullptr},
        {"", nullptr},
        {"\\\\.\\", nullptr},
        {"/dev/ttyS0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.AccessCOM(c.name);
        port.OpenCOM(c.name);
        // Holds the calls of both the probe and the open. For a refused name it must be empty, so
        // neither of them may let the name through.
        Log log = fake.Take();
        if (c.device == nullptr) {
            EXPECT_TRUE(log.empty()) << log[0];
        } else {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log[0], std::string("CreateFileA ") + c.device);
        }
    }
}

TEST_F(Win32PortTest, AccessOpensAndClosesAndTouchesNoState) {
    EXPECT_TRUE(port.AccessCOM("COM3"));
    // The probe closes the handle it was given, and on failure, as the next check shows, it closes
    // nothing.
    EXPECT_EQ(fake.Take(), (Log{"CreateFileA \\\\.\\COM3", "CloseHandle 64"}));
    EXPECT_FALSE(port.AccessCOM("COM2"));
    EXPECT_EQ(fake.Take(), (Log{"CreateFileA \\\\.\\COM2"}));
    EXPECT_EQ(port.State(), PortState::Empty);
}

// Arguments of one setter call and the flag word it should produce: 1 for binary mode, plus 0x10
// for DTR and 0x1000 for RTS. An argument is on when its low byte is not zero, so 0x8001 switches
// its line on and 0x100 does not.
struct FlagCase {
    bool viaSetCOM;
    uint32_t dtrOn, rtsOn, flags;
};

TEST_F(Win32PortTest, FlagWordsReplaceTheWholeWordAndOtherFieldsKeepTheirValues) {
    const std::string h = OpenCom1();
    const FlagCase cases[] = {
        {true, 0, 0, 1},       {false, 0, 0, 1},         {false, 1, 0, 0x11},          {false, 0, 1, 0x1001},
        {false, 1, 1, 0x1011}, {false, 0x100, 0x100, 1}, {false, 0x80, 0x8001, 0x1011}};
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        const bool ok = c.viaSetCOM ? port.SetCOM(57600, 8, kNoParity, kOneStopBit)
                                    : port.SetModCOM(57600, 8, kNoParity, kOneStopBit, c.dtrOn, c.rtsOn);
        EXPECT_TRUE(ok);
        // A single call: the setters build on the settings kept since the open and do not read the
        // device again.
        EXPECT_EQ(fake.Take(), (Log{"SetCommState " + h}));
        const DCB& d = fake.applied;
        EXPECT_EQ(FlagWord(d), c.flags);
        // The control fields are two bits wide and both started at 3, because the fake's word has
        // those bits set. Finding 1 or 0 shows that the old bits were replaced and not merged.
        EXPECT_EQ(d.fDtrControl, (c.flags & 0x10) ? 1u : 0u);
        EXPECT_EQ(d.fRtsControl, (c.flags & 0x1000) ? 1u : 0u);
        EXPECT_EQ(d.BaudRate, 57600u);
        EXPECT_EQ(d.ByteSize, 8);
        EXPECT_EQ(d.Parity, kNoParity);
        EXPECT_EQ(d.StopBits, kOneStopBit);
        // From here on come fields that no setter argument covers. They must go back to the device
        // as it reported them, or applying a new speed would also change its flow control limits
        // and characters.
        EXPECT_EQ(d.XonLim, 2048);
        EXPECT_EQ(d.XoffLim, 512);
        EXPECT_EQ(d.XonChar, 0x11);
        EXPECT_EQ(d.XoffChar, 0x13);
        EXPECT_EQ(d.EvtChar, 'E');
    }
}

TEST_F(Win32PortTest, FlagWordRoundTripsThroughTheBitFields) {
    // The last two words have bits above the named flags, so the reserved part of the structure
    // has to survive the conversion as well.
    for (uint32_t w : {0x1u, 0x11u, 0x1001u, 0x1011u, 0x7FFFu, 0xFFFFFFFFu, 0x12345678u}) {
        DCB d{};
        SetFlagWord(d, w);
        EXPECT_EQ(FlagWord(d), w);
    }
}

TEST_F(Win32PortTest, SettersStoreBeforeTheyApply) {
    const std::string h = OpenCom1();
    // Set after the open, so the handle is good and the failures come from the two apply calls.
    fake.fail = true;
    EXPECT_FALSE(port.SetModCOM(1200, 7, kEvenParity, kTwoStopBits, 1, 1));
    EXPECT_EQ(port.KeptLine().BaudRate, 1200u);
    EXPECT_EQ(FlagWord(port.KeptLine()), 0x1011u);
    EXPECT_EQ(port.KeptLine().ByteSize, 7);
    EXPECT_EQ(port.KeptLine().Parity, kEvenParity);
    EXPECT_EQ(port.KeptLine().StopBits, kTwoStopBits);
    EXPECT_FALSE(port.SetCOMTo(kMaxDword, 1, 2, 3, 4));
    const COMMTIMEOUTS& t = port.KeptTimeOuts();
    EXPECT_EQ((std::vector<uint32_t>{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier,
                                     t.ReadTotalTimeoutConstant, t.WriteTotalTimeoutMultiplier,
                                     t.WriteTotalTimeoutConstant}),
              (std::vector<uint32_t>{kMaxDword, 1, 2, 3, 4}));
    // Both setters did reach the system, so the kept values above are those of a refused apply and
    // not of a call that was skipped.
    EXPECT_EQ(fake.Take(), (Log{"SetCommState " + h, "SetCommTimeouts " + h}));
    fake.fail = false;
    EXPECT_TRUE(port.SetCOMTo(kMaxDword, 0, 0, 0, 0));
    EXPECT_EQ(fake.appliedTimeOuts.ReadIntervalTimeout, kMaxDword);
    EXPECT_EQ(fake.appliedTimeOuts.ReadTotalTimeoutConstant, 0u);
}

// Without an open port only the apply fails: the refused values are in the kept records all the
// same, as after a refused apply on an open port.
TEST_F(Win32PortTest, SettersStoreAlsoWhenNoPortIsOpen) {
    // Each entry's function brings the one shared port into its state. The order counts: the
    // untouched port has to be tested before anything is opened.
    const std::vector<std::pair<const char*, std::function<void()>>> states = {
        {"empty", [] {}},
        {"failed", [&] { port.OpenCOM("COM2"); }},
        {"closed",
         [&] {
             OpenCom1();
             port.CloseCOM();
         }},
    };
    uint32_t n = 0;
    for (const auto& [state, reach] : states) {
        SCOPED_TRACE(state);
        reach();
        fake.Take();
        // Gives each state its own numbers, such as 1201 and 301 in the first round, so values
        // stored in an earlier round cannot satisfy a later check.
        ++n;
        EXPECT_FALSE(port.SetModCOM(1200 + n, 7, kEvenParity, kTwoStopBits, 1, 1));
        EXPECT_EQ(port.KeptLine().BaudRate, 1200 + n);
        EXPECT_EQ(FlagWord(port.KeptLine()), 0x1011u);
        EXPECT_EQ(port.KeptLine().ByteSize, 7);
        EXPECT_EQ(port.KeptLine().Parity, kEvenParity);
        EXPECT_EQ(port.KeptLine().StopBits, kTwoStopBits);
        EXPECT_FALSE(port.SetCOM(300 + n, 6, kOddParity, kOne5StopBits));
        EXPECT_EQ(port.KeptLine().BaudRate, 300 + n);
        EXPECT_EQ(FlagWord(port.KeptLine()), 1u);
        EXPECT_FALSE(port.SetCOMTo(n, 2, 3, 4, 5));
        const COMMTIMEOUTS& t = port.KeptTimeOuts();
        EXPECT_EQ((std::vector<uint32_t>{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier,
                                         t.ReadTotalTimeoutConstant, t.WriteTotalTimeoutMultiplier,
                                         t.WriteTotalTimeoutConstant}),
                  (std::vector<uint32_t>{n, 2, 3, 4, 5}));
        EXPECT_TRUE(fake.Take().empty()) << "a setter reached the system";
    }
}

TEST_F(Win32PortTest, EachOperationIsItsOneCall) {
    const std::string h = OpenCom1();
    uint32_t word = 0, count = 0;
    char buffer[4] = {};
    struct Case {
        std::function<bool()> op;
        std::string call;
    };
    // CloseCOM has to stay last, since the entries before it need the open port. The purge flags
    // add up to 15, which is 1 + 2 + 4 + 8: stop and discard, for both directions. The byte 0x341
    // is cut to 0x41, logged as 65.
    const Case cases[] = {
        {[&] { return port.SetCOMBuff(4096, 2048); }, "SetupComm " + h + " 4096 2048"},
        {[&] { return port.EscFuncCOM(kSetDtr); }, "EscapeCommFunction " + h + " 5"},
        {[&] { return port.GetModem(&word); }, "GetCommModemStatus " + h},
        {[&] { return port.PurgeCOM(); }, "PurgeComm " + h + " 15"},
        {[&] { return port.FlushCOM(); }, "FlushFileBuffers " + h},
        {[&] { return port.TxByteCOM(0x341); }, "TransmitCommChar " + h + " 65"},
        {[&] { return port.TxDataCOM(buffer, 4, &count); }, "WriteFile " + h + " 4"},
        {[&] { return port.RxDataCOM(buffer, 4, &count); }, "ReadFile " + h + " 4"},
        {[&] { return port.ClrErrCOM(&word); }, "ClearCommError " + h},
        {[&] { return port.GetMaskCOM(&word); }, "GetCommMask " + h},
        {[&] { return port.SetMaskCOM(kEvDsr); }, "SetCommMask " + h + " 16"},
        {[&] { return port.WaitEventCOM(&word); }, "WaitCommEvent " + h},
        {[&] { return port.CloseCOM(); }, "CloseHandle " + h},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.op()) << c.call;
        // Compares the whole log, so an additional call before or after the expected one fails
        // too.
        EXPECT_EQ(fake.Take(), Log{c.call});
    }
    EXPECT_EQ(port.State(), PortState::Closed);
    // The stored number therefore says nothing about whether the port can be used; that is decided
    // by the state.
    EXPECT_EQ(fake.H(port.StoredHandle()), h) << "the closed value stays stored";
}

TEST_F(Win32PortTest, ResultWordsOnlyOnSuccess) {
    OpenCom1();
    uint32_t word = 0;
    EXPECT_TRUE(port.GetModem(&word));
    EXPECT_EQ(word, kMsDsr);
    fake.fail = true;
    // Differs both from the status reported before and from the junk the failing call writes, so
    // the check catches either of them leaking through.
    word = kMsCts;
    EXPECT_FALSE(port.GetModem(&word));
    EXPECT_EQ(word, kMsCts);
}

TEST_F(Win32PortTest, EveryOperationFailsWithoutACallUnlessOpen) {
    uint32_t word = 0;
    char buffer[4] = {};
    std::vector<std::function<bool()>> ops = {
        [&] { return port.CloseCOM(); },
        [&] { return port.SetCOM(9600, 8, 0, 0); },
        [&] { return port.SetModCOM(9600, 8, 0, 0, 1, 0); },
        [&] { return port.SetCOMTo(0, 0, 0, 0, 0); },
        [&] { return port.SetCOMBuff(1, 1); },
        [&] { return port.EscFuncCOM(kSetDtr); },
        [&] { return port.GetModem(&word); },
        [&] { return port.PurgeCOM(); },
        [&] { return port.FlushCOM(); },
        [&] { return port.TxByteCOM(1); },
        [&] { return port.TxDataCOM(buffer, 4, &word); },
        [&] { return port.RxDataCOM(buffer, 4, &word); },
        [&] { return port.ClrErrCOM(&word); },
        [&] { return port.GetMaskCOM(&word); },
        [&] { return port.SetMaskCOM(1); },
        [&] { return port.WaitEventCOM(&word); },
    };
    auto allFail = [&](const char* state) {
        for (size_t i = 0; i < ops.size(); ++i) {
            EXPECT_FALSE(ops[i]()) << "operation " << i << " in state " << state;
            EXPECT_TRUE(fake.Take().empty()) << "operation " << i << " called the system in state " << state;
        }
    };
    allFail("empty");
    port.OpenCOM("COM2");
    fake.Take();
    allFail("failed");
    OpenCom1();
    // The old handle value is still stored after this, so in the closed state it is the state
    // check alone that keeps the operations from using it.
    port.CloseCOM();
    fake.Take();
    allFail("closed");
}

TEST_F(Win32PortTest, OpenDoesNotCloseAnOpenPortFirst) {
    OpenCom1();
    // The second open gets a handle of its own and the first is left open. A caller who wants to
    // switch ports has to close the old one beforehand.
    ASSERT_TRUE(port.OpenCOM("COM3"));
    for (const std::string& call : fake.Take())
        EXPECT_EQ(call.rfind("CloseHandle", 0), std::string::npos);
}

// The wait for a line change: the mask set once per open, WaitCommEvent on the handle as it is
// (not overlapped), the cancel timer armed for the time-out and repeating, the word read after.
TEST_F(Win32PortTest, LineChangeWaitSetsTheMaskOnceAndWaitsWithACancelTimer) {
    const std::string h = OpenCom1();
    // Starts with no line raised, so the first queued word below is a real change.
    fake.modem = 0;
    // Asking for the current mask is enough to learn whether the driver knows events at all, and
    // it changes nothing.
    EXPECT_TRUE(port.CanWaitForLineChange());
    EXPECT_EQ(fake.Take(), (Log{"GetCommMask " + h}));
    fake.lineEvents = {{30, kMsDsr}, {50, 0}};
    // The event at 30 ms lies before the cancel at 100 ms, so the wait ends there, and the event
    // at 50 ms remains for the second wait.
    LineChange c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, kMsDsr);
    EXPECT_EQ(c.changes, 0u); // Windows counts no transitions
    EXPECT_EQ(fake.now, 30u);
    EXPECT_FALSE(fake.cancelArmed);
    // The timer is switched off before the status is read, so that a repeated cancel cannot hit
    // that later call.
    EXPECT_EQ(
        fake.Take(),
        (Log{"SetCommMask " + h + " " + std::to_string(kEvCts | kEvDsr | kEvRing | kEvRlsd),
             "ArmWaitCancel 100 1", "WaitCommEvent " + h, "DisarmWaitCancel", "GetCommModemStatus " + h}));
    // The cancel is now due at 130, counted from the clock's 30, and the event at 50 comes first.
    // DSR falling is reported as a change with word 0, and the mask is not set a second time.
    c = port.WaitForLineChange(100);
    EXPECT_EQ(c.result, LineWait::Changed);
    EXPECT_EQ(c.word, 0u);
    EXPECT_EQ(fake.Take(), (Log{"ArmWaitCancel 100 1", "WaitCommEvent " + h, "DisarmWaitCancel",
                                "GetCommModemStatus " + h}));
    // A reopen sets the mask again.
    port.CloseCOM();
    ASSERT_TRUE(port.OpenCOM("COM3"));
    fake.Take();
    port.WaitForLineChange(10);
    // The first entry is enough: the mask call has to come before the wait it prepares.
    EXPECT_EQ(fake.Take()[0].rfind("SetCommMask ", 0), 0u);
}

TEST_F(Win32PortTest, LineChangeWaitTimesOutAlsoWhenItsFirstCancelCameTooEarly) {
    OpenCom1();
    // A cancel that comes before the wait has begun has no effect. The timer repeats every
    // millisecond, so each lost one delays the end by just that: 50, 51 and 54 ms.
    for (int lost : {0, 1, 4}) {
        fake.now = 0;
        fake.lostCancels = lost;
        const LineChange c = port.WaitForLineChange(50);
        EXPECT_EQ(c.result, LineWait::TimedOut) << lost;
        // A time-out still delivers the current word, so the caller need not read the lines
        // separately.
        EXPECT_EQ(c.word, kMsDsr) << lost;
        EXPECT_EQ(fake.now, 50u + static_cast<uint64_t>(lost)) << lost;
        EXPECT_FALSE(fake.cancelArmed);
    }
    // 0 only looks: the word against the previous return's.
    fake.Take();
    EXPECT_EQ(port.WaitForLineChange(0).result, LineWait::TimedOut);
    // Changed directly and without a queued event, so only a comparison of status words can notice
    // it.
    fake.modem = kMsCts;
    EXPECT_EQ(port.WaitForLineChange(0).result, LineWait::Changed);
    for (const std::string& call : fake.Take())
        EXPECT_EQ(call.find("WaitCommEvent"), std::string::npos) << call;
}

TEST_F(Win32PortTest, LineChangeWaitRefusedOrFailed) {
    struct Case {
        const char* what;
        DWORD maskError, waitError;
        LineWait result;
    };
    // The first two error codes mean that the driver lacks the function, which is a lasting
    // answer. The third stands for trouble with the device, which must not be taken for a missing
    // feature.
    for (const Case& c : {Case{"no event mask", kErrorInvalidFunction, 0, LineWait::Unsupported},
                          Case{"no wait", 0, kErrorNotSupported, LineWait::Unsupported},
                          Case{"gone", 0, 22 /* ERROR_BAD_COMMAND */, LineWait::Failed}}) {
        SCOPED_TRACE(c.what);
        OpenCom1();
        fake.maskError = c.maskError;
        fake.waitError = c.waitError;
        EXPECT_EQ(port.WaitForLineChange(100).result, c.result);
        // The timer has to be off on the error paths as well, including the one where the wait
        // itself was refused.
        EXPECT_FALSE(fake.cancelArmed);
        EXPECT_EQ(port.CanWaitForLineChange(), c.result == LineWait::Failed);
        // The driver would now accept the calls. An earlier refusal is nevertheless remembered, so
        // the port does not keep trying a wait it has seen fail as unsupported.
        fake.maskError = fake.waitError = 0;
        EXPECT_EQ(port.CanWaitForLineChange(), c.result == LineWait::Failed) << "until the next open";
        // The next round's open clears what was remembered, which lets the cases run on one port
        // object.
        port.CloseCOM();
    }
    EXPECT_EQ(port.WaitForLineChange(100).result, LineWait::Failed); // closed
    EXPECT_FALSE(port.CanWaitForLineChange());
    OpenCom1();
    // Shows first that looking at the lines works, so the failure after the switch is due to the
    // status read alone.
    ASSERT_EQ(port.WaitForLineChange(0).result, LineWait::TimedOut);
    fake.fail = true; // the status read fails after the wait
    EXPECT_EQ(port.WaitForLineChange(0).result, LineWait::Failed);
}

} // namespace
} // namespace serial::win
