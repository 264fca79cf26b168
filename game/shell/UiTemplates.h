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

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace game {

void RegisterUiTemplates();

// What a dialog shell wears besides its framed board.
struct DialogDressing {
    bool titleBand = true;    // the board with the blue title band across its top, and "Title"
    bool closeButton = true;  // "CloseButton" on the top-right corner: closes the dialog
};

// The usual start of a dialog template: an object named `name` with a ui::Panel of `depth` and
// its children
//   "Background"   the nine-slice board of `width` x `height` (its collider swallows touches);
//                  with a title band, the band fills the top kDialogTitleBandHeight units
//   "Title"        the empty title label centred on the band (SetDialogTitle)
//   "CloseButton"  a round button on the top-right corner that closes the dialog's
//                  DialogController (the controller is added by the template afterwards)
// ready for its DialogController and controls. Widget depths 0, 4 and 5 are the shell's; a
// dialog's own content goes at depth 1 to 3.
engine::GameObject* MakeDialogShell(const std::string& name, float width = 760, float height = 480, int depth = 50,
                                    DialogDressing dressing = {});
// Sets the text of a dialog shell's "Title" label.
void SetDialogTitle(engine::GameObject* dialog, const std::string& title);

// The game's button colours.
enum class ButtonColor { Green, Orange, Blue, Red, Grey };
// A button under `parent` at `local`: a nine-slice pill of `size` in `color` with its pressed
// look, a collider, a ui::Button (add the click callbacks to it) and a child "Label" showing
// `caption` in white with an outline.
engine::GameObject* MakeButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                               ButtonColor color, engine::Vec2 size = {240, 100}, engine::Vec3 local = {});

// The panel depth of the dialog layer's dimmer: above the dialogs under the top one, below every
// dialog template's own depth.
constexpr int kDialogDimmerDepth = 49;

// The sprites of the shell (the art tool draws them; the resource walk test checks them).
inline constexpr const char* kDialogFrameSprite = "Textures/UI/Common/Dialog_Frame";  // band on top
inline constexpr const char* kDialogBoardSprite = "Textures/UI/Common/Panel";         // no band
inline constexpr const char* kDialogCloseSprite = "Textures/UI/Common/Button_Close";
// The title band of kDialogFrameSprite: its centre below the board's top edge, in units.
constexpr float kDialogTitleBandCentre = 61;
// "Textures/UI/Common/Button_<Colour>", and "..._Pressed" (empty for Grey, which has none).
std::string ButtonSprite(ButtonColor color, bool pressed);

// Camera depths of the UI layers: the scene's UI root, the dialog layer, the named effects
// ("Prefabs/UI/Effect Root") and the doors.
constexpr float kSceneUiCameraDepth = 10;
constexpr float kDialogCameraDepth = 20;
constexpr float kEffectCameraDepth = 25;
constexpr float kTransitionCameraDepth = 30;

}  // namespace game
