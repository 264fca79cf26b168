/*
 * Checks how unit stats are computed, stored and bought. The pure rules are tested on hand-made
 * records; the controller is tested on a small fixture catalogue, with bought levels, stars and
 * progress kept in Prefs. Effective stats are derived from the catalogue values and the stored
 * levels, and a purchase takes stars from the StatsController and raises a level. "LastLevel" in
 * Prefs decides which units are usable: the open level is one higher. Tests therefore write Prefs
 * before they create the controller that reads them.
 */
#include "game/shell/UnitDataController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CatalogFixtures.h"
#include "engine/Prefs.h"
#include "engine/testing/Harness.h"
#include "framework/core/QezDebugger.h"
#include "game/shell/Master.h"
#include "game/shell/StatsController.h"

namespace game {
namespace {
using UnitData = UnitDataController::UnitData;
using Levels = UnitDataController::UnitUpgradeData;

// The price of 50 and the 6 rounds are fixed so that a test can show that upgrades leave them
// alone.
UnitData Base(float health, float damage, float attackSpeed, float range, float critical) {
    UnitData u;
    u.UnitID = "01";
    u.Health = health;
    u.Damage = damage;
    u.AttackSpeed = attackSpeed;
    u.Range = range;
    u.Critical = critical;
    u.Price = 50;
    u.NumberOfAmmoToReload = 6;
    return u;
}

TEST(UnitRules, BoughtLevelsGiveTheEffectiveStats) {
    struct Case {
        const char* what;
        // The levels stand in the order health, damage, attack speed, range, critical, after the
        // unit's id.
        Levels levels;
        float health, damage, attackSpeed, range, critical;
    };
    const UnitData base = Base(100, 15, 20, 300, 5);
    // Health and damage grow by 20 % a level, range by 8 % and critical by 10 %, compounded;
    // attack speed gains a flat 5 here. Health 3 is 100 x 1.2^3 = 172.8. Results are rounded to
    // one decimal, once at the end: range 5 is 300 x 1.08^5 = 440.798, so 440.8, while rounding
    // after each level would give 440.7.
    const Case cases[] = {
        {"nothing bought", {"01", 0, 0, 0, 0, 0}, 100, 15, 20, 300, 5},
        {"health 3", {"01", 3, 0, 0, 0, 0}, 172.8f, 15, 20, 300, 5},
        {"damage 2", {"01", 0, 2, 0, 0, 0}, 100, 21.6f, 20, 300, 5},
        {"range 5", {"01", 0, 0, 0, 5, 0}, 100, 15, 20, 440.8f, 5},
        {"critical 4", {"01", 0, 0, 0, 0, 4}, 100, 15, 20, 300, 7.3f},
        {"attack speed 4", {"01", 0, 0, 4, 0, 0}, 100, 15, 40, 300, 5},
        {"attack speed 10", {"01", 0, 0, 10, 0, 0}, 100, 15, 70, 300, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UnitData r = UnitDataController::WithUpgrades(base, c.levels);
        // Compared exactly, so the rounding must end on the same float as the literal.
        EXPECT_EQ(r.Health, c.health);
        EXPECT_EQ(r.Damage, c.damage);
        EXPECT_EQ(r.AttackSpeed, c.attackSpeed);
        EXPECT_EQ(r.Range, c.range);
        EXPECT_EQ(r.Critical, c.critical);
        EXPECT_EQ(r.Price, 50);
        EXPECT_EQ(r.NumberOfAmmoToReload, 6);
    }
}

TEST(UnitRules, InBattleLevelUpGrowsTheUnitsOwnRecord) {
    UnitData d = Base(172.8f, 21.6f, 40, 300, 5);
    // Changes the record it is given and returns a reference to it, so callers must pass a copy
    // when the original has to stay.
    UnitData& same = UnitDataController::UpgradeInGameplay(d, 1);
    EXPECT_EQ(&same, &d);
    // 172.8 x 1.12 = 193.536, rounded to 193.5.
    EXPECT_EQ(d.Health, 193.5f);  // 12 % a step
    EXPECT_EQ(d.Damage, 24.2f);
    EXPECT_EQ(d.AttackSpeed, 43.0f);
    EXPECT_EQ(d.Range, 324.0f);  // full 8 %
    EXPECT_EQ(d.Critical, 5.5f);
    // The attack-speed step is taken once whatever the count.
    UnitData twice = Base(100, 10, 40, 300, 5);
    UnitDataController::UpgradeInGameplay(twice, 2);
    EXPECT_EQ(twice.AttackSpeed, 43.0f);
    // The count does compound here: 100 x 1.12^2 = 125.44, rounded to 125.4.
    EXPECT_EQ(twice.Health, 125.4f);
    EXPECT_EQ(UnitDataController::CalculateAttackSpeedPerUpgrade(40), 3.0f);
}

TEST(UnitRules, StarPriceDoublesPerLevel) {
    const int prices[] = {150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 76800};
    // The argument is the level already bought: level 0 asks 150 for the first step, and level 9
    // asks 150 x 2^9 = 76800.
    for (int level = 0; level < 10; ++level) EXPECT_EQ(UnitDataController::StarPrice(level), prices[level]) << level;
}

class UnitControllerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseFixtureCatalogs(w); }
    // The step after creation gives the controller its first frame, so tests see it after start-up
    // work such as registering its debug text.
    UnitDataController* Make() {
        auto* units = engine::GameObject::Create("Units")->AddComponent<UnitDataController>();
        w.Step();
        return units;
    }
    // The balances go into Prefs before the component is created, because it takes its starting
    // values from there.
    StatsController* Wallet(int stars, int gems) {
        engine::Prefs::SetInt("Star", stars);
        engine::Prefs::SetInt("Gem", gems);
        auto* stats = engine::GameObject::Create("Stats")->AddComponent<StatsController>();
        w.Step();
        return stats;
    }
    engine::testing::TestWorld w;
};

TEST_F(UnitControllerTest, LoadsTheCatalogueAndTheUsableUnits) {
    engine::Prefs::SetInt("LastLevel", 0);
    UnitDataController* units = Make();
    EXPECT_EQ(Master::UnitData.get(), units);
    ASSERT_EQ(units->totalUnit, 3);
    // The list is the collection's own list under a second name, not a copy, so a change through
    // one shows in the other.
    EXPECT_EQ(&units->listUnitData, &units->unitDataCollection.ListUnitsData);
    const UnitData& first = units->listUnitData[0];
    EXPECT_EQ(first.UnitName, "测试步兵");
    EXPECT_EQ(first.NumberOfAmmoToReload, -1);
    EXPECT_EQ(first.TimeCountdownSelect, 2.5f);
    EXPECT_EQ(units->listUnitData[1].Critical, 0.0f);  // absent in the file
    ASSERT_EQ(units->listUnitAvailable.size(), 1u);
    EXPECT_EQ(units->listUnitAvailable[0].UnitID, "01");

    engine::Prefs::SetInt("LastLevel", 2);  // level 3 is open: units unlocking at 3 are usable
    // The usable units are a stored list: after "LastLevel" changes it must be rebuilt with this
    // call.
    units->LoadUnitAvaiable();
    EXPECT_EQ(units->listUnitAvailable.size(), 3u);
    EXPECT_FALSE(units->GetUnitDataByID("04"));
    // Ids are compared as text, so "1" does not match "01".
    EXPECT_FALSE(units->GetUnitDataByID("1"));
    EXPECT_EQ(units->GetUnitDataByID("03")->UnitName, "测试狙击手");
}

TEST_F(UnitControllerTest, StoredLevelsAreReadUnderTheirKeys) {
    // The keys are built from unit id and stat name, so renaming either would lose the stored
    // levels.
    engine::Prefs::SetInt("Unit_01_Upgrade_Health", 3);
    engine::Prefs::SetInt("Unit_01_Upgrade_Damage", 2);
    engine::Prefs::SetInt("Unit_01_Upgrade_AttackSpeed", 4);
    engine::Prefs::SetInt("Unit_01_Upgrade_Range", 5);
    engine::Prefs::SetInt("Unit_01_Upgrade_Critical", 4);
    engine::Prefs::SetInt("Unit_02_Upgrade_Health", 1);
    UnitDataController* units = Make();
    auto levels = units->GetUnitUpgradeDataByID("01");
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->Health, 3);
    EXPECT_EQ(units->GetCurrentUpgradedStats("01", "Range"), 5);
    // An unknown stat or unit counts as level 0 instead of failing.
    EXPECT_EQ(units->GetCurrentUpgradedStats("01", "Speed"), 0);
    EXPECT_EQ(units->GetCurrentUpgradedStats("09", "Health"), 0);
    // Three health levels are stored, so the next one costs 150 x 2^3 = 1200.
    EXPECT_EQ(units->GetStarRequireUpgrade("01", "Health"), 1200);

    auto effective = units->GetUnitDataWithUpgradeByID("01");
    ASSERT_TRUE(effective);
    EXPECT_EQ(effective->Health, 172.8f);
    EXPECT_EQ(effective->Damage, 21.6f);
    EXPECT_EQ(effective->AttackSpeed, 40.0f);
    EXPECT_EQ(effective->Range, 440.8f);
    EXPECT_EQ(effective->Critical, 7.3f);
    // One level on the catalogue's 160: 160 x 1.2 = 192.
    EXPECT_EQ(units->GetUnitDataWithUpgradeByID("02")->Health, 192.0f);
    EXPECT_FALSE(units->GetUnitDataWithUpgradeByID("07"));

    // A unit's own level-up never touches the catalogue.
    UnitData own = *effective;
    units->GetUnitDataAfterUpgradeInGameplay(own, 1);
    EXPECT_EQ(own.Health, 193.5f);
    EXPECT_EQ(units->listUnitData[0].Health, 100.0f);
    // Effective stats are worked out from the catalogue again, so they do not include the battle
    // growth of the copy.
    EXPECT_EQ(units->GetUnitDataWithUpgradeByID("01")->Health, 172.8f);
}

TEST_F(UnitControllerTest, PurchaseChargesStarsAndRefusesWhatTheWalletCannotPay) {
    StatsController* stats = Wallet(500, 0);
    UnitDataController* units = Make();

    auto first = units->doUpgradeUnitData("01", "Health");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Health, 120.0f);
    // 500 - 150 = 350; the second level then costs 300 and leaves 50.
    EXPECT_EQ(stats->Star(), 350);
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Health"), 1);

    auto second = units->doUpgradeUnitData("01", "Health");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Health, 144.0f);
    EXPECT_EQ(stats->Star(), 50);

    // The third level costs 600: not bought, nothing stored, nothing charged.
    EXPECT_FALSE(units->doUpgradeUnitData("01", "Health"));
    EXPECT_EQ(stats->Star(), 50);
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Health"), 2);
    EXPECT_EQ(units->GetCurrentUpgradedStats("01", "Health"), 2);

    // Spending is no star gain for the quest, and unknown names buy nothing.
    EXPECT_EQ(engine::Prefs::GetInt("CurrentProgressValueQuest_09"), 0);
    // Refused purchases return an empty result, whether the name is unknown or the stars are too
    // few.
    EXPECT_FALSE(units->doUpgradeUnitData("01", "Speed"));
    EXPECT_FALSE(units->doUpgradeUnitData("07", "Health"));
    EXPECT_EQ(stats->Star(), 50);

    // The purchase is on disk at once.
    w.ReloadPrefs();
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Health"), 2);
    EXPECT_EQ(engine::Prefs::GetInt("Star"), 50);
}

TEST_F(UnitControllerTest, PriceEqualToTheBalanceIsPaid) {
    StatsController* stats = Wallet(150, 0);
    UnitDataController* units = Make();
    EXPECT_TRUE(units->doUpgradeUnitData("03", "Critical"));
    // A price equal to the balance is accepted and may bring it down to exactly 0.
    EXPECT_EQ(stats->Star(), 0);
    EXPECT_EQ(units->GetUnitDataWithUpgradeByID("03")->Critical, 16.5f);
}

TEST_F(UnitControllerTest, UnlocksByLevelAndTheTotalValue) {
    UnitDataController* units = Make();
    // Only units that unlock at exactly this level are returned, not those opened earlier; level 2
    // therefore gives none.
    const auto atThree = units->GetUnlockUnitAtLevel(3);
    ASSERT_EQ(atThree.size(), 2u);
    // A dash follows each id, the last one too, so code that splits this text must expect an empty
    // tail.
    EXPECT_EQ(UnitDataController::JoinIDs(atThree), "02-03-");
    EXPECT_TRUE(units->GetUnlockUnitAtLevel(2).empty());
    EXPECT_EQ(UnitDataController::JoinIDs({}), "");

    // Only usable units count: unit 01 alone, 100 + 15 + 20 + 300 + 5.
    engine::Prefs::SetInt("LastLevel", 0);
    EXPECT_EQ(units->GetTotalValue(), 440);
    engine::Prefs::SetInt("LastLevel", 2);
    // The sum is 440 + 490 + 1275 = 2205. No explicit reload is needed here, so the total follows
    // "LastLevel" by itself.
    EXPECT_EQ(units->GetTotalValue(), 440 + (160 + 8 + 62 + 260 + 0) + (80 + 60 + 20 + 1100 + 15));
}

TEST_F(UnitControllerTest, SaveWritesTheCatalogueInItsOwnFormat) {
    UnitDataController* units = Make();
    units->Save(units->unitDataCollection);
    const auto path = w.dataFolder() / "Resources/Data/Characters/UnitData.xml";
    EXPECT_TRUE(w.LogContains("Saved XML to " + path.string()));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The saved text goes back through the catalogue reader, so writer and reader must agree on
    // the format, including non-ASCII names and fractions.
    const auto back = UnitDataController::ReadCatalog(text, path.string());
    ASSERT_EQ(back.ListUnitsData.size(), 3u);
    EXPECT_EQ(back.ListUnitsData[2].Range, 1100.0f);
    EXPECT_EQ(back.ListUnitsData[0].UnitName, "测试步兵");
    EXPECT_EQ(back.ListUnitsData[0].TimeCountdownSelect, 2.5f);
}

TEST_F(UnitControllerTest, SecondControllerKeepsRunningBesideTheFirst) {
    UnitDataController* first = Make();
    UnitDataController* second = Make();
    // The slot keeps the older controller. The younger one still loads its catalogue and is not
    // destroyed.
    EXPECT_EQ(Master::UnitData.get(), first);
    EXPECT_EQ(second->totalUnit, 3);
    EXPECT_FALSE(second->destroyPending());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(UnitControllerTest, WinAnnouncesTheUnitsOfTheNextLevel) {
    testing::DialogStage stage({"NewUnitUnlockDialog"});
    UnitDataController* units = Make();
    int after = 0;

    engine::Prefs::SetInt("LastLevel", 1);  // level 2 opens: no unit unlocks there
    units->CheckUnitUnlock([&] { ++after; });
    // With no unit to announce, the continuation runs within the call, without waiting for a
    // frame.
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(stage.OpenDialogs().empty());
    units->CheckUnitUnlock(nullptr);  // nothing to run, nothing shown

    engine::Prefs::SetInt("LastLevel", 2);  // level 3 opens: units 02 and 03 together
    units->CheckUnitUnlock([&] { ++after; });
    ASSERT_EQ(stage.OpenDialogs(), std::vector<std::string>{"NewUnitUnlockDialog"});
    ASSERT_EQ(testing::RecordingDialog::opened.size(), 1u);
    // Both units share one dialog, which gets their ids as a single joined argument.
    EXPECT_EQ(testing::RecordingDialog::opened[0], std::vector<std::string>{"02-03-"});
    w.StepSeconds(0.5);
    EXPECT_EQ(after, 1) << "the continuation waits for the dialog";
    stage.CloseTop();
    // The continuation follows the closing of the dialog with some delay, so time has to pass
    // before it is counted.
    w.StepSeconds(0.6);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(stage.OpenDialogs().empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(UnitControllerTest, StartRegistersTheTotalValueAsDebugText) {
    engine::Prefs::SetInt("LastLevel", 0);
    UnitDataController* units = Make();
    framework::QezDebugger* debugger = framework::QezDebugger::GetInstance();
    ASSERT_NE(debugger, nullptr);
    ASSERT_EQ(debugger->debuggerFuncList.size(), 1u);
    // The registered entry is a function that builds its text when asked. 440 is the sum of unit
    // 01's five stats, the only usable unit at this progress.
    EXPECT_EQ(debugger->debuggerFuncList[0](), std::optional<std::string>("TotalValue: 440"));
    engine::Object::Destroy(units->gameObject());
    // Destruction takes effect with this step. The function stays in the debugger's list after its
    // controller is gone, so it has to notice that and return nothing.
    w.Step();
    EXPECT_EQ(debugger->debuggerFuncList[0](), std::nullopt);  // a gone catalogue adds no line
}

}  // namespace
}  // namespace game
