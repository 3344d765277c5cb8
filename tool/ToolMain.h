#pragma once
// dvg's whole run after main has the arguments as UTF-8: read them (ToolArguments.h), answer
// --help and --version, set up what every command shares (GlobalOptions.h) and what the command
// needs (Command.h), run it and give the port back. Returns the exit status. Main thread only;
// the stop signals are installed already (StopSignals.h).
#include <string>
#include <vector>

int RunTool(const std::vector<std::string>& args);

// The arguments of the running RunTool, as it got them: what a helper program that runs a command
// for dvg is given (PlotLauncher.h).
const std::vector<std::string>& ToolCommandLine();
