#pragma once
// The core's texts in the interface language. Every text the core shows a person (the decoded
// values' labels, suffixes and words, the graph's scale texts, the tool's messages) is written in
// Russian in the source, marked with DVG_TEXT(context, text) or looked up with CoreText(context,
// text, ...), and listed in the core's Qt Linguist catalogue translations/dvigatron_core_en.ts,
// which lupdate fills from these marks (-tr-function-alias QT_TRANSLATE_NOOP+=DVG_TEXT) and a
// translator edits. The build turns the catalogue into a table (cmake/CoreCatalogue.cmake), so
// the core and dvg.exe need no Qt. Russian is the source and the default: a text the catalogue
// has no finished English for stays Russian. Files never go through here: what the program
// writes keeps its Russian texts whatever the language. Constant data; any thread.
#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Marks a Russian text of the given context for the catalogue; it stays the Russian text.
#define DVG_TEXT(context, text) text

struct CatalogueEntry {
    const char* Context;
    const char* Russian;
    const char* English;
};

// Every finished English entry of the catalogue, in its order.
std::span<const CatalogueEntry> EnglishCatalogue();

// The English of (context, russian); russian itself when the catalogue has none.
const char* EnglishText(std::string_view context, const char* russian);
// The text in English when english is true, otherwise russian as it is.
const char* CoreText(const char* context, const char* russian, bool english);

// The language of the core's messages that reach a person without a settings record passing by
// (a file's fault, the system's reason for a failed write, the tool's messages): Russian until
// set. The program sets it when its language is chosen, the tool once at its start. Any thread.
void SetMessagesInEnglish(bool english);
bool MessagesInEnglish();
// A message text in that language; lupdate collects MessageText(context, text) too.
const char* MessageText(const char* context, const char* russian);

// text with %1, %2, ... replaced by the arguments, in one pass, so that an argument that itself
// holds "%2" (a file name) stays as it is.
std::string FillText(std::string_view text, const std::vector<std::string>& arguments);
