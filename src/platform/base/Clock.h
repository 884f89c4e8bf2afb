#pragma once

#include <QDate>
#include <QDateTime>

namespace vn {

// The time as the program sees it; tests put a ManualClock in its place.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

} // namespace vn
