/*
 * Moves a shot each frame, turns its first contact with an enemy into damage, and then removes it.
 * Trigger and collision callbacks both lead to the virtual CollisionController, so a kind changes
 * its hit by overriding that one method, and its start or flight through OnStart and OnUpdate. The
 * flag isHitEnemy ties the parts together: once StopAtHit sets it, flight stops and later contacts
 * are ignored. Remember and Rearm save and restore the tuned fields, so that a reused bullet does
 * not carry over its last shot.
 */
#include "game/battle/BulletController.h"

#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/World.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameplayController.h"
#include "game/shell/Master.h"

namespace game {

void BulletController::Awake() { animator = engine::Ref<engine::Animator>::From(GetComponent<engine::Animator>()); }

void BulletController::Start() {
    if (autoPlayAnimation && animator) animator->Play(animationName, 0, 0);
    if (isChild)
        if (engine::Transform* p = transform()->parent())
            if (auto* parent = p->gameObject()->GetComponent<BulletController>()) damage = parent->damage;
    // Runs after the parent's damage has been copied, so a kind's hook already sees the final
    // value.
    OnStart();
}

void BulletController::Update() {
    engine::GameObject* root = Master::IsLive(Master::Gameplay) ? Master::Gameplay->gameplayRoot.get() : nullptr;
    if (root && root->transform()->InverseTransformPoint(transform()->position()).x > 1280) {
        // Returning here keeps a bullet that has just been given back or destroyed from moving or
        // running its kind's OnUpdate.
        Vanish();
        return;
    }
    if (movement == Movement::Move && !isHitEnemy)
        transform()->Translate({moveSpeed * engine::Time::deltaTime(), 0, 0});
    OnUpdate();
}

void BulletController::OnTriggerEnter(engine::GameObject* other) { CollisionController(other); }
void BulletController::OnCollisionEnter(engine::GameObject* other) { CollisionController(other); }

void BulletController::StopAtHit() {
    isHitEnemy = true;
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        box->SetEnabled(false);
        // A pooled bullet keeps its collider for its next life, switched off until then.
        if (!battle::ObjectPool::IsPooled(gameObject())) engine::Object::Destroy(box);
    }
}

void BulletController::Vanish() { battle::ObjectPool::ReturnOrDestroy(gameObject()); }

void BulletController::Remember() { template_.Keep(Tuned()); }

void BulletController::Rearm() {
    template_.Restore(Tuned());
    // Not among the Tuned() fields, so it is cleared by hand; left set, the reused bullet would
    // neither fly nor hurt anything.
    isHitEnemy = false;
}

void Bullet01::Remember() {
    BulletController::Remember();
    templateSpeed_ = speed;
}

void Bullet01::Rearm() {
    BulletController::Rearm();
    speed = templateSpeed_;
}

void BulletController::CollisionController(engine::GameObject* other) {
    if (!other || other->tag() != "Enemy" || isHitEnemy) return;
    auto* enemy = other->GetComponent<EnemyController>();
    // Comes before the damage, so a second contact finds isHitEnemy set. An object tagged "Enemy"
    // without an EnemyController still uses up the bullet.
    StopAtHit();
    if (enemy) enemy->GetHit(damage, isCrit);
    if (playAnimationWhenHitZombie) {
        if (isPlaySoundWhenHitEnemy) battle::PlaySound(soundName);
        PlayAnimation(animationNameWhenHitZombie,
                      [this] { Vanish(); });  // the watch is this bullet's routine: it ends with it
    }
}

void BulletController::PlayAnimation(const std::string& clip, std::function<void()> onAnimationComplete) {
    engine::Animator* a = animator.get();
    if (!a || !a->HasState(clip)) {
        // Without the clip the callback runs at once, so a bullet waiting to vanish still does.
        if (onAnimationComplete) onAnimationComplete();
        return;
    }
    battle::PlayClip(this, animator, clip, std::move(onAnimationComplete));
}

// ---- kinds ----

void Bullet01::OnUpdate() {
    // Adds to the base movement: with Movement::Move the round covers moveSpeed + speed per
    // second.
    if (!isHitEnemy) transform()->Translate({speed * engine::Time::deltaTime(), 0, 0});
}

// These rounds hurt the first enemy they touch like any bullet (the unit's critical roll
// included), then show their broken frame and vanish.
void Bullet01::CollisionController(engine::GameObject* other) {
    if (!other || other->tag() != "Enemy" || isHitEnemy) return;
    auto* enemy = other->GetComponent<EnemyController>();
    StopAtHit();
    if (enemy) enemy->GetHit(damage, isCrit);
    PlayAnimation(brokenState(), [this] { Vanish(); });
}

void Bullet03Upgrade::OnStart() { StartCoroutine(CastRay()); }

engine::Routine Bullet03Upgrade::CastRay() {
    co_await engine::WaitForSeconds{0.15f};
    const engine::Vec3 p = transform()->position();
    float d = damage;
    bool first = true;
    for (auto& hit : engine::Physics2D::RaycastAll({p.x, p.y}, {1, 0}, 3000)) {
        engine::GameObject* go = hit.gameObject;
        if (!go || go->destroyPending() || go->tag() != "Enemy") continue;
        // The factor is (100 - 70) / 100 = 0.3, so a damage of 100 deals 100, 30, then 9, in the
        // order RaycastAll returns the hits.
        if (!first) d *= (100 - decreasePercentDamageAfterEnemy) / 100;
        first = false;
        if (auto* enemy = go->GetComponent<EnemyController>()) enemy->GetHit(d, isCrit);
    }
}

void Bullet04::OnStart() {
    for (engine::Transform* child : transform()->children())
        if (auto* b = child->gameObject()->GetComponent<BulletController>()) b->damage = damage;
}

}  // namespace game
