/*
 * Starts tweens on objects in a test world, steps that world a known time, and checks what the
 * tweens leave on transforms, colours and callbacks. A test creates its object, starts a tween
 * with a static call or adds a tween component, then steps the world or ends the tween through its
 * handle before reading the result. Creation and tween calls name no world and work on the current
 * one, so the test that opens a second world has to switch back. Values read midway get a
 * tolerance, since a frame may fall slightly off, while end values are mostly compared exactly.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/Render.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own world, and a count
// over all tweens sees just those the test itself started.
class TweenTest : public ::testing::Test {
protected:
    TestWorld tw;
    GameObject* Make(const char* name = "T") { return GameObject::Create(name); }
};

// ---- clocks ----

struct ClockCase {
    Clock clock;
    float timeScale;
    double seconds;   // stepped
    // For the game clock this is 60 * seconds * timeScale / 0.6, held at 60; the real clock leaves
    // timeScale out. Game time at scale 0.5 for 0.6 s gives 0.3 s of progress, half the duration,
    // so 30.
    float expectedX;  // of a move from 0 to 60 over 0.6 s
    bool expectComplete;
};

// The parameter interface is mixed in alone because TweenTest already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class TweenClockTest : public TweenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClockTest, ProgressFollowsItsClock) {
    const auto& c = GetParam();
    tw.world().SetTimeScale(c.timeScale);
    GameObject* go = Make();
    bool done = false;
    Tween::Move(go, {60, 0, 0}, 0.6f).SetClock(c.clock).OnComplete([&] { done = true; });
    tw.StepSeconds(c.seconds);
    EXPECT_NEAR(go->transform()->position().x, c.expectedX, 0.01f);
    EXPECT_EQ(done, c.expectComplete);
}

// The last row separates the clocks: at scale 4, 0.3 real seconds are 1.2 game seconds, so a tween
// wrongly on game time would be over at 60 instead of halfway at 30.
INSTANTIATE_TEST_SUITE_P(
    Clocks, TweenClockTest,
    ::testing::Values(ClockCase{Clock::Game, 1, 0.3, 30, false}, ClockCase{Clock::Game, 0.5f, 0.6, 30, false},
                      ClockCase{Clock::Game, 0, 2, 0, false}, ClockCase{Clock::Real, 0, 0.3, 30, false},
                      ClockCase{Clock::Real, 0, 0.6, 60, true}, ClockCase{Clock::Real, 4, 0.3, 30, false}));

TEST_F(TweenTest, GameTimeTweenResumesWhenTheTimeScaleIsRaised) {
    tw.world().SetTimeScale(0);
    GameObject* go = Make();
    Tween::Move(go, {10, 0, 0}, 1);
    tw.StepSeconds(1);
    EXPECT_EQ(go->transform()->position().x, 0);
    tw.world().SetTimeScale(1);
    tw.StepSeconds(0.5);
    // Half of the 1 s run is done, so x is about 5; the paused second must not count, or the tween
    // would already be at 10. The tolerance covers one frame of movement, 10 / 60 or about 0.17.
    EXPECT_NEAR(go->transform()->position().x, 5, 0.2f);
}

// ---- completion ----

TEST_F(TweenTest, EndsOnTheFirstFrameAtOrAfterItsDurationWithTheExactEndValue) {
    GameObject* go = Make();
    go->transform()->SetPosition({0.1f, 0.2f, 0});
    int calls = 0;
    Vec3 seen{};
    Tween t = Tween::Move(go, {0.3f, -0.7f, 0}, 0.5f).OnComplete([&] {
        ++calls;
        seen = go->transform()->position();
    });
    // At 60 frames a second 0.5 s is 30 frames, so 29 leave the tween one frame short and the
    // single step after them must end it.
    tw.Step(29);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t.IsActive());
    tw.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, Vec3(0.3f, -0.7f, 0));  // applied before the callback, exactly
    EXPECT_FALSE(t.IsActive());
    // More frames after the end show that the callback runs once, not on each later frame.
    tw.Step(10);
    EXPECT_EQ(calls, 1);
}

// The tween must not finish inside the call that creates it: OnComplete is attached to the
// returned handle, so an immediate end would come before there is a callback to run.
TEST_F(TweenTest, ZeroDurationEndsInTheNextAnimateStage) {
    GameObject* go = Make();
    bool done = false;
    Tween::Scale(go, {2, 2, 2}, 0).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    tw.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(go->transform()->localScale(), Vec3(2, 2, 2));
}

// With the parent at x 100, a local target of 10 lands at 110 in the world, while a world target
// of 10 stays at 10, which is -90 in the parent's space.
TEST_F(TweenTest, MoveLocalAndMoveWorldDifferUnderAMovedParent) {
    GameObject* parent = Make("P");
    parent->transform()->SetPosition({100, 0, 0});
    GameObject* a = GameObject::Create("A", parent);
    GameObject* b = GameObject::Create("B", parent);
    Tween::MoveLocal(a, {10, 0, 0}, 0.1f);
    Tween::Move(b, {10, 0, 0}, 0.1f);
    tw.StepSeconds(0.2);
    EXPECT_EQ(a->transform()->position(), Vec3(110, 0, 0));
    EXPECT_EQ(b->transform()->position(), Vec3(10, 0, 0));
}

TEST_F(TweenTest, CompletionCallbackCanChainANewTween) {
    GameObject* go = Make();
    bool second = false;
    Tween::MoveLocal(go, {10, 0, 0}, 0.1f).OnComplete([&] {
        // The inner lambda refers to the test's own locals, not to anything of the outer callback,
        // so it stays valid after that callback has returned.
        Tween::MoveLocal(go, {0, 0, 0}, 0.1f).OnComplete([&] { second = true; });
    });
    // Two runs of 0.1 s take 12 frames; 0.25 s is 15, which leaves room for the second tween to
    // start after the first ends.
    tw.StepSeconds(0.25);
    EXPECT_TRUE(second);
    EXPECT_EQ(go->transform()->localPosition().x, 0);
}

// ---- owner lifetime ----

TEST_F(TweenTest, DestroyingTheOwnerDropsItsTweensWithoutCallbacks) {
    GameObject* go = Make();
    GameObject* other = Make("Other");
    int calls = 0;
    float lastValue = -1;
    Tween::Move(go, {10, 0, 0}, 0.5f).OnComplete([&] { ++calls; });
    Tween::Value(go, 0, 1, 0.5f, [&](float v) { lastValue = v; }).OnComplete([&] { ++calls; });
    Tween keep = Tween::Move(other, {10, 0, 0}, 0.5f);
    tw.StepSeconds(0.2);
    // The value reached just before destruction; any later call of the setter would change it, as
    // the tween still has 0.3 s to run.
    float frozen = lastValue;
    Object::Destroy(go);
    EXPECT_EQ(Tween::Count(go), 0);  // pending destruction already counts as gone
    tw.StepSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lastValue, frozen);
    EXPECT_EQ(other->transform()->position().x, 10);
    // This one is inactive because it finished, not because it was dropped: its owner lives on and
    // reached x 10.
    EXPECT_FALSE(keep.IsActive());
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, DestroyingAParentDropsTheTweensOfItsChildren) {
    GameObject* parent = Make("P");
    GameObject* child = GameObject::Create("C", parent);
    bool done = false;
    Tween::Scale(child, {3, 3, 3}, 0.3f).OnComplete([&] { done = true; });
    tw.Step();
    // Only the parent is destroyed by name; the child's tween has to go because the child goes
    // with it.
    Object::Destroy(parent);
    tw.StepSeconds(1);
    EXPECT_FALSE(done);
}

TEST_F(TweenTest, DestroyingAFadedComponentEndsTheFade) {
    GameObject* go = Make();
    auto* sprite = go->AddComponent<SpriteRenderer>();
    bool done = false;
    Tween::Fade(sprite, 0, 0.5f).OnComplete([&] { done = true; });
    tw.StepSeconds(0.1);
    Object::Destroy(sprite);
    tw.StepSeconds(1);
    EXPECT_FALSE(done);
    // The game object itself survives, so a count of zero shows that the fade is bound to the
    // component it changes and not just to the owner.
    EXPECT_EQ(Tween::Count(go), 0);
}

TEST_F(TweenTest, KeepsRunningWhileTheOwnerIsInactive) {
    GameObject* go = Make();
    bool done = false;
    Tween::MoveLocal(go, {5, 0, 0}, 0.2f).OnComplete([&] { done = true; });
    go->SetActive(false);
    // The whole duration passes while the owner is inactive, and both the end value and the
    // callback are still expected.
    tw.StepSeconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(go->transform()->localPosition().x, 5);
}

// ---- fades ----

struct FadeTarget : Component, Fadeable {
    // Neither a sprite nor a text, so a fade can reach this alpha just through GetAlpha and
    // SetAlpha. It has no colour, which is why the tint test uses it as a refused target.
    float a = 1;
    float GetAlpha() const override { return a; }
    void SetAlpha(float v) override { a = v; }
};

TEST_F(TweenTest, FadesFadeablesSpritesAndTexts) {
    GameObject* go = Make();
    auto* f = go->AddComponent<FadeTarget>();
    auto* s = go->AddComponent<SpriteRenderer>();
    auto* t = go->AddComponent<TextRenderer>();
    Tween::Fade(f, 0, 0.2f);
    Tween::Fade(s, 0.5f, 0.2f);
    Tween::Fade(t, 0.25f, 0.2f);
    // Halfway through, the fade from 1 to 0 is at 0.5 and the one from 1 to 0.5 is at 0.75.
    tw.StepSeconds(0.1);
    EXPECT_NEAR(f->a, 0.5f, 0.01f);
    EXPECT_NEAR(s->color.a, 0.75f, 0.01f);
    tw.StepSeconds(0.2);
    EXPECT_EQ(f->a, 0);
    EXPECT_EQ(s->color.a, 0.5f);
    EXPECT_EQ(t->color.a, 0.25f);
    EXPECT_EQ(s->color.r, 1);  // only the alpha changes
}

TEST_F(TweenTest, TintChangesEveryChannelOfSpritesAndTexts) {
    GameObject* go = Make();
    auto* s = go->AddComponent<SpriteRenderer>();
    auto* t = go->AddComponent<TextRenderer>();
    Tween::Tint(s, {0, 0.5f, 1, 0.5f}, 0.2f);
    // The delay comes on top of the duration: this tint waits 0.1 s and ends at 0.3 s, so at the
    // first check it has not changed anything, and at 0.35 s it is over.
    Tween::Tint(t, {1, 0, 0, 1}, 0.2f).SetDelay(0.1f);
    tw.StepSeconds(0.1);
    EXPECT_NEAR(s->color.r, 0.5f, 0.02f);
    EXPECT_NEAR(s->color.a, 0.75f, 0.02f);
    EXPECT_EQ(t->color.g, 1);  // still waiting
    tw.StepSeconds(0.25);
    EXPECT_EQ(s->color.r, 0);
    EXPECT_EQ(s->color.g, 0.5f);
    EXPECT_EQ(s->color.a, 0.5f);
    EXPECT_NEAR(t->color.g, 0, 0.1f);
    EXPECT_THROW(Tween::Tint(go->AddComponent<FadeTarget>(), {}, 1), std::invalid_argument);
}

// ---- tween components ----

TEST_F(TweenTest, ATweenComponentPlaysWhileEnabledAndHoldsWhileDisabled) {
    GameObject* go = Make();
    auto* s = go->AddComponent<SpriteRenderer>();
    auto* tc = go->AddComponent<TweenColor>();
    tc->from = {1, 1, 1, 1};
    tc->to = {0, 0, 0, 1};
    tc->duration = 1;
    int finished = 0;
    tc->onFinished.push_back([&] { ++finished; });
    tw.StepSeconds(0.5);
    EXPECT_NEAR(s->color.r, 0.5f, 0.03f);
    tc->SetEnabled(false);
    tw.StepSeconds(2);
    EXPECT_NEAR(s->color.r, 0.5f, 0.03f);  // held
    EXPECT_EQ(finished, 0);
    tc->SetEnabled(true);
    // Played time is 0.5 + 0.6 = 1.1 s against a duration of 1 s, so it ends here. The 2 s spent
    // disabled must not count, or it would have finished earlier.
    tw.StepSeconds(0.6);
    EXPECT_EQ(s->color.r, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tc->enabled());  // Once switches itself off at the end
    // Starts a component that has switched itself off, running from the end colour back to the
    // first. The callback stays in onFinished, so it counts a second time.
    tc->PlayReverse();
    tw.StepSeconds(1.1);
    EXPECT_EQ(s->color.r, 1);
    EXPECT_EQ(finished, 2);
}

struct StyleCase {
    TweenComponent::Style style;
    double seconds;
    float expected;  // scale x of a 0.5 s tween from 1 to 2
};
// Style decides what happens past the first 0.5 s. At 0.9 s the second run is 0.4 s in, or 80%:
// Loop starts over from 1 and reads 1.8, PingPong comes back from 2 and reads 1.2.
class TweenStyleTest : public TweenTest, public ::testing::WithParamInterface<StyleCase> {};
TEST_P(TweenStyleTest, LoopsAndPingPongs) {
    const StyleCase& c = GetParam();
    GameObject* go = Make();
    auto* ts = go->AddComponent<TweenScale>();
    ts->from = {1, 1, 1};
    ts->to = {2, 2, 2};
    ts->duration = 0.5f;
    ts->style = c.style;
    tw.StepSeconds(c.seconds);
    EXPECT_NEAR(go->transform()->localScale().x, c.expected, 0.05f);
}
// At 0.75 s Loop and PingPong both read 1.5, so the rows at 0.9 s are the ones that tell them
// apart.
INSTANTIATE_TEST_SUITE_P(Styles, TweenStyleTest,
                         ::testing::Values(StyleCase{TweenComponent::Style::Once, 0.75, 2.0f},
                                           StyleCase{TweenComponent::Style::Loop, 0.75, 1.5f},
                                           StyleCase{TweenComponent::Style::PingPong, 0.75, 1.5f},
                                           StyleCase{TweenComponent::Style::PingPong, 0.9, 1.2f},
                                           StyleCase{TweenComponent::Style::Loop, 0.9, 1.8f}));

TEST_F(TweenTest, ATweenComponentWaitsItsDelayAndCanRunOnRealTime) {
    GameObject* go = Make();
    auto* ts = go->AddComponent<TweenScale>();
    ts->to = {3, 3, 3};
    ts->duration = 1;
    ts->delay = 0.5f;
    ts->ignoreTimeScale = true;
    // Game time stands still from here on, so both the delay and the run can pass on real time
    // alone.
    tw.world().SetTimeScale(0);
    tw.StepSeconds(0.45);
    EXPECT_EQ(go->transform()->localScale().x, 1);
    tw.StepSeconds(0.55);
    // One second has passed in all: 0.5 s of delay, then half of the 1 s run, which puts the scale
    // midway between 1 and 3.
    EXPECT_NEAR(go->transform()->localScale().x, 2, 0.1f);
}

// Bad targets are reported by an exception from the starting call itself, with no step needed.
TEST_F(TweenTest, FadeOfAComponentWithoutAlphaIsRefused) {
    GameObject* go = Make();
    auto* cam = go->AddComponent<Camera>();
    EXPECT_THROW(Tween::Fade(cam, 0, 1), std::invalid_argument);
    EXPECT_THROW(Tween::Move(nullptr, {}, 1), std::invalid_argument);
}

// ---- delay, start value ----

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadWhenItStarts) {
    GameObject* go = Make();
    Tween::MoveLocal(go, {20, 0, 0}, 0.5f).SetDelay(0.5f);
    tw.StepSeconds(0.25);
    EXPECT_EQ(go->transform()->localPosition().x, 0);
    go->transform()->SetLocalPosition({10, 0, 0});  // moved during the delay
    tw.StepSeconds(0.25 + 0.25);
    // Half of the way from 10 to 20. Had the start value been read when the tween was created,
    // half of the way from 0 to 20 would give 10.
    EXPECT_NEAR(go->transform()->localPosition().x, 15, 0.4f);
    tw.StepSeconds(0.3);
    EXPECT_EQ(go->transform()->localPosition().x, 20);
}

// ---- loops ----

struct LoopCase {
    int loops;
    LoopType type;
    // A Yoyo with an even number of runs ends where it began, with an odd number at the target;
    // Restart ends at the target.
    float endValue;   // value after all runs
    // One run is 15 frames, so three are 45. A loop count of 0 is expected to behave as 1.
    int framesToEnd;  // at 60 fps, for a 0.25 s run
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, RunsTheGivenNumberOfTimes) {
    const auto& c = GetParam();
    GameObject* go = Make();
    std::vector<float> values;
    bool done = false;
    Tween::Value(go, 0, 1, 0.25f, [&](float v) { values.push_back(v); }).SetLoops(c.loops, c.type).OnComplete([&] {
        done = true;
    });
    // Stopping one frame short and then stepping once pins the end to an exact frame, so time lost
    // or gained between runs would show.
    tw.Step(c.framesToEnd - 1);
    EXPECT_FALSE(done);
    tw.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(values.back(), c.endValue);
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{1, LoopType::Restart, 1, 15}, LoopCase{0, LoopType::Restart, 1, 15},
                                           LoopCase{3, LoopType::Restart, 1, 45}, LoopCase{2, LoopType::Yoyo, 0, 30},
                                           LoopCase{3, LoopType::Yoyo, 1, 45}));

TEST_F(TweenTest, YoyoRunsBackAndRestartJumpsBack) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    Tween::MoveLocal(a, {1, 0, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Tween::MoveLocal(b, {1, 0, 0}, 0.5f).SetLoops(-1, LoopType::Restart);
    tw.StepSeconds(0.75);
    EXPECT_NEAR(a->transform()->localPosition().x, 0.5f, 0.05f);  // on the way back
    EXPECT_NEAR(b->transform()->localPosition().x, 0.5f, 0.05f);  // second run, halfway
    // At 0.75 s both tweens read 0.5 and look alike. At 0.95 s the second run is 90% done, so Yoyo
    // is near 0.1 and Restart near 0.9.
    tw.StepSeconds(0.2);
    EXPECT_LT(a->transform()->localPosition().x, 0.2f);
    EXPECT_GT(b->transform()->localPosition().x, 0.8f);
    EXPECT_EQ(Tween::Count(), 2);  // endless
}

// ---- control ----

TEST_F(TweenTest, KillCompleteAndKillAll) {
    GameObject* go = Make();
    // Shared by all stages below, so the expected counts add up: 0 after the plain kill, then 1, 2
    // and finally 4.
    int completed = 0;
    Tween plain = Tween::MoveLocal(go, {10, 0, 0}, 1).OnComplete([&] { ++completed; });
    tw.StepSeconds(0.5);
    // Without an argument Kill leaves the value where it is and skips the callback.
    plain.Kill();
    float stopped = go->transform()->localPosition().x;
    tw.StepSeconds(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(go->transform()->localPosition().x, stopped);

    Tween finishing = Tween::MoveLocal(go, {-10, 0, 0}, 1).OnComplete([&] { ++completed; });
    // With true it writes the end value and runs the callback within the call; no frame is stepped
    // before the checks.
    finishing.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go->transform()->localPosition().x, -10);
    finishing.Complete();  // already over: nothing
    EXPECT_EQ(completed, 1);

    Tween endless = Tween::Scale(go, {2, 2, 2}, 0.2f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    tw.StepSeconds(0.3);
    // An endless tween has no last run, so completing it goes to the target, even though the Yoyo
    // is on its way back at 0.3 s.
    endless.Complete();
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(go->transform()->localScale(), Vec3(2, 2, 2));

    int values = 0;
    Tween::Value(go, 0, 1, 1, [&](float) { ++values; }).OnComplete([&] { ++completed; });
    Tween::MoveLocal(go, {3, 0, 0}, 1).OnComplete([&] { ++completed; });
    EXPECT_EQ(Tween::Count(go), 2);
    // Returns how many tweens it ended, here both of this owner's, each with its callback; the
    // second call finds none left.
    EXPECT_EQ(Tween::KillAll(go, true), 2);
    EXPECT_EQ(completed, 4);
    EXPECT_EQ(go->transform()->localPosition().x, 3);
    EXPECT_EQ(Tween::KillAll(go), 0);
}

// Tween records are reused once their tweens end: a handle kept from an ended tween must never
// reach a tween started after it.
TEST_F(TweenTest, AHandleOfAnEndedTweenNeverReachesALaterTween) {
    GameObject* go = Make();
    Tween old = Tween::MoveLocal(go, {10, 0, 0}, 1);
    old.Kill();
    tw.Step();
    for (int i = 0; i < 8; ++i) Tween::Value(go, 0, 1, 5, nullptr);  // ended at once, records back in the pool
    Tween::KillAll(go);
    tw.Step();
    int completed = 0;
    std::vector<Tween> later;
    // Eight new tweens are started so that the old handle's record is likely to be in use again by
    // one of them.
    for (int i = 0; i < 8; ++i) later.push_back(Tween::MoveLocal(go, {5, 0, 0}, 1).OnComplete([&] { ++completed; }));
    EXPECT_FALSE(old.IsActive());
    // Each call would leave a trace if it reached a later tween: the delay or endless loop would
    // keep it from finishing in 1.05 s, and the 100 could not be mistaken for a normal completion.
    old.SetDelay(3).SetLoops(-1).OnComplete([&] { completed += 100; });
    old.Kill(true);
    old.Complete();
    EXPECT_EQ(old.duration(), 0);
    // Kill(true) or Complete reaching a later tween would have ended it and left fewer than 8.
    EXPECT_EQ(Tween::Count(go), 8);
    tw.StepSeconds(1.05);
    EXPECT_EQ(completed, 8);
    EXPECT_EQ(go->transform()->localPosition().x, 5);
}

TEST_F(TweenTest, AnErrorInACallbackIsLoggedAndOtherTweensGoOn) {
    GameObject* go = Make();
    bool other = false;
    Tween::MoveLocal(go, {1, 0, 0}, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    Tween::MoveLocal(Make("B"), {1, 0, 0}, 0.1f).OnComplete([&] { other = true; });
    // Both tweens are due in the same frame. The exception must not escape the step, or it would
    // end the test here before the second callback is checked.
    tw.StepSeconds(0.2);
    EXPECT_TRUE(other);
    EXPECT_TRUE(tw.LogContains("boom"));
}

TEST_F(TweenTest, EachWorldRunsItsOwnTweens) {
    bool done = false;
    {
        // The new world becomes the current one, so the object and tween made next belong to it
        // and run when it is stepped.
        TestWorld second;
        GameObject* go = GameObject::Create("X");
        Tween::MoveLocal(go, {1, 0, 0}, 0.1f).OnComplete([&] { done = true; });
        second.StepSeconds(0.2);
        EXPECT_TRUE(done);
    }
    // Count works on the current world, so the fixture's world is put back first; it must not have
    // received the other world's tween.
    tw.world().MakeCurrent();
    EXPECT_EQ(Tween::Count(), 0);
}

// ---- eases ----

struct EaseCase {
    Ease ease;
    float at;
    float expected;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

// In and Out forms mirror each other, In(t) = 1 - Out(1 - t), which ties rows together: OutBack at
// 0.5 overshoots to 1.0876975 and InBack dips to -0.0876975; the bounces give 0.765625 and
// 0.234375.
TEST_P(EaseTest, Values) {
    const auto& c = GetParam();
    EXPECT_NEAR(EaseValue(c.ease, c.at), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Eases, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InSine, 1.0f / 3, 0.133975f},
                      EaseCase{Ease::OutSine, 1.0f / 3, 0.5f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::OutBounce, 0.9f, 0.988125f},
                      // clamped outside 0..1, exact at the ends
                      EaseCase{Ease::OutBack, 1.5f, 1}, EaseCase{Ease::InBack, -1, 0},
                      EaseCase{Ease::InOutBounce, 1, 1}));

// Walks the enum by number, so it relies on the eases being consecutive from 0 with InOutBounce
// last; a new ease has to come before it to be checked. The ends are compared exactly, since a
// tween's end value depends on them.
TEST(EaseEnds, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
    }
}

}  // namespace
