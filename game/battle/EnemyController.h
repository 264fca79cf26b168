#pragma once
// An enemy (tag "Enemy"), made by the wave spawner from "Prefabs/Characters/Enemies/Enemy_" + id
// at the right edge of its lane. It walks left, stops to attack the first unit of its lane within
// its range (its weapon child, tag "WeaponEnemy", is shown for 0.2 s of each attack), is hurt by
// bullets and skills, can be frozen, drops coins when it dies, and loses the level when it
// reaches "OutOfScreenLeft". The kinds Enemy01 .. Enemy09 derive from it.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/battle/BattleHelpers.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/Master.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class EnemyController : public engine::Component {
public:
    struct Status {
        float CurrentHealth = 0;
        int CurrentLane = 0;
        bool IsCanAttack = false;
        bool IsAttacking = false;
        bool IsFreezing = false;
    };
    struct Action {
        bool Idle = false, Walk = false, Attack = false, Dead = false;
    };

    std::string enemyID;
    std::string weaponName = "Weapon";
    EnemyDataController::EnemyData data;
    Status status;
    Action action;
    static constexpr float maxTimeToAttack = 7.0f;
    static constexpr float minTimeToAttack = 0.2f;
    engine::Ref<engine::GameObject> general;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Animator> animator;
    float timeToAttack = 0;
    bool stopAllAction = false;
    engine::Ref<engine::GameObject> weapon;
    engine::Ref<engine::GameObject> healthBar;
    engine::Ref<engine::GameObject> freezeEffect;
    bool isAutoSetSprite = true;

    void SetActionStatus(const std::string& actionType);
    // Damage from bullets and skills; a critical hit shows the marker and doubles the damage.
    virtual void GetHit(float damage, bool isCrit);
    virtual void GetFreeze(float timeFreeze);
    float healthValue() const { return healthValue_; }

    // Engine hooks, in frame order.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnCollisionEnter(engine::GameObject* other) override;

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void WalkController();
    virtual void AttackController();
    virtual void SetTimeToAttack();
    virtual void HealthController();
    virtual void Idle();
    virtual void Walk();
    virtual void Attack();
    virtual void Dead();
    virtual void DropGoldController();
    void PlayAnimation(const std::string& clip, std::function<void()> onAnimationComplete = nullptr);
    // Shows or hides the health bar; every show and hide of it goes through here.
    void ShowHealthBar(bool visible) { healthBarShown_.Set(healthBar, visible); }

private:
    void CollisionController(engine::GameObject* other);
    void LoadClips();
    engine::Routine SwingWeapon();
    bool isFirstAttack = false;
    float healthValue_ = 1;
    battle::FrameSwap frameSwap_;
    battle::BarFill healthFill_;  // the health bar's fill, looked up once
    battle::ShownMemo healthBarShown_;
    Prefab pf_critical_;  // the critical-hit marker
};

// The kinds; those with their own abilities override parts of the shared behaviour.
class Enemy01 : public EnemyController {};
class Enemy02 : public EnemyController {};
class Enemy04 : public EnemyController {};
// Enemy03, Enemy05, Enemy06, Enemy07 and Enemy09: game/battle/EnemyKinds.h.

}  // namespace game
