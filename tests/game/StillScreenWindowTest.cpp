// The game's still screens in a real window under a private X server: once the title screen and
// the level map have settled, their frames leave the picture on screen as it is (at most one
// picture in 60 frames), while a battle in play draws every frame.
#include <gtest/gtest.h>

#include <memory>

#include "GameWindowFixture.h"
#include "StartUpSupport.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/Scenes.h"
#include "game/battle/PlayScene.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"

namespace {

using game::Master;

class StillScreenWindowTest : public game_window::GameWindowFixture {
protected:
    // Steps until 30 frames in a row have made no picture; false when that takes too long (a
    // screen that keeps changing never settles).
    bool Settle() { return testing_support::Settle(tw, *backend, 1200); }
    // Pictures made over the next `frames` frames.
    int Pictures(int frames) { return testing_support::Pictures(tw, *backend, frames); }
};

TEST_F(StillScreenWindowTest, TheTitleAndTheMapStandStillAndABattleDrawsEveryFrame) {
    startup_support::ReturningPlayer();
    game::BuildFirstScene(tw.world());
    tw.StepSeconds(2);
    ASSERT_TRUE(Settle()) << "the title screen stands still";
    EXPECT_LE(Pictures(60), 1) << "the title screen stands still";

    ASSERT_TRUE(tw.StepUntil(
        [] {
            engine::Log::SetEnabled(true);
            startup_support::PressPlayOnTitle();
            return engine::SceneManager::ActiveSceneName() == game::kMenuScene && Master::UIMenu;
        },
        600));
    tw.StepSeconds(2);
    ASSERT_TRUE(Settle()) << "the level map stands still";
    EXPECT_LE(Pictures(60), 1) << "the level map stands still";

    engine::SceneManager::LoadScene(game::kPlayScene);
    ASSERT_TRUE(tw.StepUntil([] { return Master::isGameStart && Master::Gameplay; }, 600))
        << "the battle did not start";
    tw.StepSeconds(8);  // the first enemies walk in
    EXPECT_EQ(Pictures(60), 60) << "a battle in play changes every frame";
}

}  // namespace
