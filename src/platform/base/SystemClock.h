#pragma once

#include "base/Clock.h"

namespace vn {

// The machine's local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

} // namespace vn
