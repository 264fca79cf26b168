// A player's round trip through the real scenes: the start scene hands over to the menu, level 1
// is started from the map and won, the menu comes back with level 2 open and the stars shown, and
// the stars just won buy a unit upgrade.
#include "MenuTestFixture.h"
#include "tests/game/CloseAnnouncements.h"

#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/RewardController.h"
#include "game/menus/UnitPanelController.h"
#include "game/shell/LevelDataController.h"

namespace menutest {
namespace {

class MenuFlowTest : public MenuFixture {};

TEST_F(MenuFlowTest, MenuToLevelOneWonBackToTheMapThenAnUpgradeWithTheStarsWon) {
    Store({{"Star", 100}, {"Gem", 0}});
    EnterMenu();
    tw.StepSeconds(2);  // the energy countdown has started
    ASSERT_EQ(stats()->Energy(), 5);

    // The map: level 1 is the only one open.
    GameObject* level1 = Find("LevelSelect_1", panel(0));
    TapOn(level1);
    ASSERT_TRUE(
        tw.StepUntil([] { return engine::SceneManager::ActiveSceneName() == "Play" && Master::Gameplay; }, 300));
    EXPECT_EQ(Master::LevelData->currentLevel, 1);

    // The battle starts once the doors are open; one unit at the head of each lane wins level 1.
    WinLevelOneWithTwoUnits();
    ASSERT_FALSE(HasFatalFailure());
    game::LevelCompleteDialog* result = Result();
    ASSERT_TRUE(result->victory());
    const int starsWon = result->starReward();
    EXPECT_EQ(starsWon, game::RewardController::StarReward(1, result->starCount()));
    EXPECT_EQ(stats()->Energy(), 4);  // the battle spent one

    // Back to the menu through the result dialog's menu button.
    GameObject* menuButton = Master::GetChildByName(result->gameObject(), "MenuButton");
    ASSERT_NE(menuButton, nullptr);
    tw.Tap(game::UIController::Dialog::camera->WorldToScreenPoint(menuButton->transform()->position()));
    ASSERT_TRUE(tw.StepUntil(
        [] { return engine::SceneManager::ActiveSceneName() == game::kMenuScene && Master::UIMenu; }, 300));
    tw.StepSeconds(1.5);  // the doors open again

    // The map: level 1 shows the stars won, level 2 is open, level 3 is not.
    EXPECT_EQ(Master::LevelData->lastLevel, 1);
    EXPECT_EQ(
        Master::GetChildByName(Find("LevelSelect_1", panel(0)), "Star")->GetComponent<ui::Texture>()->mainTexture(),
        "Textures/UI/Menu/Stars/3");
    EXPECT_EQ(game::LevelDataController::GetStarAtLevel(1), 3);
    EXPECT_TRUE(Shown(Find("LevelSelect_2", panel(0))));
    EXPECT_FALSE(Shown(Find("LevelSelect_3", panel(0))));
    EXPECT_EQ(menu()->starLabel->text, std::to_string(100 + starsWon));

    // The unit panel: the stars just won buy one level of Damage for unit 01 at 150.
    OpenThroughDoors("UnitButton");
    auto* units = PanelController<game::UnitPanelController>(1);
    auto& damage = units->upgradeStats.listUpgradeStatsDetail.at("Damage");
    ASSERT_TRUE(damage.upgradeButtonPanel->gameObject()->GetComponentInChildren<ui::Collider>(true)->enabled());
    TapOn(Find("Hit", damage.row.get()));
    EXPECT_EQ(engine::Prefs::GetInt("Unit_01_Upgrade_Damage", -1), 1);
    for (const char* other : {"Health", "AttackSpeed", "Range", "Critical"})
        EXPECT_EQ(engine::Prefs::GetInt(std::string("Unit_01_Upgrade_") + other, 0), 0) << other;
    EXPECT_EQ(stats()->Star(), 100 + starsWon - 150);
    EXPECT_EQ(engine::Prefs::GetInt("Star", -1), 100 + starsWon - 150);
    EXPECT_EQ(damage.starRequire->text, "300");
}

}  // namespace
}  // namespace menutest
