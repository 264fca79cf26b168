/*
 * Supplies the shared life cycle of dialogs: engine hooks are passed on to the virtual On...
 * methods, and closing is handed to Master::UI. OnOpen stores a continuation that Close falls back
 * on when its caller gives none.
 */
#include "game/shell/DialogController.h"

#include <stdexcept>

#include "engine/ui/Controls.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"
#include "game/shell/UIController.h"

namespace game {

namespace {
void PlayDialogSound() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_showHideDialog", 0.3f);
}
}  // namespace

void DialogController::OnOpen(const std::vector<std::string>&, std::function<void()> onClose) {
    onCloseComplete = std::move(onClose);
}

void DialogController::Close(std::function<void()> onComplete) {
    // The flag is not set here; UIController, a friend class, has access to it.
    if (isClosing_) return;
    PlayDialogSound();
    if (!Master::IsLive(Master::UI)) throw std::runtime_error("no UI controller to close the dialog on");
    // A continuation passed in replaces the stored one for this close; the two are not both run.
    Master::UI->CloseDialog(gameObject(), 0.4f, onComplete ? std::move(onComplete) : onCloseComplete,
                            CloseDialogType::ToTop, true, false, true);
}

void DialogController::PlayShowHideSound() { PlayDialogSound(); }

void DialogController::SetButtonsAnswer(bool answer) {
    for (auto* button : gameObject()->GetComponentsInChildren<engine::ui::Button>(true))
        if (auto* collider = button->gameObject()->GetComponent<engine::ui::Collider>()) collider->SetEnabled(answer);
}

void DialogController::Awake() {
    // Objects are assigned first so that OnAwake can already use them.
    AssignObjects();
    OnAwake();
}

void DialogController::Start() {
    if (isAutoPlaySound) PlayDialogSound();
    OnStart();
}

void DialogController::Update() { OnUpdate(); }

void DialogController::OnDestroy() {
    // Pending timed calls and coroutines are dropped so that none reaches a destroyed dialog.
    CancelInvoke();
    StopAllCoroutines();
}

}  // namespace game
