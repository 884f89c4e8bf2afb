/*
 * Keeps the process-wide Desktop pointer; setting it swaps pointers only and never deletes an
 * instance.
 */
#include "Desktop.h"

#include <QtGlobal>

namespace ui {

namespace {

Desktop* g_current = nullptr;

} // namespace

Desktop& currentDesktop()
{
    // qFatal ends the process, so a caller never receives a reference from a null pointer.
    if (!g_current)
        qFatal("ui::currentDesktop(): no Desktop installed");
    return *g_current;
}

Desktop* setCurrentDesktop(Desktop* desktop)
{
    Desktop* previous = g_current;
    g_current = desktop;
    return previous;
}

} // namespace ui
