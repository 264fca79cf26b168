/*
 * Runs the menu scene: it shows one panel at a time, refreshes the top bar and turns button
 * presses into panel changes, dialogs or a scene load. Panel buttons go through OpenPanel, which
 * either calls SwitchPanel directly or hands it to the door transition to run later. SwitchPanel
 * changes the visible objects and tells the new panel to rebuild itself. The star, gem and energy
 * values are read from the stats controller on each update and not kept here.
 */
#include "game/menus/UIControllerMenu.h"

#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "framework/core/QezUtils.h"
#include "game/menus/MenuCommon.h"
#include "game/shell/AudioController.h"
#include "game/shell/StatsController.h"
#include "game/shell/Transition.h"
#include "game/shell/TutorialController.h"

namespace game {

namespace {
using engine::GameObject;
using engine::ui::Label;

engine::Ref<Label> LabelRef(GameObject* root, const char* name) { return Master::ChildRef<Label>(root, name); }
void Show(const engine::Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
const char* PlatformName(engine::RuntimePlatform p) {
    switch (p) {
        case engine::RuntimePlatform::Android: return "Android";
        case engine::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case engine::RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case engine::RuntimePlatform::OSXEditor: return "OSXEditor";
        case engine::RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    }
    return "Unknown";
}
}  // namespace

UIControllerMenu::UIControllerMenu() {
    titleOfPanel = {{0, "Ferrowick 铁芯守卫"}, {1, "战斗单位"}, {2, "技能"}, {3, "成就"}, {4, "商店"}, {5, "资料室"}};
}

void UIControllerMenu::AssignObject() {
    GameObject* root = uiRoot.get();
    starLabel = LabelRef(root, "StarLabel");
    gemLabel = LabelRef(root, "GemLabel");
    energyLabel = LabelRef(root, "EnergyLabel");
    backButton = Master::ChildRef(root, "BackButton");
    titlePanel = LabelRef(root, "TitleUpperBar");
    timeCountdownEnergyLabel = LabelRef(root, "TimeCountdownEnergy");
    plusEnergyButton = Master::ChildRef(root, "PlusEnergyButton");
    exchangeButton = Master::ChildRef(root, "ExchangeButton");
    // Stays hidden until SwitchPanel finds that the shop is showing.
    Show(exchangeButton, false);
}

void UIControllerMenu::OnAwake() {
    Master::TakeSlotIfEmpty(Master::UI, static_cast<UIController*>(this));
    Master::UIMenu = engine::Ref<UIControllerMenu>::From(this);
    Master::UIGameplay.reset();
}

void UIControllerMenu::OnStart() {
    // The enemy dialog can set the scale to zero during play; the menu does not depend on what was
    // left behind.
    engine::Time::SetTimeScale(1);
    // Activating each panel lets its Awake run, which is where the skill panel registers "OnOpen";
    // a message sent before that would find no handler. SwitchPanel then hides all but the chosen
    // one.
    for (auto& p : panels) Show(p, true);
    OpenPanel(Master::defaultPanelMenu, "", false);
    // The requested start panel is used once; the next visit opens the home panel unless the value
    // is set again.
    Master::defaultPanelMenu = 0;
    if (Master::IsLive(Master::Audio)) Master::Audio->PlayBackgroundMusic("bg_menu", 1.0f, false);
    if (Master::IsLive(Master::Tutorial))
        Master::Tutorial->CheckAndFinishTutorial(TutorialController::TutorialsIndex::UpgradeUnitInGameplay);
}

std::string UIControllerMenu::CountdownText(int t) {
    // The credit for time away can leave the countdown below zero until the next tick adds the
    // point; the bar shows that moment as 00:00, not as a negative time.
    if (t < 0) t = 0;
    int minutes = t / 60;
    int seconds = t % 60;
    // Minutes are padded below 600 seconds, that is below ten minutes: 599 gives 09:59 and 600
    // gives 10:00. There is no hour field, so 3600 gives 60:00.
    return (t < 600 ? "0" : "") + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void UIControllerMenu::OnUpdate() {
    StatsController* stats = Master::Stats.get();
    if (!stats) return;
    if (starLabel) starLabel->text = std::to_string(stats->Star());
    if (gemLabel) gemLabel->text = std::to_string(stats->Gem());
    if (energyLabel) energyLabel->text = std::to_string(stats->Energy()) + "/" + std::to_string(stats->MaxEnergy());
    bool refilling = stats->Energy() < stats->MaxEnergy();
    if (timeCountdownEnergyLabel) {
        timeCountdownEnergyLabel->gameObject()->SetActive(refilling);
        if (refilling) timeCountdownEnergyLabel->text = CountdownText(stats->timeRemainingCountdownEnergy);
    }
    Show(plusEnergyButton, refilling);
}

bool UIControllerMenu::IsIPhone() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

void UIControllerMenu::SwitchPanel(int index, const std::string& titlePanelStr) {
    // Everything is hidden before the index is checked, so a bad index leaves no panel showing and
    // the title and buttons unchanged.
    for (auto& p : panels) Show(p, false);
    GameObject* panel =
        index >= 0 && index < static_cast<int>(panels.size()) ? panels[static_cast<size_t>(index)].get() : nullptr;
    if (!panel) {
        engine::Log::Error(fmt::format("the menu has no panel {0}", index));
        return;
    }
    // Activation comes before the message so that the panel is awake when it rebuilds its content.
    panel->SetActive(true);
    panel->SendMessage("OnOpen");
    if (titlePanelStr.empty() && titlePanel) titlePanel->text = titleOfPanel[index];
    Show(exchangeButton, index == 4 && !framework::QezUtils::IsiOS());
    Show(backButton, index != 0);
}

void UIControllerMenu::OpenPanel(int index, const std::string& titlePanelStr, bool isTransition) {
    engine::Log::Info(
        fmt::format(">>>>>>>>>>>>> Application.platform: {0}", PlatformName(engine::Application::platform())));
    if (isTransition) {
        // The lambda may run after this controller is gone, so it holds a Ref and tests it instead
        // of capturing this.
        auto self = engine::Ref<UIControllerMenu>::From(this);
        // A panel switch lets presses through its doors: the buttons act on the panel asked
        // for (a second back while the doors close on the way home leads to the title).
        if (game::Transition* doors = Transition([self, index, titlePanelStr] {
                if (self) self->SwitchPanel(index, titlePanelStr);
            }))
            doors->LetPressesThrough();
    } else {
        SwitchPanel(index, titlePanelStr);
    }
    currentPanel = index;
    if (IsIPhone()) Show(exchangeButton, false);
}

void UIControllerMenu::OpenPanel_OnClick(GameObject* button) {
    Master::PlaySoundButtonClick();
    if (!button) return;
    const std::string& name = button->name();
    if (name == "UnitButton") {
        // The tutorial moves on only while it is running and waiting at the unit upgrade;
        // otherwise the button just opens the panel.
        if (TutorialController* t = Master::Tutorial.get();
            t && t->isDoingTutorial &&
            t->currentTutorialIndex == TutorialController::TutorialsIndex::UpgradeStatsOfUnit)
            t->GoToNextStep(-1);
        OpenPanel(1, "", true);
    } else if (name == "SkillButton") {
        OpenPanel(2, "", true);
    } else if (name == "QuestButton") {
        OpenPanel(3, "", true);
    } else if (name == "ShopButton") {
        OpenPanel(4, "", true);
    } else if (name == "LibraryButton") {
        OpenPanel(5, "", true);
    } else if (name == "BackButton") {
        // Back has two levels: from any other panel it returns to panel 0, and from panel 0 it
        // leaves for the title scene.
        if (currentPanel == 0) GoToFirstMenu();
        else OpenPanel(0, "", true);
    }
}

void UIControllerMenu::GoToShopButton_OnClick() {
    Master::PlaySoundButtonClick();
    OpenPanel(4, "", true);
}

void UIControllerMenu::FillFullEnergyButton_OnClick() {
    Master::PlaySoundButtonClick();
    menus::ShowDialogIfBuilt(this, Dialog::ListDialogs::FillEnergyDialog, 0.4f);
}

void UIControllerMenu::ExchangeButton_OnClick() {
    menus::ShowDialogIfBuilt(this, Dialog::ListDialogs::ExchangeDialog, 0.4f);
}

void UIControllerMenu::GoToFirstMenu() {
    // The load sits in the callback so that the scene changes behind the closed doors, not while
    // the menu is still visible.
    Transition([] { engine::SceneManager::LoadScene("FirstMenu"); });
}

}  // namespace game
