#include "game/shell/UiTemplates.h"

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"
#include "game/shell/Transition.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

GameObject* Child(const char* name, GameObject* parent, engine::Vec3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(ui::kUILayer);
    go->transform()->SetLocalPosition(local);
    return go;
}

void AddCamera(GameObject* root, float depth) {
    GameObject* go = Child("Camera", root);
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

    GameObject* black = Child("Blackpanel", root);
    auto* dim = black->AddComponent<ui::Sprite>();
    dim->SetDimensions(kCover, kCover);
    dim->color = {0, 0, 0, 0.6f};
    dim->depth = -10;

    GameObject* block = Child("BlockTouch", root);
    block->AddComponent<ui::Collider>()->SetBox({0, 0}, {kCover, kCover});
    return root;
}

GameObject* MakeTransition() {
    GameObject* root = GameObject::Create("Transition");
    AddCamera(root, kTransitionCameraDepth);
    root->AddComponent<ui::UIRoot>();

    // The doors rest just off screen; shut, they meet at x = 0.
    GameObject* left = Child("LeftDoor", root, {-640, 0, 0});
    auto* l = left->AddComponent<ui::Texture>();
    l->SetMainTexture("Textures/UI/Transition/LeftDoor");
    l->SetDimensions(640, 720);
    l->pivot = ui::Pivot::Right;
    GameObject* right = Child("RightDoor", root, {640, 0, 0});
    auto* r = right->AddComponent<ui::Texture>();
    r->SetMainTexture("Textures/UI/Transition/RightDoor");
    r->SetDimensions(640, 720);
    r->pivot = ui::Pivot::Left;

    GameObject* logo = Child("Logo", root, {0, 40, 0});
    auto* t = logo->AddComponent<ui::Texture>();
    t->SetMainTexture("Textures/UI/Transition/Logo");
    t->SetDimensions(220, 220);
    t->depth = 5;
    t->color = {1, 1, 1, 0};

    GameObject* loading = Child("LoadingLabel", root, {0, -200, 0});
    auto* label = loading->AddComponent<ui::Label>();
    label->text = "加载中...";
    label->fontSize = 30;
    label->depth = 6;
    loading->SetActive(false);

    root->AddComponent<Transition>();
    return root;
}
}  // namespace

GameObject* MakeDialogShell(const std::string& name, float width, float height, int depth) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(ui::kUILayer);
    auto* panel = go->AddComponent<ui::Panel>();
    panel->depth = depth;
    GameObject* bg = Child("Background", go);
    auto* s = bg->AddComponent<ui::Sprite>();
    s->SetDimensions(width, height);
    s->color = {0.93f, 0.90f, 0.82f, 1};
    s->depth = 0;
    // A dialog swallows the touches that land on it.
    bg->AddComponent<ui::Collider>()->FitToWidget();
    return go;
}

void RegisterUiTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/UI/Dialogs/Dialog Root", MakeDialogRoot);
    engine::Resources::RegisterTemplate("Prefabs/UI/Transition", MakeTransition);
}

}  // namespace game
