/*
 * Checks the enemy catalogue: how a kind's stats grow with the level, how it is loaded, looked up
 * and saved, and how a kind is marked as met. Scaling works on copies, so the loaded records keep
 * their values. The controller tests first point the test world at fixture catalogues, since a
 * controller reads its data as soon as it is created. The unlock marks are static and stored in
 * the preferences, and need no controller.
 */
#include "game/shell/EnemyDataController.h"

#include <gtest/gtest.h>

#include "CatalogFixtures.h"
#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"

namespace game {
namespace {
using EnemyData = EnemyDataController::EnemyData;
using Stat = EnemyDataController::StatsType;

// The expected rows fit compound growth per level, rounded to one decimal: health by 5%, damage by
// 1.5% and both speeds by 0.1%. At level 10 that is nine growths, so health is 100 x 1.05^9 =
// 155.13, which gives 155.1.
TEST(EnemyRules, KindsGrowWithTheLevel) {
    EnemyData base;
    base.EnemyID = "01";
    base.EnemyName = "测试";
    base.Health = 100;
    base.Damage = 10;
    base.MoveSpeed = 20;
    base.AttackSpeed = 30;
    base.Range = 70.25f;
    base.Ability = "咬";
    base.CoinDrop = "5,10,15";
    struct Row {
        int level;
        float health, damage, moveSpeed, attackSpeed;
    };
    const Row rows[] = {{1, 100, 10, 20, 30},
                        {2, 105, 10.2f, 20, 30},
                        {10, 155.1f, 11.4f, 20.2f, 30.3f},
                        {30, 411.6f, 15.4f, 20.6f, 30.9f}};
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        // Scale takes the number of growths, not the level, so level 1 passes 0.
        const EnemyData s = EnemyDataController::Scale(base, r.level - 1);
        EXPECT_EQ(s.Health, r.health);
        EXPECT_EQ(s.Damage, r.damage);
        EXPECT_EQ(s.MoveSpeed, r.moveSpeed);
        EXPECT_EQ(s.AttackSpeed, r.attackSpeed);
        EXPECT_EQ(s.Range, 70.25f);  // reach is never scaled nor rounded
        EXPECT_EQ(s.CoinDrop, "5,10,15");
        EXPECT_EQ(s.EnemyName, "测试");
        // The scaled copy comes back with an empty ability although the base record has one.
        EXPECT_EQ(s.Ability, "");
    }
    base.Health = 12.34f;
    // Zero growths still round: 12.34 becomes 12.3.
    EXPECT_EQ(EnemyDataController::Scale(base, 0).Health, 12.3f);
}

class EnemyControllerTest : public ::testing::Test {
protected:
    // Has to come before any Make, because the catalogue is read while the component is being
    // added.
    void SetUp() override { testing::UseFixtureCatalogs(w); }
    EnemyDataController* Make(const char* name = "Enemies") {
        return engine::GameObject::Create(name)->AddComponent<EnemyDataController>();
    }
    engine::testing::TestWorld w;
};

TEST_F(EnemyControllerTest, LoadsOnCreationAndScalesCopies) {
    EnemyDataController* enemies = Make();
    EXPECT_EQ(Master::EnemyData.get(), enemies);
    ASSERT_EQ(enemies->listEnemyData.size(), 4u);
    EXPECT_EQ(enemies->listEnemyData[1].Ability, "");  // absent in the file
    auto spawned = enemies->UpgradeEnemy("02", 0);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->Damage, 12.3f);
    EXPECT_EQ(enemies->GetEnemyDataByID("02")->Damage, 12.34f);  // the catalogue keeps its value
    // An id that isn't in the catalogue gives an empty result, not a default record.
    EXPECT_FALSE(enemies->UpgradeEnemy("05", 3));
    EXPECT_FALSE(enemies->GetEnemyDataByID(""));

    // The level about to be played decides the growth.
    auto* levels = engine::GameObject::Create("Levels")->AddComponent<LevelDataController>();
    // Level 10 means nine growths here too, the same 155.1 as in the rules test.
    levels->currentLevel = 10;
    EXPECT_EQ(enemies->GetEnemyDataWithUpgradeByID("01")->Health, 155.1f);
}

TEST_F(EnemyControllerTest, StatsAsAShareOfTheStrongest) {
    EnemyDataController* enemies = Make();  // health 100, 80, 200, 50
    EXPECT_EQ(enemies->GetBiggestValueStats(Stat::Health), 200.0f);
    // The share is the value over the largest of that stat in the whole catalogue, in percent: 80
    // / 200 is 40.
    EXPECT_EQ(enemies->CalcPercentStatsValue(Stat::Health, 80), 40.0f);
    EXPECT_EQ(enemies->CalcPercentStatsValue(Stat::Health, 200), 100.0f);
    EXPECT_EQ(enemies->GetBiggestValueStats(Stat::MoveSpeed), 45.0f);
    EXPECT_EQ(enemies->GetBiggestValueStats(Stat::AttackSpeed), 40.0f);
    EXPECT_EQ(enemies->GetBiggestValueStats(Stat::Damage), 40.0f);
    EXPECT_EQ(enemies->CalcPercentStatsValue(Stat::Damage, 10), 25.0f);
}

TEST_F(EnemyControllerTest, AKindIsMetOnceAcrossRestarts) {
    EXPECT_FALSE(EnemyDataController::IsEnemyUnlock("03"));
    // Only the call that makes the mark returns true, so a caller can use the result to announce a
    // new kind once.
    EXPECT_TRUE(EnemyDataController::CheckAndUnlockEnemy("03"));
    EXPECT_FALSE(EnemyDataController::CheckAndUnlockEnemy("03"));
    EXPECT_EQ(engine::Prefs::GetInt("EnemyUnlock_03"), 1);
    // Stands in for a restart: the mark has to come back from the stored preferences.
    w.ReloadPrefs();
    EXPECT_TRUE(EnemyDataController::IsEnemyUnlock("03"));
    EXPECT_FALSE(EnemyDataController::CheckAndUnlockEnemy("03"));
    EXPECT_FALSE(EnemyDataController::IsEnemyUnlock("01"));
}

TEST_F(EnemyControllerTest, SecondControllerRemovesItselfButStillLoads) {
    EnemyDataController* first = Make();
    EnemyDataController* second = Make("Enemies 2");
    EXPECT_EQ(Master::EnemyData.get(), first);
    EXPECT_EQ(second->listEnemyData.size(), 4u);
    // The raw pointer is no longer usable once the object is destroyed, so a reference that turns
    // empty is taken before the step.
    engine::Ref<engine::GameObject> secondObject = second->gameObject()->ref();
    w.Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Master::EnemyData.get(), first);
}

TEST_F(EnemyControllerTest, SaveWritesWhatTheReaderReads) {
    EnemyDataController* enemies = Make();
    enemies->Save(enemies->enemyDataCollection);
    const auto path = w.dataFolder() / "Resources/Data/Characters/EnemyData.xml";
    EXPECT_TRUE(w.LogContains("Saved XML to " + path.string()));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Reading the written text back through the controller's own reader shows that both sides
    // agree on the format, and that 12.34 is stored unrounded.
    const auto back = EnemyDataController::ReadCatalog(text, path.string());
    ASSERT_EQ(back.ListEnemiesData.size(), 4u);
    EXPECT_EQ(back.ListEnemiesData[1].Damage, 12.34f);
    EXPECT_EQ(back.ListEnemiesData[0].CoinDrop, "5,10,15");
}

}  // namespace
}  // namespace game
