/*
 * Counts nested disables. While any of them is in force, each kind of notification is recorded in
 * m_held instead of passing. The last enable hands back the record and clears it.
 */
#include "db/detail/NotificationGate.h"

namespace db {

std::optional<NotificationGate::Held> NotificationGate::enable()
{
    // Enabling at zero does nothing. With two disables, the first enable only lowers the count to
    // 1, and the second returns what was held.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return std::nullopt;
    Held held = m_held;
    // A held reset always implies a scroll.
    held.scroll = held.scroll || held.reset;
    m_held = {};
    return held;
}

bool NotificationGate::passScroll()
{
    if (!isDisabled())
        return true;
    m_held.scroll = true;
    return false;
}

bool NotificationGate::passData()
{
    if (!isDisabled())
        return true;
    m_held.data = true;
    return false;
}

bool NotificationGate::passDetails(bool masterReopened)
{
    if (!isDisabled())
        return true;
    m_held.details = true;
    m_held.detailsReopened = m_held.detailsReopened || masterReopened;
    return false;
}

bool NotificationGate::passResetBegin()
{
    if (!isDisabled())
        return true;
    // Only the first reset begin of a disabled period goes out.
    if (m_held.reset)
        return false;
    m_held.reset = true;
    return true;
}

} // namespace db
