#pragma once
// Object templates of the dialog layer and the door transition, registered under their paths:
//   "Prefabs/UI/Dialogs/Dialog Root"  the dialog layer of a scene: a UI root with "Camera"
//                                     (drawn above the scene's UI), "Blackpanel" (the dimming
//                                     overlay) and "BlockTouch" (a full-screen collider that
//                                     swallows touches); each scene's UI controller makes one
//   "Prefabs/UI/Transition"           the door wipe: a UI root with "Camera" (above everything),
//                                     "LeftDoor", "RightDoor", "Logo" and "LoadingLabel"
// Dialog templates register themselves at "Prefabs/UI/Dialogs/" + their dialog name; each is an
// object with a ui::Panel (depth 50 by default) and its DialogController (see MakeDialogShell).
#include <string>

namespace engine {
class GameObject;
}

namespace game {

void RegisterUiTemplates();

// The usual start of a dialog template: an object named `name` with a ui::Panel of `depth`, a
// background sprite of `width` x `height`, ready for its DialogController and controls.
engine::GameObject* MakeDialogShell(const std::string& name, float width = 760, float height = 480, int depth = 50);

// Camera depths of the UI layers: the scene's UI root, the dialog layer, the named effects
// ("Prefabs/UI/Effect Root") and the doors.
constexpr float kSceneUiCameraDepth = 10;
constexpr float kDialogCameraDepth = 20;
constexpr float kEffectCameraDepth = 25;
constexpr float kTransitionCameraDepth = 30;

}  // namespace game
