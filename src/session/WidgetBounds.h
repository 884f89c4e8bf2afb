#pragma once

#include "session/LayoutSettings.h"

#include <QRect>

class QWidget;

namespace session {

// The bounds of a widget as the settings keep them: its geometry (for a window its normal, not maximised,
// geometry) and, for a window, its state (0 normal, 1 minimised, 2 maximised).
TControlBounds BoundsOf(const QWidget& widget);
// A window's bounds are first brought inside the available area of its screen (ClampToArea).
void ApplyBounds(QWidget& widget, const TControlBounds& bounds);
// The same for a window's size and state alone: where it appears is left to the window's first showing.
void ApplySize(QWidget& window, const TControlBounds& bounds);

// Stored bounds made fit for the screen: no larger than the available area, no smaller than a usable window, and
// moved inside it. A settings file from another screen, or a damaged one, must neither hide the window off screen
// nor make it allocate a surface of gigabytes.
QRect ClampToArea(const QRect& bounds, const QRect& available);
// The available area of the widget's screen, or of the primary screen.
QRect AvailableArea(const QWidget& widget);

} // namespace session
