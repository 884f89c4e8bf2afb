#include "base/ManualClock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, ManualClockStandsStillUntilMoved)
{
    vn::ManualClock clock(QDateTime(QDate(2016, 1, 31), QTime(23, 59, 30)));
    const vn::Clock& seen = clock;
    EXPECT_EQ(seen.now(), clock.now());

    clock.advance(std::chrono::seconds(45));
    EXPECT_EQ(seen.now(), QDateTime(QDate(2016, 2, 1), QTime(0, 0, 15)));
    EXPECT_EQ(seen.today(), QDate(2016, 2, 1));

    clock.set(QDateTime(QDate(2020, 2, 29), QTime(12, 0)));
    EXPECT_EQ(seen.today(), QDate(2020, 2, 29));
}

} // namespace
