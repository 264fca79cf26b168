// The energy refill and the reward confirmation, in the real menu scene and from a battle.
#include <optional>

#include "engine/AdSdk.h"
#include "engine/Application.h"
#include "framework/core/AppConfig.h"
#include "game/menus/RewardDialogs.h"
#include "game/battle/GameplayController.h"
#include "game/shell/LevelDataController.h"
#include "tests/game/MetaTestFixture.h"

namespace {

using engine::GameObject;
using game::FillEnergyDialog;
using game::GotRewardDialog;
using game::Master;
using game::UIController;
using metatest::ShowOutcome;

// Base of the dialog tests: a test enters the menu, sets the wallet, opens a dialog, taps its
// buttons by calling their handlers, then steps simulated time and reads the wallet, the open
// dialogs and the active scene.
class RewardDialogsTest : public metatest::AdvertMenuFixture {
protected:
    // Steps half a second, longer than the 0.3 given to ShowDialog, so the dialog is in place when
    // it is returned. The arguments say what follows a paid refill: {"GoToLevel", "3"} starts
    // level 3, {} just closes.
    FillEnergyDialog* OpenRefill(const std::vector<std::string>& args) {
        GameObject* d = Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.3f, args);
        tw.StepSeconds(0.5);
        return d->GetComponent<FillEnergyDialog>();
    }
    // An entry that is gone or waits for destruction is not counted, so a dialog on its way out
    // does not count as open even while the list still holds it.
    static int OpenDialogs() {
        int n = 0;
        for (auto& d : UIController::Dialog::listDialogShowing) n += d && !d->destroyPending() ? 1 : 0;
        return n;
    }
    // The wallet, with the energy countdown far off so no point comes back by itself.
    void Wallet(int gem, int energy) {
        stats()->timeRemainingCountdownEnergy = 100000;
        stats()->SetGem(gem);
        stats()->SetEnergy(energy);
    }
    // Gives false when the scene has not come up within `frames` frames, so callers assert the
    // result before touching anything in the new scene.
    bool WaitForScene(const std::string& name, int frames = 240) {
        return tw.StepUntil([&] { return engine::SceneManager::ActiveSceneName() == name; }, frames);
    }
};

TEST_F(RewardDialogsTest, PriceIsTheMissingEnergyTimesTheGemPriceFixedAtOpening) {
    EnterMenu();
    struct Case {
        int energy;
    };
    // An empty, a partly filled and a full bar. With energy 2 the dialog must ask for MaxEnergy -
    // 2 points at GemPerEnergy gems a point; with a full bar both numbers are 0.
    for (Case c : {Case{0}, Case{2}, Case{stats()->MaxEnergy()}}) {
        SCOPED_TRACE(c.energy);
        Wallet(0, c.energy);
        FillEnergyDialog* d = OpenRefill({});
        int missing = stats()->MaxEnergy() - c.energy;
        EXPECT_EQ(d->energyNeedToFill, missing);
        EXPECT_EQ(d->gemRequire, missing * stats()->GemPerEnergy());
        EXPECT_EQ(d->gemLabel->text, std::to_string(d->gemRequire));
        stats()->SetEnergy(stats()->MaxEnergy());  // not recomputed while open
        EXPECT_EQ(d->gemRequire, missing * stats()->GemPerEnergy());
        d->Close();
        // Lets the closing finish before the next case opens its own dialog.
        tw.StepSeconds(0.6);
    }
}

TEST_F(RewardDialogsTest, PaidRefillWithExactGemsFillsChargesOnceAndStartsTheChosenLevel) {
    EnterMenu();
    Wallet(0, 0);
    FillEnergyDialog* d = OpenRefill({"GoToLevel", "3"});
    int price = d->gemRequire;
    // The charge checks below need a real price: at 0, paying once, twice or not at all would
    // leave the same wallet.
    ASSERT_GT(price, 0);
    // The gems can be set only now, because the price is known once the dialog is open.
    stats()->SetGem(price);  // equal to the price pays
    d->UseGemButton_OnClick();
    // No frame passes between the two taps, so the second one reaches the dialog before its
    // closing can have run.
    d->UseGemButton_OnClick();  // a second tap charges nothing more
    EXPECT_EQ(stats()->Gem(), 0);
    EXPECT_EQ(stats()->Energy(), stats()->MaxEnergy());
    ASSERT_TRUE(WaitForScene("Play"));
    // The level comes from the second argument, the text "3".
    EXPECT_EQ(Master::LevelData->currentLevel, 3);
    EXPECT_TRUE(tw.LogContains("GoToLevel"));
}

TEST_F(RewardDialogsTest, PaidRefillWithoutArgumentsOnlyCloses) {
    EnterMenu();
    Wallet(1000, stats()->MaxEnergy());  // full energy: price 0, still a refill
    FillEnergyDialog* d = OpenRefill({});
    EXPECT_EQ(d->gemRequire, 0);
    d->UseGemButton_OnClick();
    // Long enough for a scene change to show if one had been started, which the scene check below
    // would catch.
    tw.StepSeconds(1.5);
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_EQ(stats()->Gem(), 1000);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMenuScene);
}

TEST_F(RewardDialogsTest, TooFewGemsInTheMenuOpensTheShopAndChargesNothing) {
    EnterMenu();
    Wallet(0, 0);
    FillEnergyDialog* d = OpenRefill({"GoToLevel", "2"});
    // One gem short, the largest amount that must still be refused: at a price of 50 this would be
    // 49.
    int gems = d->gemRequire - 1;
    stats()->SetGem(gems);
    d->UseGemButton_OnClick();
    tw.StepSeconds(2.0);
    EXPECT_EQ(stats()->Energy(), 0);
    EXPECT_EQ(stats()->Gem(), gems);
    EXPECT_EQ(menu()->currentPanel, 4);
    // The refused payment drops the requested level too: the menu is still the active scene.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMenuScene);
}

TEST_F(RewardDialogsTest, AdvertGivesOnePointOnceAndNeverStartsTheLevel) {
    EnterMenu();
    Wallet(0, 0);
    UseStoreAdverts(ShowOutcome::Completed);
    FillEnergyDialog* d = OpenRefill({"GoToLevel", "1"});
    d->InviteFriendButton_OnClick();
    d->InviteFriendButton_OnClick();  // while the advert runs: no second advert
    tw.StepSeconds(1.5);
    EXPECT_EQ(stats()->Energy(), 1);
    // Counts the requests to show an advert, so the second tap would show here even if it paid
    // nothing.
    EXPECT_EQ(engine::ads::Script().showCalls, 1);
    EXPECT_EQ(OpenDialogs(), 0);
    // One more second after the dialog has gone, so that a late start of the level would be seen.
    tw.StepSeconds(1.0);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMenuScene);
}

TEST_F(RewardDialogsTest, SkippedAdvertChangesNothingAndKeepsTheDialogOpen) {
    EnterMenu();
    Wallet(0, 2);
    UseStoreAdverts(ShowOutcome::Skipped);
    FillEnergyDialog* d = OpenRefill({});
    d->InviteFriendButton_OnClick();
    tw.StepSeconds(1.0);
    EXPECT_EQ(stats()->Energy(), 2);
    EXPECT_EQ(OpenDialogs(), 1);
    // The dialog is still usable: a watched advert now pays.
    engine::ads::Script().show = ShowOutcome::Completed;
    d->InviteFriendButton_OnClick();
    tw.StepSeconds(1.0);
    // 2 + 1: the skipped advert left the button working and added nothing of its own.
    EXPECT_EQ(stats()->Energy(), 3);
}

TEST_F(RewardDialogsTest, FromABattleThePaidRefillReplaysAndCancelLeavesForTheMenu) {
    EnterMenu();
    Wallet(100000, 1);
    // The scene is loaded directly here, without the dialog's GoToLevel, so the level to play is
    // set by hand first.
    Master::LevelData->currentLevel = 1;
    engine::SceneManager::LoadScene("Play");
    ASSERT_TRUE(WaitForScene("Play"));
    tw.StepSeconds(1.0);
    ASSERT_TRUE(Master::IsLive(Master::Gameplay));

    // Empties the energy once the battle runs and keeps the gems, so the price is that of a whole
    // bar.
    Wallet(stats()->Gem(), 0);
    GameObject* g = Master::UI->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.5f, {"ReplayScene"});
    tw.StepSeconds(0.6);
    int gems = stats()->Gem();
    int price = g->GetComponent<FillEnergyDialog>()->gemRequire;
    g->GetComponent<FillEnergyDialog>()->UseGemButton_OnClick();
    EXPECT_EQ(stats()->Gem(), gems - price);
    // The doors shut, the battle scene loads again.
    engine::Ref<game::GameplayController> before = Master::Gameplay;
    // The scene is called "Play" before and after the replay, so its name cannot show the reload.
    // `before` turns empty when the old controller is destroyed, and a live Master::Gameplay after
    // that is the new one.
    ASSERT_TRUE(tw.StepUntil([&] { return !before && Master::IsLive(Master::Gameplay); }, 300));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Play");
    EXPECT_TRUE(tw.LogContains("ReplayScene"));
    tw.StepSeconds(1.5);

    g = Master::UI->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.5f, {"ReplayScene"});
    tw.StepSeconds(0.6);
    // Cancelling ignores the ReplayScene argument and leads out of the battle.
    g->GetComponent<FillEnergyDialog>()->CloseButton_OnClick();
    ASSERT_TRUE(WaitForScene(game::kMenuScene, 300));
}

TEST_F(RewardDialogsTest, FromABattleTooFewGemsOpensTheMenuOnTheShop) {
    EnterMenu();
    Wallet(0, 1);
    Master::LevelData->currentLevel = 1;
    engine::SceneManager::LoadScene("Play");
    ASSERT_TRUE(WaitForScene("Play"));
    tw.StepSeconds(1.0);
    Wallet(stats()->Gem(), 0);
    GameObject* g = Master::UI->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.5f, {"ReplayScene"});
    tw.StepSeconds(0.6);
    g->GetComponent<FillEnergyDialog>()->UseGemButton_OnClick();
    ASSERT_TRUE(WaitForScene(game::kMenuScene, 300));
    // Waits for the menu's controller as well as the scene's name, since the check below reads
    // through Master::UIMenu.
    ASSERT_TRUE(tw.StepUntil([&] { return Master::IsLive(Master::UIMenu); }, 60));
    tw.StepSeconds(1.0);
    EXPECT_EQ(Master::UIMenu->currentPanel, 4);
}

TEST_F(RewardDialogsTest, GotRewardShowsBothRowsOrOneMovedUp) {
    EnterMenu();
    struct Case {
        std::vector<std::string> args;
        bool gemShown, starShown;
        const char* moved;  // the row moved to (-100, 48), or nullptr
    };
    // The arguments are gems, stars and an optional third. In the one-row cases the third is 1
    // (gems) or 2 (stars) and the other amount is 0; with no third argument, or with 7, both rows
    // show.
    const Case cases[] = {
        {{"5", "60"}, true, true, nullptr},
        {{"100", "0", "1"}, true, false, "gem"},
        {{"0", "250", "2"}, false, true, "star"},
        {{"1", "2", "7"}, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + "/" + c.args[1]);
        game::ShowGotRewardDialog(c.args);
        tw.StepSeconds(0.5);
        // The newest dialog is the last in the list; ShowGotRewardDialog's result is not used
        // here.
        GameObject* d = UIController::Dialog::listDialogShowing.back().get();
        auto* r = d->GetComponent<GotRewardDialog>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->gemValueLabel->text, c.args[0]);
        EXPECT_EQ(r->starValueLabel->text, c.args[1]);
        // The row is the label's parent, and that is the object switched on or off and moved. A
        // hidden row's label still gets its text, "0" in these cases.
        GameObject* gemRow = r->gemValueLabel->gameObject()->transform()->parent()->gameObject();
        GameObject* starRow = r->starValueLabel->gameObject()->transform()->parent()->gameObject();
        EXPECT_EQ(gemRow->activeSelf(), c.gemShown);
        EXPECT_EQ(starRow->activeSelf(), c.starShown);
        if (c.moved) {
            GameObject* row = std::string(c.moved) == "gem" ? gemRow : starRow;
            EXPECT_FLOAT_EQ(row->transform()->localPosition().x, -100);
            EXPECT_FLOAT_EQ(row->transform()->localPosition().y, 48);
        }
        r->Close();
        tw.StepSeconds(0.6);
    }
}

}  // namespace
