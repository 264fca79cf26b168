#pragma once
// A battle driven through the real "Play" scene on the test harness's virtual clock, with a
// scripted player who drags unit cards onto named slots by pointer at given frames.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/Scenes.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayScene.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/Scenes.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "tests/game/GameTestWorld.h"

namespace battletest {

// One placement: at `frame` (counted from the scene's start), drag the card of `unitID` onto
// the slot `position` (from 1) of lane `lane`.
struct Placement {
    int frame;
    std::string unitID;
    int lane;
    int position;
};

// What a finished battle left behind.
struct Outcome {
    bool finished = false;
    bool victory = false;
    int stars = 0;
    int gold = 0;
    int unitsDead = 0;
    int zombiesEscaped = 0;
    std::int64_t resultFrame = 0;  // frame on which the result dialog opened
};

class Battle {
public:
    // `prepare` may change the catalogues and the wallet before the scene loads.
    explicit Battle(int level = 1, std::uint64_t seed = 1, int lastLevel = -1,
                    std::function<void(game::LevelDataController&)> prepare = nullptr)
        : tw_(engine::testing::HarnessOptions{"Android", seed, false}) {
        game::RegisterScenes(tw_.world());
        game::RegisterPlayScene(tw_.world());
        tw_.world().RegisterScene("Menu", [] {});
        game::BuildServices();
        tw_.Step(1);
        auto& levels = *game::Master::LevelData;
        levels.currentLevel = level;
        if (lastLevel >= 0) levels.lastLevel = lastLevel;
        game::Master::Stats->SetEnergy(5);
        if (prepare) prepare(levels);
        tw_.world().LoadScene(game::kPlayScene);
        tw_.Step(2);
        startFrame_ = tw_.world().frameCount();
    }
    engine::testing::TestWorld& tw() { return tw_; }
    game::GameplayController& driver() { return *game::Master::Gameplay; }
    game::LevelController& level() { return *game::Master::Level; }
    game::LaneController& lanes() { return *game::Master::Lane; }
    std::int64_t frame() { return tw_.world().frameCount() - startFrame_; }

    engine::Vec2 ScreenOf(engine::GameObject* go) {
        return driver().camera->WorldToScreenPoint(go->transform()->position());
    }
    engine::GameObject* Card(const std::string& unitID) {
        return game::Master::GetChildByName(driver().gameplayRoot.get(), "UnitSelect_" + unitID);
    }
    engine::GameObject* Slot(int lane, int position) {
        engine::GameObject* row = lanes().positionOfLane.at(lane).get();
        return game::Master::GetChildByName(row, "Position_" + std::to_string(position));
    }
    // Press on the card, move in three frames to the slot, release there.
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        tw_.PointerDown(from);
        tw_.Step(1);
        for (int k = 1; k <= 3; ++k) {
            tw_.MovePointer(from + (to - from) * (static_cast<float>(k) / 3));
            tw_.Step(1);
        }
        tw_.PointerUp(to);
        tw_.Step(1);
    }
    void Place(const std::string& unitID, int lane, int position) {
        Drag(ScreenOf(Card(unitID)), ScreenOf(Slot(lane, position)));
    }
    // Waits for the title to end, then stops the spawner and takes every enemy off the field, so
    // that a test puts on it exactly what it watches.
    void StopSpawner() {
        EXPECT_TRUE(tw_.StepUntil([] { return game::Master::isGameStart; }, 600));
        level().StopAllCoroutines();
        level().CancelInvoke();
        level().SetEnabled(false);
        for (engine::Transform* t : driver().enemiesRoot->transform()->children())
            engine::Object::Destroy(t->gameObject());
    }

    // An enemy of `id` put on `lane` at local x `x` the way the spawner puts one (just below the
    // lane's row), one frame run after it.
    game::EnemyController* AddEnemy(const std::string& id, int lane, float x) {
        engine::GameObject* row = lanes().positionOfLane.at(lane).get();
        engine::GameObject* e = game::Master::GetEnemyPrefabByID(id).AddChild(driver().enemiesRoot.get());
        e->transform()->SetLocalPosition({x, row->transform()->localPosition().y - 30, 0});
        auto* ec = e->GetComponent<game::EnemyController>();
        ec->status.CurrentLane = lane;
        lanes().SetCharacterAtLane(e, lane);
        tw_.Step(1);
        return ec;
    }

    game::LevelCompleteDialog* Result() {
        for (auto& r : game::UIController::Dialog::listDialogShowing)
            if (engine::GameObject* d = r.get())
                if (auto* c = d->GetComponent<game::LevelCompleteDialog>()) return c;
        return nullptr;
    }

    // Plays the script and runs until the result dialog has opened (or `maxSeconds` pass).
    Outcome Play(std::vector<Placement> script, double maxSeconds = 400) {
        Outcome out;
        size_t next = 0;
        const auto limit = static_cast<std::int64_t>(maxSeconds * 60);
        while (frame() < limit) {
            if (next < script.size() && frame() >= script[next].frame) {
                Place(script[next].unitID, script[next].lane, script[next].position);
                ++next;
                continue;
            }
            tw_.Step(1);
            if (auto* r = Result()) {
                out.finished = true;
                out.victory = r->victory();
                out.stars = r->starCount();
                out.resultFrame = frame();
                break;
            }
        }
        out.gold = driver().gold;
        out.unitsDead = driver().unitsDead;
        out.zombiesEscaped = driver().zombiesEscaped;
        return out;
    }

private:
    game_testing::GameTestWorld tw_;
    std::int64_t startFrame_ = 0;
};

}  // namespace battletest
