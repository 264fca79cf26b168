#pragma once
// The enemy card ("EnemyInfoDialog"): an enemy's card picture, name, ability text and four bars
// comparing its health, damage, move speed and attack speed with the strongest enemy of the
// catalogue. Opened with [id, "Gameplay"] from the battle, it stops the battle until its closing
// move has ended; opened with [id] (the enemy library) it stops nothing. It opens on the card
// alone; once the opening move ends, the card slides aside and the information slides and fades
// in beside it, on real time.
#include <array>
#include <string>

#include "engine/Ref.h"
#include "game/shell/DialogController.h"
#include "game/shell/EnemyDataController.h"

namespace engine::ui {
class Label;
class Texture;
}  // namespace engine::ui

namespace game {

class EnemyInfoDialog : public DialogController {
public:
    std::string enemyID;
    EnemyDataController::EnemyData enemyData;
    engine::Ref<engine::GameObject> enemyCard;  // "EnemyCard"
    engine::Ref<engine::GameObject> enemyInfo;  // "EnemyInfo"
    engine::Ref<engine::ui::Texture> card;      // "Card"
    engine::Ref<engine::ui::Label> enemyName;   // "EnemyNameLabel"
    engine::Ref<engine::ui::Texture> healthValueSlider, damageValueSlider, moveSpeedValueSlider, attackSpeedValueSlider;
    engine::Ref<engine::ui::Label> ability;              // "AbilityLabel"
    std::array<engine::Ref<engine::GameObject>, 2> pos;  // "SecondPosEnemyCard", "SecondPosEnemyInfo"
    bool isOpenInGameplay = false;

    void AssignObjects() override;
    // Throws std::invalid_argument without an id or for an id the catalogue does not know.
    void OnOpen(const std::vector<std::string>& agruments = {},
                std::function<void()> onCloseComplete = nullptr) override;
    void OnShowComplete() override;
    void SetStatsSlider(EnemyDataController::StatsType statsStype);
    // A bar's value as shown (0..1).
    float statValue(EnemyDataController::StatsType statsStype) const;

private:
    engine::ui::Texture* SliderOf(EnemyDataController::StatsType statsStype) const;
};

}  // namespace game
