// The framework kit's enemy-info panel and values widget in the real menu, opened through
// QezUIManager as a game built on the kit opens them: the enemy's name, ability, four stat bars
// and card picture; the pause while it is open "in gameplay", lifted however it closes; data of
// another kind; and the values widget's parts. Drawn by the offscreen backend, the bars fill
// their tracks to each stat's share (FERROWICK_SCREENSHOT_DIR keeps the frames for a look).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "framework/ui/QezUIManager.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/UIEnemyInfoDialogPanel.h"
#include "game/menus/ValuesWidget.h"
#include "game/shell/Nodes.h"
#include "game/shell/UiTemplates.h"
#include "tests/engine/DrawingFixtures.h"
#include "tests/game/MenuTestFixture.h"

namespace {

using engine::GameObject;
using framework::QezUIManager;
using framework::UIConfigs;
using framework::UILayer;
using game::Master;
using game::UIEnemyInfoDialogPanel;
using game::UIEnemyInfoDialogPanelData;
using StatsType = game::EnemyDataController::StatsType;
namespace ui = engine::ui;

// The one key under which the panel is registered, opened, looked up and closed; it has to be the
// same in all of those calls.
constexpr int kEnemyPanelKey = 61;

// Enters the real menu and then builds a small kit UI beside it: a root with its own camera and
// canvas, one popup layer, and a manager that knows just that layer. Tests open the panel through
// Open and look it up again through Panel, which turns null once the panel has gone.
class KitEnemyPanelTest : public menutest::MenuFixture {
protected:
    QezUIManager* manager = nullptr;
    GameObject* popupParent = nullptr;
    engine::Camera* kitCamera = nullptr;
    std::unique_ptr<engine::Backend> backend;  // only where the frames are drawn

    // SetUp asks this to decide whether to open a backend. The override is reached because the
    // test framework calls SetUp after the whole fixture has been constructed.
    virtual bool Draws() const { return false; }
    void SetUp() override {
        MenuFixture::SetUp();
        // The backend is opened before the menu is entered, so the menu itself is drawn and its
        // pixels can be read before a panel covers them.
        if (Draws()) {
            std::string error;
            backend = testing_support::OpenOffscreen(tw.world(), error);
            ASSERT_TRUE(backend) << error;
        }
        EnterMenu();
        tw.StepSeconds(1.5);  // the doors have opened
        // The registered panels are static state, shared by all tests in the process, so they are
        // cleared here before adding and again in TearDown.
        UIConfigs::Clear();
        UIConfigs::AddUIConfig({kEnemyPanelKey, game::kEnemyInfoPanelTemplate, UILayer::Popup});
        // The kit's layer roots: one canvas above the menu's UI, its popup layer inside.
        GameObject* root = game::Node("KitUIRoot", nullptr, engine::ui::kUILayer);
        root->DontDestroyOnLoad();
        kitCamera = game::Node("Camera", root, engine::ui::kUILayer)->AddComponent<engine::Camera>();
        kitCamera->depth = game::kSceneUiCameraDepth + 6;
        root->AddComponent<ui::Canvas>();
        popupParent = game::Node("PopupLayer", root, engine::ui::kUILayer);
        // Created inactive, so that layerConfigs is filled in before SetActive wakes the manager.
        GameObject* go = GameObject::Create("UIManager", nullptr, false);
        manager = go->AddComponent<QezUIManager>();
        manager->layerConfigs = {{UILayer::Popup, popupParent->ref(), 40}};
        go->SetActive(true);
    }
    void TearDown() override {
        UIConfigs::Clear();
        // A test that stops early with the panel open in gameplay would otherwise leave the time
        // scale at 0.
        engine::World::Require().SetTimeScale(1);
        // Done while the world still exists, that is, before the base TearDown, and skipped when
        // no backend was opened.
        if (backend) engine::Renderer::Detach(tw.world());
        MenuFixture::TearDown();
    }

    // The flag inGamePlay asks for the pause, and onClose is the opener's step. The result is null
    // when no panel of this type is open after the three steps, so callers check it first.
    UIEnemyInfoDialogPanel* Open(const std::string& id, bool inGamePlay, std::function<void()> onClose = nullptr) {
        QezUIManager::OpenPanel(kEnemyPanelKey, 1,
                                std::make_shared<UIEnemyInfoDialogPanelData>(id, inGamePlay, std::move(onClose)));
        tw.Step(3);  // loaded, started, its picture arrived
        return Panel();
    }
    UIEnemyInfoDialogPanel* Panel() const {
        // A dynamic_cast of null gives null, so a closed panel and a panel of another type both
        // read as null here.
        return dynamic_cast<UIEnemyInfoDialogPanel*>(manager->GetPanel(kEnemyPanelKey));
    }
    static game::EnemyDataController::EnemyData Record(const std::string& id) {
        auto r = Master::EnemyData->GetEnemyDataByID(id);
        // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A missing record fails the test and an empty one is returned, so the caller can
        // go on.
        EXPECT_TRUE(r) << id;
        return r.value_or(game::EnemyDataController::EnemyData{});
    }
    // The fill's width a share of the bar's track gives: both truncated, as the bar computes it.
    static float FillWidth(const framework::QezHFillBar* bar) { return bar->mFill->sizeDelta().x; }
    static float TrackWidth(const framework::QezHFillBar* bar) { return std::trunc(bar->mBackground->rect().width); }
    // Works out the fill from the catalogue's percentage. A track 250.6 wide counts as 250, and a
    // stat at 33 % fills trunc(82.5) = 82. A failed ASSERT leaves this helper but not the test
    // that called it.
    static void ExpectBar(const framework::QezHFillBar* bar, StatsType stat, float value) {
        ASSERT_NE(bar, nullptr);
        const float share = Master::EnemyData->CalcPercentStatsValue(stat, value) / 100;
        // A track without width would make the next comparison pass as 0 against 0.
        EXPECT_GT(TrackWidth(bar), 200);
        EXPECT_FLOAT_EQ(FillWidth(bar), std::trunc(TrackWidth(bar) * share));
        EXPECT_EQ(bar->mFill->GetComponent<ui::Widget>()->enabled(), FillWidth(bar) > 0);
    }
    static float TimeScale() { return engine::Time::timeScale(); }
};

// Texts and bars are compared with the game's own enemy records, not with literals, so edited
// enemy data does not break the test. Every enemy gets a newly opened panel, since the loop waits
// for the close to finish.
TEST_F(KitEnemyPanelTest, ShowsEachEnemysNamePictureAbilityAndStatShares) {
    for (const char* id : {"01", "04", "09"}) {
        SCOPED_TRACE(id);
        int closed = 0;
        UIEnemyInfoDialogPanel* p = Open(id, false, [&] { ++closed; });
        ASSERT_NE(p, nullptr);
        const auto record = Record(id);
        ASSERT_TRUE(p->uiData);
        EXPECT_EQ(p->uiData->enemyID, id);
        ASSERT_TRUE(p->enemyData);
        EXPECT_EQ(p->enemyData->EnemyID, id);
        EXPECT_EQ(p->R_Name_Text->text, record.EnemyName);
        EXPECT_EQ(p->R_Ability_Text->text, record.Ability);
        EXPECT_FALSE(record.Ability.empty());
        ExpectBar(p->R_Health_QezHFillBar.get(), StatsType::Health, record.Health);
        ExpectBar(p->R_Damage_QezHFillBar.get(), StatsType::Damage, record.Damage);
        ExpectBar(p->R_MoveSpeed_QezHFillBar.get(), StatsType::MoveSpeed, record.MoveSpeed);
        ExpectBar(p->R_AttackSpeed_QezHFillBar.get(), StatsType::AttackSpeed, record.AttackSpeed);
        EXPECT_EQ(p->R_Card_Image->image(), std::string("Textures/Characters/Enemies/Enemy_") + id + "/Card");
        EXPECT_TRUE(p->R_Card_Image->hasImage());
        EXPECT_FLOAT_EQ(p->R_Card_Image->color.a, 1);
        EXPECT_EQ(p->gameObject()->transform()->parent(), popupParent->transform());
        EXPECT_FLOAT_EQ(TimeScale(), 1) << "the menu keeps running";

        // The close button fades the panel out; the opener's step runs when it has gone.
        p->R_Close_Button->Click();
        tw.StepSeconds(0.1);
        // A tenth of a second into the close the panel must still exist and the opener's step must
        // not have run; both change by the half second.
        EXPECT_EQ(closed, 0);
        EXPECT_TRUE(Panel());
        tw.StepSeconds(0.4);
        EXPECT_FALSE(Panel());
        EXPECT_TRUE(manager->queue().empty());
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(KitEnemyPanelTest, InGameplayItPausesUntilItClosesHoweverItCloses) {
    struct Case {
        const char* name;
        std::function<void(QezUIManager*, UIEnemyInfoDialogPanel*)> close;
    };
    // All closers take the manager and the panel, and each uses the one it needs, so one loop can
    // run the three ways of closing.
    const Case cases[] = {
        {"close button", [](QezUIManager*, UIEnemyInfoDialogPanel* p) { p->R_Close_Button->Click(); }},
        {"the manager", [](QezUIManager* m, UIEnemyInfoDialogPanel*) { m->CloseUI(kEnemyPanelKey); }},
        {"close all", [](QezUIManager* m, UIEnemyInfoDialogPanel*) { m->CloseAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int opener = 0;
        // The opener's step is passed here as in the menu test, but with inGamePlay set it must
        // not be called: the counter stays at 0, where the menu test gets 1.
        UIEnemyInfoDialogPanel* p = Open("02", true, [&] { ++opener; });
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(TimeScale(), 0);
        EXPECT_EQ(p->R_Name_Text->text, Record("02").EnemyName) << "filled while the game stands still";
        EXPECT_TRUE(p->R_Card_Image->hasImage());
        // A whole second passes with the panel open, to show that the pause lasts and is not
        // lifted by the panel's opening.
        tw.StepSeconds(1);
        EXPECT_FLOAT_EQ(TimeScale(), 0);
        c.close(manager, p);
        // The close has to finish even though it starts while the time scale is 0.
        tw.StepSeconds(0.5);
        EXPECT_FALSE(Panel());
        EXPECT_FLOAT_EQ(TimeScale(), 1);
        EXPECT_EQ(opener, 0) << "the step that restarts time takes the opener's place";
    }
}

TEST_F(KitEnemyPanelTest, DataOfAnotherKindOrAnUnknownEnemyShowsAnEmptyCardWithoutPausing) {
    // Shares just the base class with the data the panel expects, so the panel ends up with no
    // uiData and no enemy record.
    struct Other : framework::QezPanelData {};
    QezUIManager::OpenPanel(kEnemyPanelKey, 1, std::make_shared<Other>());
    tw.Step(3);
    UIEnemyInfoDialogPanel* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->uiData);
    EXPECT_FALSE(p->enemyData);
    EXPECT_EQ(p->R_Name_Text->text, "");
    EXPECT_FLOAT_EQ(FillWidth(p->R_Health_QezHFillBar.get()), 0);
    EXPECT_FALSE(p->R_Health_QezHFillBar->mFill->GetComponent<ui::Widget>()->enabled()) << "an empty bar draws no fill";
    // With no record the card is hidden through its alpha, so an earlier or default picture cannot
    // show.
    EXPECT_FLOAT_EQ(p->R_Card_Image->color.a, 0);
    EXPECT_FLOAT_EQ(TimeScale(), 1);
    EXPECT_TRUE(tw.LogContains("UIEnemyInfoDialogPanel: no enemy record for id \"\""));

    // New data for the open panel: it shows that enemy; then an id the catalogue lacks.
    QezUIManager::OpenPanel(kEnemyPanelKey, 1, std::make_shared<UIEnemyInfoDialogPanelData>("03", false, nullptr));
    tw.Step(2);
    // Opening the key again while its panel is open hands the new data to the same panel and does
    // not make a second one.
    ASSERT_EQ(Panel(), p);
    EXPECT_EQ(p->R_Name_Text->text, Record("03").EnemyName);
    EXPECT_EQ(p->R_Card_Image->image(), "Textures/Characters/Enemies/Enemy_03/Card");
    // The pause follows the inGamePlay flag and not the lookup: id "99" has no record, yet time
    // stops, and the close below has to start it again.
    QezUIManager::OpenPanel(kEnemyPanelKey, 1, std::make_shared<UIEnemyInfoDialogPanelData>("99", true, nullptr));
    tw.Step(2);
    EXPECT_EQ(p->R_Name_Text->text, "");
    EXPECT_FLOAT_EQ(p->R_Card_Image->color.a, 0) << "the last enemy's picture does not stay";
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    QezUIManager::ClosePanel(kEnemyPanelKey);
    tw.Step(2);
    EXPECT_FLOAT_EQ(TimeScale(), 1);
}

// Instantiates the widget's template by itself, outside the kit's layers, and checks that every
// field points at the object carrying the field's own name.
TEST_F(KitEnemyPanelTest, ValuesWidgetBindsEachPartByName) {
    GameObject* go = engine::Resources::Instantiate(game::kValuesWidgetTemplate);
    ASSERT_NE(go, nullptr);
    auto* w = go->GetComponent<game::ValuesWidget>();
    ASSERT_NE(w, nullptr);
    struct Part {
        const char* name;
        GameObject* bound;
    };
    // The null checks turn an unbound field into a null entry, so the loop reports it by name
    // where a plain dereference would crash.
    const Part parts[] = {
        {"R_Star_Text", w->R_Star_Text ? w->R_Star_Text->gameObject() : nullptr},
        {"R_Star_Button", w->R_Star_Button ? w->R_Star_Button->gameObject() : nullptr},
        {"R_Gem_Text", w->R_Gem_Text ? w->R_Gem_Text->gameObject() : nullptr},
        {"R_Gem_Button", w->R_Gem_Button ? w->R_Gem_Button->gameObject() : nullptr},
        {"R_Energy_Text", w->R_Energy_Text ? w->R_Energy_Text->gameObject() : nullptr},
        {"R_Energy_Button", w->R_Energy_Button ? w->R_Energy_Button->gameObject() : nullptr},
        {"R_TimeCountdownEnergy_Text",
         w->R_TimeCountdownEnergy_Text ? w->R_TimeCountdownEnergy_Text->gameObject() : nullptr},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        ASSERT_NE(part.bound, nullptr);
        EXPECT_EQ(part.bound->name(), part.name);
        EXPECT_EQ(part.bound, w->GetComp(part.name));
    }
    EXPECT_NE(w->R_Star_Button->gameObject(), w->R_Gem_Button->gameObject());
}

// The same fixture with a backend to draw into. The base fixture's tests are bound to that class
// and do not run a second time here.
class KitEnemyPanelDrawTest : public KitEnemyPanelTest {
protected:
    bool Draws() const override { return true; }
    void Save(const std::string& name) const {
        // With the variable unset nothing is written and the test checks the same things.
        if (const char* out = std::getenv("FERROWICK_SCREENSHOT_DIR"))
            backend->SaveScreenshot(std::filesystem::path(out) / (name + ".png"));
    }
};

TEST_F(KitEnemyPanelDrawTest, TheBarsFillTheirTracksToEachStatsShareOverTheDimmedMenu) {
    // Read before any panel is open, as the reference for the same point once the veil covers it.
    const engine::Color menuSide = backend->ReadPixel(60, 360);
    int filledEnds = 0, emptyEnds = 0;
    for (const char* id : {"01", "09"}) {
        SCOPED_TRACE(id);
        UIEnemyInfoDialogPanel* p = Open(id, false);
        ASSERT_NE(p, nullptr);
        tw.StepSeconds(0.2);
        Save(std::string("kit-enemy-panel-") + id);
        // The sum of the three channels must drop below 60 % of the reference: a point summing to
        // 1.5 has to fall under 0.9.
        const engine::Color dimmed = backend->ReadPixel(60, 360);
        EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (menuSide.r + menuSide.g + menuSide.b) * 0.6f)
            << "the veil dims the menu";
        for (auto* bar : {p->R_Health_QezHFillBar.get(), p->R_Damage_QezHFillBar.get(),
                          p->R_MoveSpeed_QezHFillBar.get(), p->R_AttackSpeed_QezHFillBar.get()}) {
            SCOPED_TRACE(bar->gameObject()->name());
            // The track's left end and its middle row on screen.
            const engine::Vec2 at = kitCamera->WorldToScreenPoint(bar->mBackground->transform()->position());
            const float track = TrackWidth(bar), fill = FillWidth(bar);
            // Takes the track's position as its centre and one UI unit as one pixel. With the
            // centre at 640, a track of 300 and a fill of 120, the left end is 490 and the two
            // probes land at 604 and 618.
            const float left = at.x - track / 2;
            // Uses the strongest channel, so a saturated colour counts as bright: (0.9, 0.1, 0.1)
            // gives 0.9, where the mean would be about 0.37.
            auto brightest = [&](float x) {
                const engine::Color c = backend->ReadPixel(static_cast<int>(x), static_cast<int>(at.y));
                return std::max({c.r, c.g, c.b});
            };
            // Just inside the fill's end its colour; just past it the dark track.
            if (fill > 12) {
                EXPECT_GT(brightest(left + fill - 6), 0.55f) << "the fill reaches its width";
                ++filledEnds;
            }
            // More than 12 units must be free so that the probe 8 past the fill still lies on the
            // track, clear of its end. The fill's own check needs the same room for its probe 6
            // inside.
            if (track - fill > 12) {
                EXPECT_LT(brightest(left + fill + 8), 0.45f) << "the fill stops at its width";
                ++emptyEnds;
            }
        }
        QezUIManager::ClosePanel(kEnemyPanelKey);
        tw.Step(2);
    }
    // Two enemies with four bars give eight bars, and one bar can count for both ends. The minimum
    // keeps the test from passing when the width conditions above skip nearly every pixel check.
    EXPECT_GE(filledEnds, 4);
    EXPECT_GE(emptyEnds, 4);
}

}  // namespace
