/*
 * Runs a placed unit from its record to its death. Start copies the record into data, and
 * SetActive(true) then starts the repeating controllers that look for a target, fire, move the
 * bars and notice death; activation reads data, so it has to come after Start. A shot passes from
 * ShootController to the kind's Shoot, which calls BeginShot for the bookkeeping and CreateBullet
 * for the projectile. The action flags link the parts: they gate shooting and idling, and
 * LateUpdate chooses the picture folder by them. Reloading and upgrading are scheduled here but
 * defined elsewhere.
 */
#include "game/battle/UnitController.h"

#include <cmath>
#include <stdexcept>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/TouchController.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/Master.h"

namespace game {

using battle::Show;

namespace {
// Seconds between shoot and reload ticks, five a second. Health and upgrade ticks use a tenth of
// it, 0.02 s.
constexpr float timeUpdate = 0.2f;

// The parts of the unit's frame folders.
const battle::FramePart kFramesPrefix = "Textures/Characters/Units/Unit_";
// The slashes belong to the parts: prefix, id, variant and state join as
// "Textures/Characters/Units/Unit_03/Normal/Idle".
const battle::FramePart kNormalFrames = "/Normal/", kUpgradeFrames = "/Upgrade/";
const battle::FramePart kIdleFrames = "Idle", kShootFrames = "Shoot", kReloadFrames = "Reload", kDeadFrames = "Dead";
}  // namespace

// Clearing first keeps at most one flag set. An unknown word leaves them all false, and LateUpdate
// then passes an empty state part. Death is not protected here: Idle and the Shoot methods test
// Dead before they get this far.
void UnitController::SetStatus(const std::string& actionType) {
    action = {};
    if (actionType == "Idle") action.Idle = true;
    else if (actionType == "Shoot") action.Shoot = true;
    else if (actionType == "Reload") action.Reload = true;
    else if (actionType == "Dead") action.Dead = true;
}

// Built from unitID, not from the record, which is read later in Start; the id must therefore be
// set before Awake.
void UnitController::LoadClips() {
    battle::LoadClipsOrFirstFrames(
        animator.get(), "Animations/Units/Unit_" + unitID, "Textures/Characters/Units/Unit_" + unitID + "/Normal/",
        {{"Idle", 0.8f, true}, {"Shoot", 0.5f, false}, {"Reload", 0.8f, false}, {"Dead", 0.8f, false}});
}

void UnitController::Awake() {
    engine::GameObject* root = gameObject();
    animator = engine::Ref<engine::Animator>::From(GetComponent<engine::Animator>());
    boxCollider2D = engine::Ref<engine::BoxCollider2D>::From(GetComponent<engine::BoxCollider2D>());
    battle::BindSprite(root, animator, spriteRenderer);
    general = engine::Ref<engine::GameObject>::From(
        Master::GetGameObjectInPrefabs("Characters/Units/General").AddChild(root));
    normalSpawnBullet = Master::ChildRef(root, "NormalSpawnBullet");
    upgradeSpawnBullet = Master::ChildRef(root, "UpgradeSpawnBullet");
    healthShootBar = Master::ChildRef(root, "HealthShootBar");
    healthBar = Master::ChildRef(root, "HealthBar");
    shootBar = Master::ChildRef(root, "ShootBar");
    reloadAlert = Master::ChildRef(root, "ReloadAlert");
    upgradeAlert = Master::ChildRef(root, "UpgradeAlert");
    upgradeBar = Master::ChildRef(root, "UpgradeBar");
    priceUpgrade = Master::ChildRef(root, "PriceLabelUpgrade");
    freezeEffect = Master::ChildRef(root, "FreezeEffect");
    // The fills are looked up from the bar references, so they come after the lines that find the
    // bars.
    healthFill_ = battle::BarFill(healthBar.get());
    shootFill_ = battle::BarFill(shootBar.get());
    upgradeFill_ = battle::BarFill(upgradeBar.get());
    if (engine::GameObject* bar = upgradeBar.get())
        upgradeBarSound_ = engine::Ref<engine::AudioSource>::From(bar->GetComponent<engine::AudioSource>());
    if (engine::GameObject* label = priceUpgrade.get())
        priceText_ = engine::Ref<engine::TextRenderer>::From(label->GetComponent<engine::TextRenderer>());
    // Hidden through the memos, so that what they remember matches the objects from the start. The
    // freeze effect has no memo and is hidden directly.
    healthShootBarShown_.Set(healthShootBar, false);
    reloadAlertShown_.Set(reloadAlert, false);
    upgradeAlertShown_.Set(upgradeAlert, false);
    upgradeBarShown_.Set(upgradeBar, false);
    Show(freezeEffect, false);
    LoadClips();

    // The argument-taking form: a closure of `this` alone sits inside the std::function, so the
    // scheduler's copy of it for each timed call (several a frame per unit) allocates nothing.
    RegisterMethod("ShootController", [this](const std::any&) { ShootController(); });
    // These names are the strings SetActive passes to InvokeRepeating; rename both together.
    RegisterMethod("HealthController", [this](const std::any&) { HealthController(); });
    RegisterMethod("ReloadController", [this](const std::any&) { ReloadController(); });
    RegisterMethod("UpgradeController", [this](const std::any&) { UpgradeController(); });
    // The touch names are the messages TouchController sends to objects under the pointer.
    RegisterMethod("OnTouchIn", [this](const std::any&) { OnTouchIn(); });
    RegisterMethod("OnTouching", [this](const std::any&) { OnTouching(); });
    RegisterMethod("OnTouchUp", [this](const std::any&) { OnTouchUp(); });
    // Last, so that a kind's hook finds the references bound and the methods registered.
    OnAwake();
}

void UnitController::Start() {
    auto record = Master::UnitData->GetUnitDataWithUpgradeByID(unitID);
    if (!record) throw std::runtime_error("no unit record for id \"" + unitID + "\"");
    // A copy belonging to this unit, so Unit01 can halve its damage in OnStart without touching
    // the table's record. OnStart has to follow this line for that reason.
    data = *record;
    status.CurrentHealth = data.Health;
    status.CurrentAmmo = data.NumberOfAmmoToReload;
    Idle();
    OnStart();
    // A finger may be lifted away from the unit, where no message reaches it, so the release is
    // subscribed to as well. A release over the unit can arrive both ways.
    if (Master::IsLive(Master::Touch))
        Master::Touch->AddTouchEvent(TouchController::TouchType::TouchUp, this, "OnTouchUp", [this] { OnTouchUp(); });
}

// Passing false clears the flag and does nothing else. Passing true starts the countdown, the idle
// clip and the repeating controllers.
void UnitController::SetActive(bool isActive) {
    status.IsActive = isActive;
    if (!isActive) return;
    SetTimeToShoot();
    Idle();
    InvokeRepeating("ShootController", timeUpdate, timeUpdate);
    InvokeRepeating("HealthController", timeUpdate / 10, timeUpdate / 10);
    InvokeRepeating("ReloadController", timeUpdate, timeUpdate);
    InvokeRepeating("UpgradeController", timeUpdate, timeUpdate / 10);
    if (engine::TextRenderer* text = priceText_.get()) {
        char buf[32];
        // Twice the price, in line with percentUpgradePrice; %g drops trailing zeros, so a price
        // of 100 reads "200".
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(2.0f * static_cast<float>(data.Price)));
        text->text = buf;
    }
}

void UnitController::Update() {
    UpgradeHoldStep();
    // Set again on each frame of the freeze, so a speed set by other code meanwhile does not last.
    // Dead is left out to let the death clip run.
    if (status.IsFreezing && !action.Dead && animator) animator->SetSpeed(0);
    OnUpdate();
}

void UnitController::LateUpdate() {
    if (engine::SpriteRenderer* r = spriteRenderer.get()) {
        const battle::FramePart state = action.Idle     ? kIdleFrames
                                        : action.Shoot  ? kShootFrames
                                        : action.Reload ? kReloadFrames
                                        : action.Dead   ? kDeadFrames
                                                        : battle::FramePart();
        // Until Start has filled the record its id is empty, and unitID stands in.
        r->sprite = frameSwap_.Resolve(r->sprite, kFramesPrefix, data.UnitID.empty() ? unitID : data.UnitID,
                                       status.IsUpgraded ? kUpgradeFrames : kNormalFrames, state);
        // Active units sort by height, the lower one in front: y 120 gives -1120 and y -80 gives
        // -920. A unit not yet active gets 1000 and lies above them.
        r->sortingOrder = status.IsActive ? -1000 - static_cast<int>(transform()->localPosition().y) : 1000;
    }
    OnLateUpdate();
}

// The subscribed callback holds a bare `this`, so it must go before the unit does. The target and
// name have to equal those given in Start.
void UnitController::OnDestroy() {
    if (Master::IsLive(Master::Touch))
        Master::Touch->RemoveTouchEvent(TouchController::TouchType::TouchUp, this, "OnTouchUp");
}

// The first tick with a target fires at once and later shots wait for the countdown. isFirstShoot
// is true once that opening shot has been tried, and losing the target clears it. At 60 fps a
// countdown of 5 lasts 20 ticks, or 4 s.
void UnitController::ShootController() {
    if (action.Dead || status.IsFreezing) return;
    CheckIsCanShoot();
    if (!status.IsCanShoot) {
        isFirstShoot = false;
        return;
    }
    if (!isFirstShoot) {
        Shoot();
        isFirstShoot = true;
        return;
    }
    // The countdown falls by the frame's duration, not the tick's: 0.25 a tick at 60 fps.
    timeToShoot -= engine::Time::deltaTime() * 15;
    // If Shoot declines because the last clip is still playing, the countdown stays at or below
    // zero and the next tick tries again.
    if (timeToShoot <= 0) Shoot();
}

void UnitController::CheckIsCanShoot() {
    // Returns without touching IsCanShoot, which keeps its last value while the unit is dead or
    // frozen.
    if (action.Dead || status.IsFreezing) return;
    bool result = false;
    LaneController* lanes = Master::Lane.get();
    // One walk over the lane, up to the first enemy in range.
    if ((status.CurrentAmmo >= 1 || data.NumberOfAmmoToReload == -1) && !action.Reload && !action.Dead && lanes) {
        // Range is measured in hundredths of a world unit and the limit is excluded: with Range
        // 300 an enemy 2.5 away counts (250) and one 3 away does not. Enemies to the left of the
        // unit are ignored. A record with -1 ammunition passes the ammunition test whatever the
        // count.
        const engine::Vec3 me = transform()->position();
        result = lanes->AnyCharacterInLaneByTag(status.CurrentLane, "Enemy", [&](engine::GameObject* enemy) {
            const engine::Vec3 p = enemy->transform()->position();
            const float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
            return p.x >= me.x && std::sqrt(dx * dx + dy * dy + dz * dz) * 100 < data.Range;
        });
    }
    // An empty magazine or a reload also gives false, which makes ShootController forget the
    // opening shot; the first shot after a reload therefore needs no countdown.
    status.IsCanShoot = result;
}

// Ten points of AttackSpeed take 1 off the countdown. The minimum replaces a result of zero or
// less; a small positive result stands even if it is below the minimum.
void UnitController::SetTimeToShoot() {
    timeToShoot = UnitDataController::maxTimeToShoot - 0.1f * data.AttackSpeed;
    if (timeToShoot <= 0) timeToShoot = UnitDataController::minTimeToShoot;
}

// Relies on the last CheckIsCanShoot and does no search itself. With checkState a new shot has to
// wait until the Shoot clip has ended.
bool UnitController::CannotShoot(bool checkState) const {
    return action.Dead || (checkState && action.Shoot) || !status.IsCanShoot || status.IsFreezing;
}

// The countdown restarts even for shots without animation. With animation, the Idle call at the
// clip's end is what leaves the Shoot state and puts the animator speed back to 1; until then
// CannotShoot(true) refuses further shots.
void UnitController::BeginShot(bool spendAmmo, bool animate, float speed) {
    status.CurrentShoot += 1;
    if (spendAmmo) status.CurrentAmmo -= 1;
    SetTimeToShoot();
    if (!animate) return;
    SetStatus("Shoot");
    if (animator) animator->SetSpeed(speed);
    PlayAnimation("Shoot", [this] { Idle(); });
}

void UnitController::Shoot() {
    if (CannotShoot(true)) return;
    BeginShot(true, true, 1);
    CreateBullet(-1);
}

// Keeps one entry per variant and rebuilds it when either id changes. The bullet is named by the
// record's id and the sound by unitID. An upgraded "03" uses "Bullet_03_Upgrade" if that template
// exists, else "Bullet_03"; the sound falls back in the same way, but its suffix is "_upgraded".
const UnitController::ShotNames& UnitController::ShotNamesNow() {
    ShotNames& n = shotNames_[status.IsUpgraded ? 1 : 0];
    if (n.ready && n.unitID == unitID && n.dataID == data.UnitID) return n;
    n.unitID = unitID;
    n.dataID = data.UnitID;
    n.bullet.path = "Prefabs/Bullets/Bullet_" + data.UnitID;
    if (status.IsUpgraded && engine::Resources::HasTemplate(n.bullet.path + "_Upgrade")) n.bullet.path += "_Upgrade";
    std::string sound = "snd_unitShoot_" + unitID;
    // The clip is looked for as a sound (.wav, .ogg): a bytes lookup never finds one.
    if (status.IsUpgraded &&
        engine::Resources::Locate("Audios/Sounds/UnitShoots/" + sound + "_upgraded", engine::ResourceKind::Audio))
        sound += "_upgraded";
    n.sound = "UnitShoots/" + sound;
    n.ready = true;
    return n;
}

// The sound comes first and plays even if no battle controller is live to supply a bullet.
void UnitController::CreateBullet(float timeToDestroy) {
    PlayShootSound();
    if (!Master::IsLive(Master::Gameplay)) return;
    const Prefab& prefab = ShotNamesNow().bullet;
    engine::GameObject* bullet = Master::Gameplay->pool.Take(prefab, Master::Gameplay->gameplayRoot.get());
    if (!bullet) throw std::runtime_error("no bullet template " + prefab.path);
    if (auto* bc = bullet->GetComponent<BulletController>()) {
        bc->damage = data.Damage;
        // A roll at or below Critical makes a critical hit: with Critical 20, a 20 counts and a 21
        // does not. The flag is raised here but not lowered, so a reused bullet depends on its
        // being lowered elsewhere.
        if (static_cast<float>(engine::Random::Gameplay().Range(0, 101)) <= data.Critical) bc->isCrit = true;
    }
    engine::GameObject* at = (status.IsUpgraded ? upgradeSpawnBullet : normalSpawnBullet).get();
    bullet->transform()->SetPosition(at ? at->transform()->position() : transform()->position());
    // -1 sets no time limit here; any other value sends the bullet back to its pool after that
    // many seconds.
    if (timeToDestroy != -1) battle::ObjectPool::ReturnAfter(bullet, timeToDestroy);
}

// A delayed bullet reads damage, variant and spawn point when it is made, not when it is ordered.
void UnitController::CreateBulletAfter(float delay, float timeToDestroy) {
    if (delay <= 0) {
        CreateBullet(timeToDestroy);
        return;
    }
    // Run by this unit (it is live: it is shooting), so the wait ends with it and `this` cannot
    // dangle; a closure of a pointer and a float is kept without an allocation.
    Master::WaitAndDo(
        delay, [this, timeToDestroy] { CreateBullet(timeToDestroy); }, this);
}

// Runs once per bullet, so a two-bullet shot sounds twice. Ids without a branch play at full
// volume.
void UnitController::PlayShootSound() {
    float volume = 1.0f;
    if (unitID == "03") volume = 0.5f;
    else if (unitID == "04") volume = 0.1f;
    else if (unitID == "07") volume = 0.3f;
    else if (unitID == "08") volume = 0.4f;
    battle::PlaySound(ShotNamesNow().sound, volume);
}

void UnitController::HealthController() {
    if (action.Dead) return;
    const float dt = engine::Time::deltaTime();
    const float h = status.CurrentHealth / data.Health;
    // A loss drains the bar by the frame time per call, while a gain shows at once. Falling from 1
    // to 0.5 takes about 30 calls at 60 fps, and a step that goes below the true share is
    // corrected by the other branch on the next call. The shot bar works the opposite way: it
    // climbs gradually and drops at once.
    if (healthValue_ > h) healthValue_ = std::max(0.0f, healthValue_ - dt);
    else healthValue_ = std::min(1.0f, h);
    const float s = static_cast<float>(status.CurrentShoot) / static_cast<float>(data.NumberOfShootToUpgrade);
    if (shootValue_ < s) shootValue_ = std::min(1.0f, shootValue_ + dt);
    else shootValue_ = std::max(0.0f, std::min(1.0f, s));
    healthFill_.Set(healthValue_);
    shootFill_.Set(shootValue_);
    // While a finger holds the unit the bars stay as the touch left them (shown by the hold).
    if (!isHoldingTouch) healthShootBarShown_.Set(healthShootBar, !(h == 1.0f || healthValue_ <= 0));
    if (status.CurrentHealth <= 0) Dead();
}

// Death is left to the next HealthController tick, so several hits landing together still lead to
// one death.
void UnitController::GetHit(float damage) { status.CurrentHealth -= damage; }

void UnitController::GetFreeze(float timeFreeze) {
    battle::Freeze(this, timeFreeze, status.IsFreezing, freezeEffect, animator);
}

void UnitController::OnTriggerEnter(engine::GameObject* other) { CollisionController(other); }
void UnitController::OnCollisionEnter(engine::GameObject* other) { CollisionController(other); }

// The collider hit is the enemy's weapon, so damage comes from the EnemyController on its parent;
// a weapon without one does nothing. The freezing weapon deals its damage as well.
void UnitController::CollisionController(engine::GameObject* other) {
    if (!other || other->tag() != "WeaponEnemy") return;
    engine::Transform* parent = other->transform()->parent();
    EnemyController* enemy = parent ? parent->gameObject()->GetComponent<EnemyController>() : nullptr;
    if (!enemy) return;
    GetHit(enemy->data.Damage);
    if (other->name() == "WeaponEnemyFreeze") GetFreeze(freezeTime);
}

// Also runs when a Shoot clip ends, so the Dead test stops a late ending from replacing the death
// state.
void UnitController::Idle() {
    if (action.Dead || status.IsFreezing) return;
    if (animator) animator->SetSpeed(1);
    SetStatus("Idle");
    PlayAnimation("Idle");
}

void UnitController::Dead() {
    // Later health ticks find health still at or below zero; this test keeps the loss from being
    // counted twice.
    if (action.Dead) return;
    status.IsFreezing = false;
    SetStatus("Dead");
    if (animator) animator->SetSpeed(1);
    Show(general, false);
    healthShootBarShown_.Set(healthShootBar, false);
    if (Master::IsLive(Master::Lane)) Master::Lane->RemoveCharacterAtLane(status.CurrentLane, gameObject());
    if (Master::IsLive(Master::Gameplay)) {
        // Added before the level check, so that the check sees this loss.
        Master::Gameplay->unitsDead += 1;
        Master::Gameplay->CheckLevelComplete();
    }
    battle::PlaySound("snd_unitDead");
    if (Master::IsLive(Master::UIGameplay)) Master::UIGameplay->HightlightUnitDeadLabel();
    // The object stays until its death clip ends, then fades out and is destroyed.
    PlayAnimation("Dead", [self = engine::Ref<UnitController>::From(this)] {
        UnitController* me = self.get();
        if (me) battle::FadeOutAndDestroy(me->gameObject(), me->spriteRenderer.get());
    });
}

void UnitController::PlayAnimation(const std::string& clip, std::function<void()> onAnimationComplete) {
    battle::PlayClip(this, animator, clip, std::move(onAnimationComplete));
}

// ---- kinds ----

void Unit01::OnStart() { data.Damage *= 0.5f; }

// One unit of ammunition pays for two bullets, 0.15 s and 0.45 s into the shot. OnStart has halved
// the damage, so a record value of 10 lands as 5 + 5.
void Unit01::Shoot() {
    if (CannotShoot(true)) return;
    BeginShot(true, true, status.IsUpgraded ? 0.22f : 0.28f);
    CreateBulletAfter(0.15f, 3);
    CreateBulletAfter(0.45f, 3);
}

// Spends no ammunition, yet the shot still counts toward the upgrade.
void Unit02::Shoot() {
    if (CannotShoot(true)) return;
    BeginShot(false, true, 0.5f);
    CreateBullet(0.5f);
}

void Unit03::Shoot() {
    if (CannotShoot(true)) return;
    BeginShot(true, true, 1);
    // The upgraded bullet is taken back after 0.25 s; the normal one gets no time limit.
    CreateBullet(status.IsUpgraded ? 0.25f : -1);
}

void Unit04::Shoot() {
    if (CannotShoot(true)) return;
    BeginShot(true, true, 1);
    CreateBullet(4);
}

void Unit05::Shoot() {
    if (CannotShoot(true)) return;
    CreateBullet(-1);  // made before the shot is counted
    BeginShot(true, true, 0.5f);
}

// No clip is played and the state does not become Shoot, so the countdown alone sets the pace.
// Upgraded, a second bullet follows after 0.3 s at no extra ammunition, while the first still has
// 0.1 s to live.
void Unit06::Shoot() {
    if (CannotShoot(false)) return;
    const bool upgraded = status.IsUpgraded;
    BeginShot(true, false, 1);
    CreateBullet(0.4f);
    if (upgraded) CreateBulletAfter(0.3f, 0.4f);
}

void Unit07::Shoot() {
    if (CannotShoot(true)) return;
    BeginShot(true, true, 0.6f);
    // The bullet leaves 0.1 s after the clip starts.
    CreateBulletAfter(0.1f, -1);
}

// Paced by the countdown like Unit06, with shorter times: the upgraded second bullet comes after
// 0.25 s and overlaps the first by 0.05 s.
void Unit08::Shoot() {
    if (CannotShoot(false)) return;
    const bool upgraded = status.IsUpgraded;
    BeginShot(true, false, 1);
    CreateBullet(0.3f);
    if (upgraded) CreateBulletAfter(0.25f, 0.3f);
}

}  // namespace game
