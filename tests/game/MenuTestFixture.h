#pragma once
// The real menu scene reached the way a player reaches it: the start scene runs its start-up and
// hands over to "Menu". Progress is stored in the preference store first, as a save would hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/Controls.h"
#include "StartUpSupport.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/Scenes.h"
#include "game/battle/GameplayController.h"
#include "game/battle/LaneController.h"
#include "game/battle/LevelCompleteDialog.h"
#include "game/battle/PlayScene.h"
#include "game/menus/HomePanelController.h"
#include "game/menus/MenuScene.h"
#include "game/menus/UIControllerMenu.h"
#include "game/shell/Master.h"
#include "game/shell/PlayerData.h"
#include "game/shell/Scenes.h"
#include "game/shell/StatsController.h"
#include "game/shell/UIController.h"
#include "tests/game/CloseAnnouncements.h"
#include "tests/game/GameTestWorld.h"

namespace menutest {

using engine::GameObject;
using game::Master;
using game::UIControllerMenu;
namespace ui = engine::ui;

class MenuFixture : public ::testing::Test {
protected:
    game_testing::GameTestWorld tw;

    void SetUp() override {
        game::RegisterScenes(tw.world());
        game::RegisterPlayScene(tw.world());
    }
    void TearDown() override { engine::Log::SetEnabled(true); }

    // Stored values the services read when they wake.
    void Store(const std::map<std::string, int>& values) {
        for (auto& [k, v] : values) engine::Prefs::SetInt(k, v);
        engine::Prefs::Save();
    }

    // Runs the start scene until the menu has started (its first frame drawn), pressing the
    // title screen's play button on the way.
    void EnterMenu() {
        startup_support::ReturningPlayer();
        game::BuildFirstScene(tw.world());
        // The start-up switches the log off outside development channels; the tests read it.
        ASSERT_TRUE(tw.StepUntil(
            [] {
                engine::Log::SetEnabled(true);
                startup_support::PressPlayOnTitle();
                return engine::SceneManager::ActiveSceneName() == game::kMenuScene && Master::UIMenu;
            },
            600))
            << "the start scene did not hand over to the menu";
        tw.Step(2);
    }

    UIControllerMenu* menu() { return Master::UIMenu.get(); }
    GameObject* panel(int i) { return menu()->panels.at(static_cast<size_t>(i)).get(); }
    template <class T>
    T* PanelController(int i) {
        return panel(i)->GetComponent<T>();
    }
    GameObject* Find(const std::string& name, GameObject* under = nullptr) {
        GameObject* root = under ? under : menu()->uiRoot.get();
        return Master::GetChildByName(root, name);
    }
    // The screen point of an object's origin, through the menu's UI camera.
    engine::Vec2 ScreenOf(GameObject* go) { return menu()->camera->WorldToScreenPoint(go->transform()->position()); }
    void TapOn(GameObject* go) {
        ASSERT_NE(go, nullptr);
        tw.Tap(ScreenOf(go));
        tw.Step();
    }
    // Opens a panel through its button on the home panel and waits for the doors.
    void OpenThroughDoors(const std::string& buttonName) {
        TapOn(Find(buttonName));
        tw.StepSeconds(1.6);
    }
    static bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }

    // In a battle entered from the map: the screen point of an object through the battle camera,
    // a drag (press, three moves, release), a unit card dragged onto a slot, the result dialog.
    engine::Vec2 BattleScreenOf(GameObject* go) {
        return Master::Gameplay->camera->WorldToScreenPoint(go->transform()->position());
    }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        tw.PointerDown(from);
        tw.Step();
        for (int k = 1; k <= 3; ++k) {
            tw.MovePointer(from + (to - from) * (static_cast<float>(k) / 3));
            tw.Step();
        }
        tw.PointerUp(to);
        tw.Step();
    }
    // Drags the card of `unitID` onto slot `position` of `lane`.
    void Place(const std::string& unitID, int lane, int position) {
        GameObject* card = Master::GetChildByName(Master::Gameplay->gameplayRoot.get(), "UnitSelect_" + unitID);
        GameObject* row = Master::Lane->positionOfLane.at(lane).get();
        GameObject* slot = Master::GetChildByName(row, "Position_" + std::to_string(position));
        ASSERT_TRUE(card && slot);
        Drag(BattleScreenOf(card), BattleScreenOf(slot));
    }
    game::LevelCompleteDialog* Result() {
        for (auto& r : game::UIController::Dialog::listDialogShowing)
            if (GameObject* d = r.get())
                if (auto* c = d->GetComponent<game::LevelCompleteDialog>()) return c;
        return nullptr;
    }
    // In level 1 just loaded: once the doors are open, one unit at the head of each lane wins
    // it; returns when the result dialog's buttons answer.
    void WinLevelOneWithTwoUnits() {
        ASSERT_TRUE(tw.StepUntil([] { return Master::isGameStart; }, 300));
        tw.Step(30);
        Place("01", 1, 1);
        tw.Step(165);
        Place("01", 2, 1);
        ASSERT_TRUE(tw.StepUntil(
            [this] {
                game::testing::CloseAnnouncements();
                return Result() && Result()->canClick();
            },
            400 * 60));
    }
    game::StatsController* stats() { return Master::Stats.get(); }
};

// A screen size for the layout tests, named for the test's ID.
struct Size {
    const char* name;
    int width, height;
};
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }
// 4:3, 16:9 and 21:9, each 720 pixels high:
// INSTANTIATE_TEST_SUITE_P(Ratios, X, ::testing::ValuesIn(kRatios), SizeName).
inline const Size kRatios[] = {{"r4x3", 960, 720}, {"r16x9", 1280, 720}, {"r21x9", 1680, 720}};
inline std::string SizeName(const ::testing::TestParamInfo<Size>& i) { return i.param.name; }

// The menu laid out on a null backend of the parameter's size (nothing is drawn).
class SizedMenuFixture : public MenuFixture, public ::testing::WithParamInterface<Size> {
protected:
    std::unique_ptr<engine::NullBackend> backend;
    float scale = 1;  // screen pixels per design pixel

    void SetUp() override {
        MenuFixture::SetUp();
        backend = std::make_unique<engine::NullBackend>(GetParam().width, GetParam().height);
        engine::Renderer::Attach(tw.world(), backend.get());
        scale = std::min(GetParam().width / 1280.0f, GetParam().height / 720.0f);
    }
    void TearDown() override {
        engine::Renderer::Detach(tw.world());
        MenuFixture::TearDown();
    }
};

}  // namespace menutest
