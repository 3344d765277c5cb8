#pragma once
// Dialogs for the GUI tests: every message, error box and dialog call is recorded, and each
// dialog returns the next answer the test queued (a cancel when none is queued). Nothing ever
// blocks. Install with ScriptedDialogsScope, which restores the previous dialogs when it ends.
#include "ui/Dialogs.h"

#include <QColor>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class ScriptedDialogs : public AppDialogs {
public:
    enum class Kind { Message, ErrorBox, OpenFile, SaveFile, Color };

    // One call as the program made it; for the file dialogs Text is the filter and Caption the
    // default extension, InitialName the save dialog's proposed name and InitialFilter the type
    // it starts on.
    struct Call {
        Kind What;
        QString Text;
        QString Caption;
        QString InitialName;
        int InitialFilter = 0;
    };

    // Answers, used in order; std::nullopt queues a cancel.
    std::deque<std::optional<QString>> OpenAnswers;
    std::deque<std::optional<SaveChoice>> SaveAnswers;
    std::deque<std::optional<QColor>> ColorAnswers;
    // For MessageOffering (recorded as a Message, its action in Caption): true presses the
    // action; none queued presses OK.
    std::deque<bool> OfferAnswers;

    std::vector<Call> Calls;

    // Runs while each message or error box is "on screen", after it was recorded: a test puts
    // here what the user or the window system does meanwhile (a box takes the activation).
    std::function<void(const Call&)> WhileShown;

    void Message(const QString& text) override;
    bool MessageOffering(const QString& text, const QString& action) override;
    void ErrorBox(const QString& text, const QString& caption) override;
    std::optional<QString> OpenFileName(const QString& filter, const QString& defaultExt) override;
    std::optional<SaveChoice> SaveFileName(const QString& filter, const QString& defaultExt,
                                           const QString& initialName, int initialFilter = 1) override;
    std::optional<QColor> ChooseColor(QColor initial) override;

    // The texts of the plain messages and of the error boxes, in order.
    std::vector<QString> Messages() const;
    std::vector<QString> Errors() const;
    int CountOf(Kind k) const;
};

class ScriptedDialogsScope {
public:
    explicit ScriptedDialogsScope(ScriptedDialogs& d) : previous_(&Dialogs()) { SetDialogs(&d); }
    ~ScriptedDialogsScope() { SetDialogs(previous_); }
    ScriptedDialogsScope(const ScriptedDialogsScope&) = delete;
    ScriptedDialogsScope& operator=(const ScriptedDialogsScope&) = delete;

private:
    AppDialogs* previous_;
};
