/* serlink: the eighteen serial-port functions of Dvigatron as a shared library.
 *
 * One serial port per process, no lock. Every function returns one byte: 1 when the system calls
 * behind it succeeded, 0 otherwise; nothing else is reported. Integer arguments and result words
 * are 32-bit. Arguments that carry a byte (byte size, parity, stop bits, the character) or a
 * boolean (DTR on, RTS on) are 32-bit slots of which the low byte counts; a boolean is true when
 * that byte is non-zero. Codes (parity, stop bits, escape functions, event and error bits) are
 * those of the Windows serial interface, on every platform.
 *
 * Port names: "COM1" ... on Windows. On Linux COM1-COM32 are ttyS0-ttyS31, COM33-COM40
 * ttyUSB0-ttyUSB7 and COM41-COM50 ttyACM0-ttyACM9 in /dev (or in $DVIGATRON_DEV_DIR); a name
 * starting with "/" is a device path. Ports are opened exclusively.
 *
 * Every function but AccessCOM works on the port of the last OpenCOM and fails unless that
 * OpenCOM opened it and no CloseCOM came since. OpenCOM does not close a port still open.
 *
 * Threads: GetModem may be called from one thread while another thread uses the rest (also
 * reopening the port); otherwise one thread at a time.
 *
 * Windows: stdcall, exported by name and by ordinal (WaitEventCOM 1 ... AccessCOM 18).
 */
#ifndef SERLINK_H
#define SERLINK_H

#include <stdint.h>

#if defined(_WIN32)
#define SERLINK_CALL __stdcall
#else
#define SERLINK_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the named port and closes it again at once: 1 when it could be opened. Ordinal 18. */
uint8_t SERLINK_CALL AccessCOM(const char* name);
/* Opens the named port and reads its line settings and time-outs. Ordinal 17. */
uint8_t SERLINK_CALL OpenCOM(const char* name);
/* Closes the port. Ordinal 16. */
uint8_t SERLINK_CALL CloseCOM(void);
/* Baud rate, data bits, parity, stop bits; DTR and RTS off. Ordinal 15. */
uint8_t SERLINK_CALL SetCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits);
/* As SetCOM, DTR and RTS held on or off. Ordinal 14. */
uint8_t SERLINK_CALL SetModCOM(uint32_t baudRate, uint32_t byteSize, uint32_t parity, uint32_t stopBits,
                               uint32_t dtrOn, uint32_t rtsOn);
/* Time-outs in ms, in the order of COMMTIMEOUTS. Ordinal 13. */
uint8_t SERLINK_CALL SetCOMTo(uint32_t readInterval, uint32_t readTotalMultiplier, uint32_t readTotalConstant,
                              uint32_t writeTotalMultiplier, uint32_t writeTotalConstant);
/* Input and output queue sizes in bytes. Ordinal 12. */
uint8_t SERLINK_CALL SetCOMBuff(uint32_t inQueue, uint32_t outQueue);
/* SETXOFF 1, SETXON 2, SETRTS 3, CLRRTS 4, SETDTR 5, CLRDTR 6, SETBREAK 8, CLRBREAK 9. Ordinal 11. */
uint8_t SERLINK_CALL EscFuncCOM(uint32_t function);
/* Modem status: 0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier detect. Ordinal 10. */
uint8_t SERLINK_CALL GetModem(uint32_t* status);
/* Drops both queues and pending requests. Ordinal 9. */
uint8_t SERLINK_CALL PurgeCOM(void);
/* Waits until the output is sent. Ordinal 8. */
uint8_t SERLINK_CALL FlushCOM(void);
/* Sends one character ahead of the output queue. Ordinal 7. */
uint8_t SERLINK_CALL TxByteCOM(uint32_t character);
/* Writes count bytes; *written tells how many went. Ordinal 6. */
uint8_t SERLINK_CALL TxDataCOM(const void* buffer, uint32_t count, uint32_t* written);
/* Reads up to count bytes within the time-outs; *read tells how many came. Ordinal 5. */
uint8_t SERLINK_CALL RxDataCOM(void* buffer, uint32_t count, uint32_t* read);
/* Line errors since the last call (CE_ bits) and clears them. Ordinal 4. */
uint8_t SERLINK_CALL ClrErrCOM(uint32_t* errors);
/* The event mask. Ordinal 3. */
uint8_t SERLINK_CALL GetMaskCOM(uint32_t* mask);
/* Sets the event mask (EV_ bits). Ordinal 2. */
uint8_t SERLINK_CALL SetMaskCOM(uint32_t mask);
/* Blocks until a masked event happens; *mask tells which. Ordinal 1. */
uint8_t SERLINK_CALL WaitEventCOM(uint32_t* mask);

#ifdef __cplusplus
}
#endif

#endif
