#pragma once
// The battle driver (Master::Gameplay) of the scene "Play": binds the scene roots and the battle
// camera, lays out the cards, charges the battle's energy, waits for the doors and the level
// title, starts the spawner, pays gold over time, decides when the battle is over and opens the
// result dialog, and offers the three ways out (menu, next level, replay).
//
// Every delay runs in game time: pausing (time scale 0) freezes gold, the end test and the 2 s
// wait before the result. Once an exit has started, the others (and a second tap on the same
// one) do nothing, so the doors close once and the next battle charges one energy.
#include <array>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/battle/ObjectPool.h"
#include "game/shell/Master.h"

namespace engine {
class Camera;
}

namespace game {

class DialogController;

class GameplayController : public GameplayExits {
public:
    engine::Ref<engine::GameObject> gameplayRoot;  // "Gameplay Root"
    engine::Ref<engine::Camera> camera;            // its child "Camera"
    engine::Ref<engine::GameObject> unitsRoot, enemiesRoot, skillsRoot;
    // "OutOfScreenLeft", "OutOfScreenTop", "OutOfScreenRight", "OutOfScreenBottom".
    std::array<engine::Ref<engine::GameObject>, 4> outOfScreenPos;
    int gold = 0;
    int zombiesEscaped = 0;
    int unitsDead = 0;
    bool isBlockUnitSelectByEnemy = false;
    // The battle's reusable instances (bullets, critical markers), waiting under the gameplay
    // root; emptied when the battle's scene goes.
    battle::ObjectPool pool;

    void FirstLoadLevel();
    void SetUnitSelect();
    void SetSkillSelect();
    void CheckLevelComplete();
    void ResumeGame();
    void GoToMenu() override;
    void GoToNextLevel();
    void ReplayGame() override;
    bool CheckEnergy();
    // A replay asked on a dialog of the battle (pause, result) without the energy for it: opens
    // the energy dialog over `dialog` and returns true. `dialog` stays open with its buttons off
    // until a watched advert closes the energy dialog; then it answers again, one press from the
    // replay. With energy, returns false and opens nothing.
    bool OfferEnergyOver(DialogController& dialog);
    // An exit has started (doors closing).
    bool isLeaving() const { return isLeaving_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GetOutOfScreenPos();
    void GoldController();
    void OpenEnergyDialog(std::function<void()> onCloseComplete = nullptr);
    bool BeginExit();
    static constexpr float timePerGold = 1.2f;
    bool isLeaving_ = false;
};

}  // namespace game
