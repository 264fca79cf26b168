/*
 * Turns touches on a skill card into a skill object on the field and runs the card's cooldown.
 * OnTouchIn makes the object and sets isSelected; Hold and Release act on the skill only while
 * that flag is set. Release lets the skill's Set() decide whether StartCountdown runs. skillData
 * and isLock have to be filled in before SetInfo and Start read them.
 */
#include "game/battle/SkillSelect.h"

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/SkillController.h"

namespace game {

using battle::Show;

void SkillSelect::Awake() {
    // The touch controller sends presses by name, so this string has to stay equal to the message
    // it sends.
    RegisterMethod("OnTouchIn", [this](const std::any&) { OnTouchIn(); });
}

void SkillSelect::Start() {
    isCanSelect = true;
    pf_skill = Master::GetSkillPrefabByID(skillData.SkillID);
}

void SkillSelect::SetInfo() {
    engine::GameObject* root = gameObject();
    icon = Master::ChildRef<engine::SpriteRenderer>(root, "Icon");
    countdown = Master::ChildRef(root, "Countdown");
    if (icon) {
        if (isLock) {
            icon->sprite = "Textures/Skills/skill_locked";
            icon->color = {1, 1, 1, 0.7f};
            battle::RemoveIconButton(icon->gameObject());
        } else {
            icon->sprite = "Textures/Skills/Skill_" + skillData.SkillID + "/Skill_" + skillData.SkillID + "_Icon";
        }
    }
    Show(countdown, false);
    // A locked card is not subscribed, so neither Hold nor Release reaches it.
    if (!isLock)
        battle::SubscribeCardTouch(
            this, "Hold", [this] { Hold(); }, "Release", [this] { Release(); });
}

void SkillSelect::OnDestroy() { battle::UnsubscribeCardTouch(this, "Hold", "Release"); }

void SkillSelect::OnTouchIn() {
    if (icon) battle::PressIcon(icon->gameObject(), true);  // a locked card's icon has no button
    if (!isCanSelect || isCountingdown || isLock || !Master::isGameStart || isSelected) return;
    // A skill whose template is not there yet cannot be picked up.
    if (!pf_skill || !engine::Resources::HasTemplate(pf_skill.path)) return;
    isSelected = true;
    battle::PlaySound("snd_click");
    // The mine is the one skill that needs a unit slot; its Set() hides the slots again, whether
    // it was placed or missed.
    if (skillData.SkillID == "01") Master::Lane->ShowUnitPositionsAvailable();
    GameplayController& battle = *Master::Gameplay;
    engine::GameObject* go = pf_skill.AddChild(battle.skillsRoot.get());
    if (engine::Camera* cam = battle.camera.get())
        go->transform()->SetPosition(cam->ScreenToWorldPoint(engine::Input::pointerPosition()));
    skill = engine::Ref<engine::GameObject>::From(go);
}

// The reference is looked up anew on each call, so a skill destroyed while held is simply skipped.
void SkillSelect::Hold() {
    if (!isSelected) return;
    if (engine::GameObject* s = skill.get())
        if (auto* sc = s->GetComponentInChildren<SkillController>(true)) sc->OnChoosingPosition();
}

void SkillSelect::Release() {
    if (icon) battle::PressIcon(icon->gameObject(), false);
    if (!isSelected) return;
    // When Set() returns false no cooldown starts, and the card can be pressed again at once.
    if (engine::GameObject* s = skill.get())
        if (auto* sc = s->GetComponentInChildren<SkillController>(true); sc && sc->Set()) StartCountdown();
    isSelected = false;
}

// The tween's value runs from 1 down to 0 and becomes the y scale of "Fill", so at 0.5 the overlay
// has half its height. isCountingdown blocks OnTouchIn until the tween completes.
void SkillSelect::StartCountdown() {
    isCountingdown = true;
    Show(countdown, true);
    auto self = engine::Ref<SkillSelect>::From(this);
    engine::Tween::Value(gameObject(), 1, 0, skillData.TimeCountdown, [overlay = countdown](float v) {
        if (engine::GameObject* o = overlay.get())
            if (engine::Transform* f = o->transform()->Find("Fill")) f->SetLocalScale({1, v, 1});
    }).OnComplete([self] {
        if (SkillSelect* me = self.get()) {
            me->isCountingdown = false;
            Show(me->countdown, false);
        }
    });
}

}  // namespace game
