/*
 * Small rules over the prompt enums: which answers a button set can yield, which answer leaves
 * things unchanged, and text names for each kind and answer. QtDialogs uses offers to choose the
 * buttons it adds and uses neutralAnswer for Escape and for closing without a click.
 */
#include "Prompt.h"

namespace ui {

bool offers(Buttons buttons, Answer answer)
{
    // Each button set offers exactly the answers its name lists, so None is never offered.
    switch (buttons) {
    case Buttons::Ok:
        return answer == Answer::Ok;
    case Buttons::OkCancel:
        return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    }
    // This line is reached only with a value outside the enum.
    return false;
}

Answer neutralAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    }
    // A value outside the enum gives None, which no button set offers.
    return Answer::None;
}

QString toString(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QStringLiteral("information");
    case PromptKind::Error:
        return QStringLiteral("error");
    case PromptKind::Warning:
        return QStringLiteral("warning");
    case PromptKind::Question:
        return QStringLiteral("question");
    }
    return {};
}

QString toString(Answer answer)
{
    switch (answer) {
    case Answer::None:
        return QStringLiteral("none");
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("Cancel");
    case Answer::Yes:
        return QStringLiteral("Yes");
    case Answer::No:
        return QStringLiteral("No");
    }
    return {};
}

} // namespace ui
