/*
 * Each message helper of Dialogs builds one Prompt with its caption, icon kind and buttons and
 * hands it to the virtual exec, so a subclass only has to show a prompt and return the button
 * pressed. ConfirmDelete asks first and only then runs the delete through runAction. The file also
 * keeps the process-wide instance pointer, which setCurrentDialogs swaps and currentDialogs
 * refuses to read while unset.
 */
#include "Dialogs.h"

#include "ActionBoundary.h"

#include <QtGlobal>

namespace ui {

namespace {

Dialogs* g_current = nullptr;

} // namespace

void Dialogs::InfoBox(const QString& msg)
{
    showMessage(PromptKind::Information, caption::information, msg);
}

void Dialogs::ErrorBox(const QString& msg)
{
    showMessage(PromptKind::Error, caption::error, msg);
}

Answer Dialogs::WarningBox(const QString& msg)
{
    return exec(Prompt{PromptKind::Warning, caption::warning, msg, Buttons::YesNo, nullptr});
}

bool Dialogs::ConfirmDelete(const QString& msg, const std::function<void()>& deleteRecord)
{
    // Any answer other than Yes skips the delete and reports false.
    if (WarningBox(msg) != Answer::Yes)
        return false;
    // The result is runAction's, so false also when the delete failed after a Yes.
    return runAction(nullptr, deleteRecord, *this);
}

void Dialogs::showMessage(PromptKind kind, const QString& caption, const QString& text, QWidget* parent)
{
    // Only information and error boxes come here; questions go through askQuestion, which offers a
    // choice of buttons.
    Q_ASSERT(kind == PromptKind::Information || kind == PromptKind::Error);
    exec(Prompt{kind, caption, text, Buttons::Ok, parent});
}

Answer Dialogs::askQuestion(const QString& caption, const QString& text, Buttons buttons, QWidget* parent)
{
    return exec(Prompt{PromptKind::Question, caption, text, buttons, parent});
}

Dialogs& currentDialogs()
{
    if (!g_current)
        qFatal("ui::currentDialogs(): no Dialogs installed");
    return *g_current;
}

Dialogs* setCurrentDialogs(Dialogs* dialogs)
{
    Dialogs* previous = g_current;
    g_current = dialogs;
    return previous;
}

} // namespace ui
