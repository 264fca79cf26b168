#include "engine/Physics2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

using Lines = std::vector<std::string>;

// Writes every contact hook it receives as "<object> <hook> <other>".
class Recorder : public Component {
public:
    explicit Recorder(Lines* log) : log_(log) {}
    std::function<void(GameObject*)> onTriggerEnter;
    void OnTriggerEnter(GameObject* o) override {
        Note("TriggerEnter", o);
        if (onTriggerEnter) onTriggerEnter(o);
    }
    void OnTriggerStay(GameObject* o) override { Note("TriggerStay", o); }
    void OnTriggerExit(GameObject* o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(GameObject* o) override { Note("CollisionEnter", o); }
    void OnCollisionStay(GameObject* o) override { Note("CollisionStay", o); }
    void OnCollisionExit(GameObject* o) override { Note("CollisionExit", o); }

private:
    void Note(const char* hook, GameObject* other) {
        log_->push_back(gameObject()->name() + " " + hook + " " + other->name());
    }
    Lines* log_;
};

// Moves its object along x by `speed` world units per second of game time, in Update.
class Walker : public Component {
public:
    float speed = 0;
    void Update() override { transform()->Translate({speed * Time::deltaTime(), 0, 0}); }
};

class PhysicsTest : public ::testing::Test {
protected:
    TestWorld tw;
    Lines log;

    GameObject* Box(const char* name, Vec2 at, Vec2 size = {1, 1}, bool trigger = true) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        go->AddComponent<Recorder>(&log);
        return go;
    }
    GameObject* Circle(const char* name, Vec2 at, float radius, bool trigger = true) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* c = go->AddComponent<CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = trigger;
        go->AddComponent<Recorder>(&log);
        return go;
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    // Frames until the next fixed step has run (steps fall on frames where 0.02 s have gathered).
    void StepPhysics(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            const double fixed = tw.world().fixedTime();
            tw.StepUntil([&] { return tw.world().fixedTime() > fixed; }, 10);
        }
    }
    static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject()->name());
        return out;
    }
};

// ---- contacts ----

TEST_F(PhysicsTest, CodeMovedTriggersEnterStayAndExitOnBothSides) {
    GameObject* bullet = Box("bullet", {-3, 0}, {0.5f, 0.5f});
    bullet->AddComponent<Walker>()->speed = 6;  // passes through the enemy in about 1/4 s
    GameObject* enemy = Box("enemy", {0, 0});
    enemy->AddComponent<Walker>()->speed = -1;

    tw.StepSeconds(0.25);
    EXPECT_EQ(Count("bullet TriggerEnter enemy"), 0) << "apart at the start";
    tw.StepUntil([&] { return Count("bullet TriggerEnter enemy") > 0; }, 60);
    EXPECT_EQ(Count("bullet TriggerEnter enemy"), 1);
    EXPECT_EQ(Count("enemy TriggerEnter bullet"), 1);
    StepPhysics(2);
    EXPECT_EQ(Count("bullet TriggerStay enemy"), 2);
    EXPECT_EQ(Count("enemy TriggerStay bullet"), 2);
    tw.StepUntil([&] { return Count("bullet TriggerExit enemy") > 0; }, 60);
    EXPECT_EQ(Count("enemy TriggerExit bullet"), 1);
    EXPECT_GT(bullet->transform()->position().x, enemy->transform()->position().x + 0.7f);
    tw.StepSeconds(0.5);
    EXPECT_EQ(Count("bullet TriggerEnter enemy"), 1) << "one pass, one enter";
    EXPECT_EQ(Count("bullet TriggerExit enemy"), 1);
    for (auto& line : log) EXPECT_EQ(line.find("Collision"), std::string::npos) << line;
}

// Contacts that go on are told as stays, step after step, while others end before them and new
// ones begin after them; each step's hooks come in the order the colliders were enabled.
TEST_F(PhysicsTest, StaysGoOnWhileOtherContactsEndAndBegin) {
    Box("probe", {0, 0}, {4, 4});
    std::vector<GameObject*> inside;
    int made = 0;
    const auto another = [&] {
        const std::string name = "b" + std::to_string(made);
        const int place = made % 30;  // on a grid inside the probe, apart from each other
        inside.push_back(Box(
            name.c_str(), {-1.75f + 0.6f * static_cast<float>(place % 6), -1.5f + 0.6f * static_cast<float>(place / 6)},
            {0.5f, 0.5f}));
        ++made;
    };
    for (int i = 0; i < 8; ++i) another();
    StepPhysics();
    log.clear();
    for (int step = 0; step < 10; ++step) {
        // The oldest leaves (its collider switched off) and two new ones come.
        GameObject* leaving = inside.front();
        inside.erase(inside.begin());
        leaving->GetComponent<BoxCollider2D>()->SetEnabled(false);
        Lines expected{"probe TriggerExit " + leaving->name()};
        for (GameObject* go : inside) {
            expected.push_back("probe TriggerStay " + go->name());
            expected.push_back(go->name() + " TriggerStay probe");
        }
        another();
        another();
        for (size_t k = inside.size() - 2; k < inside.size(); ++k) {
            expected.push_back("probe TriggerEnter " + inside[k]->name());
            expected.push_back(inside[k]->name() + " TriggerEnter probe");
        }
        StepPhysics();
        ASSERT_EQ(log, expected) << "step " << step;
        log.clear();
    }
}

TEST_F(PhysicsTest, ContactsFollowTheirRules) {
    // Two solid colliders moved by code pass through each other silently; a trigger needs no body.
    Box("solidA", {0, 0}, {1, 1}, false);
    Box("solidB", {0.2f, 0}, {1, 1}, false);
    Circle("zone", {0.5f, 0}, 0.3f, true);
    // An object and its own child never touch each other.
    GameObject* parent = Box("parent", {5, 0});
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<BoxCollider2D>()->isTrigger = true;
    child->AddComponent<Recorder>(&log);
    StepPhysics(3);
    EXPECT_EQ(Count("solidA TriggerEnter zone"), 1);
    EXPECT_EQ(Count("zone TriggerEnter solidB"), 1);
    EXPECT_EQ(Count("solidA CollisionEnter solidB"), 0);
    EXPECT_EQ(Count("parent TriggerEnter child"), 0);
    EXPECT_EQ(Count("child TriggerEnter parent"), 0);
}

TEST_F(PhysicsTest, ADynamicBodyLandsOnAStaticBoxAndCollides) {
    GameObject* ground = Box("ground", {0, -1}, {10, 1}, false);
    ground->AddComponent<Rigidbody2D>()->bodyType = Rigidbody2D::BodyType::Static;
    GameObject* crate = Box("crate", {0, 1}, {1, 1}, false);
    crate->AddComponent<Rigidbody2D>();
    tw.StepSeconds(2);
    EXPECT_EQ(Count("crate CollisionEnter ground"), 1);
    EXPECT_EQ(Count("ground CollisionEnter crate"), 1);
    EXPECT_GT(Count("crate CollisionStay ground"), 10);
    EXPECT_NEAR(crate->transform()->position().y, 0.0f, 0.03f) << "rests on top of the ground";
    EXPECT_NEAR(ground->transform()->position().y, -1.0f, 1e-6f);
}

TEST_F(PhysicsTest, EnteringAlsoWhenEnabledOrCreatedInside) {
    Box("zone", {0, 0}, {4, 4});
    GameObject* mine = Box("mine", {0.5f, 0});
    auto* col = mine->GetComponent<BoxCollider2D>();
    col->SetEnabled(false);
    StepPhysics(2);
    EXPECT_TRUE(log.empty());

    col->SetEnabled(true);
    StepPhysics();
    EXPECT_EQ(Count("mine TriggerEnter zone"), 1);
    EXPECT_EQ(Count("zone TriggerEnter mine"), 1);

    // Disabling parts them: only the side still there is told.
    col->SetEnabled(false);
    StepPhysics();
    EXPECT_EQ(Count("zone TriggerExit mine"), 1);
    EXPECT_EQ(Count("mine TriggerExit zone"), 0);

    Box("late", {-0.5f, 0});  // created inside the zone
    StepPhysics();
    EXPECT_EQ(Count("late TriggerEnter zone"), 1);

    GameObject* hidden = Box("hidden", {0, 0.5f});
    hidden->SetActive(false);
    StepPhysics();
    EXPECT_EQ(Count("hidden TriggerEnter zone"), 0);
    hidden->SetActive(true);
    StepPhysics();
    EXPECT_EQ(Count("hidden TriggerEnter zone"), 1);
}

TEST_F(PhysicsTest, AColliderRemovedDuringTheDispatchGetsNothingFurther) {
    // A bullet inside two enemies at once removes its collider on the first hit: it hits once.
    GameObject* bullet = Box("bullet", {0, 0}, {0.5f, 0.5f});
    auto* rec = bullet->GetComponent<Recorder>();
    rec->onTriggerEnter = [&](GameObject*) { Object::Destroy(bullet->GetComponent<BoxCollider2D>()); };
    bullet->AddComponent<Recorder>(&log);  // a second component, after the one that removes it
    Box("enemyA", {0.2f, 0});
    Box("enemyB", {-0.2f, 0});
    // An enemy that dies (its whole object) on its first contact.
    GameObject* doomed = Box("doomed", {0, 0.3f});
    doomed->GetComponent<Recorder>()->onTriggerEnter = [&](GameObject*) { Object::Destroy(doomed); };
    StepPhysics();

    int bulletEnters = 0;
    for (auto& line : log)
        if (line.rfind("bullet TriggerEnter", 0) == 0) ++bulletEnters;
    EXPECT_EQ(bulletEnters, 1) << "one hit, and the second component of the bullet heard nothing";
    int doomedCalls = 0;
    for (auto& line : log)
        if (line.rfind("doomed ", 0) == 0) ++doomedCalls;
    EXPECT_EQ(doomedCalls, 1);
    // The enemies are still told that the bullet hit them (their own colliders are fine).
    EXPECT_EQ(Count("enemyA TriggerEnter bullet"), 1);
    EXPECT_EQ(Count("enemyB TriggerEnter bullet"), 1);

    log.clear();
    StepPhysics(2);
    EXPECT_EQ(Count("enemyA TriggerExit bullet"), 1) << "the pair ended with the bullet's collider";
    for (auto& line : log) {
        EXPECT_NE(line.rfind("bullet ", 0), 0u) << line;
        EXPECT_NE(line.rfind("doomed ", 0), 0u) << line;
        EXPECT_EQ(line.find(" doomed"), std::string::npos) << "a destroyed object is no one's partner: " << line;
    }
}

// Count the one hook they answer.
struct EnterCounter : Component {
    int calls = 0;
    void OnTriggerEnter(GameObject*) override { ++calls; }
};
struct StayCounter : Component {
    int calls = 0;
    void OnTriggerStay(GameObject*) override { ++calls; }
};

TEST_F(PhysicsTest, HooksReachTheComponentsAsTheyAreAtEachCall) {
    GameObject* zone = Box("zone", {0, 0}, {4, 4});
    GameObject* a = Box("a", {0.5f, 0});
    StepPhysics();
    ASSERT_EQ(Count("a TriggerEnter zone"), 1);

    // Added between steps: heard from the next step on.
    Lines late;
    a->AddComponent<Recorder>(&late);
    // Added by a hook: heard in the same dispatch, after the component that added it.
    Lines added;
    zone->GetComponent<Recorder>()->onTriggerEnter = [&](GameObject* other) {
        if (other->name() == "b") zone->AddComponent<Recorder>(&added);
    };
    GameObject* b = Box("b", {-1, 0});  // apart from `a`
    StepPhysics();
    EXPECT_EQ(late, Lines{"a TriggerStay zone"});
    EXPECT_EQ(added, (Lines{"zone TriggerEnter b"})) << "the new component hears the rest of the dispatch";

    // Destroyed between steps: heard no more.
    Object::Destroy(a->GetComponent<Recorder>());
    log.clear();
    late.clear();
    StepPhysics();
    EXPECT_EQ(Count("a TriggerStay zone"), 0);
    EXPECT_EQ(late, Lines{"a TriggerStay zone"});

    // An object that takes over the physics record `b` left, with as many component changes as
    // `b` had but in another order: its own components hear, at their own places.
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    b->GetComponent<BoxCollider2D>()->SetEnabled(false);
    StepPhysics();
    GameObject* c = GameObject::Create("c");
    c->AddComponent<Recorder>(&log);
    c->AddComponent<BoxCollider2D>()->isTrigger = true;
    log.clear();
    StepPhysics();
    EXPECT_EQ(Count("c TriggerEnter zone"), 1);
    EXPECT_EQ(Count("zone TriggerEnter c"), 1);

    // A component that answers stays only hears them, also behind one that answers no stay.
    GameObject* d = GameObject::Create("d");
    d->transform()->SetPosition({1.5f, 1.5f, 0});  // inside the zone only
    d->AddComponent<BoxCollider2D>()->isTrigger = true;
    auto* enters = d->AddComponent<EnterCounter>();
    auto* stays = d->AddComponent<StayCounter>();
    StepPhysics(3);
    EXPECT_EQ(enters->calls, 1);
    EXPECT_EQ(stays->calls, 2);

    // More listening components than a collider keeps places for: every one hears.
    GameObject* crowd = Box("crowd", {0, -0.5f});
    for (int i = 0; i < 9; ++i) crowd->AddComponent<Recorder>(&log);
    StepPhysics(2);
    EXPECT_EQ(Count("crowd TriggerEnter zone"), 10);
    EXPECT_EQ(Count("crowd TriggerStay zone"), 10);
}

// Objects that stand still and components that answer no stay are passed over from what the
// last step saw of them; each change below must still be seen at the next step.
TEST_F(PhysicsTest, WhatStandsStillIsSeenAgainOnceItChanges) {
    // A collider on a child follows its parent's move, its own shape and a new parent.
    Box("target", {5, 0});
    GameObject* holder = GameObject::Create("holder");
    GameObject* arm = GameObject::Create("arm", holder);
    arm->transform()->SetLocalPosition({0, 3, 0});
    arm->AddComponent<BoxCollider2D>()->isTrigger = true;
    arm->AddComponent<Recorder>(&log);
    StepPhysics(2);
    EXPECT_EQ(Count("arm TriggerEnter target"), 0);
    holder->transform()->SetPosition({5, -3, 0});
    StepPhysics();
    EXPECT_EQ(Count("arm TriggerEnter target"), 1) << "moved with its parent";
    holder->transform()->SetPosition({0, -3, 0});
    StepPhysics();
    EXPECT_EQ(Count("arm TriggerExit target"), 1);
    arm->GetComponent<BoxCollider2D>()->size = {12, 1};
    StepPhysics();
    EXPECT_EQ(Count("arm TriggerEnter target"), 2) << "grown in place";
    arm->GetComponent<BoxCollider2D>()->size = {1, 1};
    GameObject* far = GameObject::Create("far");
    far->transform()->SetPosition({5, -3, 0});
    StepPhysics();
    arm->transform()->SetParent(far->transform(), false);
    StepPhysics();
    EXPECT_EQ(Count("arm TriggerEnter target"), 3) << "under a new parent";

    // A stay that neither side answered until a hook earlier in the same dispatch gave one side
    // a component that does. Enabled in this order, the pair (quiet, bell) comes before
    // (quiet, mute) in the dispatch.
    log.clear();
    GameObject* quiet = GameObject::Create("quiet");
    quiet->transform()->SetPosition({-10, 0, 0});
    quiet->AddComponent<BoxCollider2D>()->isTrigger = true;
    GameObject* bell = Box("bell", {-20, 0});
    GameObject* mute = GameObject::Create("mute");
    mute->transform()->SetPosition({-10.2f, 0, 0});
    mute->AddComponent<BoxCollider2D>()->isTrigger = true;
    StepPhysics(2);  // quiet and mute touch: stays that no one answers
    Lines heard;
    bell->GetComponent<Recorder>()->onTriggerEnter = [&](GameObject* other) {
        if (other == quiet) quiet->AddComponent<Recorder>(&heard);
    };
    bell->transform()->SetPosition({-10, 0.2f, 0});
    StepPhysics();
    EXPECT_EQ(Count("bell TriggerEnter quiet"), 1);
    EXPECT_EQ(heard, (Lines{"quiet TriggerStay mute"})) << "the new component hears the stay after the enter";
    heard.clear();
    StepPhysics();
    EXPECT_EQ(heard, (Lines{"quiet TriggerStay bell", "quiet TriggerStay mute"}));
}

TEST_F(PhysicsTest, AnErrorInAHookEndsOnlyThatHook) {
    GameObject* a = Box("a", {0, 0});
    a->GetComponent<Recorder>()->onTriggerEnter = [](GameObject*) { throw std::runtime_error("boom"); };
    Box("b", {0.1f, 0});
    StepPhysics(2);
    EXPECT_EQ(Count("b TriggerEnter a"), 1);
    EXPECT_EQ(Count("a TriggerStay b"), 1);
    EXPECT_TRUE(tw.LogContains("unhandled error in OnTriggerEnter: boom"));
}

TEST_F(PhysicsTest, ShapesMeetExactly) {
    // Pairs at given distances: touching counts, a hair apart does not.
    struct Case {
        const char* what;
        bool circleA, circleB;
        Vec2 b;           // centre of B; A is at the origin (size 1 or radius 0.5)
        float rotationB;  // degrees
        bool meet;
    };
    const Case cases[] = {
        {"boxes edge to edge", false, false, {1.0f, 0}, 0, true},
        {"boxes apart", false, false, {1.01f, 0}, 0, false},
        {"boxes corner to corner", false, false, {1.0f, 1.0f}, 0, true},
        {"circles touching", true, true, {1.0f, 0}, 0, true},
        {"circles apart", true, true, {0.72f, 0.72f}, 0, false},
        {"circle beside a box", true, false, {1.0f, 0}, 0, true},
        {"circle off a box corner", true, false, {0.9f, 0.9f}, 0, false},
        {"turned box reaching in", false, false, {1.2f, 0}, 45, true},
        {"turned box corner missing", false, false, {1.2f, 1.2f}, 45, false},
        {"circle and turned box", true, false, {1.15f, 0}, 45, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        GameObject* a = c.circleA ? Circle("a", {0, 0}, 0.5f) : Box("a", {0, 0});
        GameObject* b = c.circleB ? Circle("b", c.b, 0.5f) : Box("b", c.b);
        b->transform()->SetRotation(c.rotationB);
        StepPhysics();
        EXPECT_EQ(Count("a TriggerEnter b"), c.meet ? 1 : 0);
        Object::Destroy(a);
        Object::Destroy(b);
        tw.Step();
    }
}

TEST_F(PhysicsTest, BodyKindsDecideWhichContactsHappen) {
    using BT = Rigidbody2D::BodyType;
    auto body = [](GameObject* go, BT type) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->bodyType = type;
        rb->gravityScale = 0;
        return rb;
    };
    body(Box("wallA", {0, 0}), BT::Static);
    body(Box("wallB", {0.5f, 0}), BT::Static);  // two static triggers: nothing
    body(Box("lift", {0, 3}), BT::Kinematic);
    Box("zone", {0.5f, 3});  // kinematic and code-moved: trigger
    body(Box("crate", {5, 0}, {1, 1}, false), BT::Dynamic);
    Box("platform", {5.5f, 0}, {1, 1}, false);  // dynamic and code-moved solid: collision
    body(Box("ghost", {10, 0}, {1, 1}, false), BT::Kinematic);
    Box("post", {10.5f, 0}, {1, 1}, false);  // kinematic and code-moved solids: nothing
    StepPhysics(2);
    EXPECT_EQ(Count("wallA TriggerEnter wallB"), 0);
    EXPECT_EQ(Count("lift TriggerEnter zone"), 1);
    EXPECT_EQ(Count("zone TriggerEnter lift"), 1);
    EXPECT_EQ(Count("crate CollisionEnter platform"), 1);
    EXPECT_EQ(Count("ghost CollisionEnter post"), 0);
}

TEST_F(PhysicsTest, ChangingAShapeInsideKeepsTheContact) {
    GameObject* zone = Box("zone", {0, 0}, {2, 2});
    Box("unit", {0.8f, 0});
    StepPhysics();
    ASSERT_EQ(Count("zone TriggerEnter unit"), 1);
    zone->GetComponent<BoxCollider2D>()->size = {3, 3};
    zone->transform()->SetLocalScale({1.5f, 1, 1});
    StepPhysics(2);
    EXPECT_EQ(Count("zone TriggerEnter unit"), 1);
    EXPECT_EQ(Count("zone TriggerExit unit"), 0);
    EXPECT_EQ(Count("zone TriggerStay unit"), 2);
    zone->GetComponent<BoxCollider2D>()->size = {0.2f, 0.2f};  // shrinks away from the unit
    StepPhysics();
    EXPECT_EQ(Count("zone TriggerExit unit"), 1);
}

TEST_F(PhysicsTest, ATriggerOnAFallingBodyMovesWithIt) {
    GameObject* coin = Circle("coin", {0, 2}, 0.2f);
    coin->AddComponent<Rigidbody2D>();
    Box("ground", {0, 0}, {4, 1});
    tw.StepUntil([&] { return Count("coin TriggerEnter ground") > 0; }, 120);
    EXPECT_EQ(Count("ground TriggerEnter coin"), 1);
    EXPECT_LT(coin->transform()->position().y, 0.71f) << "met on the way down, not before";
    EXPECT_GT(coin->transform()->position().y, 0.5f);
}

// Where the contact hooks fall in a frame: after FixedUpdate, before Update.
class OrderProbe : public Component {
public:
    explicit OrderProbe(Lines* log) : log_(log) {}
    void FixedUpdate() override { log_->push_back("FixedUpdate"); }
    void Update() override { log_->push_back("Update"); }
    void OnTriggerEnter(GameObject*) override { log_->push_back("OnTriggerEnter"); }

private:
    Lines* log_;
};

TEST_F(PhysicsTest, ContactHooksRunInTheFixedStepBeforeUpdate) {
    GameObject* probe = GameObject::Create("probe");
    probe->AddComponent<BoxCollider2D>()->isTrigger = true;
    Lines order;
    probe->AddComponent<OrderProbe>(&order);
    Box("zone", {0.2f, 0});
    tw.Step();  // 1/60 s: no fixed step yet
    EXPECT_EQ(order, (Lines{"Update"}));
    order.clear();
    tw.Step();  // 2/60 s: one fixed step
    EXPECT_EQ(order, (Lines{"FixedUpdate", "OnTriggerEnter", "Update"}));
}

// ---- queries ----

TEST_F(PhysicsTest, RayHitsComeSortedByDistance) {
    Box("far", {5, 0});
    Box("near", {2, 0});
    Circle("middle", {3.5f, 0}, 0.5f);
    Box("above", {3, 3});
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "near");
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-3f);
    EXPECT_EQ(hits[1].gameObject->name(), "middle");
    EXPECT_NEAR(hits[1].distance, 3.0f, 1e-3f);
    EXPECT_EQ(hits[2].gameObject->name(), "far");
    EXPECT_NEAR(hits[2].distance, 4.5f, 1e-3f);
    EXPECT_EQ(hits[2].collider, hits[2].gameObject->GetComponent<BoxCollider2D>());

    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 3.2f).size(), 2u) << "a bounded ray stops short";
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {-1, 0}).size(), 0u);
    // A ray that starts inside a collider hits it at once.
    auto inside = Physics2D::RaycastAll({2, 0}, {10, 0});
    ASSERT_EQ(inside.size(), 3u);
    EXPECT_EQ(inside[0].gameObject->name(), "near");
    EXPECT_EQ(inside[0].distance, 0);
}

TEST_F(PhysicsTest, AZeroLengthRayIsAPointQuery) {
    Box("card", {0, 0}, {2, 2});
    Box("slot", {0.5f, 0.5f}, {1, 1});
    Box("elsewhere", {5, 5});
    for (auto [dir, dist] : {std::pair<Vec2, float>{{0, 0}, INFINITY}, {{1, 0}, 0.0f}}) {
        auto hits = Physics2D::RaycastAll({0.6f, 0.6f}, dir, dist);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].gameObject->name(), "card") << "in the order the colliders were enabled";
        EXPECT_EQ(hits[1].gameObject->name(), "slot");
        for (auto& h : hits) {
            EXPECT_EQ(h.distance, 0);
            EXPECT_EQ(h.point, (Vec2{0.6f, 0.6f}));
        }
    }
    EXPECT_TRUE(Physics2D::RaycastAll({3, 3}, {0, 0}).empty());
}

TEST_F(PhysicsTest, CircleOverlapKeepsToTheLayerMask) {
    LayerMask::Define(8, "Gameplay");
    const int gameplay = LayerMask::NameToLayer("Gameplay");
    Box("enemy1", {1, 0})->SetLayer(gameplay);
    Box("enemy2", {-1.4f, 0})->SetLayer(gameplay);  // its edge is 0.9 away
    Box("enemyFar", {3, 0})->SetLayer(gameplay);
    Box("button", {0, 0.5f})->SetLayer(LayerMask::NameToLayer("UI"));
    Circle("coin", {0, -0.5f}, 0.2f);  // layer Default

    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1, LayerMask::GetMask({"Gameplay"}))),
              (std::vector<std::string>{"enemy1", "enemy2"}));
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1, LayerMask::GetMask({"Gameplay", "UI"}))),
              (std::vector<std::string>{"enemy1", "enemy2", "button"}));
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 1).size(), 4u);
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 0.85f, LayerMask::GetMask({"Gameplay"}))),
              (std::vector<std::string>{"enemy1"}));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1, 0).empty());
}

TEST_F(PhysicsTest, PointQueriesSeeTheTransformsAsTheyAreNow) {
    GameObject* coin = Circle("coin", {0, 0}, 0.5f);
    GameObject* slot = Box("slot", {3, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0}), coin->GetComponent<CircleCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.45f}), nullptr) << "outside the circle, inside its box";

    coin->transform()->SetPosition({10, 0, 0});  // no step in between
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({10.2f, 0}), nullptr);
    EXPECT_TRUE(coin->GetComponent<CircleCollider2D>()->OverlapPoint({10.2f, 0}));

    // Scale and shape changes count at once too.
    slot->transform()->SetLocalScale({2, 1, 1});
    EXPECT_NE(Physics2D::OverlapPoint({3.9f, 0}), nullptr);
    slot->GetComponent<BoxCollider2D>()->offset = {1, 0};  // scaled with the object: centre at x 5
    EXPECT_NE(Physics2D::OverlapPoint({5.9f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({3.9f, 0}), nullptr);

    // Disabled colliders and objects being destroyed are not found.
    slot->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({5.9f, 0}), nullptr);
    Object::Destroy(coin);
    EXPECT_TRUE(Physics2D::OverlapPointAll({10.2f, 0}).empty());
}

// ---- bodies ----

TEST_F(PhysicsTest, GravityPullsDynamicBodiesOnly) {
    GameObject* ball = Circle("ball", {0, 10}, 0.5f, false);
    ball->AddComponent<Rigidbody2D>();
    GameObject* floating = Circle("floating", {5, 10}, 0.5f, false);
    floating->AddComponent<Rigidbody2D>()->gravityScale = 0;
    GameObject* lift = Circle("lift", {10, 10}, 0.5f, false);
    auto* liftBody = lift->AddComponent<Rigidbody2D>();
    liftBody->bodyType = Rigidbody2D::BodyType::Kinematic;
    liftBody->SetVelocity({0, 1});
    GameObject* still = Circle("still", {-5, 10}, 0.5f, false);  // no body: follows its transform

    StepPhysics(50);  // one second
    // Semi-implicit Euler: y drops by g·dt²·n(n+1)/2 = 9.81 × 0.0004 × 1275.
    EXPECT_NEAR(ball->transform()->position().y, 10 - 5.0031f, 1e-3f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().y, -9.81f, 1e-3f);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 10);
    EXPECT_NEAR(lift->transform()->position().y, 11, 1e-3f);
    EXPECT_FLOAT_EQ(still->transform()->position().y, 10);

    Physics2D::SetGravity({0, 0});
    EXPECT_EQ(Physics2D::gravity(), (Vec2{0, 0}));
    const float v = ball->GetComponent<Rigidbody2D>()->velocity().y;
    StepPhysics(5);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().y, v, 1e-4f);
}

TEST_F(PhysicsTest, AForceActsForOneStepAndAnImpulseAtOnce) {
    Physics2D::SetGravity({0, 0});
    GameObject* coin = Circle("coin", {0, 0}, 0.1f, false);
    auto* rb = coin->AddComponent<Rigidbody2D>();
    rb->mass = 2;
    rb->AddForce({100, 0});  // 100 N over one 0.02 s step on 2 kg: +1 m/s
    StepPhysics();
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    StepPhysics(3);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f) << "a force is not kept on";
    rb->AddForce({0, 4}, ForceMode2D::Impulse);  // 4 N·s on 2 kg: +2 m/s
    StepPhysics();
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-4f);
    EXPECT_NEAR(coin->transform()->position().x, 5 * 0.02f, 1e-4f) << "five steps at 1 m/s";

    // Removing the body leaves the coin where it is, still found by the pointer.
    const Vec3 at = coin->transform()->position();
    Object::Destroy(rb);
    tw.Step();
    StepPhysics(10);
    EXPECT_EQ(coin->transform()->position(), at);
    EXPECT_NE(Physics2D::OverlapPoint({at.x, at.y}), nullptr);
}

TEST_F(PhysicsTest, CodeMayStillPlaceADynamicBody) {
    GameObject* ball = Circle("ball", {0, 0}, 0.5f, false);
    ball->AddComponent<Rigidbody2D>();
    StepPhysics(10);
    ball->transform()->SetPosition({20, 20, 0});
    StepPhysics();
    EXPECT_NEAR(ball->transform()->position().x, 20, 1e-4f);
    EXPECT_LT(ball->transform()->position().y, 20) << "and it keeps falling from there";
    EXPECT_GT(ball->transform()->position().y, 19.9f);
}

// ---- layers ----

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    LayerMask::Define(9, "Bullets");
    EXPECT_EQ(LayerMask::NameToLayer("Bullets"), 9);
    EXPECT_EQ(LayerMask::GetMask({"Default", "Bullets"}), (1u << 0) | (1u << 9));
    EXPECT_EQ(LayerMask::GetMask({"Nothing"}), 0u);
    EXPECT_THROW(LayerMask::Define(32, "Far"), std::invalid_argument);
    EXPECT_THROW(LayerMask::Define(10, "UI"), std::invalid_argument);
    EXPECT_THROW(LayerMask::Define(10, ""), std::invalid_argument);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

}  // namespace
