#pragma once
// The battle screen's UI controller (Master::UIGameplay): the head-up display refreshed every
// frame (gold, lost units against the allowance, level number, wave progress), the animated
// level title that opens a battle, the new-enemy notice and the lost-unit flash.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/UIController.h"

namespace engine::ui {
class Label;
class Texture;
}  // namespace engine::ui

namespace game {

class UIControllerGameplay : public UIController {
public:
    enum class Positions { Left = 0, Top = 1, Right = 2, Bottom = 3, Center = 4 };

    engine::Ref<engine::ui::Label> totalGoldLabel;          // "TotalGoldValue"
    engine::Ref<engine::ui::Texture> zombieProgressSlider;  // "ZombieProgressSlider" (its fill)
    engine::Ref<engine::GameObject> zombieIconProgress;     // "ZombieIcon"
    engine::Ref<engine::ui::Label> unitsDeadLabel;          // "UnitsDeadValue"
    engine::Ref<engine::ui::Label> levelIndexLabel;         // "LevelIndexLabel"
    engine::Ref<engine::GameObject> newEnemy;               // "NewEnemy"

    // Shows the level title sliding through, then runs `onComplete` (1.77 s of game time).
    void ShowLevelTitle(std::function<void()> onComplete);
    void SetNewEnemy(const std::string& enemyID);
    void HightlightUnitDeadLabel();
    // Pauses the battle (time scale 0) and opens the pause dialog.
    void PauseButton_OnClick();
    // Opens the card of the enemy last announced, which pauses the battle while it is open.
    void NewEnemyButton_OnClick();
    const std::string& announcedEnemyID() const { return newEnemyID; }
    float progressValue() const { return progress_; }

    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void SetUI();
    engine::Vec3 WorldOf(Positions p) const;
    engine::Routine TitleSequence(engine::Ref<engine::GameObject> title, std::function<void()> onComplete);
    std::string newEnemyID;
    float progress_ = 0;
    // The numbers the HUD labels show now: a label's text is rebuilt only when its number changes.
    static constexpr int kNotShown = -2147483647 - 1;
    int shownGold_ = kNotShown, shownDead_ = kNotShown, shownAllowed_ = kNotShown, shownLevel_ = kNotShown;
};

}  // namespace game
