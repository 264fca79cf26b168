/*
 * Builds UI object trees in code: the dialog layer and the door wipe, registered under their
 * prefab paths, and the button and board that dialogs are assembled from. Child names tie these
 * trees to their users: UIController::Awake looks up Camera, Blackpanel and BlockTouch by name,
 * and SetDialogTitle looks for Title. A board from MakeDialogShell has a panel but no
 * DialogController, and ShowDialog refuses a dialog without one, so its maker has to add it.
 */
#include "game/shell/UiTemplates.h"

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/shell/DialogController.h"
#include "game/shell/Nodes.h"
#include "game/shell/Transition.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

void AddCamera(GameObject* root, float depth) {
    GameObject* go = Node("Camera", root, ui::kUILayer);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->depth = depth;
}

// Everything that the dialog layer shows lies within a screen of any aspect.
constexpr float kCover = 4000;

GameObject* MakeDialogRoot() {
    GameObject* root = GameObject::Create("Dialog Root");
    AddCamera(root, kDialogCameraDepth);
    auto* r = root->AddComponent<ui::UIRoot>();
    r->depth = 0;

    // The dimmer is a panel among the dialogs: the dialog on top (a template's depth, 50 and
    // more, or 100 once the one above it closed) is drawn over it, and the dialogs below it (sent
    // to 48 and less when another opens) under it, dimmed with the rest of the screen.
    GameObject* black = Node("Blackpanel", root, ui::kUILayer);
    black->AddComponent<ui::Panel>()->depth = kDialogDimmerDepth;
    auto* dim = black->AddComponent<ui::Sprite>();
    dim->SetDimensions(kCover, kCover);
    // At 0.6 alpha, black leaves 40 percent of what is behind it: a white pixel comes out at 0.4.
    dim->color = {0, 0, 0, 0.6f};
    dim->depth = -10;

    GameObject* block = Node("BlockTouch", root, ui::kUILayer);
    block->AddComponent<ui::Collider>()->SetBox({0, 0}, {kCover, kCover});
    return root;
}

GameObject* MakeTransition() {
    GameObject* root = GameObject::Create("Transition");
    AddCamera(root, kTransitionCameraDepth);
    root->AddComponent<ui::UIRoot>();

    // The doors rest just off screen; shut, they meet at x = 0.
    GameObject* left = Node("LeftDoor", root, ui::kUILayer, {-640, 0, 0});
    // With the pivot on its right side, the door's x is its inner edge: at rest it spans -1280 to
    // -640, and shut at 0 it spans -640 to 0. The right door mirrors this, so the pair covers 1280
    // by 720 until FitDoorsToScreen sizes them for the real screen.
    auto* l = left->AddComponent<ui::Texture>();
    l->SetMainTexture("Textures/UI/Transition/LeftDoor");
    l->SetDimensions(640, 720);
    l->pivot = ui::Pivot::Right;
    GameObject* right = Node("RightDoor", root, ui::kUILayer, {640, 0, 0});
    auto* r = right->AddComponent<ui::Texture>();
    r->SetMainTexture("Textures/UI/Transition/RightDoor");
    r->SetDimensions(640, 720);
    r->pivot = ui::Pivot::Left;

    GameObject* logo = Node("Logo", root, ui::kUILayer, {0, 40, 0});
    auto* t = logo->AddComponent<ui::Texture>();
    t->SetMainTexture("Textures/UI/Transition/Logo");
    t->SetDimensions(220, 220);
    t->depth = 5;
    t->color = {1, 1, 1, 0};

    GameObject* loading = Node("LoadingLabel", root, ui::kUILayer, {0, -200, 0});
    auto* label = loading->AddComponent<ui::Label>();
    label->text = "加载中...";
    label->fontSize = 30;
    label->depth = 6;
    label->fontStyle = engine::FontStyle::Bold;
    label->color = {1.0f, 0.93f, 0.72f, 1};
    label->effect = engine::TextEffect::Outline;
    label->effectColor = {0.12f, 0.1f, 0.08f, 1};
    loading->SetActive(false);

    // Over everything while the doors close and stay shut: no press reaches the screen behind.
    GameObject* block = Node("BlockTouch", root, ui::kUILayer);
    block->AddComponent<ui::Collider>()->SetBox({0, 0}, {kCover, kCover});

    root->AddComponent<Transition>();
    return root;
}
}  // namespace

namespace {
// The outline colour of titles and captions: the art's ink.
constexpr engine::Color kInk{0.227f, 0.141f, 0.275f, 1};

// The node is named Label; MakeDialogShell renames its own to Title, the name SetDialogTitle
// searches for. Callers pass a depth above their background's, 3 over 2 on a button and 4 over 0
// on a board, so that the text is drawn in front.
ui::Label* AddCaption(GameObject* parent, const std::string& text, float size, int depth, engine::Color outline) {
    GameObject* go = Node("Label", parent, ui::kUILayer);
    auto* label = go->AddComponent<ui::Label>();
    label->text = text;
    label->fontSize = size;
    label->fontStyle = engine::FontStyle::Bold;
    label->color = engine::Color::white();
    label->effect = engine::TextEffect::Outline;
    label->effectColor = outline;
    label->effectDistance = {2, 2};
    label->depth = depth;
    return label;
}

// These words become part of a texture path, so they have to match the file names. A value that no
// case lists ends up as Grey.
const char* ColorName(ButtonColor c) {
    switch (c) {
        case ButtonColor::Green: return "Green";
        case ButtonColor::Orange: return "Orange";
        case ButtonColor::Blue: return "Blue";
        case ButtonColor::Red: return "Red";
        case ButtonColor::Grey: return "Grey";
    }
    return "Grey";
}

}  // namespace

std::string ButtonSprite(ButtonColor color, bool pressed) {
    // Grey has no pressed picture; the empty result makes MakeButton leave pressedSprite unset.
    // Green pressed gives Textures/UI/Common/Button_Green_Pressed.
    if (pressed && color == ButtonColor::Grey) return {};
    return std::string("Textures/UI/Common/Button_") + ColorName(color) + (pressed ? "_Pressed" : "");
}

GameObject* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, ButtonColor color,
                       engine::Vec2 size, engine::Vec3 local) {
    GameObject* go = Node(name.c_str(), parent, ui::kUILayer, local);
    auto* image = go->AddComponent<ui::Sprite>();
    image->SetSprite(ButtonSprite(color, false));
    image->SetDimensions(size.x, size.y);
    image->depth = 2;
    go->AddComponent<ui::Collider>()->FitToWidget();
    go->AddComponent<ui::Button>();
    if (auto pressed = ButtonSprite(color, true); !pressed.empty())
        go->GetComponent<ui::Button>()->pressedSprite = pressed;
    // The caption sits on the pill's face, above its lip.
    ui::Label* label = AddCaption(go, caption, std::min(size.y * 0.42f, 40.0f), 3, kInk);
    label->transform()->SetLocalPosition({0, size.y * 0.04f, 0});
    label->overflow = ui::Label::Overflow::Shrink;
    // Keeps 20 units free on each side: 200 for a button 240 wide. The button has to be wider than
    // 40.
    label->width = size.x - 40;
    return go;
}

GameObject* MakeDialogShell(const std::string& name, float width, float height, int depth, DialogDressing dressing) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(ui::kUILayer);
    auto* panel = go->AddComponent<ui::Panel>();
    panel->depth = depth;
    GameObject* bg = Node("Background", go, ui::kUILayer);
    auto* s = bg->AddComponent<ui::Sprite>();
    s->SetSprite(dressing.titleBand ? kDialogFrameSprite : kDialogBoardSprite);
    s->SetDimensions(width, height);
    s->depth = 0;
    // A dialog swallows the touches that land on it.
    bg->AddComponent<ui::Collider>()->FitToWidget();

    if (dressing.titleBand) {
        ui::Label* title = AddCaption(go, "", 38, 4, kInk);
        title->gameObject()->SetName("Title");
        title->transform()->SetLocalPosition({0, height / 2 - kDialogTitleBandCentre, 0});
        title->overflow = ui::Label::Overflow::Shrink;
        title->width = width - 160;
    }
    if (dressing.closeButton) {
        // Over the board's top-right corner, a little outside it.
        GameObject* close = Node("CloseButton", go, ui::kUILayer, {width / 2 - 16, height / 2 - 16, 0});
        auto* c = close->AddComponent<ui::Sprite>();
        c->SetSprite(kDialogCloseSprite);
        // The button's middle lies 16 units inside the corner and it reaches 42 each way, so it
        // stands 26 out over the edge: on a board 800 wide it ends at 426, not 400.
        c->SetDimensions(84, 84);
        c->depth = 5;
        close->AddComponent<ui::Collider>()->FitToWidget();
        // The handler keeps a reference and tests it at each press, so a press after the dialog is
        // gone does nothing. The controller is looked up only then, since this function has not
        // added one.
        auto dialog = go->ref();
        close->AddComponent<ui::Button>()->AddOnClick([dialog] {
            if (!dialog) return;
            if (auto* d = dialog->GetComponent<DialogController>()) d->Close();
        });
    }
    return go;
}

// Does nothing for a null dialog or for a board built without a title band, which has no Title
// child.
void SetDialogTitle(GameObject* dialog, const std::string& title) {
    if (!dialog) return;
    if (engine::Transform* t = dialog->transform()->Find("Title"))
        if (auto* label = t->gameObject()->GetComponent<ui::Label>()) label->text = title;
}

// Must run before a UIController awakes, since Awake asks for these templates and keeps the
// transition one in pf_transition. The paths here carry the Prefabs/ prefix that callers of
// Master::GetGameObjectInPrefabs leave out.
void RegisterUiTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/Dialog Root", MakeDialogRoot);
    engine::Resources::RegisterTemplate("Prefabs/UI/Transition", MakeTransition);
}

}  // namespace game
