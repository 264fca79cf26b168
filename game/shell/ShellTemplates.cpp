#include "game/shell/ShellTemplates.h"

#include "engine/Object.h"
#include "engine/Particles.h"
#include "engine/Resources.h"
#include "engine/Render.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Core.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace {

engine::GameObject* MakePosUI() {
    engine::GameObject* root = engine::GameObject::Create("PosUI");
    root->SetLayer(engine::ui::kUILayer);
    auto* full = root->AddComponent<engine::ui::RectTransform>();  // the whole screen of its UI root
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    full->offsetMin = full->offsetMax = {0, 0};
    // The anchors sit on the real screen's edges (and its centre), whatever its aspect ratio: a
    // dialog sliding in from one starts with half of it on screen.
    struct Anchor {
        const char* name;
        engine::Vec2 anchor;  // in the screen, 0..1
    };
    const Anchor anchors[] = {{"Pos_Left", {0, 0.5f}},
                              {"Pos_Top", {0.5f, 1}},
                              {"Pos_Right", {1, 0.5f}},
                              {"Pos_Bottom", {0.5f, 0}},
                              {"Pos_Center", {0.5f, 0.5f}}};
    for (const auto& a : anchors) {
        engine::GameObject* child = engine::GameObject::Create(a.name, root);
        child->SetLayer(engine::ui::kUILayer);
        auto* rt = child->AddComponent<engine::ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = a.anchor;
        rt->offsetMin = rt->offsetMax = {0, 0};
    }
    return root;
}

// The effects' own layer: a UI root whose camera, above the dialogs and below the doors, is the
// only one that draws them, in design pixels like the dialogs they celebrate.
engine::GameObject* MakeEffectRoot() {
    engine::GameObject* root = engine::GameObject::Create("Effect Root");
    root->SetLayer(engine::ui::kUILayer);
    engine::GameObject* cam = engine::GameObject::Create("Camera", root);
    cam->SetLayer(engine::ui::kUILayer);
    cam->AddComponent<engine::Camera>()->depth = kEffectCameraDepth;
    root->AddComponent<engine::ui::UIRoot>();
    return root;
}

// Sizes and speeds are in design pixels: effects sit on the UI layer, whose cameras show one
// design pixel per world unit.
engine::GameObject* MakeEffectStar() {
    engine::GameObject* go = engine::GameObject::Create("Effect_Star", nullptr, false);
    go->SetLayer(engine::ui::kUILayer);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    ps->burstCount = 24;
    ps->emissionRate = 20;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 320;
    ps->startSize = 36;
    ps->gravity = 420;
    ps->shapeRadius = 20;
    ps->startColor = {1.0f, 0.84f, 0.2f, 1.0f};
    ps->maxParticles = 60;
    // Glints that spin, shrink and warm from pale gold to orange as they fall.
    ps->sprite = "Textures/Effects/Spark";
    ps->sizeOverLifetime = {1.0f, 0.3f, engine::Ease::InQuad};
    ps->colorOverLifetime = {{1, 1, 0.85f, 1}, {1, 0.7f, 0.35f, 1}};
    ps->startRotationRandom = 90;
    ps->angularVelocity = 0;
    ps->angularVelocityRandom = 360;
    go->SetActive(true);
    return go;
}

}  // namespace

void RegisterShellTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/PosUI", MakePosUI);
    engine::Resources::RegisterTemplate("Prefabs/UI/Effect Root", MakeEffectRoot);
    engine::Resources::RegisterTemplate("Prefabs/Effects/Effect_Star", MakeEffectStar);
}

}  // namespace game
