#pragma once
// A placed defender (tag "Unit"). The unit card creates it from "Prefabs/Characters/Units/Unit_"
// + id, records its lane and activates it on a free slot; active, it shoots bullets to the right
// along its lane at enemies within its range, is hurt and frozen by enemy weapons, and dies,
// freeing its slot once its object is gone. Its frames follow its state and its upgrade: each
// end of frame the animator's frame is shown from the "Normal/" or "Upgrade/" folder of the state.
// The kinds Unit01 .. Unit08 differ in how they shoot.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/battle/BattleHelpers.h"
#include "game/shell/Master.h"
#include "game/shell/UnitDataController.h"

namespace engine {
class Animator;
class SpriteRenderer;
class BoxCollider2D;
class AudioSource;
class TextRenderer;
}  // namespace engine

namespace game {

class UnitController : public engine::Component {
public:
    struct Status {
        float CurrentHealth = 0;
        int CurrentShoot = 0;
        int CurrentAmmo = 0;
        int CurrentLane = 0;
        bool IsActive = false;
        bool IsUpgraded = false;
        bool IsCanUpgrade = false;
        bool IsUpgrading = false;
        bool IsFreezing = false;
        bool IsCanShoot = false;
    };
    struct Action {
        bool Idle = false, Shoot = false, Reload = false, Dead = false;
    };

    std::string unitID;
    UnitDataController::UnitData data;
    Status status;
    Action action;
    float timeToShoot = 0;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // child "Sprite"
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::BoxCollider2D> boxCollider2D;
    engine::Ref<engine::GameObject> general;
    engine::Ref<engine::GameObject> normalSpawnBullet, upgradeSpawnBullet;
    engine::Ref<engine::GameObject> healthShootBar, healthBar, shootBar;
    engine::Ref<engine::GameObject> reloadAlert, upgradeAlert, upgradeBar, priceUpgrade, freezeEffect;
    float freezeTime = 2.0f;
    bool isHoldingTouch = false;
    bool isStartedUpgrade = false;
    bool isPlaySoundReload = false;
    bool isEnoughGoldToUpgarde = false;
    // The level-up bar's value (0..1) while a finger is held.
    float upgradeValue() const { return upgradeValue_; }
    static constexpr float percentUpgradePrice = 200;

    void SetStatus(const std::string& actionType);
    void SetActive(bool isActive);
    void GetHit(float damage);
    virtual void GetFreeze(float timeFreeze);
    // Health slider and shot slider values (0..1) as the bars show them.
    float healthValue() const { return healthValue_; }
    float shootValue() const { return shootValue_; }

    // Engine hooks, in frame order.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::GameObject* other) override;
    void OnCollisionEnter(engine::GameObject* other) override;
    void OnDestroy() override;

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void ShootController();
    virtual void CheckIsCanShoot();
    virtual void SetTimeToShoot();
    virtual void HealthController();
    // Reload by a tap and the one-time level-up by holding (UnitReload.cpp).
    virtual void ReloadController();
    virtual void UpgradeController();
    virtual void OnTouchIn();
    virtual void OnTouching();
    virtual void OnTouchUp();
    virtual void Reload();
    virtual void IncreaseStats();
    virtual void Idle();
    virtual void Shoot();
    virtual void Dead();
    virtual void PlayShootSound();

    // The return test every kind's Shoot starts with (`checkState`: also while in state Shoot).
    bool CannotShoot(bool checkState) const;
    // Counts the shot, spends ammunition (unless `spendAmmo` is false) and restarts the countdown;
    // with `animate`, state "Shoot" at animator speed `speed`, then Idle when the clip ends.
    void BeginShot(bool spendAmmo, bool animate, float speed);
    // A bullet now (delay 0) or after `delay` s, destroyed after `timeToDestroy` s unless -1.
    void CreateBullet(float timeToDestroy);
    void CreateBulletAfter(float delay, float timeToDestroy);
    void PlayAnimation(const std::string& clip, std::function<void()> onAnimationComplete = nullptr);

private:
    void CollisionController(engine::GameObject* other);
    void LoadClips();
    void UpgradeHoldStep();
    engine::Routine StartUpgradingAfter(float delay);
    float upgradeValue_ = 0;
    bool isFirstShoot = false;
    float healthValue_ = 1, shootValue_ = 0;
    battle::FrameSwap frameSwap_;
    // Looked up once in Awake: the bars and pieces the timed controllers touch every tick.
    battle::BarFill healthFill_, shootFill_, upgradeFill_;
    // What the controllers last chose for the pieces they show and hide every tick; every show
    // and hide of these pieces goes through them.
    battle::ShownMemo healthShootBarShown_, reloadAlertShown_, upgradeAlertShown_, shootBarShown_, upgradeBarShown_;
    signed char priceAffordable_ = -1;  // the price label's colour last set (-1: none yet)
    engine::Ref<engine::AudioSource> upgradeBarSound_;
    engine::Ref<engine::TextRenderer> priceText_;
    // A shot's bullet template and sound for one variant (normal, upgraded), composed and looked
    // up on its first shot (the upgraded sound's test reads a file) and again if the ids change.
    struct ShotNames {
        bool ready = false;
        std::string unitID, dataID;  // what the names were made from
        Prefab bullet;               // "Prefabs/Bullets/Bullet_" + id [+ "_Upgrade"]
        std::string sound;           // "UnitShoots/snd_unitShoot_" + id [+ "_upgraded"]
    };
    ShotNames shotNames_[2];
    const ShotNames& ShotNamesNow();
};

// Rifleman: two bullets of half the damage per shot.
class Unit01 : public UnitController {
protected:
    void OnStart() override;
    void Shoot() override;
};
class Unit02 : public UnitController {
protected:
    void Shoot() override;
};
class Unit03 : public UnitController {
protected:
    void Shoot() override;
};
class Unit04 : public UnitController {
protected:
    void Shoot() override;
};
class Unit05 : public UnitController {
protected:
    void Shoot() override;
};
class Unit06 : public UnitController {
protected:
    void Shoot() override;
};
class Unit07 : public UnitController {
protected:
    void Shoot() override;
};
class Unit08 : public UnitController {
protected:
    void Shoot() override;
};

}  // namespace game
