/*
 * Runs an enemy from its spawn to its death or escape. Start loads the level's data and then sets
 * three repeating checks going: one looks for a unit in range, one chooses between walking and
 * standing, and one follows health. They share the status and action flags, which Update reads to
 * move the enemy and LateUpdate reads to pick its sprite. Death and escape both set stopAllAction,
 * which turns the checks and state changes into no-ops, and both leave the lane before the level's
 * completion is checked.
 */
#include "game/battle/EnemyController.h"

#include <cmath>
#include <stdexcept>

#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/QuestDataController.h"

namespace game {

using battle::Show;

namespace {
// Walk and attack checks run every 0.2 s; health is checked ten times as often, every 0.02 s.
constexpr float timeUpdate = 0.2f;

// The parts of the enemy's frame folders.
const battle::FramePart kFramesPrefix = "Textures/Characters/Enemies/Enemy_", kFramesVariant = "/";
const battle::FramePart kIdleFrames = "Idle", kWalkFrames = "Walk", kAttackFrames = "Attack", kDeadFrames = "Dead";
}  // namespace

// Clears all flags first, so at most one state is set. An unknown name leaves none, and LateUpdate
// then keeps the current sprite.
void EnemyController::SetActionStatus(const std::string& actionType) {
    action = {};
    if (actionType == "Idle") action.Idle = true;
    else if (actionType == "Walk") action.Walk = true;
    else if (actionType == "Attack") action.Attack = true;
    else if (actionType == "Dead") action.Dead = true;
}

void EnemyController::LoadClips() {
    battle::LoadClipsOrFirstFrames(
        animator.get(), "Animations/Enemies/Enemy_" + enemyID, "Textures/Characters/Enemies/Enemy_" + enemyID + "/",
        {{"Idle", 0.8f, true}, {"Walk", 0.8f, true}, {"Attack", 0.6f, false}, {"Dead", 0.8f, false}});
}

void EnemyController::Awake() {
    engine::GameObject* root = gameObject();
    general = engine::Ref<engine::GameObject>::From(
        Master::GetGameObjectInPrefabs("Characters/Enemies/General").AddChild(root));
    animator = engine::Ref<engine::Animator>::From(GetComponent<engine::Animator>());
    battle::BindSprite(root, animator, spriteRenderer);
    weapon = Master::ChildRef(root, weaponName);
    freezeEffect = Master::ChildRef(root, "FreezeEffect");
    Show(freezeEffect, false);
    Show(weapon, false);
    healthBar = Master::ChildRef(root, "HealthBar");
    healthValue_ = 1;
    healthFill_ = battle::BarFill(healthBar.get());
    healthFill_.Set(1);
    ShowHealthBar(false);
    pf_critical_ = Master::GetGameObjectInPrefabs("Critical");
    // Needs the animator found above.
    LoadClips();
    // Closures of `this` alone, in the argument-taking form: the timed calls copy them for free.
    RegisterMethod("WalkController", [this](const std::any&) { WalkController(); });
    RegisterMethod("AttackController", [this](const std::any&) { AttackController(); });
    RegisterMethod("HealthController", [this](const std::any&) { HealthController(); });
    RegisterMethod("OnTouching", [](const std::any&) {});
    // The argument must hold exactly a float; an int or a double fails the any_cast and the call
    // does nothing.
    RegisterMethod("GetFreeze", [this](const std::any& arg) {
        if (auto* f = std::any_cast<float>(&arg)) GetFreeze(*f);
    });
    // Last, so a kind's hook finds the parts, health bar and registered methods ready.
    OnAwake();
}

void EnemyController::Start() {
    // The level is passed counting from zero: level 1 gives 0.
    auto record = Master::EnemyData->UpgradeEnemy(enemyID, Master::LevelData->currentLevel - 1);
    if (!record) throw std::runtime_error("no enemy record for id \"" + enemyID + "\"");
    data = *record;
    Master::WaitAndDo(
        2.5f,
        [id = enemyID] {
            if (EnemyDataController::CheckAndUnlockEnemy(id) && Master::IsLive(Master::UIGameplay))
                Master::UIGameplay->SetNewEnemy(id);
        },
        this);
    // Must be filled before the repeating checks begin, as HealthController takes zero or less for
    // dead.
    status.CurrentHealth = data.Health;
    Walk();
    SetTimeToAttack();
    InvokeRepeating("WalkController", timeUpdate, timeUpdate);
    InvokeRepeating("AttackController", timeUpdate, timeUpdate);
    InvokeRepeating("HealthController", timeUpdate, timeUpdate / 10);
    OnStart();
}

void EnemyController::Update() {
    // The negative factor moves the enemy left: a MoveSpeed of 100 gives 0.6 local units per
    // second.
    if (action.Walk && !status.IsFreezing && !status.IsAttacking)
        transform()->Translate({data.MoveSpeed * engine::Time::deltaTime() * -0.006f, 0, 0});
    // The handle is read only when there is something to set.
    if ((status.IsFreezing || action.Dead) && animator) {
        if (status.IsFreezing) animator->SetSpeed(0);
        // Set after the freeze's 0 so that death wins: an enemy killed while frozen still plays
        // its death clip.
        if (action.Dead) animator->SetSpeed(1);
    }
    OnUpdate();
}

void EnemyController::LateUpdate() {
    engine::SpriteRenderer* r = spriteRenderer.get();
    if (isAutoSetSprite && r) {
        const battle::FramePart state = action.Idle     ? kIdleFrames
                                        : action.Walk   ? kWalkFrames
                                        : action.Attack ? kAttackFrames
                                        : action.Dead   ? kDeadFrames
                                                        : battle::FramePart();
        // Without a state there is no frame folder to show from: the sprite stays as it is.
        if (!state.empty())
            r->sprite = frameSwap_.Resolve(r->sprite, kFramesPrefix, data.EnemyID.empty() ? enemyID : data.EnemyID,
                                           kFramesVariant, state);
        // A lower enemy gets a higher order and is drawn in front: y = 200 gives -1190, y = -200
        // gives -790.
        r->sortingOrder = -990 - static_cast<int>(transform()->localPosition().y);
    }
    OnLateUpdate();
}

void EnemyController::WalkController() {
    if (stopAllAction || status.IsFreezing || status.IsAttacking) return;
    // Uses the answer AttackController last stored: walk while no unit is in range, otherwise
    // stand idle between attacks.
    action.Walk = !status.IsCanAttack;
    if (action.Walk) Walk();
    else if (!action.Attack && !action.Dead) Idle();
}

void EnemyController::AttackController() {
    if (stopAllAction || status.IsFreezing) return;
    bool can = false;
    LaneController* lanes = Master::Lane.get();
    // One walk over the lane, up to the first unit in range.
    if (lanes) {
        const engine::Vec3 me = transform()->position();
        can = lanes->AnyCharacterInLaneByTag(status.CurrentLane, "Unit", [&](engine::GameObject* unit) {
            const engine::Vec3 p = unit->transform()->position();
            const float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
            // Only units level with the enemy or to its left count. The factor 100 turns world
            // units into the pixels Range is measured in: a distance of 1.2 becomes 120, within a
            // Range of 150.
            return p.x <= me.x && std::sqrt(dx * dx + dy * dy + dz * dz) * 100 < data.Range;
        });
    }
    status.IsCanAttack = can;
    if (!can) return;
    // The first attack comes as soon as a unit is in range; later ones wait for timeToAttack,
    // which runs down only while a unit is in range and the enemy is not frozen.
    if (!isFirstAttack) {
        Attack();
        isFirstAttack = true;
        return;
    }
    timeToAttack -= engine::Time::deltaTime() * 15;
    if (timeToAttack <= 0) Attack();
}

void EnemyController::SetTimeToAttack() {
    // A higher AttackSpeed shortens the wait: 20 takes 2 off maxTimeToAttack. A result of zero or
    // less falls back to minTimeToAttack.
    timeToAttack = data.AttackSpeed * -0.1f + maxTimeToAttack;
    if (timeToAttack <= 0) timeToAttack = minTimeToAttack;
}

void EnemyController::HealthController() {
    if (stopAllAction) return;
    const float h = status.CurrentHealth / data.Health;
    // The bar slides down to the real share instead of jumping: at 40 of 100 health it shrinks
    // from 1 towards 0.4, and a step that lands below is put back to 0.4 on the next call.
    if (healthValue_ > h) healthValue_ = std::max(0.0f, healthValue_ - 2 * engine::Time::deltaTime());
    else healthValue_ = h;
    healthFill_.Set(healthValue_);
    ShowHealthBar(h != 1.0f);
    // Tests the real health, so death does not wait for the bar to empty.
    if (status.CurrentHealth <= 0) Dead();
}

void EnemyController::GetHit(float damage, bool isCrit) {
    if (isCrit) {
        if (engine::GameObject* mark = battle::TakeFromBattlePool(pf_critical_, gameObject())) {
            mark->transform()->SetLocalPosition(transform()->position());
            battle::ObjectPool::ReturnAfter(mark, 0.6f);
        }
        // Outside the marker's check, so a critical hit of 15 takes 30 even when no marker could
        // be had.
        damage *= 2;
    }
    // Only lowers the number; HealthController notices the death on its next call, so several hits
    // before then simply add up.
    status.CurrentHealth -= damage;
}

// Walking, attacking and movement all test status.IsFreezing. HealthController does not, so a
// frozen enemy can still die.
void EnemyController::GetFreeze(float timeFreeze) {
    battle::Freeze(this, timeFreeze, status.IsFreezing, freezeEffect, animator);
}

void EnemyController::Idle() {
    if (stopAllAction) return;
    if (animator) animator->SetSpeed(1);
    SetActionStatus("Idle");
    PlayAnimation("Idle");
}

void EnemyController::Walk() {
    if (stopAllAction) return;
    if (animator) animator->SetSpeed(0.8f);
    SetActionStatus("Walk");
    PlayAnimation("Walk");
}

void EnemyController::Attack() {
    if (stopAllAction || !status.IsCanAttack) return;
    // Raised before the clip starts, because the clip's completion lowers it; meanwhile
    // WalkController leaves the attack alone.
    status.IsAttacking = true;
    if (animator) animator->SetSpeed(1);
    SetActionStatus("Attack");
    SetTimeToAttack();
    PlayAnimation("Attack", [this] {
        status.IsAttacking = false;
        Idle();
    });
    StartCoroutine(SwingWeapon());
}

// Shows the weapon from 0.3 s to 0.5 s after the attack begins.
engine::Routine EnemyController::SwingWeapon() {
    co_await engine::WaitForSeconds{0.3f};
    Show(weapon, true);
    co_await engine::WaitForSeconds{0.2f};
    Show(weapon, false);
}

void EnemyController::OnTriggerEnter(engine::GameObject* other) { CollisionController(other); }
void EnemyController::OnCollisionEnter(engine::GameObject* other) { CollisionController(other); }

void EnemyController::CollisionController(engine::GameObject* other) {
    if (!other || other->name() != "OutOfScreenLeft" || stopAllAction) return;
    // Keeps a second contact from counting the same escape twice. An escaped enemy drops no coins
    // and adds no quest progress, since Dead then returns at once.
    stopAllAction = true;
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->zombiesEscaped += 1;
    if (Master::IsLive(Master::Lane)) Master::Lane->RemoveCharacterAtLane(status.CurrentLane, gameObject());
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->CheckLevelComplete();
    engine::Object::Destroy(gameObject());
}

void EnemyController::Dead() {
    if (stopAllAction) return;
    // Set first, so coins and quest progress are given once, and an interrupted attack's
    // completion cannot put the enemy back to idle.
    stopAllAction = true;
    Show(general, false);
    Show(weapon, false);
    ShowHealthBar(false);
    SetActionStatus("Dead");
    // Without its collider the body no longer stops bullets while the death clip and fade play.
    if (auto* box = GetComponent<engine::BoxCollider2D>()) engine::Object::Destroy(box);
    DropGoldController();
    battle::PlaySound("snd_zombieDead" + std::to_string(engine::Random::Gameplay().Range(1, 4)));
    if (Master::IsLive(Master::QuestData)) Master::QuestData->IncreaseProgressValue("01", 0, true);
    if (Master::IsLive(Master::Lane)) Master::Lane->RemoveCharacterAtLane(status.CurrentLane, gameObject());
    if (Master::IsLive(Master::Gameplay)) Master::Gameplay->CheckLevelComplete();
    PlayAnimation("Dead", [self = engine::Ref<EnemyController>::From(this)] {
        EnemyController* me = self.get();
        if (me) battle::FadeOutAndDestroy(me->gameObject(), me->spriteRenderer.get());
    });
}

// CoinDrop is a comma-separated list of coin counts, one of which is picked at random by position.
// With "0,0,3", three coins drop only if the last entry is drawn.
void EnemyController::DropGoldController() {
    std::vector<int> entries;
    size_t start = 0;
    const std::string& text = data.CoinDrop;
    // The <= lets an empty text or a trailing comma yield one last empty part, which counts as 0:
    // "2," reads as 2 and 0.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        try {
            size_t used = 0;
            int n = std::stoi(part, &used);
            entries.push_back(n);
        } catch (const std::exception&) {
            entries.push_back(0);  // not a whole number: no coins for that entry
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (entries.empty()) return;
    const int n = entries[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(entries.size())))];
    if (n <= 0 || !Master::IsLive(Master::Gameplay)) return;
    Prefab coin = Master::GetGameObjectInPrefabs("GoldDrop");
    if (!coin) return;
    for (int i = 0; i < n; ++i)
        if (engine::GameObject* c = coin.AddChild(Master::Gameplay->gameplayRoot.get()))
            c->transform()->SetPosition(transform()->position());
}

void EnemyController::PlayAnimation(const std::string& clip, std::function<void()> onAnimationComplete) {
    // A clip already playing goes on undisturbed.
    if (animator && animator->CurrentStateName() == clip) return;
    battle::PlayClip(this, animator, clip, std::move(onAnimationComplete));
}

}  // namespace game
