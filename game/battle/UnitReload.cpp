// A placed unit's two interactions with the player: a spent load shows the reload alert and is
// reloaded by a tap; once the unit has fired its count of shots it offers a one-time level-up,
// bought for twice its price by holding a finger on it while the bar fills (one second of game
// time after a 0.1 s delay).
#include <cstdio>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameplayController.h"
#include "game/battle/UnitController.h"
#include "game/shell/Master.h"
#include "game/shell/TutorialController.h"
#include "game/shell/UnitDataController.h"

namespace game {

using battle::Show;
using Tutorials = TutorialController::TutorialsIndex;

namespace {
// Tests the object's own active flag; a reference that no longer resolves counts as not showing.
bool Showing(const engine::Ref<engine::GameObject>& go) {
    const engine::GameObject* g = go.get();
    return g && g->activeSelf();
}

// UpgradeHoldStep asks for the same state step after step, so the sound is started or stopped only
// when it is not already in that state. Playing without the isPlayingClip test would restart the
// clip on each step of a hold.
void PlayBarSound(engine::AudioSource* source, bool play) {
    if (!source || !source->clip) return;
    if (play && !source->isPlayingClip()) source->Play();
    else if (!play && source->isPlayingClip()) source->Stop();
}

engine::Vec3 AlertPoint(const engine::Transform* t) { return t->position() + engine::Vec3{0, -0.13f, 0}; }
}  // namespace

// An ammo count to reload of -1 marks a unit that never asks for a reload. For other units the
// alert is up while CurrentAmmo is below 1 and no reload is running, so starting a reload takes
// the else branch and hides it.
void UnitController::ReloadController() {
    if (action.Dead || status.IsFreezing) return;
    if (status.CurrentAmmo < 1 && !action.Reload && data.NumberOfAmmoToReload != -1) {
        reloadAlertShown_.Set(reloadAlert, true);
        // isPlaySoundReload lets the tutorial and the sound run once per empty spell; the else
        // branch below arms it again.
        if (!isPlaySoundReload) {
            if (Master::IsLive(Master::Tutorial))
                Master::Tutorial->CheckAndStartTutorial(Tutorials::ReloadUnit, AlertPoint(transform()), false, -1);
            battle::PlaySound("snd_unitNeedReload");
            isPlaySoundReload = true;
        }
    } else {
        reloadAlertShown_.Set(reloadAlert, false);
        isPlaySoundReload = false;
    }
}

// The same ammo test as in ReloadController decides what a touch means. On an empty unit it goes
// to Reload and does not set isHoldingTouch, so that touch cannot begin a level-up hold.
void UnitController::OnTouchIn() {
    if (status.CurrentAmmo < 1 && data.NumberOfAmmoToReload != -1) {
        if (Master::IsLive(Master::Tutorial) && Master::Tutorial->CheckAndFinishTutorial(Tutorials::ReloadUnit))
            Master::WaitAndDo(
                5,
                [] {
                    // Tested again because this runs after the wait, when the tutorial controller
                    // may no longer be live.
                    if (Master::IsLive(Master::Tutorial))
                        Master::Tutorial->CheckAndStartTutorial(Tutorials::UnitAllowedDead);
                },
                this);
        Reload();
    } else {
        isHoldingTouch = true;
    }
}

void UnitController::Reload() {
    if (action.Dead || action.Reload || status.IsFreezing) return;
    battle::PlaySound("snd_unitReload");
    if (animator) animator->SetSpeed(0.6f);
    SetStatus("Reload");
    // The ammo is refilled in the animation's callback, not at the tap, so until that runs
    // CurrentAmmo stays below 1 and further taps still arrive here as reload requests.
    PlayAnimation("Reload", [this] {
        status.CurrentAmmo = data.NumberOfAmmoToReload;
        Idle();
        isFirstShoot = false;
    });
}

void UnitController::UpgradeController() {
    if (action.Dead || status.IsFreezing) return;
    // Worked out afresh on each pass. With NumberOfShootToUpgrade at 20, a CurrentShoot of 19
    // gives false and 20 gives true, until IsUpgraded turns it off for good.
    status.IsCanUpgrade = status.CurrentShoot >= data.NumberOfShootToUpgrade && !status.IsUpgraded;
    if (status.IsCanUpgrade && !status.IsUpgraded && !status.IsUpgrading) {
        // The reload alert has precedence: while it shows, the level-up alert stays hidden and the
        // shoot bar takes its place.
        if (Showing(reloadAlert)) {
            upgradeAlertShown_.Set(upgradeAlert, false);
            shootBarShown_.Set(shootBar, true);
        } else {
            upgradeAlertShown_.Set(upgradeAlert, true);
            shootBarShown_.Set(shootBar, false);
            if (Master::IsLive(Master::Tutorial) && !Master::Tutorial->isDoingTutorial)
                Master::Tutorial->CheckAndStartTutorial(Tutorials::UpgradeUnitInGameplay, AlertPoint(transform()), true,
                                                        5);
        }
    } else {
        upgradeAlertShown_.Set(upgradeAlert, false);
    }
    if (status.IsUpgraded) shootBarShown_.Set(shootBar, false);

    if (isHoldingTouch) {
        // isStartedUpgrade keeps one hold from starting a new coroutine on each pass before
        // IsUpgrading is set. OnTouchUp clears it for the next hold.
        if (status.IsCanUpgrade && !status.IsUpgrading && !isStartedUpgrade) {
            isStartedUpgrade = true;
            StartCoroutine(StartUpgradingAfter(0.1f));
        }
    } else {
        // Letting go throws the progress away: after a hold that reached 0.9, the next one fills
        // from 0 again.
        status.IsUpgrading = false;
        upgradeBarShown_.Set(upgradeBar, false);
        upgradeValue_ = 0;
        upgradeFill_.Set(0);
    }

    const int gold = Master::IsLive(Master::Gameplay) ? Master::Gameplay->gold : 0;
    // A price of 50 needs 100 gold, so 99 is too little. Without a live gameplay controller gold
    // counts as 0.
    isEnoughGoldToUpgarde = !(static_cast<float>(gold) < 2.0f * static_cast<float>(data.Price));
    // The label's colour is this controller's alone: it is written only when the answer changes.
    if (priceAffordable_ != static_cast<signed char>(isEnoughGoldToUpgarde)) {
        priceAffordable_ = static_cast<signed char>(isEnoughGoldToUpgarde);
        if (engine::TextRenderer* text = priceText_.get())
            text->color =
                isEnoughGoldToUpgarde ? engine::Color{1, 235.0f / 255, 4.0f / 255, 1} : engine::Color{1, 0, 0, 1};
    }
}

// UpgradeHoldStep adds no time until this sets IsUpgrading, so the delay comes on top of the
// filling time.
engine::Routine UnitController::StartUpgradingAfter(float delay) {
    co_await engine::WaitForSeconds{delay};
    status.IsUpgrading = true;
    upgradeBarShown_.Set(upgradeBar, true);
}

void UnitController::UpgradeHoldStep() {
    // If the gold runs short during a hold, the sound stops and the bar waits. upgradeValue_ is
    // kept, and filling goes on from there if the gold suffices again while the finger is still
    // down.
    if (!(status.IsUpgrading && isHoldingTouch) || !isEnoughGoldToUpgarde) {
        PlayBarSound(upgradeBarSound_.get(), false);
        return;
    }
    PlayBarSound(upgradeBarSound_.get(), true);
    // The value is in seconds of game time and the purchase happens at 1, so steps of 0.02 s need
    // about 50 of them.
    upgradeValue_ += engine::Time::deltaTime();
    upgradeFill_.Set(upgradeValue_ > 1 ? 1 : upgradeValue_);
    if (upgradeValue_ < 1) return;

    PlayBarSound(upgradeBarSound_.get(), false);
    status.IsUpgraded = true;
    status.IsUpgrading = false;
    status.IsCanUpgrade = false;
    upgradeBarShown_.Set(upgradeBar, false);
    upgradeAlertShown_.Set(upgradeAlert, false);
    // Clearing this with the finger still down starts no second purchase, because IsUpgraded now
    // keeps IsCanUpgrade false.
    isStartedUpgrade = false;
    upgradeValue_ = 0;
    if (engine::GameObject* bar = healthBar.get()) {
        engine::Vec3 p = bar->transform()->localPosition();
        bar->transform()->SetLocalPosition({p.x, p.y + 11, p.z});
    }
    battle::PlaySound("snd_buy");
    // The charge must come before IncreaseStats, which replaces data and with it the Price read
    // here.
    if (Master::IsLive(Master::Gameplay))
        Master::Gameplay->gold -= static_cast<int>(2.0f * static_cast<float>(data.Price));
    if (Master::IsLive(Master::Tutorial)) Master::Tutorial->CheckAndFinishTutorial(Tutorials::UpgradeUnitInGameplay);
    IncreaseStats();
}

// Health is set to the full value of the current record, so a level-up also heals the unit.
void UnitController::IncreaseStats() {
    if (Master::IsLive(Master::UnitData)) data = Master::UnitData->GetUnitDataAfterUpgradeInGameplay(data, 1);
    status.CurrentHealth = data.Health;
}

void UnitController::OnTouching() {
    if (status.IsActive) healthShootBarShown_.Set(healthShootBar, true);
}

// Only flags change here; the next pass of UpgradeController sees isHoldingTouch false and empties
// the level-up bar. The health bar is hidden at exactly full health, so a damaged unit keeps it on
// screen.
void UnitController::OnTouchUp() {
    isStartedUpgrade = false;
    isHoldingTouch = false;
    if (status.CurrentHealth == data.Health) healthShootBarShown_.Set(healthShootBar, false);
}

}  // namespace game
