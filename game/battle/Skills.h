#pragma once
// The three skills and the air strike's airplane and rockets.
//   Skill_01           a mine dropped on a free unit slot; it blows up on the first enemy.
//   Skill_02           a freezing circle: every enemy inside freezes once, at release.
//   Skill_03           the air-strike marker; on release an airplane crosses from the left
//                      edge and drops rockets over the marked stretch.
//   Skill_03_Ariplane  the airplane; Skill_03_Rocket a rocket, which hurts every enemy in its
//                      blast on landing.
#include <array>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/battle/ObjectPool.h"
#include "game/battle/SkillController.h"
#include "game/shell/Master.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class Skill_01 : public SkillController {
public:
    float damage = 3.0f;
    engine::Ref<engine::BoxCollider2D> boxCollider;

    bool Set() override;
    void OnChoosingPosition() override;
    bool isPlaced() const { return isBuildInPosition; }

protected:
    void OnStart() override;
    void CollisionController(engine::GameObject* other) override;

private:
    bool isBuildInPosition = false;
};

class Skill_02 : public SkillController {
public:
    bool Set() override;
    void OnChoosingPosition() override;

protected:
    void OnStart() override;
};

class Skill_03 : public SkillController {
public:
    std::array<engine::Ref<engine::GameObject>, 2> dropRocketPoints;

    bool Set() override;
    void OnChoosingPosition() override;

protected:
    void OnStart() override;

private:
    Prefab pf_airplane;
};

class Skill_03_Ariplane : public SkillController {
public:
    engine::Vec3 setSkillPosition{};
    float damage = 0;
    float speedMove = 5.0f;
    std::array<engine::Ref<engine::GameObject>, 2> dropRocketPoints;

    void SetAttribute(engine::Vec3 setSkillPosition,
                      const std::array<engine::Ref<engine::GameObject>, 2>& dropRocketPoints, float damage,
                      engine::GameObject* skill_03);
    bool isDropping() const { return isCanDropRocket; }

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void CollisionController(engine::GameObject* other) override;

private:
    void DropRocket();
    Prefab pf_rocket;
    engine::Ref<engine::GameObject> skill_03;
    bool isStartDropRocket = false;
    bool isCanDropRocket = false;
    float timePerDropRocket = 0.08f;
};

// The air strike's rockets come from the battle's pool: one that has blown up goes back there.
class Skill_03_Rocket : public SkillController, public battle::Reusable {
public:
    engine::Vec3 startPos{}, endPos{};
    float speed = 5.0f;

    void SetAttribute(float damage, engine::Vec3 startPos, engine::Vec3 endPos);
    bool isFalling() const { return isCanMove; }
    void Remember() override;
    void Rearm() override;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void CollisionController(engine::GameObject* other) override;

private:
    float damage = 0;
    bool isCanMove = true;
    auto Tuned() { return std::tie(startPos, endPos, speed, damage); }
    battle::KeptValues<engine::Vec3, engine::Vec3, float, float> template_;
};

}  // namespace game
