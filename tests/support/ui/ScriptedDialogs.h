#pragma once

#include "ui/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace vntest {

// Dialogs for tests: the test lists the prompts it expects, in order, with their answers. While it lives it is the
// current Dialogs. A prompt that was not scripted, or one that does not match the next scripted prompt, fails the
// test with the prompt's text and gets the answer that changes nothing; a scripted prompt never shown fails the
// test when verify() runs or the object is destroyed. Every prompt shown is recorded.
class ScriptedDialogs : public ui::Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // textPart empty: any text. The answer must be one of the prompt's buttons.
    ScriptedDialogs& expect(ui::PromptKind kind, const QString& textPart = {}, ui::Answer answer = ui::Answer::Ok);
    ScriptedDialogs& expectInfo(const QString& textPart = {});
    ScriptedDialogs& expectError(const QString& textPart = {});
    ScriptedDialogs& expectWarning(ui::Answer answer, const QString& textPart = {});
    ScriptedDialogs& expectQuestion(ui::Answer answer, const QString& textPart = {});

    // Fails the test for every scripted prompt not yet shown, and forgets them.
    void verify();

    const std::vector<ui::Prompt>& shown() const { return m_shown; }
    QStringList shownTexts() const;

protected:
    ui::Answer exec(const ui::Prompt& prompt) override;

private:
    struct Expected {
        ui::PromptKind kind;
        QString textPart;
        ui::Answer answer;
    };

    static bool matches(const Expected& expected, const ui::Prompt& prompt);
    static QString describe(const Expected& expected);

    std::deque<Expected> m_expected;
    std::vector<ui::Prompt> m_shown;
    ui::Dialogs* m_previous;
};

} // namespace vntest
