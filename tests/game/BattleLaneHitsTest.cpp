// An enemy's weapons (a bite, the thrown rock, the bomber's blast, the death bomb's blast) hurt
// the units of its own lane and never those of the lanes beside it, in the real "Play" scene.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "game/battle/EnemyController.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"

using battletest::Battle;
using game::EnemyController;
using game::Master;
using game::UnitController;

namespace {

// Level 10 (four lanes) with every card, the title over and the spawner stopped; unit 02 stands
// on slot 3 of lanes 1, 2 and 3, so the units beside lane 2's are exactly above and below it.
class ThreeLanes {
public:
    ThreeLanes() : b(10, 3, 30) {
        EXPECT_TRUE(b.tw().StepUntil([] { return Master::isGameStart; }, 600));
        b.level().StopAllCoroutines();
        b.level().CancelInvoke();
        b.level().SetEnabled(false);
        b.driver().gold = 1000;
        for (int lane = 1; lane <= 3; ++lane) {
            EXPECT_TRUE(b.tw().StepUntil([&] { return Card()->isCanSelect; }, 600));
            b.Place("02", lane, 3);
            engine::GameObject* u = b.lanes().UnitAtPosition(b.Slot(lane, 3));
            units[lane - 1] = u ? u->GetComponent<UnitController>() : nullptr;
        }
        b.tw().Step(20);
    }
    game::UnitSelect* Card() { return b.Card("02")->GetComponentInChildren<game::UnitSelect>(true); }

    // An enemy of `id` on lane 2, `ahead` design pixels right of the units, that their shots
    // cannot kill.
    EnemyController* Spawn(const std::string& id, float ahead) {
        engine::GameObject* row = b.lanes().positionOfLane.at(2).get();
        engine::GameObject* e = Master::GetEnemyPrefabByID(id).AddChild(b.driver().enemiesRoot.get());
        const float x = b.Slot(2, 3)->transform()->localPosition().x + row->transform()->localPosition().x + ahead;
        e->transform()->SetLocalPosition({x, row->transform()->localPosition().y - 30, 0});
        auto* ec = e->GetComponent<EnemyController>();
        ec->status.CurrentLane = 2;
        b.lanes().SetCharacterAtLane(e, 2);
        b.tw().Step(1);
        ec->status.CurrentHealth = ec->data.Health = 1e6f;
        return ec;
    }

    Battle b;
    UnitController* units[3] = {};
};

float Lost(const UnitController* u) { return u->data.Health - u->status.CurrentHealth; }

}  // namespace

TEST(BattleLaneHits, AnEnemysWeaponsHurtOnlyTheUnitsOfItsOwnLane) {
    struct Case {
        const char* id;
        float ahead;  // where it comes in, right of the units
        bool killIt;  // killed once it attacks: the death bomb's blast
        double seconds;
    };
    const Case cases[] = {
        {"01", 40, false, 4},   // a bite
        {"08", 40, false, 4},   // the boss's bite
        {"05", 280, false, 4},  // a rock thrown from afar
        {"06", 50, false, 3},   // the bomber's blast
        {"07", 40, true, 5},    // the death bomb's blast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ThreeLanes f;
        for (UnitController* u : f.units) ASSERT_NE(u, nullptr);
        EnemyController* e = f.Spawn(c.id, c.ahead);
        if (c.killIt) {
            ASSERT_TRUE(f.b.tw().StepUntil([&] { return e->status.IsCanAttack; }, 120));
            // Let the first bite land first, so that what follows is the blast alone.
            f.b.tw().StepSeconds(1);
            const float bitten = Lost(f.units[1]);
            e->GetHit(2e6f, false);
            f.b.tw().StepSeconds(c.seconds);
            EXPECT_GT(Lost(f.units[1]), bitten) << "the blast hurts the unit it stood at";
        } else {
            f.b.tw().StepSeconds(c.seconds);
            EXPECT_GT(Lost(f.units[1]), 0) << "the weapon hurts the unit of its lane";
        }
        EXPECT_EQ(Lost(f.units[0]), 0) << "the unit of the lane above is hurt";
        EXPECT_EQ(Lost(f.units[2]), 0) << "the unit of the lane below is hurt";
    }
}
