/*
 * Settles a finished battle and walks the player through the result. AssignObjects finds the
 * widgets and binds the buttons, OnOpen decides and stores the outcome, and OnShowComplete starts
 * the presentation. A victory goes through PresentStars and AfterRewards to ShowAllButtons, while
 * a defeat goes there directly. Game time stands still meanwhile, so the waits and tweens here run
 * on the real clock. isCanClick guards the button handlers and is raised only when the buttons
 * have slid in.
 */
#include "game/battle/LevelCompleteDialog.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/EndingController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LevelController.h"
#include "game/battle/RewardController.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/UnitDataController.h"

namespace game {

namespace {
// A label the template does not have is skipped, so the result can still be settled without it.
void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}
}  // namespace

void LevelCompleteDialog::AssignObjects() {
    isAutoPlaySound = false;
    engine::GameObject* root = gameObject();
    completeStatusTexture = Master::ChildRef<engine::ui::Texture>(root, "CompleteStatus");
    // Nodes are numbered from 1, the array from 0: stars[0] is "Star_1".
    for (int i = 0; i < 3; ++i) stars[static_cast<size_t>(i)] = Master::ChildRef(root, "Star_" + std::to_string(i + 1));
    starRewardLabel = Master::ChildRef<engine::ui::Label>(root, "StarRewardLabel");
    gemRewardLabel = Master::ChildRef<engine::ui::Label>(root, "GemRewardLabel");
    allButtons = Master::ChildRef(root, "AllButtons");
    buttonsGrid = Master::ChildRef<engine::ui::Grid>(root, "Buttons");
    nextButton = Master::ChildRef(root, "NextButton");
    // A missing node or button is left unbound. The handler holds a Ref, so a click that outlives
    // the dialog does nothing.
    auto bind = [root, this](const char* name, void (LevelCompleteDialog::*fn)()) {
        if (engine::GameObject* b = Master::GetChildByName(root, name))
            if (auto* button = b->GetComponent<engine::ui::Button>())
                button->AddOnClick([self = engine::Ref<LevelCompleteDialog>::From(this), fn] {
                    if (auto* me = self.get()) (me->*fn)();
                });
    };
    bind("MenuButton", &LevelCompleteDialog::MenuButton_OnClick);
    bind("NextButton", &LevelCompleteDialog::NextButton_OnClick);
    bind("ReplayButton", &LevelCompleteDialog::ReplayButton_OnClick);
    // Hidden until ShowStar turns them on one by one.
    for (auto& s : stars) battle::Show(s, false);
}

void LevelCompleteDialog::OnOpen(const std::vector<std::string>& agruments, std::function<void()> onClose) {
    // The result is the running battle's: with none (the dialog opened over the menu) there is
    // nothing to show or pay, and the dialog stack undoes the opening.
    if (!Master::IsLive(Master::Gameplay) || !Master::IsLive(Master::LevelData) || !Master::IsLive(Master::Level))
        throw std::runtime_error("LevelCompleteDialog needs a running battle");
    DialogController::OnOpen(agruments, std::move(onClose));
    // Comes after the check above, so a refused opening does not leave the game stopped.
    engine::World::Require().SetTimeScale(0);
    SetText(starRewardLabel, "--");
    SetText(gemRewardLabel, "--");
    if (engine::GameObject* b = allButtons.get()) {
        engine::Vec3 p = b->transform()->localPosition();
        // Parked at y -500, from where ShowAllButtons slides the group up to -240.
        b->transform()->SetLocalPosition({p.x, -500, 0});
        b->SetActive(false);
    }
    GameplayController& battle = *Master::Gameplay;
    LevelDataController& levels = *Master::LevelData;
    const int allowed = Master::Level->currentLevelData.NumberOfUnitsAllowedDead;
    // isVictory starts true and is only ever lowered here. With 5 allowed, 4 dead units and no
    // escape still win; the fifth dead unit or a single escaped zombie loses.
    if (battle.unitsDead >= allowed || battle.zombiesEscaped >= 1) isVictory = false;
    // Has to be read before SetLastLevel below. On a first win of level 5 lastLevel is 4 and this
    // is false; with 5 already stored it would be true, and AfterRewards would leave out the
    // unlock announcements.
    isPlayedThisLevel = levels.currentLevel <= levels.lastLevel;
    if (Master::IsLive(Master::Audio)) Master::Audio->StopBackgroundMusic();

    if (isVictory) {
        Master::Stats->SetTimesLevelComplete(Master::Stats->TimesLevelComplete() + 1);
        battle::PlaySound("snd_victory_2", 0.8f);
        // The grade comes first because both reward amounts and the saved star count depend on it.
        // The amounts wait in fields, as the labels show "--" until PresentStars fills them in.
        star = RewardController::StarsFor(battle.unitsDead, allowed);
        if (auto* t = completeStatusTexture.get()) t->SetMainTexture("Textures/UI/Dialog/LevelComplete/victory");
        gemRewardValue = RewardController::GetGemReward(levels.currentLevel, star);
        starRewardValue = RewardController::GetStarReward(levels.currentLevel, star);
        levels.SetLastLevel(levels.currentLevel);
        LevelDataController::SetStarAtLevel(levels.currentLevel, star);
    } else {
        battle::PlaySound("snd_defeat", 0.3f);
        // Replaces the initial 1, so that starCount() reports none after a defeat.
        star = 0;
        if (auto* t = completeStatusTexture.get()) t->SetMainTexture("Textures/UI/Dialog/LevelComplete/defeat");
        SetText(starRewardLabel, "0");
        SetText(gemRewardLabel, "0");
        if (engine::GameObject* next = nextButton.get()) {
            // Out of the grid now, so that it re-arranges the buttons that remain.
            next->transform()->SetParent(nullptr, false);
            engine::Object::Destroy(next);
        }
        if (auto* g = buttonsGrid.get()) g->Reposition();
    }
}

void LevelCompleteDialog::OnShowComplete() {
    if (!isVictory) {
        ShowAllButtons();
        return;
    }
    StartCoroutine(PresentStars());
}

// `index` must be 0 to 2. The star grows from 0.1 to 1.4 in 0.1 s, then settles at 1 in another
// 0.07 s, with the sound played at the peak. The second tween starts only if the star still
// exists.
void LevelCompleteDialog::ShowStar(int index) {
    engine::GameObject* s = stars[static_cast<size_t>(index)].get();
    if (!s) return;
    s->SetActive(true);
    s->transform()->SetLocalScale({0.1f, 0.1f, 0.1f});
    engine::Tween::Scale(s, {1.4f, 1.4f, 1.4f}, 0.1f)
        .SetClock(engine::Clock::Real)
        .OnComplete([ref = engine::Ref<engine::GameObject>::From(s)] {
            battle::PlaySound("snd_showStar", 0.5f);
            if (engine::GameObject* g = ref.get())
                engine::Tween::Scale(g, {1, 1, 1}, 0.07f).SetClock(engine::Clock::Real);
        });
    if (Master::IsLive(Master::Effect)) Master::Effect->ShakeCamera(4, 0.3f, 3, 1);
}

// The first star is shown unconditionally, so this runs for victories only. With three stars they
// appear after 0.1, 0.6 and 1.1 s, the amounts at 1.8 s and AfterRewards follows at 2.5 s; with
// one star the amounts come at 0.8 s and AfterRewards at 1.5 s.
engine::Routine LevelCompleteDialog::PresentStars() {
    co_await engine::WaitForSecondsRealtime{0.1f};
    ShowStar(0);
    for (int i = 1; i < star; ++i) {
        co_await engine::WaitForSecondsRealtime{0.5f};
        ShowStar(i);
    }
    co_await engine::WaitForSecondsRealtime{0.7f};
    battle::PlaySound("snd_getReward");
    if (Master::IsLive(Master::Effect)) Master::Effect->CreateEffect("Effect_Star", transform()->localPosition(), 2);
    SetText(starRewardLabel, std::to_string(starRewardValue));
    SetText(gemRewardLabel, std::to_string(gemRewardValue));
    co_await engine::WaitForSecondsRealtime{0.7f};
    AfterRewards();
}

namespace {
// Runs one announcement step; one that cannot be shown (its dialog missing) is logged and the
// sequence goes on with `next`, so that the buttons always arrive.
void Step(const char* what, const std::function<void(std::function<void()>)>& step, std::function<void()> next) {
    try {
        // `next` is passed as a copy, not moved, so the handler below can still call it.
        step(next);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("result dialog: ") + what + " skipped: " + e.what());
        next();
    }
}
}  // namespace

// The chain is put together from its end, since a step captures the one that follows it. It runs
// as unit unlock, skill unlock, rating check, buttons. Only the last link needs the dialog and
// holds it by Ref, so a dialog that is gone ends the chain quietly.
void LevelCompleteDialog::AfterRewards() {
    auto self = engine::Ref<LevelCompleteDialog>::From(this);
    auto buttons = [self] {
        if (auto* me = self.get()) me->ShowAllButtons();
    };
    auto rating = [buttons] {
        Step(
            "rating check",
            [](std::function<void()> then) {
                if (Master::IsLive(Master::instance)) Master::instance->CheckShowRatingDialog(std::move(then));
                else then();
            },
            buttons);
    };
    // A level that had been reached before skips both unlock steps and goes straight to the rating
    // check.
    if (isPlayedThisLevel) {
        rating();
        return;
    }
    auto skills = [rating] {
        Step(
            "skill unlock",
            [](std::function<void()> then) {
                if (Master::IsLive(Master::SkillData)) Master::SkillData->CheckSkillUnlock(std::move(then));
                else then();
            },
            rating);
    };
    Step(
        "unit unlock",
        [](std::function<void()> then) {
            // A step whose service is not live calls `then` itself; without that the chain would
            // stop and the buttons would not come.
            if (Master::IsLive(Master::UnitData)) Master::UnitData->CheckUnitUnlock(std::move(then));
            else then();
        },
        skills);
}

void LevelCompleteDialog::ShowAllButtons() {
    battle::PlaySound("snd_showHideDialog", 0.3f);
    engine::GameObject* b = allButtons.get();
    if (!b) return;
    // Made active before the tween, so that the slide is visible.
    b->SetActive(true);
    engine::Vec3 p = b->transform()->localPosition();
    engine::Tween::MoveLocal(b, {p.x, -240, p.z}, 0.2f)
        .SetClock(engine::Clock::Real)
        .OnComplete([self = engine::Ref<LevelCompleteDialog>::From(this)] {
            if (auto* me = self.get()) me->isCanClick = true;
        });
}

void LevelCompleteDialog::MenuButton_OnClick() {
    if (!isCanClick) return;
    // Lowered before closing, so a second press, on this button or another, cannot start a second
    // way out.
    isCanClick = false;
    Master::PlaySoundButtonClick();
    Close([] {
        if (Master::IsLive(Master::Gameplay)) Master::Gameplay->GoToMenu();
    });
}

void LevelCompleteDialog::NextButton_OnClick() {
    if (!isCanClick) return;
    isCanClick = false;
    Master::PlaySoundButtonClick();
    // After the last level's victory the next button leads to the ending.
    const bool last =
        Master::IsLive(Master::LevelData) && Master::LevelData->currentLevel >= Master::LevelData->totalLevel;
    Close([last] {
        if (last) EndingController::StartEnding();
        else if (Master::IsLive(Master::Gameplay)) Master::Gameplay->GoToNextLevel();
    });
}

void LevelCompleteDialog::ReplayButton_OnClick() {
    if (!isCanClick) return;
    Master::PlaySoundButtonClick();
    // Without energy the result stays under the energy dialog, to come back after an advert.
    if (Master::IsLive(Master::Gameplay) && Master::Gameplay->OfferEnergyOver(*this)) return;
    isCanClick = false;
    Close([] {
        if (Master::IsLive(Master::Gameplay)) Master::Gameplay->ReplayGame();
    });
}

}  // namespace game
