/*
 * Converts a widget's geometry and window state to and from stored bounds, with the state encoded
 * as 0, 1 or 2. Windows are clamped to the available area of their screen before they are placed
 * or sized. Child widgets get their geometry exactly as stored.
 */
#include "session/WidgetBounds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace session {

namespace {

int stateNumber(Qt::WindowStates states)
{
    // Minimised is checked first, so a window flagged both minimised and maximised stores 1.
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & Qt::WindowMaximized)
        return 2;
    return 0;
}

Qt::WindowStates statesOf(int number, Qt::WindowStates current)
{
    // Other state flags, such as full screen, are kept; only minimised and maximised are replaced.
    // Any number other than 1 or 2 gives neither.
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
        // A minimised or maximised window stores its restored geometry, so the saved size is the
        // one it returns to when restored.
        if (state != 0 && widget.normalGeometry().isValid())
            bounds.geometry = widget.normalGeometry();
        bounds.windowState = state;
    }
    return bounds;
}

QRect ClampToArea(const QRect& bounds, const QRect& available)
{
    if (!available.isValid())
        return bounds;
    constexpr int kMinWidth = 200;
    constexpr int kMinHeight = 150;
    // The lower bound is the minimum size, or the whole area when that is smaller. Example: an
    // area of 1920x1040 and stored bounds of 5000x100 give a width of 1920 and a height of 150.
    const int width = qBound(qMin(kMinWidth, available.width()), bounds.width(), available.width());
    const int height = qBound(qMin(kMinHeight, available.height()), bounds.height(), available.height());
    // With area left 0, right 1919 and width 800, left is kept between 0 and 1120, so the window's
    // right edge stays on screen.
    const int left = qBound(available.left(), bounds.left(), available.right() + 1 - width);
    const int top = qBound(available.top(), bounds.top(), available.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

QRect AvailableArea(const QWidget& widget)
{
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void ApplyBounds(QWidget& widget, const TControlBounds& bounds)
{
    widget.setGeometry(widget.isWindow() ? ClampToArea(bounds.geometry, AvailableArea(widget)) : bounds.geometry);
    // Bounds without a state leave the window's current state unchanged.
    if (widget.isWindow() && bounds.windowState)
        widget.setWindowState(statesOf(*bounds.windowState, widget.windowState()));
}

void ApplySize(QWidget& window, const TControlBounds& bounds)
{
    const QRect available = AvailableArea(window);
    // Starting the rectangle at the area's top-left means only width and height are clamped; the
    // stored position is ignored.
    window.resize(ClampToArea(QRect(available.topLeft(), bounds.geometry.size()), available).size());
    if (bounds.windowState)
        window.setWindowState(statesOf(*bounds.windowState, window.windowState()));
}

} // namespace session
