// The game's still screens in a real window under a private X server: once the title screen and
// the level map have settled, their frames leave the picture on screen as it is (at most one
// picture in 60 frames), while a battle in play draws every frame.
#include <gtest/gtest.h>

#include <memory>

#include "StartUpSupport.h"
#include "app/Xvfb.h"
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

class StillScreenWindowTest : public ::testing::Test {
protected:
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;
    testing_support::Xvfb x;
    engine::testing::TestWorld tw;
    std::unique_ptr<engine::Backend> backend;

    void SetUp() override {
        ASSERT_TRUE(x.ok()) << x.error();
        game::UIController::Dialog::Reset();
        Master::defaultPanelMenu = 0;
        std::string error;
        engine::SdlOptions o;  // a 1280x720 window
        o.vsync = false;
        backend = engine::CreateSdlBackend(o, error);
        ASSERT_TRUE(backend) << error;
        engine::Renderer::Attach(tw.world(), backend.get());
        tw.world().SetInputSource([this] { return backend->PollEvents(); });
        game::RegisterScenes(tw.world());
        game::RegisterPlayScene(tw.world());
    }
    void TearDown() override {
        engine::Renderer::Detach(tw.world());
        tw.world().Clear();
        backend.reset();
        game::UIController::Dialog::Reset();
        engine::Log::SetEnabled(true);
    }
    // Steps until 30 frames in a row have made no picture; false when that takes too long (a
    // screen that keeps changing never settles).
    bool Settle() {
        int still = 0;
        return tw.StepUntil(
            [&] {
                still = backend->frameStats().pictures ? 0 : still + 1;
                return still >= 30;
            },
            1200);
    }
    // Pictures made over the next `frames` frames.
    int Pictures(int frames) {
        int made = 0;
        for (int i = 0; i < frames; ++i) {
            tw.Step();
            made += backend->frameStats().pictures;
        }
        return made;
    }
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
    ASSERT_TRUE(tw.StepUntil([] { return Master::isGameStart && Master::Gameplay; }, 600)) << "the battle did not start";
    tw.StepSeconds(8);  // the first enemies walk in
    EXPECT_EQ(Pictures(60), 60) << "a battle in play changes every frame";
}

}  // namespace
