#include "game/battle/EnemyInfoDialog.h"

#include <stdexcept>

#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/shell/Master.h"

namespace game {

using StatsType = EnemyDataController::StatsType;

void EnemyInfoDialog::AssignObjects() {
    engine::GameObject* root = gameObject();
    enemyCard = Master::ChildRef(root, "EnemyCard");
    enemyInfo = Master::ChildRef(root, "EnemyInfo");
    card = Master::ChildRef<engine::ui::Texture>(root, "Card");
    enemyName = Master::ChildRef<engine::ui::Label>(root, "EnemyNameLabel");
    healthValueSlider = Master::ChildRef<engine::ui::Texture>(root, "ValueHealth");
    damageValueSlider = Master::ChildRef<engine::ui::Texture>(root, "ValueDamage");
    moveSpeedValueSlider = Master::ChildRef<engine::ui::Texture>(root, "ValueMoveSpeed");
    attackSpeedValueSlider = Master::ChildRef<engine::ui::Texture>(root, "ValueAttackSpeed");
    ability = Master::ChildRef<engine::ui::Label>(root, "AbilityLabel");
    pos[0] = Master::ChildRef(root, "SecondPosEnemyCard");
    pos[1] = Master::ChildRef(root, "SecondPosEnemyInfo");
}

void EnemyInfoDialog::OnOpen(const std::vector<std::string>& agruments, std::function<void()> onClose) {
    DialogController::OnOpen(agruments, std::move(onClose));
    if (agruments.empty()) throw std::invalid_argument("EnemyInfoDialog opened without an enemy id");
    enemyID = agruments[0];
    // An id the catalogue lacks fails here, before the battle is paused.
    std::optional<EnemyDataController::EnemyData> record;
    if (Master::IsLive(Master::EnemyData)) record = Master::EnemyData->GetEnemyDataByID(enemyID);
    if (!record) throw std::invalid_argument("EnemyInfoDialog: no enemy record for id \"" + enemyID + "\"");
    enemyData = *record;
    isOpenInGameplay = agruments.size() >= 2;
    if (isOpenInGameplay) {
        engine::World::Require().SetTimeScale(0);
        onCloseComplete = [] { engine::World::Require().SetTimeScale(1); };
    }
    battle::Show(enemyCard, true);
    battle::Show(enemyInfo, false);
    if (auto* c = card.get()) c->SetMainTexture("Textures/Characters/Enemies/Enemy_" + enemyID + "/Card");
    if (auto* n = enemyName.get()) n->text = enemyData.EnemyName;
    if (auto* a = ability.get()) a->text = enemyData.Ability;
    for (StatsType s : {StatsType::Health, StatsType::Damage, StatsType::MoveSpeed, StatsType::AttackSpeed})
        SetStatsSlider(s);
}

engine::ui::Texture* EnemyInfoDialog::SliderOf(StatsType statsStype) const {
    switch (statsStype) {
        case StatsType::Health: return healthValueSlider.get();
        case StatsType::Damage: return damageValueSlider.get();
        case StatsType::MoveSpeed: return moveSpeedValueSlider.get();
        case StatsType::AttackSpeed: return attackSpeedValueSlider.get();
        // A stat without a bar on this card gives null: SetStatsSlider then returns and statValue
        // reports 0.
        default: return nullptr;
    }
}

void EnemyInfoDialog::SetStatsSlider(StatsType statsStype) {
    engine::ui::Texture* bar = SliderOf(statsStype);
    if (!bar || !Master::IsLive(Master::EnemyData)) return;  // no bar for the range
    bar->SetFillAmount(
        Master::EnemyData->CalcPercentStatsValue(statsStype, EnemyDataController::StatOf(enemyData, statsStype)) / 100);
}

float EnemyInfoDialog::statValue(StatsType statsStype) const {
    engine::ui::Texture* bar = SliderOf(statsStype);
    return bar ? bar->fillAmount() : 0;
}

void EnemyInfoDialog::OnShowComplete() {
    battle::Show(enemyInfo, true);
    for (size_t i = 0; i < 2; ++i) {
        // Index 0 is the card and 1 the information, the same order as pos. If a part or its
        // target is missing, that move is left out and the other still runs.
        engine::GameObject* part = (i == 0 ? enemyCard : enemyInfo).get();
        engine::GameObject* to = pos[i].get();
        // In the battle OnOpen has set the time scale to 0, where a tween on game time would not
        // advance; the real clock keeps the moves and the fade running.
        if (part && to) engine::Tween::Move(part, to->transform()->position(), 0.4f).SetClock(engine::Clock::Real);
    }
    if (engine::GameObject* info = enemyInfo.get())
        if (auto* panel = info->GetComponent<engine::ui::Panel>()) {
            // The information was switched on above, so it is made transparent here before the
            // fade; otherwise it would appear at once.
            panel->alpha = 0;
            engine::Tween::Fade(panel, 1, 0.4f).SetClock(engine::Clock::Real);
        }
}

}  // namespace game
