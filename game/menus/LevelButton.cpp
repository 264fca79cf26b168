/*
 * Sets up one map button for its level and starts that level when pressed. SetAttribute decides
 * first whether the level is open, and the collider, background and star steps all read that
 * result. A press passes the energy check before it claims the menu's single level start and hands
 * the scene load to the door transition.
 */
#include "game/menus/LevelButton.h"

#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "game/menus/HomePanelController.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/AudioController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/TutorialController.h"

namespace game {

void LevelButton::SetAttribute(int level) {
    levelIndex = level;
    engine::GameObject* go = gameObject();
    bgTexture = Master::ChildRef<engine::ui::Texture>(go, "BG");
    starTexture = Master::ChildRef<engine::ui::Texture>(go, "Star");
    levelIndexLabel = Master::ChildRef<engine::ui::Label>(go, "LevelIndex");
    if (levelIndexLabel) levelIndexLabel->text = std::to_string(level);

    // With last level 4, levels 1 to 5 are active and level 6 is hidden.
    isActive = level <= LevelDataController::LastLevelNow() + 1;
    SetCollider();
    SetBackground();
    SetStar();
    if (!isActive) go->SetActive(false);
}

// The removal is final for this object; a level that opens later gets its button when
// HomePanelController::SetLevelButton builds new ones.
void LevelButton::SetCollider() {
    if (isActive) return;
    for (auto* c : gameObject()->GetComponentsInChildren<engine::ui::Collider>(true)) engine::Object::Destroy(c);
    for (auto* b : gameObject()->GetComponentsInChildren<engine::ui::Button>(true)) engine::Object::Destroy(b);
}

void LevelButton::SetBackground() {
    if (bgTexture) bgTexture->SetMainTexture(isActive ? kActiveBackground : kInactiveBackground);
}

void LevelButton::SetStar() {
    int stars = 0;
    // The next level to play is active but not yet won, so it keeps 0 stars.
    if (isActive && levelIndex <= LevelDataController::LastLevelNow()) {
        stars = LevelDataController::GetStarAtLevel(levelIndex);
        if (stars == 0) stars = 1;  // a level won before stars were kept still shows one
    }
    if (starTexture) starTexture->SetMainTexture(kStarFolder + std::to_string(stars));
}

void LevelButton::onClick() {
    // One level start per menu: a second press while the doors close must not load "Play"
    // again (nor spend a second energy point there).
    UIController* ui = Master::UI.get();
    if (!ui || ui->isLevelStartBegun()) return;

    engine::Prefs::SetInt("TUTORIAL", 0);
    engine::Prefs::Save();
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_click", 0.3f);

    if (!Master::IsLive(Master::Stats) || Master::Stats->Energy() < 1) {
        menus::ShowDialogIfBuilt(Master::UIMenu.get(), UIController::Dialog::ListDialogs::FillEnergyDialog, 0.3f,
                                 {"GoToLevel", std::to_string(levelIndex)});
        return;
    }
    if (Master::IsLive(Master::Tutorial))
        Master::Tutorial->CheckAndContinueNextStepTutorial(TutorialController::TutorialsIndex::BuildUnitInGameplay, 1);
    // Claimed after the energy check, so a press that opens the refill dialog does not use up the
    // menu's one start.
    if (!ui->BeginLevelStart()) return;
    // The number is copied so that the callback does not depend on this button still existing when
    // it runs.
    int level = levelIndex;
    ui->Transition([level] {
        if (Master::IsLive(Master::LevelData)) Master::LevelData->currentLevel = level;
        engine::SceneManager::LoadScene("Play");
    });
}

}  // namespace game
