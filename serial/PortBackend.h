#pragma once
// What a port backend is: the eighteen operations of ComPort.h on one stored handle, plus what
// the process-wide port needs to switch between backends and to tell the user why an open
// failed. Each backend (PosixPort, win::Win32Port) is checked against it where it is declared,
// so a backend that drifts from the others fails to build on every platform, not only on its own.
//
// The operations' meaning is ComPort.h's; a backend's header says what each does there.
#include "serial/LineChange.h"
#include "serial/PortState.h"

#include <concepts>
#include <cstdint>

namespace serial {

template <class P>
concept PortBackend = requires(P& port, const P& kept, const char* name, uint32_t value, uint32_t* word,
                               void* buffer, const void* data) {
    { port.AccessCOM(name) } -> std::same_as<bool>;
    { port.OpenCOM(name) } -> std::same_as<bool>;
    { port.CloseCOM() } -> std::same_as<bool>;
    { port.SetCOM(value, value, value, value) } -> std::same_as<bool>;
    { port.SetModCOM(value, value, value, value, value, value) } -> std::same_as<bool>;
    { port.SetCOMTo(value, value, value, value, value) } -> std::same_as<bool>;
    { port.SetCOMBuff(value, value) } -> std::same_as<bool>;
    { port.EscFuncCOM(value) } -> std::same_as<bool>;
    { port.GetModem(word) } -> std::same_as<bool>;
    { port.PurgeCOM() } -> std::same_as<bool>;
    { port.FlushCOM() } -> std::same_as<bool>;
    { port.TxByteCOM(value) } -> std::same_as<bool>;
    { port.TxDataCOM(data, value, word) } -> std::same_as<bool>;
    { port.RxDataCOM(buffer, value, word) } -> std::same_as<bool>;
    { port.ClrErrCOM(word) } -> std::same_as<bool>;
    { port.GetMaskCOM(word) } -> std::same_as<bool>;
    { port.SetMaskCOM(value) } -> std::same_as<bool>;
    { port.WaitEventCOM(word) } -> std::same_as<bool>;
    // Waits for a modem-line change (LineChange.h); not one of the eighteen.
    { port.CanWaitForLineChange() } -> std::same_as<bool>;
    { port.WaitForLineChange(value) } -> std::same_as<LineChange>;
    // The stored handle leaves for the virtual port without being closed (state Closed).
    { port.Detach() } -> std::same_as<void>;
    { kept.State() } -> std::same_as<PortState>;
    { kept.LastFailure() } -> std::same_as<OpenFailure>;
};

} // namespace serial
