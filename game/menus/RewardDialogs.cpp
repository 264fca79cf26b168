/*
 * Runs two dialogs: one refills energy for gems or an advert, the other shows a reward already
 * paid. Each dialog's OnOpen receives string arguments, which fill its labels and, for the refill,
 * say what follows a paid refill. The refill's buttons set closing_ and hand the next step to
 * Close as a callback, so scene changes come after the dialog has closed. Scene loads started here
 * pass through ThroughDoors. The builders at the end create the nodes that AssignObjects looks up
 * by name.
 */
#include "game/menus/RewardDialogs.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "framework/services/QezAD.h"
#include "game/menus/MenuCommon.h"
#include "game/shell/DialogKit.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/AudioController.h"
#include "game/shell/EffectController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;

// Opens only while the menu's UI controller is live; elsewhere the call does nothing. The
// arguments go on to GotRewardDialog::OnOpen as gems, stars and, optionally, the kind of reward.
void ShowGotRewardDialog(const std::vector<std::string>& args) {
    if (!Master::IsLive(Master::UIMenu)) return;
    Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::GotRewardDialog, 0.3f, args, nullptr, nullptr,
                               UIController::ShowDialogType::FromTop, true, false, true);
}

namespace {

void PlayBuySound() {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_buy");
}

// The door transition, then the time scale back to 1 and `load` while the doors are shut.
void ThroughDoors(std::function<void()> load) {
    // Without a live UI controller there is no transition, and `load` does not run at all.
    if (!Master::IsLive(Master::UI)) return;
    Master::UI->Transition(
        [load = std::move(load)] {
            engine::World::Require().SetTimeScale(1);
            load();
        },
        nullptr, 0.6f, 0.2f);
}

}  // namespace

// ------------------------------------------------------------------ refill

void FillEnergyDialog::AssignObjects() { gemLabel = Master::ChildRef<ui::Label>(gameObject(), "GemValue"); }

// The price is fixed here, at opening: with a maximum of 30, an energy of 22 and 2 gems per point,
// 8 points are missing and cost 16 gems. Without stats both numbers are 0. The arguments are kept
// for the step after a paid refill.
void FillEnergyDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    agruments = args;
    StatsController* stats = Master::Stats.get();
    energyNeedToFill = stats ? stats->MaxEnergy() - stats->Energy() : 0;
    gemRequire = stats ? energyNeedToFill * stats->GemPerEnergy() : 0;
    menus::SetText(gemLabel, std::to_string(gemRequire));
}

void FillEnergyDialog::UseGemButton_OnClick() {
    if (closing_ || !Master::IsLive(Master::Stats)) return;
    StatsController* stats = Master::Stats.get();
    // Set before either branch, so a second tap during the closing animation can neither pay twice
    // nor open the shop as well.
    closing_ = true;
    // Too few gems: nothing is spent and the player is sent to panel 4, the shop.
    if (stats->Gem() < gemRequire) {
        Master::PlaySoundButtonClick();
        Close([] {
            if (Master::IsLive(Master::UIMenu)) {
                Master::UIMenu->OpenPanel(4, "", true);
            } else {
                // Outside the menu there is no panel to open yet, so the index is left in Master
                // for the menu, and it has to be stored before the battle's exit starts.
                Master::defaultPanelMenu = 4;
                if (Master::IsLive(Master::GameplayExit)) Master::GameplayExit->GoToMenu();
            }
        });
        return;
    }
    PlayBuySound();
    stats->SetEnergy(stats->MaxEnergy());
    stats->SetGem(stats->Gem() - gemRequire);
    // The arguments are copied into the callback, so it does not depend on the dialog still
    // existing when closing ends. "ReplayScene" restarts the battle or the active scene,
    // "GoToLevel" takes a level number as its second argument, and an empty list just closes.
    Close([this_args = agruments] {
        if (this_args.empty()) return;
        engine::Log::Info(this_args[0]);
        if (this_args[0] == "ReplayScene") {
            // In a battle through its own exit, which leaves once whatever else is pressed.
            if (Master::IsLive(Master::GameplayExit)) Master::GameplayExit->ReplayGame();
            else ThroughDoors([] { engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName()); });
        } else if (this_args[0] == "GoToLevel") {
            int level = 0;
            const std::string number = this_args.size() > 1 ? this_args[1] : std::string();
            // The whole text must be a number: "12" gives 12, while "12a" stops early and an empty
            // text fails, and both end in the log with no level started.
            auto [end, err] = std::from_chars(number.data(), number.data() + number.size(), level);
            if (err != std::errc() || end != number.data() + number.size()) {
                engine::Log::Error("FillEnergyDialog: not a level number: \"" + number + "\"");
                return;
            }
            // A level start already under way (a level pressed meanwhile) is the only one.
            if (!Master::IsLive(Master::UI) || !Master::UI->BeginLevelStart()) return;
            ThroughDoors([level] {
                // The level is set while the doors are shut, just before "Play" loads, so the
                // scene finds it already chosen.
                if (Master::IsLive(Master::LevelData)) Master::LevelData->currentLevel = level;
                engine::SceneManager::LoadScene("Play");
            });
        }
    });
}

// The advert path gives one point and closes without a callback, so neither a level nor a replay
// follows. The flag is cleared whatever the advert's result, which lets the player try again after
// an unrewarded one.
void FillEnergyDialog::InviteFriendButton_OnClick() {
    if (closing_ || waitingForAdvert_) return;
    waitingForAdvert_ = true;
    auto self = engine::Ref<FillEnergyDialog>::From(this);
    framework::QezAD::Inst()->ShowRewardedAd([self](bool rewarded) {
        // The advert can outlast the dialog, so the callback holds a Ref and stops if the dialog
        // is gone or about to be destroyed.
        if (!self || self->destroyPending()) return;
        self->waitingForAdvert_ = false;
        if (!rewarded || self->closing_) return;
        self->closing_ = true;
        PlayBuySound();
        // The point is added only below the maximum, which may have been reached while the advert
        // ran.
        if (Master::IsLive(Master::Stats) && Master::Stats->Energy() < Master::Stats->MaxEnergy())
            Master::Stats->SetEnergy(Master::Stats->Energy() + 1);
        self->Close();
    });
}

// Cancelling in a battle leaves for the menu; in the menu there is no live GameplayExit and the
// dialog simply closes.
void FillEnergyDialog::CloseButton_OnClick() {
    if (closing_) return;
    closing_ = true;
    Close([] {
        if (Master::IsLive(Master::GameplayExit)) Master::GameplayExit->GoToMenu();
    });
}

// ------------------------------------------------------------------ confirmation

void GotRewardDialog::AssignObjects() {
    gemValueLabel = Master::ChildRef<ui::Label>(gameObject(), "GemValueLabel");
    starValueLabel = Master::ChildRef<ui::Label>(gameObject(), "StarValueLabel");
}

void GotRewardDialog::OnOpen(const std::vector<std::string>& args, std::function<void()> onClose) {
    DialogController::OnOpen(args, std::move(onClose));
    // The dialog plays its own sound here, as OnAwake turns the automatic one off.
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound("snd_getReward");
    if (Master::IsLive(Master::Effect)) Master::Effect->CreateEffect("Effect_Star", transform()->localPosition(), 2);
    menus::SetText(gemValueLabel, args.size() > 0 ? args[0] : std::string());
    menus::SetText(starValueLabel, args.size() > 1 ? args[1] : std::string());
    // Two arguments, as a quest claim sends, show both rows. The third one names a single reward:
    // {"50", "0", "1"} hides the star row and keeps the gems, and a "2" does the reverse. Text
    // that is no number leaves kind at 0, and both rows stay.
    if (args.size() != 3) return;
    int kind = 0;
    std::from_chars(args[2].data(), args[2].data() + args[2].size(), kind);
    GameObject* gemRow = gemValueLabel ? gemValueLabel->gameObject()->transform()->parent()->gameObject() : nullptr;
    GameObject* starRow = starValueLabel ? starValueLabel->gameObject()->transform()->parent()->gameObject() : nullptr;
    GameObject* hide = kind == 2 ? gemRow : kind == 1 ? starRow : nullptr;
    GameObject* keep = kind == 2 ? starRow : kind == 1 ? gemRow : nullptr;
    if (!hide || !keep) return;
    hide->SetActive(false);
    // The rows are built at y = 90 and y = 0; the one left moves to 48, about halfway between
    // them.
    keep->transform()->SetLocalPosition({-100, 48, 0});
}

// ------------------------------------------------------------------ templates

namespace {

GameObject* BuildFillEnergy() {
    GameObject* go = MakeDialogShell(UIController::Dialog::ListDialogs::FillEnergyDialog, 780, 520);
    SetDialogTitle(go, "补充体力");
    dialogkit::Picture(go, "Glow", "Textures/UI/Common/Glow", {300, 300}, {0, 70, 0});
    dialogkit::Picture(go, "EnergyIcon", "Textures/UI/Common/Icon_Energy", {150, 150}, {0, 70, 0})->depth = 2;
    dialogkit::Text(go, "Hint", "体力不足？花费钻石补满，或观看广告获得1点体力", 28, {0, -40, 0}, 640);

    GameObject* gem = MakeButton(go, "Button_UseGem", "", ButtonColor::Green, {280, 110}, {-160, -150, 0});
    // The button's own caption is hidden, because a gem icon and the "GemValue" label, filled in
    // OnOpen, take its place.
    if (auto* caption = gem->transform()->Find("Label")) caption->gameObject()->SetActive(false);
    dialogkit::Picture(gem, "GemIcon", "Textures/UI/gem_icon", {64, 64}, {-70, 4, 0})->depth = 3;
    dialogkit::Caption(gem, "GemValue", "0", 44, {30, 4, 0});
    dialogkit::Bind<FillEnergyDialog>(gem, go, [](FillEnergyDialog& d) { d.UseGemButton_OnClick(); });

    GameObject* ad = MakeButton(go, "Button_Advert", "看广告 +1", ButtonColor::Orange, {280, 110}, {160, -150, 0});
    dialogkit::Bind<FillEnergyDialog>(ad, go, [](FillEnergyDialog& d) { d.InviteFriendButton_OnClick(); });

    // The shell's corner button cancels through the dialog's own handler.
    if (auto* close = Master::GetChildByName(go, "CloseButton")) {
        // Without the clear, handlers the shell has already put on the button would run beside the
        // dialog's own.
        if (auto* b = close->GetComponent<ui::Button>()) b->onClick.clear();
        dialogkit::Bind<FillEnergyDialog>(close, go, [](FillEnergyDialog& d) { d.CloseButton_OnClick(); });
    }
    go->AddComponent<FillEnergyDialog>();
    return go;
}

GameObject* BuildGotReward() {
    GameObject* go = MakeDialogShell(UIController::Dialog::ListDialogs::GotRewardDialog, 700, 460);
    SetDialogTitle(go, "恭喜获得");
    dialogkit::Picture(go, "Glow", "Textures/UI/Common/Glow", {380, 380}, {0, 20, 0});
    GameObject* gemRow = Node("GemRow", go, ui::kUILayer, {-100, 90, 0});
    // Each value label is a direct child of its row, because OnOpen takes the label's parent as
    // the row to hide or move.
    dialogkit::Picture(gemRow, "Icon", "Textures/UI/gem_icon", {80, 80}, {0, 0, 0})->depth = 2;
    dialogkit::Caption(gemRow, "GemValueLabel", "0", 52, {120, 0, 0});
    GameObject* starRow = Node("StarRow", go, ui::kUILayer, {-100, 0, 0});
    dialogkit::Picture(starRow, "Icon", "Textures/UI/star_icon", {80, 80}, {0, 0, 0})->depth = 2;
    dialogkit::Caption(starRow, "StarValueLabel", "0", 52, {120, 0, 0});
    GameObject* ok = MakeButton(go, "Button_Yes", "收下", ButtonColor::Green, {260, 100}, {0, -140, 0});
    dialogkit::Bind<GotRewardDialog>(ok, go, [](GotRewardDialog& d) { d.Close(); });
    go->AddComponent<GotRewardDialog>();
    return go;
}

}  // namespace

void RegisterRewardDialogTemplates() {
    using L = UIController::Dialog::ListDialogs;
    // The dialog name is both the end of the path and the name given to the shell, so the two come
    // from the same constant.
    engine::Resources::RegisterTemplate(std::string("Prefabs/UI/Dialogs/") + L::FillEnergyDialog, BuildFillEnergy);
    engine::Resources::RegisterTemplate(std::string("Prefabs/UI/Dialogs/") + L::GotRewardDialog, BuildGotReward);
}

}  // namespace game
