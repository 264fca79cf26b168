/*
 * Builds the title scene in code and runs its buttons. Loading the registered scene calls
 * BuildFirstMenuScene, which sets up the services, the main camera and an inactive UI root, wires
 * the panel's references and then activates the root, so that Start finds them set. Start goes
 * through InitUI, which hooks the buttons, starts the music and refreshes the marks. The audio
 * controller owns both switches; the panel keeps no copy and reads them again after each toggle.
 */
#include "game/menus/UIStartPanel.h"

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/MenuScene.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vec2;
using namespace game::menus;

void UIStartPanel::Start() {
    InitUI();
    // BuildFirstMenuScene stores its camera in Master before it activates the root, so it can be
    // found here. Without it or the canvas this step is skipped.
    if (Master::IsLive(Master::instance) && Master::instance->mainCamera)
        if (auto* canvas = GetComponent<ui::Canvas>()) canvas->SetWorldCamera(Master::instance->mainCamera.get());
}

// AddOnClick adds an action, so this must run once per panel: after a second call one click would
// toggle a switch twice and leave it unchanged.
void UIStartPanel::InitUI() {
    auto self = engine::Ref<UIStartPanel>::From(this);
    if (R_BGM_Button)
        R_BGM_Button->AddOnClick([self] {
            // The toggle comes first because RefreshBGM reads the switch; in the other order the
            // mark would show the state before the click.
            if (Master::IsLive(Master::Audio)) Master::Audio->ToggleBackgroundMusic();
            if (self) self->RefreshBGM();
        });
    if (R_Audio_Button)
        R_Audio_Button->AddOnClick([self] {
            if (Master::IsLive(Master::Audio)) Master::Audio->ToggleSound();
            if (self) self->RefreshAudio();
        });
    if (R_Play_Button) R_Play_Button->AddOnClick([] { engine::SceneManager::LoadScene(kMenuScene); });
    if (Master::IsLive(Master::Audio)) Master::Audio->PlayBackgroundMusic("bg_menu", 1.0f, false);
    // The switches may already be off when the scene opens, so the marks are set once without
    // waiting for a click.
    OnRefreshUI();
}

void UIStartPanel::OnRefreshUI() {
    RefreshBGM();
    RefreshAudio();
}

void UIStartPanel::RefreshBGM() {
    // With no live audio controller the mark is hidden, just as when the music is on.
    if (R_BGMOff) R_BGMOff->SetActive(Master::IsLive(Master::Audio) && !Master::Audio->isBackgroundMusicOn);
}

void UIStartPanel::RefreshAudio() {
    if (R_AudioOff) R_AudioOff->SetActive(Master::IsLive(Master::Audio) && !Master::Audio->isSoundOn);
}

namespace {

constexpr const char* kTitleBackdrop = "Textures/UI/Start/Backdrop";

engine::Ref<ui::Button> ButtonOf(GameObject* go) {
    return engine::Ref<ui::Button>::From(go->GetComponent<ui::Button>());
}

// A round icon button with an optional red cross shown while its switch is off.
GameObject* RoundIcon(GameObject* parent, const std::string& name, Vec2 at, const std::string& icon,
                      GameObject** offMark) {
    GameObject* go = Node(name, parent, ui::kUILayer, at);
    AddSprite(go, art::kButtonRound, 104, 104, 1);
    AddSprite(Node("Icon", go, ui::kUILayer), art::Icon(icon), 64, 64, 2);
    MakeButton(go, 104, 104, nullptr);
    // The rank and rate buttons have no switch and pass nullptr. The mark is a child at the
    // button's lower right, so it moves along when the button is anchored to a corner.
    if (offMark) {
        *offMark = Node(name + "Off", go, ui::kUILayer, {26, -26});
        AddSprite(*offMark, art::Icon("X"), 46, 46, 3);
    }
    return go;
}

void BuildFirstMenuScene() {
    // The services come first, since the lines below and the panel's Start look for Master and its
    // audio controller.
    BuildServices();
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->background = engine::Color{0.10f, 0.12f, 0.18f, 1};
    // Clears only the UI layer's bit, so the main camera leaves the interface to the UI camera
    // below and it is not drawn twice. For a layer 5, the mask loses the value 32.
    camera->cullingMask &= ~(1u << ui::kUILayer);
    if (Master::IsLive(Master::instance)) Master::instance->mainCamera = engine::Ref<engine::Camera>::From(camera);

    // The root stays inactive until the end, because Start hooks only the buttons whose references
    // are already set.
    GameObject* root = Node("UI Root", nullptr, ui::kUILayer, {}, false);
    Node("Camera", root, ui::kUILayer)->AddComponent<engine::Camera>()->depth = kSceneUiCameraDepth;
    root->AddComponent<ui::Canvas>();
    auto* panel = root->AddComponent<UIStartPanel>();

    GameObject* backdrop = Node("Backdrop", root, ui::kUILayer);
    AddSprite(backdrop, kTitleBackdrop, 1280, 720, -10);
    auto* rt = backdrop->AddComponent<ui::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->offsetMin = rt->offsetMax = {0, 0};

    GameObject* glow = Node("Glow", root, ui::kUILayer, {0, 120});
    AddSprite(glow, "Textures/UI/Common/Glow", 460, 460, 0)->color = {1, 1, 1, 0.55f};
    AddTexture(Node("Logo", root, ui::kUILayer, {0, 120}), "Textures/UI/Transition/Logo", 240, 240, 1);
    auto* title = LabelAt(root, "Title", "Ferrowick", {0, -55}, 84, kCream, 3, true, true);
    title->effectDistance = {5, 5};

    GameObject* play = MakeButton(root, "R_Play_Button", "开始游戏", ButtonColor::Green, {320, 110}, {0, -190, 0});
    GameObject* bgmOff = nullptr;
    GameObject* audioOff = nullptr;
    GameObject* bgm = RoundIcon(root, "R_BGM_Button", {-560, 280}, "Music", &bgmOff);
    GameObject* audio = RoundIcon(root, "R_Audio_Button", {-436, 280}, "Sound", &audioOff);
    GameObject* rank = RoundIcon(root, "R_Rank_Button", {436, 280}, "Rank", nullptr);
    GameObject* rate = RoundIcon(root, "R_Rate_Button", {560, 280}, "Gift", nullptr);
    // The corner buttons keep to the real screen's corners at any aspect ratio.
    for (GameObject* corner : {bgm, audio, rank, rate}) {
        // The position is relative to the centre and has to be read before the new anchors give it
        // another meaning.
        const engine::Vec3 p = corner->transform()->localPosition();
        auto* a = corner->AddComponent<ui::RectTransform>();
        a->anchorMin = a->anchorMax = {p.x < 0 ? 0.0f : 1.0f, 1};
        a->SetSizeDelta({104, 104});
        // Turns the centre-based position into an offset from the nearer top corner, with 640 and
        // 360 as half of 1280 by 720. The music button at (-560, 280) becomes (80, -80) from the
        // top left, and the rate button at (560, 280) becomes (-80, -80) from the top right.
        a->SetAnchoredPosition({p.x < 0 ? p.x + 640 : p.x - 640, p.y - 360});
    }

    panel->R_BGM_Button = ButtonOf(bgm);
    panel->R_BGMOff = bgmOff->ref();
    panel->R_Audio_Button = ButtonOf(audio);
    panel->R_AudioOff = audioOff->ref();
    panel->R_Play_Button = ButtonOf(play);
    panel->R_Rank_Button = ButtonOf(rank);
    panel->R_Rate_Button = ButtonOf(rate);
    root->SetActive(true);
    // The scene's dialog stack (messages, settings) as in every other scene.
    GameObject::Create("UI")->AddComponent<UIController>();
}

}  // namespace

// Nothing is built here; the builder runs when the scene is loaded.
void RegisterFirstMenuScene(engine::World& world) { world.RegisterScene(kFirstMenuScene, BuildFirstMenuScene); }

}  // namespace game
