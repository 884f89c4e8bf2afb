#pragma once

#include "session/LayoutSettings.h"

class QWidget;

namespace session {

// The bounds of a widget as the settings keep them: its geometry (for a window its normal, not maximised,
// geometry) and, for a window, its state (0 normal, 1 minimised, 2 maximised).
TControlBounds BoundsOf(const QWidget& widget);
void ApplyBounds(QWidget& widget, const TControlBounds& bounds);

} // namespace session
