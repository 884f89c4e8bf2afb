/*
 * Answers the current local date and time from QDateTime.
 */
#include "SystemClock.h"

namespace vn {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace vn
