#include "tool/ToolText.h"

#include <atomic>

namespace {

std::atomic<InterfaceLanguage> language{InterfaceLanguage::Russian};

} // namespace

void SetToolLanguage(InterfaceLanguage l) {
    language.store(l, std::memory_order_relaxed);
}

InterfaceLanguage ToolLanguage() {
    return language.load(std::memory_order_relaxed);
}

const char* ToolText(const char* context, const char* russian) {
    return CoreText(context, russian, ToolLanguage() == InterfaceLanguage::English);
}
