#include "session/WidgetBounds.h"

#include <QWidget>

namespace session {

namespace {

int stateNumber(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & Qt::WindowMaximized)
        return 2;
    return 0;
}

Qt::WindowStates statesOf(int number, Qt::WindowStates current)
{
    current &= ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (number == 1)
        return current | Qt::WindowMinimized;
    if (number == 2)
        return current | Qt::WindowMaximized;
    return current;
}

} // namespace

TControlBounds BoundsOf(const QWidget& widget)
{
    TControlBounds bounds{widget.objectName(), widget.geometry(), std::nullopt};
    if (widget.isWindow()) {
        const int state = stateNumber(widget.windowState());
        if (state != 0 && widget.normalGeometry().isValid())
            bounds.geometry = widget.normalGeometry();
        bounds.windowState = state;
    }
    return bounds;
}

void ApplyBounds(QWidget& widget, const TControlBounds& bounds)
{
    widget.setGeometry(bounds.geometry);
    if (widget.isWindow() && bounds.windowState)
        widget.setWindowState(statesOf(*bounds.windowState, widget.windowState()));
}

} // namespace session
