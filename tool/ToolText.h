#pragma once
// The tool's own texts (messages, --help, progress lines) in the language chosen for the run:
// --lang ru|en, otherwise the settings file's choice (--settings), otherwise the locale
// (LanguageForEnvironment). Each text is written in Russian at its place as
// ToolText(context, text), which lupdate collects into the core's catalogue. Files the tool
// writes never go through here. Main thread, and the recorder's receiver for its one message:
// the language is set once before any command runs and never changes afterwards.
#include "settings/Settings.h"
#include "textio/CoreText.h"

#include <string>
#include <vector>

void SetToolLanguage(InterfaceLanguage language);
InterfaceLanguage ToolLanguage();

// The text in the tool's language.
const char* ToolText(const char* context, const char* russian);
