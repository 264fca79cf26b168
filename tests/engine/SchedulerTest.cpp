// Waits, timed calls, routines and tasks against the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/testing/Harness.h"

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Routine;
using engine::testing::TestWorld;

namespace {

struct Host : Component {};

Host* MakeHost(const std::string& name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }

struct WaitCase {
    double seconds;
    int frames;  // frames from the one in which the wait starts until the one in which it ends
};

class WaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTest, EndsOnFirstFrameAtOrAfterDueTime) {
    TestWorld t;
    auto* h = MakeHost();
    std::int64_t startFrame = -1, endFrame = -1;
    double secs = GetParam().seconds;
    auto r = [&]() -> Routine {
        startFrame = engine::Time::frameCount();
        co_await engine::WaitForSeconds{secs};
        endFrame = engine::Time::frameCount();
    };
    t.Step();
    h->StartCoroutine(r());
    t.Step(200);
    EXPECT_EQ(endFrame - startFrame, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Frames, WaitTest,
                         ::testing::Values(WaitCase{0.0, 1}, WaitCase{1.0 / 60.0, 1}, WaitCase{0.02, 2},
                                           WaitCase{0.1, 6}, WaitCase{0.5, 30}, WaitCase{1.0, 60}, WaitCase{1.01, 61}));

TEST(Scheduler, ChainOfShortWaitsTakesTwoFramesEach) {
    TestWorld t;
    auto* h = MakeHost();
    int done = 0;
    auto r = [&]() -> Routine {
        for (int i = 0; i < 10; ++i) {
            co_await engine::WaitForSeconds{0.02};
            ++done;
        }
    };
    h->StartCoroutine(r());
    t.Step(19);
    EXPECT_EQ(done, 9);
    t.Step();
    EXPECT_EQ(done, 10);
}

TEST(Scheduler, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    TestWorld t;
    auto* h = MakeHost();
    bool gameDone = false, realDone = false, frameDone = false;
    int repeats = 0;
    h->RegisterMethod("Tick", [&] { ++repeats; });
    h->InvokeRepeating("Tick", 0.1f, 0.1f);
    auto routine1 = [&]() -> Routine {
        co_await engine::WaitForSeconds{0.5};
        gameDone = true;
    };
    h->StartCoroutine(routine1());
    auto routine2 = [&]() -> Routine {
        co_await engine::WaitForSecondsRealtime{0.5};
        realDone = true;
    };
    h->StartCoroutine(routine2());
    auto routine3 = [&]() -> Routine {
        co_await engine::NextFrame{};
        frameDone = true;
    };
    h->StartCoroutine(routine3());
    engine::Time::SetTimeScale(0);
    t.Step(120);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    EXPECT_TRUE(frameDone);
    EXPECT_EQ(repeats, 0);
    EXPECT_FLOAT_EQ(engine::Time::time(), 0.0f);
    engine::Time::SetTimeScale(1);
    t.Step(30);
    EXPECT_TRUE(gameDone);
    EXPECT_EQ(repeats, 5);
}

TEST(Scheduler, RepeatingCallIsDriftFreeAndAtMostOnceAFrame) {
    TestWorld t;
    auto* h = MakeHost();
    int fast = 0, slow = 0;
    h->RegisterMethod("Fast", [&] { ++fast; });
    h->RegisterMethod("Slow", [&] { ++slow; });
    h->InvokeRepeating("Fast", 0, 0.001f);  // would be 16 times a frame
    h->InvokeRepeating("Slow", 0.3f, 0.3f);
    t.Step(60);
    EXPECT_EQ(fast, 60);
    // Due at 0.3, 0.6, 0.9: three calls in one second, whatever the frame boundaries.
    EXPECT_EQ(slow, 3);
    t.Step(60 * 9);
    EXPECT_EQ(slow, 33);
    EXPECT_TRUE(h->IsInvoking("Slow"));
    h->CancelInvoke("Slow");
    EXPECT_FALSE(h->IsInvoking("Slow"));
    EXPECT_TRUE(h->IsInvoking("Fast"));
    t.Step(60);
    EXPECT_EQ(slow, 33);
}

// A repeating call that falls due moves on to its next due time before the frame's calls run;
// one that an earlier call of the same frame cancels (or whose component it destroys) must
// still not run, must leave no entry behind that a newer call could be mistaken for, and a new
// call of the same name must keep its own schedule.
TEST(Scheduler, RepeatingCallCancelledByAnEarlierCallOfItsFrameNeitherRunsNorLingers) {
    TestWorld t;
    auto* a = MakeHost("a");
    auto* b = MakeHost("b");
    auto* c = MakeHost("c");
    std::vector<std::pair<std::int64_t, std::string>> ran;  // (frame, what)
    auto log = [&](const std::string& what) { ran.push_back({engine::Time::frameCount(), what}); };
    a->RegisterMethod("Tick", [&] { log("a.Tick"); });
    b->RegisterMethod("Tick", [&] { log("b.Tick"); });
    c->RegisterMethod("Once", [&] { log("c.Once"); });
    c->RegisterMethod("Kill", [&] {
        log("c.Kill");
        a->CancelInvoke("Tick");
        Object::Destroy(b);
        c->Invoke("Once", 0.51f);
        a->InvokeRepeating("Tick", 0.26f, 0.26f);
    });
    // Scheduled after the cancelled calls were passed over: takes the places they leave in the
    // pool first, while they are still in the heap.
    c->RegisterMethod("Spawn", [&] {
        log("c.Spawn");
        for (float delay : {0.41f, 0.46f, 0.56f}) c->Invoke("Once", delay);
    });
    // All due in frame 7 (0.1 .. 0.1167 s): the Kill first, the Spawn last.
    a->InvokeRepeating("Tick", 0.11f, 0.05f);
    b->InvokeRepeating("Tick", 0.11f, 0.05f);
    c->Invoke("Kill", 0.105f);
    c->Invoke("Spawn", 0.115f);
    t.Step(6);
    EXPECT_TRUE(ran.empty());
    t.Step(60);
    // From the end of frame 7 (7/60 s): the Spawn's Onces at +0.41, +0.46, +0.56 (frames 32, 35,
    // 41), the Kill's Once at +0.51 (frame 38), the new Tick at +0.26, +0.52, +0.78 (frames 23,
    // 39, 54).
    const std::vector<std::pair<std::int64_t, std::string>> want{{7, "c.Kill"},  {7, "c.Spawn"}, {23, "a.Tick"},
                                                                 {32, "c.Once"}, {35, "c.Once"}, {38, "c.Once"},
                                                                 {39, "a.Tick"}, {41, "c.Once"}, {54, "a.Tick"}};
    EXPECT_EQ(ran, want);
    EXPECT_TRUE(a->IsInvoking("Tick"));
    EXPECT_FALSE(c->IsInvoking());
}

// A timed call whose method replaces itself, and calls its successor, before it ends: it
// finishes on its own closure (its captures alive until it returns, then freed).
TEST(Scheduler, MethodReplacedWhileItRunsFinishesOnItsOwnClosure) {
    TestWorld t;
    auto* h = MakeHost();
    std::vector<std::string> log;
    auto state = std::make_shared<std::string>("first");
    const std::weak_ptr<std::string> watch = state;
    h->RegisterMethod("Go", [h, &log, state] {
        h->RegisterMethod("Go", [&log] { log.push_back("second"); });
        EXPECT_TRUE(h->CallMethod("Go"));
        log.push_back(*state);
    });
    state.reset();
    h->Invoke("Go", 0);
    t.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(watch.expired());
    h->gameObject()->SendMessage("Go");
    EXPECT_EQ(log.back(), "second");
}

TEST(Scheduler, CancelThenInvokeAgainInOneFrameKeepsTheNewCall) {
    TestWorld t;
    auto* h = MakeHost();
    int calls = 0;
    h->RegisterMethod("Go", [&] { ++calls; });
    h->Invoke("Go", 0.05f);
    h->CancelInvoke("Go");
    h->Invoke("Go", 0);
    t.Step(10);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, DueCallsRunByDueTimeThenOrderOfScheduling) {
    TestWorld t;
    auto* h = MakeHost();
    std::vector<std::string> order;
    h->RegisterMethod("A", [&] { order.push_back("A"); });
    h->RegisterMethod("B", [&] { order.push_back("B"); });
    h->RegisterMethod("C", [&] { order.push_back("C"); });
    h->Invoke("A", 0.01f);
    h->Invoke("B", 0.005f);
    h->Invoke("C", 0.01f);
    t.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "C"}));
}

// Entries of the game and the real clock due in one frame run in the order in which they fell
// due, each on its own clock: at time scale 2 a game wait of 0.79 s falls due at 0.395 s of
// real time, before a real wait of 0.4 s, although 0.79 > 0.4.
struct TwoClockCase {
    const char* name;
    int pausedFrames;  // frames at time scale 0 first: the real clock runs ahead of the game's
    double gameDelay, realDelay;
    bool gameByInvoke;
    const char* first;  // "game", "real", or "scheduled" (the one scheduled first)
};

void PrintTo(const TwoClockCase& c, std::ostream* os) { *os << c.name; }

class TwoClocksTest : public ::testing::TestWithParam<TwoClockCase> {};

TEST_P(TwoClocksTest, DueEntriesOfBothClocksRunInTheOrderTheyFellDue) {
    const auto& k = GetParam();
    for (bool gameScheduledFirst : {true, false}) {
        SCOPED_TRACE(gameScheduledFirst ? "game scheduled first" : "real scheduled first");
        TestWorld t;
        auto* h = MakeHost();
        std::vector<std::string> order;
        std::vector<std::int64_t> frames;
        auto record = [&](const char* what) {
            order.push_back(what);
            frames.push_back(engine::Time::frameCount());
        };
        h->RegisterMethod("Game", [&] { record("game"); });
        auto gameWait = [&]() -> Routine {
            co_await engine::WaitForSeconds{k.gameDelay};
            record("game");
        };
        auto realWait = [&]() -> Routine {
            co_await engine::WaitForSecondsRealtime{k.realDelay};
            record("real");
        };
        engine::Time::SetTimeScale(0);
        t.Step(k.pausedFrames);
        engine::Time::SetTimeScale(2);
        auto scheduleGame = [&] {
            if (k.gameByInvoke) h->Invoke("Game", static_cast<float>(k.gameDelay));
            else h->StartCoroutine(gameWait());
        };
        if (gameScheduledFirst) scheduleGame();
        h->StartCoroutine(realWait());
        if (!gameScheduledFirst) scheduleGame();
        t.Step(60);
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(frames[0], frames[1]) << "both fall due in one frame";
        EXPECT_EQ(frames[0], k.pausedFrames + 24);
        std::string first = k.first;
        if (first == "scheduled") first = gameScheduledFirst ? "game" : "real";
        EXPECT_EQ(order[0], first);
    }
}

INSTANTIATE_TEST_SUITE_P(TimeScale2, TwoClocksTest,
                         ::testing::Values(TwoClockCase{"GameFellDueFirst", 0, 0.79, 0.4, false, "game"},
                                           TwoClockCase{"GameInvokeFellDueFirst", 0, 0.79, 0.4, true, "game"},
                                           TwoClockCase{"RealFellDueFirstAfterAPause", 60, 0.8, 0.39, false, "real"},
                                           TwoClockCase{"RealFellDueFirstBeforeAnInvoke", 60, 0.8, 0.39, true, "real"},
                                           TwoClockCase{"SameMomentGoesByScheduling", 0, 0.8, 0.4, false, "scheduled"},
                                           TwoClockCase{"SameMomentAfterAPause", 60, 0.8, 0.4, true, "scheduled"}),
                         [](const auto& p) { return std::string(p.param.name); });

// One frame's due entries of every kind, scheduled so that neither the kind nor the order of
// scheduling alone gives the order: next-frame resumes and ready predicates count at the start
// of the frame (among themselves by scheduling), timed entries of both clocks at the moment
// they fell due within it. Scheduled twice over, so that entries reused from the pool are
// ordered the same way.
TEST(Scheduler, EntriesOfEveryKindDueInOneFrameRunByMomentThenScheduling) {
    TestWorld t;
    auto* h = MakeHost();
    std::vector<std::string> order;
    constexpr double kFrame = 1.0 / 60.0;
    auto frame = [&](const char* what) -> Routine {
        co_await engine::NextFrame{};
        order.push_back(what);
    };
    auto until = [&](const char* what) -> Routine {
        co_await engine::WaitUntil{[] { return true; }};
        order.push_back(what);
    };
    auto real = [&](const char* what, double s) -> Routine {
        co_await engine::WaitForSecondsRealtime{s};
        order.push_back(what);
    };
    h->RegisterMethod("Late", [&] { order.push_back("game 0.6"); });
    h->RegisterMethod("Early", [&] { order.push_back("game 0.1"); });
    auto scheduleAll = [&] {
        h->Invoke("Late", static_cast<float>(0.6 * kFrame));
        h->StartCoroutine(until("predicate"));
        h->StartCoroutine(real("real 0.3", 0.3 * kFrame));
        h->StartCoroutine(frame("next frame"));
        h->Invoke("Early", static_cast<float>(0.1 * kFrame));
        h->StartCoroutine(real("real 0.05", 0.05 * kFrame));
    };
    const std::vector<std::string> expected{"predicate", "next frame", "real 0.05", "game 0.1", "real 0.3", "game 0.6"};
    t.Step(3);
    scheduleAll();
    t.Step();
    EXPECT_EQ(order, expected);
    order.clear();
    scheduleAll();
    t.Step();
    EXPECT_EQ(order, expected);
}

// Many calls over many frames, scheduled out of order, a third of them cancelled: each frame
// runs exactly the calls due in it, earliest first, ties in order of scheduling.
TEST(Scheduler, ManyCallsRunInDueOrderAndCancelledOnesNever) {
    TestWorld t;
    struct Call {
        int id;
        int delayFrames;
        float delay;  // seconds: within the due frame, away from its edges
    };
    std::vector<Call> calls;
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    std::vector<Host*> hosts;
    for (int i = 0; i < 300; ++i) {
        auto* h = MakeHost("h" + std::to_string(i));
        hosts.push_back(h);
        int frames = static_cast<int>(next() % 120);
        float within = 0.1f + 0.8f * static_cast<float>(next() % 8) / 8.0f;  // ties happen too
        calls.push_back({i, frames, (static_cast<float>(frames) + within) / 60.0f});
    }
    std::vector<std::pair<std::int64_t, int>> ran;  // (frame, id)
    for (auto& c : calls) {
        int id = c.id;
        hosts[id]->RegisterMethod("Run", [&ran, id] { ran.push_back({engine::Time::frameCount(), id}); });
        hosts[id]->Invoke("Run", c.delay);
    }
    for (auto& c : calls)
        if (c.id % 3 == 0) hosts[c.id]->CancelInvoke("Run");
    t.Step(130);
    std::vector<Call> live;
    for (auto& c : calls)
        if (c.id % 3 != 0) live.push_back(c);
    std::stable_sort(live.begin(), live.end(), [](const Call& a, const Call& b) { return a.delay < b.delay; });
    std::vector<std::pair<std::int64_t, int>> expected;
    for (auto& c : live) expected.push_back({c.delayFrames + 1, c.id});
    EXPECT_EQ(ran, expected);
    for (auto* h : hosts) EXPECT_FALSE(h->IsInvoking());
}

// Repeating calls of several rates and first times interleave in the timeline frame after
// frame: each frame runs those due (each at most once), in the order of the real moment they
// fell due in whole microseconds, then of scheduling. Calls of one rate but begun at other
// times reach equal moments by other sums, so ties of both kinds occur.
TEST(Scheduler, RepeatingCallsOfManyRatesRunInDueOrderFrameAfterFrame) {
    TestWorld t;
    struct Repeat {
        int id;
        double due, rate;
    };
    const float rates[] = {1.0f / 60.0f, 0.02f, 0.05f, 0.1f, 0.013f, 0.25f};
    const float firsts[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.0333f};
    std::vector<Repeat> model;
    std::vector<std::pair<std::int64_t, int>> ran;  // (frame, id)
    std::uint32_t state = 777;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 90; ++i) {
        auto* h = MakeHost("r" + std::to_string(i));
        const float rate = rates[next() % 6], first = firsts[next() % 6];
        h->RegisterMethod("Tick", [&ran, i] { ran.push_back({engine::Time::frameCount(), i}); });
        h->InvokeRepeating("Tick", first, rate);
        model.push_back({i, first, rate});
    }
    std::vector<std::pair<std::int64_t, int>> expected;
    double now = 0;
    for (std::int64_t frame = 1; frame <= 150; ++frame) {
        now += 1.0 / 60.0;
        std::vector<std::pair<double, int>> due;  // (moment in microseconds, id = order of scheduling)
        for (auto& r : model)
            if (r.due <= now + 1e-7) {
                due.push_back({std::round((now - (now - r.due)) * 1e6), r.id});
                r.due += r.rate;
            }
        std::sort(due.begin(), due.end());
        for (auto& [moment, id] : due) expected.push_back({frame, id});
    }
    t.Step(150);
    ASSERT_GT(expected.size(), 3000u);
    EXPECT_EQ(ran, expected);
}

TEST(Scheduler, RoutinesEndWithTheirOwnerAndOnDeactivation) {
    TestWorld t;
    auto* a = MakeHost("a");
    auto* b = MakeHost("b");
    auto* c = MakeHost("c");
    int ticksA = 0, ticksB = 0, ticksC = 0;
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame{};
        }
    };
    auto ha = a->StartCoroutine(loop(ticksA));
    b->StartCoroutine(loop(ticksB));
    c->StartCoroutine(loop(ticksC));
    t.Step(5);
    EXPECT_EQ(ticksA, 6);
    engine::Object::Destroy(a->gameObject());
    b->gameObject()->SetActive(false);
    c->StopAllCoroutines();
    int a0 = ticksA, b0 = ticksB, c0 = ticksC;
    t.Step(5);
    EXPECT_EQ(ticksA, a0);
    EXPECT_EQ(ticksB, b0);
    EXPECT_EQ(ticksC, c0);
    EXPECT_FALSE(ha.IsRunning());
    // Reactivating does not restart a stopped routine.
    b->gameObject()->SetActive(true);
    t.Step(3);
    EXPECT_EQ(ticksB, b0);
    EXPECT_EQ(b->StartCoroutine(Routine{}).IsRunning(), false);
}

TEST(Scheduler, NestedRoutineRunsToItsEndFirst) {
    TestWorld t;
    auto* h = MakeHost();
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        log.push_back("child-start");
        co_await engine::WaitForSeconds{0.1};
        log.push_back("child-end");
    };
    auto quick = [&]() -> Routine {
        log.push_back("quick");
        co_return;
    };
    auto routine4 = [&]() -> Routine {
        co_await quick();
        log.push_back("after-quick");
        co_await child();
        log.push_back("parent-end");
    };
    h->StartCoroutine(routine4());
    EXPECT_EQ(log, (std::vector<std::string>{"quick", "after-quick", "child-start"}));
    t.Step(10);
    EXPECT_EQ(log.back(), "parent-end");
}

TEST(Scheduler, ErrorInRoutineIsLoggedAndEndsIt) {
    TestWorld t;
    auto* h = MakeHost();
    int steps = 0;
    auto routine5 = [&]() -> Routine {
        ++steps;
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    };
    auto handle = h->StartCoroutine(routine5());
    t.Step(3);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(t.LogContains("routine failed"));
}

// A timed call that throws is logged under its method's name, with the error's text when it is
// a std::exception, and its repeats go on.
TEST(Scheduler, ErrorInATimedCallIsLoggedUnderItsNameAndTheRepeatsGoOn) {
    TestWorld t;
    auto* h = MakeHost();
    int calls = 0;
    h->RegisterMethod("Volley", [&] {
        ++calls;
        if (calls == 1) throw std::runtime_error("jammed");
        if (calls == 2) throw 7;
    });
    h->InvokeRepeating("Volley", 0, 1.0f / 60.0f);
    t.Step(4);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(t.LogCount("unhandled error in Volley: jammed"), 1);
    EXPECT_EQ(t.LogCount("unhandled error in Volley"), 2);
}

engine::Task<int> AddLater(engine::Task<int> a, int b) {
    int v = co_await a;
    co_return v + b;
}

TEST(Tasks, CompletedTaskContinuesInTheSameFrame) {
    TestWorld t;
    auto task = AddLater(engine::Task<int>::FromResult(2), 3);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 5);
}

TEST(Tasks, PendingTaskResumesItsAwaitersWhenCompleted) {
    TestWorld t;
    engine::TaskSource<int> src;
    auto task = AddLater(src.task(), 1);
    auto* h = MakeHost();
    int seen = 0;
    auto routine6 = [&]() -> Routine { seen = co_await task; };
    h->StartCoroutine(routine6());
    t.Step(3);
    EXPECT_FALSE(task.IsCompleted());
    src.SetResult(41);
    EXPECT_EQ(task.Result(), 42);
    EXPECT_EQ(seen, 42);
}

TEST(Tasks, FailureReachesTheAwaiterAndUnobservedFailureIsLogged) {
    TestWorld t;
    engine::TaskSource<int> src;
    auto task = AddLater(src.task(), 1);
    src.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
    {
        engine::TaskSource<int> lost;
        AddLater(lost.task(), 1);  // nobody keeps or awaits it
        lost.SetException(std::make_exception_ptr(std::runtime_error("nobody listened")));
    }
    EXPECT_TRUE(t.LogContains("nobody listened"));
}

TEST(Tasks, RoutineAwaitingATaskStopsWithItsOwner) {
    TestWorld t;
    engine::TaskSource<int> src;
    auto* h = MakeHost();
    bool resumed = false;
    auto routine7 = [&]() -> Routine {
        co_await src.task();
        resumed = true;
    };
    h->StartCoroutine(routine7());
    engine::Object::Destroy(h->gameObject());
    t.Step();
    src.SetResult(1);
    EXPECT_FALSE(resumed);
}

TEST(Tasks, DelayCompletesOnItsClock) {
    TestWorld t;
    auto game = engine::Delay(0.5);
    auto real = engine::Delay(0.5, engine::Clock::Real);
    engine::Time::SetTimeScale(0);
    t.Step(31);
    EXPECT_FALSE(game.IsCompleted());
    EXPECT_TRUE(real.IsCompleted());
}

struct ReleaseFlag {
    bool* released;
    ~ReleaseFlag() { *released = true; }
};
engine::Task<void> HoldUntil(engine::Task<int> t, bool* released) {
    ReleaseFlag flag{released};
    co_await t;
}

TEST(Tasks, SuspendedTaskIsReleasedWhenTheWorldEnds) {
    engine::TaskSource<int> never;
    bool released = false;
    {
        TestWorld t;
        HoldUntil(never.task(), &released);
        t.Step();
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released);
    never.SetResult(1);  // resuming a released frame must be a no-op
}

TEST(Frame, StagesRunInTheDocumentedOrder) {
    TestWorld t;
    std::vector<std::string> order;
    struct Probe : Component {
        std::vector<std::string>* order;
        bool once = false;
        void Start() override { order->push_back("Start"); }
        void FixedUpdate() override {
            if (!once) order->push_back("FixedUpdate");
        }
        void Update() override {
            if (once) return;
            order->push_back("Update");
            RegisterMethod("Timed", [this] { order->push_back("Timed"); });
            Invoke("Timed", 0);
        }
        void LateUpdate() override {
            if (once) return;
            order->push_back("LateUpdate");
            once = true;
        }
    };
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    p->order = &order;
    t.world().AddSystem(engine::Stage::FixedStep, [&] {
        if (order.size() < 12) order.push_back("Physics");
    });
    t.world().AddSystem(engine::Stage::Input, [&] {
        if (order.size() < 12) order.push_back("Input");
    });
    t.world().AddSystem(engine::Stage::Animate, [&] {
        if (order.size() < 12) order.push_back("Animate");
    });
    t.world().AddSystem(engine::Stage::Draw, [&] {
        if (order.size() < 12) order.push_back("Draw");
    });
    t.Step(1);
    // Frame 1: 1/60 s is under one fixed step, so no FixedUpdate yet; Start comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"Input", "Start", "Update", "Animate", "LateUpdate", "Draw"}));
    order.clear();
    t.Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Physics", "Input", "Timed", "Animate", "Draw"}));
}

TEST(Frame, DeltaIsCappedAndScaled) {
    TestWorld t;
    t.world().Tick(2.0);
    EXPECT_NEAR(engine::Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 2.0, 1e-6);
    engine::Time::SetTimeScale(0.5f);
    t.world().Tick(0.1);
    EXPECT_NEAR(engine::Time::deltaTime(), 0.05, 1e-6);
}

// A wait's predicate may schedule more work (timed calls, routines) while the scheduler asks it.
TEST(Scheduler, PredicateMayScheduleWhileItIsAsked) {
    TestWorld t;
    auto* h = MakeHost();
    int calls = 0;
    h->RegisterMethod("Tick", [&] { ++calls; });
    bool asked = false;
    auto waiter = [](Host* host, bool* askedFlag) -> Routine {
        co_await engine::WaitUntil{[host, askedFlag] {
            if (!*askedFlag) {
                *askedFlag = true;
                for (int i = 0; i < 32; ++i) host->Invoke("Tick", 0.05f);
            }
            return true;
        }};
    };
    auto r = h->StartCoroutine(waiter(h, &asked));
    t.Step(2);
    EXPECT_FALSE(r.IsRunning());
    t.Step(5);
    EXPECT_EQ(calls, 32);
}

// A wait's predicate may refer to the routine's own locals: once the routine is gone (its owner
// destroyed, or the routine stopped) the predicate is not asked again.
TEST(Scheduler, PredicateOfAnEndedRoutineIsNotAskedAgain) {
    auto waiter = [](int* asked) -> Routine {
        int local = 0;
        co_await engine::WaitUntil{[&local, asked] {
            ++*asked;
            return local > 0;
        }};
        co_await engine::WaitWhile{[&local, asked] {
            ++*asked;
            return local == 0;
        }};
    };
    for (bool destroyOwner : {true, false}) {
        TestWorld t;
        auto* h = MakeHost();
        int asked = 0;
        auto handle = h->StartCoroutine(waiter(&asked));
        t.Step(2);
        EXPECT_EQ(asked, 2);
        if (destroyOwner) engine::Object::Destroy(h->gameObject());
        else h->StopCoroutine(handle);
        t.Step(3);
        EXPECT_EQ(asked, 2) << (destroyOwner ? "owner destroyed" : "routine stopped");
    }
}

// A routine that stops itself and then awaits another routine does not start that one.
TEST(Scheduler, RoutineStoppedInItsOwnStepStartsNoChild) {
    TestWorld t;
    auto* h = MakeHost();
    int childSteps = 0;
    auto child = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await engine::NextFrame{};
        }
    };
    auto parent = [](Host* host, int* n, Routine (*make)(int*)) -> Routine {
        co_await engine::NextFrame{};
        host->StopAllCoroutines();
        co_await make(n);
    };
    auto handle = h->StartCoroutine(parent(h, &childSteps, +child));
    t.Step(5);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(childSteps, 0);
}

// A child whose first step stops every routine of the owner stops its parent there too: neither
// goes on afterwards.
TEST(Scheduler, ChildThatStopsItsOwnerInItsFirstStepEndsBoth) {
    TestWorld t;
    auto* h = MakeHost();
    int childSteps = 0, parentSteps = 0;
    auto child = [](Host* host, int* n, bool suspend) -> Routine {
        host->StopAllCoroutines();
        ++*n;
        if (suspend) co_await engine::NextFrame{};
        ++*n;
    };
    auto parent = [](Host* host, int* n, int* after, bool suspend, Routine (*make)(Host*, int*, bool)) -> Routine {
        co_await make(host, n, suspend);
        ++*after;
    };
    for (bool suspend : {true, false}) {
        childSteps = parentSteps = 0;
        auto handle = h->StartCoroutine(parent(h, &childSteps, &parentSteps, suspend, +child));
        t.Step(3);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(childSteps, suspend ? 1 : 2) << "child suspends: " << suspend;
        EXPECT_EQ(parentSteps, 0) << "child suspends: " << suspend;
    }
}

}  // namespace
