// The content as a simple scripted player meets it.
#include <gtest/gtest.h>

#include "BattleBot.h"

using battletest::LevelResult;
using battletest::PlayLevel;

TEST(BattleContent, TheBotWinsLevelsOneToFive) {
    for (int level = 1; level <= 5; ++level) {
        LevelResult r = PlayLevel(level, false);
        EXPECT_TRUE(r.won) << "level " << level << ": " << r.unitsDead << " of " << r.allowed << " lost, "
                           << r.unitsPlaced << " placed";
        // The skills it has by then took effect from their cards: the mine from level 2 on, the
        // freezing circle from level 5 on.
        if (level >= 2) {
            EXPECT_GT(r.mines, 0) << "level " << level;
        }
        if (level >= 5) {
            EXPECT_GT(r.freezes, 0) << "level " << level;
        }
    }
}

TEST(BattleContent, DoingNothingLosesEveryLevel) {
    int total = 0;
    {
        battletest::Battle b(1);
        total = game::Master::LevelData->totalLevel;
    }
    for (int level = 1; level <= total; ++level) {
        LevelResult r = PlayLevel(level, true, 400);
        EXPECT_FALSE(r.won) << "level " << level;
        EXPECT_LT(r.gameSeconds, 400) << "level " << level << " never ended";
    }
}
