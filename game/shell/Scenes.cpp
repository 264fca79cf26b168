#include "game/shell/Scenes.h"

#include "engine/Render.h"
#include "game/shell/GameStarter.h"

namespace game {
namespace {

void BuildStartScene() {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->background = engine::Color{0.10f, 0.12f, 0.18f, 1};

    auto* title = engine::GameObject::Create("Title");
    auto* text = title->AddComponent<engine::TextRenderer>();
    text->text = "Ferrowick";
    text->fontSize = 0.8f;

    auto* starter = engine::GameObject::Create("GameStarter");
    starter->AddComponent<GameStarter>();
}

}  // namespace

void RegisterScenes(engine::World& world) { world.RegisterScene(kStartScene, BuildStartScene); }

void BuildFirstScene(engine::World& world) { world.LoadSceneNow(kStartScene); }

}  // namespace game
