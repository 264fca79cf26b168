#pragma once
// The pause dialog ("PauseGame"): resume, menu, replay, and the sound and music switches. The
// battle's time scale is 0 while it is open (the pause button sets it); each way out closes the
// dialog first and runs the battle driver's continuation when the closing move has ended.
#include "engine/Ref.h"
#include "game/shell/DialogController.h"

namespace engine::ui {
class Label;
}

namespace game {

class GameplayController;

class PauseGameDialog : public DialogController {
public:
    engine::Ref<engine::GameObject> statusSoundLabel;  // "StatusSoundLabel": shown while sound is on
    engine::Ref<engine::GameObject> statusMusicLabel;  // "StatusMusicLabel": shown while music is on

    void AssignObjects() override;
    void OnStart() override;

    void ResumeButton_OnClick();
    void MenuButton_OnClick();
    void ReplayButton_OnClick();
    // `pressed` is the button's object: "BGSoundButton" toggles sound, "BGMusicButton" music.
    void ChangeStatusAudioButton_OnClick(engine::GameObject* pressed);

private:
    void RefreshStatus();
    void CloseThen(void (GameplayController::*next)());
};

}  // namespace game
