#pragma once
// A skill card: free to use. Pressing it (while the battle runs, not locked, not cooling down)
// makes the skill under the pointer; the skill follows the held pointer and decides on release
// whether it was used, which starts the card's cooldown.
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/Master.h"
#include "game/shell/SkillDataController.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SkillSelect : public engine::Component {
public:
    SkillDataController::SkillData skillData;
    bool isLock = false;
    bool isSelected = false;
    bool isCanSelect = false;
    bool isCountingdown = false;
    engine::Ref<engine::SpriteRenderer> icon;
    engine::Ref<engine::GameObject> countdown;
    Prefab pf_skill;
    engine::Ref<engine::GameObject> skill;

    void SetInfo();
    void OnTouchIn();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Hold();
    void Release();
    void StartCountdown();
};

}  // namespace game
