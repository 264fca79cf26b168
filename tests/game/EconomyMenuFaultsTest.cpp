// The menu's ways into a battle and out of a panel, played by pointer in the real menu: one
// battle per level start however the presses fall, no press through closing doors, no gift lost
// to a dialog that is already closing, and Escape leading home from a panel before it asks to quit.
#include <string>
#include <vector>

#include "engine/AdSdk.h"
#include "game/battle/LevelSelectDialog.h"
#include "game/menus/FreeRewardController.h"
#include "game/menus/LevelButton.h"
#include "game/menus/MenuCommon.h"
#include "game/menus/RewardDialogs.h"
#include "game/shell/LevelDataController.h"
#include "tests/game/MetaTestFixture.h"

namespace {

using engine::GameObject;
using game::Master;
using game::UIController;

class EconomyMenuTest : public metatest::AdvertMenuFixture {
protected:
    void EnterMenuAndWaitForTheDoors() {
        EnterMenu();
        tw.StepSeconds(1.5);
    }
    // The wallet, with the energy countdown far off so no point comes back by itself.
    void Wallet(int gem, int energy) {
        stats()->timeRemainingCountdownEnergy = 100000;
        stats()->SetGem(gem);
        stats()->SetEnergy(energy);
    }
    template <class D>
    static D* OpenDialog() {
        for (auto& r : UIController::Dialog::listDialogShowing)
            if (GameObject* d = r.get(); d && !d->destroyPending())
                if (auto* c = d->GetComponent<D>()) return c;
        return nullptr;
    }
    static bool IsOpen(const std::string& name) {
        for (auto& r : UIController::Dialog::listDialogShowing)
            if (r && !r->destroyPending() && r->name() == name) return true;
        return false;
    }
    // Presses a dialog's control by pointer, as the dialogs' camera shows it.
    void PressInDialog(GameObject* dialog, const char* name) {
        GameObject* b = Master::GetChildByName(dialog, name);
        ASSERT_NE(b, nullptr) << name;
        tw.Tap(UIController::Dialog::camera->WorldToScreenPoint(b->transform()->position()));
        tw.Step();
    }
    GameObject* LevelOne() { return Find("LevelSelect_1", panel(0)); }
    // Runs until the battle has started and a little beyond, or gives up.
    bool BattleRunning() {
        bool in = tw.StepUntil([] { return engine::SceneManager::ActiveSceneName() == "Play" && Master::isGameStart; },
                               60 * 8);
        tw.StepSeconds(2);
        return in;
    }
};

TEST_F(EconomyMenuTest, APaidRefillAndASecondPressWhileTheDoorsCloseStartOneBattle) {
    EnterMenuAndWaitForTheDoors();
    Wallet(100000, 0);
    const int plays = stats()->TimesPlay();
    TapOn(LevelOne());
    tw.StepSeconds(0.5);
    auto* refill = OpenDialog<game::FillEnergyDialog>();
    ASSERT_NE(refill, nullptr) << "no energy: the level opens the refill";
    PressInDialog(refill->gameObject(), "Button_UseGem");
    ASSERT_EQ(stats()->Energy(), stats()->MaxEnergy());
    // The refill slides out (0.4 s), then the doors close (0.6 s): the player taps the level again.
    tw.StepSeconds(0.7);
    ASSERT_EQ(OpenDialog<game::FillEnergyDialog>(), nullptr);
    TapOn(LevelOne());
    ASSERT_TRUE(BattleRunning());
    EXPECT_EQ(stats()->TimesPlay(), plays + 1);
    EXPECT_EQ(stats()->Energy(), stats()->MaxEnergy() - 1);
}

TEST_F(EconomyMenuTest, NoPressReachesTheMenuBehindClosingDoors) {
    EnterMenuAndWaitForTheDoors();
    Wallet(0, 5);
    TapOn(LevelOne());  // the doors begin to close on the way to the battle
    tw.StepSeconds(0.3);
    TapOn(Find("ShopButton"));
    EXPECT_EQ(menu()->currentPanel, 0) << "the shop button behind the doors answered";
    ASSERT_TRUE(BattleRunning());
    EXPECT_EQ(stats()->Energy(), 4);
}

TEST_F(EconomyMenuTest, EveryWayIntoALevelStartsOnlyOneBattlePerMenu) {
    // Each way asked directly, as a press that slipped through would ask it.
    auto levelButton = [this] { LevelOne()->GetComponent<game::LevelButton>()->onClick(); };
    auto paidRefill = [] {
        GameObject* d =
            Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::FillEnergyDialog, 0.3f, {"GoToLevel", "1"});
        d->GetComponent<game::FillEnergyDialog>()->UseGemButton_OnClick();
    };
    auto levelSelect = [] {
        GameObject* d = Master::UIMenu->ShowDialog("LevelSelectDialog", 0.3f, {"1"});
        d->GetComponent<game::LevelSelectDialog>()->GoButton_OnClick();
    };
    struct Case {
        const char* what;
        std::function<void()> first, second;
        double between;  // seconds
    };
    const Case cases[] = {
        {"refill, then the level while the doors close", paidRefill, levelButton, 0.7},
        {"level, then a refill asked while the doors close", levelButton, paidRefill, 0.2},
        {"level select, then the level", levelSelect, levelButton, 0.4},
        {"level twice", levelButton, levelButton, 0.3},
    };
    EnterMenuAndWaitForTheDoors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (engine::SceneManager::ActiveSceneName() != game::kMenuScene) {
            engine::SceneManager::LoadScene(game::kMenuScene);
            ASSERT_TRUE(tw.StepUntil(
                [] {
                    return engine::SceneManager::ActiveSceneName() == game::kMenuScene &&
                           Master::IsLive(Master::UIMenu);
                },
                300));
            tw.StepSeconds(1.5);
        }
        Wallet(100000, 5);
        const int plays = stats()->TimesPlay();
        c.first();
        tw.StepSeconds(c.between);
        c.second();
        ASSERT_TRUE(BattleRunning());
        EXPECT_EQ(stats()->TimesPlay(), plays + 1);
        EXPECT_EQ(stats()->Energy(), 4);
    }
}

TEST_F(EconomyMenuTest, AClosingFreeRewardDialogTakesNoShareAndKeepsTheWatchedAdverts) {
    EnterMenuAndWaitForTheDoors();
    UseStoreAdverts();
    engine::Prefs::DeleteKey("DateTimeGetShareFacebookReward");
    engine::Prefs::SetString("CurrentShareFacebookReward", "5-120");
    engine::Prefs::SetInt("FACEBOOK_AD_COUNT", 2);
    engine::Prefs::Save();
    const int gems = stats()->Gem(), stars = stats()->Star();

    GameObject* d = Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::FreeRewardDialog, 0.3f);
    tw.StepSeconds(0.5);
    auto* dialog = d->GetComponent<game::FreeRewardDialog>();
    ASSERT_EQ(dialog->facebookBtnText->text, "收下");
    PressInDialog(d, "CloseButton");
    tw.StepSeconds(0.1);  // the dialog slides out for 0.4 s
    ASSERT_TRUE(IsOpen("FreeRewardDialog"));
    PressInDialog(d, "Button_ShareFacebook");
    tw.StepSeconds(1.0);
    EXPECT_FALSE(IsOpen("FreeRewardDialog"));
    EXPECT_FALSE(IsOpen("GotRewardDialog"));
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("FACEBOOK_AD_COUNT", -1), 2) << "the watched adverts were thrown away";
    EXPECT_FALSE(game::FreeRewardController::IsSharedFacebook());
    EXPECT_EQ(stats()->Gem(), gems);

    // Opened again, the gift is still there and pays once.
    d = Master::UIMenu->ShowDialog(UIController::Dialog::ListDialogs::FreeRewardDialog, 0.3f);
    tw.StepSeconds(0.5);
    EXPECT_EQ(d->GetComponent<game::FreeRewardDialog>()->facebookBtnText->text, "收下");
    PressInDialog(d, "Button_ShareFacebook");
    tw.StepSeconds(1.0);
    EXPECT_EQ(stats()->Gem(), gems + 5);
    EXPECT_EQ(stats()->Star(), stars + 120);
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("FACEBOOK_AD_COUNT", -1), 0);
    EXPECT_TRUE(game::FreeRewardController::IsSharedFacebook());
}

TEST_F(EconomyMenuTest, EscapeOnAPanelLeadsHomeAndAsksToQuitOnlyThere) {
    EnterMenuAndWaitForTheDoors();
    struct Case {
        const char* button;
        int panel;
    };
    for (Case c : {Case{"UnitButton", 1}, Case{"SkillButton", 2}, Case{"QuestButton", 3}, Case{"ShopButton", 4},
                   Case{"LibraryButton", 5}}) {
        SCOPED_TRACE(c.button);
        OpenThroughDoors(c.button);
        ASSERT_EQ(menu()->currentPanel, c.panel);
        ASSERT_TRUE(Shown(panel(c.panel)));
        tw.PressBack();
        tw.Step();
        EXPECT_FALSE(IsOpen("ExitGameDialog"));
        tw.StepSeconds(1.6);
        EXPECT_EQ(menu()->currentPanel, 0);
        EXPECT_TRUE(Shown(panel(0)));
        EXPECT_FALSE(Shown(panel(c.panel)));
        EXPECT_FALSE(IsOpen("ExitGameDialog"));
    }
    tw.PressBack();
    tw.Step();
    EXPECT_TRUE(IsOpen("ExitGameDialog")) << "on the home panel Escape asks to quit";
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMenuScene);
}

}  // namespace
