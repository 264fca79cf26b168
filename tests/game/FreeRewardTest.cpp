// The timed and share gifts with a fake clock: their timers, the drawn amounts and their growth,
// and the dialog that hands them out.
#include <chrono>

#include "engine/AdSdk.h"
#include "engine/Application.h"
#include "framework/core/AppConfig.h"
#include "game/menus/FreeRewardController.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/RewardDialogs.h"
#include "tests/game/MetaTestFixture.h"

namespace {

using namespace std::chrono;
using engine::GameObject;
using game::FreeRewardController;
using game::FreeRewardDialog;
using game::Master;
using game::StatsController;
using game::UIController;
using metatest::ShowOutcome;

// Puts the game on a fake clock and clears both gifts' stored state, so a test moves time just by
// assigning to now. Tests of the dialog call EnterWithAdverts before Open; tests of the
// controller's static methods need no menu.
class FreeRewardTest : public metatest::AdvertMenuFixture {
protected:
    // Ten in the morning, so the fifteen-minute wait ends at 10:15:00 on the same day, well away
    // from midnight.
    StatsController::LocalTime now = local_days{2026y / 3 / 14} + hours{10};

    void SetUp() override {
        // Set ahead of the base SetUp, so anything read there already sees the fake time. The
        // lambda reads now through this on every call, so later changes to now need no second
        // SetClock.
        StatsController::SetClock([this] { return now; });
        AdvertMenuFixture::SetUp();
        // These keys hold the two timers, the two drawn amounts and the advert count; left over
        // from another test they would change which gift is available.
        for (const char* k : {"DateTimeGetReward", "CurrentRandomReward", "DateTimeGetShareFacebookReward",
                              "CurrentShareFacebookReward", "FACEBOOK_AD_COUNT"})
            engine::Prefs::DeleteKey(k);
    }
    void TearDown() override {
        // The clock's lambda holds a pointer to this fixture, so it has to be dropped before the
        // fixture is destroyed.
        StatsController::SetClock(nullptr);
        AdvertMenuFixture::TearDown();
    }
    void EnterWithAdverts() {
        EnterMenu();
        UseStoreAdverts();
    }
    // Steps half a second, longer than the 0.3 given to ShowDialog, before handing out the
    // component. After a close, call it again rather than keep the old pointer.
    FreeRewardDialog* Open() {
        GameObject* d = Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::FreeRewardDialog, 0.3f);
        tw.StepSeconds(0.5);
        return d->GetComponent<FreeRewardDialog>();
    }
    static std::string Label(GameObject* under, const char* name) {
        return game::Master::ChildRef<engine::ui::Label>(under, name)->text;
    }
    // The tests call the click handlers directly, which bypasses the collider, so whether a button
    // can be tapped is checked separately through this.
    static bool ColliderOn(const engine::Ref<GameObject>& button) {
        return button->GetComponent<engine::ui::Collider>()->enabled();
    }
};

TEST_F(FreeRewardTest, FirstRunBothGiftsAreAvailable) {
    EXPECT_EQ(FreeRewardController::TimeRemainingFreeReward(), 0);
    EXPECT_FALSE(FreeRewardController::IsSharedFacebook());
    EXPECT_TRUE(FreeRewardController::IsCanGetFreeReward());
}

TEST_F(FreeRewardTest, TimedRewardWaitsFifteenMinutesFollowingTheClock) {
    // What is stored is the moment the wait ends, not the moment the gift was taken: 10:00:00 plus
    // 15 minutes.
    FreeRewardController::SetDateTimeGetReward();
    EXPECT_EQ(engine::Prefs::GetString("DateTimeGetReward"), "2026-03-14 10:15:00");
    struct Case {
        seconds later;
        int remaining;
    };
    // The remainder is the stored end minus the clock, in seconds: at 10:14:59 it is 1, and at
    // 09:59:00 it is 900 + 60 = 960.
    for (Case c : {Case{seconds{0}, 900}, Case{seconds{899}, 1}, Case{seconds{900}, 0},
                   Case{seconds{-60}, 960}}) {  // a clock set back lengthens the wait
        // Built afresh for each case, so the offsets do not add up from one case to the next.
        StatsController::LocalTime base = local_days{2026y / 3 / 14} + hours{10};
        now = base + c.later;
        EXPECT_EQ(FreeRewardController::TimeRemainingFreeReward(), c.remaining) << c.later.count();
    }
    // 899.9 seconds are left here, which rounding would turn into 900.
    now = local_days{2026y / 3 / 14} + hours{10} + milliseconds{100};
    EXPECT_EQ(FreeRewardController::TimeRemainingFreeReward(), 899);  // truncated toward zero
    // The share gift is stored as a bare date. It equals today, and the timer still has 899
    // seconds to run, so neither gift can be had.
    engine::Prefs::SetString("DateTimeGetShareFacebookReward", "2026-03-14");
    EXPECT_FALSE(FreeRewardController::IsCanGetFreeReward());
    now = local_days{2026y / 3 / 15};  // the next calendar day
    EXPECT_FALSE(FreeRewardController::IsSharedFacebook());
    EXPECT_TRUE(FreeRewardController::IsCanGetFreeReward());
}

TEST_F(FreeRewardTest, AmountsStayInTheirGrownRangesAndAreKeptUntilTaken) {
    struct Case {
        int level;
        int type;
        int gemLo, gemHi, starLo, starHi;
    };
    // lastLevel 10: 1 -> 1, 2 -> 3 gems; 40 -> 78, 60 -> 118 stars (5 % and 7 % grown ten times).
    const Case cases[] = {{0, 0, 1, 2, 40, 60}, {0, 1, 4, 6, 100, 150}, {10, 0, 1, 3, 78, 118}};
    // Ten steps of 5 % multiply by about 1.629 and ten of 7 % by about 1.967. The bounds are cut,
    // not rounded: 2 gems give 3.26, so 3, and 40 stars give 78.7, so 78.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 10 + c.type);
        engine::Prefs::SetInt("LastLevel", c.level);
        // The draw is random, so forty rounds make an amount outside the range likely to show;
        // they do not prove that both ends are reached.
        for (int i = 0; i < 40; ++i) {
            // The stored draw is overwritten before each call; a kept one would be returned again
            // and the loop would check a single draw forty times.
            engine::Prefs::SetString(c.type == 0 ? "CurrentRandomReward" : "CurrentShareFacebookReward", "");
            auto r = FreeRewardController::GetReward(c.type);
            EXPECT_GE(r[0], c.gemLo);
            EXPECT_LE(r[0], c.gemHi);
            EXPECT_GE(r[1], c.starLo);
            EXPECT_LE(r[1], c.starHi);
        }
    }
    // A kept draw is stored as gems, a dash, then stars, and comes back in that order.
    engine::Prefs::SetString("CurrentRandomReward", "3-78");
    EXPECT_EQ(FreeRewardController::GetReward(0), (std::array<int, 2>{3, 78}));
    EXPECT_EQ(FreeRewardController::GetReward(0), (std::array<int, 2>{3, 78}));  // not drawn again
    FreeRewardController::SetDateTimeGetReward();
    // The fallback "x" is what a deleted key would give, so this also requires that the key is
    // still stored.
    EXPECT_EQ(engine::Prefs::GetString("CurrentRandomReward", "x"), "");
}

TEST_F(FreeRewardTest, TimedRewardPaysOnceThenCountsDown) {
    EnterWithAdverts();
    // Fixing the amounts before the dialog opens keeps the random draw out of the figures checked
    // below.
    engine::Prefs::SetString("CurrentRandomReward", "2-50");
    FreeRewardDialog* d = Open();
    EXPECT_EQ(Label(d->randomRewardRoot.get(), "GemValueLabel"), "2");
    EXPECT_EQ(Label(d->randomRewardRoot.get(), "StarValueLabel"), "50");
    EXPECT_EQ(d->getRandomRewardStatusLabel->text, "收下");
    EXPECT_TRUE(ColliderOn(d->getRandomRewardButton));
    int gems = stats()->Gem(), stars = stats()->Star();
    d->GetRewardButton_OnClick();
    d->GetRewardButton_OnClick();  // a second tap pays nothing more
    tw.StepSeconds(1.0);
    EXPECT_EQ(stats()->Gem(), gems + 2);
    EXPECT_EQ(stats()->Star(), stars + 50);
    // Stepping the world does not move the fake clock, so the full 900 seconds remain after the
    // second stepped above.
    EXPECT_EQ(FreeRewardController::TimeRemainingFreeReward(), 900);
    ASSERT_FALSE(UIController::Dialog::listDialogShowing.empty());
    auto* got = UIController::Dialog::listDialogShowing.back()->GetComponent<game::GotRewardDialog>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->gemValueLabel->text, "2");
    got->Close();
    tw.StepSeconds(0.6);

    // Reopened: the countdown runs in whole seconds.
    d = Open();
    EXPECT_EQ(d->getRandomRewardStatusLabel->text, "15:00");
    EXPECT_FALSE(ColliderOn(d->getRandomRewardButton));
    now += seconds{899};
    // The step just gives the dialog time to refresh its label; the countdown itself follows now,
    // and 900 - 899 leaves one second.
    tw.StepSeconds(1.1);
    EXPECT_EQ(d->getRandomRewardStatusLabel->text, "00:01");
    now += seconds{1};
    tw.StepSeconds(1.1);
    EXPECT_EQ(d->getRandomRewardStatusLabel->text, "收下");
    EXPECT_TRUE(ColliderOn(d->getRandomRewardButton));
}

// Completed adverts raise a stored count. At two the button turns into the one that takes the
// gift, and the tap after that pays.
TEST_F(FreeRewardTest, ShareRewardAfterTwoAdvertsOncePerDay) {
    EnterWithAdverts();
    engine::Prefs::SetString("CurrentShareFacebookReward", "5-120");
    FreeRewardDialog* d = Open();
    EXPECT_EQ(d->facebookBtnText->text, "AD(0/2)");
    engine::ads::Script().show = ShowOutcome::Skipped;
    d->GetFacebookShareRewardButton_OnClick();
    tw.StepSeconds(0.5);
    EXPECT_EQ(d->facebookBtnText->text, "AD(0/2)");  // not watched: nothing
    engine::ads::Script().show = ShowOutcome::Completed;
    d->GetFacebookShareRewardButton_OnClick();
    tw.StepSeconds(0.5);
    EXPECT_EQ(d->facebookBtnText->text, "AD(1/2)");
    EXPECT_EQ(engine::Prefs::GetInt("FACEBOOK_AD_COUNT"), 1);
    d->GetFacebookShareRewardButton_OnClick();
    tw.StepSeconds(0.5);
    EXPECT_EQ(d->facebookBtnText->text, "收下");
    int gems = stats()->Gem(), stars = stats()->Star();
    // Remembered so that the two taps below can be shown to start no further advert: the first one
    // pays and the second does nothing.
    int shows = engine::ads::Script().showCalls;
    d->GetFacebookShareRewardButton_OnClick();
    d->GetFacebookShareRewardButton_OnClick();
    tw.StepSeconds(1.0);
    EXPECT_EQ(engine::ads::Script().showCalls, shows);
    EXPECT_EQ(stats()->Gem(), gems + 5);
    EXPECT_EQ(stats()->Star(), stars + 120);
    // The fallback -1 tells a count stored as 0 from a key that is not there.
    EXPECT_EQ(engine::Prefs::GetInt("FACEBOOK_AD_COUNT", -1), 0);
    EXPECT_TRUE(FreeRewardController::IsSharedFacebook());
    for (auto& open : UIController::Dialog::listDialogShowing)
        if (open) open->GetComponent<game::DialogController>()->Close();
    tw.StepSeconds(0.6);

    // The clock is still on the day of the gift, so the reopened dialog shows the title in place
    // of the amounts and its button cannot be tapped.
    d = Open();
    GameObject* share = d->shareFacebookRewardRoot.get();
    EXPECT_FALSE(game::Master::GetChildByName(share, "Values")->activeSelf());
    EXPECT_TRUE(game::Master::GetChildByName(share, "Title")->activeSelf());
    EXPECT_FALSE(ColliderOn(d->shareFacebookButton));
}

}  // namespace
