#pragma once
// What dvg record says on stderr, written so that stderr can never stop the reading: a closed
// terminal, a pipe whose reader has quit (SIGPIPE is ignored, StopSignals.h) or a reader that
// does not keep up only loses text. Progress is dropped unless stderr takes it at once; messages
// (the start line, the result, errors) wait for it a bounded time. Written with the system's
// write call, not through std::cerr, so that one failed write leaves no stream state behind.
//
// Any thread (the receiver's one message comes from its own thread); each call writes whole.
#include <string_view>

void WriteProgress(std::string_view text);
void WriteMessage(std::string_view text);
bool StderrIsTerminal();
