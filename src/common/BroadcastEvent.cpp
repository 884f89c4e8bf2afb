/*
 * Builds broadcast events; their Qt event type is registered once, on first use, and reused after.
 */
#include "common/BroadcastEvent.h"

namespace common {

BroadcastEvent::BroadcastEvent(int message, int value)
    : QEvent(eventType())
    , m_message(message)
    , m_value(value)
{
}

QEvent::Type BroadcastEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace common
