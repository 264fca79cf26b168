// The battle's timings, amounts and thresholds that a player sees, each written out as a number:
// a change of one of them shows here even where the battle still plays through.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/Skills.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/battle/UnitController.h"
#include "game/shell/SkillDataController.h"

using battletest::Battle;
using game::EnemyController;
using game::Master;

namespace {

// A battle of level 10 with every card unlocked, the title gone and the spawner stopped: each test
// puts on the field exactly what it watches.
class Quiet {
public:
    Quiet() : b(10, 3, 30) {
        b.StopSpawner();
        b.driver().gold = 5000;
        b.tw().Step(1);
    }

    // An enemy of `id` on `lane` at local x `x`, standing still where it is put.
    template <class Kind = EnemyController>
    Kind* Enemy(const std::string& id, int lane, float x, bool still = true) {
        EnemyController* ec = b.AddEnemy(id, lane, x);
        if (still) {
            ec->data.MoveSpeed = 0;
            engine::GameObject* row = b.lanes().positionOfLane.at(lane).get();
            ec->transform()->SetLocalPosition({x, row->transform()->localPosition().y - 30, 0});
        }
        ec->status.CurrentHealth = ec->data.Health = 1e6f;
        return dynamic_cast<Kind*>(ec);
    }
    game::UnitController* Unit(const std::string& id, int lane, int position) {
        b.Place(id, lane, position);
        b.tw().Step(1);
        for (engine::Transform* t : b.driver().unitsRoot->transform()->children())
            if (auto* u = t->gameObject()->GetComponent<game::UnitController>();
                u && u->status.IsActive && u->unitID == id && u->status.CurrentLane == lane)
                return u;
        return nullptr;
    }
    engine::GameObject* SkillCard(const std::string& id) {
        return Master::GetChildByName(b.driver().gameplayRoot.get(), "SkillSelect_" + id);
    }
    void UseSkill(const std::string& id, engine::Vec3 world) {
        b.Drag(b.ScreenOf(SkillCard(id)), b.driver().camera->WorldToScreenPoint(world));
    }

    Battle b;
};

template <class T>
std::vector<T*> Live() {
    std::vector<T*> out;
    for (engine::GameObject* go : engine::World::Require().Objects())
        if (auto* c = go->GetComponent<T>(); c && !go->destroyPending() && go->activeInHierarchy()) out.push_back(c);
    return out;
}

float Lost(const EnemyController* e) { return e->data.Health - e->status.CurrentHealth; }

}  // namespace

// ---- units ----

// The countdown between shots is 7 - AttackSpeed / 10 s; at 0 or below it is 0.2, but a positive
// value below 0.2 stays.
TEST(PinnedUnits, TheShotCountdownFollowsTheAttackSpeed) {
    Quiet q;
    engine::GameObject* go = Master::GetUnitPrefabByID("03").AddChild(q.b.driver().unitsRoot.get());
    q.b.tw().Step(1);
    auto* u = go->GetComponent<game::UnitController>();
    ASSERT_NE(u, nullptr);
    struct Case {
        float attackSpeed;
        float countdown;
    };
    for (const Case c : {Case{40, 3}, Case{50, 2}, Case{69, 0.0999999f}, Case{70, 0.2f}, Case{80, 0.2f}}) {
        SCOPED_TRACE(c.attackSpeed);
        u->data.AttackSpeed = c.attackSpeed;
        u->SetActive(true);
        EXPECT_NEAR(u->timeToShoot, c.countdown, 1e-5f);
    }
}

// Every shot spends one round of the load, except the kind that never spends any; the rifleman
// fires its two bullets 0.3 s apart.
TEST(PinnedUnits, AShotSpendsItsRoundAndTheRiflemansTwoBulletsAre18FramesApart) {
    struct Case {
        const char* unitID;
        int spentPerShot;
        int bulletGap;  // frames between a shot's first two bullets, -1: one bullet a shot
    };
    for (const Case c : {Case{"02", 0, -1}, Case{"04", 1, -1}, Case{"01", 1, 18}}) {
        SCOPED_TRACE(c.unitID);
        Quiet q;
        q.Enemy("01", 1, 100)->GetFreeze(60);
        game::UnitController* u = q.Unit(c.unitID, 1, 1);
        if (!u) {
            ADD_FAILURE() << "not placed";
            continue;
        }
        u->data.Range = 100000;
        u->data.NumberOfAmmoToReload = 50;
        u->status.CurrentAmmo = 50;
        std::vector<std::int64_t> bulletFrames;
        size_t before = Live<game::BulletController>().size();
        while (q.b.frame() < 60 * 60 && u->status.CurrentShoot < 3) {
            q.b.tw().Step(1);
            const size_t now = Live<game::BulletController>().size();
            if (now > before) bulletFrames.push_back(q.b.frame());
            before = now;
        }
        EXPECT_EQ(u->status.CurrentShoot, 3);
        EXPECT_EQ(u->status.CurrentAmmo, 50 - 3 * c.spentPerShot);
        if (c.bulletGap < 0) continue;
        ASSERT_GE(bulletFrames.size(), 2u);
        EXPECT_NEAR(static_cast<double>(bulletFrames[1] - bulletFrames[0]), c.bulletGap, 1);
    }
}

// The passive gold: one piece every 1.2 s (72 frames) of the battle clock, the first landing
// 2.4 s after the scene starts (the tick at 1.2 s comes while the level title still shows).
// Frames are counted from the battle fixture's start, one frame after the scene's.
TEST(PinnedUnits, PassiveGoldComesEvery72FramesFromFrame144) {
    Battle b(1);
    const int start = b.driver().gold;
    struct Case {
        std::int64_t frame;
        int gained;
    };
    for (const Case c : {Case{142, 0}, Case{144, 1}, Case{215, 1}, Case{217, 2}, Case{287, 2}, Case{289, 3}}) {
        SCOPED_TRACE(c.frame);
        b.tw().Step(static_cast<int>(c.frame - b.frame()));
        EXPECT_EQ(b.driver().gold - start, c.gained);
    }
}

// ---- waves ----

// The first sequence's enemy comes its own Time after the spawner starts, at the right-hand
// off-screen marker's x and 30 below its lane's row.
TEST(PinnedWaves, TheFirstEnemyComesAfterItsTimeAt30BelowItsRow) {
    Battle b(1, 1, -1, [](game::LevelDataController& levels) {
        auto& first = levels.levelDataCollection.ListLevelData[0].ListWaves[0].ListSequences[0];
        first.Time = 1.5f;
        first.ListEnemyAtSequence = {game::LevelDataController::EnemyAtSequence{"01", 2}};
    });
    ASSERT_TRUE(b.tw().StepUntil([] { return Master::isGameStart; }, 600));
    const std::int64_t started = b.frame();
    ASSERT_TRUE(b.tw().StepUntil([&] { return !b.driver().enemiesRoot->transform()->children().empty(); }, 600));
    EXPECT_NEAR(static_cast<double>(b.frame() - started), 90, 1);
    engine::GameObject* enemy = b.driver().enemiesRoot->transform()->children()[0]->gameObject();
    const engine::Vec3 at = enemy->transform()->localPosition();
    const float rowY = b.lanes().positionOfLane.at(2)->transform()->localPosition().y;
    const float markerX = b.driver().outOfScreenPos[2]->transform()->localPosition().x;
    EXPECT_NEAR(at.y, rowY - 30, 0.5f);
    EXPECT_NEAR(at.x, markerX, 2.0f) << "it may have taken its first step";
    EXPECT_EQ(b.level().totalSequenceIndex, 1);
}

// ---- skills ----

namespace {
// A stand-in for an enemy: a point-sized collider tagged "Enemy" on the battle layer that notes
// whether it was sent a freeze.
struct FreezeProbe : engine::Component {
    bool frozen = false;
    void Awake() override {
        RegisterMethod("GetFreeze", [this](const std::any&) { frozen = true; });
    }
};
FreezeProbe* PointEnemy(engine::Vec3 world) {
    engine::GameObject* go = engine::GameObject::Create("PointEnemy");
    go->SetTag("Enemy");
    go->SetLayer(engine::LayerMask::NameToLayer("Gameplay"));
    go->transform()->SetPosition(world);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.001f);
    return go->AddComponent<FreezeProbe>();
}
}  // namespace

// The freezing circle reaches Raridus / 100 - 0.08 world units from where it is dropped: with a
// Raridus of 50, 0.42.
TEST(PinnedSkills, TheFreezingCircleReachesRaridusOver100Minus008) {
    Quiet q;
    Master::SkillData->skill_02_data.Raridus = 50;
    const engine::Vec3 aim{0, 1.2f, 0};
    struct Case {
        float dx, dy;
        bool frozen;
    };
    const Case cases[] = {{0.41f, 0, true}, {0.43f, 0, false}, {0, -0.41f, true}, {0, -0.43f, false}};
    std::vector<FreezeProbe*> probes;
    for (const Case& c : cases) probes.push_back(PointEnemy(aim + engine::Vec3{c.dx, c.dy, 0}));
    q.b.tw().Step(1);
    q.UseSkill("02", aim);
    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probes[i]->frozen, cases[i].frozen);
    }
}

// The air strike: the airplane flies right at 5 world units a second, drops a rocket every
// 0.08 s, and each rocket falls to 150 right of the airplane and 20 below the spot chosen.
TEST(PinnedSkills, TheAirStrikeFliesAt5DropsEvery008AndLands150RightAnd20Below) {
    Quiet q;
    q.UseSkill("03", {0, 1.0f, 0});
    auto planes = Live<game::Skill_03_Ariplane>();
    ASSERT_EQ(planes.size(), 1u);
    game::Skill_03_Ariplane* plane = planes[0];
    engine::Transform* body = plane->templateRoot()->transform();
    const float x0 = body->position().x;
    float flown = 0;  // world units in the first second
    std::vector<std::int64_t> drops;
    std::vector<float> seen;
    for (int f = 1; f <= 60 * 10 && !Live<game::Skill_03_Ariplane>().empty(); ++f) {
        q.b.tw().Step(1);
        if (f == 60) flown = body->position().x - x0;
        for (game::Skill_03_Rocket* r : Live<game::Skill_03_Rocket>()) {
            if (std::find(seen.begin(), seen.end(), r->endPos.x) != seen.end()) continue;
            seen.push_back(r->endPos.x);
            drops.push_back(f);
            EXPECT_FLOAT_EQ(r->endPos.x - r->startPos.x, 150);
            EXPECT_FLOAT_EQ(r->endPos.y, plane->setSkillPosition.y - 20);
        }
    }
    EXPECT_NEAR(flown, 5, 1e-3);
    ASSERT_EQ(drops.size(), 10u);
    EXPECT_NEAR(static_cast<double>(drops[9] - drops[0]), 43, 1) << "nine intervals of 0.08 s";
}

// Two enemies that reach the mine in the same frame: the mine goes off once, on one of them.
TEST(PinnedSkills, TheMineHitsOnceEvenWhenTwoEnemiesReachItTogether) {
    Quiet q;
    q.b.Drag(q.b.ScreenOf(q.SkillCard("01")), q.b.ScreenOf(q.b.Slot(1, 3)));
    q.b.tw().StepSeconds(0.5);  // the mine has slid onto its slot
    EnemyController* a = q.Enemy("01", 1, -100, false);
    EnemyController* b = q.Enemy("01", 1, -100, false);
    b->transform()->SetLocalPosition(a->transform()->localPosition());
    ASSERT_TRUE(q.b.tw().StepUntil([&] { return Lost(a) > 0 || Lost(b) > 0; }, 60 * 40));
    q.b.tw().StepSeconds(1.5);
    EXPECT_EQ((Lost(a) > 0 ? 1 : 0) + (Lost(b) > 0 ? 1 : 0), 1);
}

// ---- enemy kinds ----

// The frost-proof enemy's sign shows for 2 s after a freeze.
TEST(PinnedEnemyKinds, TheFrostProofSignShowsFor2Seconds) {
    Quiet q;
    auto* proof = q.Enemy<game::Enemy03>("03", 2, 300);
    ASSERT_NE(proof, nullptr);
    engine::GameObject* sign = Master::GetChildByName(proof->gameObject(), "CanNotEffectSkill2");
    ASSERT_NE(sign, nullptr);
    proof->GetFreeze(10);
    struct Case {
        double at;
        bool shown;
    };
    double now = 0;
    for (const Case c : {Case{0.1, true}, Case{1.9, true}, Case{2.1, false}}) {
        SCOPED_TRACE(c.at);
        q.b.tw().StepSeconds(c.at - now);
        now = c.at;
        EXPECT_EQ(sign->activeSelf(), c.shown);
        EXPECT_FALSE(proof->status.IsFreezing);
    }
}

// The jammer blocks the unit cards from local x 490 leftwards.
TEST(PinnedEnemyKinds, TheJammerBlocksTheCardsFromX490) {
    struct Case {
        float x;
        bool blocks;
    };
    for (const Case c : {Case{489, true}, Case{491, false}}) {
        SCOPED_TRACE(c.x);
        Quiet q;
        q.Enemy("09", 3, c.x);
        q.b.tw().StepSeconds(0.5);
        EXPECT_EQ(q.b.driver().isBlockUnitSelectByEnemy, c.blocks);
    }
}

// The rock thrower's rock: it rolls 200 to the left over 0.7 s and spins through its frames.
TEST(PinnedEnemyKinds, TheRockRolls200LeftIn07SecondsAndSpins) {
    Quiet q;
    q.Unit("01", 1, 2);
    auto* thrower = q.Enemy("05", 1, -150, false);
    engine::GameObject* roller = Master::GetChildByName(thrower->gameObject(), "WeaponCollier");
    engine::GameObject* weapon = thrower->weapon.get();
    ASSERT_NE(roller, nullptr);
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(q.b.tw().StepUntil([&] { return roller->activeSelf(); }, 60 * 30));
    const float from = roller->transform()->localPosition().x;
    auto* rock = weapon->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(rock, nullptr);
    // Frames from the one the rock appears on: it rolls 200 / 42 a frame, shows the spin frames
    // 0 .. 5 three frames each, and goes 0.2 s after the last one.
    struct Case {
        int frame;
        float dx;
        const char* spin;
        bool shown;
    };
    const char* kRocks = "Textures/Characters/Enemies/Enemy_05/Attack/Rocks/";
    const Case cases[] = {{3, -14.29f, "0", true},  {9, -42.86f, "2", true},   {18, -85.71f, "5", true},
                          {21, -100.0f, "5", true}, {32, -152.38f, "5", true}, {33, 0, "5", false}};
    int now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        q.b.tw().Step(c.frame - now);
        now = c.frame;
        EXPECT_EQ(weapon->activeSelf(), c.shown);
        EXPECT_EQ(roller->activeSelf(), c.shown);
        EXPECT_NEAR(roller->transform()->localPosition().x - from, c.dx, 0.05f);
        EXPECT_EQ(rock->sprite.path(), kRocks + std::string(c.spin));
    }
}

// The first attack comes at the first attack check once a unit is in range, with no countdown
// before it: the bomber's and a plain walker's alike.
TEST(PinnedEnemyKinds, TheFirstAttackComesAtTheFirstCheck) {
    for (const char* id : {"06", "01"}) {
        SCOPED_TRACE(id);
        Quiet q;
        ASSERT_NE(q.Unit("01", 2, 2), nullptr);
        EnemyController* e = q.Enemy(id, 2, -100);
        e->data.Range = 100000;
        // Its first check comes with its first 0.2 s tick, 12 frames after here.
        q.b.tw().Step(11);
        EXPECT_FALSE(e->action.Attack);
        q.b.tw().Step(1);
        EXPECT_TRUE(e->action.Attack) << "no countdown before the first attack";
    }
}

// ---- battle screen ----

// The new-enemy button goes away 10 s after it is shown; the unit's health bar moves up 11 with
// the level-up.
TEST(PinnedBattleScreen, TheNewEnemyButtonStays10Seconds) {
    Quiet q;
    game::UIControllerGameplay& hud = *Master::UIGameplay;
    hud.SetNewEnemy("02");
    struct Case {
        double at;
        bool shown;
    };
    double now = 0;
    for (const Case c : {Case{9.9, true}, Case{10.1, false}}) {
        SCOPED_TRACE(c.at);
        q.b.tw().StepSeconds(c.at - now);
        now = c.at;
        EXPECT_EQ(hud.newEnemy->activeSelf(), c.shown);
    }
}

TEST(PinnedBattleScreen, TheHealthBarMovesUp11WithTheLevelUp) {
    Quiet q;
    game::UnitController* u = q.Unit("01", 1, 1);
    ASSERT_NE(u, nullptr);
    u->status.CurrentShoot = u->data.NumberOfShootToUpgrade;
    q.b.tw().StepSeconds(0.3);
    const engine::Vec3 before = u->healthBar->transform()->localPosition();
    const engine::Vec2 body =
        q.b.driver().camera->WorldToScreenPoint(u->transform()->position() + engine::Vec3{0, 0.45f, 0});
    q.b.tw().PointerDown(body);
    ASSERT_TRUE(q.b.tw().StepUntil([&] { return u->status.IsUpgraded; }, 180));
    q.b.tw().PointerUp(body);
    q.b.tw().Step(1);
    const engine::Vec3 after = u->healthBar->transform()->localPosition();
    EXPECT_FLOAT_EQ(after.y - before.y, 11);
    EXPECT_FLOAT_EQ(after.x, before.x);
}
