/*
 * Wires the pause dialog's buttons and keeps its two status labels in step with the audio
 * controller. Resume, menu and replay all go through CloseThen, which closes the dialog and then
 * calls the chosen method of the battle driver. Replay first lets the driver offer energy, and in
 * that case the dialog stays open. The audio buttons share one handler, which tells them apart by
 * object name.
 */
#include "game/battle/PauseGameDialog.h"

#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/ButtonBinding.h"
#include "game/battle/GameplayController.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"

namespace game {

void PauseGameDialog::AssignObjects() {
    engine::GameObject* root = gameObject();
    statusSoundLabel = Master::ChildRef(root, "StatusSoundLabel");
    statusMusicLabel = Master::ChildRef(root, "StatusMusicLabel");
    battle::BindClick(root, "ResumeButton", this, &PauseGameDialog::ResumeButton_OnClick);
    battle::BindClick(root, "MenuButton", this, &PauseGameDialog::MenuButton_OnClick);
    battle::BindClick(root, "ReplayButton", this, &PauseGameDialog::ReplayButton_OnClick);
    // A missing object or one without a Button is skipped. The handler needs to know which button
    // was pressed, hence the lambda; it holds references rather than raw pointers, so a click
    // after either object has died is harmless.
    for (const char* name : {"BGSoundButton", "BGMusicButton"})
        if (engine::GameObject* b = Master::GetChildByName(root, name))
            if (auto* button = b->GetComponent<engine::ui::Button>())
                button->AddOnClick([self = engine::Ref<PauseGameDialog>::From(this), pressed = b->ref()] {
                    if (PauseGameDialog* me = self.get()) me->ChangeStatusAudioButton_OnClick(pressed.get());
                });
}

void PauseGameDialog::OnStart() { RefreshStatus(); }

// With no live audio controller both labels are hidden, as if sound and music were off.
void PauseGameDialog::RefreshStatus() {
    const bool live = Master::IsLive(Master::Audio);
    battle::Show(statusSoundLabel, live && Master::Audio->isSoundOn);
    battle::Show(statusMusicLabel, live && Master::Audio->isBackgroundMusicOn);
}

// Each way out is taken once: a second press while the dialog slides away does nothing.
void PauseGameDialog::CloseThen(void (GameplayController::*next)()) {
    if (isClosing()) return;
    Master::PlaySoundButtonClick();
    // The driver is looked up when the closing ends, not captured now, so the step is dropped if
    // it has gone by then.
    Close([next] {
        if (Master::IsLive(Master::Gameplay)) (Master::Gameplay.get()->*next)();
    });
}

void PauseGameDialog::ResumeButton_OnClick() { CloseThen(&GameplayController::ResumeGame); }
void PauseGameDialog::MenuButton_OnClick() { CloseThen(&GameplayController::GoToMenu); }
void PauseGameDialog::ReplayButton_OnClick() {
    // Without energy the dialog stays under the energy dialog, to come back after an advert.
    if (!isClosing() && Master::IsLive(Master::Gameplay) && Master::Gameplay->OfferEnergyOver(*this)) {
        // CloseThen, which normally plays the click, is not reached on this path.
        Master::PlaySoundButtonClick();
        return;
    }
    CloseThen(&GameplayController::ReplayGame);
}

void PauseGameDialog::ChangeStatusAudioButton_OnClick(engine::GameObject* pressed) {
    Master::PlaySoundButtonClick();
    if (pressed && Master::IsLive(Master::Audio)) {
        if (pressed->name() == "BGSoundButton") Master::Audio->ToggleSound();
        else if (pressed->name() == "BGMusicButton") Master::Audio->ToggleBackgroundMusic();
    }
    // Read back after the toggle, so the labels show the controller's actual state.
    RefreshStatus();
}

}  // namespace game
