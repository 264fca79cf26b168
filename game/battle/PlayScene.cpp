#include "game/battle/PlayScene.h"

#include <algorithm>
#include <vector>

#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/ui/UI.h"
#include "game/battle/BackgroundController.h"
#include "game/battle/BattleScreen.h"
#include "game/battle/BattleTemplates.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelController.h"
#include "game/battle/TouchController.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace {
using engine::GameObject;
using engine::Vec3;

// The screen edge markers: the left one is the trigger that an escaping enemy touches.
void AddMarkers(GameObject* root) {
    GameObject* left = Node("OutOfScreenLeft", root, kGameplayLayer, {-700, 0, 0});
    auto* box = left->AddComponent<engine::BoxCollider2D>();
    box->size = {40, 1400};
    box->isTrigger = true;
    Node("OutOfScreenTop", root, kGameplayLayer, {0, 420, 0});
    // The right one ends the air strike's airplane.
    GameObject* right = Node("OutOfScreenRight", root, kGameplayLayer, {700, 0, 0});
    auto* rightBox = right->AddComponent<engine::BoxCollider2D>();
    rightBox->size = {40, 1400};
    rightBox->isTrigger = true;
    Node("OutOfScreenBottom", root, kGameplayLayer, {0, -420, 0});
}

// Keeps the field framed on every screen: the camera shows at least the 1280x720 design (more
// sky and grass on a screen narrower than 16:9, more field at the sides on a wider one), the
// background covers whatever the camera shows, and the card row stays at the top edge.
class BattleViewFit : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<GameObject> background;
    std::vector<engine::Ref<GameObject>> topRow;

    // Sets only what differs from what stands: setting an equal value would still mark every
    // descendant's world values stale, and a steady screen would have them all worked out again.
    void LateUpdate() override {
        engine::Camera* cam = camera.get();
        if (!cam) return;
        const engine::Vec2 view = cam->viewSize() * 100.0f;  // design pixels
        if (GameObject* bg = background.get()) {
            const float cover = std::max({1.0f, view.x / kBackgroundSize.x, view.y / kBackgroundSize.y});
            const engine::Vec3 scale{cover, cover, 1};
            if (bg->transform()->localScale() != scale) bg->transform()->SetLocalScale(scale);
        }
        for (auto& row : topRow)
            if (GameObject* go = row.get()) {
                engine::Vec3 p = go->transform()->localPosition();
                const float y = view.y * 0.5f - kTopRowInset;
                if (p.y == y) continue;
                p.y = y;
                go->transform()->SetLocalPosition(p);
            }
    }

private:
    static constexpr engine::Vec2 kBackgroundSize{1680, 720};
    static constexpr float kTopRowInset = 58;  // the cards' centre below the top edge
};

}  // namespace

void BuildPlayScene() {
    BuildServices();
    engine::LayerMask::Define(kGameplayLayer, "Gameplay");

    GameObject* root = GameObject::Create("Gameplay Root");
    root->SetLayer(kGameplayLayer);
    root->transform()->SetLocalScale({0.01f, 0.01f, 1});  // design pixels to world units

    GameObject* camObject = Node("Camera", root, kGameplayLayer, {0, 0, -10});
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographicSize = 3.6f;
    cam->designSize = {12.8f, 7.2f};  // the 1280x720 design in world units, whole on any screen
    cam->depth = 0;
    cam->cullingMask = ~(1u << engine::ui::kUILayer);
    cam->background = engine::Color{0.16f, 0.2f, 0.14f, 1};
    camObject->SetTag("MainCamera");

    // The background image for the level is chosen by the BackgroundController when it starts.
    GameObject* bgRoot = Node("Background Root", root, kGameplayLayer);
    GameObject* bg = Node("BG", bgRoot, kGameplayLayer);
    auto* bgSprite = bg->AddComponent<engine::SpriteRenderer>();
    bgSprite->pixelsPerUnit = 1;
    bgSprite->placeholderSize = {1680, 720};
    bgSprite->sortingOrder = -5000;
    bgRoot->AddComponent<BackgroundController>();

    // The field sits a little below the centre, under the card row; enemies enter relative to
    // the rows' own local height, so their root shares the rows' offset.
    constexpr float kFieldY = -60;
    Node("Units", root, kGameplayLayer);
    Node("Enemies", root, kGameplayLayer, {0, kFieldY, 0});
    Node("Skills", root, kGameplayLayer);
    AddMarkers(root);

    GameObject* positions = Node("UnitsPosition", root, kGameplayLayer, {0, kFieldY, 0});
    auto* rows = positions->AddComponent<engine::ui::Grid>();
    rows->arrangement = engine::ui::Grid::Arrangement::Horizontal;
    rows->maxPerLine = 1;
    rows->cellHeight = 104;
    rows->pivot = engine::ui::Pivot::Center;
    rows->hideInactive = false;

    GameObject* unitCards = Node("UnitSelectGrid", root, kGameplayLayer, {-580, 302, 0});
    auto* ug = unitCards->AddComponent<engine::ui::Grid>();
    ug->arrangement = engine::ui::Grid::Arrangement::Horizontal;
    ug->cellWidth = 94;
    ug->pivot = engine::ui::Pivot::Left;
    GameObject* skillCards = Node("SkillSelectGrid", root, kGameplayLayer, {392, 302, 0});
    auto* sg = skillCards->AddComponent<engine::ui::Grid>();
    sg->arrangement = engine::ui::Grid::Arrangement::Horizontal;
    sg->cellWidth = 94;
    sg->pivot = engine::ui::Pivot::Left;

    auto* fit = camObject->AddComponent<BattleViewFit>();
    fit->camera = engine::Ref<engine::Camera>::From(cam);
    fit->background = bg->ref();
    fit->topRow = {unitCards->ref(), skillCards->ref()};

    // The scene's UI root and controller (the dialog stack), and the pointer.
    GameObject* uiRoot = GameObject::Create("UI Root");
    GameObject::Create("Camera", uiRoot)->AddComponent<engine::Camera>()->depth = kSceneUiCameraDepth;
    uiRoot->AddComponent<engine::ui::UIRoot>();
    BuildBattleScreen(uiRoot);
    GameObject::Create("UI")->AddComponent<UIControllerGameplay>();
    GameObject::Create("Touch")->AddComponent<TouchController>();

    // Start order: the level set-up (LevelController) starts before the battle driver, which
    // reads the level record. Components start in creation order, so the level object comes
    // first.
    GameObject* levelObject = GameObject::Create("Level");
    levelObject->AddComponent<LaneController>()->unitsPositionRoot = engine::Ref<GameObject>::From(positions);
    levelObject->AddComponent<LevelController>();
    GameObject::Create("Gameplay")->AddComponent<GameplayController>();
}

void RegisterPlayScene(engine::World& world) {
    RegisterBattleTemplates();
    RegisterBattleScreenTemplates();
    world.RegisterScene(kPlayScene, BuildPlayScene);
}

}  // namespace game
