#pragma once
// The game's scenes in a real 1280x720 window on a private X server: no dialog left from an
// earlier test, the home panel first in the menu, the start, menu and battle scenes registered.
#include "engine/Log.h"
#include "game/Scenes.h"
#include "game/battle/PlayScene.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "tests/engine/DrawingFixtures.h"
#include "tests/game/GameTestWorld.h"

namespace game_window {

class GameWindowFixture : public testing_support::WindowFixture {
protected:
    game_testing::GameProcessStateGuard gameState_;  // after the window fixture's world

    void SetUp() override {
        WindowFixture::SetUp();
        if (HasFatalFailure()) return;
        game::RegisterScenes(tw.world());
        game::RegisterPlayScene(tw.world());
    }
    void TearDown() override {
        WindowFixture::TearDown();
        engine::Log::SetEnabled(true);
    }
};

}  // namespace game_window
