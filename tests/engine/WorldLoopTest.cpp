// The Start stage and the frame loops. Components waiting on an inactive object or a disabled
// switch start, once ready, in creation order (RestartLater: in the order of the restarts),
// whenever and however they became ready; Update and LateUpdate reach exactly the started,
// active and enabled components at the moment the loop comes to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/testing/Harness.h"

using engine::Component;
using engine::GameObject;
using engine::testing::TestWorld;

namespace {

std::vector<std::string> g_starts, g_updates;

// Logs its Start and runs `onStart` / `onUpdate` (set by the test) from its hooks.
class Starter : public Component {
public:
    explicit Starter(std::string t) : tag(std::move(t)) {}
    std::string tag;
    std::function<void()> onStart, onUpdate, onLateUpdate;
    void Start() override {
        g_starts.push_back(tag);
        if (onStart) onStart();
    }
    void Update() override {
        g_updates.push_back(tag);
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        g_updates.push_back(tag + ".late");
        if (onLateUpdate) onLateUpdate();
    }
};

class WorldLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_starts.clear();
        g_updates.clear();
    }
    // A component `tag` on a new object, active or not, enabled or not.
    Starter* Make(const std::string& tag, bool active = true, bool enabled = true) {
        auto* s = GameObject::Create(tag, nullptr, active)->AddComponent<Starter>(tag);
        s->SetEnabled(enabled);
        return s;
    }
    std::vector<std::string> StepStarts() {
        g_starts.clear();
        t.Step();
        return g_starts;
    }
    std::vector<std::string> StepUpdates() {
        g_updates.clear();
        t.Step();
        return g_updates;
    }
    using Starts = std::vector<std::string>;
    using Updates = std::vector<std::string>;
    TestWorld t;
};

TEST_F(WorldLoopTest, WaitingComponentsStartInCreationOrderWhenTheyBecomeReady) {
    auto* a = Make("a", false);
    auto* b = Make("b");
    auto* c = Make("c", true, false);
    auto* d = Make("d", false);
    Make("e");
    auto* f = Make("f", false);
    auto* g = Make("g", false);
    // b's Start readies one component made before it (next frame) and one after it (this frame).
    b->onStart = [&] {
        a->gameObject()->SetActive(true);
        d->gameObject()->SetActive(true);
    };
    EXPECT_EQ(StepStarts(), (Starts{"b", "d", "e"}));
    EXPECT_EQ(StepStarts(), (Starts{"a"}));
    EXPECT_EQ(StepStarts(), Starts{});

    // Readied between frames in reverse order: they still start in creation order.
    g->gameObject()->SetActive(true);
    f->gameObject()->SetActive(true);
    c->SetEnabled(true);
    EXPECT_EQ(StepStarts(), (Starts{"c", "f", "g"}));

    // Readied and unreadied again before the Start stage: no Start, until readied for good.
    auto* h = Make("h", false);
    EXPECT_EQ(StepStarts(), Starts{});
    h->gameObject()->SetActive(true);
    h->gameObject()->SetActive(false);
    EXPECT_EQ(StepStarts(), Starts{});
    h->gameObject()->SetActive(true);
    EXPECT_EQ(StepStarts(), (Starts{"h"}));

    // A Start that readies components waiting since an earlier frame and made after it, in
    // reverse order: they start in this same pass, in creation order.
    auto* x = Make("x", true, false);
    auto* y = Make("y", false);
    auto* z = Make("z", false);
    EXPECT_EQ(StepStarts(), Starts{});
    x->onStart = [&] {
        z->gameObject()->SetActive(true);
        y->gameObject()->SetActive(true);
    };
    x->SetEnabled(true);
    EXPECT_EQ(StepStarts(), (Starts{"x", "y", "z"}));
}

TEST_F(WorldLoopTest, ReadiedInsideAnUpdateOrAStartOrWhereItWasMade) {
    // Made inactive and activated in the same frame, before the Start stage.
    auto* a = Make("a", false);
    a->gameObject()->SetActive(true);
    // Under an inactive parent, woken by the parent's activation inside an Update.
    auto* parent = GameObject::Create("parent", nullptr, false);
    auto* child = GameObject::Create("child", parent)->AddComponent<Starter>("child");
    auto* updater = Make("updater");
    EXPECT_EQ(StepStarts(), (Starts{"a", "updater"}));
    updater->onUpdate = [&] {
        parent->SetActive(true);
        updater->onUpdate = nullptr;
    };
    EXPECT_EQ(StepStarts(), Starts{});  // readied during Update: starts next frame
    EXPECT_EQ(StepStarts(), (Starts{"child"}));
    (void)child;

    // A component made by a Start, disabled, and enabled by a later Start of the same pass:
    // it starts in that pass, after the one that enabled it.
    Starter* made = nullptr;
    auto* maker = Make("maker");
    maker->onStart = [&] {
        made = GameObject::Create("made")->AddComponent<Starter>("made");
        made->SetEnabled(false);
    };
    auto* enabler = Make("enabler");
    enabler->onStart = [&] { made->SetEnabled(true); };
    EXPECT_EQ(StepStarts(), (Starts{"maker", "enabler", "made"}));
}

TEST_F(WorldLoopTest, RestartedComponentsWaitForTheirObjectAndKeepTheOrderOfRestarts) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    EXPECT_EQ(StepStarts(), (Starts{"a", "b", "c"}));
    // Pooled instances going back out: restarted in the order c, a while hidden, then shown
    // in the order a, c.
    c->gameObject()->SetActive(false);
    a->gameObject()->SetActive(false);
    t.world().RestartLater(c);
    t.world().RestartLater(a);
    EXPECT_EQ(StepStarts(), Starts{});
    a->gameObject()->SetActive(true);
    c->gameObject()->SetActive(true);
    // A component made now comes after both restarts.
    Make("late");
    EXPECT_EQ(StepStarts(), (Starts{"c", "a", "late"}));
    (void)b;
}

TEST_F(WorldLoopTest, UpdatesFollowEverySwitchAtTheMomentTheLoopReachesAComponent) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent)->AddComponent<Starter>("child");
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    auto* d = Make("d");
    EXPECT_EQ(StepUpdates(),
              (Updates{"child", "a", "b", "c", "d", "child.late", "a.late", "b.late", "c.late", "d.late"}));

    // Switched off inside an earlier Update: no Update and no LateUpdate this frame.
    a->onUpdate = [&] {
        b->SetEnabled(false);
        c->gameObject()->SetActive(false);
        Component::Destroy(d);
        parent->SetActive(false);  // `child` had its Update already
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "a.late"}));
    EXPECT_EQ(StepUpdates(), (Updates{"a", "a.late"}));

    // Switched back on inside an earlier Update: reached in the same loop; switched on between
    // the loops: reached by LateUpdate.
    a->onUpdate = [&] {
        b->SetEnabled(true);
        a->onUpdate = nullptr;
    };
    a->onLateUpdate = [&] {
        c->gameObject()->SetActive(true);
        a->onLateUpdate = nullptr;
    };
    EXPECT_EQ(StepUpdates(), (Updates{"a", "b", "a.late", "b.late", "c.late"}));

    // Disabled while its object is inactive, enabled again and activated between frames; a child
    // moved under an inactive object and back.
    c->gameObject()->SetActive(false);
    c->SetEnabled(false);
    c->SetEnabled(true);
    c->gameObject()->SetActive(true);
    parent->SetActive(true);
    auto* hidden = GameObject::Create("hidden", nullptr, false);
    child->transform()->SetParent(hidden->transform());
    EXPECT_EQ(StepUpdates(), (Updates{"a", "b", "c", "a.late", "b.late", "c.late"}));
    child->transform()->SetParent(parent->transform());
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "b", "c", "child.late", "a.late", "b.late", "c.late"}));

    // Restarted: no Update before its next Start, which runs once its object is active.
    b->gameObject()->SetActive(false);
    t.world().RestartLater(b);
    b->gameObject()->SetActive(true);
    g_starts.clear();
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "b", "c", "child.late", "a.late", "b.late", "c.late"}));
    EXPECT_EQ(g_starts, (Starts{"b"}));
    b->gameObject()->SetActive(false);
    t.world().RestartLater(b);
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "c", "child.late", "a.late", "c.late"}));
    // Restarted inside an earlier Update, its object active: nothing more until the next Start.
    b->gameObject()->SetActive(true);
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "b", "c", "child.late", "a.late", "b.late", "c.late"}));
    a->onUpdate = [&] {
        t.world().RestartLater(b);
        a->onUpdate = nullptr;
    };
    g_starts.clear();
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "c", "child.late", "a.late", "c.late"}));
    EXPECT_EQ(StepUpdates(), (Updates{"child", "a", "b", "c", "child.late", "a.late", "b.late", "c.late"}));
    EXPECT_EQ(g_starts, (Starts{"b"}));
}

}  // namespace
