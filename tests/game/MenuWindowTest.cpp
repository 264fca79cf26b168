// The whole round trip in a real window under a private X server, the real pointer moved and
// clicked by xdotool: start scene -> menu -> level 1 -> result -> menu, checked by pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "tests/game/CloseAnnouncements.h"
#include "GameWindowFixture.h"
#include "StartUpSupport.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/Scenes.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/PlayScene.h"
#include "game/menus/MenuScene.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"

namespace {

using engine::Color;
using engine::GameObject;
using game::Master;

class MenuWindowTest : public game_window::GameWindowFixture {
protected:
    // Window pixels, origin top-left, of a screen point (origin bottom-left).
    static std::string At(engine::Vec2 screen) {
        return std::to_string(static_cast<int>(screen.x)) + " " + std::to_string(static_cast<int>(720 - screen.y));
    }
    void Click(engine::Vec2 screen) {
        ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 " + At(screen) + " click 1"), 0);
    }
    void Press(const char* what, engine::Vec2 screen) {
        ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 " + At(screen) + " " + what), 0);
        tw.Step(2);
    }
    Color Pixel(engine::Vec2 screen) {
        return backend->ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    static bool Green(Color c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }
    static bool Purple(Color c) { return c.b > c.g + 0.15f && c.r > c.g; }
    static float Brightness(Color c) { return c.r + c.g + c.b; }
    engine::Vec2 MenuScreenOf(GameObject* go) {
        return Master::UIMenu->camera->WorldToScreenPoint(go->transform()->position());
    }
    engine::Vec2 BattleScreenOf(GameObject* go) {
        return Master::Gameplay->camera->WorldToScreenPoint(go->transform()->position());
    }
    bool InMenu() { return engine::SceneManager::ActiveSceneName() == game::kMenuScene && Master::UIMenu; }
    game::LevelCompleteDialog* Result() {
        for (auto& r : game::UIController::Dialog::listDialogShowing)
            if (GameObject* d = r.get())
                if (auto* c = d->GetComponent<game::LevelCompleteDialog>()) return c;
        return nullptr;
    }
    // The real pointer drags the card of `unitID` onto slot `position` of `lane`.
    void Place(const std::string& unitID, int lane, int position) {
        GameObject* card = Master::GetChildByName(Master::Gameplay->gameplayRoot.get(), "UnitSelect_" + unitID);
        GameObject* slot =
            Master::GetChildByName(Master::Lane->positionOfLane.at(lane).get(), "Position_" + std::to_string(position));
        ASSERT_TRUE(card && slot);
        engine::Vec2 from = BattleScreenOf(card), to = BattleScreenOf(slot);
        Press("mousedown 1", from);
        for (int k = 1; k <= 3; ++k) Press("", from + (to - from) * (static_cast<float>(k) / 3));
        Press("mouseup 1", to);
    }
};

TEST_F(MenuWindowTest, StartMenuLevelOneResultAndBackToTheMapWithTheRealPointer) {
    backend->SaveScreenshot(x.display() + ".png");  // keeps every frame's pixels readable
    startup_support::ReturningPlayer();
    game::BuildFirstScene(tw.world());
    ASSERT_TRUE(tw.StepUntil(
        [this] {
            engine::Log::SetEnabled(true);
            startup_support::PressPlayOnTitle();
            return InMenu();
        },
        600));
    tw.StepSeconds(2);

    // The menu as drawn: the purple top bar, and the green button of level 1 on the map.
    EXPECT_TRUE(Purple(Pixel({500, 690})));
    GameObject* level1 = Master::GetChildByName(Master::UIMenu->panels[0].get(), "LevelSelect_1");
    engine::Vec2 level1At = MenuScreenOf(level1);
    EXPECT_TRUE(Green(Pixel(level1At + engine::Vec2{0, 30})));
    const float mapBrightness = Brightness(Pixel({640, 400}));

    // The real pointer on level 1: the doors, then the battle.
    Click(level1At);
    ASSERT_TRUE(tw.StepUntil([] { return Master::isGameStart && Master::Gameplay; }, 600)) << "level 1 did not start";
    tw.Step(30);
    Place("01", 1, 1);
    tw.Step(150);
    Place("01", 2, 1);
    // The battle plays itself out from here; the game clock runs eight times faster meanwhile
    // (the result dialog stops it, and its presentation runs in real time).
    tw.world().SetTimeScale(8);
    ASSERT_TRUE(tw.StepUntil(
        [this] {
            game::testing::CloseAnnouncements();
            return Result() && Result()->canClick();
        },
        200 * 60))
        << "no result";
    ASSERT_TRUE(Result()->victory());
    tw.Step(2);
    // The result dialog dims the field around it.
    EXPECT_LT(Brightness(Pixel({20, 360})), 1.2f);

    // Its menu button, clicked for real, leads back to the map.
    GameObject* menuButton = Master::GetChildByName(Result()->gameObject(), "MenuButton");
    ASSERT_NE(menuButton, nullptr);
    Click(game::UIController::Dialog::camera->WorldToScreenPoint(menuButton->transform()->position()));
    ASSERT_TRUE(tw.StepUntil([this] { return InMenu(); }, 600)) << "the menu did not come back";
    tw.StepSeconds(2);
    EXPECT_TRUE(Purple(Pixel({500, 690})));
    EXPECT_NEAR(Brightness(Pixel({640, 400})), mapBrightness, 0.3f);
    GameObject* level2 = Master::GetChildByName(Master::UIMenu->panels[0].get(), "LevelSelect_2");
    ASSERT_TRUE(level2 && level2->activeInHierarchy());
    EXPECT_TRUE(Green(Pixel(MenuScreenOf(level2) + engine::Vec2{0, 30}))) << "level 2 is open";
    // Level 1's strip shows three gold stars: each star's middle column has gold in it, not the
    // grey of a star not won.
    level1 = Master::GetChildByName(Master::UIMenu->panels[0].get(), "LevelSelect_1");
    ASSERT_NE(level1, nullptr);
    for (float dx : {-38.0f, 0.0f, 38.0f}) {
        int gold = 0;
        for (float dy = -74; dy <= -48; dy += 2) {
            Color c = Pixel(MenuScreenOf(level1) + engine::Vec2{dx, dy});
            gold += c.r > 0.9f && c.g > 0.75f && c.r - c.b > 0.3f ? 1 : 0;  // a won star's gold
        }
        EXPECT_GE(gold, 3) << "star at " << dx;
    }
}

}  // namespace
