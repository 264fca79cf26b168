// A whole session of a new player in a real window under a private X server, every touch made by
// the real pointer (xdotool) on the spot where the game draws the object: the first run (privacy
// agreed, a name typed), the title screen, the level map, level 1 won by dragging units from their
// cards onto slots, the result, level 2 with a pause, a resume and the mine skill, a unit upgrade
// bought with the stars won, level 3 lost with nothing placed until the energy has run out, the
// energy dialog that the replay then opens leading to the shop, a refill by an advert from the
// menu's energy button, a quest claimed, and back to the title. Each step's screenshot is checked
// by its pixels. Afterwards the preferences and the save file hold what was earned, and the game
// started again on the same data folder shows the same wallet, stars and open levels.
//
// The world runs on the harness's virtual clock (seed 1) with a fixed wall clock for the energy:
// the same session every run. Set FERROWICK_SESSION_SHOTS to a folder to keep the screenshots,
// FERROWICK_SESSION_TIMES to print the frame and the time at each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "WindowSession.h"
#include "Xvfb.h"
#include "engine/AdSdk.h"
#include "engine/Application.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widgets.h"
#include "framework/core/QezLocalSave.h"
#include "framework/core/SaveFile.h"
#include "framework/services/ADPlayData.h"
#include "framework/services/QezAD.h"
#include "framework/services/UnityAdsAgent.h"
#include "game/Scenes.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/PlayScene.h"
#include "game/battle/Skills.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/menus/MenuScene.h"
#include "game/menus/QuestPanelController.h"
#include "game/menus/ShopPanelController.h"
#include "game/menus/UIControllerMenu.h"
#include "game/menus/UIStartPanel.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/Master.h"
#include "game/shell/Models.h"
#include "game/shell/Scenes.h"
#include "game/shell/ServiceDialogs.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "tests/game/GameTestWorld.h"
#include "game/shell/UnitDataController.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Prefs;
using engine::Vec2;
using game::Master;
using game::UIController;
using testing_support::Brightness;
using testing_support::Gold;
using testing_support::Greenish;
using testing_support::Purple;
using testing_support::ScreenRect;

constexpr ScreenRect kWholeScreen{0, 0, 1280, 720};
constexpr ScreenRect kCentre{340, 160, 600, 400};

GameObject* OpenDialog(const std::string& name) {
    for (auto& d : UIController::Dialog::listDialogShowing)
        if (d && !d->destroyPending() && d->name() == name) return d.get();
    return nullptr;
}
template <class T>
T* OpenDialogOf() {
    for (auto& d : UIController::Dialog::listDialogShowing)
        if (GameObject* go = d.get(); go && !go->destroyPending())
            if (auto* c = go->GetComponent<T>()) return c;
    return nullptr;
}
GameObject* Child(GameObject* root, const std::string& name) {
    return root ? Master::GetChildByName(root, name) : nullptr;
}
std::string Scene() { return engine::SceneManager::ActiveSceneName(); }
bool InMenu() { return Scene() == game::kMenuScene && Master::IsLive(Master::UIMenu); }
bool InBattle() { return Master::IsLive(Master::Gameplay) && Master::isGameStart; }
game::StatsController& Wallet() { return *Master::Stats; }
std::string Text(const engine::Ref<engine::ui::Label>& label) { return label ? label->text : "<no label>"; }

class WholeSessionWindow : public ::testing::Test {
protected:
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;  // first in, last out
    game_testing::GameTestWorld tw;
    testing_support::GameWindow window{tw};

    void SetUp() override {
        // A fixed wall clock: the energy credited for time away does not depend on how long the
        // run takes.
        game::StatsController::SetClock([] {
            using namespace std::chrono;
            return local_time<milliseconds>{local_days{year{2026} / 3 / 14}.time_since_epoch() + hours{10}};
        });
        engine::ads::SetWindowAvailable(true);
        engine::Settings::Set("AdSdkFace", "auto");
        engine::Settings::Set("AdOverlaySeconds", "3");
        const char* keep = std::getenv("FERROWICK_SESSION_SHOTS");
        window.SetShotFolder(keep && *keep ? std::filesystem::path(keep) : tw.dataFolder() / "shots");
        ASSERT_TRUE(window.Open()) << window.error();
        game::RegisterScenes(tw.world());
        game::RegisterPlayScene(tw.world());
    }
    void TearDown() override {
        window.Close();
        tw.world().Clear();
        engine::ads::SetWindowAvailable(false);
        game::StatsController::SetClock({});
        engine::Log::SetEnabled(true);
    }

    // Steps the world until `done` holds, at most `seconds` of virtual time. Nothing is drawn
    // meanwhile (no step looks at those frames); the frame after it is drawn again.
    bool Until(const std::function<bool()>& done, double seconds) {
        window.StopDrawing();
        const bool held = tw.StepUntil(done, static_cast<int>(seconds * 60));
        window.ResumeDrawing();
        tw.Step();
        return held;
    }
    void Wait(double seconds) {
        Until([] { return false; }, seconds);
    }

    // The real pointer presses and releases on an object drawn by the UI; false (with the reason
    // recorded) when the object is missing or a press there would not reach it.
    bool Tap(GameObject* go, const char* what) {
        if (!go || !go->activeInHierarchy()) {
            ADD_FAILURE() << what << ": not on screen";
            return false;
        }
        const Vec2 p = window.ScreenOf(go);
        if (!window.TouchReaches(p, go)) {
            GameObject* hit = engine::ui::EventSystem::HitTest(p);
            ADD_FAILURE() << what << ": a touch at (" << p.x << ", " << p.y << ") reaches "
                          << (hit ? hit->name() : std::string("nothing"));
            return false;
        }
        return window.Click(p);
    }
    // A dialog's button once the dialog has slid in.
    bool TapInDialog(const char* dialog, const char* button) {
        if (!Until([&] { return OpenDialog(dialog) != nullptr; }, 10)) {
            ADD_FAILURE() << dialog << " did not open";
            return false;
        }
        Wait(0.8);
        return Tap(Child(OpenDialog(dialog), button), button);
    }

    // ---- the battle ----

    Vec2 BattleScreenOf(GameObject* go) { return window.ScreenOf(go, Master::Gameplay->camera.get()); }
    GameObject* Card(const std::string& name) { return Child(Master::Gameplay->gameplayRoot.get(), name); }
    GameObject* Slot(int lane, int position) {
        return Child(Master::Lane->positionOfLane.at(lane).get(), "Position_" + std::to_string(position));
    }
    size_t UnitsOnLane(int lane) { return Master::Lane->GetCharactersInLaneByTag(lane, "Unit").size(); }
    // Drags the card of unit `id` onto a slot; true once the unit stands on that lane.
    bool PlaceUnit(const std::string& id, int lane, int position) {
        GameObject* card = Card("UnitSelect_" + id);
        GameObject* slot = Slot(lane, position);
        if (!card || !slot) return false;
        const size_t before = UnitsOnLane(lane);
        if (!window.Drag(BattleScreenOf(card), BattleScreenOf(slot))) return false;
        return Until([&] { return UnitsOnLane(lane) == before + 1; }, 5);
    }
    game::LevelCompleteDialog* Result() { return OpenDialogOf<game::LevelCompleteDialog>(); }
    // Lets the battle play itself out (eight times faster) to its result; the unlock notices that
    // a first clear brings are closed with their close button.
    bool PlayOutToResult() {
        tw.world().SetTimeScale(8);
        if (!Until([] { return Master::isLevelComplete; }, 240)) return false;
        std::vector<engine::Ref<GameObject>> closed;  // notices already closed, still sliding out
        return Until(
            [&] {
                auto* notice = OpenDialogOf<game::UnlockDialog>();
                if (notice && std::find(closed.begin(), closed.end(), notice->gameObject()->ref()) == closed.end()) {
                    Wait(0.8);  // it has slid in
                    closed.push_back(notice->gameObject()->ref());
                    Tap(Child(notice->gameObject(), "CloseButton"), "the unlock notice's close button");
                }
                return Result() && Result()->canClick();
            },
            240);
    }
    bool ResultButton(const char* name) { return Tap(Child(Result()->gameObject(), name), name); }
    // How many of the result's three stars are drawn gold at their middle.
    int GoldStarsOnResult() {
        int n = 0;
        for (const char* star : {"Star_1", "Star_2", "Star_3"}) {
            GameObject* go = Child(Result()->gameObject(), star);
            n += go && Gold(window.Pixel(window.ScreenOf(go))) ? 1 : 0;
        }
        return n;
    }
    // The screen rectangle of a top-bar label of the menu.
    ScreenRect TopBar(const engine::Ref<engine::ui::Label>& label) {
        return ScreenRect::Around(window.ScreenOf(label->gameObject()), 120, 40);
    }

    // ---- the menu ----

    GameObject* Panel(int index) { return Master::UIMenu->panels.at(static_cast<size_t>(index)).get(); }
    GameObject* LevelButton(int level) { return Child(Panel(0), "LevelSelect_" + std::to_string(level)); }
    // The menu's tab or top-bar button of that name.
    bool MenuButton(const char* name) { return Tap(Child(Master::UIMenu->uiRoot.get(), name), name); }
    bool OpenMenuPanel(const char* button, int index) {
        if (!MenuButton(button)) return false;
        if (!Until([&] { return Master::UIMenu->currentPanel == index && Panel(index)->activeInHierarchy(); }, 5))
            return false;
        Wait(1.2);  // the doors have opened again
        return true;
    }
    // Three stars of a level button's strip are gold.
    bool StripIsGold(int level) {
        GameObject* button = LevelButton(level);
        if (!button) return false;
        const Vec2 at = window.ScreenOf(button);
        for (float dx : {-38.0f, 0.0f, 38.0f}) {
            int gold = 0;
            for (float dy = -74; dy <= -48; dy += 2) gold += Gold(window.Pixel(at + Vec2{dx, dy})) ? 1 : 0;
            if (gold < 3) return false;
        }
        return true;
    }
    // An open level's button is drawn green; a locked level's is not shown at all.
    bool LevelIsOpen(int level) {
        GameObject* button = LevelButton(level);
        return button && button->activeInHierarchy() && Greenish(window.Pixel(window.ScreenOf(button) + Vec2{0, 30}));
    }
    bool LevelIsLocked(int level) {
        GameObject* button = LevelButton(level);
        return button && !button->activeInHierarchy();
    }

    // Waits out a rewarded advert in its overlay (its screenshot is `shot`); true once the game
    // was told it was watched.
    bool WatchAdvert(const std::string& shot, const std::function<bool()>& paid) {
        const testing_support::FrameSample before(window.backend());
        if (!Until([] { return engine::ads::ActiveOverlay() != nullptr; }, 2)) return false;
        tw.Step(3);
        if (!window.Shot(shot)) return false;
        EXPECT_GT(window.current().ChangedShare(before, kCentre), 0.3f) << "the advert covers the screen";
        return Until(paid, 8) && Until([] { return engine::ads::ActiveOverlay() == nullptr; }, 2);
    }
};

TEST_F(WholeSessionWindow, ANewPlayersSessionWithTheRealPointerIsKeptAndShownAgainAfterARestart) {
    game::BuildFirstScene(tw.world());

    // ---- First run: the privacy terms, agreed with the green button.
    ASSERT_TRUE(Until([] { return OpenDialog("PrivacyDialog") != nullptr; }, 15)) << "the privacy question";
    Wait(0.8);
    ASSERT_TRUE(window.Shot("01-privacy"));
    GameObject* agree = Child(OpenDialog("PrivacyDialog"), "Button_Yes");
    ASSERT_TRUE(agree);
    EXPECT_TRUE(Greenish(window.Pixel(window.ScreenOf(agree) + Vec2{60, 0}))) << "the agree button is green";
    EXPECT_GT(Brightness(window.Pixel({260, 360})), 2.3f) << "the dialog's cream board";
    EXPECT_LT(Brightness(window.Pixel({20, 360})), 0.8f) << "the dark start screen around it";
    ASSERT_TRUE(Tap(agree, "agree"));

    // ---- The name: the field clicked, typed into, stored with the yes button.
    ASSERT_TRUE(Until([] { return OpenDialog("PlayerNameDialog") != nullptr; }, 10)) << "the name dialog follows";
    EXPECT_EQ(Prefs::GetInt("Privacy"), 1);
    Wait(0.8);
    ASSERT_TRUE(window.Shot("02-name"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.05f) << "the name dialog replaced the privacy terms";
    GameObject* nameDialog = OpenDialog("PlayerNameDialog");
    auto* field = nameDialog->GetComponent<game::PlayerNameDialog>()->input.get();
    ASSERT_TRUE(field);
    ASSERT_TRUE(Tap(Child(nameDialog, "InputField"), "the name field"));
    ASSERT_TRUE(Until([&] { return field->isSelected(); }, 2)) << "the click selects the field";
    ASSERT_TRUE(window.Type("Tom9"));
    ASSERT_TRUE(Until([&] { return field->value() == "Tom9"; }, 5)) << "typed: '" << field->value() << "'";
    tw.Step(2);
    ASSERT_TRUE(window.Shot("03-name-typed"));
    EXPECT_GT(
        window.ChangedSincePrevious(ScreenRect::Around(window.ScreenOf(Child(nameDialog, "InputField")), 300, 60)),
        0.02f)
        << "the typed name shows in the field";
    ASSERT_TRUE(Tap(Child(nameDialog, "Button_Yes"), "the name's yes button"));

    // ---- The title screen: its green play button leads into the menu.
    ASSERT_TRUE(Until([] { return Scene() == game::kFirstMenuScene; }, 15)) << "the title screen";
    Wait(1.5);
    ASSERT_TRUE(window.Shot("04-title"));
    EXPECT_GT(window.ChangedSincePrevious(kWholeScreen), 0.3f);
    EXPECT_EQ(game::Models::Inst()->playerData->name, std::optional<std::string>("Tom9"));
    GameObject* play = Child(GameObject::Find("UI Root"), "R_Play_Button");
    ASSERT_TRUE(play);
    EXPECT_TRUE(Greenish(window.Pixel(window.ScreenOf(play) + Vec2{100, 0}))) << "the play button is green";
    ASSERT_TRUE(Tap(play, "play"));

    // ---- The menu: the purple top bar, level 1 open, level 2 not yet; a full wallet of energy.
    ASSERT_TRUE(Until(InMenu, 10)) << "play leads into the menu";
    Wait(2);
    ASSERT_TRUE(window.Shot("05-menu"));
    EXPECT_GT(window.ChangedSincePrevious(kWholeScreen), 0.3f);
    EXPECT_TRUE(Purple(window.Pixel({500, 690}))) << "the top bar";
    EXPECT_TRUE(LevelIsOpen(1));
    EXPECT_TRUE(LevelIsLocked(2));
    EXPECT_EQ(Text(Master::UIMenu->energyLabel), "5/5");
    EXPECT_EQ(Text(Master::UIMenu->starLabel), "0");

    // ---- Level 1: a unit dragged from its card onto the first slot of each lane; won.
    ASSERT_TRUE(Tap(LevelButton(1), "level 1"));
    ASSERT_TRUE(Until(InBattle, 10)) << "level 1 starts";
    EXPECT_EQ(Wallet().Energy(), 4) << "a battle costs one energy";
    ASSERT_TRUE(window.Shot("06-level1-start"));
    EXPECT_GT(window.ChangedSincePrevious(kWholeScreen), 0.3f) << "the battle field replaced the map";
    ASSERT_TRUE(PlaceUnit("01", 1, 1)) << "the drop placed a unit on lane 1";
    Wait(2.5);  // the card cools down
    ASSERT_TRUE(PlaceUnit("01", 2, 1)) << "the drop placed a unit on lane 2";
    Wait(0.5);
    ASSERT_TRUE(window.Shot("06-level1"));
    const Color grass = window.Pixel({1150, 250});
    for (int lane : {1, 2})
        EXPECT_GT(window.ChangedSincePrevious(ScreenRect::Around(BattleScreenOf(Slot(lane, 1)) + Vec2{0, 40}, 60, 80)),
                  0.3f)
            << "a soldier stands where only grass was on lane " << lane;
    ASSERT_TRUE(PlayOutToResult()) << "level 1 reaches its result";

    // ---- The result: a win with three gold stars, the field dimmed around it.
    ASSERT_TRUE(Result()->victory());
    EXPECT_EQ(Result()->starCount(), 3);
    ASSERT_TRUE(window.Shot("07-result1"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f) << "the result covers the field";
    EXPECT_LT(Brightness(window.Pixel({1150, 250})), 0.6f * Brightness(grass)) << "and dims the rest of it";
    EXPECT_EQ(GoldStarsOnResult(), 3);
    EXPECT_EQ(Wallet().Star(), 83);
    EXPECT_EQ(Wallet().Gem(), 4);

    // ---- Level 2 from the result's next button: a pause and a resume, the mine, a win.
    ASSERT_TRUE(ResultButton("NextButton"));
    ASSERT_TRUE(Until(InBattle, 10)) << "level 2 starts";
    EXPECT_EQ(Master::LevelData->currentLevel, 2);
    ASSERT_TRUE(PlaceUnit("01", 1, 1));
    Wait(2.5);
    ASSERT_TRUE(PlaceUnit("01", 2, 1));
    Wait(3);
    ASSERT_TRUE(window.Shot("08-level2"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f) << "the result has gone";

    ASSERT_TRUE(Tap(Child(Master::UIGameplay->uiRoot.get(), "PauseButton"), "pause"));
    ASSERT_TRUE(Until([] { return OpenDialog("PauseGame") != nullptr; }, 2)) << "the pause dialog";
    Wait(0.8);
    EXPECT_EQ(tw.world().timeScale(), 0.0f);
    const float frozenAt = engine::Time::time();
    Wait(1);
    EXPECT_EQ(engine::Time::time(), frozenAt) << "the battle stands still while paused";
    ASSERT_TRUE(window.Shot("09-paused"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f) << "the pause dialog is drawn";
    ASSERT_TRUE(Tap(Child(OpenDialog("PauseGame"), "ResumeButton"), "resume"));
    ASSERT_TRUE(Until([&] { return tw.world().timeScale() == 1.0f && !OpenDialog("PauseGame"); }, 3)) << "resumed";
    tw.Step(3);
    EXPECT_GT(engine::Time::time(), frozenAt) << "the battle runs again";
    ASSERT_TRUE(window.Shot("10-resumed"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f) << "the pause dialog has gone";

    // The mine (unlocked by level 1) dragged from its card onto a free slot of lane 1.
    GameObject* mineSlot = Slot(1, 3);
    const int mineUses = Prefs::GetInt("CurrentProgressValueQuest_03");
    ASSERT_TRUE(window.Drag(BattleScreenOf(Card("SkillSelect_01")), BattleScreenOf(mineSlot)));
    ASSERT_TRUE(Until([&] { return Master::Lane->UnitAtPosition(mineSlot) != nullptr; }, 3)) << "the mine is laid";
    EXPECT_EQ(Prefs::GetInt("CurrentProgressValueQuest_03"), mineUses + 1) << "the mine counts for its quest";
    Wait(0.5);
    ASSERT_TRUE(window.Shot("11-mine"));
    EXPECT_GT(window.ChangedSincePrevious(ScreenRect::Around(BattleScreenOf(mineSlot), 80, 80)), 0.1f)
        << "the mine is drawn";
    ASSERT_TRUE(PlayOutToResult()) << "level 2 reaches its result";
    ASSERT_TRUE(Result()->victory());
    EXPECT_EQ(Result()->starCount(), 3);
    ASSERT_TRUE(window.Shot("12-result2"));
    EXPECT_EQ(GoldStarsOnResult(), 3);
    EXPECT_EQ(Wallet().Star(), 83 + 91);

    // ---- The menu again; a unit upgrade bought with the stars won.
    ASSERT_TRUE(ResultButton("MenuButton"));
    ASSERT_TRUE(Until(InMenu, 10)) << "the menu button leads to the map";
    Wait(2);
    ASSERT_TRUE(window.Shot("13-menu2"));
    EXPECT_TRUE(LevelIsOpen(3)) << "level 3 is open";
    EXPECT_TRUE(LevelIsLocked(4));
    EXPECT_TRUE(StripIsGold(1));
    EXPECT_TRUE(StripIsGold(2));
    ASSERT_TRUE(OpenMenuPanel("UnitButton", 1));
    ASSERT_TRUE(window.Shot("14-units"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f) << "the unit panel replaced the map";
    GameObject* damageRow = Child(Child(Panel(1), "Stats"), "Damage");
    ASSERT_TRUE(damageRow);
    GameObject* buy = Child(damageRow, "Hit");
    const int stars = Wallet().Star();
    ASSERT_TRUE(Tap(buy, "the damage upgrade"));
    ASSERT_TRUE(Until([&] { return Wallet().Star() < stars; }, 2)) << "the upgrade is paid";
    EXPECT_EQ(Wallet().Star(), stars - 150);
    EXPECT_EQ(Master::UnitData->GetCurrentUpgradedStats("01", "Damage"), 1);
    tw.Step(5);
    ASSERT_TRUE(window.Shot("15-upgraded"));
    EXPECT_GT(window.ChangedSincePrevious(
                  ScreenRect::Around(window.ScreenOf(Child(damageRow, "UpgradeProgress")) + Vec2{120, 0}, 260, 30)),
              0.02f)
        << "the first pip of the row is lit";
    ASSERT_TRUE(OpenMenuPanel("BackButton", 0));

    // ---- Level 3, lost: the energy spent on two replays from the pause dialog, then nothing
    // placed until an enemy walks through.
    ASSERT_TRUE(Tap(LevelButton(3), "level 3"));
    ASSERT_TRUE(Until(InBattle, 10)) << "level 3 starts";
    for (int replay = 0; replay < 2; ++replay) {
        ASSERT_TRUE(Tap(Child(Master::UIGameplay->uiRoot.get(), "PauseButton"), "pause"));
        ASSERT_TRUE(TapInDialog("PauseGame", "ReplayButton"));
        ASSERT_TRUE(Until([] { return !InBattle(); }, 3));
        ASSERT_TRUE(Until(InBattle, 10)) << "the replay starts level 3 again";
    }
    EXPECT_EQ(Wallet().Energy(), 0);
    ASSERT_TRUE(PlayOutToResult()) << "level 3 reaches its result";
    ASSERT_FALSE(Result()->victory());
    ASSERT_TRUE(window.Shot("16-defeat"));
    EXPECT_EQ(GoldStarsOnResult(), 0) << "no star is won";
    EXPECT_FALSE(Child(Result()->gameObject(), "NextButton")) << "a defeat offers no next level";

    // ---- The replay without energy opens the energy dialog; too few gems for a refill lead to
    // the shop.
    ASSERT_TRUE(ResultButton("ReplayButton"));
    ASSERT_TRUE(Until([] { return OpenDialog("FillEnergyDialog") != nullptr; }, 5)) << "the energy dialog";
    Wait(0.8);
    ASSERT_TRUE(window.Shot("17-energy"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f);
    auto* price = Child(OpenDialog("FillEnergyDialog"), "GemValue")->GetComponent<engine::ui::Label>();
    EXPECT_EQ(price->text, std::to_string(5 * Wallet().GemPerEnergy()));
    const int gems = Wallet().Gem();
    ASSERT_LT(gems, 5 * Wallet().GemPerEnergy());
    ASSERT_TRUE(Tap(Child(OpenDialog("FillEnergyDialog"), "Button_UseGem"), "pay with gems"));
    ASSERT_TRUE(Until(InMenu, 10)) << "too few gems leave for the menu";
    Wait(1.5);
    EXPECT_EQ(Master::UIMenu->currentPanel, 4) << "the menu opens on the shop";
    ASSERT_TRUE(window.Shot("18-shop"));
    const testing_support::FrameSample shop = window.current();
    EXPECT_TRUE(Panel(4)->activeInHierarchy());
    EXPECT_GT(window.ChangedSincePrevious(kWholeScreen), 0.3f);
    EXPECT_EQ(Text(Master::UIMenu->energyLabel), "0/5");
    EXPECT_EQ(Wallet().Gem(), gems) << "nothing was paid";

    // Ten gems for a watched advert, twice: the first touch of the product plays the advert, the
    // next one hands the gems out.
    auto* agent = static_cast<framework::UnityAdsAgent*>(framework::QezAD::Inst()->Agent(framework::EnAdType::Unity));
    ASSERT_TRUE(agent);
    GameObject* product = nullptr;
    for (engine::Transform* cell : Child(Panel(4), "Products")->transform()->children())
        if (auto* c = cell->gameObject()->GetComponent<game::ProductController>();
            c && c->productData.ProductID == "gem_01")
            product = cell->gameObject();
    ASSERT_TRUE(product);
    auto* productPrice = Child(product, "PriceLabel")->GetComponent<engine::ui::Label>();
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(Until([&] { return agent->isReady; }, 5)) << "an advert has loaded";
        EXPECT_EQ(productPrice->text, "AD (0/1)");
        ASSERT_TRUE(Tap(product, "the ten gems"));
        ASSERT_TRUE(WatchAdvert("19-advert-" + std::to_string(round), [&] { return productPrice->text == "收下"; }))
            << "the advert counts for the product";
        const int before = Wallet().Gem();
        ASSERT_TRUE(Tap(product, "the ten gems, to take them"));
        ASSERT_TRUE(TapInDialog("GotRewardDialog", "Button_Yes"));
        EXPECT_EQ(Wallet().Gem(), before + 10);
        ASSERT_TRUE(Until([] { return !OpenDialog("GotRewardDialog"); }, 3));
    }
    tw.Step(3);
    ASSERT_TRUE(window.Shot("19-gems-bought"));
    EXPECT_EQ(Text(Master::UIMenu->gemLabel), std::to_string(gems + 20));
    EXPECT_GT(window.current().ChangedShare(shop, TopBar(Master::UIMenu->gemLabel)), 0.02f)
        << "the gem count is drawn anew";
    EXPECT_EQ(window.current().ChangedShare(shop, TopBar(Master::UIMenu->starLabel)), 0.0f);
    const testing_support::FrameSample gemsBought = window.current();

    // ---- The energy button: one point for a watched advert.
    ASSERT_TRUE(Until([&] { return agent->isReady; }, 5)) << "an advert has loaded";
    ASSERT_TRUE(MenuButton("PlusEnergyButton"));
    ASSERT_TRUE(TapInDialog("FillEnergyDialog", "Button_Advert"));
    ASSERT_TRUE(WatchAdvert("20-advert", [] { return Wallet().Energy() == 1; })) << "the advert pays one energy";
    ASSERT_TRUE(Until([] { return !OpenDialog("FillEnergyDialog"); }, 3));
    tw.Step(3);
    ASSERT_TRUE(window.Shot("20-refilled"));
    EXPECT_EQ(Text(Master::UIMenu->energyLabel), "1/5");
    EXPECT_GT(window.current().ChangedShare(gemsBought, TopBar(Master::UIMenu->energyLabel)), 0.02f)
        << "the energy is drawn anew";

    // ---- A quest claimed: the gems gained complete quest "08", further down the list, which the
    // real pointer scrolls up.
    ASSERT_TRUE(OpenMenuPanel("BackButton", 0));
    ASSERT_TRUE(OpenMenuPanel("QuestButton", 3));
    ASSERT_TRUE(window.Shot("21-quests"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.3f);
    GameObject* questRow = nullptr;
    for (engine::Transform* row : Child(Panel(3), "ListQuests")->transform()->children())
        if (auto* item = row->gameObject()->GetComponent<game::QuestItemController>();
            item && item->questData.QuestID == "08")
            questRow = row->gameObject();
    ASSERT_TRUE(questRow);
    ASSERT_TRUE(questRow->GetComponent<game::QuestItemController>()->isComplete);
    GameObject* questTouch = Child(questRow, "BG");
    for (int drag = 0; drag < 4 && !window.TouchReaches(window.ScreenOf(questTouch), questTouch); ++drag) {
        ASSERT_TRUE(window.Drag({640, 200}, {640, 500}, 6));
        Wait(1.5);  // the list settles
    }
    ASSERT_TRUE(window.Shot("22-quests-scrolled"));
    EXPECT_GT(window.ChangedSincePrevious(kCentre), 0.2f) << "the list moved";
    const int starsBefore = Wallet().Star(), gemsBefore = Wallet().Gem();
    ASSERT_TRUE(Tap(questTouch, "the quest row"));
    ASSERT_TRUE(TapInDialog("GotRewardDialog", "Button_Yes"));
    EXPECT_EQ(Wallet().Star(), starsBefore + 100);
    EXPECT_EQ(Wallet().Gem(), gemsBefore + 2);
    EXPECT_EQ(Prefs::GetInt("CurrentStepQuest_08"), 1);
    ASSERT_TRUE(Until([] { return !OpenDialog("GotRewardDialog"); }, 3));
    tw.Step(3);
    ASSERT_TRUE(window.Shot("23-claimed"));
    EXPECT_GT(window.ChangedSincePrevious(TopBar(Master::UIMenu->starLabel)), 0.02f) << "the star count is drawn anew";

    // ---- Back to the map, then to the title.
    ASSERT_TRUE(OpenMenuPanel("BackButton", 0));
    ASSERT_TRUE(window.Shot("24-map"));
    const testing_support::FrameSample mapAtTheEnd = window.current();
    const Vec2 starLabelAt = window.ScreenOf(Master::UIMenu->starLabel->gameObject());
    const Vec2 gemLabelAt = window.ScreenOf(Master::UIMenu->gemLabel->gameObject());
    const int finalStars = Wallet().Star(), finalGems = Wallet().Gem();
    // The back button is hidden on the map: from a panel, pressed twice in a row (the second
    // time while the doors are still closing on the way home), it leads to the title.
    ASSERT_TRUE(OpenMenuPanel("SkillButton", 2));
    GameObject* back = Child(Master::UIMenu->uiRoot.get(), "BackButton");
    ASSERT_TRUE(Tap(back, "back"));
    tw.Step(4);
    ASSERT_TRUE(Tap(back, "back, again"));
    ASSERT_TRUE(Until([] { return Scene() == game::kFirstMenuScene; }, 10)) << "the back button leads to the title";
    Wait(1.5);
    ASSERT_TRUE(window.Shot("25-title-again"));
    EXPECT_GT(window.ChangedSincePrevious(kWholeScreen), 0.3f);

    // ---- The game quits; what it stored is what the session earned.
    tw.world().SendApplicationQuit();
    window.Close();
    game_testing::ResetGameProcessState();
    tw.world().Clear();
    tw.ReloadPrefs();  // as the next start reads them from disk
    EXPECT_EQ(Prefs::GetInt("Star"), finalStars);
    EXPECT_EQ(Prefs::GetInt("Gem"), finalGems);
    EXPECT_EQ(Prefs::GetInt("Energy"), 1);
    EXPECT_EQ(Prefs::GetInt("LastLevel"), 2);
    EXPECT_EQ(Prefs::GetInt("StarAtLevel_1"), 3);
    EXPECT_EQ(Prefs::GetInt("StarAtLevel_2"), 3);
    EXPECT_EQ(Prefs::GetInt("StarAtLevel_3"), 0);
    EXPECT_EQ(Prefs::GetInt(game::UnitDataController::UpgradeKey("01", "Damage")), 1);
    EXPECT_EQ(Prefs::GetInt("CurrentStepQuest_08"), 1);
    EXPECT_EQ(Prefs::GetInt("gem_01_ADCOUNT"), 0);
    EXPECT_EQ(Prefs::GetInt("TimesPlay"), 5);
    EXPECT_EQ(Prefs::GetInt("TimesLevelComplete"), 2);
    EXPECT_EQ(Prefs::GetInt("Privacy"), 1);
    const std::string save =
        framework::SaveFile::ReadPlaintext(framework::QezLocalSave::PATH(), framework::QezLocalSave::Password());
    EXPECT_NE(save.find("\"name\" : \"Tom9\""), std::string::npos) << save;
    auto adverts = framework::QezLocalSave::Load<framework::ADPlayData>(framework::ADPlayData::kSaveKey);
    ASSERT_TRUE(adverts) << save;
    EXPECT_EQ(adverts->count, 3) << "the three adverts watched today";

    // ---- Started again on the same data folder: straight to the title, then the same wallet,
    // stars and open levels on the map.
    ASSERT_TRUE(window.Open()) << window.error();
    game::BuildFirstScene(tw.world());
    ASSERT_TRUE(Until([] { return Scene() == game::kFirstMenuScene; }, 15)) << "a returning player sees the title";
    EXPECT_TRUE(UIController::Dialog::listDialogShowing.empty()) << "no first-run question again";
    Wait(1.5);
    ASSERT_TRUE(Tap(Child(GameObject::Find("UI Root"), "R_Play_Button"), "play"));
    ASSERT_TRUE(Until(InMenu, 10));
    Wait(2);
    ASSERT_TRUE(window.Shot("26-restarted-map"));
    EXPECT_EQ(Wallet().Star(), finalStars);
    EXPECT_EQ(Wallet().Gem(), finalGems);
    EXPECT_EQ(Master::LevelData->lastLevel, 2);
    EXPECT_EQ(Text(Master::UIMenu->starLabel), std::to_string(finalStars));
    EXPECT_EQ(Text(Master::UIMenu->gemLabel), std::to_string(finalGems));
    EXPECT_EQ(Text(Master::UIMenu->energyLabel), "1/5");
    EXPECT_EQ(window.current().ChangedShare(mapAtTheEnd, ScreenRect::Around(starLabelAt, 120, 40)), 0.0f)
        << "the star count is drawn as before";
    EXPECT_EQ(window.current().ChangedShare(mapAtTheEnd, ScreenRect::Around(gemLabelAt, 120, 40)), 0.0f)
        << "the gem count is drawn as before";
    EXPECT_TRUE(LevelIsOpen(1) && LevelIsOpen(2) && LevelIsOpen(3));
    EXPECT_TRUE(LevelIsLocked(4));
    EXPECT_TRUE(StripIsGold(1));
    EXPECT_TRUE(StripIsGold(2));
    EXPECT_LT(window.current().ChangedShare(mapAtTheEnd, {0, 100, 1280, 520}), 0.05f) << "the map looks as it did";
}

}  // namespace
