#include "ScriptedDialogs.h"

namespace {

template <typename T> std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty())
        return std::nullopt;
    // Taken out by swap: GCC 12 at -O2 warns falsely (maybe-uninitialized) on a copy of an
    // optional Qt string here.
    std::optional<T> a;
    a.swap(answers.front());
    answers.pop_front();
    return a;
}

} // namespace

void ScriptedDialogs::Message(const QString& text) {
    Calls.push_back({Kind::Message, text, kAppTitle, {}});
    if (WhileShown)
        WhileShown(Call(Calls.back())); // a copy: the hook may add calls
}

bool ScriptedDialogs::MessageOffering(const QString& text, const QString& action) {
    Calls.push_back({Kind::Message, text, action, {}});
    if (WhileShown)
        WhileShown(Call(Calls.back())); // a copy: the hook may add calls
    if (OfferAnswers.empty())
        return false;
    const bool pressed = OfferAnswers.front();
    OfferAnswers.pop_front();
    return pressed;
}

void ScriptedDialogs::ErrorBox(const QString& text, const QString& caption) {
    Calls.push_back({Kind::ErrorBox, text, caption, {}});
    if (WhileShown)
        WhileShown(Call(Calls.back())); // a copy: the hook may add calls
}

std::optional<QString> ScriptedDialogs::OpenFileName(const QString& filter, const QString& defaultExt) {
    Calls.push_back({Kind::OpenFile, filter, defaultExt, {}});
    return Next(OpenAnswers);
}

std::optional<SaveChoice> ScriptedDialogs::SaveFileName(const QString& filter, const QString& defaultExt,
                                                        const QString& initialName, int initialFilter) {
    Calls.push_back({Kind::SaveFile, filter, defaultExt, initialName, initialFilter});
    return Next(SaveAnswers);
}

std::optional<QColor> ScriptedDialogs::ChooseColor(QColor initial) {
    Calls.push_back({Kind::Color, initial.name(), {}, {}});
    return Next(ColorAnswers);
}

std::vector<QString> ScriptedDialogs::Messages() const {
    std::vector<QString> r;
    for (const Call& c : Calls)
        if (c.What == Kind::Message)
            r.push_back(c.Text);
    return r;
}

std::vector<QString> ScriptedDialogs::Errors() const {
    std::vector<QString> r;
    for (const Call& c : Calls)
        if (c.What == Kind::ErrorBox)
            r.push_back(c.Text);
    return r;
}

int ScriptedDialogs::CountOf(Kind k) const {
    int n = 0;
    for (const Call& c : Calls)
        n += c.What == k ? 1 : 0;
    return n;
}
