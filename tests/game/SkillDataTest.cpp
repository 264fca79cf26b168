/*
 * Checks how skills gain strength, what a level costs, when skills unlock and how a win announces
 * them. The rule tests call the static formulas directly, while the controller tests save levels,
 * gems or progress in the preferences, create the controller, and step the world once so that it
 * loads them. Buying ties the two halves together: the price comes from the current level, the
 * gems leave the wallet, the new level is saved, and the skill records are recomputed in place.
 * Preferences changed after loading reach the controller through an explicit reload or a call that
 * reads them afresh.
 */
#include "game/shell/SkillDataController.h"

#include <gtest/gtest.h>

#include "CatalogFixtures.h"
#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"

namespace game {
namespace {

// Each level multiplies the base by 1.2, and the result is rounded to one decimal once, at the
// end. Rounding level by level would drift: from base 2, level 15 gives 30.81 and so 30.8, whereas
// rounding at each step would arrive at 31.0.
TEST(SkillRules, StrengthGrowsFromTheBaseValues) {
    struct Row {
        int level;
        float mineDamage, freezeTime, radius, strike;
    };
    const Row rows[] = {{0, 30, 2, 25, 40},
                        {1, 36, 2.4f, 30, 48},
                        {2, 43.2f, 2.9f, 36, 57.6f},
                        {3, 51.8f, 3.5f, 43.2f, 69.1f},
                        {5, 74.6f, 5, 62.2f, 99.5f},
                        {10, 185.8f, 12.4f, 154.8f, 247.7f},
                        {15, 462.2f, 30.8f, 385.2f, 616.3f}};
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        EXPECT_EQ(SkillDataController::ValueWithUpgrade(30, r.level), r.mineDamage);
        EXPECT_EQ(SkillDataController::ValueWithUpgrade(2, r.level), r.freezeTime);
        EXPECT_EQ(SkillDataController::ValueWithUpgrade(25, r.level), r.radius);
        EXPECT_EQ(SkillDataController::ValueWithUpgrade(40, r.level), r.strike);
    }
}

TEST(SkillRules, GemPriceGrowsNinetyPercentPerLevel) {
    // The price is 20 times 1.9 to the power of the level, with the fraction dropped: level 4
    // gives 260.64 and costs 260. It is worked out from 20 each time, since going on from the
    // truncated 72 would make level 3 cost 136 instead of 137.
    const int prices[] = {20, 38, 72, 137, 260, 495, 940, 1787, 3396, 6453, 12262};
    for (int level = 0; level <= 10; ++level) EXPECT_EQ(SkillDataController::GemPrice(level), prices[level]) << level;
}

class SkillControllerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseFixtureCatalogs(w); }
    // The step lets the controller start up and load, so saved levels and progress have to be in
    // the preferences before this is called.
    SkillDataController* Make(const char* name = "Skills") {
        auto* skills = engine::GameObject::Create(name)->AddComponent<SkillDataController>();
        w.Step();
        return skills;
    }
    StatsController* Wallet(int gems) {
        // The balance is saved first so that the new stats component starts from it.
        engine::Prefs::SetInt("Gem", gems);
        auto* stats = engine::GameObject::Create("Stats")->AddComponent<StatsController>();
        w.Step();
        return stats;
    }
    engine::testing::TestWorld w;
};

TEST_F(SkillControllerTest, NothingBoughtGivesTheBaseStrength) {
    SkillDataController* skills = Make();
    EXPECT_EQ(Master::SkillData.get(), skills);
    EXPECT_EQ(skills->totalSkill, 3);
    EXPECT_EQ(skills->skill_01_data.Damage, 30.0f);
    EXPECT_EQ(skills->skill_02_data.FreezeTime, 2.0f);
    EXPECT_EQ(skills->skill_02_data.Raridus, 25.0f);
    EXPECT_EQ(skills->skill_03_data.Range, 40.0f);
    EXPECT_EQ(skills->skill_03_data.Damage, 40.0f);
    EXPECT_EQ(skills->skill_01_data.SkillName, "测试地雷");
    EXPECT_EQ(skills->skill_03_data.TimeCountdown, 45.5f);
    EXPECT_EQ(skills->skill_02_data.UnlockAtLevel, 4);
    EXPECT_EQ(skills->GetSkillDataByID("02")->TimeCountdown, 30.0f);
    // An unknown identifier gives an empty result, so callers have to check before dereferencing.
    EXPECT_FALSE(skills->GetSkillDataByID("04"));
    // Skills never bought still have an entry in the level table.
    EXPECT_EQ(skills->listUpgradeSkill.size(), 3u);
}

TEST_F(SkillControllerTest, UsableSkillsFollowTheProgress) {
    engine::Prefs::SetInt("LastLevel", 2);
    SkillDataController* skills = Make();
    ASSERT_EQ(skills->listSkillsAvaiable.size(), 1u);
    EXPECT_EQ(skills->listSkillsAvaiable[0].SkillID, "01");
    // Progress names the last level finished, and skills count as usable for the one after it.
    // With 2 saved that is level 3, where only skill 01 is open; with 3 saved it is level 4, which
    // adds 02 and 03.
    engine::Prefs::SetInt("LastLevel", 3);
    skills->LoadSkillsAvaiable();
    EXPECT_EQ(skills->listSkillsAvaiable.size(), 3u);
    const auto atFour = skills->GetUnlockSkillAtLevel(4);
    ASSERT_EQ(atFour.size(), 2u);
    EXPECT_EQ(atFour[0].SkillID, "02");
    EXPECT_EQ(atFour[1].SkillID, "03");
    // This lookup matches the unlock level exactly, so level 3 gives nothing although skill 01 is
    // usable there.
    EXPECT_TRUE(skills->GetUnlockSkillAtLevel(3).empty());
}

TEST_F(SkillControllerTest, BuyingALevelChargesGemsAndStrengthensAtOnce) {
    StatsController* stats = Wallet(20);
    SkillDataController* skills = Make();
    EXPECT_EQ(skills->GetGemRequireUpgrade("02"), 20);
    EXPECT_TRUE(skills->doUpgradeSkill("02"));
    EXPECT_EQ(stats->Gem(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("UpgradeSkill_02"), 1);
    EXPECT_EQ(skills->listUpgradeSkill["02"], 1);
    // One level raises both values of skill 02: 2 × 1.2 = 2.4 and 25 × 1.2 = 30. The other skills
    // keep their strength.
    EXPECT_EQ(skills->skill_02_data.FreezeTime, 2.4f);
    EXPECT_EQ(skills->skill_02_data.Raridus, 30.0f);
    EXPECT_EQ(skills->skill_01_data.Damage, 30.0f);
    EXPECT_EQ(skills->GetGemRequireUpgrade("02"), 38);
    // The next level is not affordable: nothing changes.
    EXPECT_FALSE(skills->doUpgradeSkill("02"));
    EXPECT_EQ(stats->Gem(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("UpgradeSkill_02"), 1);
    EXPECT_EQ(skills->skill_02_data.FreezeTime, 2.4f);
    EXPECT_FALSE(skills->doUpgradeSkill("07"));
    // Spending is no gem gain for the quest.
    EXPECT_EQ(engine::Prefs::GetInt("CurrentProgressValueQuest_08"), 0);
}

TEST_F(SkillControllerTest, FourthPurchaseCosts137) {
    // Three levels owned make this the fourth purchase: 200 − 137 leaves 63 gems, and 40 × 1.2⁴ =
    // 82.94 becomes 82.9 for both range and damage.
    engine::Prefs::SetInt("UpgradeSkill_03", 3);
    StatsController* stats = Wallet(200);
    SkillDataController* skills = Make();
    EXPECT_EQ(skills->skill_03_data.Damage, 69.1f);
    EXPECT_EQ(skills->GetUpgradeSkillByID("03"), 3);
    EXPECT_TRUE(skills->doUpgradeSkill("03"));
    EXPECT_EQ(stats->Gem(), 63);
    EXPECT_EQ(skills->skill_03_data.Range, 82.9f);
    EXPECT_EQ(skills->skill_03_data.Damage, 82.9f);
}

TEST_F(SkillControllerTest, RecomputingFromTheBaseIsStable) {
    engine::Prefs::SetInt("UpgradeSkill_01", 2);
    SkillDataController* skills = Make();
    // Repeated calls must start from the base of 30 each time. Building on the current value would
    // turn 43.2 into 62.2 after one more call.
    skills->SetSkillWithUpgrade();
    skills->SetSkillWithUpgrade();
    EXPECT_EQ(skills->skill_01_data.Damage, 43.2f);
    // The records are refilled in place: a reader's pointer sees the new values.
    const SkillDataController::Skill_01_Data* reader = &skills->skill_01_data;
    engine::Prefs::SetInt("UpgradeSkill_01", 3);
    skills->LoadAllSkillData();
    EXPECT_EQ(reader->Damage, 51.8f);
}

TEST_F(SkillControllerTest, SecondControllerRemovesItself) {
    SkillDataController* first = Make();
    auto* second = engine::GameObject::Create("Skills 2")->AddComponent<SkillDataController>();
    // The reference is taken before the step because the duplicate is destroyed during it.
    // Afterwards the raw pointer must not be used, while the reference tests false.
    engine::Ref<engine::GameObject> secondObject = second->gameObject()->ref();
    w.Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Master::SkillData.get(), first);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(SkillControllerTest, WinAnnouncesTheSkillsOfTheNextLevel) {
    testing::DialogStage stage({"NewSkillUnlockDialog"});
    SkillDataController* skills = Make();
    int after = 0;
    engine::Prefs::SetInt("LastLevel", 2);  // level 3: none
    // With nothing to announce, the callback runs inside the call itself, without a frame being
    // stepped.
    skills->CheckSkillUnlock([&] { ++after; });
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(stage.OpenDialogs().empty());

    engine::Prefs::SetInt("LastLevel", 3);  // level 4: skills 02 and 03
    skills->CheckSkillUnlock([&] { ++after; });
    ASSERT_EQ(stage.OpenDialogs(), std::vector<std::string>{"NewSkillUnlockDialog"});
    // Both skills share one dialog, which receives their identifiers in a single string, each
    // followed by a dash.
    EXPECT_EQ(testing::RecordingDialog::opened.at(0), std::vector<std::string>{"02-03-"});
    EXPECT_EQ(after, 1);
    stage.CloseTop();
    // The callback waits for the dialog to close and has run by the end of these 0.6 seconds, so
    // whatever follows a win is held back until then.
    w.StepSeconds(0.6);
    EXPECT_EQ(after, 2);
}

}  // namespace
}  // namespace game
