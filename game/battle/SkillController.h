#pragma once
// Base of the battle skills (the mine, the freezing circle, the air strike). The skill card makes
// the skill's template under the skills root; the template's root holds a child that carries
// the SkillController kind. While the pointer is held the skill follows it (OnChoosingPosition),
// and on release Set() decides whether it took effect (true starts the card's cooldown). A skill
// that is destroyed stops its routines and its repeating calls.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/shell/SkillDataController.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SkillController : public engine::Component {
public:
    std::string skillID;
    SkillDataController::SkillData data;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    virtual bool Set() { return true; }
    virtual void OnChoosingPosition() {}

    // The object the card created (the parent of the controller's object, or that object itself
    // when it has no parent).
    engine::GameObject* templateRoot();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::GameObject* other) override { CollisionController(other); }
    void OnCollisionEnter(engine::GameObject* other) override { CollisionController(other); }

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void CollisionController(engine::GameObject* /*other*/) {}
    // Moves the template root to the pointer (in battle coordinates).
    void FollowPointer();
};

}  // namespace game
