#pragma once
// A unit card of the battle screen. Pressing an affordable card makes the unit under the pointer
// and shows the free slots; dragging moves it and tints the slot under the pointer; releasing
// over a free slot places the unit on that slot's lane and charges its price once (where slots
// overlap, the first one hit takes the unit); releasing anywhere else cancels without cost.
// After a placement the card cools down for the unit's TimeCountdownSelect.
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/Master.h"
#include "game/shell/UnitDataController.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
}  // namespace engine

namespace game {

class UnitSelect : public engine::Component {
public:
    UnitDataController::UnitData unitData;
    bool isLock = false;
    bool isSelected = false;
    engine::Ref<engine::GameObject> unit;
    Prefab pf_unit;
    bool isCanSelect = false;
    bool isCountingdown = false;
    std::vector<engine::Ref<engine::SpriteRenderer>> listSprite;
    engine::Ref<engine::SpriteRenderer> iconSprite;
    engine::Ref<engine::GameObject> priceRoot;
    engine::Ref<engine::TextRenderer> priceLabel;
    engine::Ref<engine::GameObject> countdown;  // "BGCountdown": its "Fill" child shows the cooldown
    engine::Ref<engine::GameObject> blockByZombie;
    bool isDoingTutorialBuildUnit = false;

    void SetInfo();
    void OnTouchIn();
    void OnTouching();
    void OnTouchUp();
    void CheckCanSelect();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CreateUnit();
    void StartCountdown();
    float countdownLeft_ = 0;
};

}  // namespace game
