/* A C program of a Windows developer that uses serlink.dll through what the archive ships:
 * serlink.h and an import library, linked at build time (no LoadLibrary). Calls each of the
 * eighteen functions once against the port given; exit status 0 when every result is the one
 * Wine's serial layer gives on a pty (no modem lines there).
 * Usage: serlink_client <port with a device> <port without one> */
#include "serlink.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void Expect(const char* call, unsigned got, unsigned wanted) {
    if (got != wanted) {
        printf("FAIL %s returned %u, expected %u\n", call, got, wanted);
        ++failures;
    } else {
        printf("ok %s = %u\n", call, got);
    }
}

/* Calls whose result depends on what the device under the port allows: only 0 or 1 may come. */
static void ExpectBoolean(const char* call, unsigned got) {
    if (got > 1) {
        printf("FAIL %s returned %u, not a boolean\n", call, got);
        ++failures;
    } else {
        printf("ok %s = %u\n", call, got);
    }
}

int main(int argc, char** argv) {
    uint32_t word = 0, count = 0;
    char buffer[16];
    if (argc != 3) {
        printf("usage: serlink_client <port> <port without a device>\n");
        return 2;
    }
    Expect("AccessCOM(no device)", AccessCOM(argv[2]), 0);
    Expect("OpenCOM", OpenCOM(argv[1]), 1);
    Expect("SetCOM", SetCOM(9600, 8, 0, 0), 1);
    Expect("SetModCOM", SetModCOM(57600, 8, 0, 0, 1, 0), 1);
    Expect("SetCOMTo", SetCOMTo(0xFFFFFFFFu, 0, 0, 0, 0), 1);
    Expect("SetCOMBuff", SetCOMBuff(4096, 4096), 1);
    ExpectBoolean("EscFuncCOM(SETDTR)", EscFuncCOM(5));
    word = 0x5A5A;
    Expect("GetModem (a pty has no modem lines)", GetModem(&word), 0);
    Expect("SetMaskCOM", SetMaskCOM(0x10), 1);
    word = 0;
    Expect("GetMaskCOM", GetMaskCOM(&word), 1);
    Expect("GetMaskCOM's mask", word, 0x10);
    count = 99;
    Expect("RxDataCOM", RxDataCOM(buffer, sizeof buffer, &count), 1);
    Expect("RxDataCOM's count", count, 0);
    count = 0;
    Expect("TxDataCOM", TxDataCOM("hello", 5, &count), 1);
    Expect("TxDataCOM's count", count, 5);
    ExpectBoolean("TxByteCOM", TxByteCOM('!'));
    ExpectBoolean("FlushCOM", FlushCOM());
    ExpectBoolean("ClrErrCOM", ClrErrCOM(&word));
    Expect("PurgeCOM", PurgeCOM(), 1);
    Expect("CloseCOM", CloseCOM(), 1);
    /* Closed: it fails at once instead of waiting for an event. */
    Expect("WaitEventCOM (closed)", WaitEventCOM(&word), 0);
    Expect("AccessCOM", AccessCOM(argv[1]), 1);
    printf("%s\n", failures == 0 ? "all 18 functions called, results as expected" : "some calls FAILED");
    return failures == 0 ? 0 : 1;
}
