// Loads serlink.dll as a Windows program does and checks it against the system's serial layer
// (run under Wine by wine-test.sh). Arguments: the DLL, a COM name linked to a pty, a COM name
// with no device. Prints one line per check; exit code 0 only when every check passed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

using NameFn = uint8_t(WINAPI*)(const char*);
using VoidFn = uint8_t(WINAPI*)();
using WordPtrFn = uint8_t(WINAPI*)(uint32_t*);
using SetComFn = uint8_t(WINAPI*)(uint32_t, uint32_t, uint32_t, uint32_t);
using SetModComFn = uint8_t(WINAPI*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
using SetComToFn = uint8_t(WINAPI*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
using BuffFn = uint8_t(WINAPI*)(uint32_t, uint32_t);
using WordFn = uint8_t(WINAPI*)(uint32_t);
using DataFn = uint8_t(WINAPI*)(void*, uint32_t, uint32_t*);

// One row of the export table; proc stays null until main has looked the name up in the loaded
// DLL.
struct Export {
    const char* name;
    int ordinal;
    FARPROC proc;
};
// Fn searches this table by name, so a function missing here cannot be fetched for a call, even if
// the DLL exports it.
Export exports[] = {
    {"AccessCOM", 18, nullptr},  {"OpenCOM", 17, nullptr},    {"CloseCOM", 16, nullptr},
    {"SetCOM", 15, nullptr},     {"SetModCOM", 14, nullptr},  {"SetCOMTo", 13, nullptr},
    {"SetCOMBuff", 12, nullptr}, {"EscFuncCOM", 11, nullptr}, {"GetModem", 10, nullptr},
    {"PurgeCOM", 9, nullptr},    {"FlushCOM", 8, nullptr},    {"TxByteCOM", 7, nullptr},
    {"TxDataCOM", 6, nullptr},   {"RxDataCOM", 5, nullptr},   {"ClrErrCOM", 4, nullptr},
    {"GetMaskCOM", 3, nullptr},  {"SetMaskCOM", 2, nullptr},  {"WaitEventCOM", 1, nullptr},
};

int failures = 0;

// Records a failure but does not stop the run, so later checks still print their lines; main turns
// the count into the exit code.
void Check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok)
        ++failures;
}

// Nothing compares F with the name: the caller must pair them correctly. In a 32-bit build a
// WINAPI function pops its own arguments, so a type with the wrong argument count would unbalance
// the stack. The step through void* keeps compilers from warning about a cast between unlike
// function types.
template <class F> F Fn(const char* name) {
    for (const Export& e : exports)
        if (std::strcmp(e.name, name) == 0)
            return reinterpret_cast<F>(reinterpret_cast<void*>(e.proc));
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // Three arguments plus the program name make 4; wrong usage exits with 2, apart from the 1 of
    // a failed check.
    if (argc != 4) {
        std::printf("usage: %s serlink.dll COMn-with-pty COMm-without-device\n", argv[0]);
        return 2;
    }
    const char* ptyPort = argv[2];
    const char* noPort = argv[3];
    // Shows in the output which build ran: 4 for 32-bit, 8 for 64-bit.
    std::printf("pointer size %u\n", static_cast<unsigned>(sizeof(void*)));
    HMODULE dll = LoadLibraryA(argv[1]);
    Check(dll != nullptr, "LoadLibrary serlink.dll");
    if (dll == nullptr)
        return 1;
    for (Export& e : exports) {
        FARPROC byName = GetProcAddress(dll, e.name);
        // MAKEINTRESOURCEA puts the ordinal where the name pointer would go, which GetProcAddress
        // takes as a lookup by number.
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
        char what[96];
        std::snprintf(what, sizeof what, "%s by name and by ordinal %d agree", e.name, e.ordinal);
        // The null test is needed because two failed lookups would also be equal.
        Check(byName != nullptr && byName == byOrdinal, what);
        e.proc = byName;
    }
    // The suffix of a 32-bit stdcall name counts argument bytes: one pointer gives @4, six 32-bit
    // values give @24.
    for (const char* decorated : {"AccessCOM@4", "_AccessCOM@4", "SetModCOM@24"})
        Check(GetProcAddress(dll, decorated) == nullptr, "no decorated export");
    // Stops before the calls below, since a missing export would leave a null pointer to call.
    if (failures != 0)
        return 1;

    auto accessCom = Fn<NameFn>("AccessCOM");
    auto openCom = Fn<NameFn>("OpenCOM");
    auto closeCom = Fn<VoidFn>("CloseCOM");
    auto setCom = Fn<SetComFn>("SetCOM");
    auto setModCom = Fn<SetModComFn>("SetModCOM");
    auto setComTo = Fn<SetComToFn>("SetCOMTo");
    auto setComBuff = Fn<BuffFn>("SetCOMBuff");
    auto getModem = Fn<WordPtrFn>("GetModem");
    auto purgeCom = Fn<VoidFn>("PurgeCOM");
    auto txData = Fn<DataFn>("TxDataCOM");
    auto rxData = Fn<DataFn>("RxDataCOM");
    auto getMask = Fn<WordPtrFn>("GetMaskCOM");
    auto setMask = Fn<WordFn>("SetMaskCOM");

    // A marker value: if it is still there after a failing GetModem, the call wrote nothing.
    uint32_t word = 0x5A5A;
    Check(closeCom() == 0, "CloseCOM before any OpenCOM fails");
    Check(purgeCom() == 0, "PurgeCOM before any OpenCOM fails");
    Check(getModem(&word) == 0 && word == 0x5A5A, "GetModem before any OpenCOM fails, word untouched");
    Check(accessCom(noPort) == 0, "AccessCOM on a COM name without a device fails");
    Check(openCom(noPort) == 0, "OpenCOM on a COM name without a device fails");
    Check(purgeCom() == 0 && closeCom() == 0, "after a failed open PurgeCOM and CloseCOM fail");
    Check(accessCom("COM1x") == 0 && accessCom("C:\\windows\\win.ini") == 0,
          "AccessCOM refuses non-port names");

    Check(accessCom(ptyPort) == 1, "AccessCOM on the pty port succeeds");
    Check(openCom(ptyPort) == 1, "OpenCOM on the pty port succeeds");
    // An interval of 0xFFFFFFFF with both read totals 0 is the Win32 setting for a read that
    // returns at once; the RxDataCOM check below would otherwise be able to block.
    Check(setComTo(0xFFFFFFFFu, 0, 0, 0, 0) == 1, "SetCOMTo (return at once) succeeds");
    Check(setModCom(57600, 8, 0, 0, 1, 0) == 1, "SetModCOM 57600 8N1, DTR on, RTS off succeeds");
    Check(setModCom(57600, 8, 0, 0, 0, 0) == 1, "SetModCOM DTR off, RTS off succeeds");
    Check(setCom(9600, 8, 0, 0) == 1, "SetCOM 9600 8N1 succeeds");
    Check(setComBuff(4096, 4096) == 1, "SetCOMBuff succeeds");
    Check(setMask(0x10) == 1 && getMask(&word) == 1 && word == 0x10, "SetMaskCOM/GetMaskCOM keep the mask");
    word = 0x5A5A;
    Check(getModem(&word) == 0, "GetModem fails on a pty (no modem lines there)");
    char buffer[16];
    // Starts at 99 so that a count of 0 can only have been written by the call.
    uint32_t count = 99;
    Check(rxData(buffer, sizeof buffer, &count) == 1 && count == 0, "RxDataCOM returns at once with nothing");
    count = 0;
    // DataFn serves both directions and so takes a non-const pointer, hence the const_cast on the
    // literal.
    Check(txData(const_cast<char*>("hello"), 5, &count) == 1 && count == 5, "TxDataCOM writes 5 bytes");
    Check(purgeCom() == 1, "PurgeCOM on the open port succeeds");
    Check(closeCom() == 1, "CloseCOM succeeds");
    Check(purgeCom() == 0 && getModem(&word) == 0 && closeCom() == 0, "after CloseCOM everything fails");
    Check(openCom(ptyPort) == 1 && closeCom() == 1, "the port opens again after CloseCOM");

    FreeLibrary(dll);
    std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks FAILED");
    return failures == 0 ? 0 : 1;
}
