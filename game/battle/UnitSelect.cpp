/*
 * Runs a unit card from set-up through press, drag and release to its cooldown. SetInfo fills the
 * card from unitData and starts a check repeated every 0.2 s, whose result, isCanSelect, decides
 * whether a press is accepted. An accepted press creates the unit and sets isSelected, and the
 * drag and release handlers act on the unit only while that flag is set. Gold is tested before the
 * press but taken at the release. The cooldown then holds isCanSelect false through
 * isCountingdown, whatever the gold.
 */
#include "game/battle/UnitSelect.h"

#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/TouchController.h"
#include "game/battle/UnitController.h"

namespace game {

using battle::Show;

namespace {
constexpr engine::Color kGrey{159.0f / 255, 159.0f / 255, 159.0f / 255, 1};
constexpr engine::Color kPriceOk{1, 237.0f / 255, 0, 1};
constexpr engine::Color kPriceShort{1, 0, 0, 1};
}  // namespace

void UnitSelect::Awake() {
    // Handlers are registered by name; "CheckCanSelect" has to match the string that SetInfo
    // passes to InvokeRepeating.
    RegisterMethod("OnTouchIn", [this](const std::any&) { OnTouchIn(); });
    RegisterMethod("CheckCanSelect", [this](const std::any&) { CheckCanSelect(); });
}

void UnitSelect::Start() { isDoingTutorialBuildUnit = false; }  // the game starts no tutorial

// Reads unitData and isLock, so both must be filled in before the call. The list is cleared first
// so that a repeated call does not hold the same sprites twice.
void UnitSelect::SetInfo() {
    engine::GameObject* root = gameObject();
    listSprite.clear();
    for (auto* r : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
        listSprite.push_back(engine::Ref<engine::SpriteRenderer>::From(r));
    iconSprite = Master::ChildRef<engine::SpriteRenderer>(root, "Icon");
    priceLabel = Master::ChildRef<engine::TextRenderer>(root, "PriceLabel");
    priceRoot = Master::ChildRef(root, "Price");
    countdown = Master::ChildRef(root, "BGCountdown");
    blockByZombie = Master::ChildRef(root, "BlockByEnemy");
    Show(blockByZombie, false);
    pf_unit = Master::GetUnitPrefabByID(unitData.UnitID);
    // A locked card shows the lock picture at 70% opacity and hides its price.
    if (isLock) {
        if (iconSprite) {
            iconSprite->sprite = "Textures/Characters/Units/UnitIconLock";
            iconSprite->color = {1, 1, 1, 0.7f};
            battle::RemoveIconButton(iconSprite->gameObject());
        }
        Show(priceRoot, false);
    } else {
        if (iconSprite) iconSprite->sprite = "Textures/Characters/Units/Unit_" + unitData.UnitID + "/Icon";
        if (priceLabel) priceLabel->text = std::to_string(unitData.Price);
        Show(priceRoot, true);
    }
    Show(countdown, false);
    InvokeRepeating("CheckCanSelect", 0.2f, 0.2f);
    // A locked card gets no drag or release handlers, which fits OnTouchIn refusing it at once.
    if (!isLock)
        battle::SubscribeCardTouch(
            this, "OnTouching", [this] { OnTouching(); }, "OnTouchUp", [this] { OnTouchUp(); });
}

// The subscribed handlers capture this pointer, so they have to be removed before the card goes
// away.
void UnitSelect::OnDestroy() { battle::UnsubscribeCardTouch(this, "OnTouching", "OnTouchUp"); }

// A lock or an enemy block is decided before the gold and leaves the colours as they were.
// Otherwise the colour follows the gold: at a price of 100, 99 gold greys the card and 100
// restores it.
void UnitSelect::CheckCanSelect() {
    GameplayController* battle = Master::Gameplay.get();
    const bool jammed = battle && battle->isBlockUnitSelectByEnemy;
    Show(blockByZombie, jammed);
    if (isLock || jammed) {
        isCanSelect = false;
    } else if (!battle || battle->gold < unitData.Price) {
        isCanSelect = false;
        for (auto& r : listSprite)
            if (r) r->color = kGrey;
        if (priceLabel) priceLabel->color = kPriceShort;
    } else {
        isCanSelect = true;
        for (auto& r : listSprite)
            if (r) r->color = engine::Color{1, 1, 1, 1};
        if (priceLabel) priceLabel->color = kPriceOk;
    }
    // Applied last so that a cooling card cannot be picked, while its colours still tell whether
    // the unit is affordable.
    if (isCountingdown) isCanSelect = false;
}

void UnitSelect::OnTouchIn() {
    if (isLock) return;
    // The icon is pressed before the remaining tests, so a card that cannot be bought still
    // responds. OnTouchUp likewise releases it before looking at isSelected.
    if (iconSprite) battle::PressIcon(iconSprite->gameObject(), true);
    // This branch skips the tests of gold, cooldown and game start that follow.
    if (isDoingTutorialBuildUnit) {
        Master::PlaySoundButtonClick();
        CreateUnit();
        return;
    }
    if (!isCanSelect || !Master::isGameStart || isSelected) return;
    Master::PlaySoundButtonClick();
    CreateUnit();
}

// Needs the gameplay and lane controllers to exist, as both are used directly. isSelected is set
// last, so the exception for a missing template leaves the card unselected.
void UnitSelect::CreateUnit() {
    GameplayController& battle = *Master::Gameplay;
    Master::Lane->ShowUnitPositionsAvailable();
    engine::GameObject* go = pf_unit.AddChild(battle.unitsRoot.get());
    if (!go) throw std::runtime_error("no unit template for id \"" + unitData.UnitID + "\"");
    engine::Camera* cam = battle.camera.get();
    if (cam) go->transform()->SetPosition(cam->ScreenToWorldPoint(engine::Input::pointerPosition()));
    unit = engine::Ref<engine::GameObject>::From(go);
    isSelected = true;
}

void UnitSelect::OnTouching() {
    if (!isSelected) return;
    if (engine::GameObject* u = unit.get()) {
        engine::Vec3 p = Master::Touch->mousePositionGameplay;
        u->transform()->SetPosition({p.x, p.y, 0});
    }
    Master::Lane->ChangeColorPosition();
}

void UnitSelect::OnTouchUp() {
    if (iconSprite) battle::PressIcon(iconSprite->gameObject(), false);
    if (!isSelected) return;
    engine::GameObject* u = unit.get();
    engine::GameObject* slot = nullptr;
    if (u) {
        // Slots may overlap under the pointer: the first one hit takes the unit, and the price
        // is charged once.
        for (engine::GameObject* hit : Master::Touch->listGameObjectsAtMousePosition)
            if (hit && !hit->destroyPending() && hit->tag() == "UnitPosition") {
                slot = hit;
                break;
            }
    }
    if (slot) {
        engine::Transform* row = slot->transform()->parent();
        const std::string& rowName = row ? row->gameObject()->name() : std::string();
        const size_t bar = rowName.find('_');
        // The lane is the number after the first underscore of the parent's name: for "Row_2" the
        // underscore is at 3 and substr(4) gives "2". A name without an underscore or number makes
        // std::stoi throw.
        const int lane = std::stoi(rowName.substr(bar == std::string::npos ? rowName.size() : bar + 1));
        Master::Lane->SetUnitAtPosition(slot, u);
        Master::Lane->SetCharacterAtLane(u, lane);
        if (auto* uc = u->GetComponent<UnitController>()) {
            // The lane is stored before SetActive, so the unit already knows it when it is
            // activated.
            uc->status.CurrentLane = lane;
            uc->SetActive(true);
        }
        engine::Tween::Move(u, slot->transform()->position(), 0.3f);
        Master::Gameplay->gold -= unitData.Price;
        battle::PlaySound("snd_unitSet" + std::to_string(engine::Random::Gameplay().Range(1, 3)));
        StartCountdown();
    } else if (u) {
        // No slot was hit, so the dragged unit is discarded and no gold is taken.
        engine::Object::Destroy(u);
    }
    unit.reset();
    isSelected = false;
    Master::Lane->HideUnitPosition();
}

void UnitSelect::StartCountdown() {
    isCountingdown = true;
    isCanSelect = false;
    Show(countdown, true);
    engine::GameObject* overlay = countdown.get();
    auto self = engine::Ref<UnitSelect>::From(this);
    // Holds a Ref instead of the bare pointer because the tween may end after the card is gone.
    auto finish = [self] {
        UnitSelect* me = self.get();
        if (!me) return;
        me->isCountingdown = false;
        // The bar is put back to full before hiding, ready for the next cooldown.
        battle::SetBarValue(me->countdown.get(), 1);
        Show(me->countdown, false);
    };
    // With nothing to animate or no time to wait, the cooldown ends at once; otherwise
    // isCountingdown would stay true and block the card.
    if (!overlay || unitData.TimeCountdownSelect <= 0) {
        finish();
        return;
    }
    // The value runs from 1 down to 0 and becomes the vertical scale of "Fill", which therefore
    // shrinks as the cooldown passes.
    engine::Tween::Value(gameObject(), 1, 0, unitData.TimeCountdownSelect, [overlay = countdown](float v) {
        if (engine::GameObject* o = overlay.get())
            if (engine::Transform* f = o->transform()->Find("Fill")) f->SetLocalScale({1, v, 1});
    }).OnComplete(finish);
}

}  // namespace game
