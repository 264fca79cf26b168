// The menu's gift amounts, the refill advert's one point and the leaderboard's tabs and own rank,
// each written out as a number: the draws are seeded, so every amount of a range shows and none
// outside it does.
#include <algorithm>
#include <set>

#include "engine/Random.h"
#include "game/menus/FreeRewardController.h"
#include "game/menus/HomePanelController.h"
#include "game/menus/NetDataAgent.h"
#include "game/menus/RewardDialogs.h"
#include "game/menus/UIRankPanel.h"
#include "tests/game/MetaTestFixture.h"

namespace {

using game::FreeRewardController;
using game::Master;
using game::NetDataAgent;
using game::UIController;
using metatest::ShowOutcome;

class PinnedMenus : public metatest::AdvertMenuFixture {};

// The timed gift draws 1-2 gems and 40-60 stars, the share gift 4-6 gems and 100-150 stars; each
// grows by its percentage a level (5 % gems, 7 % stars, compounded, cut to whole pieces), so at
// level 10 the timed gift gives 1 or 3 gems and 78-118 stars, at level 20 2 or 5 gems and
// 154-232 stars (grown values are rounded to tenths before the cut: 2 x 1.05^10 = 3.26 -> 3).
TEST_F(PinnedMenus, TheGiftsDrawEveryAmountOfTheirRangesAndNoOther) {
    struct Case {
        int lastLevel;
        int type;  // 0 timed, 1 share
        std::set<int> gems;
        int starLo, starHi;
    };
    const Case cases[] = {
        {0, 0, {1, 2}, 40, 60}, {0, 1, {4, 5, 6}, 100, 150}, {10, 0, {1, 3}, 78, 118}, {20, 0, {2, 5}, 154, 232}};
    engine::Random::Seed(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLevel * 10 + c.type);
        engine::Prefs::SetInt("LastLevel", c.lastLevel);
        std::set<int> gems;
        int starLo = 1 << 30, starHi = -1;
        for (int i = 0; i < 400; ++i) {
            engine::Prefs::SetString(c.type == 0 ? "CurrentRandomReward" : "CurrentShareFacebookReward", "");
            const auto r = FreeRewardController::GetReward(c.type);
            gems.insert(r[0]);
            starLo = std::min(starLo, r[1]);
            starHi = std::max(starHi, r[1]);
        }
        EXPECT_EQ(gems, c.gems);
        EXPECT_EQ(starLo, c.starLo);
        EXPECT_EQ(starHi, c.starHi);
    }
    engine::Prefs::SetString("CurrentRandomReward", "");
    engine::Prefs::SetString("CurrentShareFacebookReward", "");
}

// A watched advert in the refill dialog adds one point only below the maximum: an energy above a
// lowered maximum stays as it is.
TEST_F(PinnedMenus, TheRefillAdvertAddsAPointOnlyBelowTheMaximum) {
    EnterMenu();
    UseStoreAdverts(ShowOutcome::Completed);
    struct Case {
        int energy, max, after;
    };
    for (const Case c : {Case{3, 5, 4}, Case{4, 5, 5}, Case{8, 5, 8}}) {
        SCOPED_TRACE(c.energy);
        stats()->timeRemainingCountdownEnergy = 100000;
        stats()->SetMaxEnergy(10);
        stats()->SetEnergy(c.energy);
        stats()->SetMaxEnergy(c.max);
        engine::GameObject* d = Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.3f);
        tw.StepSeconds(0.5);
        d->GetComponent<game::FillEnergyDialog>()->InviteFriendButton_OnClick();
        tw.StepSeconds(1.5);
        EXPECT_EQ(stats()->Energy(), c.after);
    }
}

// The player's own place on a generated board is drawn from index 32 to 127 (shown 33 .. 128).
TEST_F(PinnedMenus, TheOwnRankIsDrawnFrom32To127) {
    engine::Random::Seed(5);
    NetDataAgent* agent = NetDataAgent::Inst();
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < 600; ++i) {
        agent->GenerateFakeRankList();
        for (const game::RankListResponse* r : {agent->battleResponse(), agent->moneyResponse()}) {
            lo = std::min(lo, r->my_index);
            hi = std::max(hi, r->my_index);
        }
    }
    EXPECT_EQ(lo, 32);
    EXPECT_EQ(hi, 127);
}

// Pressing the tab already chosen does nothing: its list keeps where it was scrolled to.
TEST_F(PinnedMenus, TheChosenTabPressedAgainKeepsItsList) {
    EnterMenu();
    auto* home = menu()->panels.at(0)->GetComponent<game::HomePanelController>();
    home->RankBtn_OnClick();
    auto* p = home->rankPanel->GetComponent<game::UIRankPanel>();
    ASSERT_NE(p, nullptr);
    tw.StepSeconds(0.3);
    tw.Step(2);
    struct Case {
        const char* tab;
        engine::Ref<engine::ui::Button> game::UIRankPanel::*button;
        engine::Ref<framework::DynamicScrollView> game::UIRankPanel::*list;
    };
    for (const Case c : {Case{"money", &game::UIRankPanel::MoneyBtn, &game::UIRankPanel::DMoneyScrllView},
                         Case{"battle", &game::UIRankPanel::BattleBtn, &game::UIRankPanel::DScrollView}}) {
        SCOPED_TRACE(c.tab);
        (p->*c.button)->Click();
        tw.Step(2);
        auto* content = (p->*c.list)->content();
        content->SetAnchoredPosition({0, 2000});
        tw.Step(2);
        const float scrolled = content->anchoredPosition().y;
        EXPECT_GT(scrolled, 1000);
        (p->*c.button)->Click();
        tw.Step(2);
        EXPECT_EQ(content->anchoredPosition().y, scrolled);
    }
}

}  // namespace
