/*
 * Checks how a quest's requirement and reward grow with its step, how progress is counted and when
 * a quest reads as complete. The catalogue supplies the base values, while progress and step are
 * kept in Prefs under keys that end in the quest id; loading joins the two into records. A
 * progress report changes the stored count only, so GetQuestDataByID shows it after the next load,
 * whereas isHaveQuestComplete reloads before it answers. Prefs that a controller should see at
 * once are therefore set before it is created.
 */
#include "game/shell/QuestDataController.h"

#include <gtest/gtest.h>

#include <limits>

#include "CatalogFixtures.h"
#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"

namespace game {
namespace {
using Quest = QuestDataController::QuestData;

TEST(QuestRules, RequirementAndRewardGrowPerStep) {
    Quest q;
    q.QuestID = "01";
    q.RequireValue.Value = 10;
    q.RequireValue.PercentIncreasePerStep = 50;
    q.Reward.Star = 100;
    q.Reward.Gem = 5;
    q.Reward.PercentIncreasePerStep = 20;
    struct Row {
        int step, require, star, gem;
    };
    // Each value is the base times (1 + percent / 100) to the power of the step, cut to a whole
    // number only at the end: 10 x 1.5^2 = 22.5 -> 22. Step 4 shows that cut values are not
    // carried on: 10 x 1.5^4 = 50.6 -> 50, while growing the cut 33 would give 49.
    const Row rows[] = {{0, 10, 100, 5}, {1, 15, 120, 6}, {2, 22, 144, 7}, {3, 33, 172, 8}, {4, 50, 207, 10}};
    for (const Row& r : rows) {
        const Quest at = QuestDataController::AtStep(q, 12, r.step);
        EXPECT_EQ(at.RequireValue.Value, r.require) << "step " << r.step;
        EXPECT_EQ(at.Reward.Star, r.star) << "step " << r.step;
        EXPECT_EQ(at.Reward.Gem, r.gem) << "step " << r.step;
        EXPECT_EQ(at.CurrentStep, r.step);
        // Progress passes through unchanged, even at step 0, where 12 is above the requirement of
        // 10.
        EXPECT_EQ(at.CurrentProgressValue, 12);
    }
}

// A stored step far along grows the requirement past the int range: it stays at the largest
// int, so the quest does not read as complete.
TEST(QuestRules, RequirementsPastTheIntRangeStayAtTheLargestInt) {
    engine::testing::TestWorld w;  // the shipped catalogue: quest "01" needs 30, +50 % a step
    // 30 x 1.5^45 is about 2.5 billion, above the largest int of 2147483647. A requirement that
    // wrapped to a negative number would lie below the progress of 1000 and make the quest look
    // complete.
    engine::Prefs::SetInt("CurrentStepQuest_01", 45);
    engine::Prefs::SetInt("CurrentProgressValueQuest_01", 1000);
    auto* quests = engine::GameObject::Create("Quests")->AddComponent<QuestDataController>();
    auto q = quests->GetQuestDataByID("01");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->RequireValue.Value, std::numeric_limits<int>::max());
    EXPECT_EQ(q->Reward.Star, 365726);  // 100 grown by 20 % 45 times (x 3657.26): in range, as before
    EXPECT_FALSE(quests->isHaveQuestComplete());
    Quest huge;
    huge.RequireValue.Value = 1000;
    huge.RequireValue.PercentIncreasePerStep = 1000;
    huge.Reward.Star = -1000;
    huge.Reward.Gem = 1000;
    huge.Reward.PercentIncreasePerStep = 1000;
    // 1000 % a step means a factor of 11, and 11^400 is beyond any float. The sign of the base
    // picks the limit: the negative star reward ends at the smallest int, the others at the
    // largest.
    const Quest at = QuestDataController::AtStep(huge, 0, 400);  // the float itself overflows to infinity
    EXPECT_EQ(at.RequireValue.Value, std::numeric_limits<int>::max());
    EXPECT_EQ(at.Reward.Star, std::numeric_limits<int>::min());
    EXPECT_EQ(at.Reward.Gem, std::numeric_limits<int>::max());
}

class QuestControllerTest : public ::testing::Test {
protected:
    // The test catalogues have to be in place before Make(), because the controller loads its
    // quests on creation.
    void SetUp() override { testing::UseFixtureCatalogs(w); }
    QuestDataController* Make(const char* name = "Quests") {
        return engine::GameObject::Create(name)->AddComponent<QuestDataController>();
    }
    // Reads the stored count, not the controller's loaded record, which may be older.
    static int Progress(const char* id) {
        return engine::Prefs::GetInt(std::string("CurrentProgressValueQuest_") + id);
    }
    engine::testing::TestWorld w;
};

TEST_F(QuestControllerTest, LoadTakesProgressAndStepsFromTheStore) {
    engine::Prefs::SetInt("CurrentProgressValueQuest_01", 25);
    engine::Prefs::SetInt("CurrentStepQuest_01", 2);
    QuestDataController* quests = Make();
    EXPECT_EQ(Master::QuestData.get(), quests);
    auto q = quests->GetQuestDataByID("01");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->CurrentProgressValue, 25);  // not the file's 999
    EXPECT_EQ(q->CurrentStep, 2);            // nor its 7
    EXPECT_EQ(q->RequireValue.Value, 22);
    EXPECT_EQ(q->Reward.Star, 144);
    EXPECT_EQ(q->Reward.Gem, 7);
    // Quest "02" has no stored step, so it shows its base requirement.
    EXPECT_EQ(quests->GetQuestDataByID("02")->RequireValue.Value, 3);
    // Ids are compared as text: "1" does not find "01".
    EXPECT_FALSE(quests->GetQuestDataByID("1"));
}

TEST_F(QuestControllerTest, ReportsCountAtLeastOne) {
    QuestDataController* quests = Make();
    struct Step {
        int value, total;
    };
    // Zero and negative reports count as 1, so the totals run 0 + 1 = 1, 1 + 1 = 2, 2 + 40 = 42,
    // 42 + 1 = 43.
    const Step steps[] = {{0, 1}, {-3, 2}, {40, 42}, {1, 43}};
    for (const Step& s : steps) {
        quests->IncreaseProgressValue("01", s.value, true);
        EXPECT_EQ(Progress("01"), s.total) << s.value;
    }
    // Any id collects under its key, shown or not.
    quests->IncreaseProgressValue("77", 5, true);
    EXPECT_EQ(Progress("77"), 5);
    w.ReloadPrefs();
    EXPECT_EQ(Progress("01"), 43);
}

TEST_F(QuestControllerTest, WithoutTheAllowanceTheCountStopsAtTheRequirement) {
    engine::Prefs::SetInt("CurrentProgressValueQuest_01", 9);
    QuestDataController* quests = Make();  // requirement 10
    // The limit is tested before adding: 9 is below 10, so all 5 go in and give 14; the next
    // report finds 14 and adds nothing.
    quests->IncreaseProgressValue("01", 5, false);
    EXPECT_EQ(Progress("01"), 14);  // the last increase is not clipped
    quests->IncreaseProgressValue("01", 5, false);
    EXPECT_EQ(Progress("01"), 14);
    quests->IncreaseProgressValue("77", 5, false);  // unknown quest: nothing
    EXPECT_FALSE(engine::Prefs::HasKey("CurrentProgressValueQuest_77"));
}

TEST_F(QuestControllerTest, LoadedRecordsLagUntilTheNextLoad) {
    QuestDataController* quests = Make();
    quests->IncreaseProgressValue("01", 0, true);
    quests->IncreaseProgressValue("01", 0, true);
    EXPECT_EQ(Progress("01"), 2);
    EXPECT_EQ(quests->GetQuestDataByID("01")->CurrentProgressValue, 0);
    quests->LoadQuestData();
    EXPECT_EQ(quests->GetQuestDataByID("01")->CurrentProgressValue, 2);
}

TEST_F(QuestControllerTest, ClaimsDoNotResetTheCount) {
    engine::Prefs::SetInt("CurrentProgressValueQuest_01", 25);  // requirements 10, 15, 22, 33
    QuestDataController* quests = Make();
    int claims = 0;
    // The test reloads the records, so each pass sees the requirement of the step just claimed: 25
    // covers 10, 15 and 22 but not 33, which gives three claims. The bound of 10 ends the loop
    // should a claim ever fail to raise the step.
    while (quests->isHaveQuestComplete() && claims < 10) {
        auto q = quests->GetQuestDataByID("01");
        if (q->CurrentProgressValue < q->RequireValue.Value) break;
        QuestDataController::IncreaseStep("01");
        ++claims;
    }
    EXPECT_EQ(claims, 3);
    EXPECT_EQ(QuestDataController::GetCurrentStep("01"), 3);
    EXPECT_EQ(QuestDataController::GetCurrentProgressValue("01"), 25);
    EXPECT_FALSE(quests->isHaveQuestComplete());
    // A report since the last load shows at once: the test reloads.
    quests->IncreaseProgressValue("02", 3, true);
    EXPECT_TRUE(quests->isHaveQuestComplete());
    // The count of 3 stays; only the requirement, grown over five steps, moves out of its reach.
    QuestDataController::SetStep("02", 5);
    EXPECT_FALSE(quests->isHaveQuestComplete());
}

TEST_F(QuestControllerTest, StarQuestMirrorsTheStoredStarsWhenStarted) {
    engine::Prefs::SetInt("LastLevel", 2);
    engine::Prefs::SetInt("StarAtLevel_1", 3);
    engine::Prefs::SetInt("StarAtLevel_2", 2);
    engine::Prefs::SetInt("StarAtLevel_3", 3);  // beyond the progress
    engine::Prefs::SetInt("CurrentProgressValueQuest_06", 40);
    Make();
    EXPECT_EQ(Progress("06"), 40);  // set when the controller starts, not on creation
    w.Step();
    // Levels 1 to LastLevel are summed, 3 + 2 = 5, and replace the stored 40 instead of adding to
    // it.
    EXPECT_EQ(Progress("06"), 5);
    // Stored stars that went down (an old save) lower it at the next start.
    engine::Prefs::SetInt("StarAtLevel_1", 1);
    // The sum is taken when a controller starts, so a second one is needed to pick up the change:
    // 1 + 2 = 3.
    Make("Quests 2");
    w.Step();
    EXPECT_EQ(Progress("06"), 3);
}

TEST_F(QuestControllerTest, SaveWritesWhatTheReaderReads) {
    QuestDataController* quests = Make();
    quests->Save(quests->questDataCollection);
    const auto path = w.dataFolder() / "Resources/Data/Quests/QuestData.xml";
    EXPECT_TRUE(w.LogContains("Saved XML to " + path.string()));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Reading the saved file back compares parsed values, not XML text, so its layout may change
    // as long as names, non-ASCII ones included, and percentages survive.
    const auto back = QuestDataController::ReadCatalog(text, path.string());
    ASSERT_EQ(back.ListQuestData.size(), 3u);
    EXPECT_EQ(back.ListQuestData[0].QuestName, "测试击杀");
    EXPECT_EQ(back.ListQuestData[0].Reward.PercentIncreasePerStep, 20.0f);
}

}  // namespace
}  // namespace game
