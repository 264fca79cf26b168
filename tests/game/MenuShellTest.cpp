// The menu shell: the top bar, the panel switch with and without the doors, the back button and
// the first panel of a menu start.
#include "game/menus/MenuCommon.h"
#include "game/menus/RewardDialogs.h"
#include "MenuTestFixture.h"

#include "engine/Application.h"

namespace menutest {
namespace {

// Checks the countdown text on its own, then drives the real menu through its start, top bar,
// panel switches and dialogs. A tap on a panel button records the new index at once, while the
// panels themselves change behind the doors, so the tests let 1.6 seconds pass before looking at
// the result. The panel to start with and the platform are global values that have to be set
// before EnterMenu, and the platform must be put back afterwards.
TEST(MenuCountdownText, MinutesAndSecondsWithLeadingZeros) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are whole sixties and both parts are padded to two digits: 247 is 4 * 60 + 7, so
    // "04:07". Anything below zero is shown as "00:00" and not as a negative time.
    const Case cases[] = {
        {65, "01:05"},  {600, "10:00"}, {9, "00:09"},    {0, "00:00"}, {247, "04:07"},
        {720, "12:00"}, {599, "09:59"}, {-709, "00:00"}, {-1, "00:00"}};  // below zero after a credit for time away
    for (const auto& c : cases) EXPECT_EQ(UIControllerMenu::CountdownText(c.seconds), c.text) << c.seconds;
}

using MenuShellTest = MenuFixture;

TEST_F(MenuShellTest, StartSceneHandsOverToTheMenuWhichTakesBothUiSlots) {
    EnterMenu();
    // The cast brings both sides to the base type, so the comparison asks whether the slot holds
    // this very menu object.
    EXPECT_EQ(Master::UI.get(), static_cast<game::UIController*>(menu()));
    EXPECT_FALSE(Master::UIGameplay);
    // Stops here if the count is wrong, because the loop below reads indices 1 to 5.
    ASSERT_EQ(menu()->panels.size(), 6u);
    EXPECT_EQ(menu()->currentPanel, 0);
    EXPECT_TRUE(Shown(panel(0)));
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(Shown(panel(i))) << i;
    EXPECT_EQ(menu()->titlePanel->text, menu()->titleOfPanel[0]);
    // Neither panel has been opened yet, so both are assigned during the menu's start.
    EXPECT_TRUE(tw.LogContains("Assign Unit Panel"));
    EXPECT_TRUE(tw.LogContains("Assign Skill Panel"));
}

TEST_F(MenuShellTest, TopBarShowsTheWalletAndTheCountdownOnlyBelowFullEnergy) {
    Store({{"Star", 1234}, {"Gem", 56}});
    EnterMenu();
    EXPECT_EQ(menu()->starLabel->text, "1234");
    EXPECT_EQ(menu()->gemLabel->text, "56");
    EXPECT_EQ(menu()->energyLabel->text, "5/5");
    EXPECT_FALSE(Shown(menu()->timeCountdownEnergyLabel->gameObject()));
    EXPECT_FALSE(Shown(menu()->plusEnergyButton.get()));

    // One below the full 5, which is enough to bring up both the countdown and the plus button.
    stats()->SetEnergy(4);
    for (int t : {65, 600, 9}) {
        // The time is set directly and one frame must be enough to redraw it without losing a
        // second: 65 has to read "01:05", not "01:04".
        stats()->timeRemainingCountdownEnergy = t;
        tw.Step();
        EXPECT_TRUE(Shown(menu()->timeCountdownEnergyLabel->gameObject()));
        EXPECT_TRUE(Shown(menu()->plusEnergyButton.get()));
        EXPECT_EQ(menu()->timeCountdownEnergyLabel->text, UIControllerMenu::CountdownText(t));
    }
    EXPECT_EQ(menu()->energyLabel->text, "4/5");
    // Back at full energy, a single frame must hide both again.
    stats()->SetEnergy(5);
    tw.Step();
    EXPECT_FALSE(Shown(menu()->timeCountdownEnergyLabel->gameObject()));
    EXPECT_FALSE(Shown(menu()->plusEnergyButton.get()));
}

TEST_F(MenuShellTest, DefaultPanelFourOpensTheShopOnceWithoutDoors) {
    // Must be set before EnterMenu, because the menu reads it while starting.
    Master::defaultPanelMenu = 4;
    EnterMenu();
    EXPECT_EQ(menu()->currentPanel, 4);
    EXPECT_TRUE(Shown(panel(4)));
    EXPECT_FALSE(Shown(panel(0)));
    EXPECT_EQ(menu()->titlePanel->text, "商店");
    EXPECT_TRUE(Shown(menu()->exchangeButton.get()));  // Android, on the shop
    EXPECT_TRUE(Shown(menu()->backButton.get()));
    // The doors are an object named "Transition"; with none in the scene, the shop was opened
    // directly.
    EXPECT_FALSE(GameObject::Find("Transition"));
    // The request is used up by the start that reads it; if it stayed at 4, every later menu start
    // would land in the shop.
    EXPECT_EQ(Master::defaultPanelMenu, 0);

    // The next menu start shows the home panel.
    engine::SceneManager::LoadScene(game::kMenuScene);
    tw.Step(3);
    // The menu is fetched again after the load, since the new scene has its own menu object.
    ASSERT_TRUE(menu());
    EXPECT_EQ(menu()->currentPanel, 0);
    EXPECT_TRUE(Shown(panel(0)));
    EXPECT_FALSE(Shown(panel(4)));
    EXPECT_FALSE(Shown(menu()->exchangeButton.get()));
}

TEST_F(MenuShellTest, PanelButtonsSwitchBehindTheDoorsAndBackReturnsHome) {
    EnterMenu();
    EXPECT_FALSE(Shown(menu()->backButton.get()));  // hidden on the home panel

    struct Case {
        const char* button;
        int index;
        const char* title;
    };
    const Case cases[] = {{"UnitButton", 1, "战斗单位"},
                          {"SkillButton", 2, "技能"},
                          {"QuestButton", 3, "成就"},
                          {"ShopButton", 4, "商店"},
                          {"LibraryButton", 5, "资料室"}};
    for (const auto& c : cases) {
        TapOn(Find(c.button));
        // The index is recorded at once; the panels change behind the shut doors.
        EXPECT_EQ(menu()->currentPanel, c.index) << c.button;
        EXPECT_TRUE(Shown(panel(0))) << c.button;
        EXPECT_TRUE(GameObject::Find("Transition")) << c.button;
        // Long enough for the doors to close, swap the panels and open again, after which the
        // "Transition" object must be gone.
        tw.StepSeconds(1.6);
        EXPECT_TRUE(Shown(panel(c.index))) << c.button;
        EXPECT_FALSE(Shown(panel(0))) << c.button;
        EXPECT_EQ(menu()->titlePanel->text, c.title);
        EXPECT_TRUE(Shown(menu()->backButton.get())) << c.button;
        // Compares two conditions, so the exchange button must be visible on panel 4 and hidden on
        // the other four.
        EXPECT_EQ(Shown(menu()->exchangeButton.get()), c.index == 4) << c.button;
        EXPECT_FALSE(GameObject::Find("Transition")) << c.button;

        // Every round has to end on the home panel, because the next one expects panel 0 to be
        // showing while the doors close.
        TapOn(menu()->backButton.get());
        tw.StepSeconds(1.6);
        EXPECT_EQ(menu()->currentPanel, 0);
        EXPECT_TRUE(Shown(panel(0)));
        EXPECT_FALSE(Shown(menu()->backButton.get()));
    }
}

TEST_F(MenuShellTest, BackPressedWhileTheDoorsCloseOnTheWayHomeHeadsForTheTitleScene) {
    EnterMenu();
    OpenThroughDoors("UnitButton");
    GameObject* back = menu()->backButton.get();
    TapOn(back);  // on its way home: currentPanel is 0 already
    EXPECT_EQ(menu()->currentPanel, 0);
    // With currentPanel already 0, the handler treats this second press as leaving the menu. The
    // direct call makes sure the press arrives whatever the closing doors cover.
    menu()->OpenPanel_OnClick(back);
    tw.StepSeconds(1.6);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "FirstMenu");
}

TEST_F(MenuShellTest, ExchangeButtonNeverShowsOnIos) {
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    Master::defaultPanelMenu = 4;
    EnterMenu();
    EXPECT_EQ(menu()->currentPanel, 4);
    EXPECT_FALSE(Shown(menu()->exchangeButton.get()));
    // The platform outlives the test, and the shop test expects the exchange button that Android
    // shows. The checks above are EXPECTs, so a failure still reaches this line.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
}

TEST_F(MenuShellTest, PlusEnergyOpensTheRefillWithoutArguments) {
    EnterMenu();
    stats()->SetEnergy(2);
    // The plus button appears only when the top bar is redrawn, so a frame has to pass before it
    // can be tapped.
    tw.Step();
    ASSERT_TRUE(Shown(menu()->plusEnergyButton.get()));
    TapOn(menu()->plusEnergyButton.get());
    ASSERT_EQ(game::UIController::Dialog::listDialogShowing.size(), 1u);
    auto* refill = game::UIController::Dialog::listDialogShowing.back()->GetComponent<game::FillEnergyDialog>();
    ASSERT_NE(refill, nullptr);
    EXPECT_TRUE(refill->agruments.empty());
}

TEST_F(MenuShellTest, DialogNotBuiltOnlySaysSo) {
    EnterMenu();
    // The false return tells the caller that nothing was opened; the only trace is the log line.
    EXPECT_FALSE(game::menus::ShowDialogIfBuilt(menu(), "NoSuchDialog", 0.3f));
    EXPECT_TRUE(tw.LogContains("dialog NoSuchDialog is not built yet"));
    EXPECT_TRUE(game::UIController::Dialog::listDialogShowing.empty());
    // The dialog root must exist before its state can be read; it stays in the scene and is merely
    // switched off.
    ASSERT_TRUE(game::UIController::Dialog::root);
    EXPECT_FALSE(game::UIController::Dialog::root->activeSelf());  // no overlay left blocking the menu
}

TEST_F(MenuShellTest, AnnouncementWithoutItsDialogLetsTheFlowGoOn) {
    EnterMenu();
    int ran = 0;
    // The continuation runs inside this call: ran is checked with no frame in between and must be
    // exactly 1, so the flow neither stalls nor goes on twice.
    menu()->ShowDialogOrContinue("NoSuchDialog", 0.3f, {"02-"}, [&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(tw.LogContains("dialog NoSuchDialog is not built yet; going on without it"));
    EXPECT_FALSE(game::UIController::Dialog::root->activeSelf());
}

}  // namespace
}  // namespace menutest
