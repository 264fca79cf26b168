// Around a battle: a replay asked without energy, whose watched advert brings the player back to
// the dialog that asked; and the level-select dialog, which refuses a level past the catalogue.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "BattleFixture.h"
#include "framework/core/AppConfig.h"
#include "game/battle/LevelSelectDialog.h"
#include "game/battle/PauseGameDialog.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/menus/RewardDialogs.h"

namespace battletest {
namespace {

using engine::GameObject;
using game::Master;
using game::UIController;

template <class D>
D* OpenDialog() {
    for (auto& r : UIController::Dialog::listDialogShowing)
        if (GameObject* d = r.get(); d && !d->destroyPending())
            if (auto* c = d->GetComponent<D>()) return c;
    return nullptr;
}

// Presses and releases the pointer on `name` under `root`, as the dialogs' camera shows it.
void PressIn(Battle& b, GameObject* root, const char* name) {
    GameObject* go = Master::GetChildByName(root, name);
    ASSERT_NE(go, nullptr) << name;
    const engine::Vec2 at = UIController::Dialog::camera->WorldToScreenPoint(go->transform()->position());
    b.tw().PointerDown(at);
    b.tw().Step(1);
    b.tw().PointerUp(at);
    b.tw().Step(1);
}

// The dialog asking for the replay: the pause dialog, or the result of a lost battle.
GameObject* OpenOrigin(Battle& b, bool result) {
    if (!result) {
        Master::UIGameplay->PauseButton_OnClick();
        b.tw().StepSeconds(0.6);
        auto* pause = OpenDialog<game::PauseGameDialog>();
        return pause ? pause->gameObject() : nullptr;
    }
    b.driver().zombiesEscaped = 1;
    b.driver().CheckLevelComplete();
    b.tw().StepUntil(
        [] {
            auto* r = OpenDialog<game::LevelCompleteDialog>();
            return r && r->canClick();
        },
        60 * 10);
    auto* r = OpenDialog<game::LevelCompleteDialog>();
    return r && r->canClick() ? r->gameObject() : nullptr;
}

// The development channel pays a rewarded advert at once; the channel is restored afterwards.
struct AdvertsPayAtOnce {
    std::string before = framework::AppConfig::Inst()->ChannelName();
    AdvertsPayAtOnce() { framework::AppConfig::Inst()->SetChannelName("Development"); }
    ~AdvertsPayAtOnce() { framework::AppConfig::Inst()->SetChannelName(before); }
};

TEST(EconomyBattle, AnAdvertForAReplayBringsBackTheDialogThatAskedForIt) {
    struct Case {
        const char* what;
        bool result;
    };
    for (Case c : {Case{"pause dialog", false}, Case{"result dialog", true}}) {
        SCOPED_TRACE(c.what);
        Battle b(1);
        AdvertsPayAtOnce adverts;
        ASSERT_TRUE(b.tw().StepUntil([] { return Master::isGameStart; }, 600));
        GameObject* origin = OpenOrigin(b, c.result);
        ASSERT_NE(origin, nullptr);
        Master::Stats->timeRemainingCountdownEnergy = 100000;
        Master::Stats->SetEnergy(0);
        const int plays = Master::Stats->TimesPlay();

        PressIn(b, origin, "ReplayButton");
        b.tw().StepSeconds(0.7);
        auto* refill = OpenDialog<game::FillEnergyDialog>();
        ASSERT_NE(refill, nullptr) << "no energy: the energy dialog opens";
        EXPECT_EQ(b.tw().world().timeScale(), 0.0f);
        PressIn(b, refill->gameObject(), "Button_Advert");
        b.tw().StepSeconds(1.5);
        EXPECT_EQ(OpenDialog<game::FillEnergyDialog>(), nullptr);
        EXPECT_EQ(Master::Stats->Energy(), 1);
        EXPECT_EQ(Master::Stats->TimesPlay(), plays) << "the advert starts nothing by itself";
        EXPECT_EQ(b.tw().world().activeScene(), "Play");

        // The dialog the player came from is back, and its replay is one press away.
        ASSERT_EQ(UIController::Dialog::listDialogShowing.size(), 1u);
        ASSERT_EQ(UIController::Dialog::listDialogShowing.back().get(), origin);
        engine::Ref<game::GameplayController> before = Master::Gameplay;
        PressIn(b, origin, "ReplayButton");
        ASSERT_TRUE(b.tw().StepUntil([&] { return !before && Master::IsLive(Master::Gameplay); }, 300))
            << "the replay starts the battle again";
        b.tw().StepSeconds(1);
        EXPECT_EQ(Master::Stats->TimesPlay(), plays + 1);
        EXPECT_EQ(Master::Stats->Energy(), 0);
    }
}

TEST(EconomyBattle, TheLevelSelectDialogRefusesALevelPastTheCatalogue) {
    Battle b(1);
    b.tw().StepSeconds(2);
    const int last = Master::LevelData->totalLevel;
    ASSERT_GT(last, 1);
    const int energy = Master::Stats->Energy();
    const int plays = Master::Stats->TimesPlay();
    for (int level : {999, last + 1}) {
        SCOPED_TRACE(level);
        try {
            Master::UI->ShowDialog("LevelSelectDialog", 0.4f, {std::to_string(level)});
            ADD_FAILURE() << "level " << level << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("levels 1 to " + std::to_string(last)), std::string::npos) << e.what();
        }
        b.tw().StepSeconds(1.5);
        EXPECT_EQ(Master::LevelData->currentLevel, 1);
    }
    EXPECT_EQ(Master::Stats->Energy(), energy);
    EXPECT_EQ(Master::Stats->TimesPlay(), plays);

    // The catalogue's last level is still offered.
    GameObject* go = Master::UI->ShowDialog("LevelSelectDialog", 0.4f, {std::to_string(last)});
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<game::LevelSelectDialog>()->levelIndex, last);
}

}  // namespace
}  // namespace battletest
