/*
 * Checks a test's prompts against a script. exec() records each prompt and compares it with the
 * first scripted entry. It then either returns that entry's answer and pops the entry, or adds a
 * failure and returns the neutral answer for the prompt's buttons. verify(), which the destructor
 * also runs, fails once for each entry that is left over.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vntest {

namespace {

std::string describePrompt(const ui::Prompt& prompt)
{
    // Builds the kind, the caption in brackets and the quoted text, for use in failure messages.
    return QStringLiteral("%1 box [%2] \"%3\"")
        .arg(ui::toString(prompt.kind), prompt.caption, prompt.text)
        .toStdString();
}

} // namespace

ScriptedDialogs::ScriptedDialogs()
    : m_previous(ui::setCurrentDialogs(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Leftover entries are reported before the previous Dialogs comes back.
    verify();
    ui::setCurrentDialogs(m_previous);
}

ScriptedDialogs& ScriptedDialogs::expect(ui::PromptKind kind, const QString& textPart, ui::Answer answer)
{
    m_expected.push_back(Expected{kind, textPart, answer});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInfo(const QString& textPart)
{
    return expect(ui::PromptKind::Information, textPart, ui::Answer::Ok);
}

ScriptedDialogs& ScriptedDialogs::expectError(const QString& textPart)
{
    return expect(ui::PromptKind::Error, textPart, ui::Answer::Ok);
}

ScriptedDialogs& ScriptedDialogs::expectWarning(ui::Answer answer, const QString& textPart)
{
    return expect(ui::PromptKind::Warning, textPart, answer);
}

ScriptedDialogs& ScriptedDialogs::expectQuestion(ui::Answer answer, const QString& textPart)
{
    return expect(ui::PromptKind::Question, textPart, answer);
}

void ScriptedDialogs::verify()
{
    // Each remaining entry gives its own failure, and then the script is emptied so that a later
    // verify() or the destructor does not report them again.
    for (const Expected& expected : m_expected)
        ADD_FAILURE() << "Expected prompt was never shown: " << describe(expected).toStdString();
    m_expected.clear();
}

QStringList ScriptedDialogs::shownTexts() const
{
    QStringList texts;
    for (const ui::Prompt& prompt : m_shown)
        texts << prompt.text;
    return texts;
}

ui::Answer ScriptedDialogs::exec(const ui::Prompt& prompt)
{
    // The prompt is recorded first, so shown() also holds prompts that failed the script.
    m_shown.push_back(prompt);
    if (m_expected.empty()) {
        ADD_FAILURE() << "Unexpected " << describePrompt(prompt);
        return ui::neutralAnswer(prompt.buttons);
    }
    if (!matches(m_expected.front(), prompt)) {
        // The script stays as it is: the prompt it waits for may still come.
        ADD_FAILURE() << "Unexpected " << describePrompt(prompt) << ", expected "
                      << describe(m_expected.front()).toStdString();
        return ui::neutralAnswer(prompt.buttons);
    }
    // The entry is copied before pop_front, which destroys the front element.
    const Expected expected = m_expected.front();
    // The entry is used up before its answer is checked, so a scripted button the prompt lacks
    // does not also fail the next prompt.
    m_expected.pop_front();
    if (!ui::offers(prompt.buttons, expected.answer)) {
        ADD_FAILURE() << "Scripted answer " << ui::toString(expected.answer).toStdString() << " is not a button of "
                      << describePrompt(prompt);
        return ui::neutralAnswer(prompt.buttons);
    }
    return expected.answer;
}

bool ScriptedDialogs::matches(const Expected& expected, const ui::Prompt& prompt)
{
    // An empty textPart is contained in any text, so it matches every prompt of the right kind.
    return expected.kind == prompt.kind && prompt.text.contains(expected.textPart);
}

QString ScriptedDialogs::describe(const Expected& expected)
{
    const QString text = expected.textPart.isEmpty() ? QStringLiteral("any text")
                                                     : QStringLiteral("text with \"%1\"").arg(expected.textPart);
    return QStringLiteral("%1 box, %2, answered %3")
        .arg(ui::toString(expected.kind), text, ui::toString(expected.answer));
}

} // namespace vntest
