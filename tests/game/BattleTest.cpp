#include <gtest/gtest.h>

#include "BattleFixture.h"

using battletest::Battle;
using battletest::Outcome;
using battletest::Placement;

TEST(BattleLevel1, FirstUnitOnEachLaneWinsWithThreeStars) {
    Battle b(1);
    Outcome o = b.Play({{30, "01", 1, 1}, {200, "01", 2, 1}});
    ASSERT_TRUE(o.finished);
    EXPECT_TRUE(o.victory);
    EXPECT_EQ(o.stars, 3);
    EXPECT_EQ(o.unitsDead, 0);
    EXPECT_EQ(o.zombiesEscaped, 0);
}
