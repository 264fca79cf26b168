/*
 * Loads the current level and spawns its enemies wave by wave. SetLevelInfo has to run before
 * StartInitEnenmy, because InitEnemy stops at once while totalWaves is 0. InitEnemy waits for a
 * sequence's delay, SpawnSequence creates its enemies and queues the next sequence, and after a
 * wave's last one CheckEnemyExistAndStartNewWave polls until no enemy is left. The delayed steps
 * hold the controller by Ref and do nothing once it is gone.
 */
#include "game/battle/LevelController.h"

#include <stdexcept>

#include "game/battle/EnemyController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/shell/Master.h"

namespace game {

void LevelController::Awake() {}

void LevelController::Start() {
    Master::TakeSlotIfEmpty(Master::Level, this);
    SetLevelInfo();
}

// Also builds the lanes and sets the battle's gold to the level's initial amount. Waves of 2, 0
// and 3 sequences give totalWaves 3 and totalSequences 5.
void LevelController::SetLevelInfo() {
    if (!Master::IsLive(Master::LevelData)) throw std::runtime_error("LevelController: no level catalogue");
    LevelDataController& levels = *Master::LevelData;
    currentLevelData = levels.GetLevelDataByIndex(levels.currentLevel);
    totalWaves = static_cast<int>(currentLevelData.ListWaves.size());
    totalSequences = 0;
    for (auto& w : currentLevelData.ListWaves) totalSequences += static_cast<int>(w.ListSequences.size());
    totalSequenceIndex = 0;
    Master::Lane->SetLane(currentLevelData.NumberOfLanes, currentLevelData.NumberOfPositionsCanBuildUnitInLane);
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->gold = currentLevelData.InitialGold;
}

void LevelController::StartInitEnenmy() { InitEnemy(0, 0); }

// `w` and `s` count from 0. Going past the last wave ends the spawning.
void LevelController::InitEnemy(int w, int s) {
    if (w >= totalWaves) return;
    const auto& wave = currentLevelData.ListWaves[static_cast<size_t>(w)];
    // A wave without sequences has nothing to wait for: the next one follows it at once, so an
    // empty wave in the middle of a level does not end the spawning.
    if (s == 0 && wave.ListSequences.empty()) {
        InitEnemy(w + 1, 0);
        return;
    }
    if (s >= static_cast<int>(wave.ListSequences.size())) return;
    isCheckingEnemyExistToStartNewWave = false;
    // Counted from the previous sequence's spawn, not from the start of the wave: times of 2 and 3
    // spawn after 2 and 5 s.
    const float delay = wave.ListSequences[static_cast<size_t>(s)].Time;
    Master::WaitAndDo(
        delay,
        [self = engine::Ref<LevelController>::From(this), w, s] {
            if (LevelController* me = self.get()) me->SpawnSequence(w, s);
        },
        this);
}

void LevelController::SpawnSequence(int w, int s) {
    const auto& wave = currentLevelData.ListWaves[static_cast<size_t>(w)];
    const auto& seq = wave.ListSequences[static_cast<size_t>(s)];
    ++totalSequenceIndex;
    GameplayController& battle = *Master::Gameplay;
    engine::GameObject* enemiesRoot = battle.enemiesRoot.get();
    const float spawnX = battle.outOfScreenPos[2].get()->transform()->localPosition().x;
    for (const auto& entry : seq.ListEnemyAtSequence) {
        const std::string id = entry.EnemyID.value_or("");
        Prefab prefab = Master::GetEnemyPrefabByID(id);
        if (!prefab) throw std::runtime_error("no enemy template for id \"" + id + "\"");
        engine::GameObject* row = Master::Lane->positionOfLane.at(entry.Lane).get();
        engine::GameObject* enemy = prefab.AddChild(enemiesRoot);
        enemy->transform()->SetLocalPosition({spawnX, row->transform()->localPosition().y - 30, 0});
        if (auto* ec = enemy->GetComponent<EnemyController>()) ec->status.CurrentLane = entry.Lane;
        // The wave check searches the lanes, so an enemy left out here would not hold back the
        // next wave. The lane must be the one stored in CurrentLane.
        Master::Lane->SetCharacterAtLane(enemy, entry.Lane);
    }
    if (s + 1 < static_cast<int>(wave.ListSequences.size())) InitEnemy(w, s + 1);
    else if (!isCheckingEnemyExistToStartNewWave) CheckEnemyExistAndStartNewWave(w, s + 1);
}

// Looks again every 0.5 s by scheduling itself. The next wave's first delay starts only when a
// look finds the lanes free of enemies; after the last wave InitEnemy simply returns.
void LevelController::CheckEnemyExistAndStartNewWave(int w, int s) {
    isCheckingEnemyExistToStartNewWave = true;
    Master::WaitAndDo(
        0.5f,
        [self = engine::Ref<LevelController>::From(this), w, s] {
            LevelController* me = self.get();
            if (!me) return;
            if (Master::Lane->isExistCharacterByTagInAllLane("Enemy")) me->CheckEnemyExistAndStartNewWave(w, s);
            else me->InitEnemy(w + 1, 0);
        },
        this);
}

}  // namespace game
