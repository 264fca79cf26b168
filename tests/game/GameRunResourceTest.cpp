// A player's run through the menus and a won battle, drawn through the null backend: the engine
// reports no missing image, sound, template, scene, clip file or state on the way, and the
// sounds a player hears include the ones chosen at run time (the placement sound "snd_unitSet1"
// or "2", a unit's shot, an upgraded unit's own shot).
#include "MenuTestFixture.h"

#include <set>

#include "BattleFixture.h"
#include "ResourceWalkSupport.h"
#include "engine/Audio.h"
#include "game/battle/UnitController.h"
#include "game/shell/AudioController.h"
#include "tests/game/CloseAnnouncements.h"

namespace {

using engine::GameObject;
using game::Master;

// Every clip heard on the game's sound-effect source, gathered at the end of each frame.
class Listener {
public:
    explicit Listener(engine::World& world) : world_(world) {
        id_ = world.AddSystem(engine::Stage::EndOfFrame, [this] {
            if (!Master::IsLive(Master::Audio)) return;
            if (auto* source = Master::Audio->audioSource_OneShot.get())
                for (auto& s : source->playing()) heard.insert(s.clip);
        });
    }
    ~Listener() { world_.RemoveSystem(id_); }
    bool Heard(const std::string& clip) const { return heard.count(clip) > 0; }
    std::set<std::string> heard;

private:
    engine::World& world_;
    int id_ = 0;
};

class GameRunResources : public menutest::MenuFixture {
protected:
    engine::NullBackend backend;
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Renderer::Attach(tw.world(), &backend);
    }
    void TearDown() override {
        engine::Renderer::Detach(tw.world());
        MenuFixture::TearDown();
    }
    std::vector<std::string> Missing() {
        engine::Log::SetEnabled(true);
        return resource_walk::MissingResourceLines(tw.logLines());
    }
};

TEST_F(GameRunResources, MenusAndAWonBattleLogNoMissingResource) {
    Listener listener(tw.world());
    EnterMenu();
    tw.StepSeconds(1.5);

    // Every panel of the menu, each left with the top bar's back button.
    for (const char* button : {"UnitButton", "SkillButton", "QuestButton", "ShopButton", "LibraryButton"}) {
        OpenThroughDoors(button);
        tw.StepSeconds(1);
        EXPECT_TRUE(Missing().empty()) << "after " << button << ":" << resource_walk::Join(Missing());
        TapOn(Find("BackButton"));
        tw.StepSeconds(1.6);
        ASSERT_EQ(menu()->currentPanel, 0) << "the back button did not bring the home panel back from " << button;
    }

    // Level 1 from the map, won with one unit at the head of each lane.
    TapOn(Find("LevelSelect_1", panel(0)));
    ASSERT_TRUE(
        tw.StepUntil([] { return engine::SceneManager::ActiveSceneName() == "Play" && Master::Gameplay; }, 300));
    WinLevelOneWithTwoUnits();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Result()->victory());

    // Back to the map through the result dialog.
    GameObject* menuButton = Master::GetChildByName(Result()->gameObject(), "MenuButton");
    ASSERT_NE(menuButton, nullptr);
    tw.Tap(game::UIController::Dialog::camera->WorldToScreenPoint(menuButton->transform()->position()));
    ASSERT_TRUE(tw.StepUntil(
        [] { return engine::SceneManager::ActiveSceneName() == game::kMenuScene && Master::UIMenu; }, 300));
    tw.StepSeconds(1.5);

    EXPECT_TRUE(Missing().empty()) << "missing resources logged:" << resource_walk::Join(Missing());
    EXPECT_TRUE(listener.Heard("snd_unitSet1") || listener.Heard("snd_unitSet2")) << "no placement sound";
    for (const char* clip : {"snd_unitShoot_01", "snd_click", "snd_transition", "snd_victory_2"})
        EXPECT_TRUE(listener.Heard(clip)) << clip;
}

// A unit levelled up in the battle shoots with its own "_upgraded" clip.
TEST(UpgradedUnitSound, AnUpgradedUnitPlaysItsUpgradedShot) {
    battletest::Battle b(1);
    Listener listener(b.tw().world());
    ASSERT_TRUE(b.tw().StepUntil([] { return Master::isGameStart; }, 600));
    b.Place("01", 1, 1);
    b.tw().Step(165);
    b.Place("01", 2, 1);
    int units = 0;
    for (int lane = 1; lane <= 2; ++lane)
        b.lanes().ForEachCharacterInLaneByTag(lane, "Unit", [&](GameObject* u) {
            u->GetComponent<game::UnitController>()->status.IsUpgraded = true;
            ++units;
        });
    ASSERT_EQ(units, 2);
    listener.heard.clear();
    EXPECT_TRUE(b.tw().StepUntil([&] { return listener.Heard("snd_unitShoot_01_upgraded"); }, 60 * 60))
        << "heard " << resource_walk::Join({listener.heard.begin(), listener.heard.end()});
    EXPECT_FALSE(listener.Heard("snd_unitShoot_01")) << "an upgraded unit shot with the plain clip";
}

}  // namespace
