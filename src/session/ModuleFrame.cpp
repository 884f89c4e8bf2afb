#include "session/ModuleFrame.h"

#include "session/MainFormServices.h"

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

} // namespace session
