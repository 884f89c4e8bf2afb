// What a dataset holds back while its controls are disabled, and what it hands back when they are enabled.
#include "db/detail/NotificationGate.h"

#include <gtest/gtest.h>

namespace {

// While the gate was never disabled, every pass call returns true, each reset begin included.
// enable() returns nothing because no disabled period ended.
TEST(NotificationGate, PassesEverythingWhileOpen)
{
    db::NotificationGate gate;
    EXPECT_TRUE(gate.passScroll());
    EXPECT_TRUE(gate.passData());
    EXPECT_TRUE(gate.passDetails(false));
    EXPECT_TRUE(gate.passResetBegin());
    EXPECT_TRUE(gate.passResetBegin()) << "each reset is its own while open";
    EXPECT_TRUE(gate.passResetEnd());
    EXPECT_FALSE(gate.enable().has_value()) << "enabling what was never disabled is no end of a period";
}

// Disables nest: what was held across two disable calls comes back only from the second enable. A
// details notice with reopen set keeps detailsReopened even after a later plain one. The held
// flags are handed back once, so the next period that holds nothing returns them all false.
TEST(NotificationGate, HandsBackWhatWasHeldWhenTheLastDisableEnds)
{
    db::NotificationGate gate;
    gate.disable();
    gate.disable();
    EXPECT_FALSE(gate.passData());
    EXPECT_FALSE(gate.passDetails(true));
    EXPECT_FALSE(gate.passDetails(false)) << "a later move does not undo the reopen";
    EXPECT_FALSE(gate.enable().has_value());
    EXPECT_TRUE(gate.isDisabled());

    const std::optional<db::NotificationGate::Held> held = gate.enable();
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(held->reset);
    EXPECT_FALSE(held->scroll);
    EXPECT_TRUE(held->data);
    EXPECT_TRUE(held->details);
    EXPECT_TRUE(held->detailsReopened);
    EXPECT_FALSE(gate.isDisabled());

    gate.disable();
    const std::optional<db::NotificationGate::Held> nothing = gate.enable();
    ASSERT_TRUE(nothing.has_value());
    EXPECT_FALSE(nothing->data || nothing->details || nothing->scroll || nothing->reset) << "held once, told once";
}

// Within one disabled period only the first reset begin passes, and later begins and the end are
// held. enable then reports both the reset and a scroll. A fresh disabled period again lets its
// first begin through.
TEST(NotificationGate, OneResetPerDisabledPeriodAndItMovesTheRow)
{
    db::NotificationGate gate;
    gate.disable();
    EXPECT_TRUE(gate.passResetBegin()) << "views hear the first begin";
    EXPECT_FALSE(gate.passResetBegin());
    EXPECT_FALSE(gate.passResetEnd());
    const std::optional<db::NotificationGate::Held> held = gate.enable();
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE(held->reset);
    EXPECT_TRUE(held->scroll);

    gate.disable();
    EXPECT_TRUE(gate.passResetBegin()) << "a new period begins its own reset";
}

} // namespace
