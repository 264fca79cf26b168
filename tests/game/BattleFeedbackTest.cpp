// What a battle shows and plays back to the player, in the real "Play" scene: the frost filling
// over a frozen unit or enemy, the cards' press feedback, the level-up bar's hold sound, the
// unit's bars during a hold, the new-enemy hint, an enemy card that cannot open, and the
// decoration mover's pulse.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "engine/Audio.h"
#include "engine/ui/UI.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/EnemyController.h"
#include "game/shell/MoveObject.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/shell/TutorialController.h"

using battletest::Battle;
using game::Master;

namespace {

bool Shown(const engine::Ref<engine::GameObject>& go) { return go.get() && go->activeSelf(); }

game::UnitController* PlacedUnit(Battle& b) {
    for (engine::Transform* t : b.driver().unitsRoot->transform()->children())
        if (auto* u = t->gameObject()->GetComponent<game::UnitController>(); u && u->status.IsActive) return u;
    return nullptr;
}

// Unit 01 on lane 1 slot 1 once the level title has gone, with the passive gold stopped.
game::UnitController* PlaceRifleman(Battle& b) {
    b.tw().StepSeconds(2.2);
    b.Place("01", 1, 1);
    b.tw().StepSeconds(0.3);
    b.driver().CancelInvoke("GoldController");
    return PlacedUnit(b);
}

game::EnemyController* FirstEnemy(Battle& b) {
    for (engine::Transform* t : b.driver().enemiesRoot->transform()->children())
        if (auto* e = t->gameObject()->GetComponent<game::EnemyController>(); e && !t->gameObject()->destroyPending())
            return e;
    return nullptr;
}

// The point of a unit's body on screen (its collider sits above its feet).
engine::Vec2 BodyOf(Battle& b, game::UnitController* u) {
    return b.driver().camera->WorldToScreenPoint(u->transform()->position() + engine::Vec3{0, 0.45f, 0});
}

}  // namespace

// ---- frost ----

// A freeze fills the frost overlay from empty to full in steps of 0.02 / 0.3 every 0.02 s of
// game time (16 steps, a little over 0.32 s at 60 frames a second), for a unit and an enemy
// alike; the overlay goes with the thaw, and the next freeze fills it from empty again.
TEST(BattleFrost, AFreezeFillsTheFrostOverlayFromEmptyToFull) {
    struct Case {
        const char* who;
        bool unit;
    };
    for (const Case c : {Case{"unit", true}, Case{"enemy", false}}) {
        SCOPED_TRACE(c.who);
        Battle b(1);
        engine::Ref<engine::GameObject> frost;
        std::function<void()> freeze;
        std::function<bool()> frozen;
        if (c.unit) {
            game::UnitController* u = PlaceRifleman(b);
            ASSERT_NE(u, nullptr);
            frost = u->freezeEffect;
            freeze = [u] { u->GetFreeze(1); };
            frozen = [u] { return u->status.IsFreezing; };
        } else {
            ASSERT_TRUE(b.tw().StepUntil([&] { return FirstEnemy(b) != nullptr; }, 60 * 60));
            game::EnemyController* e = FirstEnemy(b);
            frost = engine::Ref<engine::GameObject>::From(e->freezeEffect.get());
            freeze = [e] { e->GetFreeze(1); };
            frozen = [e] { return e->status.IsFreezing; };
        }
        ASSERT_TRUE(frost);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            freeze();
            EXPECT_TRUE(Shown(frost));
            EXPECT_FLOAT_EQ(game::battle::FrostAmount(frost.get()), 0) << "the frost starts empty";
            float last = 0;
            bool partly = false;
            for (int f = 0; f < 30; ++f) {
                b.tw().Step(1);
                const float a = game::battle::FrostAmount(frost.get());
                ASSERT_GE(a, last) << "the frost only grows";
                ASSERT_LE(a - last, 0.02f / 0.3f + 1e-4f) << "one step a frame at most";
                partly = partly || (a > 0.2f && a < 0.9f);
                last = a;
            }
            EXPECT_TRUE(partly) << "the frost grows over several frames";
            EXPECT_FLOAT_EQ(last, 1) << "full after half a second";
            b.tw().StepSeconds(0.7);
            EXPECT_FALSE(frozen());
            EXPECT_FALSE(Shown(frost)) << "the frost goes with the thaw";
        }
    }
}

// ---- cards ----

// Every card's icon carries a button that scales it while the card is pressed and back on the
// release; a locked card's icon has it taken off and stays as it is under a press.
TEST(BattleCards, AnOpenCardsIconGivesPressFeedbackAndALockedOneNone) {
    struct Case {
        const char* card;
        bool locked;
    };
    // Highest completed level 1: unit 01 and skill 01 are open, unit 02 and skill 02 locked.
    const Case cases[] = {
        {"UnitSelect_01", false}, {"UnitSelect_02", true}, {"SkillSelect_01", false}, {"SkillSelect_02", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        Battle b(1, 1, 1);
        b.tw().StepSeconds(2.2);
        engine::GameObject* card = Master::GetChildByName(b.driver().gameplayRoot.get(), c.card);
        ASSERT_NE(card, nullptr);
        engine::GameObject* icon = Master::GetChildByName(card, "Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetComponent<engine::ui::Button>() != nullptr, !c.locked);
        const float rest = icon->transform()->localScale().x;
        const engine::Vec2 at = b.ScreenOf(card);
        b.tw().PointerDown(at);
        b.tw().Step(12);
        const float pressed = icon->transform()->localScale().x;
        if (c.locked) EXPECT_FLOAT_EQ(pressed, rest);
        else EXPECT_NEAR(pressed, rest * 1.05f, 1e-4f) << "the icon swells while held";
        b.tw().PointerUp(at);
        b.tw().Step(12);
        EXPECT_NEAR(icon->transform()->localScale().x, rest, 1e-4f) << "and settles back on the release";
    }
}

// ---- the unit's hold ----

// The level-up bar carries its hold sound: it plays while the finger holds a unit whose level-up
// is affordable and the bar fills, and stops when the finger lifts; with the gold short it never
// starts.
TEST(BattleUnitHold, TheLevelUpBarsHoldSoundPlaysOnlyWhileTheBarFills) {
    for (const int gold : {100, 99}) {
        SCOPED_TRACE(gold);
        Battle b(1);
        game::UnitController* u = PlaceRifleman(b);
        ASSERT_NE(u, nullptr);
        auto* sound = u->upgradeBar->GetComponent<engine::AudioSource>();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->clip);
        EXPECT_EQ(sound->clip->name(), "snd_unitUpgradeHold");
        EXPECT_GT(sound->clip->length(), 1.0f) << "it lasts the whole second the bar takes";
        u->status.CurrentShoot = u->data.NumberOfShootToUpgrade;
        b.driver().gold = gold;
        b.tw().StepSeconds(0.3);
        const engine::Vec2 at = BodyOf(b, u);
        b.tw().PointerDown(at);
        b.tw().StepSeconds(0.5);
        EXPECT_TRUE(u->status.IsUpgrading);
        EXPECT_EQ(sound->isPlayingClip(), gold == 100);
        b.tw().PointerUp(at);
        b.tw().Step(2);
        EXPECT_FALSE(sound->isPlayingClip());
        EXPECT_FALSE(u->status.IsUpgraded);
    }
}

// While a finger holds a unit its health and shot bars stay shown on every frame, however full
// its health; lifting the finger hides them again at full health and leaves them up for a
// wounded unit.
TEST(BattleUnitHold, TheBarsStayShownThroughTheWholeHold) {
    for (const bool wounded : {false, true}) {
        SCOPED_TRACE(wounded ? "wounded" : "at full health");
        Battle b(1);
        game::UnitController* u = PlaceRifleman(b);
        ASSERT_NE(u, nullptr);
        if (wounded) u->status.CurrentHealth = u->data.Health * 0.5f;
        b.tw().StepSeconds(0.5);
        EXPECT_EQ(Shown(u->healthShootBar), wounded);
        const engine::Vec2 at = BodyOf(b, u);
        b.tw().PointerDown(at);
        b.tw().Step(2);
        ASSERT_TRUE(u->isHoldingTouch);
        int hiddenFrames = 0;
        for (int f = 0; f < 60; ++f) {
            b.tw().Step(1);
            hiddenFrames += !Shown(u->healthShootBar);
        }
        EXPECT_EQ(hiddenFrames, 0) << "the bars flashed during the hold";
        b.tw().PointerUp(at);
        b.tw().Step(3);
        EXPECT_EQ(Shown(u->healthShootBar), wounded);
    }
}

// ---- the new enemy ----

namespace {
// A tutorial service that remembers which hints were asked for (and, like the game's, starts
// none).
class WatchingTutorial : public game::TutorialController {
public:
    struct Start {
        int index;
        engine::Vec3 arrow;
        bool autoFinish;
        float time;
    };
    std::vector<Start> starts;
    std::vector<int> finishes;
    bool CheckAndStartTutorial(int index, engine::Vec3 arrow, bool autoFinish, float time) override {
        starts.push_back({index, arrow, autoFinish, time});
        return false;
    }
    bool CheckAndFinishTutorial(int index) override {
        finishes.push_back(index);
        return false;
    }
};
}  // namespace

// The new-enemy button asks for the enemy-card hint (arrow at the origin, finishing by itself
// after 10 s) when it appears, and finishes it when the card is opened.
TEST(BattleNewEnemy, TheNewEnemyButtonAsksForItsHintAndFinishesIt) {
    Battle b(1);
    auto* watch = engine::GameObject::Create("WatchingTutorial")->AddComponent<WatchingTutorial>();
    Master::Tutorial = engine::Ref<game::TutorialController>::From(watch);
    b.tw().StepSeconds(1);
    watch->starts.clear();
    Master::UIGameplay->SetNewEnemy("01");
    using Index = game::TutorialController::TutorialsIndex;
    ASSERT_EQ(watch->starts.size(), 1u);
    EXPECT_EQ(watch->starts[0].index, Index::ViewZombieInfo);
    EXPECT_EQ(watch->starts[0].arrow, (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(watch->starts[0].autoFinish);
    EXPECT_FLOAT_EQ(watch->starts[0].time, 10);
    Master::UIGameplay->NewEnemyButton_OnClick();
    EXPECT_EQ(watch->finishes, std::vector<int>{Index::ViewZombieInfo});
    b.tw().StepSeconds(1);
}

// An enemy card asked for with an id the catalogue lacks opens nothing and leaves the battle
// running: no pause, no dialog, no backdrop or touch block, and the error in the log.
TEST(BattleNewEnemy, AnEnemyCardWithAnUnknownIdLeavesTheBattleRunning) {
    Battle b(1);
    b.tw().StepSeconds(2.5);
    b.tw().ClearLog();
    EXPECT_ANY_THROW(Master::UI->ShowDialog("EnemyInfoDialog", 0.4f, {"99", "Gameplay"}));
    EXPECT_EQ(b.tw().world().timeScale(), 1.0f);
    EXPECT_TRUE(game::UIController::Dialog::listDialogShowing.empty());
    EXPECT_FALSE(Shown(game::UIController::Dialog::root));
    EXPECT_FALSE(game::UIController::Dialog::blockTouch->activeInHierarchy()) << "touches reach the battle";
    EXPECT_FALSE(game::UIController::Dialog::blackPanel->activeInHierarchy());
    EXPECT_TRUE(b.tw().LogContains("dialog EnemyInfoDialog could not open"));
    EXPECT_TRUE(b.tw().LogContains("no enemy record for id \"99\""));
    const int gold = b.driver().gold;
    b.tw().StepSeconds(2.5);
    EXPECT_GT(b.driver().gold, gold) << "the battle's clock goes on";
    EXPECT_EQ(engine::GameObject::Find("EnemyInfoDialog"), nullptr);
}

// ---- decoration mover ----

// The pulse grows from the scale the object has when the mover starts, to maxSize in `time`
// seconds, then shrinks to minSize.
TEST(BattleDecor, ThePulseStartsFromTheObjectsOwnScale) {
    struct Case {
        float start;
        float maxSize, minSize;
    };
    for (const Case c : {Case{2, 3, 1}, Case{0.5f, 1.5f, 0.25f}, Case{1, 1.2f, 0.8f}}) {
        SCOPED_TRACE(c.start);
        engine::testing::TestWorld tw;
        engine::GameObject* go = engine::GameObject::Create("Deco");
        go->transform()->SetLocalScale({c.start, c.start, 1});
        auto* m = go->AddComponent<game::MoveObject>();
        m->moveSpeed = 0;
        m->isScale = true;
        m->maxSize = c.maxSize;
        m->minSize = c.minSize;
        m->time = 1;
        tw.Step(1);
        EXPECT_NEAR(go->transform()->localScale().x, c.start, 0.05f * c.maxSize) << "no jump at the start";
        tw.StepSeconds(1);
        EXPECT_NEAR(go->transform()->localScale().x, c.maxSize, 0.05f * c.maxSize);
        tw.StepSeconds(1);
        EXPECT_NEAR(go->transform()->localScale().x, c.minSize, 0.05f * c.maxSize);
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, go->transform()->localScale().y);
    }
}
