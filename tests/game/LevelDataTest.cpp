/*
 * Runs LevelDataController on a three-level fixture catalogue: reading and checking the XML, the
 * player's progress and stars, and writing the catalogue back. SetUp puts the fixture catalogues
 * in place before a controller is made, because a controller loads its levels as soon as it is
 * added to an object. Progress and stars live in Prefs, which outlast a controller, so some tests
 * reload Prefs or make a second controller to see what was really stored. The first controller
 * keeps the Master::LevelData slot throughout.
 */
#include "game/shell/LevelDataController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "CatalogFixtures.h"
#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/Master.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {

// The quest's progress as stored. -1 means the key is absent, which tells "never written" from a
// progress of 0.
int Quest02() { return engine::Prefs::GetInt("CurrentProgressValueQuest_02", -1); }

class LevelControllerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseFixtureCatalogs(w); }
    // The name only keeps a second controller's object apart from the first.
    LevelDataController* Make(const char* name = "Levels") {
        return engine::GameObject::Create(name)->AddComponent<LevelDataController>();
    }
    engine::testing::TestWorld w;
};

// Levels are numbered by their place in the file, starting at 1, whatever index the file gives
// them. The waves, sequences and enemies below them keep the file's order.
TEST_F(LevelControllerTest, LoadsRenumbersAndKeepsTheWaves) {
    LevelDataController* levels = Make();
    EXPECT_EQ(Master::LevelData.get(), levels);
    ASSERT_EQ(levels->totalLevel, 3);
    EXPECT_EQ(levels->lastLevel, 0);
    EXPECT_EQ(levels->currentLevel, 1);
    const auto& first = levels->GetLevelDataByIndex(1);
    EXPECT_EQ(first.LevelIndex, 1);  // the file says 5
    EXPECT_EQ(levels->GetLevelDataByIndex(2).LevelIndex, 2);
    EXPECT_EQ(levels->GetLevelDataByIndex(3).LevelIndex, 3);
    EXPECT_EQ(first.NumberOfLanes, 2);
    EXPECT_EQ(first.NumberOfPositionsCanBuildUnitInLane, 3);
    EXPECT_EQ(first.InitialGold, 100);
    ASSERT_EQ(first.ListWaves.size(), 2u);
    ASSERT_EQ(first.ListWaves[0].ListSequences.size(), 2u);
    EXPECT_EQ(first.ListWaves[1].ListSequences.size(), 3u);
    const auto& second = first.ListWaves[0].ListSequences[1];
    EXPECT_EQ(second.Time, 2.5f);
    ASSERT_EQ(second.ListEnemyAtSequence.size(), 2u);
    EXPECT_EQ(second.ListEnemyAtSequence[1].EnemyID, std::optional<std::string>("02"));
    EXPECT_EQ(second.ListEnemyAtSequence[1].Lane, 1);
    // Missing numbers are 0 and a missing list is empty.
    const auto& third = levels->GetLevelDataByIndex(3);
    EXPECT_EQ(third.NumberOfUnitsAllowedDead, 0);
    EXPECT_TRUE(third.ListWaves.empty());
    // Valid indexes run from 1 to totalLevel; 0 and 4 throw instead of being clamped to a
    // neighbour.
    EXPECT_THROW(levels->GetLevelDataByIndex(0), std::out_of_range);
    EXPECT_THROW(levels->GetLevelDataByIndex(4), std::out_of_range);
}

// An enemy id that no catalogue knows stops the load with an error that says where it stands, so a
// typing mistake does not wait until the wave is played.
TEST_F(LevelControllerTest, SpawnEntriesAreCheckedAgainstTheEnemyCatalogue) {
    const std::string text = testing::ReadCatalogFixture("Data/Levels/LevelData.xml");
    // The fixture's third kind is missing from this list.
    try {
        // "03" is left out on purpose. Level 1 uses it in the third sequence of its second wave,
        // and the path in the message counts from 1, so Wave[2]/Sequence[3] is
        // ListWaves[1].ListSequences[2] in code.
        LevelDataController::ReadCatalog(text, "levels.xml", {"01", "02"});
        ADD_FAILURE() << "no error";
    } catch (const CatalogError& e) {
        EXPECT_STREQ(e.what(),
                     "levels.xml: LevelDataCollection/Levels/Level[1]/Waves/Wave[2]/Sequences/Sequence[3]/Enemies/"
                     "Enemy[1]/EnemyID: enemy id \"03\" is not in the enemy catalogue");
    }
    // The controller checks against the live enemy catalogue, else the catalogue file; both hold "03".
    EXPECT_NO_THROW(Make());
    engine::GameObject::Create("Enemies")->AddComponent<EnemyDataController>();
    EXPECT_NO_THROW(Make("Levels 2")->LoadLevelData());
}

// Finishing an old level again must not take progress back, and the quest's value moves only
// together with it.
TEST_F(LevelControllerTest, ProgressOnlyRises) {
    LevelDataController* levels = Make();
    // 5 is beyond the three levels of the fixture and is stored as it is, not capped at
    // totalLevel.
    levels->SetLastLevel(5);
    EXPECT_EQ(engine::Prefs::GetInt("LastLevel"), 5);
    EXPECT_EQ(Quest02(), 5);
    // With the key gone, any write by the lower call below would show up; it stays at -1.
    engine::Prefs::DeleteKey("CurrentProgressValueQuest_02");
    levels->SetLastLevel(3);
    EXPECT_EQ(levels->lastLevel, 5);
    EXPECT_EQ(Quest02(), -1);  // untouched
    levels->SetLastLevel(6);
    EXPECT_EQ(levels->lastLevel, 6);
    // Reads Prefs anew, so the next checks see stored values and not ones left in memory.
    w.ReloadPrefs();
    EXPECT_EQ(engine::Prefs::GetInt("LastLevel"), 6);
    EXPECT_EQ(Quest02(), 6);
    // A new controller reads it back; the level to play is not stored.
    levels->currentLevel = 4;
    // lastLevel comes from Prefs, while currentLevel starts at 1 again although the first
    // controller had 4.
    LevelDataController* again = Make("Levels 2");
    EXPECT_EQ(again->lastLevel, 6);
    EXPECT_EQ(again->currentLevel, 1);
    EXPECT_EQ(Master::LevelData.get(), levels);
}

// The steps build on each other: after 3 stars on level 4, results of 1 and 2 leave the 3, while
// level 2 rises from 1 to 2 and a later 0 changes nothing.
TEST_F(LevelControllerTest, StoredStarsAreTheLevelsBest) {
    struct Step {
        int level, star, stored;
    };
    const Step steps[] = {{4, 3, 3}, {4, 1, 3}, {4, 2, 3}, {2, 1, 1}, {2, 2, 2}, {2, 0, 2}};
    for (const Step& s : steps) {
        LevelDataController::SetStarAtLevel(s.level, s.star);
        EXPECT_EQ(LevelDataController::GetStarAtLevel(s.level), s.stored) << s.level << " <- " << s.star;
    }
    w.ReloadPrefs();
    EXPECT_EQ(engine::Prefs::GetInt("StarAtLevel_4"), 3);
    // A level never played reads as 0 stars.
    EXPECT_EQ(LevelDataController::GetStarAtLevel(7), 0);
}

// Only levels up to lastLevel are summed: 3 + 2 = 5, and the 3 stars on level 5 stay out because
// progress is 2.
TEST_F(LevelControllerTest, TotalStarsCountCompletedLevelsOnly) {
    LevelDataController* levels = Make();
    EXPECT_EQ(levels->GetTotalStarAtLevelsGot(), 0);
    LevelDataController::SetStarAtLevel(1, 3);
    LevelDataController::SetStarAtLevel(2, 2);
    LevelDataController::SetStarAtLevel(5, 3);  // a stray entry beyond the progress
    levels->SetLastLevel(2);
    EXPECT_EQ(levels->GetTotalStarAtLevelsGot(), 5);
}

// A round trip: the file Save writes is parsed by the same reader, with all three enemy ids
// allowed so that the id check passes.
TEST_F(LevelControllerTest, SaveWritesWhatTheReaderReads) {
    LevelDataController* levels = Make();
    levels->Save(levels->levelDataCollection);
    const auto path = w.dataFolder() / "Resources/Data/Levels/LevelData.xml";
    EXPECT_TRUE(w.LogContains("Saved XML to " + path.string()));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto back = LevelDataController::ReadCatalog(text, path.string(), {"01", "02", "03"});
    ASSERT_EQ(back.ListLevelData.size(), 3u);
    // The most deeply nested id, the one the catalogue check above complains about, comes back in
    // its place.
    EXPECT_EQ(back.ListLevelData[0].ListWaves[1].ListSequences[2].ListEnemyAtSequence[0].EnemyID,
              std::optional<std::string>("03"));
    // A fractional time is written without losing its fraction.
    EXPECT_EQ(back.ListLevelData[0].ListWaves[0].ListSequences[1].Time, 2.5f);
    EXPECT_EQ(back.ListLevelData[1].NumberOfPositionsCanBuildUnitInLane, 7);
}

}  // namespace
}  // namespace game
