#pragma once
// Entry points of the commands in the table of Commands.cpp, one source file each.
#include "tool/Command.h"

int RunShow(const CommandLine& line, const ToolContext& context);   // ShowCommand.cpp
int RunExport(const CommandLine& line, const ToolContext& context); // ExportCommand.cpp
int RunCheck(const CommandLine& line, const ToolContext& context);  // CheckCommand.cpp
int RunRecord(const CommandLine& line, const ToolContext& context); // RecordCommand.cpp
int RunTiming(const CommandLine& line, const ToolContext& context); // TimingCommand.cpp
int RunStats(const CommandLine& line, const ToolContext& context);  // StatsCommand.cpp
int RunMap(const CommandLine& line, const ToolContext& context);    // MapCommand.cpp
int RunPlot(const CommandLine& line, const ToolContext& context);   // PlotCommand.cpp, with Qt only
