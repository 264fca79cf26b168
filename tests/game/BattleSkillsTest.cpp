// Skills, enemy kinds, coins and pause in the real "Play" scene. The wave spawner is stopped once
// the battle runs, so each test sets up exactly the enemies it watches.
#include <gtest/gtest.h>

#include <map>

#include "BattleFixture.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "game/battle/BackgroundController.h"
#include "game/battle/EnemyKinds.h"
#include "game/battle/GoldDrop.h"
#include "game/shell/MoveObject.h"
#include "game/battle/SkillSelect.h"
#include "game/battle/Skills.h"
#include "game/battle/UnitController.h"
#include "game/battle/UnitSelect.h"
#include "game/battle/UIControllerGameplay.h"
#include "game/battle/TouchController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"

using battletest::Battle;
using game::EnemyController;
using game::Master;

namespace {

// A battle on `level` with every card unlocked, the title over, and no spawner.
class Field {
public:
    // The seed is fixed at 3, so random choices repeat from run to run. Level 10 is used unless a
    // test asks for another.
    explicit Field(int level = 10) : b(level, 3, 30) {
        b.StopSpawner();
        b.tw().Step(1);
    }

    // An enemy of `id` on `lane` at local x `x` (the spawner's own placement).
    EnemyController* Spawn(const std::string& id, int lane, float x) { return b.AddEnemy(id, lane, x); }
    // Goes through the battle camera, so it suits enemies, slots and other world points. Coins lie
    // on the UI layer and must be projected with Master::UI->camera instead.
    engine::Vec2 Screen(engine::Vec3 world) { return b.driver().camera->WorldToScreenPoint(world); }
    engine::GameObject* SkillCard(const std::string& id) {
        return Master::GetChildByName(b.driver().gameplayRoot.get(), "SkillSelect_" + id);
    }
    // Dereferences the card without a check, so `id` must name a skill card that exists under
    // gameplayRoot.
    game::SkillSelect* SkillCardOf(const std::string& id) {
        return SkillCard(id)->GetComponentInChildren<game::SkillSelect>(true);
    }
    // `to` is a screen point: a world position has to pass through Screen first, and an object
    // through b.ScreenOf.
    void UseSkill(const std::string& id, engine::Vec2 to) { b.Drag(b.ScreenOf(SkillCard(id)), to); }
    // Counts every child of skillsRoot with no destroyPending test, unlike All below. Zero
    // therefore means the skill has left nothing behind, markers included.
    int SkillObjects() { return static_cast<int>(b.driver().skillsRoot->transform()->children().size()); }
    void StepSeconds(double s) { b.tw().StepSeconds(s); }

    Battle b;
};

// Damage is measured against data.Health, not against the health at some earlier moment. A test
// that raises an enemy's health must set both fields to the same value, or the difference shows up
// here as damage.
float Lost(const EnemyController* e) { return e->data.Health - e->status.CurrentHealth; }

// Takes a Ref because the object may be destroyed while the test still asks about it; the Ref then
// gives null. An object already marked for destruction counts as gone.
bool Alive(const engine::Ref<engine::GameObject>& r) { return r.get() && !r->destroyPending(); }

// Finds every object in the world that carries a T and is not about to be destroyed. The result is
// a snapshot of raw pointers in the world's own order: call it again after stepping if objects may
// have come or gone, and do not rely on the order.
template <class T>
std::vector<T*> All() {
    std::vector<T*> out;
    for (engine::GameObject* go : engine::World::Require().Objects())
        if (auto* c = go->GetComponent<T>(); c && !go->destroyPending()) out.push_back(c);
    return out;
}

}  // namespace

// ---- skills, each used once from its card ----

TEST(BattleSkills, MineOnAFreeSlotHurtsOnlyTheFirstEnemyAndCountsItsQuest) {
    // Quest progress is read first and compared as a difference, so the test does not depend on
    // the value it starts from.
    Field f;
    const int quest = game::QuestDataController::GetCurrentProgressValue("03");
    // Released over no slot: the mine is removed and the card does not cool down.
    f.UseSkill("01", f.Screen({0, 2.0f, 0}));
    f.b.tw().Step(1);
    EXPECT_EQ(f.SkillObjects(), 0);
    EXPECT_FALSE(f.SkillCardOf("01")->isCountingdown);
    EXPECT_EQ(game::QuestDataController::GetCurrentProgressValue("03"), quest);

    f.UseSkill("01", f.b.ScreenOf(f.b.Slot(1, 3)));
    ASSERT_EQ(f.SkillObjects(), 1);
    EXPECT_TRUE(f.SkillCardOf("01")->isCountingdown);
    EXPECT_EQ(game::QuestDataController::GetCurrentProgressValue("03"), quest + 1);
    // Indexing the first child is valid only because the assertion above has stopped the test
    // unless there is exactly one.
    engine::GameObject* mine = f.b.driver().skillsRoot->transform()->children()[0]->gameObject();
    EXPECT_EQ(f.b.lanes().UnitAtPosition(f.b.Slot(1, 3)), mine) << "the slot is taken by the mine";

    // Enemies walk toward smaller x, so the one at -150 is ahead of the one at 100 and reaches the
    // mine first.
    EnemyController* first = f.Spawn("01", 1, -150);
    EnemyController* second = f.Spawn("01", 1, 100);
    // The limit is in frames at 60 per second, so this waits at most 40 s of game time.
    ASSERT_TRUE(f.b.tw().StepUntil([&] { return Lost(first) > 0; }, 60 * 40));
    const float damage = Master::SkillData->skill_01_data.Damage;
    EXPECT_FLOAT_EQ(Lost(first), damage);
    // The blast frames end and the mine is gone; the slot is free again.
    f.StepSeconds(1.2);
    // The count and the slot are checked separately: the mine has to leave the scene and also give
    // up its entry in the lane table, or nothing could be placed there again.
    EXPECT_EQ(f.SkillObjects(), 0);
    EXPECT_EQ(f.b.lanes().UnitAtPosition(f.b.Slot(1, 3)), nullptr);
    // The second enemy walks over the spent mine unhurt.
    const float startX = second->transform()->position().x;
    // The goal lies half a world unit beyond the slot's centre, so by then the enemy has walked
    // across the place where the mine lay.
    f.b.tw().StepUntil(
        [&] { return second->transform()->position().x < f.b.Slot(1, 3)->transform()->position().x - 0.5f; }, 60 * 40);
    EXPECT_LT(second->transform()->position().x, startX);
    EXPECT_EQ(Lost(second), 0);
}

TEST(BattleSkills, FreezingCircleFreezesEnemiesButNotTheFrostProofOne) {
    Field f;
    const int quest = game::QuestDataController::GetCurrentProgressValue("04");
    // The plain and the frost-proof enemy share lane 2 and x 150, so one circle covers both and
    // only their kind can make the difference. The third has the same x on lane 1, so only the
    // lane keeps it out.
    EnemyController* plain = f.Spawn("01", 2, 150);
    auto* proof = static_cast<game::Enemy03*>(f.Spawn("03", 2, 150));
    EnemyController* far = f.Spawn("01", 1, 150);
    engine::GameObject* sign = Master::GetChildByName(proof->gameObject(), "CanNotEffectSkill2");
    ASSERT_NE(sign, nullptr);
    EXPECT_FALSE(sign->activeSelf());
    // An enemy's position is not the middle of its body, which is about 0.48 world units higher,
    // so the aim is raised by that much.
    const engine::Vec3 aim = plain->transform()->position() + engine::Vec3{-0.03f, 0.48f, 0};
    f.UseSkill("02", f.Screen(aim));
    EXPECT_TRUE(f.SkillCardOf("02")->isCountingdown);
    EXPECT_EQ(game::QuestDataController::GetCurrentProgressValue("04"), quest + 1);
    EXPECT_TRUE(plain->status.IsFreezing);
    EXPECT_FALSE(proof->status.IsFreezing);
    EXPECT_FALSE(far->status.IsFreezing) << "another lane is outside the circle";
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_EQ(f.SkillObjects(), 0) << "the circle acts once and is gone";
    // Both positions are taken after the circle has acted, so any later change is walking under or
    // without the freeze.
    const float plainX = plain->transform()->position().x, proofX = proof->transform()->position().x;
    f.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(plain->transform()->position().x, plainX);
    EXPECT_LT(proof->transform()->position().x, proofX - 0.05f) << "the frost-proof enemy keeps walking";
    EXPECT_EQ(Lost(plain), 0) << "the circle does not hurt";
    // Together with the second above this makes 2.1 s since the circle, just past the sign's 2 s.
    f.StepSeconds(1.1);
    EXPECT_FALSE(sign->activeSelf()) << "the sign shows for 2 s";
    // Waiting the whole FreezeTime on top of the 2.1 s already gone ends the freeze for certain
    // and leaves the enemy about 2 s to walk on, which the position check needs.
    f.StepSeconds(Master::SkillData->skill_02_data.FreezeTime);
    EXPECT_FALSE(plain->status.IsFreezing);
    EXPECT_LT(plain->transform()->position().x, plainX);
}

TEST(BattleSkills, AirStrikeRocketsHurtEveryEnemyInTheBlastAndHoldStillWhilePaused) {
    Field f;
    const int quest = game::QuestDataController::GetCurrentProgressValue("05");
    EnemyController* a = f.Spawn("01", 2, 60);
    EnemyController* b = f.Spawn("02", 2, 160);
    for (EnemyController* e : {a, b}) {
        // A 30 s freeze outlasts the whole strike, so neither enemy walks out of the blast while
        // the rockets fall.
        e->GetFreeze(30);
        // Both fields get the same value so that Lost starts at 0. Near 1e6 a float still resolves
        // steps of 1/16, so whole-number damage is subtracted exactly and the remainder test below
        // stays meaningful.
        e->status.CurrentHealth = e->data.Health = 1e6f;  // every rocket hit stays countable
    }
    const engine::Vec3 aim = a->transform()->position() + engine::Vec3{0, 0.2f, 0};
    f.UseSkill("03", f.Screen(aim));
    EXPECT_TRUE(f.SkillCardOf("03")->isCountingdown);
    EXPECT_EQ(game::QuestDataController::GetCurrentProgressValue("05"), quest + 1);
    ASSERT_EQ(All<game::Skill_03_Ariplane>().size(), 1u);

    // The first rocket falls; a pause holds it where it is.
    ASSERT_TRUE(f.b.tw().StepUntil([] { return !All<game::Skill_03_Rocket>().empty(); }, 300));
    game::Skill_03_Rocket* rocket = All<game::Skill_03_Rocket>().front();
    // A few frames let the fall begin, so the pause catches the rocket in motion and not before
    // its start.
    f.b.tw().Step(3);
    ASSERT_TRUE(rocket->isFalling());
    engine::Time::SetTimeScale(0);
    const engine::Vec3 held = rocket->templateRoot()->transform()->position();
    const size_t rockets = All<game::Skill_03_Rocket>().size();
    f.b.tw().Step(30);
    // Compared exactly, without a tolerance: at time scale 0 the rocket may not move at all, even
    // by a tiny step.
    EXPECT_EQ(rocket->templateRoot()->transform()->position().x, held.x);
    EXPECT_EQ(rocket->templateRoot()->transform()->position().y, held.y);
    EXPECT_EQ(All<game::Skill_03_Rocket>().size(), rockets) << "no drops while paused";
    engine::Time::SetTimeScale(1);
    f.b.tw().Step(2);
    EXPECT_LT(rocket->templateRoot()->transform()->position().y, held.y);

    f.StepSeconds(5);
    const float damage = Master::SkillData->skill_03_data.Damage;
    for (EnemyController* e : {a, b}) {
        // This bound is needed beside the remainder test, because a loss of 0 would also leave
        // remainder 0. With a damage of 50, for example, a loss of 150 passes both, while 75
        // leaves 25 and fails the second.
        EXPECT_GE(Lost(e), damage) << e->enemyID;
        EXPECT_FLOAT_EQ(std::fmod(Lost(e), damage), 0) << e->enemyID << ": whole rocket hits only";
    }
    // The airplane met the right edge: it and the marker are gone, and so are the rockets.
    EXPECT_EQ(f.SkillObjects(), 0);
}

// ---- enemy kinds ----

TEST(BattleEnemyKinds, RocksAndTheBomberHurtUnitsAndTheBomberPaysAndCounts) {
    Field f;
    // Enough gold for both placements, so the price of a card cannot decide the test.
    f.b.driver().gold = 1000;
    f.b.Place("01", 1, 2);
    f.b.Place("02", 2, 2);  // a unit card cools down after use
    f.b.tw().Step(2);
    auto units = All<game::UnitController>();
    ASSERT_EQ(units.size(), 2u);
    // All gives no promise about order, so the two units are told apart by lane: u1 faces the
    // thrower on lane 1 and u2 the bomber on lane 2.
    game::UnitController* u1 = units[0]->status.CurrentLane == 1 ? units[0] : units[1];
    game::UnitController* u2 = u1 == units[0] ? units[1] : units[0];
    const float h1 = u1->status.CurrentHealth, h2 = u2->status.CurrentHealth;
    const int kills = game::QuestDataController::GetCurrentProgressValue("01");

    EnemyController* thrower = f.Spawn("05", 1, -150);
    auto* bomber = f.Spawn("06", 2, -200);
    // Fixes the payout at two coins, which the last check of this test counts.
    bomber->data.CoinDrop = "2";
    // The units' shots cannot kill either: whatever ends them is their own doing.
    for (EnemyController* e : {thrower, bomber}) e->status.CurrentHealth = e->data.Health = 1e6f;
    // The bomber destroys itself during the wait, so its end is watched through a Ref and the raw
    // pointer is not used after that.
    auto bomberObject = engine::Ref<engine::GameObject>::From(bomber->gameObject());
    engine::GameObject* roller = Master::GetChildByName(thrower->gameObject(), "WeaponCollier");
    ASSERT_NE(roller, nullptr);
    // Latched inside the wait, because the rock's position is only of interest at the moment it is
    // far enough left; it need not still be there when the other two conditions come true.
    bool rolled = false;
    // The wait ends when all three effects have been seen or after 30 s. Its result is not
    // asserted, since the separate expectations below tell which effect was absent.
    f.b.tw().StepUntil(
        [&] {
            if (roller->activeSelf() && roller->transform()->localPosition().x < -100) rolled = true;
            return rolled && u1->status.CurrentHealth < h1 && !Alive(bomberObject);
        },
        60 * 30);
    EXPECT_TRUE(rolled) << "the rock rolls left";
    EXPECT_LT(u1->status.CurrentHealth, h1) << "the rock hurts";
    EXPECT_LT(u2->status.CurrentHealth, h2) << "the blast hurts";
    EXPECT_FALSE(Alive(bomberObject)) << "the bomber blew itself up";
    // Exactly one more kill: the bomber's own blast counts as a kill, and the thrower still has
    // most of its 1e6 health.
    EXPECT_EQ(game::QuestDataController::GetCurrentProgressValue("01"), kills + 1);
    EXPECT_EQ(All<game::GoldDrop>().size(), 2u) << "the bomber pays its coins";
}

TEST(BattleEnemyKinds, DeathBombDetonatesAfterItsDeathClip) {
    Field f;
    auto* bomb = f.Spawn("07", 1, 200);
    auto obj = engine::Ref<engine::GameObject>::From(bomb->gameObject());
    engine::GameObject* blast = Master::GetChildByName(bomb->gameObject(), "Explosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_FALSE(blast->activeSelf());
    bomb->GetHit(1e6f, false);
    // The Dead flag comes first, while the object lives on to play its clip and explode. That is
    // why the bomb can still be read below.
    ASSERT_TRUE(f.b.tw().StepUntil([&] { return bomb->action.Dead; }, 60));
    f.StepSeconds(0.5);
    EXPECT_FALSE(blast->activeSelf()) << "not before the death clip and the countdown";
    // The order of the two conditions matters: `blast` is a child of the bomb, so it is read only
    // while the bomb is alive. The assertion after it then tells a blast from a bomb that went
    // without one.
    ASSERT_TRUE(f.b.tw().StepUntil([&] { return !Alive(obj) || blast->activeSelf(); }, 180));
    ASSERT_TRUE(Alive(obj));
    EXPECT_TRUE(blast->activeSelf());
    EXPECT_FALSE(bomb->spriteRenderer->gameObject()->activeSelf());
    ASSERT_TRUE(f.b.tw().StepUntil([&] { return !Alive(obj); }, 120)) << "the blast frames end and the enemy goes";
}

TEST(BattleEnemyKinds, JammerBlocksTheUnitCardsWhileItStandsUntilFrozenOrKilled) {
    Field f;
    auto* card = Master::GetChildByName(f.b.driver().gameplayRoot.get(), "UnitSelect_01")
                     ->GetComponentInChildren<game::UnitSelect>(true);
    // Starts at local x 560, right of the 490 where it has to be before it blocks, so there is a
    // stretch of walking in which the cards must stay usable.
    auto* jammer = f.Spawn("09", 3, 560);
    f.StepSeconds(0.5);
    EXPECT_FALSE(f.b.driver().isBlockUnitSelectByEnemy) << "still too far right";
    ASSERT_TRUE(f.b.tw().StepUntil([&] { return f.b.driver().isBlockUnitSelectByEnemy; }, 60 * 30));
    EXPECT_LE(jammer->transform()->localPosition().x, 490.0f);
    // The driver's flag is set first and the cards follow it, so they get half a second before
    // isCanSelect is read.
    f.StepSeconds(0.5);
    EXPECT_FALSE(card->isCanSelect);
    const float standX = jammer->transform()->localPosition().x;
    f.StepSeconds(1);
    EXPECT_FLOAT_EQ(jammer->transform()->localPosition().x, standX) << "the jammer stands";
    // Frozen, it releases the cards until it thaws.
    jammer->GetFreeze(1.0f);
    // 0.3 s lies inside the 1 s freeze, so the release is seen while the jammer is still frozen.
    // The 1.2 s below bring the total to 1.5 s, past the thaw and with time to block again.
    f.StepSeconds(0.3);
    EXPECT_FALSE(f.b.driver().isBlockUnitSelectByEnemy);
    EXPECT_TRUE(card->isCanSelect);
    f.StepSeconds(1.2);
    EXPECT_TRUE(f.b.driver().isBlockUnitSelectByEnemy);
    jammer->GetHit(1e6f, false);
    f.StepSeconds(0.5);
    EXPECT_FALSE(f.b.driver().isBlockUnitSelectByEnemy);
    EXPECT_TRUE(card->isCanSelect);
}

// ---- coins and pause ----

TEST(BattleCoins, ACoinPaysOnceHoweverItIsPressedAndAPauseHoldsThePayment) {
    Field f;
    auto* e = f.Spawn("01", 2, 200);
    e->data.CoinDrop = "2";
    // Taken before the hit, because the enemy is gone by the time the coins have settled.
    const engine::Vec2 diedAt = f.Screen(e->transform()->position());
    e->GetHit(1e6f, false);
    f.StepSeconds(1.5);
    auto coins = All<game::GoldDrop>();
    ASSERT_EQ(coins.size(), 2u);
    for (auto* c : coins) {
        EXPECT_TRUE(c->isResting()) << "settled with its body removed";
        EXPECT_EQ(c->gameObject()->layer(), engine::ui::kUILayer);
        // On screen it lies where the enemy fell, a short hop aside.
        const engine::Vec2 at = Master::UI->camera->WorldToScreenPoint(c->transform()->position());
        // The enemy was projected by the battle camera and the coin by the UI camera, so the two
        // can be compared only as screen points. The tolerances are in pixels and leave room for
        // the hop.
        EXPECT_NEAR(at.x, diedAt.x, 40);
        EXPECT_NEAR(at.y, diedAt.y, 20);
        EXPECT_GT(c->transform()->position().y, c->firstY - 2) << "it rests about where it appeared";
    }
    // Two presses in one frame on one coin; two pointer taps on the other.
    const int gold = f.b.driver().gold;
    // Stops the passive gold income; otherwise it would add to the total and the exact sums below
    // could not hold.
    f.b.driver().CancelInvoke("GoldController");
    // No frame runs between the two messages, so the coin has to remember the first press at once
    // and cannot leave that to its next update.
    coins[0]->gameObject()->SendMessage("OnTouchIn");
    coins[0]->gameObject()->SendMessage("OnTouchIn");
    const engine::Vec2 at = Master::UI->camera->WorldToScreenPoint(coins[1]->transform()->position());
    f.b.tw().Tap(at);
    f.b.tw().Step(1);
    EXPECT_TRUE(coins[1]->isFlying()) << "the pointer reaches the coin on the UI";
    f.b.tw().Tap(at);
    f.b.tw().Step(1);
    // A pause during the flight holds the payment back.
    engine::Time::SetTimeScale(0);
    // 120 frames are 2 s of running, longer than the 0.8 s that later complete the payment, so
    // only the pause can be holding it back.
    f.b.tw().Step(120);
    EXPECT_EQ(f.b.driver().gold, gold);
    EXPECT_EQ(All<game::GoldDrop>().size(), 2u);
    engine::Time::SetTimeScale(1);
    f.StepSeconds(0.8);
    // Four presses on two coins pay 2 x 15 = 30; a press counted twice would give 45 or 60.
    EXPECT_EQ(f.b.driver().gold, gold + 30) << "two coins of 15 gold";
    EXPECT_TRUE(All<game::GoldDrop>().empty());
}

TEST(BattlePause, PauseHoldsEnemyTimersFreezeAndSkillCooldownsAndResumeRestoresThem) {
    Field f;
    auto* frozen = f.Spawn("01", 1, 300);
    auto* walker = f.Spawn("01", 2, 300);
    frozen->GetFreeze(1.0f);
    f.UseSkill("02", f.Screen({0, 2.0f, 0}));  // a circle over nothing still cools the card down
    game::SkillSelect* card = f.SkillCardOf("02");
    ASSERT_TRUE(card->isCountingdown);
    const float x = walker->transform()->position().x;
    engine::Time::SetTimeScale(0);
    // 1200 frames would be 20 s at normal speed, far more than the 1 s freeze needs to run out if
    // it ignored the pause.
    f.b.tw().Step(60 * 20);
    EXPECT_TRUE(frozen->status.IsFreezing);
    EXPECT_TRUE(card->isCountingdown);
    EXPECT_FLOAT_EQ(walker->transform()->position().x, x);
    engine::Time::SetTimeScale(1);
    f.StepSeconds(1.1);
    EXPECT_FALSE(frozen->status.IsFreezing);
    EXPECT_LT(walker->transform()->position().x, x);
    // The card has already cooled for 1.1 s since the resume, so another full TimeCountdown is
    // certain to pass its end.
    f.StepSeconds(card->skillData.TimeCountdown);
    EXPECT_FALSE(card->isCountingdown);
}

// ---- background and decoration ----

TEST(BattleDecor, BackgroundFollowsTheLevelStage) {
    const std::pair<int, const char*> table[] = {{1, "Textures/Background/bg_stage_1"},
                                                 {15, "Textures/Background/bg_stage_1"},
                                                 {16, "Textures/Background/bg_stage_2"},
                                                 {29, "Textures/Background/bg_stage_2"},
                                                 {30, "Textures/Background/bg_stage_3"}};
    // The rows sit on both sides of each change: level 15 against 16, and 29 against 30.
    for (const auto& [level, image] : table) EXPECT_EQ(game::BackgroundController::BackgroundOf(level), image) << level;
    Battle b(30, 1, 29);
    ASSERT_TRUE(Master::IsLive(Master::Background));
    EXPECT_EQ(Master::Background->image(), "Textures/Background/bg_stage_3");
}

TEST(BattleDecor, BouncingMoverFlipsEveryPeriodAndAMoveToStopsSliding) {
    // MoveObject needs no battle, so a bare test world is enough here.
    engine::testing::TestWorld tw;
    engine::GameObject* go = engine::GameObject::Create("Deco");
    auto* m = go->AddComponent<game::MoveObject>();
    m->move = game::MoveObject::Move::LoopHorizontal;
    // A speed of 100 moves the object one world unit per second, which is what the distances below
    // are worked out from.
    m->moveSpeed = 100;
    m->timeToMoveReverse = 2;
    tw.Step(1);
    const float x0 = go->transform()->position().x;
    tw.StepSeconds(1.9);
    EXPECT_NEAR(go->transform()->position().x, x0 - 1.9f, 0.05f) << "left first";
    tw.StepSeconds(2);
    // Traced from x0: 1.9 left, a further 0.1 left until the turn at 2 s, then 1.9 right, which
    // ends at x0 - 0.1. The expression gives the same: -1.9 + 1.8.
    EXPECT_NEAR(go->transform()->position().x, x0 - 1.9f + 1.8f, 0.08f) << "then right";

    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({3, 1, 0});
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* to = other->AddComponent<game::MoveObject>();
    to->move = game::MoveObject::Move::ToPosition;
    to->moveSpeed = 100;
    to->timeToMoveToPosition = 0.5f;
    to->toPosition = engine::Ref<engine::GameObject>::From(target);
    tw.StepSeconds(1);
    // The flag is still set although the target has been reached, so it means that the move-to has
    // begun, not that it is under way.
    EXPECT_TRUE(to->isMovingToPosition());
    EXPECT_NEAR(other->transform()->position().x, 3, 1e-3);
    EXPECT_NEAR(other->transform()->position().y, 1, 1e-3);
    // At this speed a mover that went on sliding would drift about one unit in this second, far
    // outside the 1e-3 tolerance.
    tw.StepSeconds(1);
    EXPECT_NEAR(other->transform()->position().x, 3, 1e-3) << "no sliding once the move-to started";
}

// ---- content ----

TEST(BattleContentKinds, EveryEnemyKindAppearsInTheLevelThatIntroducesItWithItsNotice) {
    std::map<std::string, int> firstLevel;
    {
        // The level data is reached through a running battle, so a probe is built just to read it.
        // The inner block ends it, and with it the use of `levels`, before the loop below builds
        // battles of its own.
        Battle probe(1);
        const auto& levels = Master::LevelData->levelDataCollection.ListLevelData;
        // Levels are walked in ascending order and an id is stored only if it is not yet in the
        // map, so the lowest level wins. Indexes start at 0 and levels at 1, hence index 4 is
        // stored as level 5.
        for (size_t i = 0; i < levels.size(); ++i)
            for (const auto& w : levels[i].ListWaves)
                for (const auto& s : w.ListSequences)
                    for (const auto& e : s.ListEnemyAtSequence)
                        if (e.EnemyID && !firstLevel.count(*e.EnemyID))
                            firstLevel[*e.EnemyID] = static_cast<int>(i) + 1;
    }
    // The loop after this one visits only ids found in the data, so a kind that no level uses
    // would go unnoticed there; this check catches it.
    for (const char* id : {"01", "02", "03", "04", "05", "06", "07", "09"})
        EXPECT_TRUE(firstLevel.count(id)) << "enemy " << id << " appears in no level";
    for (const auto& entry : firstLevel) {
        const std::string id = entry.first;  // named, so the lambdas below may capture it
        const int level = entry.second;
        // Progress stands at the level before, so the level is played as a new one and its new
        // kind has not been met yet.
        Battle b(level, 1, level - 1);
        EnemyController* found = nullptr;
        // Enemies of other kinds are taken off the field early (a standing jammer would hold the
        // wave back), so the battle runs on until the new kind has come.
        b.tw().StepUntil(
            [&] {
                for (engine::Transform* t : b.driver().enemiesRoot->transform()->children()) {
                    auto* e = t->gameObject()->GetComponent<EnemyController>();
                    // A destroyed enemy can still be listed under enemiesRoot for a while, so
                    // those already marked are passed over.
                    if (!e || t->gameObject()->destroyPending()) continue;
                    // The wanted kind is tested first so that it is never removed itself. The
                    // others go once they are left of 495, which is before a jammer reaches the
                    // 490 where it would stand.
                    if (e->enemyID == id) found = e;
                    else if (t->localPosition().x < 495) engine::Object::Destroy(t->gameObject());
                }
                return found != nullptr;
            },
            60 * 400);
        ASSERT_NE(found, nullptr) << "enemy " << id << " never came in level " << level << " (frame " << b.frame()
                                  << ", result " << (b.Result() != nullptr) << ")";
        b.tw().StepSeconds(2.6);
        engine::GameObject* notice = Master::UIGameplay->newEnemy.get();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->activeInHierarchy()) << "no notice for enemy " << id << " in level " << level;
        auto* card = notice->GetComponent<engine::ui::Texture>();
        ASSERT_NE(card, nullptr);
        // The picture path carries the enemy's id, so for "05" it must be
        // Textures/Characters/Enemies/Enemy_05/Card; a notice left showing another kind would fail
        // here.
        EXPECT_EQ(card->mainTexture(), "Textures/Characters/Enemies/Enemy_" + id + "/Card");
    }
}
