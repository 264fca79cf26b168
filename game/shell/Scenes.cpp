#include "game/shell/Scenes.h"

#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/ui/UI.h"
#include "game/menus/MenuScene.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/GameStarter.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/ProductDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/TutorialController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "game/shell/UnitDataController.h"

namespace game {

namespace {
bool gStartUpDone = false;
std::optional<int> gRequestedLevel;
}  // namespace

void BuildServices() {
    if (Master::IsLive(Master::instance)) return;
    auto* master = engine::GameObject::Create("Master");
    master->AddComponent<Master>();

    auto* audio = engine::GameObject::Create("Audio", master);
    audio->AddComponent<engine::AudioSource>()->loop = true;  // music
    audio->AddComponent<engine::AudioSource>();               // sounds
    audio->AddComponent<AudioController>();

    engine::GameObject::Create("Effect", master)->AddComponent<EffectController>();
    // The tutorial hooks that the menus and the battle consult, in every scene.
    engine::GameObject::Create("Tutorial", master)->AddComponent<TutorialController>();

    auto* data = engine::GameObject::Create("Data", master);
    data->AddComponent<StatsController>();
    data->AddComponent<LevelDataController>();
    data->AddComponent<UnitDataController>();
    data->AddComponent<EnemyDataController>();
    data->AddComponent<SkillDataController>();
    data->AddComponent<QuestDataController>();
    data->AddComponent<ProductDataController>();
}

namespace {

void BuildStartScene() {
    BuildServices();

    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->background = engine::Color{0.10f, 0.12f, 0.18f, 1};
    camera->cullingMask &= ~(1u << engine::ui::kUILayer);  // the UI roots draw their own layer
    if (Master::IsLive(Master::instance)) Master::instance->mainCamera = engine::Ref<engine::Camera>::From(camera);

    auto* title = engine::GameObject::Create("Title");
    auto* text = title->AddComponent<engine::TextRenderer>();
    text->text = "Ferrowick";
    text->fontSize = 0.8f;

    // The scene's UI root and its controller (the dialog stack).
    auto* root = engine::GameObject::Create("UI Root");
    engine::GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->depth = kSceneUiCameraDepth;
    root->AddComponent<engine::ui::UIRoot>();
    engine::GameObject::Create("UI")->AddComponent<UIController>();

    auto* starter = engine::GameObject::Create("GameStarter");
    starter->AddComponent<GameStarter>();
}

}  // namespace

void RegisterScenes(engine::World& world) {
    RegisterShellTemplates();
    RegisterUiTemplates();
    world.RegisterScene(kStartScene, BuildStartScene);
    RegisterMenuScene(world);
}

void BuildFirstScene(engine::World& world) {
    gStartUpDone = false;
    world.LoadSceneNow(kStartScene);
}

void MarkStartUpDone() { gStartUpDone = true; }
bool StartUpDone() { return gStartUpDone; }
std::optional<int> RequestedLevel() { return gRequestedLevel; }
void SetRequestedLevel(std::optional<int> level) { gRequestedLevel = level; }

}  // namespace game
