/*
 * Turns the engine's callbacks into the On... hooks that the skill kinds override, so the shared
 * steps here run around them.
 */
#include "game/battle/SkillController.h"

#include "engine/Render.h"
#include "game/battle/TouchController.h"
#include "game/shell/Master.h"

namespace game {

engine::GameObject* SkillController::templateRoot() {
    engine::Transform* parent = transform()->parent();
    // The skills root itself is never the template: a controller placed straight under it is
    // its own root.
    if (!parent || parent->gameObject()->name() == "Skills") return gameObject();
    return parent->gameObject();
}

void SkillController::Awake() { OnAwake(); }

void SkillController::Start() {
    if (Master::IsLive(Master::SkillData))
        if (auto d = Master::SkillData->GetSkillDataByID(skillID)) data = *d;
    OnStart();
}

void SkillController::Update() { OnUpdate(); }
void SkillController::LateUpdate() { OnLateUpdate(); }

void SkillController::OnDestroy() {
    StopAllCoroutines();
    CancelInvoke();
}

void SkillController::FollowPointer() {
    if (!Master::IsLive(Master::Touch)) return;
    engine::GameObject* root = templateRoot();
    const engine::Vec3 p = Master::Touch->mousePositionGameplay;
    // Moves the whole template, not just this child, and keeps its own z so the pointer cannot
    // change its depth.
    root->transform()->SetPosition({p.x, p.y, root->transform()->position().z});
}

}  // namespace game
