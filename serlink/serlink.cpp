// The shared library's exports: one-byte results over the port module, nothing else.
#include "serlink/serlink.h"

#include "serial/ComPort.h"

namespace {
// Gives C callers exactly 1 or 0 in the one byte the header promises, so no caller depends on how
// a C++ bool is passed.
uint8_t Byte(bool ok) {
    return ok ? 1 : 0;
}
} // namespace

extern "C" {

// This and the functions below repeat the header's C-linkage declarations, so a parameter list
// that differs from the header fails to compile instead of becoming an overload.
uint8_t SERLINK_CALL AccessCOM(const char* name) {
    // The serial:: prefix is needed: without it the name would mean this very function, which
    // would then call itself without end.
    return Byte(serial::AccessCOM(name));
}
uint8_t SERLINK_CALL OpenCOM(const char* name) {
    return Byte(serial::OpenCOM(name));
}
uint8_t SERLINK_CALL CloseCOM(void) {
    return Byte(serial::CloseCOM());
}
uint8_t SERLINK_CALL SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits) {
    return Byte(serial::SetCOM(baudRate, byteSize, parity, stopBits));
}
uint8_t SERLINK_CALL SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits,
                               uint32_t dtrOn, uint32_t rtsOn) {
    // No low-byte cut is written here; the header's rule, by which a dtrOn of 0x100 means off, is
    // left to the port module.
    return Byte(serial::SetModCOM(baudRate, byteSize, parity, stopBits, dtrOn, rtsOn));
}
uint8_t SERLINK_CALL SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
                              uint32_t writeTotalMultiplier, uint32_t writeTotalConstant) {
    // All five values have the same type, so the compiler would not notice two of them swapped.
    return Byte(serial::SetCOMTo(readInterval, readTotalMultiplier, readTotalConstant, writeTotalMultiplier,
                                 writeTotalConstant));
}
uint8_t SERLINK_CALL SetCOMBuff(uint32_t inQueue, uint32_t outQueue) {
    return Byte(serial::SetCOMBuff(inQueue, outQueue));
}
uint8_t SERLINK_CALL EscFuncCOM(uint32_t function) {
    return Byte(serial::EscFuncCOM(function));
}
uint8_t SERLINK_CALL GetModem(uint32_t* status) {
    return Byte(serial::GetModem(status));
}
uint8_t SERLINK_CALL PurgeCOM(void) {
    return Byte(serial::PurgeCOM());
}
uint8_t SERLINK_CALL FlushCOM(void) {
    return Byte(serial::FlushCOM());
}
uint8_t SERLINK_CALL TxByteCOM(uint32_t character) {
    return Byte(serial::TxByteCOM(character));
}
uint8_t SERLINK_CALL TxDataCOM(const void* buffer, uint32_t count, uint32_t* written) {
    return Byte(serial::TxDataCOM(buffer, count, written));
}
uint8_t SERLINK_CALL RxDataCOM(void* buffer, uint32_t count, uint32_t* read) {
    // A result of 1 does not promise count bytes; the caller has to look at *read.
    return Byte(serial::RxDataCOM(buffer, count, read));
}
uint8_t SERLINK_CALL ClrErrCOM(uint32_t* errors) {
    return Byte(serial::ClrErrCOM(errors));
}
uint8_t SERLINK_CALL GetMaskCOM(uint32_t* mask) {
    return Byte(serial::GetMaskCOM(mask));
}
uint8_t SERLINK_CALL SetMaskCOM(uint32_t mask) {
    return Byte(serial::SetMaskCOM(mask));
}
uint8_t SERLINK_CALL WaitEventCOM(uint32_t* mask) {
    return Byte(serial::WaitEventCOM(mask));
}

} // extern "C"
