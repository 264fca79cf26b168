#include "game/battle/GameplayController.h"

#include <stdexcept>

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelController.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/battle/UnitSelect.h"
#include "game/shell/EffectController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/Transition.h"
#include "game/shell/UIController.h"
#include "game/shell/UnitDataController.h"

namespace game {

namespace {
// Throws instead of returning null, so callers use the result without a check, and a missing
// object stops the load with its name in the message.
engine::GameObject* Need(engine::GameObject* parent, const char* name) {
    engine::GameObject* go = Master::GetChildByName(parent, name);
    if (!go) throw std::runtime_error(std::string("battle scene: no object \"") + name + "\"");
    return go;
}
}  // namespace

void GameplayController::Awake() {
    Master::TakeSlotIfEmpty(Master::Gameplay, this);
    Master::GameplayExit = Master::Gameplay;
    engine::GameObject* root = engine::GameObject::Find("Gameplay Root");
    if (!root) throw std::runtime_error("battle scene: no \"Gameplay Root\"");
    gameplayRoot = engine::Ref<engine::GameObject>::From(root);
    camera = engine::Ref<engine::Camera>::From(Need(root, "Camera")->GetComponent<engine::Camera>());
    unitsRoot = engine::Ref<engine::GameObject>::From(Need(root, "Units"));
    enemiesRoot = engine::Ref<engine::GameObject>::From(Need(root, "Enemies"));
    skillsRoot = engine::Ref<engine::GameObject>::From(Need(root, "Skills"));
    EffectController::battleCamera = camera;
    pool.SetHolder(root);

    RegisterMethod("GoldController", [this](const std::any&) { GoldController(); });
    RegisterMethod("CheckLevelComplete", [this](const std::any&) { CheckLevelComplete(); });

    if (Master::IsLive(Master::UnitData)) Master::UnitData->LoadUnitData();
    if (Master::IsLive(Master::SkillData)) Master::SkillData->LoadSkillData();
    if (Master::IsLive(Master::UnitData)) Master::UnitData->LoadUnitAvaiable();
    if (Master::IsLive(Master::SkillData)) Master::SkillData->LoadSkillsAvaiable();
}

void GameplayController::OnDestroy() { pool.Clear(); }

void GameplayController::Start() {
    engine::World::Require().SetTimeScale(1);
    SetUnitSelect();
    SetSkillSelect();
    gold = Master::Level->currentLevelData.InitialGold;
    StatsController& wallet = *Master::Stats;
    wallet.SetEnergy(wallet.Energy() - 1);
    wallet.SetTimesPlay(wallet.TimesPlay() + 1);
    Master::isGameStart = false;
    Master::isLevelComplete = false;
    GetOutOfScreenPos();

    // The doors that loaded this scene may still be opening: the title waits for them.
    Transition* doors = nullptr;
    for (engine::GameObject* go : engine::World::Require().Objects())
        if (auto* t = go->GetComponent<Transition>(); t && !go->destroyPending()) doors = t;
    if (doors)
        doors->tempOnComplete = [self = engine::Ref<GameplayController>::From(this)] {
            if (auto* me = self.get()) me->FirstLoadLevel();
        };
    else FirstLoadLevel();

    InvokeRepeating("GoldController", timePerGold, timePerGold);
    InvokeRepeating("CheckLevelComplete", 1, 1);
}

void GameplayController::SetUnitSelect() {
    engine::GameObject* grid = Need(gameplayRoot.get(), "UnitSelectGrid");
    Prefab card = Master::GetGameObjectInPrefabs("Characters/Units/UnitSelect");
    const int last = Master::LevelData->lastLevel;
    for (const auto& record : Master::UnitData->listUnitData) {
        engine::GameObject* go = card.AddChild(grid);
        go->SetName("UnitSelect_" + record.UnitID);
        auto* select = go->GetComponentInChildren<UnitSelect>(true);
        if (!select) throw std::runtime_error("unit card template without UnitSelect");
        // The record and the lock are set before SetInfo. With lastLevel 3, a unit with
        // UnlockAtLevel 4 is open and one with 5 is locked.
        select->unitData = record;
        select->isLock = record.UnlockAtLevel > last + 1;
        select->SetInfo();
    }
    if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
}

void GameplayController::SetSkillSelect() {
    engine::GameObject* grid = Need(gameplayRoot.get(), "SkillSelectGrid");
    Prefab card = Master::GetGameObjectInPrefabs("Skills/SkillSelect");
    const int last = Master::LevelData->lastLevel;
    for (const auto& record : Master::SkillData->listSkillsData) {
        engine::GameObject* go = card.AddChild(grid);
        go->SetName("SkillSelect_" + record.SkillID);
        auto* select = go->GetComponentInChildren<SkillSelect>(true);
        if (!select) throw std::runtime_error("skill card template without SkillSelect");
        // Skills follow the same lock rule as units, and again both fields are filled before
        // SetInfo.
        select->skillData = record;
        select->isLock = record.UnlockAtLevel > last + 1;
        select->SetInfo();
    }
    if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
}

void GameplayController::GetOutOfScreenPos() {
    const char* names[4] = {"OutOfScreenLeft", "OutOfScreenTop", "OutOfScreenRight", "OutOfScreenBottom"};
    for (int i = 0; i < 4; ++i)
        outOfScreenPos[static_cast<size_t>(i)] =
            engine::Ref<engine::GameObject>::From(Need(gameplayRoot.get(), names[i]));
}

void GameplayController::FirstLoadLevel() {
    auto start = [self = engine::Ref<GameplayController>::From(this)] {
        if (!self.get()) return;
        // The flag goes up before the spawner starts, so gold and the end test are active from the
        // first enemy on.
        Master::isGameStart = true;
        Master::isLevelComplete = false;
        if (Master::IsLive(Master::Level)) Master::Level->StartInitEnenmy();
    };
    // Without a battle screen (a bare test scene) the battle starts at once.
    if (Master::IsLive(Master::UIGameplay)) Master::UIGameplay->ShowLevelTitle(start);
    else start();
}

void GameplayController::GoldController() {
    if (Master::isGameStart) gold += 1;
}

void GameplayController::CheckLevelComplete() {
    if (!Master::isGameStart || Master::isLevelComplete) return;
    LevelController& level = *Master::Level;
    const bool allSpawned = level.totalSequenceIndex >= level.totalSequences;
    const bool over = (allSpawned && !Master::Lane->isExistCharacterByTagInAllLane("Enemy")) ||
                      unitsDead >= level.currentLevelData.NumberOfUnitsAllowedDead || zombiesEscaped >= 1;
    if (!over) return;
    Master::isGameStart = false;
    Master::isLevelComplete = true;
    Master::WaitAndDo(
        2.0f,
        [] {
            if (!Master::IsLive(Master::UI)) return;
            Master::UI->ShowDialog(UIController::Dialog::ListDialogs::LevelCompleteDialog, 0.6f, {}, nullptr, nullptr,
                                   UIController::ShowDialogType::FromTop, true, false, true);
        },
        this);
}

void GameplayController::ResumeGame() { engine::World::Require().SetTimeScale(1); }

bool GameplayController::BeginExit() {
    // When the UI is not live this fails before the flag is set, so a later attempt can still
    // succeed. After true, callers may use Master::UI without another check.
    if (isLeaving_ || !Master::IsLive(Master::UI)) return false;
    isLeaving_ = true;
    return true;
}

void GameplayController::GoToMenu() {
    if (!BeginExit()) return;
    Master::UI->Transition([] {
        // The time scale is restored inside the callback, just before the load, so a paused battle
        // stays frozen until then.
        engine::World::Require().SetTimeScale(1);
        engine::SceneManager::LoadScene("Menu");
    });
}

void GameplayController::GoToNextLevel() {
    if (!BeginExit()) return;
    Master::UI->Transition([] {
        // The level advances only when the transition reaches its callback, so a dropped second
        // tap cannot skip a level.
        if (Master::IsLive(Master::LevelData)) Master::LevelData->currentLevel += 1;
        engine::World::Require().SetTimeScale(1);
        engine::SceneManager::LoadScene("Play");
    });
}

void GameplayController::OpenEnergyDialog(std::function<void()> onCloseComplete) {
    Master::UI->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.5f, {"ReplayScene"}, nullptr,
                           std::move(onCloseComplete), UIController::ShowDialogType::FromTop, true, false, true);
}

bool GameplayController::OfferEnergyOver(DialogController& dialog) {
    if (isLeaving_ || Master::Stats->Energy() >= 1) return false;
    // Only a watched advert closes the energy dialog without a way of its own out of the battle.
    dialog.SetButtonsAnswer(false);
    OpenEnergyDialog([origin = engine::Ref<DialogController>::From(&dialog)] {
        if (DialogController* d = origin.get(); d && !d->isClosing()) d->SetButtonsAnswer(true);
    });
    return true;
}

void GameplayController::ReplayGame() {
    // Tested before the energy, so a tap during an exit cannot open the energy dialog. The energy
    // is in turn tested before BeginExit, so a refused replay leaves the other exits usable.
    if (isLeaving_) return;
    // The battle's own dialogs check the energy first, through OfferEnergyOver, and stay open under
    // the energy dialog; this check serves the other callers of GameplayExits::ReplayGame.
    if (Master::Stats->Energy() < 1) {
        OpenEnergyDialog();
        return;
    }
    if (!BeginExit()) return;
    Master::UI->Transition([] {
        engine::World::Require().SetTimeScale(1);
        engine::SceneManager::LoadScene(engine::World::Require().activeScene());
    });
}

bool GameplayController::CheckEnergy() {
    // A false result has already opened the energy dialog, so the caller only has to stop.
    if (Master::Stats->Energy() > 0) return true;
    OpenEnergyDialog();
    return false;
}

}  // namespace game
