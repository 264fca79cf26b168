// Menu costs: a cold start from the start scene to the first drawn frame of the menu with a full
// save (45 levels played, every unit and skill upgraded to the top), and one frame of the menu.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/Scenes.h"
#include "game/battle/PlayScene.h"
#include "game/menus/MenuScene.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "tests/game/StartUpSupport.h"

namespace {

using game::Master;

void StoreFullSave() {
    for (int n = 1; n <= 45; ++n) engine::Prefs::SetInt("StarAtLevel_" + std::to_string(n), 3);
    engine::Prefs::SetInt("LastLevel", 45);
    for (int u = 1; u <= 8; ++u)
        for (const char* s : {"Health", "Damage", "AttackSpeed", "Range", "Critical"})
            engine::Prefs::SetInt("Unit_0" + std::to_string(u) + "_Upgrade_" + s, 10);
    for (int k = 1; k <= 3; ++k) engine::Prefs::SetInt("UpgradeSkill_0" + std::to_string(k), 15);
    for (int e = 1; e <= 9; ++e) engine::Prefs::SetInt("EnemyUnlock_0" + std::to_string(e), 1);
    engine::Prefs::SetInt("Star", 99999);
    engine::Prefs::SetInt("Gem", 9999);
    engine::Prefs::Save();
    startup_support::ReturningPlayer();
}

// Whether the menu runs; on the title screen on the way, its play button is pressed.
bool InMenu() {
    startup_support::PressPlayOnTitle();
    return engine::SceneManager::ActiveSceneName() == game::kMenuScene && Master::UIMenu;
}

// From an empty world to the frame on which the menu is first drawn.
void BM_MenuColdStartFullSave(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        game::UIController::Dialog::Reset();
        auto tw = std::make_unique<engine::testing::TestWorld>();
        StoreFullSave();
        state.ResumeTiming();
        game::RegisterScenes(tw->world());
        game::RegisterPlayScene(tw->world());
        game::BuildFirstScene(tw->world());
        if (!tw->StepUntil(InMenu, 600)) {
            state.SkipWithError("the menu did not start");
            break;
        }
        tw->Step();  // the menu's first frame
        state.PauseTiming();
        tw.reset();
        game::UIController::Dialog::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuColdStartFullSave)->Unit(benchmark::kMillisecond);

// One frame of the home panel with every level open.
void BM_MenuFrame(benchmark::State& state) {
    game::UIController::Dialog::Reset();
    engine::testing::TestWorld tw;
    StoreFullSave();
    game::RegisterScenes(tw.world());
    game::BuildFirstScene(tw.world());
    if (!tw.StepUntil(InMenu, 600)) {
        state.SkipWithError("the menu did not start");
        return;
    }
    tw.StepSeconds(2);
    for (auto _ : state) tw.Step();
    game::UIController::Dialog::Reset();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
