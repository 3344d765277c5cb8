#pragma once
// dvg's plot without Qt in dvg: the helper program dvg-plot, the same tool built with Qt and the
// graph's drawing, is started with dvg's whole command line and environment, and its exit status
// is dvg's; it writes to dvg's own stdout and stderr. So every other command starts without
// loading Qt's libraries, and the picture, messages and exit codes of plot are the helper's.
//
// The helper is looked for only beside dvg's own executable: in the folder it is installed in
// relative to dvg's (libexec/dvigatron), then in dvg's own folder (a build tree). Never through
// PATH or a variable, so no one but who installed dvg decides what runs. POSIX only.
#include <string>
#include <vector>

// The helper's exit status; a missing helper or one that does not start is said on stderr with
// exit status 1. A helper ended by a signal ends dvg by the same signal.
int RunPlotHelper(const std::vector<std::string>& args);
