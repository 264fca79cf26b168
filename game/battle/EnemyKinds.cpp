#include "game/battle/EnemyKinds.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/shell/Master.h"
#include "game/shell/QuestDataController.h"

namespace game {

using battle::Show;

// Expects the caller to have set stopAllAction, as the Dead overrides here do; otherwise
// HealthController would start the death again on its next tick. The enemy leaves its lane before
// CheckLevelComplete runs.
void EnemyWithOwnDeath::DeathSteps(std::function<void()> onDeadClipEnd) {
    SetActionStatus("Dead");
    if (Master::IsLive(Master::Lane)) Master::Lane->RemoveCharacterAtLane(status.CurrentLane, gameObject());
    if (auto* box = GetComponent<engine::BoxCollider2D>()) engine::Object::Destroy(box);
    DropGoldController();
    battle::PlaySound("snd_zombieDead" + std::to_string(engine::Random::Gameplay().Range(1, 4)));
    if (Master::IsLive(Master::QuestData)) Master::QuestData->IncreaseProgressValue("01", 0, true);
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->CheckLevelComplete();
    PlayAnimation("Dead", std::move(onDeadClipEnd));
}

// ---- Enemy03 ----

void Enemy03::OnAwake() {
    canNotEffectSkill2 = Master::ChildRef(gameObject(), "CanNotEffectSkill2");
    Show(canNotEffectSkill2, false);
}

void Enemy03::GetFreeze(float) {
    Show(canNotEffectSkill2, true);
    // A second freeze within the 2 s keeps the sign up for 2 s from the latest one.
    const int show = ++signShows_;
    Master::WaitAndDo(
        2,
        [this, show] {
            if (show == signShows_) Show(canNotEffectSkill2, false);
        },
        this);
}

// ---- Enemy05 ----

void Enemy05::OnAwake() {
    weaponCollider = Master::ChildRef(gameObject(), "WeaponCollier");
    if (engine::GameObject* w = weaponCollider.get()) firstPosWeaponCollider = w->transform()->localPosition();
    Show(weaponCollider, false);
    RegisterMethod("EndThrow", [this](const std::any&) { EndThrow(); });
}

void Enemy05::Attack() {
    if (stopAllAction || !status.IsCanAttack) return;
    status.IsAttacking = true;
    if (animator) animator->SetSpeed(1);
    SetActionStatus("Attack");
    SetTimeToAttack();
    // The end of the clip only returns to Idle; IsAttacking stays set until EndThrow, so the enemy
    // does not walk while the rock is still flying.
    PlayAnimation("Attack", [this] { Idle(); });
    StartCoroutine(Throw());
}

engine::Routine Enemy05::Throw() {
    co_await engine::WaitForSeconds{0.3f};
    if (!status.IsCanAttack) {
        status.IsAttacking = false;
        co_return;
    }
    battle::PlaySound("snd_enemy05_attack", 0.2f);
    Show(weapon, true);
    Show(weaponCollider, true);
    if (engine::GameObject* w = weaponCollider.get()) {
        w->transform()->SetLocalPosition(firstPosWeaponCollider);
        engine::Vec3 to = firstPosWeaponCollider;
        to.x -= 200;
        engine::Tween::MoveLocal(w, to, 0.7f);
    }
    engine::SpriteRenderer* rock = nullptr;
    if (engine::GameObject* w = weapon.get()) rock = w->GetComponent<engine::SpriteRenderer>();
    static const engine::SpriteId kFirstRock{"Textures/Characters/Enemies/Enemy_05/Attack/Rocks/1"};
    if (rock) rock->sprite = kFirstRock;
    battle::ShakeCamera(1, 0.17f, 3, 1);
    // The frames run on Master and end with the rock (a child of this enemy), so `this` is there
    // when they complete; the end of the throw is a timed call of this enemy, which goes on while
    // it is hidden and is dropped once it is destroyed.
    Master::PlayAnimation(rock, "Textures/Characters/Enemies/Enemy_05/Attack/Rocks", 0, 5, 0.045f, false,
                          [this] { Invoke("EndThrow", 0.2f); });
}

void Enemy05::EndThrow() {
    if (engine::GameObject* w = weaponCollider.get()) {
        // A slide still running would move the collider on after the reset, so it is stopped
        // first.
        engine::Tween::KillAll(w);
        w->transform()->SetLocalPosition(firstPosWeaponCollider);
    }
    Show(weaponCollider, false);
    Show(weapon, false);
    status.IsAttacking = false;
}

// ---- Enemy06 ----

void Enemy06::OnStart() { timeToAttack = 0; }

// The enemy dies of its own attack: the end of the clip shows the weapon and calls Dead.
// IsAttacking is left alone, so if the target leaves the range before that, WalkController can set
// the enemy walking again.
void Enemy06::Attack() {
    if (stopAllAction || !status.IsCanAttack) return;
    if (animator) animator->SetSpeed(0.7f);
    SetActionStatus("Attack");
    SetTimeToAttack();
    PlayAnimation("Attack", [this] {
        battle::ShakeCamera(1, 0.2f, 3, 1);
        battle::PlaySound("snd_explosion");
        Show(weapon, true);
        engine::Log::Info(std::string("Enemy06 weapon: ") + (weapon ? weapon->name() : "none"));
        Dead();
    });
}

// Unlike the base method, this leaves the weapon visible until the Dead clip has ended, since
// Attack may have just shown it.
void Enemy06::Dead() {
    if (stopAllAction) return;
    stopAllAction = true;
    Show(general, false);
    ShowHealthBar(false);
    DeathSteps([self = engine::Ref<Enemy06>::From(this)] {
        Enemy06* me = self.get();
        if (!me) return;
        Show(me->weapon, false);
        battle::FadeOutAndDestroy(me->gameObject(), me->spriteRenderer.get());
    });
}

// ---- Enemy07 ----

void Enemy07::OnAwake() {
    explosion = Master::ChildRef(gameObject(), "Explosion");
    Show(explosion, false);
}

void Enemy07::Dead() {
    if (stopAllAction) return;
    stopAllAction = true;
    Show(freezeEffect, false);
    ShowHealthBar(false);
    DeathSteps([self = engine::Ref<Enemy07>::From(this)] {
        if (!self.get()) return;
        battle::PlaySound("snd_countdownBomb", 0.25f);
        // Timed on Master: the countdown goes on whatever the enemy's own routines do.
        Master::WaitAndDo(0.8f, [self] {
            if (Enemy07* me = self.get()) me->Detonate();
        });
    });
}

void Enemy07::Detonate() {
    Show(explosion, true);
    if (engine::SpriteRenderer* r = spriteRenderer.get()) r->gameObject()->SetActive(false);
    battle::ShakeCamera(1, 0.19f, 3, 1);
    battle::PlaySound("snd_explosion");
    engine::GameObject* e = explosion.get();
    auto* blast = e ? e->GetComponent<engine::SpriteRenderer>() : nullptr;
    auto root = engine::Ref<engine::GameObject>::From(gameObject());
    auto destroy = [root] {
        if (engine::GameObject* go = root.get(); go && !go->destroyPending()) engine::Object::Destroy(go);
    };
    // Without a blast renderer there are no frames to wait for, so the enemy is removed at once
    // instead of staying behind.
    if (!blast) {
        destroy();
        return;
    }
    Master::PlayAnimation(blast, "Textures/Effects/Explosion", 0, 11, 0.05f, false, destroy);
}

// ---- Enemy09 ----

void Enemy09::OnAwake() { audioSource = engine::Ref<engine::AudioSource>::From(GetComponent<engine::AudioSource>()); }

void Enemy09::OnStart() {
    engine::GameObject* w = weapon.get();
    Master::PlayAnimation(w ? w->GetComponent<engine::SpriteRenderer>() : nullptr,
                          "Textures/Characters/Enemies/Enemy_09/Wifi", 0, 9, 0.05f, true);
}

void Enemy09::StopSound() {
    if (audioSource) audioSource->Stop();
    // Cleared so that AttackController can start the sound again, for example after a pause.
    isPlayedSound = false;
}

void Enemy09::OnUpdate() {
    if (Master::isLevelComplete || engine::Time::timeScale() == 0) StopSound();
}

// Lanes and Range play no part: at local x 490 or less the enemy stops, shows its weapon and sets
// the selection block, without calling Attack. At 500 it still walks.
void Enemy09::AttackController() {
    if (stopAllAction) return;
    status.IsCanAttack = transform()->localPosition().x <= 490;
    Show(weapon, status.IsCanAttack);
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->isBlockUnitSelectByEnemy = status.IsCanAttack;
    if (!status.IsCanAttack) {
        StopSound();
    } else if (!isPlayedSound) {
        if (audioSource) audioSource->Play();
        isPlayedSound = true;
    }
    // Comes last so that a freeze overrides what was just set: the block is lifted while frozen
    // and returns on the first tick after it.
    if (status.IsFreezing) {
        Show(weapon, false);
        StopSound();
        if (Master::IsLive(Master::Gameplay)) Master::Gameplay->isBlockUnitSelectByEnemy = false;
    }
}

void Enemy09::Dead() {
    if (stopAllAction) return;
    StopSound();
    EnemyController::Dead();
    // stopAllAction is set by now, so AttackController returns early and can no longer lift the
    // block; without this line it would outlast the enemy.
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->isBlockUnitSelectByEnemy = false;
}

}  // namespace game
