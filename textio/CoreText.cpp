/*
 * Finds the English for a Russian source text in a hash table built from the catalogue on first
 * use, and falls back to the caller's own Russian pointer. One process-wide flag picks the
 * language for MessageText, while CoreText takes the choice as an argument. FillText puts
 * arguments into a text after the lookup.
 */
#include "textio/CoreText.h"

#include <string>
#include <unordered_map>

namespace {

std::atomic<bool> messagesInEnglish{false};

std::string Key(std::string_view context, std::string_view russian) {
    std::string key(context);
    key += '\x04'; // as gettext joins a context and a text: a byte no text holds
    key += russian;
    return key;
}

const std::unordered_map<std::string, const char*>& EnglishByKey() {
    // The static is initialised once even when threads race here, and is only read afterwards. Of
    // entries with equal keys, emplace keeps the first.
    static const std::unordered_map<std::string, const char*> table = [] {
        std::unordered_map<std::string, const char*> t;
        for (const CatalogueEntry& e : EnglishCatalogue())
            t.emplace(Key(e.Context, e.Russian), e.English);
        return t;
    }();
    return table;
}

} // namespace

const char* EnglishText(std::string_view context, const char* russian) {
    const auto& table = EnglishByKey();
    const auto it = table.find(Key(context, russian));
    return it != table.end() ? it->second : russian;
}

const char* CoreText(const char* context, const char* russian, bool english) {
    return english ? EnglishText(context, russian) : russian;
}

void SetMessagesInEnglish(bool english) {
    // Relaxed order is enough: the flag stands alone and publishes no other data.
    messagesInEnglish.store(english, std::memory_order_relaxed);
}

bool MessagesInEnglish() {
    return messagesInEnglish.load(std::memory_order_relaxed);
}

const char* MessageText(const char* context, const char* russian) {
    return CoreText(context, russian, MessagesInEnglish());
}

std::string FillText(std::string_view text, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // One digit counts: "%12" is argument 1 followed by "2". "%0", a final "%" and a number
        // without an argument stay as written.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<size_t>(text[i + 1] - '1');
            if (n < arguments.size()) {
                out += arguments[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
