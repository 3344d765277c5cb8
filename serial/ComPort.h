#pragma once
// The process-wide serial port and its eighteen flat operations.
//
// One port per process, no lock: every operation reads the stored handle once, so a call that
// meets a port being reopened by another thread fails or reaches the new port. Results are plain
// success flags; nothing else is reported. Integer arguments and status words are 32-bit
// (unsigned long is 8 bytes on LP64 Linux, so uint32_t throughout). "Byte" arguments use the low
// byte of their 32-bit slot, booleans count as true when their low byte is non-zero.
//
// Threads: GetModem may be called from the receiver and timing-check threads while the window
// thread purges, closes and reopens the port; every other operation is for one thread at a time.
#include "serial/LineChange.h"
#include "serial/PortState.h"

#include <cstdint>

namespace serial {

bool AccessCOM(const char* name);
bool OpenCOM(const char* name);
bool CloseCOM();
bool SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits);
bool SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits, uint32_t dtrOn,
               uint32_t rtsOn);
bool SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
              uint32_t writeTotalMultiplier, uint32_t writeTotalConstant);
bool SetCOMBuff(uint32_t inQueue, uint32_t outQueue);
bool EscFuncCOM(uint32_t function);
bool GetModem(uint32_t* status);
bool PurgeCOM();
bool FlushCOM();
bool TxByteCOM(uint32_t character);
bool TxDataCOM(const void* buffer, uint32_t count, uint32_t* written);
bool RxDataCOM(void* buffer, uint32_t count, uint32_t* read);
bool ClrErrCOM(uint32_t* errors);
bool GetMaskCOM(uint32_t* mask);
bool SetMaskCOM(uint32_t mask);
bool WaitEventCOM(uint32_t* mask);

// Whether the open port can wake a waiter on a change of its modem lines (LineChange.h), and the
// wait itself: blocks until a line changes or timeoutMs passes. Receiver thread.
bool CanWaitForLineChange();
LineChange WaitForLineChange(uint32_t timeoutMs);

// Why the last OpenCOM failed (window thread, right after it), and the second line of the
// message that names the port: what the user can do about it, in Russian, marked for the core's
// catalogue (context "serial": MessageText gives it in the message language). Empty when nothing
// is known.
OpenFailure LastOpenFailure();
const char* OpenFailureText(OpenFailure failure);

// Modem-status bits of GetModem.
constexpr uint32_t kMsCts = 0x10;
constexpr uint32_t kMsDsr = 0x20;
constexpr uint32_t kMsRing = 0x40;
constexpr uint32_t kMsRlsd = 0x80;

// Flag words of the kept line settings.
constexpr uint32_t kFlagBinary = 0x1;
constexpr uint32_t kFlagDtrEnable = 0x10;
constexpr uint32_t kFlagRtsEnable = 0x1000;

// The whole flag word SetModCOM writes (1, 17, 4097 or 4113): booleans count by their low byte.
constexpr uint32_t ModemFlagWord(uint32_t dtrOn, uint32_t rtsOn) {
    return kFlagBinary + ((dtrOn & 0xFF) != 0 ? kFlagDtrEnable : 0) +
           ((rtsOn & 0xFF) != 0 ? kFlagRtsEnable : 0);
}

} // namespace serial
