// One battle in the real "Play" scene, played by pointer from the cards to its result dialog,
// against every enemy kind of the content, with every skill used from its card. The waves are
// laid out so that each kind meets the situation that shows its own behaviour, and each enters
// in a sequence of its own, so that the new-enemy notice shows every one of them:
//   wave 1  a walker and a frost-proof enemy side by side (the freezing circle), a runner and
//           an armoured one in the other lanes;
//   wave 2  a rock thrower facing a short-range unit that cannot answer it (then the air
//           strike), a death bomb walking onto a mine, a bomber meeting a unit put in its way;
//   wave 3  the boss, and a jammer that stands and blocks the unit cards (frozen, then shot).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BattleBot.h"
#include "engine/World.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/GoldDrop.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/Skills.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"

using battletest::Battle;
using game::EnemyController;
using game::Master;
using game::UnitController;
using Levels = game::LevelDataController;

namespace {

constexpr int kLevel = 10;  // four lanes of five slots; every card is unlocked (last level 30)
const char* const kKinds[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09"};

Levels::Sequences Seq(float time, std::vector<std::pair<const char*, int>> enemies) {
    Levels::Sequences s;
    s.Time = time;
    for (const auto& [id, lane] : enemies) s.ListEnemyAtSequence.push_back({std::string(id), lane});
    return s;
}

std::vector<Levels::Waves> EveryKindWaves() {
    return {
        Levels::Waves{{Seq(2, {{"01", 2}}), Seq(0.5f, {{"03", 2}}), Seq(1, {{"02", 1}}), Seq(1, {{"04", 3}})}},
        Levels::Waves{{Seq(3, {{"05", 1}}), Seq(1, {{"07", 3}}), Seq(4, {{"06", 4}})}},
        Levels::Waves{{Seq(3, {{"08", 3}}), Seq(12, {{"09", 2}})}},
    };
}

float Lost(const EnemyController* e) { return e->data.Health - e->status.CurrentHealth; }

bool Shown(const engine::Ref<engine::GameObject>& go) { return go.get() && go->activeSelf(); }

// The scripted player: the cards and the field by pointer, empty units reloaded by a tap while
// it waits, and the new-enemy notices it has seen.
class Player {
public:
    Player()
        : b(kLevel, 5, 30,
            [](Levels& levels) {
                auto& data = levels.levelDataCollection.ListLevelData[kLevel - 1];
                data.ListWaves = EveryKindWaves();
                data.InitialGold = 3000;  // gold is not what this battle is about
            }),
          reloader(b) {}

    // Steps until `done` holds or `seconds` of game time pass; false on the timeout.
    bool Until(const std::function<bool()>& done, double seconds) {
        const auto frames = static_cast<std::int64_t>(seconds * 60);
        for (std::int64_t i = 0; i < frames; ++i) {
            if (done()) return true;
            b.tw().Step(1);
            Watch();
            if (i % 30 == 29) reloader.ReloadEmptyUnits();
        }
        return done();
    }
    // Drags the card of `unitID` onto the slot once the card can be pressed (it cools down after
    // each use); true when the unit stands there.
    bool Place(const std::string& unitID, int lane, int position) {
        if (!Until([&] { return UnitCard(unitID)->isCanSelect; }, 15)) return false;
        b.Place(unitID, lane, position);
        UnitController* u = UnitOn(lane, position);
        return u && u->unitID == unitID;
    }
    void Wait(double seconds) {
        Until([] { return false; }, seconds);
    }

    EnemyController* Enemy(const std::string& id) {
        for (engine::Transform* t : b.driver().enemiesRoot->transform()->children())
            if (auto* e = t->gameObject()->GetComponent<EnemyController>();
                e && e->enemyID == id && !t->gameObject()->destroyPending())
                return e;
        return nullptr;
    }
    UnitController* UnitOn(int lane, int position) {
        engine::GameObject* u = b.lanes().UnitAtPosition(b.Slot(lane, position));
        return u ? u->GetComponent<UnitController>() : nullptr;
    }
    int Units() {
        int n = 0;
        for (engine::Transform* t : b.driver().unitsRoot->transform()->children())
            n += t->gameObject()->GetComponent<UnitController>() && !t->gameObject()->destroyPending() ? 1 : 0;
        return n;
    }
    game::UnitSelect* UnitCard(const std::string& id) {
        return b.Card(id)->GetComponentInChildren<game::UnitSelect>(true);
    }
    game::SkillSelect* SkillCard(const std::string& id) {
        return Master::GetChildByName(b.driver().gameplayRoot.get(), "SkillSelect_" + id)
            ->GetComponentInChildren<game::SkillSelect>(true);
    }
    engine::Vec2 Screen(engine::Vec3 world) { return b.driver().camera->WorldToScreenPoint(world); }
    void UseSkill(const std::string& id, engine::Vec3 world) {
        b.Drag(b.ScreenOf(SkillCard(id)->gameObject()), Screen(world));
    }
    int Quest(const char* id) { return game::QuestDataController::GetCurrentProgressValue(id); }
    int Coins() {
        int n = 0;
        for (engine::GameObject* go : engine::World::Require().Objects())
            n += go->GetComponent<game::GoldDrop>() && !go->destroyPending() ? 1 : 0;
        return n;
    }

    Battle b;
    battletest::Bot reloader;
    std::set<std::string> announced;
    std::function<void()> watch;  // called after every frame

private:
    void Watch() {
        if (watch) watch();
        if (game::UIControllerGameplay* ui = Master::UIGameplay.get(); ui && Shown(ui->newEnemy))
            announced.insert(ui->announcedEnemyID());
    }
};

}  // namespace

TEST(BattleEveryKind, EverySkillAgainstEveryEnemyKindInOneBattleToItsResult) {
    Player p;
    Battle& b = p.b;
    ASSERT_TRUE(p.Until([] { return Master::isGameStart; }, 10));
    const int kills = p.Quest("01"), mines = p.Quest("03"), freezes = p.Quest("04"), strikes = p.Quest("05");
    const auto& skills = Master::SkillData;

    // The opening line: a short-range unit alone on lane 1, two riflemen on lane 2, a rifleman
    // and a gunner on lane 3; lane 4 stays empty for the bomber.
    ASSERT_TRUE(p.Place("02", 1, 1));
    ASSERT_TRUE(p.Place("01", 2, 1));
    ASSERT_TRUE(p.Place("04", 3, 2));
    ASSERT_TRUE(p.Place("01", 2, 2));
    ASSERT_TRUE(p.Place("01", 3, 1));
    ASSERT_EQ(p.Units(), 5);

    // ---- wave 1: the freezing circle on a walker beside a frost-proof enemy ----
    {
        SCOPED_TRACE("wave 1");
        EnemyController *walker = nullptr, *proof = nullptr;
        ASSERT_TRUE(p.Until([&] { return (walker = p.Enemy("01")) && (proof = p.Enemy("03")); }, 10));
        const float entry = walker->transform()->position().x;
        ASSERT_TRUE(p.Until([&] { return walker->transform()->position().x < entry - 0.6f; }, 20));
        engine::GameObject* sign = Master::GetChildByName(proof->gameObject(), "CanNotEffectSkill2");
        ASSERT_NE(sign, nullptr);
        EXPECT_FALSE(sign->activeSelf());
        const engine::Vec3 mid = (walker->transform()->position() + proof->transform()->position()) * 0.5f;
        p.UseSkill("02", mid + engine::Vec3{0, 0.48f, 0});
        EXPECT_TRUE(p.SkillCard("02")->isCountingdown);
        EXPECT_EQ(p.Quest("04"), freezes + 1);
        EXPECT_TRUE(walker->status.IsFreezing);
        EXPECT_FALSE(proof->status.IsFreezing);
        EXPECT_TRUE(sign->activeSelf()) << "the frost-proof sign shows";
        EXPECT_EQ(Lost(walker), 0) << "the circle does not hurt";
        const float wx = walker->transform()->position().x, px = proof->transform()->position().x;
        p.Wait(1);
        EXPECT_FLOAT_EQ(walker->transform()->position().x, wx) << "frozen in place";
        EXPECT_LT(proof->transform()->position().x, px - 0.1f) << "the frost-proof enemy keeps walking";
        p.Wait(1.2);
        EXPECT_FALSE(sign->activeSelf()) << "the sign goes after 2 s";
        p.Wait(skills->skill_02_data.FreezeTime - 2.2 + 0.3);
        EXPECT_FALSE(walker->status.IsFreezing);
        EXPECT_TRUE(p.Until([&] { return walker->transform()->position().x < wx - 0.05f; }, 1))
            << "thawed, it walks on";
    }

    // ---- wave 2: rocks, a mine on the death bomb, the bomber, the air strike ----
    {
        SCOPED_TRACE("wave 2");
        EnemyController *thrower = nullptr, *bomb = nullptr;
        ASSERT_TRUE(p.Until([&] { return (thrower = p.Enemy("05")) && (bomb = p.Enemy("07")); }, 90))
            << "wave 1 never ended";
        EXPECT_EQ(p.Units(), 5) << "wave 1 cost no unit";

        // The mine on lane 3's last slot, ahead of the rifleman and the gunner. What it does
        // and what the death bomb does are watched on every frame, whatever else goes on.
        ASSERT_EQ(b.lanes().UnitAtPosition(b.Slot(3, 5)), nullptr);
        p.UseSkill("01", b.Slot(3, 5)->transform()->position());
        EXPECT_EQ(p.Quest("03"), mines + 1);
        EXPECT_TRUE(p.SkillCard("01")->isCountingdown);
        engine::GameObject* mineObject = b.lanes().UnitAtPosition(b.Slot(3, 5));
        ASSERT_NE(mineObject, nullptr) << "the mine holds the slot";
        auto* mine = mineObject->GetComponentInChildren<game::Skill_01>(true);
        ASSERT_NE(mine, nullptr);
        auto mineRef = engine::Ref<engine::GameObject>::From(mineObject);
        auto mineSkill = engine::Ref<game::Skill_01>::From(mine);
        auto bombRef = engine::Ref<EnemyController>::From(bomb);
        engine::GameObject* blast = Master::GetChildByName(bomb->gameObject(), "Explosion");
        ASSERT_NE(blast, nullptr);
        auto blastRef = engine::Ref<engine::GameObject>::From(blast);
        struct {
            float lostBefore = 0, mineHit = -1;      // the bomb's loss to the mine's blast
            std::int64_t dead = -1, detonated = -1;  // frames
            bool bodyHiddenAtBlast = false, blastBeforeTime = false;
        } seen;
        p.watch = [&] {
            EnemyController* e = bombRef.get();
            if (!e) return;
            if (game::Skill_01* m = mineSkill.get(); m && m->boxCollider) seen.lostBefore = Lost(e);
            else if (seen.mineHit < 0) seen.mineHit = Lost(e) - seen.lostBefore;
            if (e->action.Dead && seen.dead < 0) seen.dead = b.frame();
            engine::GameObject* x = blastRef.get();
            if (x && x->activeSelf() && seen.detonated < 0) {
                seen.detonated = b.frame();
                seen.bodyHiddenAtBlast = !e->spriteRenderer->gameObject()->activeSelf();
                seen.blastBeforeTime = seen.dead < 0 || seen.detonated - seen.dead < 60;
            }
        };

        // The bomber: a short-range unit is put right in its way on lane 4.
        EnemyController* bomber = nullptr;
        ASSERT_TRUE(p.Until([&] { return (bomber = p.Enemy("06")) != nullptr; }, 10));
        auto bomberRef = engine::Ref<engine::GameObject>::From(bomber->gameObject());
        const float slot5 = b.Slot(4, 5)->transform()->position().x;
        ASSERT_TRUE(p.Until([&] { return bomber->transform()->position().x < slot5 + 0.6f; }, 60));
        ASSERT_TRUE(p.Place("02", 4, 5));
        UnitController* victim = p.UnitOn(4, 5);
        ASSERT_NE(victim, nullptr);
        const int coinsBefore = p.Coins();
        ASSERT_TRUE(p.Until([&] { return bomber->action.Dead; }, 10))
            << "the bomber blows itself up at its first attack";
        p.Wait(0.3);
        EXPECT_LT(victim->status.CurrentHealth, victim->data.Health) << "the blast hurts the unit";
        EXPECT_GT(Lost(bomber), 0.0f);
        EXPECT_LT(Lost(bomber), bomber->data.Health) << "it was not shot dead: it blew itself up";
        p.Wait(1);
        EXPECT_GT(p.Coins(), coinsBefore) << "the bomber pays its coins";
        EXPECT_TRUE(p.Until([&] { return !bomberRef.get(); }, 5));

        // Rocks: the thrower stands out of the short-range unit's reach and hurts it.
        UnitController* target = p.UnitOn(1, 1);
        ASSERT_NE(target, nullptr);
        engine::GameObject* rock = Master::GetChildByName(thrower->gameObject(), "WeaponCollier");
        ASSERT_NE(rock, nullptr);
        bool rolled = false;
        ASSERT_TRUE(p.Until(
            [&] {
                rolled |= rock->activeSelf() && rock->transform()->localPosition().x < -100;
                return rolled && target->status.CurrentHealth < target->data.Health;
            },
            60))
            << "no rock hit the unit";
        EXPECT_TRUE(rolled) << "the rock rolls left";
        EXPECT_GT((thrower->transform()->position().x - target->transform()->position().x) * 100, target->data.Range)
            << "the thrower throws from beyond the unit's reach";
        EXPECT_FALSE(target->status.IsCanShoot);
        EXPECT_EQ(Lost(thrower), 0);

        // The air strike on the thrower: whole rocket hits only.
        const float lostBefore = Lost(thrower);
        auto throwerRef = engine::Ref<EnemyController>::From(thrower);
        p.UseSkill("03", thrower->transform()->position() + engine::Vec3{0, 0.2f, 0});
        EXPECT_TRUE(p.SkillCard("03")->isCountingdown);
        EXPECT_EQ(p.Quest("05"), strikes + 1);
        bool rocketsSeen = false;
        float struck = 0;
        p.Until(
            [&] {
                for (engine::Transform* t : b.driver().skillsRoot->transform()->children())
                    rocketsSeen |= t->gameObject()->GetComponentInChildren<game::Skill_03_Rocket>(true) != nullptr;
                if (EnemyController* e = throwerRef.get()) struck = Lost(e) - lostBefore;
                return false;
            },
            4);
        EXPECT_TRUE(rocketsSeen);
        const float rocketDamage = skills->skill_03_data.Damage;
        EXPECT_GE(struck, rocketDamage);
        EXPECT_FLOAT_EQ(std::fmod(struck, rocketDamage), 0) << struck;
        if (EnemyController* e = throwerRef.get(); e && !e->action.Dead) {
            EXPECT_TRUE(p.Place("01", 1, 2));  // a rifleman finishes it
        }

        // The mine fired on the death bomb alone, for exactly its damage, and is gone.
        ASSERT_TRUE(p.Until([&] { return !bombRef.get(); }, 60)) << "the death bomb never went";
        p.watch = nullptr;
        EXPECT_FALSE(mineRef.get()) << "the mine is gone once it fired";
        EXPECT_FLOAT_EQ(seen.mineHit, skills->skill_01_data.Damage);
        EXPECT_EQ(b.lanes().UnitAtPosition(b.Slot(3, 5)), nullptr) << "the slot is free again";
        // The death bomb detonated a while after its death clip, its body giving way to the blast.
        EXPECT_GE(seen.dead, 0);
        EXPECT_GE(seen.detonated, 0) << "no blast";
        EXPECT_FALSE(seen.blastBeforeTime) << "the blast waits for the death clip and the countdown";
        EXPECT_TRUE(seen.bodyHiddenAtBlast);
    }

    // ---- wave 3: the boss and the jammer ----
    {
        SCOPED_TRACE("wave 3");
        EnemyController* boss = nullptr;
        ASSERT_TRUE(p.Until([&] { return (boss = p.Enemy("08")) != nullptr; }, 90)) << "wave 2 never ended";
        // Lane 3 gets the heavy guns.
        ASSERT_TRUE(p.Place("08", 3, 3));
        ASSERT_TRUE(p.Place("06", 3, 4));
        ASSERT_TRUE(p.Place("07", 3, 5));

        EnemyController* jammer = nullptr;
        ASSERT_TRUE(p.Until([&] { return (jammer = p.Enemy("09")) != nullptr; }, 20));
        auto jammerRef = engine::Ref<engine::GameObject>::From(jammer->gameObject());
        game::UnitSelect* sniperCard = p.UnitCard("03");
        EXPECT_FALSE(b.driver().isBlockUnitSelectByEnemy) << "not while it walks in";
        ASSERT_TRUE(p.Until([&] { return b.driver().isBlockUnitSelectByEnemy; }, 30));
        EXPECT_LE(jammer->transform()->localPosition().x, 490.0f);
        p.Wait(0.3);
        EXPECT_FALSE(sniperCard->isCanSelect);
        EXPECT_TRUE(Shown(sniperCard->blockByZombie));
        // A drag from a blocked card places nothing and costs nothing.
        const int units = p.Units(), gold = b.driver().gold;
        b.Place("03", 2, 3);
        EXPECT_EQ(p.Units(), units);
        EXPECT_EQ(b.lanes().UnitAtPosition(b.Slot(2, 3)), nullptr);
        EXPECT_GE(b.driver().gold, gold);
        const float standX = jammer->transform()->position().x;
        p.Wait(1);
        EXPECT_FLOAT_EQ(jammer->transform()->position().x, standX) << "the jammer stands";

        // Frozen, it releases the cards: the sniper goes in.
        ASSERT_TRUE(p.Until([&] { return !p.SkillCard("02")->isCountingdown; }, 40));
        p.UseSkill("02", jammer->transform()->position() + engine::Vec3{0, 0.48f, 0});
        EXPECT_EQ(p.Quest("04"), freezes + 2);
        EXPECT_TRUE(jammer->status.IsFreezing);
        ASSERT_TRUE(p.Until([&] { return sniperCard->isCanSelect; }, 0.5));
        EXPECT_FALSE(b.driver().isBlockUnitSelectByEnemy);
        const int goldBefore = b.driver().gold;
        ASSERT_TRUE(p.Place("03", 2, 3)) << "the released card places its unit";
        EXPECT_EQ(p.UnitOn(2, 3)->unitID, "03");
        EXPECT_LE(b.driver().gold, goldBefore - sniperCard->unitData.Price + 1);
        // Thawed, it blocks again until the sniper has shot it dead.
        ASSERT_TRUE(p.Until([&] { return !jammer->status.IsFreezing; }, skills->skill_02_data.FreezeTime + 1));
        EXPECT_TRUE(
            p.Until([&] { return b.driver().isBlockUnitSelectByEnemy || !jammerRef.get() || jammer->action.Dead; }, 1));
        ASSERT_TRUE(p.Until([&] { return !jammerRef.get() || jammer->action.Dead; }, 60))
            << "the sniper never got the jammer";
        p.Wait(0.5);
        EXPECT_FALSE(b.driver().isBlockUnitSelectByEnemy) << "dead, it releases the cards";
        EXPECT_TRUE(p.Until([&] { return sniperCard->isCanSelect || sniperCard->isCountingdown; }, 0.5));
    }

    // ---- to the result ----
    ASSERT_TRUE(p.Until([&] { return b.Result() != nullptr; }, 120)) << "the battle never ended";
    EXPECT_TRUE(b.Result()->victory());
    EXPECT_GE(b.Result()->starCount(), 1);
    EXPECT_EQ(b.driver().zombiesEscaped, 0);
    EXPECT_EQ(p.Quest("01"), kills + 9) << "every enemy counts as a kill, the bomber that blew itself up too";
    EXPECT_EQ(p.Quest("03"), mines + 1);
    EXPECT_EQ(p.Quest("04"), freezes + 2);
    EXPECT_EQ(p.Quest("05"), strikes + 1);
    std::set<std::string> all(std::begin(kKinds), std::end(kKinds));
    EXPECT_EQ(p.announced, all) << "each kind's first appearance is announced";
}
