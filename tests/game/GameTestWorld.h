#pragma once
// A test world for the game: the engine's test world plus the game's state kept per process
// (statics outside any world), forgotten when the world is made and again when it goes.
#include <utility>

#include "engine/testing/Harness.h"
#include "tests/framework/FrameworkProcessState.h"
#include "game/shell/Master.h"
#include "game/shell/UIController.h"

namespace game_testing {

// Forgets the game's state kept per process: the dialog layer (its root, camera, panels and the
// list of open dialogs), the registry's flags (battle running, battle ended, the menu panel the
// menu scene opens first) and what the framework loads once (the app configuration and the config
// tables, which the next start loads afresh). The registry's slots are handles that read as empty
// once their world has gone.
inline void ResetGameProcessState() {
    framework_testing::ResetFrameworkProcessState();
    game::UIController::Dialog::Reset();
    game::Master::isGameStart = false;
    game::Master::isLevelComplete = false;
    game::Master::defaultPanelMenu = 0;
}

// Resets the game's per-process state on construction and on destruction. A member of a fixture
// whose world comes from elsewhere (a window fixture): declared after that world, it resets once
// the world exists and again before the world goes.
using GameProcessStateGuard = framework_testing::ProcessStateGuard<&ResetGameProcessState>;

// The engine's test world with the game's per-process state reset once the world exists and
// again before it is torn down (so objects the world destroys never see a stale dialog layer
// from an earlier test, and the next test finds none).
class GameTestWorld : public engine::testing::TestWorld {
public:
    explicit GameTestWorld(engine::testing::HarnessOptions options = {}) : TestWorld(std::move(options)) {}

private:
    GameProcessStateGuard guard_;
};

}  // namespace game_testing
