#pragma once
// The door wipe that covers scene changes: two doors slide in from the sides while the logo fades
// in; with the screen covered the half-way action runs (usually a scene load); after a pause the
// doors slide back, the logo fades out, the final action runs and the object destroys itself.
// Everything runs in real time, and the object survives the scene load behind the doors. From
// the start until the doors begin to open, its "BlockTouch" swallows every press, unless the
// caller lets presses through (LetPressesThrough).
// Started through UIController::Transition, which makes a fresh copy of "Prefabs/UI/Transition".
#include <functional>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

class Transition : public engine::Component {
public:
    // Optional overrides of the two actions (used once, then cleared).
    std::function<void()> tempOnHalfComplete;
    std::function<void()> tempOnComplete;
    engine::Ref<engine::GameObject> leftDoor, rightDoor;  // "LeftDoor", "RightDoor"
    engine::Ref<engine::GameObject> loadingLabel;         // "LoadingLabel", shown while shut
    engine::Ref<engine::GameObject> logo;                 // "Logo", a texture widget

    // Doors shut over `time` s, `onHalfComplete`, `delay` s shut, doors open over `time` s,
    // `onComplete`, then the object is destroyed.
    void doTransition(std::function<void()> onHalfComplete, std::function<void()> onComplete, float time, float delay);
    // Presses reach the screen behind these doors all along (the menu's panel switches, whose
    // buttons act again while the doors close).
    void LetPressesThrough();

    // Sizes the doors to the real screen: each as tall as the screen and half as wide (plus a
    // seam's overlap), resting just beyond its side edge, so that shut at x = 0 they cover every
    // pixel at any aspect ratio. doTransition calls it first; it keeps following the screen.
    void FitDoorsToScreen();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float fittedWidth_ = 0, fittedHeight_ = 0;
    float firstPos_ = 0;  // the left door's resting world x
};

}  // namespace game
