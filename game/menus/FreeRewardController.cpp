/*
 * Offers two gifts in one dialog: one that returns after a waiting time, and one a day that is
 * earned by watching two adverts. FreeRewardController keeps the rules and stores their state in
 * Prefs, while FreeRewardDialog shows that state and pays the player. An amount is drawn once and
 * kept as pending, so reopening the dialog shows the same gift until it is claimed. A claim closes
 * the dialog first; its callback then pays, locks the gift and clears the pending amount, so the
 * next opening draws a new one. A check repeated each second keeps the buttons and the countdown
 * up to date.
 */
#include "game/menus/FreeRewardController.h"

#include <charconv>
#include <chrono>

#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "framework/services/QezAD.h"
#include "game/menus/MenuCommon.h"
#include "game/shell/DialogKit.h"
#include "game/menus/RewardDialogs.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/Nodes.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;
using namespace std::chrono;

namespace {

// Holds the moment when the timed gift opens again, not the moment it was last taken.
constexpr const char* kKeyTimed = "DateTimeGetReward";
// Pending amounts are stored as gems, a dash, then stars, such as "12-3". An empty text means that
// nothing has been drawn.
constexpr const char* kKeyTimedPending = "CurrentRandomReward";
// Holds just the date of the last claim, in the form that Today returns.
constexpr const char* kKeyShare = "DateTimeGetShareFacebookReward";
constexpr const char* kKeySharePending = "CurrentShareFacebookReward";
constexpr const char* kKeyShareAdverts = "FACEBOOK_AD_COUNT";
constexpr const char* kQuestFreeReward = "07";

// Succeeds only if the whole text is a number: "12" passes, "12x" and an empty text fail. After a
// failure out may still have been changed, as "12x" leaves 12 in it, so callers must not use it
// then.
bool ParseInt(std::string_view s, int& out) {
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size();
}

int Draw(const std::array<int, 2>& range) { return engine::Random::Range(range[0], range[1] + 1); }

// Throughout this code index 0 of a reward is gems and index 1 is stars. Without a stats
// controller nothing is added.
void AddToWallet(const std::array<int, 2>& reward) {
    StatsController* stats = Master::Stats.get();
    if (!stats) return;
    stats->SetGem(stats->Gem() + reward[0]);
    stats->SetStar(stats->Star() + reward[1]);
}

void AdvanceFreeRewardQuest() {
    if (Master::IsLive(Master::QuestData)) Master::QuestData->IncreaseProgressValue(kQuestFreeReward, 0, false);
}

// Both gift blocks use the same label names, so the search has to start at the block and not at
// the dialog.
void SetRewardLabels(GameObject* block, const std::array<int, 2>& reward) {
    if (!block) return;
    if (auto gem = Master::ChildRef<ui::Label>(block, "GemValueLabel")) gem->text = std::to_string(reward[0]);
    if (auto star = Master::ChildRef<ui::Label>(block, "StarValueLabel")) star->text = std::to_string(reward[1]);
}

// A button's collider and its look: its own colour when usable, grey when not (at once).
void SetButtonState(GameObject* button, bool usable, ButtonColor color) {
    // Switching the collider is what stops the taps; the sprite only shows it. Either may be
    // missing.
    if (!button) return;
    if (auto* collider = button->GetComponent<ui::Collider>()) collider->SetEnabled(usable);
    if (auto* sprite = button->GetComponent<ui::Sprite>())
        sprite->SetSprite(ButtonSprite(usable ? color : ButtonColor::Grey, false));
}

// Pads to at least two digits: 7 gives "07" and 12 gives "12", while 123 stays "123".
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// ------------------------------------------------------------------ rules

std::string FreeRewardController::Today() {
    // Relies on the formatted time starting with a date of ten characters. The result is compared
    // as text, so its form must stay the same between the write and the check.
    return StatsController::FormatLocalTime(StatsController::Now()).substr(0, 10);
}

int FreeRewardController::TimeRemainingFreeReward() {
    const std::string stored = engine::Prefs::GetString(kKeyTimed, "");
    if (stored.empty()) return 0;
    auto from = StatsController::ParseLocalTime(stored);
    if (!from) return 0;  // an unreadable moment does not lock the gift away
    // The cast to whole seconds drops the fraction: with 90.8 s to go the result is 90, and with
    // less than one second left the gift is already open. A moment in the past gives 0.
    auto left = duration_cast<seconds>(*from - StatsController::Now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool FreeRewardController::IsSharedFacebook() {
    const std::string stored = engine::Prefs::GetString(kKeyShare, "");
    // Comparing dates means the gift opens again at the next local day without any reset.
    return !stored.empty() && stored == Today();
}

// True when at least one of the two gifts can be taken.
bool FreeRewardController::IsCanGetFreeReward() { return TimeRemainingFreeReward() == 0 || !IsSharedFacebook(); }

// Starts the next wait and clears the pending amounts. Calling it before the gift is read would
// lose the amounts the player was shown.
void FreeRewardController::SetDateTimeGetReward() {
    engine::Prefs::SetString(kKeyTimed,
                             StatsController::FormatLocalTime(StatsController::Now() + minutes(minuteGetRandomReward)));
    engine::Prefs::SetString(kKeyTimedPending, "");
    engine::Prefs::Save();
}

void FreeRewardController::SetDatTimeGetShareFacebookReward() {
    engine::Prefs::SetString(kKeyShare, Today());
    engine::Prefs::SetString(kKeySharePending, "");
    engine::Prefs::Save();
}

// Type 0 is the timed gift and any other value the shared one. A stored "12-3" has its dash at 2
// and gives 12 gems and 3 stars without a new draw.
std::array<int, 2> FreeRewardController::GetReward(int type) {
    const char* key = type == 0 ? kKeyTimedPending : kKeySharePending;
    const std::string stored = engine::Prefs::GetString(key, "");
    if (!stored.empty()) {
        const size_t dash = stored.find('-');
        std::array<int, 2> pending{0, 0};
        if (dash != std::string::npos && ParseInt(std::string_view(stored).substr(0, dash), pending[0]) &&
            ParseInt(std::string_view(stored).substr(dash + 1), pending[1]))
            return pending;
        // Only this class writes the text; anything else is drawn afresh below.
    }
    std::array<int, 2> reward = type == 0 ? std::array<int, 2>{Draw(randomRewardGem), Draw(randomRewardStar)}
                                          : std::array<int, 2>{Draw(facebookRewardGem), Draw(facebookRewardStar)};
    // The level raises the amounts at the time of the draw. Since the raised values are what is
    // stored, passing more levels does not change a gift already pending.
    const int level = LevelDataController::LastLevelNow();
    reward[0] =
        Master::TruncateToInt(Master::IncreaseValues(static_cast<float>(reward[0]), level, increaseGemPercentPerLevel));
    reward[1] = Master::TruncateToInt(
        Master::IncreaseValues(static_cast<float>(reward[1]), level, increaseStarPercentPerLevel));
    // Saved before it is returned, so closing the dialog or leaving the game does not earn another
    // draw.
    engine::Prefs::SetString(key, std::to_string(reward[0]) + "-" + std::to_string(reward[1]));
    engine::Prefs::Save();
    return reward;
}

// ------------------------------------------------------------------ dialog

void FreeRewardDialog::AssignObjects() {
    GameObject* go = gameObject();
    getRandomRewardButton = Master::ChildRef(go, "Button_GetRandomReward");
    getRandomRewardStatusLabel = Master::ChildRef<ui::Label>(go, "ButtonGetStatusLabel");
    shareFacebookButton = Master::ChildRef(go, "Button_ShareFacebook");
    randomRewardRoot = Master::ChildRef(go, "RandomReward");
    shareFacebookRewardRoot = Master::ChildRef(go, "ShareFacebookReward");
    // The search prefers the share block and falls back to the whole dialog if the block was not
    // found.
    facebookBtnText =
        Master::ChildRef<ui::Label>(shareFacebookRewardRoot ? shareFacebookRewardRoot.get() : go, "FacebookBtnText");
}

void FreeRewardDialog::OnStart() {
    // The count has to be loaded before the button text is made from it.
    LoadFacebookAdCount();
    RefreshFacebookBtnText();
    SetRandomReward();
    SetShareFacebookReward();
    // Called once directly so that the buttons are right from the start; the repeated check first
    // comes a second later.
    CheckTime();
    RegisterMethod("CheckTime", [this] { CheckTime(); });
    InvokeRepeating("CheckTime", 1, 1);
}

void FreeRewardDialog::LoadFacebookAdCount() { facebookAdCount = engine::Prefs::GetInt(kKeyShareAdverts, 0); }

void FreeRewardDialog::SaveFacebookAdCount() {
    engine::Prefs::SetInt(kKeyShareAdverts, facebookAdCount);
    engine::Prefs::Save();
}

// Counts of 0 and 1 read "AD(0/2)" and "AD(1/2)"; from 2 on the button offers the gift itself,
// matching the test in its click handler.
void FreeRewardDialog::RefreshFacebookBtnText() {
    menus::SetText(facebookBtnText,
                   facebookAdCount > 1 ? std::string("收下") : "AD(" + std::to_string(facebookAdCount) + "/2)");
}

void FreeRewardDialog::SetRandomReward() {
    // The amounts are kept in the dialog as well, so the click pays exactly what the labels show.
    currentRandomReward = FreeRewardController::GetReward(0);
    SetRewardLabels(randomRewardRoot.get(), currentRandomReward);
}

void FreeRewardDialog::SetShareFacebookReward() {
    // After today's claim the pending text is empty, and going on would draw the next gift already
    // now.
    if (FreeRewardController::IsSharedFacebook()) return;
    currentShareFacebookReward = FreeRewardController::GetReward(1);
    SetRewardLabels(shareFacebookRewardRoot.get(), currentShareFacebookReward);
}

void FreeRewardDialog::CheckTime() {
    menus::SetChildActive(randomRewardRoot.get(), "Values", true);
    menus::SetChildActive(randomRewardRoot.get(), "Title", false);
    const int remaining = FreeRewardController::TimeRemainingFreeReward();
    // The check goes on repeating while the dialog closes, so without isClosing it would switch
    // the button on again after a claim.
    SetButtonState(getRandomRewardButton.get(), remaining <= 0 && !isClosing(), ButtonColor::Green);
    // The countdown shows minutes and seconds: 125 s left gives "02:05". Minutes are not split
    // into hours, so 6000 s reads "100:00".
    if (remaining <= 0) menus::SetText(getRandomRewardStatusLabel, "收下");
    else menus::SetText(getRandomRewardStatusLabel, TwoDigits(remaining / 60) + ":" + TwoDigits(remaining % 60));
    // Once today's gift is taken, the block shows its "Title" text in place of the amounts.
    const bool shared = FreeRewardController::IsSharedFacebook();
    menus::SetChildActive(shareFacebookRewardRoot.get(), "Values", !shared);
    menus::SetChildActive(shareFacebookRewardRoot.get(), "Title", shared);
    SetButtonState(shareFacebookButton.get(), !shared && !isClosing(), ButtonColor::Blue);
}

void FreeRewardDialog::GetRewardButton_OnClick() {
    // Taken once per opening, and only while the timer allows it.
    if (isClosing() || FreeRewardController::TimeRemainingFreeReward() > 0) return;
    Master::PlaySoundButtonClick();
    // A copy is captured so that the payment does not depend on the dialog still existing when the
    // callback runs.
    const std::array<int, 2> reward = currentRandomReward;
    Close([reward] {
        AddToWallet(reward);
        FreeRewardController::SetDateTimeGetReward();
        AdvanceFreeRewardQuest();
        ShowGotRewardDialog({std::to_string(reward[0]), std::to_string(reward[1])});
    });
}

// One button with two uses: below two watched adverts a click shows another, and from two on it
// claims the gift. While an advert is running further clicks are ignored.
void FreeRewardDialog::GetFacebookShareRewardButton_OnClick() {
    if (isClosing() || waitingForAdvert_ || FreeRewardController::IsSharedFacebook()) return;
    Master::PlaySoundButtonClick();
    if (facebookAdCount > 1) {
        const std::array<int, 2> reward = currentShareFacebookReward;
        Close([self = engine::Ref<FreeRewardDialog>::From(this), reward] {
            // The watched adverts count until the gift they earned is paid, and no longer.
            if (FreeRewardDialog* d = self.get()) d->facebookAdCount = 0;
            // Reset in Prefs apart from the dialog's own count, as the dialog may be gone by now.
            // The Save inside SetDatTimeGetShareFacebookReward, called below, stores this change
            // too.
            engine::Prefs::SetInt(kKeyShareAdverts, 0);
            AddToWallet(reward);
            AdvanceFreeRewardQuest();
            FreeRewardController::SetDatTimeGetShareFacebookReward();
            ShowGotRewardDialog({std::to_string(reward[0]), std::to_string(reward[1])});
        });
        return;
    }
    // Set before the advert is requested; if the callback came at once, setting it afterwards
    // would leave the button blocked.
    waitingForAdvert_ = true;
    auto self = engine::Ref<FreeRewardDialog>::From(this);
    framework::QezAD::Inst()->ShowRewardedAd([self](bool rewarded) {
        if (!self || self->destroyPending()) return;
        self->waitingForAdvert_ = false;
        // An advert that ends without a reward does not count, but the flag is already cleared, so
        // the player can try again.
        if (!rewarded) return;
        self->facebookAdCount += 1;
        // Saved after each advert, so one watched now still counts when the dialog is opened
        // later.
        self->SaveFacebookAdCount();
        self->RefreshFacebookBtnText();
    });
}

// ------------------------------------------------------------------ template

namespace {

// Builds one gift panel. "Values" and "Title" are the children that CheckTime switches between,
// and the label names inside "Values" are those SetRewardLabels looks for.
GameObject* RewardBlock(GameObject* parent, const char* name, float x, const char* title, const char* doneTitle) {
    GameObject* block = Node(name, parent, ui::kUILayer, {x, 20, 0});
    dialogkit::Picture(block, "Board", "Textures/UI/Common/Panel_Inner", {360, 300}, {0, 0, 0});
    dialogkit::Text(block, "Heading", title, 32, {0, 110, 0});
    GameObject* values = Node("Values", block, ui::kUILayer, {0, 10, 0});
    dialogkit::Picture(values, "GemIcon", "Textures/UI/gem_icon", {64, 64}, {-70, 40, 0})->depth = 2;
    dialogkit::Caption(values, "GemValueLabel", "0", 44, {30, 40, 0});
    dialogkit::Picture(values, "StarIcon", "Textures/UI/star_icon", {64, 64}, {-70, -40, 0})->depth = 2;
    dialogkit::Caption(values, "StarValueLabel", "0", 44, {30, -40, 0});
    ui::Label* done = dialogkit::Text(block, "Title", doneTitle, 30, {0, 10, 0}, 300);
    // Starts hidden so that the text does not cover the amounts before the first CheckTime.
    done->gameObject()->SetActive(false);
    return block;
}

GameObject* BuildFreeReward() {
    GameObject* go = MakeDialogShell(UIController::Dialog::ListDialogs::FreeRewardDialog, 900, 600);
    SetDialogTitle(go, "免费奖励");
    // The done text is empty because CheckTime keeps the "Title" of this block hidden.
    GameObject* timed = RewardBlock(go, "RandomReward", -200, "限时礼包", "");
    GameObject* share = RewardBlock(go, "ShareFacebookReward", 200, "每日分享礼包", "今日已领取，明天再来吧！");

    GameObject* get = MakeButton(timed, "Button_GetRandomReward", "", ButtonColor::Green, {260, 90}, {0, -190, 0});
    // The captions of both buttons are called "Label" at first; each gets a name of its own here
    // so that AssignObjects can tell them apart.
    if (auto* caption = get->transform()->Find("Label")) caption->gameObject()->SetName("ButtonGetStatusLabel");
    dialogkit::Bind<FreeRewardDialog>(get, go, [](FreeRewardDialog& d) { d.GetRewardButton_OnClick(); });

    GameObject* shareButton = MakeButton(share, "Button_ShareFacebook", "", ButtonColor::Blue, {260, 90}, {0, -190, 0});
    if (auto* caption = shareButton->transform()->Find("Label")) caption->gameObject()->SetName("FacebookBtnText");
    dialogkit::Bind<FreeRewardDialog>(shareButton, go,
                                      [](FreeRewardDialog& d) { d.GetFacebookShareRewardButton_OnClick(); });

    go->AddComponent<FreeRewardDialog>();
    return go;
}

}  // namespace

// Makes the dialog available under a path ending in the same name that its shell is built with.
void RegisterFreeRewardTemplates() {
    engine::Resources::RegisterTemplate(
        std::string("Prefabs/UI/Dialogs/") + UIController::Dialog::ListDialogs::FreeRewardDialog, BuildFreeReward);
}

}  // namespace game
