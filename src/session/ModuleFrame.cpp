/*
 * Gives the module frame's virtual hooks their do-nothing or allow-closing defaults, plus the
 * shared text for an absent module and the save prompt a frame with pending edits can use from
 * queryClose.
 */
#include "session/ModuleFrame.h"

#include "session/MainFormServices.h"
#include "ui/ActionBoundary.h"
#include "ui/Dialogs.h"

namespace session {

QString ModuleNotAvailableText()
{
    return QStringLiteral("Модуль недоступен в этой версии");
}

TModuleFrame::TModuleFrame(QWidget* parent)
    : QWidget(parent)
{
}

void TModuleFrame::showingChanged(bool)
{
}

bool TModuleFrame::queryClose()
{
    return true;
}

void TModuleFrame::settingsChanged()
{
}

bool TModuleFrame::askToSavePending(const std::function<void()>& save, const std::function<void()>& discard)
{
    const ui::Answer answer = ui::currentDialogs().askQuestion(
        QStringLiteral("Предупреждение"), QStringLiteral("Сохранить изменения?"), ui::Buttons::YesNoCancel, this);
    switch (answer) {
    case ui::Answer::Yes:
        // runAction's result decides: a save that fails returns false, so the program stays open.
        return ui::runAction(this, save);
    case ui::Answer::No:
        return ui::runAction(this, discard);
    default:
        return false;
    }
}

} // namespace session
