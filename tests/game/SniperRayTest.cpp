// The levelled-up sniper's piercing ray, fired in the real "Play" scene: it hurts an enemy that
// stands right at the unit (biting it) as surely as one across the lane.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/UnitController.h"

using battletest::Battle;
using game::Master;

namespace {

struct Field {
    game::UnitController* unit = nullptr;
    game::EnemyController* enemy = nullptr;
};

// Upgraded unit 03 on slot 1 of lane 1 and enemy 01 `ahead` world units to its right; neither
// can fall, the unit never reloads and the enemy walks only when `walks`.
Field SniperAndEnemy(Battle& b, float ahead, bool walks) {
    Field f;
    b.tw().Step(5);
    engine::GameObject* slot = b.Slot(1, 1);
    engine::GameObject* unit = Master::GetUnitPrefabByID("03").AddChild(b.driver().unitsRoot.get());
    unit->transform()->SetPosition(slot->transform()->position());
    b.lanes().SetUnitAtPosition(slot, unit);
    b.lanes().SetCharacterAtLane(unit, 1);
    f.unit = unit->GetComponent<game::UnitController>();
    f.unit->status.CurrentLane = 1;
    f.unit->status.IsUpgraded = true;
    b.tw().Step(1);
    f.unit->SetActive(true);
    f.unit->data.NumberOfAmmoToReload = -1;
    f.unit->data.Critical = -1;  // no critical roll: every hit is the plain damage
    engine::GameObject* enemy = Master::GetEnemyPrefabByID("01").AddChild(b.driver().enemiesRoot.get());
    enemy->transform()->SetPosition(unit->transform()->position() + engine::Vec3{ahead, 0, 0});
    f.enemy = enemy->GetComponent<game::EnemyController>();
    f.enemy->status.CurrentLane = 1;
    b.lanes().SetCharacterAtLane(enemy, 1);
    b.tw().Step(1);
    f.enemy->status.CurrentHealth = f.enemy->data.Health = 1e6f;
    f.unit->status.CurrentHealth = f.unit->data.Health = 1e6f;
    if (!walks) f.enemy->data.MoveSpeed = 0;
    return f;
}

}  // namespace

TEST(SniperRay, TheUpgradedShotHurtsTheEnemyAtAnyDistanceAlongItsLane) {
    struct Case {
        const char* what;
        float ahead;  // world units right of the unit
        bool walks;   // it walks in until it bites the unit
    };
    const Case cases[] = {
        {"biting the unit", 1.6f, true},
        {"a body's width away", 1.0f, false},
        {"two metres away", 2.0f, false},
        {"across the lane", 7.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b(1);
        Field f = SniperAndEnemy(b, c.ahead, c.walks);
        if (c.walks) {
            ASSERT_TRUE(b.tw().StepUntil([&] { return f.enemy->status.IsCanAttack; }, 600))
                << "the enemy reaches the unit";
            const float gap = f.enemy->transform()->position().x - f.unit->transform()->position().x;
            EXPECT_LT(gap, 1.2f) << "the enemy bites from right beside the unit";
        }
        for (int shot = 0; shot < 2; ++shot) {
            const int before = f.unit->status.CurrentShoot;
            ASSERT_TRUE(b.tw().StepUntil([&] { return f.unit->status.CurrentShoot > before; }, 600))
                << "the unit shoots at the enemy in its range";
            const float health = f.enemy->status.CurrentHealth;
            b.tw().StepSeconds(0.4);  // the ray is cast a moment after the shot
            EXPECT_FLOAT_EQ(health - f.enemy->status.CurrentHealth, f.unit->data.Damage) << "shot " << shot;
        }
    }
}
