/*
 * A plain widget base whose showing-change hook does nothing by default.
 */
#include "app/ModuleFrame.h"

namespace app {

TModuleFrame::TModuleFrame(QWidget* parent)
    : QWidget(parent)
{
}

void TModuleFrame::showingChanged(bool)
{
}

} // namespace app
