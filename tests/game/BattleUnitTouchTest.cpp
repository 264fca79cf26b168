// A placed unit reloaded by a tap and levelled up by holding a finger on it, in the real "Play"
// scene driven by pointer events.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/UnitController.h"

using battletest::Battle;
using game::Master;

namespace {
// Places unit 01 on lane 1 slot 1 once the level title has gone, with the passive gold stopped
// so the gold a test sees is the gold it sets minus what the unit costs.
game::UnitController* PlaceRifleman(Battle& b) {
    b.tw().StepSeconds(2.2);
    b.Place("01", 1, 1);
    b.tw().StepSeconds(0.3);
    b.driver().CancelInvoke("GoldController");
    for (engine::Transform* t : b.driver().unitsRoot->transform()->children())
        if (auto* u = t->gameObject()->GetComponent<game::UnitController>(); u && u->status.IsActive) return u;
    return nullptr;
}

bool Shown(const engine::Ref<engine::GameObject>& go) { return go.get() && go->activeSelf(); }

// The point of the unit's body on screen (its collider sits above its feet).
engine::Vec2 BodyOf(Battle& b, game::UnitController* u) {
    const engine::Vec3 p = u->transform()->position() + engine::Vec3{0, 0.45f, 0};
    return b.driver().camera->WorldToScreenPoint(p);
}

// Makes the rifleman a unit that reloads 5 rounds, with its load spent.
void EmptyAReloadingUnit(game::UnitController* u) {
    u->data.NumberOfAmmoToReload = 5;
    u->status.CurrentAmmo = 0;
}

void Tap(Battle& b, engine::Vec2 at) {
    b.tw().PointerDown(at);
    b.tw().Step(1);
    b.tw().PointerUp(at);
    b.tw().Step(1);
}
}  // namespace

TEST(BattleUnitTouch, AnEmptyUnitShowsItsAlertAndReloadsOnlyOnATap) {
    Battle b(1);
    game::UnitController* u = PlaceRifleman(b);
    ASSERT_NE(u, nullptr);
    EmptyAReloadingUnit(u);
    b.tw().StepSeconds(3);
    EXPECT_TRUE(Shown(u->reloadAlert));
    EXPECT_TRUE(u->isPlaySoundReload);
    EXPECT_FALSE(u->action.Reload) << "an empty unit waits for the player";
    EXPECT_EQ(u->status.CurrentAmmo, 0);
    EXPECT_FALSE(u->status.IsCanShoot) << "no load, no target";

    Tap(b, BodyOf(b, u));
    EXPECT_TRUE(u->action.Reload);
    EXPECT_FALSE(u->isHoldingTouch) << "a tap on an empty unit reloads, it does not start a hold";
    // The reload clip (0.8 s) plays at speed 0.6.
    b.tw().StepSeconds(1.2);
    EXPECT_TRUE(u->action.Reload);
    b.tw().StepSeconds(0.4);
    EXPECT_FALSE(u->action.Reload);
    EXPECT_EQ(u->status.CurrentAmmo, 5);
    b.tw().StepSeconds(0.3);
    EXPECT_FALSE(Shown(u->reloadAlert));
    EXPECT_FALSE(u->isPlaySoundReload);
}

TEST(BattleUnitTouch, ANeverReloadingUnitShowsNoAlertAndATapStartsAHold) {
    Battle b(1);
    game::UnitController* u = PlaceRifleman(b);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->data.NumberOfAmmoToReload, -1);
    u->status.CurrentAmmo = 0;
    b.tw().StepSeconds(1);
    EXPECT_FALSE(Shown(u->reloadAlert));
    const engine::Vec2 at = BodyOf(b, u);
    b.tw().PointerDown(at);
    b.tw().Step(1);
    EXPECT_TRUE(u->isHoldingTouch);
    EXPECT_FALSE(u->action.Reload);
    b.tw().PointerUp(at);
    b.tw().Step(1);
    EXPECT_FALSE(u->isHoldingTouch) << "any release ends the hold";
}

// Twice the price of 50: with 100 gold the hold buys the level-up and leaves 0; with 99 the price
// shows red and the bar stays empty however long the finger stays.
TEST(BattleUnitTouch, HoldingLevelsUpOnceForTwiceThePrice) {
    struct Case {
        int gold;
        bool upgraded;
        int goldAfter;
    };
    for (const Case c : {Case{100, true, 0}, Case{99, false, 99}, Case{250, true, 150}}) {
        SCOPED_TRACE(c.gold);
        Battle b(1);
        game::UnitController* u = PlaceRifleman(b);
        ASSERT_NE(u, nullptr);
        const float health = u->data.Health;
        const float damage = u->data.Damage;
        u->status.CurrentShoot = u->data.NumberOfShootToUpgrade;
        b.driver().gold = c.gold;
        b.tw().StepSeconds(0.3);
        EXPECT_TRUE(u->status.IsCanUpgrade);
        EXPECT_TRUE(Shown(u->upgradeAlert));
        auto* price = u->priceUpgrade->GetComponent<engine::TextRenderer>();
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->text, "100");
        EXPECT_FLOAT_EQ(price->color.g, c.upgraded ? 235.0f / 255 : 0.0f)
            << "gold-coloured when affordable, red when not";

        const engine::Vec2 at = BodyOf(b, u);
        b.tw().PointerDown(at);
        b.tw().StepSeconds(0.6);
        EXPECT_TRUE(u->status.IsUpgrading);
        EXPECT_TRUE(Shown(u->upgradeBar));
        EXPECT_FALSE(u->status.IsUpgraded) << "the bar needs a full second after the 0.1 s delay";
        if (c.upgraded) EXPECT_GT(u->upgradeValue(), 0.3f);
        else EXPECT_EQ(u->upgradeValue(), 0.0f);
        b.tw().StepSeconds(0.7);
        EXPECT_EQ(u->status.IsUpgraded, c.upgraded);
        EXPECT_EQ(b.driver().gold, c.goldAfter);
        // Holding on does not buy it again.
        b.tw().StepSeconds(1.5);
        EXPECT_EQ(b.driver().gold, c.goldAfter);
        b.tw().PointerUp(at);
        b.tw().Step(2);
        EXPECT_FALSE(Shown(u->upgradeBar));
        EXPECT_EQ(u->upgradeValue(), 0.0f) << "lifting the finger empties the bar";
        if (c.upgraded) {
            EXPECT_GT(u->data.Health, health);
            EXPECT_GT(u->data.Damage, damage);
            EXPECT_FLOAT_EQ(u->status.CurrentHealth, u->data.Health) << "the level-up heals fully";
            EXPECT_FALSE(Shown(u->upgradeAlert));
        } else {
            EXPECT_FLOAT_EQ(u->data.Health, health);
        }
    }
}

TEST(BattleUnitTouch, LiftingTheFingerEarlyResetsTheBarAndPausingHoldsIt) {
    Battle b(1);
    game::UnitController* u = PlaceRifleman(b);
    ASSERT_NE(u, nullptr);
    u->status.CurrentShoot = u->data.NumberOfShootToUpgrade;
    b.driver().gold = 500;
    b.tw().StepSeconds(0.3);
    const engine::Vec2 at = BodyOf(b, u);
    b.tw().PointerDown(at);
    b.tw().StepSeconds(0.5);
    const float partway = u->upgradeValue();
    EXPECT_GT(partway, 0.2f);
    b.tw().world().SetTimeScale(0);
    b.tw().StepSeconds(3);
    EXPECT_EQ(u->upgradeValue(), partway) << "the bar does not fill while the battle is paused";
    EXPECT_FALSE(u->status.IsUpgraded);
    b.tw().world().SetTimeScale(1);
    b.tw().PointerUp(at);
    b.tw().StepSeconds(0.1);
    EXPECT_EQ(u->upgradeValue(), 0.0f);
    EXPECT_FALSE(u->status.IsUpgraded);
    EXPECT_EQ(b.driver().gold, 500);
    // A new hold starts from an empty bar and needs its full time again.
    b.tw().PointerDown(at);
    b.tw().StepSeconds(0.9);
    EXPECT_FALSE(u->status.IsUpgraded);
    b.tw().StepSeconds(0.4);
    EXPECT_TRUE(u->status.IsUpgraded);
    EXPECT_EQ(b.driver().gold, 400);
    b.tw().PointerUp(at);
    b.tw().Step(1);
}

// A frozen unit keeps its alerts as they were until it thaws; while the reload alert shows, an
// earned level-up shows the shot bar instead of its own alert.
TEST(BattleUnitTouch, FreezingKeepsTheAlertsAndTheReloadAlertHidesTheUpgradeAlert) {
    Battle b(1);
    game::UnitController* u = PlaceRifleman(b);
    ASSERT_NE(u, nullptr);
    EmptyAReloadingUnit(u);
    u->status.CurrentShoot = u->data.NumberOfShootToUpgrade;
    b.tw().StepSeconds(0.5);
    EXPECT_TRUE(Shown(u->reloadAlert));
    EXPECT_TRUE(u->status.IsCanUpgrade);
    EXPECT_FALSE(Shown(u->upgradeAlert));
    EXPECT_TRUE(Shown(u->shootBar));

    u->GetFreeze(2);
    u->status.CurrentAmmo = 5;  // loaded while frozen: the alert waits for the thaw
    b.tw().StepSeconds(1.5);
    EXPECT_TRUE(Shown(u->reloadAlert));
    b.tw().StepSeconds(1);
    EXPECT_FALSE(u->status.IsFreezing);
    EXPECT_FALSE(Shown(u->reloadAlert));
    EXPECT_TRUE(Shown(u->upgradeAlert));
    EXPECT_FALSE(Shown(u->shootBar));
}
