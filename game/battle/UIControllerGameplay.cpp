/*
 * Keeps the battle screen's display in step with the fight and plays its timed notices. Waking
 * registers the controller in Master, finds the widgets by name under uiRoot and binds the two
 * buttons; from then on a frame update lays out the tree and copies gold, losses, level number and
 * wave progress out of the battle controllers. Widgets and controllers are held by references that
 * are tested at the point of use, so a missing one leaves its part of the display as it was.
 * Delayed steps test their references again when they run, because the screen or the title may be
 * gone by then.
 */
#include "game/battle/UIControllerGameplay.h"

#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/ButtonBinding.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LevelController.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/TutorialController.h"

namespace game {

namespace {
// The trailing spaces part the word from the number appended to it, both in the HUD label and in
// the sliding title.
const std::string kLevelWord = "关卡  ";

// The lost-units label's two flash tweens on or off.
void EnableFlash(engine::ui::Label* label, bool on) {
    // Switches whatever tweens sit on the label's own object, so a tween added there for another
    // purpose would go on and off with the flash.
    for (engine::TweenComponent* t : label->gameObject()->GetComponents<engine::TweenComponent>()) t->SetEnabled(on);
}
}  // namespace

void UIControllerGameplay::OnAwake() {
    Master::UIGameplay = engine::Ref<UIControllerGameplay>::From(this);
    // From here Master names the battle screen and no menu screen.
    Master::UIMenu.reset();
    EffectController::battleUICamera = camera;
    engine::GameObject* root = uiRoot.get();
    totalGoldLabel = Master::ChildRef<engine::ui::Label>(root, "TotalGoldValue");
    zombieProgressSlider = Master::ChildRef<engine::ui::Texture>(root, "ZombieProgressSlider");
    zombieIconProgress = Master::ChildRef(root, "ZombieIcon");
    unitsDeadLabel = Master::ChildRef<engine::ui::Label>(root, "UnitsDeadValue");
    levelIndexLabel = Master::ChildRef<engine::ui::Label>(root, "LevelIndexLabel");
    newEnemy = Master::ChildRef(root, "NewEnemy");
    // Hidden until SetNewEnemy announces an enemy. The same object is the button bound below.
    battle::Show(newEnemy, false);
    if (auto* label = unitsDeadLabel.get()) EnableFlash(label, false);
    battle::BindClick(root, "PauseButton", this, &UIControllerGameplay::PauseButton_OnClick);
    battle::BindClick(root, "NewEnemy", this, &UIControllerGameplay::NewEnemyButton_OnClick);
}

void UIControllerGameplay::OnStart() {
    // The track number is drawn from the Cosmetic generator, not from the Gameplay one that
    // UnitController uses for critical hits.
    if (Master::IsLive(Master::Audio))
        Master::Audio->PlayBackgroundMusic("bg_gameplay_" + std::to_string(engine::Random::Cosmetic().Range(1, 3)), -1,
                                           true);
}

void UIControllerGameplay::OnUpdate() {
    // The HUD's anchored parts are placed now, not only when drawn, so touches find them where
    // they show, on a headless run too. The layout is kept: a steady frame only checks it.
    if (engine::GameObject* root = uiRoot.get()) engine::ui::LayoutTree(root);
    SetUI();
}

// The shown numbers start at kNotShown, the lowest int, so the first real value differs and gets
// written. Gold and level number need no LevelController; the lost-units text and the progress bar
// do.
void UIControllerGameplay::SetUI() {
    GameplayController* battle = Master::Gameplay.get();
    LevelController* level = Master::Level.get();
    if (battle && totalGoldLabel && battle->gold != shownGold_) {
        shownGold_ = battle->gold;
        totalGoldLabel->text = std::to_string(shownGold_);
    }
    // Two numbers share this label, so a change in either rewrites it: 2 lost with 5 allowed reads
    // "2/5".
    if (battle && level && unitsDeadLabel &&
        (battle->unitsDead != shownDead_ || level->currentLevelData.NumberOfUnitsAllowedDead != shownAllowed_)) {
        shownDead_ = battle->unitsDead;
        shownAllowed_ = level->currentLevelData.NumberOfUnitsAllowedDead;
        unitsDeadLabel->text = std::to_string(shownDead_) + "/" + std::to_string(shownAllowed_);
    }
    if (levelIndexLabel && Master::IsLive(Master::LevelData) && Master::LevelData->currentLevel != shownLevel_) {
        shownLevel_ = Master::LevelData->currentLevel;
        levelIndexLabel->text = kLevelWord + std::to_string(shownLevel_);
    }
    if (!level) return;
    // The bar climbs toward the share of sequences spawned and never moves down; a level without
    // sequences leaves it at the start (0 / 0 is not a number and the test fails).
    const float target = static_cast<float>(level->totalSequenceIndex) / static_cast<float>(level->totalSequences);
    // Rises by half the bar per second, so an empty bar needs 2 s to fill. The test comes before
    // the step, so the value can pass the target by less than one step, about 0.008 at 60 fps.
    if (progress_ < target) progress_ += engine::Time::deltaTime() * 0.5f;
    if (auto* bar = zombieProgressSlider.get()) bar->SetFillAmount(progress_);
    if (engine::GameObject* icon = zombieIconProgress.get()) {
        engine::Vec3 p = icon->transform()->localPosition();
        // Maps progress to x from 165 at 0, through 0 at one half, to -165 at 1; y and z are kept.
        icon->transform()->SetLocalPosition({165 + progress_ * -330, p.y, p.z});
    }
}

// The enum's number is the index into pos, so the two orders must agree. An unset marker gives the
// world origin.
engine::Vec3 UIControllerGameplay::WorldOf(Positions p) const {
    engine::GameObject* go = pos[static_cast<size_t>(p)].get();
    return go ? go->transform()->position() : engine::Vec3{};
}

void UIControllerGameplay::ShowLevelTitle(std::function<void()> onComplete) {
    battle::PlaySound("snd_showLevelTitle", 0.7f);
    engine::GameObject* title = Master::GetGameObjectInPrefabs("UI/LevelTitle").AddChild(uiRoot.get());
    if (!title) {
        // With no title to animate, the callback runs at once, so whoever waits for it is not left
        // hanging.
        if (onComplete) onComplete();
        return;
    }
    if (auto* label = title->GetComponentInChildren<engine::ui::Label>(true))
        label->text =
            kLevelWord + std::to_string(Master::IsLive(Master::LevelData) ? Master::LevelData->currentLevel : 1);
    // Starts at the Right marker; TitleSequence carries it to the Left one.
    title->transform()->SetPosition(WorldOf(Positions::Right));
    StartCoroutine(TitleSequence(engine::Ref<engine::GameObject>::From(title), std::move(onComplete)));
}

// Runs past the centre by 0.2, springs back, pauses, draws back to the right and leaves on the
// left. The waits add up to 0.27 + 0.95 + 0.1 + 0.15 + 0.3 = 1.77 s. Both parameters are taken by
// value because the coroutine still uses them after it has been suspended.
engine::Routine UIControllerGameplay::TitleSequence(engine::Ref<engine::GameObject> title,
                                                    std::function<void()> onComplete) {
    // Moves along the world x axis, in game time; xChange is 0.2.
    auto moveTo = [&](float x, float seconds) {
        engine::GameObject* t = title.get();
        // A title destroyed midway skips its moves, but the waits, the sounds and onComplete still
        // follow.
        if (!t) return;
        engine::Vec3 p = t->transform()->position();
        engine::Tween::Move(t, {x, p.y, p.z}, seconds);
    };
    const float centre = WorldOf(Positions::Center).x;
    moveTo(centre - 0.2f, 0.27f);
    co_await engine::WaitForSeconds{0.27f};
    battle::PlaySound("snd_ready");
    moveTo(centre, 0.15f);
    // 0.15 s for the move to finish, then 0.8 s at rest in the centre.
    co_await engine::WaitForSeconds{0.15f + 0.8f};
    battle::PlaySound("snd_go");
    co_await engine::WaitForSeconds{0.1f};
    moveTo(centre + 0.2f, 0.15f);
    co_await engine::WaitForSeconds{0.15f};
    battle::PlaySound("snd_showLevelTitle", 0.7f);
    moveTo(WorldOf(Positions::Left).x - 0.5f, 0.3f);
    co_await engine::WaitForSeconds{0.3f};
    // Called whether or not the title still exists. The reference is read again afterwards, since
    // the callback may itself have removed the title.
    if (onComplete) onComplete();
    if (engine::GameObject* t = title.get()) engine::Object::Destroy(t);
}

void UIControllerGameplay::SetNewEnemy(const std::string& enemyID) {
    // Kept after the notice is hidden, because a click on the card passes this id to the dialog.
    newEnemyID = enemyID;
    if (engine::GameObject* n = newEnemy.get())
        if (auto* card = n->GetComponent<engine::ui::Texture>())
            card->SetMainTexture("Textures/Characters/Enemies/Enemy_" + enemyID + "/Card");
    battle::Show(newEnemy, true);
    Master::WaitAndDo(
        10,
        [self = engine::Ref<UIControllerGameplay>::From(this)] {
            if (auto* me = self.get()) battle::Show(me->newEnemy, false);
        },
        this);
    // The enemy-card hint: its arrow at the origin, gone by itself after 10 s.
    if (Master::IsLive(Master::Tutorial))
        Master::Tutorial->CheckAndStartTutorial(TutorialController::TutorialsIndex::ViewZombieInfo,
                                                engine::Vec3{0, 0, 0}, true, 10);
}

void UIControllerGameplay::PauseButton_OnClick() {
    battle::PlaySound("snd_click", 0.3f);
    // Scale 0 stops game time, and with it a level title that is still sliding.
    engine::World::Require().SetTimeScale(0);
    ShowDialog("PauseGame", 0.4f, {}, nullptr, nullptr, ShowDialogType::FromTop, true, false, true);
}

void UIControllerGameplay::NewEnemyButton_OnClick() {
    battle::PlaySound("snd_click", 0.3f);
    if (Master::IsLive(Master::UI))
        Master::UI->ShowDialog(Dialog::ListDialogs::EnemyInfoDialog, 0.4f, {newEnemyID, "Gameplay"}, nullptr, nullptr,
                               ShowDialogType::FromTop, true, false, true);
    // A click hides the notice without waiting for its ten seconds, and ends the hint that
    // SetNewEnemy may have started.
    battle::Show(newEnemy, false);
    if (Master::IsLive(Master::Tutorial))
        Master::Tutorial->CheckAndFinishTutorial(TutorialController::TutorialsIndex::ViewZombieInfo);
}

// Called by a dying unit. The tweens run for one second and are then switched off.
void UIControllerGameplay::HightlightUnitDeadLabel() {
    engine::ui::Label* label = unitsDeadLabel.get();
    if (!label) return;
    EnableFlash(label, true);
    Master::WaitAndDo(
        1,
        [self = engine::Ref<UIControllerGameplay>::From(this)] {
            UIControllerGameplay* me = self.get();
            if (!me || !me->unitsDeadLabel) return;
            // The tweens can be stopped in mid-swing, so colour and scale are put back to plain
            // white and full size; otherwise the label would keep the last tweened look.
            me->unitsDeadLabel->color = {1, 1, 1, 1};
            me->unitsDeadLabel->gameObject()->transform()->SetLocalScale({1, 1, 1});
            EnableFlash(me->unitsDeadLabel.get(), false);
        },
        this);
}

}  // namespace game
