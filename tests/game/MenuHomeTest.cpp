// The home panel: the level map's buttons, stars and locks, its scroll bounds and glide, and a
// level start through the doors.
#include "game/menus/RewardDialogs.h"
#include "MenuTestFixture.h"

#include "game/menus/LevelButton.h"
#include "engine/ui/Spring.h"
#include "game/shell/AudioController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/QuestDataController.h"

namespace menutest {
namespace {

// Drives the home panel inside a running menu, from saved progress through to what the player sees
// and can press. Most tests write progress first, then enter the menu and compare button
// visibility, texture paths, map position or the active scene with what that progress should give.
// The map tests also call the panel's own hooks by hand, to check one glide decision or one clamp
// in isolation. The press tests go through real taps and let simulated time pass, because the
// doors, the spring and the scene load take several frames.
class MenuHomeTest : public MenuFixture {
protected:
    game::HomePanelController* home() { return PanelController<game::HomePanelController>(0); }
    GameObject* LevelButtonObject(int n) { return Find("LevelSelect_" + std::to_string(n), panel(0)); }
    // The star count is read from the texture path, whose last part is the number of stars drawn,
    // so a strip with two stars ends in "/2".
    std::string StarStrip(int n) {
        return Master::GetChildByName(LevelButtonObject(n), "Star")->GetComponent<ui::Texture>()->mainTexture();
    }
    GameObject* content() { return home()->mapContent(); }
    // Progress as a save holds it: the highest completed level and the stars of each level.
    void Progress(int lastLevel, const std::map<int, int>& stars = {}) {
        // Call this before EnterMenu, as the tests here do, so that the menu opens on this
        // progress. Levels left out of the map get no star entry at all, which differs from an
        // entry of 0.
        std::map<std::string, int> v{{"LastLevel", lastLevel}};
        for (auto& [n, s] : stars) v["StarAtLevel_" + std::to_string(n)] = s;
        Store(v);
    }
};

TEST_F(MenuHomeTest, NewPlayerSeesOnlyLevelOneWithAnEmptyStarStrip) {
    EnterMenu();
    EXPECT_TRUE(Shown(LevelButtonObject(1)));
    EXPECT_EQ(StarStrip(1), "Textures/UI/Menu/Stars/0");
    EXPECT_EQ(Master::GetChildByName(LevelButtonObject(1), "BG")->GetComponent<ui::Texture>()->mainTexture(),
              game::LevelButton::kActiveBackground);
    // Locked levels still have a button object, only hidden, so the null check comes first and the
    // later checks can rely on it.
    for (int n = 2; n <= 45; ++n) {
        GameObject* b = LevelButtonObject(n);
        ASSERT_NE(b, nullptr) << n;
        EXPECT_FALSE(Shown(b)) << n;
        EXPECT_EQ(b->GetComponentInChildren<ui::Collider>(true), nullptr) << n;  // cannot be pressed
    }
}

TEST_F(MenuHomeTest, CompletedLevelsShowTheirBestStarsAndTheNextOneIsOpen) {
    Progress(4, {{1, 3}, {2, 2}, {3, 0}, {4, 1}});
    EnterMenu();
    struct Case {
        int level;
        const char* strip;
        bool shown;
    };
    // With level 4 as the highest completed, level 5 is the open one and has no stars yet, while
    // level 6 is locked. Its strip and number are filled in all the same, though the button is
    // hidden.
    const Case cases[] = {{1, "Textures/UI/Menu/Stars/3", true}, {2, "Textures/UI/Menu/Stars/2", true},
                          {3, "Textures/UI/Menu/Stars/1", true},  // won before stars were kept: one star
                          {4, "Textures/UI/Menu/Stars/1", true}, {5, "Textures/UI/Menu/Stars/0", true},
                          {6, "Textures/UI/Menu/Stars/0", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Shown(LevelButtonObject(c.level)), c.shown) << c.level;
        EXPECT_EQ(StarStrip(c.level), c.strip) << c.level;
        EXPECT_EQ(Master::GetChildByName(LevelButtonObject(c.level), "LevelIndex")->GetComponent<ui::Label>()->text,
                  std::to_string(c.level));
    }
    EXPECT_EQ(Master::GetChildByName(LevelButtonObject(6), "BG")->GetComponent<ui::Texture>()->mainTexture(),
              game::LevelButton::kInactiveBackground);
}

TEST_F(MenuHomeTest, MapGlidesToTheNextLevelFromLevelTwelveOn) {
    EnterMenu();
    struct Case {
        int lastLevel;
        bool glides;
        float target;
    };
    // Slot 13 is the first of the fifth column; with every level done the map glides to its start.
    const Case cases[] = {{11, false, 0}, {12, true, -game::LevelSlotPosition(13).x}, {45, true, 0}};
    // The level aimed for is the one after lastLevel: 11 leads to level 12 and the map stays at
    // -500, 12 leads to level 13 and its slot. The position is reset in each round because the
    // round before may have moved the map.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLevel);
        Master::LevelData->lastLevel = c.lastLevel;
        content()->transform()->SetLocalPosition({-500, 0, 0});  // where a drag left it
        home()->OnOpen();
        ui::SpringPosition* spring = home()->spring();
        ASSERT_NE(spring, nullptr);
        EXPECT_EQ(spring->enabled(), c.glides);
        if (c.glides) {
            EXPECT_FLOAT_EQ(spring->target.x, c.target);
            EXPECT_FLOAT_EQ(spring->strength, 100);
        }
        // One second is enough for the spring to come within half a unit of its target and switch
        // itself off. In the case without a glide the map must still be at -500.
        tw.StepSeconds(1.0);
        EXPECT_NEAR(content()->transform()->localPosition().x, c.glides ? c.target : -500.0f, 0.5f);
        EXPECT_FALSE(spring->enabled());
    }
}

TEST_F(MenuHomeTest, MenuOpenedAfterLevelTwelveGlidesToTheNextLevelAtOnce) {
    Progress(20);
    EnterMenu();
    EXPECT_TRUE(tw.LogContains(">>>>> Min: -2351, Max: 0"));
    tw.StepSeconds(1);
    EXPECT_NEAR(content()->transform()->localPosition().x, -game::LevelSlotPosition(21).x, 0.5f);
    // Level 21 is in view: its button lies within the screen.
    engine::Vec2 p = ScreenOf(LevelButtonObject(21));
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 1280);
}

TEST_F(MenuHomeTest, MapSnapsBackToItsBoundsAndStopsTheGlide) {
    EnterMenu();
    EXPECT_FLOAT_EQ(home()->minX, 1280 + 30 - 3661);  // -2351 for a 1280-wide view
    EXPECT_FLOAT_EQ(home()->maxX, 0);
    struct Case {
        float x;
        float want;
    };
    // A spring is started in every round so that its state afterwards tells whether the clamp
    // acted: 120 is pulled back to 0 and the spring stops, while -1000 is within bounds and the
    // spring keeps running. LateUpdate is called directly, with no step in between, so the spring
    // cannot move the map before the check.
    for (const Case& c : {Case{120, 0}, Case{-3000, -2351}, Case{-1000, -1000}}) {
        ui::SpringPosition::Begin(content(), {-1200, 0, 0}, 100);
        content()->transform()->SetLocalPosition({c.x, 0, 0});
        home()->LateUpdate();  // the clamp of this frame
        EXPECT_FLOAT_EQ(content()->transform()->localPosition().x, c.want) << c.x;
        EXPECT_EQ(home()->spring()->enabled(), c.x == c.want) << c.x;
    }
}

TEST_F(MenuHomeTest, DraggingTheMapScrollsItWithinItsBounds) {
    Progress(5);
    EnterMenu();
    // Moves the pointer in ten equal parts, one per frame, so a drag of -400 advances 40 to the
    // left each frame. The second after release lets any remaining motion end before the position
    // is read.
    auto drag = [&](float dx) {
        engine::Vec2 from{640, 400};
        tw.PointerDown(from);
        tw.Step();
        for (int k = 1; k <= 10; ++k) {
            tw.MovePointer({from.x + dx * static_cast<float>(k) / 10, from.y});
            tw.Step();
        }
        tw.PointerUp({from.x + dx, from.y});
        tw.StepSeconds(1);
        return content()->transform()->localPosition().x;
    };
    float x = drag(-400);
    EXPECT_LT(x, -380);  // the map followed the finger (and may glide on)
    EXPECT_GT(x, home()->minX);
    // Each drag continues from where the last one ended. A distance of 3000 exceeds the whole
    // range of 2351, so it reaches the far end from any starting point.
    x = drag(-3000);
    EXPECT_FLOAT_EQ(x, home()->minX);  // held at the right end
    x = drag(3000);
    EXPECT_FLOAT_EQ(x, home()->maxX);  // and at the left end
}

TEST_F(MenuHomeTest, LevelPressWithoutEnergyAsksForTheRefillAndStartsNothing) {
    EnterMenu();
    stats()->SetEnergy(0);
    TapOn(LevelButtonObject(1));
    // Must stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_FALSE(game::UIController::Dialog::listDialogShowing.empty());
    auto* refill = game::UIController::Dialog::listDialogShowing.back()->GetComponent<game::FillEnergyDialog>();
    ASSERT_NE(refill, nullptr);
    // The dialog carries the interrupted action and its level.
    EXPECT_EQ(refill->agruments, (std::vector<std::string>{"GoToLevel", "1"}));
    EXPECT_FALSE(GameObject::Find("Transition"));
    EXPECT_TRUE(engine::Prefs::HasKey("TUTORIAL"));
    tw.StepSeconds(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMenuScene);
}

TEST_F(MenuHomeTest, SecondPressWhileTheDoorsCloseLoadsPlayOnceAndSpendsOnce) {
    Progress(2);
    int plays = 0;
    // Stands in for the real battle scene and counts its loads. A second load would show twice, as
    // two plays and as energy 3 instead of 4.
    tw.world().RegisterScene("Play", [&plays] {
        ++plays;
        if (Master::IsLive(Master::Stats)) Master::Stats->SetEnergy(Master::Stats->Energy() - 1);  // as a battle does
    });
    EnterMenu();
    tw.StepSeconds(2);  // the energy countdown has started
    ASSERT_EQ(stats()->Energy(), 5);
    TapOn(LevelButtonObject(3));
    tw.Step(5);
    TapOn(LevelButtonObject(3));  // the doors are still closing
    // A different level is pressed as well, so currentLevel staying at 3 shows that the first
    // press decides.
    TapOn(LevelButtonObject(2));
    tw.StepSeconds(2);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(stats()->Energy(), 4);
    EXPECT_EQ(Master::LevelData->currentLevel, 3);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Play");
}

TEST_F(MenuHomeTest, SoundAndMusicSwitchesShowTheirMarks) {
    EnterMenu();
    GameObject* soundX = Find("X", Find("Sound", panel(0)));
    GameObject* musicX = Find("X", Find("Music", panel(0)));
    // The starting state is read rather than assumed, so the checks hold whichever way the
    // switches begin. The mark is shown while a switch is off.
    bool sound = Master::Audio->isSoundOn, music = Master::Audio->isBackgroundMusicOn;
    EXPECT_EQ(Shown(soundX), !sound);
    TapOn(Find("Sound", panel(0)));
    EXPECT_EQ(Master::Audio->isSoundOn, !sound);
    EXPECT_EQ(Shown(soundX), sound);
    TapOn(Find("Music", panel(0)));
    TapOn(Find("Music", panel(0)));
    EXPECT_EQ(Master::Audio->isBackgroundMusicOn, music);
    EXPECT_EQ(Shown(musicX), !music);
}

TEST_F(MenuHomeTest, FreeRewardButtonAppearsFromLevelThreeAndQuestBadgeFollowsTheQuests) {
    Progress(2);
    EnterMenu();
    EXPECT_FALSE(Shown(home()->freeReward.get()));
    EXPECT_FALSE(Shown(home()->alertQuestCompleteIcon.get()));
    // The panel is not reopened here, so the button has to appear by itself within the 2.1
    // seconds. The quest badge below is checked after an explicit OnOpen instead.
    Master::LevelData->SetLastLevel(3);
    tw.StepSeconds(2.1);
    EXPECT_TRUE(Shown(home()->freeReward.get()));

    game::QuestDataController::SetProgressValue("01", 1000);
    home()->OnOpen();
    EXPECT_TRUE(Shown(home()->alertQuestCompleteIcon.get()));
}

}  // namespace
}  // namespace menutest
