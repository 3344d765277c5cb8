#include "tool/ToolText.h"

// The tool's language is the core's message language, so that the messages of the file readers
// and writers the tool passes on speak it too.
void SetToolLanguage(InterfaceLanguage l) {
    SetMessagesInEnglish(l == InterfaceLanguage::English);
}

InterfaceLanguage ToolLanguage() {
    return MessagesInEnglish() ? InterfaceLanguage::English : InterfaceLanguage::Russian;
}

const char* ToolText(const char* context, const char* russian) {
    return MessageText(context, russian);
}
