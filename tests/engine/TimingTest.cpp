// Timings the battle leans on: fixed steps, repeating rates, waits that end on time, the order
// of Update and the scheduler, cancellation within a frame, timed destruction, and due entries
// of the game and the real clock in one frame.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::testing::TestWorld;

namespace {

struct Counter : Component {
    int fixed = 0, updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

struct FixedCase {
    double tick;  // real seconds a frame
    int frames;
    int fixedSteps;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.frames << " frames of " << c.tick << " s"; }

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, OneFixedUpdatePerFixedStepOfGameTime) {
    TestWorld t;
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    t.world().Tick(0);  // Start, with no game time to step
    ASSERT_EQ(c->fixed, 0);
    for (int i = 0; i < GetParam().frames; ++i) t.world().Tick(GetParam().tick);
    EXPECT_EQ(c->fixed, GetParam().fixedSteps);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(FixedCase{0.1, 1, 5},  // one long frame catches up
                                           FixedCase{0.1, 10, 50},
                                           FixedCase{1.0 / 60.0, 60, 50},  // 50 a second at 60 fps
                                           FixedCase{0.02, 7, 7},
                                           FixedCase{1.0, 1, 16}));  // capped at 1/3 s of game time

struct Ticker : Component {
    int calls = 0;
    void Awake() override {
        RegisterMethod("Tick", [this] { ++calls; });
    }
};

TEST(Timing, RepeatingCallOfAFractionalFramePeriodKeepsItsRate) {
    TestWorld t;
    auto* c = GameObject::Create("c")->AddComponent<Ticker>();
    c->InvokeRepeating("Tick", 0.02f, 0.02f);  // 1.2 frames at 60 fps
    t.Step(60);
    EXPECT_EQ(c->calls, 50);  // not 30 (one every second frame) nor 60 (one a frame)
    t.Step(600);
    EXPECT_EQ(c->calls, 550);
}

TEST(Timing, UpdateRunsBeforeTheTimedCallsAndRoutineStepsDueInItsFrame) {
    TestWorld t;
    std::vector<std::string> order;
    struct Probe : Component {
        std::vector<std::string>* order = nullptr;
        void Update() override { order->push_back("Update"); }
    };
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    p->order = &order;
    p->RegisterMethod("Timed", [&] { order.push_back("Timed"); });
    t.Step();  // Start, first Update
    order.clear();
    p->Invoke("Timed", 0.05f);  // 3 frames
    auto step = [&]() -> Routine {
        co_await engine::WaitForSecondsRealtime{0.05};
        order.push_back("Routine");
    };
    p->StartCoroutine(step());
    t.Step(3);
    EXPECT_EQ(order, (std::vector<std::string>{"Update", "Update", "Update", "Timed", "Routine"}));
}

struct CancelCase {
    const char* name;
    float firstDelay, secondDelay;  // both fall due in frame 31
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelInFrameTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelInFrameTest, ACallCancelledByAnotherDueInTheSameFrameDoesNotRun) {
    TestWorld t;
    auto* c = GameObject::Create("c")->AddComponent<Component>();
    int victim = 0, repeating = 0;
    std::int64_t cancelFrame = -1;
    c->RegisterMethod("Canceller", [&] {
        cancelFrame = engine::Time::frameCount();
        c->CancelInvoke("Victim");
        c->CancelInvoke("Repeating");
    });
    c->RegisterMethod("Victim", [&] { ++victim; });
    c->RegisterMethod("Repeating", [&] { ++repeating; });
    c->Invoke("Canceller", GetParam().firstDelay);
    c->Invoke("Victim", GetParam().secondDelay);
    c->InvokeRepeating("Repeating", GetParam().secondDelay, 0.1f);
    t.Step(40);
    EXPECT_EQ(cancelFrame, 31);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(repeating, 0);
    EXPECT_FALSE(c->IsInvoking());
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelInFrameTest,
                         ::testing::Values(CancelCase{"SameDueTime", 0.505f, 0.505f},
                                           CancelCase{"LaterInTheFrame", 0.501f, 0.51f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Timing, DestroyWithZeroDelayIsDestroy) {
    struct Watched : Component {
        int* updates = nullptr;
        void Update() override { ++*updates; }
    };
    struct Case {
        float delay;
        bool immediate;
    };
    for (Case k : {Case{0.0f, true}, Case{-1.0f, true}, Case{0.1f, false}}) {
        SCOPED_TRACE(k.delay);
        TestWorld t;
        int updates = 0;
        auto* go = GameObject::Create("doomed");
        go->AddComponent<Watched>()->updates = &updates;
        auto ref = go->ref();
        t.Step();
        ASSERT_EQ(updates, 1);
        engine::Object::Destroy(go, k.delay);
        EXPECT_EQ(go->destroyPending(), k.immediate);
        t.Step();
        // Destroy: no Update in the next frame, and gone at its end.
        EXPECT_EQ(updates, k.immediate ? 1 : 2);
        EXPECT_EQ(!ref, k.immediate);
        t.Step(10);
        EXPECT_FALSE(ref);
    }
}

}  // namespace
