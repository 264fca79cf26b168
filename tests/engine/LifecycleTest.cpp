// Hook order, activation, destruction and messages of the engine's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::testing::TestWorld;

namespace {

// Shared by every Recorder and by the hook classes further down: each hook appends "tag.Hook", so
// one vector holds the order across objects. Tests clear it midway to look at a single phase,
// often right after AddComponent, which has already logged Awake and OnEnable.
std::vector<std::string> g_events;

class Recorder : public Component {
public:
    // The default tag makes an untagged recorder log "r.Awake", "r.Start" and so on. Tests with
    // several recorders pass their own tags to tell the entries apart.
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { g_events.push_back(tag + ".Awake"); }
    void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
    void Start() override { g_events.push_back(tag + ".Start"); }
    void Update() override { g_events.push_back(tag + ".Update"); }
    void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};

// Makes one object from inside the update pass, so a test can see which hooks a component gets in
// the frame it is born in. The flag keeps later frames from adding more children.
class Spawner : public Component {
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        auto* go = GameObject::Create("child");
        go->AddComponent<Recorder>("new");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The log is a global and outlives each test's world, so entries left by an earlier test in
    // the same process must go before this one compares whole vectors.
    void SetUp() override { g_events.clear(); }
    TestWorld t;
};

TEST_F(LifecycleTest, AwakeRunsInsideAddComponentOnActiveObjects) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Both hooks have run before AddComponent returns, with no frame stepped. Start waits for the
    // next frame, where it comes just ahead of the first Update.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_events.clear();
    t.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    (void)r;
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivation) {
    auto* go = GameObject::Create("a", nullptr, /*active=*/false);
    go->AddComponent<Recorder>();
    t.Step(2);
    // Neither AddComponent nor two whole frames call a hook while the object is inactive, Awake
    // included. SetActive(true) then runs Awake and OnEnable before it returns, as AddComponent
    // does on an active object.
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_events.clear();
    t.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    g_events.clear();
    go->SetActive(false);
    t.Step();
    // The comparison covers the whole log, so it also proves that no Update or LateUpdate ran in
    // the frame after the object was switched off.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentActivatesWithIt) {
    auto* parent = GameObject::Create("p", nullptr, false);
    // The child is created with its own flag on. Only the parent's flag holds it back, so
    // activating the parent is enough to wake the child's components.
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(g_events.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsAncestorFlagsAndReparenting) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* other = GameObject::Create("other", nullptr, false);
    EXPECT_TRUE(leaf->activeInHierarchy());  // asked once, then asked again after each change
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // Moving an object changes its activity without touching its own flag: under the inactive
    // `other` the leaf goes inactive, and at the top level it is active again.
    leaf->transform()->SetParent(other->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform()->SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
    mid->transform()->SetParent(other->transform());
    // The leaf's own flag and mid's are both on here, and the inactive object is two levels up.
    // Switching `other` on must therefore reach the leaf through mid.
    leaf->transform()->SetParent(mid->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    other->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

// Components answer isActiveAndEnabled from their object's flag: it follows every change above
// them, reaches components and objects added under an inactive ancestor, and the frame loops go
// by it.
TEST_F(LifecycleTest, ComponentsFollowTheActivityOfEveryAncestor) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* r = leaf->AddComponent<Recorder>("leaf");
    auto* parked = GameObject::Create("parked", nullptr, false);
    t.Step();
    EXPECT_TRUE(r->isActiveAndEnabled());
    root->SetActive(false);
    EXPECT_FALSE(r->isActiveAndEnabled());
    // Both additions are made below the inactive root, so they must take their activity from the
    // ancestors at the moment they are added, not from a later change.
    auto* late = leaf->AddComponent<Recorder>("late");
    auto* born = GameObject::Create("born", leaf)->AddComponent<Recorder>("born");
    EXPECT_FALSE(late->isActiveAndEnabled());
    EXPECT_FALSE(born->isActiveAndEnabled());
    g_events.clear();
    t.Step();
    EXPECT_TRUE(g_events.empty());
    mid->transform()->SetParent(parked->transform());  // out of the inactive root, into another
    EXPECT_FALSE(r->isActiveAndEnabled());
    parked->SetActive(true);
    for (auto* c : {r, late, born}) EXPECT_TRUE(c->isActiveAndEnabled()) << c->tag;
    // From here the object is active and only the component's own switch is off. That is why
    // "leaf.Update" is missing from the next frame while the other two update once each.
    r->SetEnabled(false);
    EXPECT_FALSE(r->isActiveAndEnabled());
    g_events.clear();
    t.Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "leaf.Update"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "late.Update"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "born.Update"), 1);
    mid->transform()->SetParent(nullptr);
    EXPECT_TRUE(late->isActiveAndEnabled());
    // Destroying an ancestor counts at once: the component below it reports inactive right after
    // the call, before any frame has removed it.
    Object::Destroy(mid);
    EXPECT_FALSE(late->isActiveAndEnabled());
}

// Destroy(object, delay) counts game time, destroys only what it names, and does nothing to an
// object that went before it fell due.
TEST_F(LifecycleTest, DelayedDestroyWaitsItsGameTime) {
    auto* go = GameObject::Create("go");
    auto* keep = go->AddComponent<Recorder>("keep");
    auto* drop = go->AddComponent<Recorder>("drop");
    auto* early = GameObject::Create("early");
    // References are used because the raw pointers dangle once the objects are freed. A reference
    // turns false instead, which is what the checks below read.
    engine::Ref<GameObject> goRef = go->ref(), earlyRef = early->ref();
    engine::Ref<Recorder> keepRef = engine::Ref<Recorder>::From(keep), dropRef = engine::Ref<Recorder>::From(drop);
    Object::Destroy(drop, 0.1f);
    Object::Destroy(go, 0.5f);
    Object::Destroy(early, 0.2f);
    // This destroys the object at once while its 0.2 s request is still pending. That request
    // falls due later in the test, when the object is long gone, and must then do nothing.
    Object::Destroy(early);
    // A step is 1/60 s, so 0.1 s is six frames: after five the component still exists, and the
    // sixth takes it while its object and the other component stay.
    t.Step(5);
    EXPECT_TRUE(dropRef);
    t.Step();  // 0.1 s
    EXPECT_FALSE(dropRef);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(earlyRef);
    // At time scale 0 the 60 frames add no game time, so the count stays at 6 frames. The 23 after
    // it make 29, still short of 0.5 s, and one more makes the 30 that are due.
    engine::Time::SetTimeScale(0);
    t.Step(60);
    EXPECT_TRUE(goRef);
    engine::Time::SetTimeScale(1);
    t.Step(23);
    EXPECT_TRUE(goRef);
    t.Step();  // 0.5 s of game time
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(keepRef);
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsUpdate) {
    GameObject::Create("s")->AddComponent<Spawner>();
    t.Step();  // Spawner starts and spawns during Update
    // The child is awake and enabled at once, but gets neither Update nor LateUpdate in the frame
    // that made it. Its Start comes in the next frame, ahead of both.
    EXPECT_EQ(g_events, (std::vector<std::string>{"new.Awake", "new.OnEnable"}));
    g_events.clear();
    t.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsAwakeButNoStartUntilEnabled) {
    auto* go = GameObject::Create("a", nullptr, false);
    auto* r = go->AddComponent<Recorder>();
    // Switched off before the object was ever active, so no hook has run yet. Activation then
    // gives it Awake alone, and OnEnable and Start are held until SetEnabled(true).
    r->SetEnabled(false);
    go->SetActive(true);
    t.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake"}));
    g_events.clear();
    r->SetEnabled(true);
    t.Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndStopsEverything) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    int calls = 0;
    // The same method is reached by the timer and by SendMessage, so the one counter shows whether
    // either still gets through after the object is destroyed.
    r->RegisterMethod("Ping", [&] { ++calls; });
    r->InvokeRepeating("Ping", 0, 0.1f);
    auto ref = go->ref();
    auto cref = engine::Ref<Recorder>::From(r);
    t.Step();
    g_events.clear();
    int before = calls;
    engine::Object::Destroy(go);
    EXPECT_TRUE(ref);               // still readable until the end of the frame
    EXPECT_FALSE(r->IsInvoking());  // its timed calls are over from the call on
    go->SendMessage("Ping");
    EXPECT_EQ(calls, before);
    t.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_TRUE(ref.IsDead());
    // The exact list shows that the dying component got no Update in its last frame, and that
    // OnDisable comes before OnDestroy, once each.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    // Thirty frames are 0.5 s, time for about five more calls at the 0.1 s period if the timer had
    // outlived its component.
    t.Step(30);
    EXPECT_EQ(calls, before);
}

TEST_F(LifecycleTest, DestroyDuringIterationIsSafe) {
    // Destroys every object on its list in its first Update. It is created before its victims, so
    // they are marked while the update pass has yet to reach their recorders.
    struct Killer : Component {
        std::vector<engine::Ref<GameObject>> victims;
        void Update() override {
            for (auto& v : victims)
                if (v) engine::Object::Destroy(v.get());
        }
    };
    auto* k = GameObject::Create("k")->AddComponent<Killer>();
    for (int i = 0; i < 5; ++i) {
        auto* v = GameObject::Create("v" + std::to_string(i));
        v->AddComponent<Recorder>("v" + std::to_string(i));
        k->victims.push_back(v->ref());
    }
    // The killer is on its own list, last. It can finish the loop because Destroy only marks the
    // object, and the object with its `victims` vector stays until the end of the frame.
    k->victims.push_back(k->gameObject()->ref());
    t.Step(3);
    EXPECT_EQ(t.world().objectCount(), 0u);
}

TEST_F(LifecycleTest, SendMessageReachesEveryAnsweringComponentAndDropsSilently) {
    auto* go = GameObject::Create("a");
    int a = 0, b = 0;
    auto* c1 = go->AddComponent<Recorder>();
    auto* c2 = go->AddComponent<Recorder>();
    go->AddComponent<Recorder>();  // answers nothing
    // any_cast needs the exact type that was sent: an int goes in, so int must be asked for, and
    // another type would throw std::bad_any_cast.
    c1->RegisterMethod("Hit", [&](const std::any& arg) { a += std::any_cast<int>(arg); });
    c2->RegisterMethod("Hit", [&](const std::any& arg) { b += std::any_cast<int>(arg); });
    go->SendMessage("Hit", 3);
    go->SendMessage("Nobody");
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // A message that no component answers is normal and leaves no trace in the log, unlike an
    // error in a hook.
    EXPECT_FALSE(t.LogContains("Nobody"));
}

TEST_F(LifecycleTest, ErrorInHookIsLoggedAndEndsOnlyThatStep) {
    // Throws in each Update. It is created before the recorder and so updates first, which means
    // an exception that ended the whole pass would leave the recorder without its updates.
    struct Thrower : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    auto* th = GameObject::Create("t")->AddComponent<Thrower>();
    auto* r = GameObject::Create("r")->AddComponent<Recorder>();
    (void)r;
    t.Step(2);
    // The second frame calls the hook again: an error neither disables the component nor removes
    // it, and each throw is logged on its own.
    EXPECT_EQ(th->updates, 2);
    EXPECT_EQ(t.LogCount("boom"), 2);
    int recorderUpdates = 0;
    for (auto& e : g_events)
        if (e == "r.Update") ++recorderUpdates;
    EXPECT_EQ(recorderUpdates, 2);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects) {
    int builds = 0;
    t.world().RegisterScene("A", [&] {
        ++builds;
        GameObject::Create("sceneA");
    });
    t.world().RegisterScene("B", [&] {
        ++builds;
        GameObject::Create("sceneB");
    });
    t.world().LoadSceneNow("A");
    auto* keeper = GameObject::Create("keeper");
    auto* child = GameObject::Create("keeperChild", keeper);
    // Marking the root is enough: the child made under it is found again after the load, and is
    // still the same object.
    keeper->DontDestroyOnLoad();
    auto sceneObj = GameObject::Find("sceneA")->ref();
    // LoadScene only asks for the change, while LoadSceneNow above ran its builder before
    // returning. The old scene's objects thus stay until the next Step.
    engine::SceneManager::LoadScene("B");
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "A");  // takes effect next frame
    t.Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "B");
    EXPECT_FALSE(sceneObj);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("keeperChild"), child);
    EXPECT_NE(GameObject::Find("sceneB"), nullptr);
    // Each builder ran once: A in LoadSceneNow, B in the step that carried out the request.
    EXPECT_EQ(builds, 2);
}

TEST_F(LifecycleTest, DontDestroyOnLoadOnAChildWarnsAndKeepsNothing) {
    t.world().RegisterScene("A", [] {});
    t.world().RegisterScene("B", [] {});
    t.world().LoadSceneNow("A");
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root);
    auto* sibling = GameObject::Create("sibling", root);
    auto* grandchild = GameObject::Create("grandchild", child);
    // The references cover the marked child, its parent, its sibling and its own child, so the
    // load below shows that the refused call protected no part of the tree.
    auto refs = std::vector{root->ref(), child->ref(), sibling->ref(), grandchild->ref()};
    child->DontDestroyOnLoad();
    EXPECT_TRUE(t.LogContains("DontDestroyOnLoad only works for root objects: 'child'"));
    EXPECT_FALSE(root->persistent());
    EXPECT_FALSE(child->persistent());
    EXPECT_FALSE(sibling->persistent());
    engine::SceneManager::LoadScene("B");
    t.Step();
    for (auto& r : refs) EXPECT_FALSE(r) << "nothing of the tree survives the load";
    // On the root itself it keeps the whole tree, without a warning.
    t.ClearLog();
    auto* keeper = GameObject::Create("keeper");
    auto kept = GameObject::Create("kept", keeper)->ref();
    keeper->DontDestroyOnLoad();
    EXPECT_TRUE(kept->persistent());
    EXPECT_FALSE(t.LogContains("DontDestroyOnLoad"));
    engine::SceneManager::LoadScene("A");
    t.Step();
    EXPECT_TRUE(kept);
}

TEST_F(LifecycleTest, InstancingDefersAwakeUntilTemplateIsComplete) {
    // Looks for its peer in Awake, although the template adds the peer after it. If Awake ran
    // inside AddComponent as it does on a plain active object, the lookup would find nothing.
    struct Needs : Component {
        bool sawPeer = false;
        void Awake() override { sawPeer = GetComponent<Recorder>() != nullptr; }
    };
    engine::Resources::RegisterTemplate("Prefabs/Test/Pair", [] {
        auto* go = GameObject::Create("Pair");
        go->AddComponent<Needs>();
        go->AddComponent<Recorder>();
        return go;
    });
    auto* go = t.world().Instantiate("Prefabs/Test/Pair");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->GetComponent<Needs>()->sawPeer);
    // An unknown path gives null and a log line naming the path, not an exception.
    EXPECT_EQ(t.world().Instantiate("Prefabs/Test/Missing"), nullptr);
    EXPECT_TRUE(t.LogContains("Prefabs/Test/Missing"));
    // Templates are registered through a static call and not on the fixture's world, so they are
    // removed here to keep them from later tests.
    engine::Resources::ClearTemplates();
}

TEST_F(LifecycleTest, TransformHierarchy) {
    auto* p = GameObject::Create("p");
    p->transform()->SetLocalPosition({10, 0});
    p->transform()->SetLocalScale({2, 2, 1});
    auto* c = GameObject::Create("c", p);
    c->transform()->SetLocalPosition({1, 1});
    // The parent's scale applies to the child's offset before its position is added: 10 + 2 * 1 =
    // 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(c->transform()->position(), engine::Vec3(12, 2, 0));
    // With true the world place is kept, so what the parent contributed moves into the child's own
    // values: local scale goes from 1 to 2 in x and y.
    c->transform()->SetParent(nullptr, true);
    EXPECT_EQ(c->transform()->position(), engine::Vec3(12, 2, 0));
    EXPECT_EQ(c->transform()->localScale(), engine::Vec3(2, 2, 1));
    c->transform()->SetParent(p->transform(), false);
    EXPECT_EQ(p->transform()->Find("c"), c->transform());
    // The child is under p again, so this would close a loop in the hierarchy. Walks up the
    // parents, like the one in the next test, would never end, and the call throws instead.
    EXPECT_THROW(p->transform()->SetParent(c->transform()), std::invalid_argument);
}

// World values are kept between changes: after every kind of change above a transform (its own
// local values, an ancestor's, a new parent, an ancestor's new parent) the values read again
// are those the walk up the ancestors gives now, not the ones read before the change.
TEST_F(LifecycleTest, WorldValuesFollowEveryChangeAboveThem) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* other = GameObject::Create("other");
    other->transform()->SetLocalPosition({-7, 3, 0});
    other->transform()->SetLocalRotation(30);
    mid->transform()->SetLocalPosition({1, 2, 0});
    leaf->transform()->SetLocalPosition({0.5f, -1, 0});
    engine::Transform* tr = leaf->transform();
    // Works out the expected values from local ones at each call: scale is the product and
    // rotation the sum up to the top. Position relies on the parent's TransformPoint, and without
    // a parent the world position is the local one.
    auto check = [&](const char* what) {
        const engine::Transform* p = tr->parent();
        EXPECT_EQ(tr->position(), p ? p->TransformPoint(tr->localPosition()) : tr->localPosition()) << what;
        engine::Vec3 scale = tr->localScale();
        float rotation = tr->localRotation();
        for (; p; p = p->parent()) {
            const engine::Vec3 s = p->localScale();
            scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
            rotation += p->localRotation();
        }
        EXPECT_EQ(tr->lossyScale(), scale) << what;
        EXPECT_FLOAT_EQ(tr->rotation(), rotation) << what;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters, because each change acts on what the earlier ones left. Moving or scaling
    // `other` tests an ancestor only because mid was put under it just before.
    const Change changes[] = {
        {"root moved",
         [&] {
             root->transform()->SetLocalPosition({4, -2, 0});
         }},
        {"root scaled",
         [&] {
             root->transform()->SetLocalScale({2, 0.5f, 1});
         }},
        {"root turned", [&] { root->transform()->SetLocalRotation(90); }},
        {"mid placed in the world",
         [&] {
             mid->transform()->SetPosition({10, 10, 0});
         }},
        {"mid turned in the world", [&] { mid->transform()->SetRotation(-45); }},
        {"leaf moved by Translate",
         [&] {
             tr->Translate({1, 1, 0});
         }},
        {"leaf scaled",
         [&] {
             tr->SetLocalScale({3, 3, 1});
         }},
        {"mid under other, staying", [&] { mid->transform()->SetParent(other->transform(), true); }},
        {"the new ancestor moved",
         [&] {
             other->transform()->SetLocalPosition({2, 2, 0});
         }},
        {"the new ancestor scaled",
         [&] {
             other->transform()->SetLocalScale({0.25f, 4, 1});
         }},
        {"mid back under root, not staying", [&] { mid->transform()->SetParent(root->transform(), false); }},
        {"root moved again",
         [&] {
             root->transform()->SetLocalPosition({-3, 8, 0});
         }},
        {"leaf to the top", [&] { tr->SetParent(nullptr, true); }},
        {"leaf under other", [&] { tr->SetParent(other->transform(), false); }},
    };
    check("at first");
    for (const Change& c : changes) {
        // Without this read there might be no kept value to go stale, and a change that forgot to
        // drop it would pass unnoticed.
        check(c.what);  // read (and kept) before the change
        c.apply();
        check(c.what);
    }
}

// Hooks of a dying object may add to it: a component made in OnDisable and a child made in
// OnDestroy go with the object, and nothing keeps pointing at the freed parent.
TEST_F(LifecycleTest, WhatHooksOfADyingObjectAddDiesWithIt) {
    // Adds to its own object at both stages of dying. The eight components grow the object's
    // component list while the object is being taken down, and the child attaches to a parent
    // about to be freed.
    struct Mourner : Component {
        void OnDisable() override {
            for (int i = 0; i < 8; ++i) gameObject()->AddComponent<Recorder>("late" + std::to_string(i));
        }
        void OnDestroy() override {
            auto* child = GameObject::Create("orphan", gameObject());
            child->AddComponent<Recorder>("orphan");
        }
    };
    auto* go = GameObject::Create("dying");
    go->AddComponent<Mourner>();
    auto ref = go->ref();
    engine::Object::Destroy(go);
    g_events.clear();
    t.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("orphan"), nullptr);
    EXPECT_EQ(t.world().objectCount(), 0u);
    // The orphan must get a proper end, OnDestroy included, and not just vanish with its parent.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "orphan.OnDestroy"), g_events.end());
    // Two more frames would show a freed component that was still listed for updates.
    t.Step(2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "orphan.Update"), 0);
}

// OnDestroy may make objects (which may make more when they go) while the world shuts down or a
// scene is replaced.
TEST_F(LifecycleTest, OnDestroyMayMakeObjectsWhileEverythingIsDestroyed) {
    // Each object makes `count` more when it is destroyed, one level shallower, and depth 0 ends
    // the chain. The fields are set after AddComponent, which is early enough because only
    // OnDestroy reads them.
    struct Spawns : Component {
        int count = 0;
        int depth = 0;
        void OnDestroy() override {
            if (depth == 0) return;
            for (int i = 0; i < count; ++i) {
                auto* s = GameObject::Create("spawned")->AddComponent<Spawns>();
                s->count = count;
                s->depth = depth - 1;
            }
        }
    };
    auto make = [](const std::string& name, int count) {
        auto* s = GameObject::Create(name)->AddComponent<Spawns>();
        s->count = count;
        s->depth = 2;
        return s;
    };
    for (int i = 0; i < 3; ++i) make("root", 20);
    // Three roots make 3 * 20 = 60 objects as they go, and those make 60 * 20 = 1200 at depth 0.
    // Clear has to go on through all of them until nothing is left.
    t.world().Clear();
    EXPECT_EQ(t.world().objectCount(), 0u);

    // Destroyed during the frame that also switches scenes.
    t.world().RegisterScene("Empty", [] {});
    make("root", 2);
    // The destroyed object is still pending when the scene change is requested, so one Step
    // handles both, with 40 and then 40 * 40 = 1600 objects spawned along the way.
    engine::Object::Destroy(make("doomed", 40)->gameObject());
    engine::SceneManager::LoadScene("Empty");
    t.Step();
    EXPECT_EQ(GameObject::Find("root"), nullptr);
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
}

}  // namespace

namespace {
// Hooks declared in every way a component class can: its own, a base's, hidden from outside,
// and none at all. The frame loops must reach each one that is declared.
class BaseUpdater : public Component {
public:
    void Update() override { g_events.push_back("base.Update"); }
};
// Update is declared only in the base and FixedUpdate only here, so the frame loops must find both
// the inherited hook and the new one.
class DerivedUpdater : public BaseUpdater {
public:
    void FixedUpdate() override {
        // Logs the first fixed step only, so the test does not depend on how many fixed steps fall
        // into its frames.
        if (!fixedSeen) g_events.push_back("derived.FixedUpdate");
        fixedSeen = true;
    }
    bool fixedSeen = false;
};
class HiddenHooks : public Component {
protected:
    // Access is checked against the type a call is made through, so the engine can reach protected
    // and private overrides by way of Component.
    void Update() override { g_events.push_back("hidden.Update"); }

private:
    void LateUpdate() override { g_events.push_back("hidden.LateUpdate"); }
};
class NoFrameHooks : public Component {
public:
    void Start() override { g_events.push_back("plain.Start"); }
};
}  // namespace

TEST_F(LifecycleTest, FrameHooksReachInheritedAndNonPublicOverridesInCreationOrder) {
    auto* go = GameObject::Create("hooks");
    go->AddComponent<NoFrameHooks>();
    go->AddComponent<HiddenHooks>();
    go->AddComponent<DerivedUpdater>();
    go->AddComponent<Recorder>("last");
    // Drops the Awake and OnEnable entries that "last" logged inside AddComponent, leaving only
    // what the frame itself calls.
    g_events.clear();
    t.Step();
    // The frame goes pass by pass, not object by object: every Start, then every Update, then
    // every LateUpdate, each in creation order. "base.Update" stands in for the derived component,
    // which inherits it.
    const std::vector<std::string> want{"plain.Start", "last.Start",        "hidden.Update",  "base.Update",
                                        "last.Update", "hidden.LateUpdate", "last.LateUpdate"};
    EXPECT_EQ(g_events, want);
    // Fixed steps reach started components only: from the second frame on.
    t.Step(3);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "derived.FixedUpdate"), 1);
    // One update in the first frame and three in the frames after it.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "base.Update"), 4);
}

TEST_F(LifecycleTest, ManyDestroyedComponentsLeaveTheOthersUpdatingInOrder) {
    // Enough deaths in one frame that the lists close their holes; the survivors keep their order.
    std::vector<GameObject*> all;
    for (int i = 0; i < 40; ++i) {
        auto* go = GameObject::Create("o" + std::to_string(i));
        go->AddComponent<Recorder>("r" + std::to_string(i));
        all.push_back(go);
    }
    t.Step();
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0) Component::Destroy(all[static_cast<size_t>(i)]);
    t.Step();
    // Of the 40 pointers, 26 now dangle. The 14 survivors are 0, 3, 6 and so on up to 39.
    all.clear();
    g_events.clear();
    t.Step();
    std::vector<std::string> updates;
    for (auto& e : g_events)
        if (e.ends_with(".Update")) updates.push_back(e);
    std::vector<std::string> want;
    for (int i = 0; i < 40; i += 3) want.push_back("r" + std::to_string(i) + ".Update");
    EXPECT_EQ(updates, want);
    // A component removed alone, then a new one: the new one updates last.
    Component::Destroy(GameObject::Find("o3")->GetComponent<Recorder>());
    GameObject::Create("late")->AddComponent<Recorder>("new");
    // This frame removes r3's component and gives the new one its Start. The frame after it, with
    // the log cleared, is the one compared.
    t.Step();
    g_events.clear();
    t.Step();
    updates.clear();
    for (auto& e : g_events)
        if (e.ends_with(".Update")) updates.push_back(e);
    want.erase(std::find(want.begin(), want.end(), "r3.Update"));
    // The newcomer goes to the end of the order and does not take the place r3 left near the
    // front.
    want.push_back("new.Update");
    EXPECT_EQ(updates, want);
}

TEST_F(LifecycleTest, GetComponentFollowsAddsAndDestroysAfterAskingOnce) {
    auto* go = GameObject::Create("lookups");
    // Asked before anything is added, so the remembered "none" has to be dropped by the
    // AddComponent that follows.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);  // remembered as none
    auto* first = go->AddComponent<Recorder>("first");
    EXPECT_EQ(go->GetComponent<Recorder>(), first);
    // Asking for Component matches any type and gives the first one added; the object's transform
    // is not the answer.
    EXPECT_EQ(go->GetComponent<Component>(), first);  // a base type is its own question
    auto* second = go->AddComponent<Recorder>("second");
    EXPECT_EQ(go->GetComponent<Recorder>(), first);
    Component::Destroy(first);  // pending: no longer found, though it exists until the frame ends
    EXPECT_EQ(go->GetComponent<Recorder>(), second);
    // The base-type answer was remembered as `first` as well, so destroying it must correct both
    // questions, not just the one for its exact type.
    EXPECT_EQ(go->GetComponent<Component>(), second);
    t.Step();
    EXPECT_EQ(go->GetComponent<Recorder>(), second);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    // More types asked than the object remembers: every answer stays right.
    EXPECT_EQ(go->GetComponent<Spawner>(), nullptr);
    EXPECT_EQ(go->GetComponent<BaseUpdater>(), nullptr);
    EXPECT_EQ(go->GetComponent<DerivedUpdater>(), nullptr);
    EXPECT_EQ(go->GetComponent<HiddenHooks>(), nullptr);
    EXPECT_EQ(go->GetComponent<NoFrameHooks>(), nullptr);
    // This type was answered with null a line ago, so the add must replace that answer even after
    // many other types were asked.
    auto* plain = go->AddComponent<NoFrameHooks>();
    // Seven types are asked in each round. The second round repeats the questions after the others
    // have competed for the remembered places, so both kept and recomputed answers are checked.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<NoFrameHooks>(), plain);
        EXPECT_EQ(go->GetComponent<Recorder>(), second);
        EXPECT_EQ(go->GetComponent<Spawner>(), nullptr);
        EXPECT_EQ(go->GetComponent<DerivedUpdater>(), nullptr);
        EXPECT_EQ(go->GetComponent<HiddenHooks>(), nullptr);
        EXPECT_EQ(go->GetComponent<BaseUpdater>(), nullptr);
        EXPECT_EQ(go->GetComponent<Component>(), second);
    }
    Component::Destroy(go);
    // Destroying the whole object hides its components from lookups at once, although no frame has
    // run to free them.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}
