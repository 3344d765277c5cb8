#pragma once
// Texts from a file on the user's terminal: a recording's comment may hold any byte, and escape
// sequences from it must not reach a terminal (they can retitle the window, move the cursor,
// hide what follows). Main thread only.
#include <string>
#include <string_view>

// text with every control character but tab (C0, DEL and the C1 range of UTF-8) replaced by "?".
std::string WithoutControls(std::string_view text);

// Whether standard output is a terminal, decided once per run.
bool OutputIsTerminal();

// text as it may be printed on standard output: WithoutControls on a terminal, as it is when
// the output goes to a file or a pipe (where a script wants the bytes of the file).
std::string ForOutput(std::string_view text);

// A file name or an argument inside a message on stderr: WithoutControls when stderr is a
// terminal (a file named with escape sequences must not clear the screen or retitle the window
// through an error message), as it is otherwise.
std::string NameForStderr(std::string_view text);
