// The leaderboard: the agent's lists (sizes, ranges, order, a nickname list with CRLF ends or too
// few names), and the panel in the real menu: loading, the own rank, the two tabs, a recycling
// list that keeps few cells, the menu's touches off while shown, and a hide before the lists come.
#include "MenuTestFixture.h"

#include "engine/ui/ScrollRect.h"
#include "framework/CoreTestSupport.h"
#include "game/menus/HomePanelController.h"
#include "game/menus/NetDataAgent.h"
#include "game/menus/UIRankPanel.h"

namespace menutest {
namespace {

using game::NetDataAgent;
using game::RankListResponse;
using game::UIRankPanel;

// The ASSERT on the size returns from this helper only, so the calling test runs on after it. The
// row loop checks each row's own ranges first and then its order against the row above.
void ExpectWellFormed(const RankListResponse& r, bool byValue) {
    ASSERT_EQ(r.rank_list.size(), 100u);
    // The own index runs from 32 to 127 while the list has 100 rows, so it may lie past the last
    // row. Don't use it to index rank_list without a bounds check.
    EXPECT_GE(r.my_index, 32);
    EXPECT_LE(r.my_index, 127);
    for (size_t i = 0; i < r.rank_list.size(); ++i) {
        const auto& p = r.rank_list[i];
        EXPECT_FALSE(p.name.empty());
        EXPECT_EQ(p.name.find('\r'), std::string::npos);
        EXPECT_TRUE(p.uid.rfind("Fake_Player_", 0) == 0);
        EXPECT_GE(p.total_value, 325);
        EXPECT_LE(p.total_value, 4999);
        EXPECT_GE(p.level_count, 10);
        EXPECT_LE(p.level_count, 39);
        EXPECT_GE(p.total_battle, 10);
        EXPECT_LE(p.total_battle, 255);
        EXPECT_LE(p.num_of_victory, p.total_battle);
        EXPECT_LE(p.num_of_gem, 127);
        EXPECT_LE(p.num_of_star, 127);
        // Row 0 has nothing above it, and i - 1 would wrap around on an unsigned zero.
        if (i == 0) continue;
        const auto& prev = r.rank_list[i - 1];
        // Equal neighbours pass, so ties may stand in either order. The money list is ordered by
        // gems plus stars together: a row with 100 and 20 (120) may stand above one with 50 and 60
        // (110), though it has fewer stars.
        if (byValue) EXPECT_GE(prev.total_value, p.total_value);
        else EXPECT_GE(prev.num_of_gem + prev.num_of_star, p.num_of_gem + p.num_of_star);
    }
}

TEST(RankAgent, GeneratesBothListsOneFrameAfterTheAskAndAnswersByIndex) {
    engine::testing::TestWorld tw;
    NetDataAgent* agent = NetDataAgent::Inst();
    EXPECT_EQ(agent->fakeNames().size(), 120u);
    EXPECT_EQ(agent->GetBattleByIndex(0), nullptr);  // no list yet
    int done = 0;
    // The callback must not run inside the call. A caller can therefore finish its own set-up,
    // such as showing a loading mark, before the answer comes.
    agent->GetRankListData([&] { ++done; });
    EXPECT_FALSE(agent->IsDataReady());
    EXPECT_EQ(done, 0);
    tw.Step(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(agent->IsDataReady());
    ExpectWellFormed(*agent->battleResponse(), true);
    ExpectWellFormed(*agent->moneyResponse(), false);
    // Index 99 is the last of the 100 rows. One past it and a negative index both answer null
    // instead of reading outside the list.
    EXPECT_NE(agent->GetBattleByIndex(99), nullptr);
    EXPECT_EQ(agent->GetBattleByIndex(100), nullptr);
    EXPECT_EQ(agent->GetMoneyByIndex(-1), nullptr);
}

TEST(RankAgent, ANicknameListWithCrlfEndsAndFewerNamesThanRows) {
    engine::testing::TestWorld tw;
    coretest::OwnAssets assets(tw, "Android");
    // Split at the line ends this gives four pieces, the third of them empty. Three names are
    // expected: the blank line is dropped, and the last name counts although no line end follows
    // it.
    assets.Put("Data/nickname_zh.txt", "甲\r\n乙\r\n\r\n丙");
    NetDataAgent* agent = NetDataAgent::Inst();
    EXPECT_EQ(agent->fakeNames(), (std::vector<std::string>{"甲", "乙", "丙"}));
    // Called directly, the generator fills the lists at once, with no frame stepped. A hundred
    // rows drawn from three names must repeat some, so a name does not identify a player.
    agent->GenerateFakeRankList();
    ExpectWellFormed(*agent->battleResponse(), true);
    for (const auto& p : agent->battleResponse()->rank_list)
        EXPECT_TRUE(p.name == "甲" || p.name == "乙" || p.name == "丙");
}

class RankPanelTest : public MenuFixture {
protected:
    // Goes through the menu's own rank button handler and steps no frame after it, so the tests
    // see the panel as it is at the moment of opening. Returns null when no board was made, which
    // each test asserts first.
    UIRankPanel* OpenBoard() {
        EnterMenu();
        auto* home = menu()->panels.at(0)->GetComponent<game::HomePanelController>();
        home->RankBtn_OnClick();
        GameObject* board = home->rankPanel.get();
        return board ? board->GetComponent<UIRankPanel>() : nullptr;
    }
};

TEST_F(RankPanelTest, OpensWithLoadingThenShowsTheBattleListAndTheOwnRank) {
    UIRankPanel* p = OpenBoard();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Loading->activeSelf());
    EXPECT_EQ(p->MyRankText->text, "我的排行: ---");
    EXPECT_FALSE(p->uiCamera->blocksRaycasts);
    tw.StepSeconds(0.25);
    tw.Step(2);
    EXPECT_FALSE(p->Loading->activeSelf());
    EXPECT_FALSE(p->NoData->activeSelf());
    // The index counts from 0 and the text from 1, so 32 to 127 is shown as 33 to 128.
    const int mine = NetDataAgent::Inst()->battleResponse()->my_index + 1;
    EXPECT_GE(mine, 33);
    EXPECT_LE(mine, 128);
    EXPECT_EQ(p->MyRankText->text, "我的排行: " + std::to_string(mine));
    EXPECT_EQ(p->DScrollView->dataCount(), 100);
    EXPECT_TRUE(p->DScrollView->gameObject()->activeSelf());
    EXPECT_FALSE(p->DMoneyScrllView->gameObject()->activeSelf());
    // Only the rows near the view have cells; the first one shows the top player.
    EXPECT_LE(p->DScrollView->createdCells(), 12);
    // The rendered cells are looked up by row index, not by their place on the screen.
    auto* first = p->DScrollView->renderedCells().at(0)->GetComponent<game::RankCell>();
    EXPECT_EQ(first->RankText->text, "1");
    EXPECT_EQ(first->NameText->text, NetDataAgent::Inst()->GetBattleByIndex(0)->name);

    // Scrolled far down, the cells follow without growing in number.
    auto* content = p->DScrollView->content();
    // 4000 / 72 is 55 in whole numbers (55 * 72 = 3960), so row 55 must have a cell after the
    // scroll.
    content->SetAnchoredPosition({0, 4000});
    tw.Step(2);
    EXPECT_TRUE(p->DScrollView->renderedCells().count(4000 / 72));
    EXPECT_LE(p->DScrollView->createdCells(), 12);
}

TEST_F(RankPanelTest, TabsSwitchListsWithoutNewGenerationAndHidingRestoresTheMenu) {
    UIRankPanel* p = OpenBoard();
    ASSERT_TRUE(p);
    tw.StepSeconds(0.3);
    // The top row's uid and value are copied into a string, so the later comparison still holds
    // the old values if the agent replaces its list.
    const auto battleBefore = NetDataAgent::Inst()->battleResponse()->rank_list[0].uid +
                              std::to_string(NetDataAgent::Inst()->battleResponse()->rank_list[0].total_value);
    p->MoneyBtn->Click();
    EXPECT_TRUE(p->MoneyBtnSelect->activeSelf());
    EXPECT_FALSE(p->BattleBtnSelect->activeSelf());
    EXPECT_TRUE(p->DMoneyScrllView->gameObject()->activeSelf());
    EXPECT_EQ(p->DMoneyScrllView->dataCount(), 100);
    EXPECT_EQ(p->MyRankText->text, "我的排行: " + std::to_string(NetDataAgent::Inst()->moneyResponse()->my_index + 1));
    p->MoneyBtn->Click();  // the chosen tab: nothing
    // Lists arrive some frames after the ask, so a generation started by either click gets time to
    // show here.
    tw.Step(2);
    EXPECT_EQ(NetDataAgent::Inst()->battleResponse()->rank_list[0].uid +
                  std::to_string(NetDataAgent::Inst()->battleResponse()->rank_list[0].total_value),
              battleBefore);
    p->BattleBtn->Click();
    EXPECT_TRUE(p->BattleBtnSelect->activeSelf());

    p->BackBtn->Click();
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_TRUE(p->uiCamera->blocksRaycasts);
    EXPECT_EQ(p->DScrollView->dataCount(), 0);
}

TEST_F(RankPanelTest, HiddenBeforeTheListsArriveDropsTheRefreshAndTheNextOpeningStartsOver) {
    UIRankPanel* p = OpenBoard();
    ASSERT_TRUE(p);
    tw.Step(3);
    p->gameObject()->SetActive(false);
    // Longer than the wait after which the first test sees its rows, so a refresh still pending
    // from the first opening would have filled the list by now.
    tw.StepSeconds(0.5);
    EXPECT_EQ(p->DScrollView->dataCount(), 0);
    p->gameObject()->SetActive(true);
    EXPECT_TRUE(p->Loading->activeSelf());
    tw.StepSeconds(0.3);
    EXPECT_FALSE(p->Loading->activeSelf());
    EXPECT_EQ(p->DScrollView->dataCount(), 100);
}

}  // namespace
}  // namespace menutest
