#pragma once
// A unit's projectile, made from "Prefabs/Bullets/Bullet_" + unit id (+ "_Upgrade") under the
// gameplay root. It flies right along its own x axis, hurts the first object tagged "Enemy" it
// touches, then plays its hit clip and vanishes (or stays still and harmless until the unit's
// lifetime for it runs out). A bullet past local x 1280 of the gameplay root is destroyed.
// Shots take their bullets from the battle's pool: "destroyed" then means returned there (a
// bullet made outside the pool is destroyed), and a bullet handed out again starts over with the
// template's values.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/battle/ObjectPool.h"

namespace engine {
class Animator;
}

namespace game {

class BulletController : public engine::Component, public battle::Reusable {
public:
    enum class Movement { Fixed = 0, Move = 1 };

    float damage = 0;
    bool isCrit = false;
    engine::Ref<engine::Animator> animator;
    bool isChild = false;
    bool autoPlayAnimation = false;
    std::string animationName;
    bool playAnimationWhenHitZombie = false;
    std::string animationNameWhenHitZombie;
    Movement movement = Movement::Move;
    float moveSpeed = 0;
    bool isPlaySoundWhenHitEnemy = false;
    std::string soundName;

    bool hasHitEnemy() const { return isHitEnemy; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnCollisionEnter(engine::GameObject* other) override;
    // The fields a shot or a hit changes, back to the template's values.
    void Remember() override;
    void Rearm() override;

protected:
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void CollisionController(engine::GameObject* other);
    void PlayAnimation(const std::string& clip, std::function<void()> onAnimationComplete);
    // Stops the bullet and switches its collider off (it hits nothing more); a bullet outside
    // the pool loses the collider.
    void StopAtHit();
    // Gone: back to the pool, or destroyed.
    void Vanish();
    bool isHitEnemy = false;

private:
    auto Tuned() { return std::tie(damage, isCrit, isChild, autoPlayAnimation, movement, moveSpeed); }
    battle::KeptValues<float, bool, bool, bool, Movement, float> template_;
};

// Rifle and rocket rounds: they fly faster by `speed` and break on their first enemy.
class Bullet01 : public BulletController {
public:
    float speed = 0;
    void Remember() override;
    void Rearm() override;

protected:
    void OnUpdate() override;
    void CollisionController(engine::GameObject* other) override;
    virtual const std::string& brokenState() const {
        static const std::string kState = "Bullet_01_Broken";
        return kState;
    }

private:
    float templateSpeed_ = 0;
};
class Bullet07 : public Bullet01 {
protected:
    const std::string& brokenState() const override {
        static const std::string kState = "Bullet_07_Broken";
        return kState;
    }
};
// The upgraded sniper ray: 0.15 s after it starts, every enemy on a ray to the right of where it
// stands (its template keeps it at the muzzle) takes the damage, falling to 30 % before each
// further enemy.
class Bullet03Upgrade : public BulletController {
protected:
    void OnStart() override;
    void CollisionController(engine::GameObject*) override {}

private:
    engine::Routine CastRay();
    float decreasePercentDamageAfterEnemy = 70.0f;
};
// A group: its direct children fly and hit by themselves, with the group's damage.
class Bullet04 : public BulletController {
protected:
    void OnStart() override;
};
class Bullet06 : public BulletController {};

}  // namespace game
