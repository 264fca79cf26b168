#pragma once
// Base of every dialog on the dialog stack (UIController::ShowDialog). A dialog template is a
// scene object with a ui::Panel and a component derived from DialogController; the stack creates
// it under the dialog root, calls OnOpen with the opening arguments, slides it in, and destroys it
// when its closing move ends.
//
// Hook order: on creation AssignObjects() then OnAwake(); OnOpen(arguments, onCloseComplete);
// before the first frame the open sound (when isAutoPlaySound) then OnStart(); every frame
// OnUpdate(); OnShowComplete() when the opening move ends.
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace game {

class DialogController : public engine::Component {
public:
    enum class ShowDialogType { FromLeft = 0, FromTop = 1, FromRight = 2, FromBottom = 3, Center = 4 };
    enum class CloseDialogType { ToLeft = 0, ToTop = 1, ToRight = 2, ToBottom = 3 };

    // The closing continuation given at opening; run by Close() without a continuation of its own.
    std::function<void()> onCloseComplete;
    // Play the open sound when the dialog first starts (a dialog may clear it in OnAwake).
    bool isAutoPlaySound = true;

    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void AssignObjects() {}
    // The base keeps `onCloseComplete` and ignores the arguments.
    virtual void OnOpen(const std::vector<std::string>& agruments = {},
                        std::function<void()> onCloseComplete = nullptr);
    // Plays the dialog sound, then closes this dialog through Master::UI, running `onComplete`
    // when given, else the stored `onCloseComplete`.
    virtual void Close(std::function<void()> onComplete = nullptr);
    virtual void OnShowComplete() {}

    // "snd_showHideDialog" at volume 0.3.
    void PlayShowHideSound();
    // From the start of its closing move the dialog takes no further button: its buttons'
    // colliders are off, and a second close does nothing.
    bool isClosing() const { return isClosing_; }
    // Turns the colliders of every button in the dialog on or off (a press on an "off" button
    // lands on the dialog's board).
    void SetButtonsAnswer(bool answer);

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class UIController;
    bool isClosing_ = false;
};

}  // namespace game
