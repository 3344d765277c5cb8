#pragma once
// dvg's texts on a Windows console. The tool's texts are UTF-8; the C runtime's writes (fputs,
// _write, std::cout) hand the console 8-bit text that it re-encodes through a code page, so
// "Версия" came out as "Ð’ÐµÑ€Ñ..." or "Р’РµСЂСЃ..." whatever the console's code page. A standard
// stream that is a console therefore gets its text converted to UTF-16 and written with
// WriteConsoleW; a file or a pipe keeps getting the UTF-8 bytes unchanged (what a script reads).
//
// Windows only. RouteStandardStreamsToConsole: main thread, once, before any output.
// WriteToConsole: any thread; each call writes whole.
#include <string_view>

// Gives std::cout and std::cerr a writer through WriteConsoleW where their stream is a console.
void RouteStandardStreamsToConsole();

// True when the standard stream fd (1 or 2) is a console and text was written to it (text may
// end in the middle of a UTF-8 sequence only where the caller's next call continues it: the
// incomplete end is kept for that call).
bool WriteToConsole(int fd, std::string_view text);
