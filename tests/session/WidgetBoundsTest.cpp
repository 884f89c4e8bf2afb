/*
 * Tests ClampToArea. A stored rectangle that fits is kept, an oversized one becomes the whole
 * area, one lying outside is moved back in, and a tiny or negative size grows to 200x150. An empty
 * area leaves the rectangle as stored.
 */
#include "session/WidgetBounds.h"

#include <gtest/gtest.h>

namespace {

TEST(WidgetBoundsTest, ClampToAreaKeepsWhatFitsAndBringsTheRestInside)
{
    const QRect screen(0, 0, 1366, 768);
    const struct {
        const char* what;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"fits: unchanged", QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
        {"huge: the whole area", QRect(0, 0, 2000000000, 2000000000), screen},
        {"off to the right: moved back", QRect(3000, 100, 800, 600), QRect(566, 100, 800, 600)},
        {"off above and left: moved in", QRect(-900, -400, 800, 600), QRect(0, 0, 800, 600)},
        {"tiny: a usable minimum", QRect(10, 10, 1, 1), QRect(10, 10, 200, 150)},
        {"negative size: a usable minimum", QRect(10, 10, -5, -5), QRect(10, 10, 200, 150)},
    };
    // For example, x 3000 with width 800 on a 1366-wide screen moves back to x 1366 - 800 = 566.
    for (const auto& c : cases)
        EXPECT_EQ(session::ClampToArea(c.stored, screen), c.expected) << c.what;
    // A null QRect stands for a missing screen.
    EXPECT_EQ(session::ClampToArea(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10)) << "no screen: as stored";
}

} // namespace
