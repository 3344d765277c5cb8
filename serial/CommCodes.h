#pragma once
// The Windows serial-communication codes that the eighteen operations take and report, as
// 32-bit values. Callers of serlink pass them whatever the platform; the POSIX backend
// translates them, the Win32 backend hands them to the system unchanged.
// Constants only: any thread.
#include <cstdint>

namespace serial {

constexpr uint32_t kMaxDword = 0xFFFFFFFFu;

// Parity codes (DCB.Parity) and stop-bit codes (DCB.StopBits).
constexpr uint32_t kNoParity = 0, kOddParity = 1, kEvenParity = 2, kMarkParity = 3, kSpaceParity = 4;
constexpr uint32_t kOneStopBit = 0, kOne5StopBits = 1, kTwoStopBits = 2;

// Extended functions of EscFuncCOM (EscapeCommFunction).
constexpr uint32_t kSetXoff = 1, kSetXon = 2, kSetRts = 3, kClrRts = 4, kSetDtr = 5, kClrDtr = 6,
                   kResetDev = 7, kSetBreak = 8, kClrBreak = 9;

// PurgeCOM's mask: abort pending writes (1) and reads (2), clear output (4) and input (8) queue.
constexpr uint32_t kPurgeAll = 15;

// Error bits of ClrErrCOM (ClearCommError).
constexpr uint32_t kCeRxOver = 0x1, kCeOverrun = 0x2, kCeRxParity = 0x4, kCeFrame = 0x8, kCeBreak = 0x10;

// Event bits of the event mask (SetMaskCOM, GetMaskCOM, WaitEventCOM).
constexpr uint32_t kEvRxChar = 0x1, kEvRxFlag = 0x2, kEvTxEmpty = 0x4, kEvCts = 0x8, kEvDsr = 0x10,
                   kEvRlsd = 0x20, kEvBreak = 0x40, kEvErr = 0x80, kEvRing = 0x100;

} // namespace serial
