// The battle's pool of reusable instances: a handed-out bullet is the template's state again,
// and nothing started in an earlier life of the instance reaches the next one.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/Animator.h"
#include "engine/Physics2D.h"
#include "engine/Render.h"
#include "game/battle/BulletController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/ObjectPool.h"
#include "game/battle/Skills.h"

using battletest::Battle;
using game::Master;

namespace {
game::EnemyController* AnEnemy(Battle& b) {
    engine::GameObject* enemy = Master::GetEnemyPrefabByID("01").AddChild(b.driver().enemiesRoot.get());
    enemy->transform()->SetLocalPosition({200, 0, 0});
    auto* ec = enemy->GetComponent<game::EnemyController>();
    ec->status.CurrentLane = 1;
    ec->status.CurrentHealth = ec->data.Health = 1e6f;
    b.tw().Step(2);
    return ec;
}

// What a bullet shows of its state, for comparing a new instance with a handed-out one.
struct BulletState {
    float damage;
    bool isCrit, hit, colliderOn, active;
    std::string sprite, state;
    float normalizedTime;
    std::vector<bool> partsActive;
    std::vector<engine::Vec3> partsLocal;
    bool operator==(const BulletState&) const = default;
};
BulletState StateOf(engine::GameObject* go) {
    auto* bc = go->GetComponent<game::BulletController>();
    auto* box = go->GetComponent<engine::BoxCollider2D>();
    auto* sprite = go->GetComponent<engine::SpriteRenderer>();
    auto* animator = go->GetComponent<engine::Animator>();
    BulletState s{bc->damage,
                  bc->isCrit,
                  bc->hasHitEnemy(),
                  box && box->enabled(),
                  go->activeInHierarchy(),
                  sprite ? std::string(sprite->sprite.path()) : "",
                  animator ? animator->CurrentStateName() : "",
                  animator ? animator->normalizedTime() : 0,
                  {},
                  {}};
    for (engine::Transform* t : go->transform()->children()) {
        s.partsActive.push_back(t->gameObject()->activeSelf());
        s.partsLocal.push_back(t->localPosition());
    }
    return s;
}
}  // namespace

// A bullet that has hit goes back to its shelf; the next shot of that template gets the same
// object in the state a new instance has (not hit, collider on, the template's damage and
// frame), and the hit clip's end, the lifetime given in the first life and the ids of the
// first life's contacts do nothing to the second.
TEST(BattlePool, AHandedOutBulletIsNewAgainAndItsFormerLifeCannotReachIt) {
    for (const char* kind : {"Bullet_06", "Bullet_01", "Bullet_04"}) {
        SCOPED_TRACE(kind);
        Battle b(1);
        game::EnemyController* ec = AnEnemy(b);
        game::battle::ObjectPool& pool = b.driver().pool;
        const game::Prefab prefab{std::string("Prefabs/Bullets/") + kind};
        engine::GameObject* root = b.driver().gameplayRoot.get();

        engine::GameObject* first = pool.Take(prefab, root);
        ASSERT_NE(first, nullptr);
        const BulletState fresh = StateOf(first);
        first->GetComponent<game::BulletController>()->damage = 10;
        first->GetComponent<game::BulletController>()->isCrit = true;
        first->transform()->SetPosition(ec->transform()->position() + engine::Vec3{-1.0f, 0.48f, 0});
        // A round is back on the shelf after its hit clip, long before its lifetime (due 1 s
        // into its next life); a group when its lifetime runs out, its shells hidden by their hits.
        const bool group = std::string(kind) == "Bullet_04";
        game::battle::ObjectPool::ReturnAfter(first, group ? 1.5f : 2.0f);
        const float health = ec->status.CurrentHealth;
        b.tw().StepSeconds(group ? 1.6 : 1.0);
        EXPECT_LT(ec->status.CurrentHealth, health) << "the first life hits";
        ASSERT_EQ(pool.waiting(prefab.path), 1u);
        EXPECT_FALSE(first->activeSelf());

        engine::GameObject* second = pool.Take(prefab, root);
        ASSERT_EQ(second, first) << "the shelf hands out the returned instance";
        EXPECT_EQ(pool.waiting(prefab.path), 0u);
        EXPECT_EQ(StateOf(second), fresh);
        EXPECT_EQ(root->transform()->children().back(), second->transform()) << "the last child, as a new instance";
        // Above the lanes, where it touches nothing; a round's first lifetime must not take it away.
        second->transform()->SetLocalPosition({-600, 250, 0});
        second->GetComponent<game::BulletController>()->moveSpeed = 0;
        for (engine::Transform* t : second->transform()->children())
            t->gameObject()->GetComponent<game::BulletController>()->moveSpeed = 0;
        b.tw().StepSeconds(1.0);
        EXPECT_TRUE(second->activeSelf()) << "the first life's timed return was cancelled with it";
        EXPECT_EQ(pool.waiting(prefab.path), 0u);
        EXPECT_FALSE(second->GetComponent<game::BulletController>()->hasHitEnemy());
        game::battle::ObjectPool::ReturnAfter(second, 0.5f);
        b.tw().StepSeconds(0.6);
        EXPECT_EQ(pool.waiting(prefab.path), 1u) << "its own lifetime does";
    }
}

// The critical-hit marker is pooled too: it waits under the gameplay root, not under the enemy
// that showed it, so the enemy's death does not take the shelf's marker with it.
TEST(BattlePool, ACriticalMarkerOutlivesTheEnemyThatShowedIt) {
    Battle b(1);
    game::EnemyController* ec = AnEnemy(b);
    ec->GetHit(1, true);
    engine::GameObject* mark = Master::GetChildByName(ec->gameObject(), "Critical");
    ASSERT_NE(mark, nullptr);
    auto markRef = engine::Ref<engine::GameObject>::From(mark);
    b.tw().StepSeconds(0.7);
    EXPECT_EQ(b.driver().pool.waiting("Prefabs/Critical"), 1u);
    EXPECT_EQ(mark->transform()->parent(), b.driver().gameplayRoot->transform());
    engine::Object::Destroy(ec->gameObject());
    b.tw().Step(2);
    ASSERT_NE(markRef.get(), nullptr);
    game::EnemyController* other = AnEnemy(b);
    other->GetHit(1, true);
    EXPECT_EQ(Master::GetChildByName(other->gameObject(), "Critical"), markRef.get());
    EXPECT_TRUE(markRef->activeInHierarchy());
}

// A handed-out bullet keeps the rhythm of a new instance: it starts on the next frame (the
// flight clip from its beginning) and moves from then on, frame for frame as a new one.
TEST(BattlePool, AHandedOutBulletFliesFrameForFrameAsANewOne) {
    Battle b(1);
    game::battle::ObjectPool& pool = b.driver().pool;
    const game::Prefab prefab{"Prefabs/Bullets/Bullet_01"};
    engine::GameObject* root = b.driver().gameplayRoot.get();
    engine::GameObject* used = pool.Take(prefab, root);
    used->transform()->SetLocalPosition({-600, 250, 0});
    b.tw().Step(20);
    game::battle::ObjectPool::ReturnOrDestroy(used);
    b.tw().Step(1);

    engine::GameObject* again = pool.Take(prefab, root);
    ASSERT_EQ(again, used);
    engine::GameObject* fresh = pool.Take(prefab, root);  // the shelf is empty: a new instance
    ASSERT_NE(fresh, again);
    for (engine::GameObject* go : {again, fresh}) go->transform()->SetLocalPosition({-600, 250, 0});
    auto* animator = again->GetComponent<engine::Animator>();
    auto* freshAnimator = fresh->GetComponent<engine::Animator>();
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        b.tw().Step(1);
        EXPECT_EQ(again->transform()->localPosition().x, fresh->transform()->localPosition().x);
        EXPECT_EQ(animator->CurrentStateName(), freshAnimator->CurrentStateName());
        EXPECT_EQ(animator->normalizedTime(), freshAnimator->normalizedTime());
        EXPECT_EQ(std::string(again->GetComponent<engine::SpriteRenderer>()->sprite.path()),
                  std::string(fresh->GetComponent<engine::SpriteRenderer>()->sprite.path()));
    }
    EXPECT_GT(again->transform()->localPosition().x, -600.0f);
}

// What a bullet does when it starts happens again in each life: the upgraded sniper ray casts
// 0.15 s after every hand-out, with the damage of that shot.
TEST(BattlePool, AHandedOutRayStartsOverAndCastsWithItsNewDamage) {
    Battle b(1);
    game::EnemyController* ec = AnEnemy(b);
    game::battle::ObjectPool& pool = b.driver().pool;
    const game::Prefab prefab{"Prefabs/Bullets/Bullet_03_Upgrade"};
    for (float damage : {10.0f, 7.0f}) {
        SCOPED_TRACE(damage);
        engine::GameObject* ray = pool.Take(prefab, b.driver().gameplayRoot.get());
        ray->GetComponent<game::BulletController>()->damage = damage;
        ray->transform()->SetPosition(ec->transform()->position() + engine::Vec3{-3.0f, 0.48f, 0});
        const float health = ec->status.CurrentHealth;
        b.tw().StepSeconds(0.3);
        EXPECT_FLOAT_EQ(ec->status.CurrentHealth, health - damage);
        game::battle::ObjectPool::ReturnOrDestroy(ray);
        b.tw().Step(1);
    }
    EXPECT_EQ(pool.waiting(prefab.path), 1u) << "one instance served both shots";
}

// An air-strike rocket that has blown up is handed out again falling, from its new start.
TEST(BattlePool, AHandedOutRocketFallsAgainFromItsNewStart) {
    Battle b(1);
    game::battle::ObjectPool& pool = b.driver().pool;
    const game::Prefab prefab{"Prefabs/Skills/Skill_03_Rocket"};
    engine::GameObject* first = nullptr;
    for (float x : {-300.0f, 100.0f}) {
        SCOPED_TRACE(x);
        engine::GameObject* rocket = pool.Take(prefab, b.driver().skillsRoot.get());
        ASSERT_NE(rocket, nullptr);
        if (!first) first = rocket;
        EXPECT_EQ(rocket, first) << "the second strike reuses the first rocket";
        auto* r = rocket->GetComponentInChildren<game::Skill_03_Rocket>(true);
        r->SetAttribute(40, {x, 420, 0}, {x + 150, -100, 0});
        b.tw().Step(2);
        EXPECT_TRUE(r->isFalling());
        EXPECT_LT(rocket->transform()->localPosition().y, 420.0f) << "it falls from its new start";
        EXPECT_NEAR(rocket->transform()->localPosition().x, x, 20.0f);
        ASSERT_TRUE(b.tw().StepUntil([&] { return pool.waiting(prefab.path) == 1; }, 600))
            << "it blows up and goes back";
        EXPECT_EQ(rocket->transform()->parent(), b.driver().gameplayRoot->transform())
            << "it waits off the skills root";
    }
}
