#include "game/shell/Scenes.h"

#include <memory>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Render.h"
#include "engine/ui/UI.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/GameStarter.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/ProductDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/ServiceDialogs.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/TutorialController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"
#include "game/shell/UnitDataController.h"

namespace game {

namespace {
// The start screen's backdrop (tools/art/start.py draws it).
constexpr const char* kStartBackdropSprite = "Textures/UI/Start/Backdrop";

// How the run starts, kept by the world it plays in (a new world starts clean).
struct StartUpState {
    bool done = false;         // the start-up step has handed the run over
    bool directScene = false;  // the runner loads a scene of its own after the hand-over
    std::optional<int> requestedLevel;
};

// The world's start-up state, made on first use.
StartUpState& StateOf(engine::World& world) {
    if (auto state = world.Service<StartUpState>()) return *state;
    auto state = std::make_shared<StartUpState>();
    world.SetService(state);
    return *state;
}
// The current world's start-up state; a clean one while no world runs.
StartUpState CurrentState() {
    engine::World* world = engine::World::Current();
    auto state = world ? world->Service<StartUpState>() : nullptr;
    return state ? *state : StartUpState{};
}
}  // namespace

// Does nothing while a registry is live, so a second scene that calls it does not create a second
// set. Everything below hangs under the one "Master" object.
void BuildServices() {
    if (Master::IsLive(Master::instance)) return;
    auto* master = engine::GameObject::Create("Master");
    auto* registry = master->AddComponent<Master>();
    // The store pages the rating prompt opens.
    registry->linkAndroidStore = engine::Settings::Get("AndroidStoreLink");
    registry->linkiOSStore = engine::Settings::Get("iOSStoreLink");

    // Both sources are on the object before the controller joins them. Only the first, for music,
    // loops; a sound played on it would repeat.
    auto* audio = engine::GameObject::Create("Audio", master);
    audio->AddComponent<engine::AudioSource>()->loop = true;  // music
    audio->AddComponent<engine::AudioSource>();               // sounds
    audio->AddComponent<AudioController>();

    engine::GameObject::Create("Effect", master)->AddComponent<EffectController>();
    // The tutorial hooks that the menus and the battle consult, in every scene.
    engine::GameObject::Create("Tutorial", master)->AddComponent<TutorialController>();

    // The catalogue and statistics controllers share one object, as separate components.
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
// Anchors a widget's object inside its parent's rectangle (the screen, directly under a root).
engine::ui::RectTransform* Anchor(engine::GameObject* go, engine::Vec2 min, engine::Vec2 max, engine::Vec2 offsetMin,
                                  engine::Vec2 offsetMax) {
    // The anchors are fractions of the parent rectangle and the offsets are distances from them.
    // Equal anchors therefore give a box of fixed size, while 0 to 1 stretches with the parent.
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->offsetMin = offsetMin;
    rt->offsetMax = offsetMax;
    return rt;
}

// The depths set the layering: backdrop at its default, glow 1, logo 2, texts 3. A new element
// needs a depth that fits this order.
void BuildStartScreen(engine::GameObject* root) {
    namespace ui = engine::ui;
    auto* backdrop = engine::GameObject::Create("Backdrop", root);
    backdrop->AddComponent<ui::Sprite>()->SetSprite(kStartBackdropSprite);
    Anchor(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});

    auto* glow = engine::GameObject::Create("Glow", root);
    // Same centre as the logo below. The glow is 420 wide and the logo 220, so 100 units of glow
    // show on each side.
    glow->transform()->SetLocalPosition({0, 70, 0});
    auto* g = glow->AddComponent<ui::Sprite>();
    g->SetSprite("Textures/UI/Common/Glow");
    g->SetDimensions(420, 420);
    g->color = {1, 1, 1, 0.55f};
    g->depth = 1;

    auto* logo = engine::GameObject::Create("Logo", root);
    logo->transform()->SetLocalPosition({0, 70, 0});
    auto* l = logo->AddComponent<ui::Texture>();
    l->SetMainTexture("Textures/UI/Transition/Logo");
    l->SetDimensions(220, 220);
    l->depth = 2;

    auto* title = engine::GameObject::Create("Title", root);
    title->transform()->SetLocalPosition({0, -100, 0});
    auto* t = title->AddComponent<ui::Label>();
    t->text = "Ferrowick";
    t->fontSize = 76;
    t->fontStyle = engine::FontStyle::Bold;
    t->effect = engine::TextEffect::Outline;
    t->effectColor = {0.23f, 0.14f, 0.27f, 1};
    t->effectDistance = {5, 5};
    t->depth = 3;

    auto* loading = engine::GameObject::Create("LoadingLabel", root);
    auto* ll = loading->AddComponent<ui::Label>();
    ll->text = "加载中...";
    ll->fontSize = 30;
    ll->effect = engine::TextEffect::Shadow;
    ll->effectColor = {0, 0, 0, 0.5f};
    ll->depth = 3;
    // Both anchors sit at the middle of the bottom edge, so the box is 400 wide (-200 to 200) and
    // 50 high (50 to 100 above the edge) at every screen size.
    Anchor(loading, {0.5f, 0}, {0.5f, 0}, {-200, 50}, {200, 100});
}

void BuildStartScene() {
    BuildServices();

    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->background = engine::Color{0.10f, 0.12f, 0.18f, 1};
    // Clears just the bit of the UI layer and keeps the other layers; with the bit left set, this
    // camera would draw the UI a second time.
    camera->cullingMask &= ~(1u << engine::ui::kUILayer);  // the UI roots draw their own layer
    // The registry outlives the scene but this camera does not, so each build of the scene has to
    // hand over its own.
    if (Master::IsLive(Master::instance)) Master::instance->mainCamera = engine::Ref<engine::Camera>::From(camera);

    // The scene's UI root: the backdrop filling the real screen, the logo and the game's name,
    // and a loading line near the bottom edge while the start-up runs.
    auto* root = engine::GameObject::Create("UI Root");
    engine::GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->depth = kSceneUiCameraDepth;
    root->AddComponent<engine::ui::UIRoot>();
    BuildStartScreen(root);
    engine::GameObject::Create("UI")->AddComponent<UIController>();

    // Created last, so the services, the cameras and the UIController already exist when the
    // start-up component is added.
    auto* starter = engine::GameObject::Create("GameStarter");
    starter->AddComponent<GameStarter>();
}

}  // namespace

void RegisterStartScene(engine::World& world) {
    RegisterShellTemplates();
    RegisterUiTemplates();
    RegisterServiceDialogTemplates();
    world.RegisterScene(kStartScene, BuildStartScene);
}

void BuildFirstScene(engine::World& world) {
    StateOf(world).done = false;
    world.LoadSceneNow(kStartScene);
}

void MarkStartUpDone() { StateOf(engine::World::Require()).done = true; }
bool StartUpDone() { return CurrentState().done; }
void SetDirectSceneRequested(bool requested) { StateOf(engine::World::Require()).directScene = requested; }
bool DirectSceneRequested() { return CurrentState().directScene; }
std::optional<int> RequestedLevel() { return CurrentState().requestedLevel; }
void SetRequestedLevel(std::optional<int> level) { StateOf(engine::World::Require()).requestedLevel = level; }

}  // namespace game
