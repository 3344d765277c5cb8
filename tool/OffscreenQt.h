#pragma once
// A command that draws with QtGui (CommandNeeds::qt) runs inside one application on Qt's
// offscreen platform, whatever the environment says, so no display is needed. Qt's own messages
// are kept off stderr but for its critical ones, which carry the command's name. Main thread only.
#include <functional>

// run's result. In a build without the Qt shell (OffscreenQtAbsent.cpp), where no command
// draws, run alone.
int RunInOffscreenQt(const char* command, const std::function<int()>& run);
