#pragma once
// States of the process-wide port handle, shared by both platform backends.
//
// Empty until the first OpenCOM; Open after an OpenCOM whose open step succeeded (also when a
// later read of the line settings failed: the handle is valid then); Failed after an OpenCOM
// whose open step failed (the invalid handle is what is stored); Closed after CloseCOM (the old
// handle value stays stored but is never used again). Every operation but AccessCOM fails in
// every state but Open, without reaching the system: a closed handle value may already belong to
// something else.
// The state is kept and read by the thread that opens and closes the port (the window thread).
namespace serial {

enum class PortState { Empty, Open, Failed, Closed };

// Why the last open of a port failed, as far as the system tells (POSIX backend; the others say
// Unknown).
enum class OpenFailure { None, Missing, Permission, Busy, NotAPort, Unknown };

} // namespace serial
