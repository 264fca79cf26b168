/*
 * Runs the scrolling level map: it finds its objects once, builds a button per level slot on
 * opening, and keeps the map inside its scroll bounds frame by frame. Opening goes through the
 * one-time set-up first, since the bounds worked out there limit the glide to the next level.
 * After that LateUpdate refits the map to the screen and clamps it, while a repeating check
 * switches the free-reward button and its moving title. The glide and the clamp share minX and
 * maxX.
 */
#include "game/menus/HomePanelController.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Spring.h"
#include "engine/ui/Widgets.h"
#include "game/shell/MoveObject.h"
#include "game/menus/FreeRewardController.h"
#include "game/menus/LevelButton.h"
#include "game/menus/MenuCommon.h"
#include "game/shell/AudioController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/TutorialController.h"
#include "game/shell/UIController.h"

namespace game {

namespace {
using engine::GameObject;
namespace ui = engine::ui;

std::string Vec3Text(engine::Vec3 v) { return fmt::format("({0:.1f}, {1:.1f}, {2:.1f})", v.x, v.y, v.z); }
}  // namespace

void HomePanelController::Awake() {
    GameObject* go = gameObject();
    freeReward = Master::ChildRef(go, "FreeReward");
    freeRewardTitle = Master::ChildRef(go, "FreeRewardTitle");
    // The place is recorded here because CheckFreeReward returns the title to it when the movement
    // stops.
    if (freeRewardTitle) freeRewardTitleRest = freeRewardTitle->transform()->localPosition();
    levelButtons = Master::ChildRef(go, "LevelButtons");
    levelSelectPanel = Master::ChildRef(go, "LevelSelect");
    soundTexture = Master::ChildRef<ui::Texture>(go, "Sound");
    musicTexture = Master::ChildRef<ui::Texture>(go, "Music");
    alertQuestCompleteIcon = Master::ChildRef(go, "AlertQuestCompleteIcon");
    Bg = Master::ChildRef(levelSelectPanel.get(), "BG");
    if (levelSelectPanel)
        levelSelectUIPanel = engine::Ref<ui::Panel>::From(levelSelectPanel->GetComponent<ui::Panel>());
    if (!rankPanel) rankPanel = Master::ChildRef(go, "RankPanel");
    if (!tutorialStep1) tutorialStep1 = Master::ChildRef(go, "TutorialStep1");
    // The key's presence decides, not its value: LevelButton::onClick stores 0 under it, which is
    // enough to hide this step from the next Awake on.
    if (engine::Prefs::HasKey("TUTORIAL") && tutorialStep1) tutorialStep1->SetActive(false);

    RegisterMethod("OnOpen", [this] { OnOpen(); });
    RegisterMethod("CheckFreeReward", [this] { CheckFreeReward(); });
}

float HomePanelController::ViewWidth() const { return levelSelectUIPanel ? levelSelectUIPanel->clipSize.x : 0; }

// Falls back to the panel itself without a scroll view or content, so null means that the panel is
// missing.
GameObject* HomePanelController::mapContent() const {
    if (!levelSelectPanel) return nullptr;
    auto* scroll = levelSelectPanel->GetComponent<ui::ScrollView>();
    if (scroll && scroll->content) return scroll->content.get();
    return levelSelectPanel.get();
}

ui::SpringPosition* HomePanelController::spring() const {
    GameObject* content = mapContent();
    return content ? content->GetComponent<ui::SpringPosition>() : nullptr;
}

void HomePanelController::Start() { SetUpMap(); }

// The map's start step. The menu opens its first panel before the panels start, so the first
// "OnOpen" runs it early: the glide to the next level then knows the scroll bounds.
void HomePanelController::SetUpMap() {
    // Both Start and OnOpen lead here; without the flag the second call would schedule the
    // repeating check again.
    if (isMapSetUp) return;
    isMapSetUp = true;
    CheckFreeReward();
    InvokeRepeating("CheckFreeReward", 2, 2);

    engine::Log::Info(">>>>>>>>>> HomepanelControllerOn Start");
    float w = ViewWidth();
    engine::Vec2 view = levelSelectUIPanel ? levelSelectUIPanel->clipSize : engine::Vec2{};
    engine::Log::Info(fmt::format(">>>>>> Size: ({0:.1f}, {1:.1f})", view.x, view.y));
    if (Bg) engine::Log::Info(fmt::format(">>>>> RawPos: {0}", Vec3Text(Bg->transform()->localPosition())));
    PlaceMapEnds(w);
    engine::Log::Info(fmt::format(">>>>> Min: {0}, Max: {1}", minX, maxX));
}

// A 1920 x 1080 screen gives scale 1080 / 720 = 1.5 and view width 1920 / 1.5 = 1280. The width is
// divided because the clip size is measured inside the scaled map.
HomePanelController::MapFit HomePanelController::FitFor(engine::Rect screen) {
    const float scale = std::max(1.0f, screen.height / 720);
    return {scale, std::max(1280.0f, screen.width) / scale};
}

void HomePanelController::FitMap(engine::Rect screen) {
    GameObject* map = levelSelectPanel.get();
    ui::Panel* clip = levelSelectUIPanel.get();
    if (!map || !clip) return;
    const MapFit fit = FitFor(screen);
    const float oldWidth = clip->clipSize.x;
    if (fit.scale == map->transform()->localScale().x && fit.viewWidth == oldWidth) return;
    map->transform()->SetLocalScale({fit.scale, fit.scale, 1});
    clip->SetClipping(clip->clipCenter, {fit.viewWidth, clip->clipSize.y});
    // The slots keep their spots on the map, whose left end follows the view's left edge.
    const float shift = (oldWidth - fit.viewWidth) / 2;
    if (levelButtons)
        for (engine::Transform* slot : levelButtons->transform()->children()) {
            // The shift is taken from the previous width, so repeated resizes add up: going from
            // 1280 to 1600 moves a slot by (1280 - 1600) / 2 = -160, as half the view grows from
            // 640 to 800.
            engine::Vec3 p = slot->localPosition();
            slot->SetLocalPosition({p.x + shift, p.y, p.z});
        }
    // Before set-up the new clip size is enough, since SetUpMap reads it through ViewWidth and
    // places the ends itself.
    if (isMapSetUp) PlaceMapEnds(fit.viewWidth);
}

// The map's picture starts at the view's left edge, and the scroll stops at its right end.
void HomePanelController::PlaceMapEnds(float viewWidth) {
    if (Bg) {
        engine::Vec3 p = Bg->transform()->localPosition();
        Bg->transform()->SetLocalPosition({-viewWidth / 2 - 10, p.y, p.z});
    }
    // With a 1280 view the picture lies at -640 - 10 = -650 and this bound is -(3661 - 1280 - 30)
    // = -2351. A wider view leaves less to scroll, so the bound rises.
    minX = -(kMapWidth - viewWidth - 30);
}

void HomePanelController::LateUpdate() {
    if (ui::Panel* clip = levelSelectUIPanel.get())
        if (ui::UIRoot* root = clip->root()) FitMap(root->screenRect());
    if (!debug) {
        engine::Vec2 view = levelSelectUIPanel ? levelSelectUIPanel->clipSize : engine::Vec2{};
        engine::Log::Info(fmt::format(">>>>>> 2222Size: ({0:.1f}, {1:.1f})", view.x, view.y));
        debug = true;
    }
    GameObject* content = mapContent();
    if (!content) return;
    float x = content->transform()->localPosition().x;
    // With minX -2351 and maxX 0, x = 35 becomes 0 and x = -2400 becomes -2351. Until the map is
    // set up both bounds are 0, which holds the content there.
    float bound = x > maxX ? maxX : x < minX ? minX : x;
    if (bound == x) return;
    content->transform()->SetLocalPosition({bound, 0, 0});
    // A spring left running could pull the map past the bound again in the next frame.
    if (ui::SpringPosition* s = spring()) s->SetEnabled(false);
}

void HomePanelController::OnOpen() {
    // Must come before SetLevelButton, which clamps its glide target with minX.
    SetUpMap();
    SetSettings();
    SetLevelButton();
    CheckAlertQuestComplete();

    TutorialController* tutorial = Master::Tutorial.get();
    if (!tutorial) return;
    using Index = TutorialController::TutorialsIndex;
    // A true result ends the offers here. The free-reward tutorial further down also needs that no
    // other is under way and that the last level is at least 3.
    if (tutorial->CheckAndStartTutorial(Index::BuildUnitInGameplay)) return;
    if (Master::IsLive(Master::Stats) && Master::Stats->Star() >= 150)
        tutorial->CheckAndStartTutorial(Index::UpgradeStatsOfUnit);
    if (!tutorial->isDoingTutorial &&
        LevelDataController::LastLevelNow() >= FreeRewardController::levelCanGetFreeReward)
        tutorial->CheckAndStartTutorial(Index::GetFreeReward);
}

// Without an audio controller both switches count as on, so neither "X" is shown.
void HomePanelController::SetSettings() {
    AudioController* audio = Master::Audio.get();
    bool soundOn = audio ? audio->isSoundOn : true;
    bool musicOn = audio ? audio->isBackgroundMusicOn : true;
    if (soundTexture) menus::SetChildActive(soundTexture->gameObject(), "X", !soundOn);
    if (musicTexture) menus::SetChildActive(musicTexture->gameObject(), "X", !musicOn);
}

// Rebuilds the buttons and notes the place of the slot after the last completed level as the glide
// target. If no slot has that number, p stays 0 and the target is the map's start.
void HomePanelController::SetLevelButton() {
    engine::Vec3 p{0, 0, 0};
    int lastLevel = LevelDataController::LastLevelNow();
    Prefab levelButton = Master::GetGameObjectInPrefabs("UI/LevelButton");
    if (levelButtons) {
        // A copy: the slots get new children while we walk them.
        std::vector<engine::Transform*> slots = levelButtons->transform()->children();
        for (engine::Transform* slot : slots) {
            // The old button goes before the name is checked, so a slot whose name is not a number
            // ends up without one.
            if (slot->childCount() > 0) engine::Object::Destroy(slot->GetChild(0)->gameObject());
            int n = 0;
            try {
                n = std::stoi(slot->gameObject()->name());
            } catch (const std::exception&) {
                engine::Log::Warning("level slot '" + slot->gameObject()->name() + "' is not a level number");
                continue;
            }
            GameObject* button = levelButton.AddChild(slot->gameObject());
            if (!button) continue;
            button->SetName("LevelSelect_" + std::to_string(n));
            if (auto* b = button->GetComponent<LevelButton>()) b->SetAttribute(n);
            if (n == lastLevel + 1) p = slot->localPosition();
        }
    }
    engine::Log::Info(fmt::format("{0} | {1}", lastLevel, p.x));
    if (lastLevel >= 12) {
        // Moving the content by -p.x brings the slot towards the middle. With bounds -2351 and 0,
        // a slot at 1500 gives -1500, while one at 2900 is held at -2351, so the clamp has no
        // cause to stop the glide.
        float t = std::max(std::min(-p.x, maxX), minX);
        ui::SpringPosition::Begin(mapContent(), {t, 0, 0}, 100);
    }
}

void HomePanelController::CheckAlertQuestComplete() {
    if (!alertQuestCompleteIcon) return;
    bool claimable = Master::IsLive(Master::QuestData) && Master::QuestData->isHaveQuestComplete();
    alertQuestCompleteIcon->SetActive(claimable);
}

void HomePanelController::CheckFreeReward() {
    if (freeReward)
        freeReward->SetActive(LevelDataController::LastLevelNow() >= FreeRewardController::levelCanGetFreeReward);
    // The title moves while a reward can be taken; stopped, it rests at its own place.
    GameObject* title = freeRewardTitle.get();
    MoveObject* mover = title ? title->GetComponent<MoveObject>() : nullptr;
    if (!mover) return;
    const bool canTake = FreeRewardController::IsCanGetFreeReward();
    // This runs every 2 seconds, so the mover is touched just on a change, and the title is put
    // back once when the reward stops being available.
    if (mover->enabled() == canTake) return;
    mover->SetEnabled(canTake);
    if (!canTake) title->transform()->SetLocalPosition(freeRewardTitleRest);
}

void HomePanelController::FreeRewardButton_OnClick() {
    if (Master::IsLive(Master::Tutorial))
        Master::Tutorial->CheckAndContinueNextStepTutorial(TutorialController::TutorialsIndex::GetFreeReward, -1);
    Master::PlaySoundButtonClick();
    menus::ShowDialogIfBuilt(Master::UI.get(), UIController::Dialog::ListDialogs::FreeRewardDialog, 0.5f);
}

// The pressed object's name picks the switch. The icons are redrawn afterwards from the
// controller's flags, so they follow the toggle.
void HomePanelController::ToggleAudioSettingButton_OnClick(GameObject* go) {
    Master::PlaySoundButtonClick();
    if (go && Master::IsLive(Master::Audio)) {
        if (go->name() == "Sound") Master::Audio->ToggleSound();
        else if (go->name() == "Music") Master::Audio->ToggleBackgroundMusic();
    }
    SetSettings();
}

void HomePanelController::SettingBtn_OnClick() {
    menus::ShowDialogIfBuilt(Master::UI.get(), UIController::Dialog::ListDialogs::SettingDialog, 0.3f);
}

void HomePanelController::RankBtn_OnClick() {
    if (rankPanel) rankPanel->SetActive(true);
    else engine::Log::Info("the rank board is not built yet; nothing opens");
}

void HomePanelController::QQGroupBtn_OnClick() {
    // A missing and an empty setting are handled alike: a warning is logged and nothing opens.
    if (auto link = engine::Settings::Find("ChatGroupLink"); link && !link->empty())
        engine::Application::OpenURL(*link);
    else engine::Log::Warning("no chat-group link is set (setting \"ChatGroupLink\")");
}

void HomePanelController::Drundle_OnClick() {
    if (auto link = engine::Settings::Find("OtherProductLink"); link && !link->empty())
        engine::Application::OpenURL(*link);
    else engine::Log::Warning("no other-product link is set (setting \"OtherProductLink\")");
}

}  // namespace game
