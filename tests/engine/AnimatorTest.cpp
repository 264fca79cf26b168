#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

AnimationClip Clip(const std::string& name, int frames, float length, bool loop, float speed = 1) {
    AnimationClip c;
    c.name = name;
    for (int k = 0; k < frames; ++k) c.frames.push_back("Textures/Test/" + name + "/" + name + "_" + std::to_string(k));
    c.length = length;
    c.loop = loop;
    c.speed = speed;
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    TestWorld tw;
    GameObject* go = GameObject::Create("Unit");
    SpriteRenderer* sprite = go->AddComponent<SpriteRenderer>();
    Animator* animator = go->AddComponent<Animator>();
};

// ---- timing ----

struct TimingCase {
    const char* what;
    int frameCount;  // frames of the clip
    float length;    // seconds
    bool loop;
    float clipSpeed;
    float animatorSpeed;
    int frames;  // frames stepped at 1/60 s
    float expectedTime;
    int expectedFrame;
};

class AnimatorTimingTest : public AnimatorTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AnimatorTimingTest, NormalizedTimeAndFrameShown) {
    const auto& c = GetParam();
    animator->AddState(Clip("Idle", 2, 1, true));
    animator->AddState(Clip("Shoot", c.frameCount, c.length, c.loop, c.clipSpeed));
    animator->SetSpeed(c.animatorSpeed);
    animator->Play("Shoot");
    tw.Step(c.frames);
    EXPECT_NEAR(animator->normalizedTime(), c.expectedTime, 1e-5f) << c.what;
    EXPECT_EQ(animator->currentFrame(), c.expectedFrame) << c.what;
    EXPECT_EQ(sprite->sprite, "Textures/Test/Shoot/Shoot_" + std::to_string(c.expectedFrame)) << c.what;
    EXPECT_EQ(sprite->spriteName(), "Shoot_" + std::to_string(c.expectedFrame)) << c.what;
    EXPECT_TRUE(animator->IsName("Shoot"));
    EXPECT_FALSE(animator->IsInTransition(0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorTimingTest,
    ::testing::Values(TimingCase{"start", 4, 1, true, 1, 1, 0, 0, 0},
                      TimingCase{"half way", 4, 1, true, 1, 1, 30, 0.5f, 2},
                      TimingCase{"a loop wraps its frames", 4, 1, true, 1, 1, 90, 1.5f, 2},
                      TimingCase{"no loop keeps growing on the last frame", 4, 1, false, 1, 1, 90, 1.5f, 3},
                      TimingCase{"no loop, just done", 4, 1, false, 1, 1, 60, 1.0f, 3},
                      TimingCase{"speed 0 stands still", 4, 1, true, 1, 0, 60, 0, 0},
                      TimingCase{"speed 0.6 (reloading)", 4, 1, false, 1, 0.6f, 60, 0.6f, 2},
                      TimingCase{"speed 0.8 (walking)", 8, 0.8f, true, 1, 0.8f, 30, 0.5f, 4},
                      TimingCase{"clip speed times animator speed", 4, 1, true, 2, 0.6f, 50, 1.0f, 0},
                      TimingCase{"same, no loop", 4, 1, false, 2, 0.6f, 50, 1.0f, 3},
                      TimingCase{"short clip", 8, 0.8f, true, 1, 1, 12, 0.25f, 2}));

// An animator skips picking the frame while the shown one is sure to stay. Each frame below,
// the frame it shows is checked against the frame picked from scratch at the same time
// (SetTarget makes it pick again), over clips whose frames fall between 1/60 s steps, speeds
// that change midway and clips shorter than a step.
TEST_F(AnimatorTest, TheFrameShownIsTheFramePickedFromScratchOnEveryStep) {
    struct Case {
        const char* what;
        int frames;
        float length;
        bool loop;
        float clipSpeed;
        float speedAfter;  // the animator's speed from step 100 on
    };
    const Case cases[] = {
        {"walk, 8 frames in 0.8 s", 8, 0.8f, true, 1, 0.8f},    {"frames of 0.7/6 s", 6, 0.7f, true, 1, 1.3f},
        {"a third of a second", 5, 1 / 3.0f, true, 1.7f, 0.6f}, {"shorter than a step", 4, 0.01f, true, 1, 1},
        {"no loop, then stopped", 7, 1.3f, false, 1, 0},        {"no loop, slowed", 9, 2.1f, false, 0.9f, 0.25f},
    };
    for (const Case& c : cases) {
        animator->AddState(Clip("Run", c.frames, c.length, c.loop, c.clipSpeed));
        animator->SetSpeed(1);
        animator->Play("Run", 0, 0.0f);
        for (int step = 0; step < 400; ++step) {
            if (step == 100) animator->SetSpeed(c.speedAfter);
            tw.Step();
            const int shown = animator->currentFrame();
            const std::string shownSprite = sprite->sprite;
            animator->SetTarget(sprite);  // picks the frame from scratch
            ASSERT_EQ(animator->currentFrame(), shown) << c.what << ", step " << step;
            ASSERT_EQ(sprite->sprite, shownSprite) << c.what << ", step " << step;
        }
    }
}

// The animator keeps the current clip's facts beside its time: a state replaced or added while
// one plays must be seen at once, without a Play.
TEST_F(AnimatorTest, AStateReplacedOrAddedWhilePlayingCountsFromTheNextStep) {
    animator->AddState(Clip("Walk", 4, 1, true));
    tw.Step(15);  // a quarter of a second: the second frame
    ASSERT_EQ(sprite->sprite, "Textures/Test/Walk/Walk_1");
    ASSERT_NEAR(animator->normalizedTime(), 0.25f, 1e-4f);

    // Replaced while playing: twice the length, 8 frames, half the speed, no loop.
    AnimationClip slow = Clip("Walk", 8, 2, false, 0.5f);
    for (auto& f : slow.frames) f.replace(f.find("/Walk/"), 6, "/Slow/");
    animator->AddState(slow);
    EXPECT_NEAR(animator->normalizedTime(), 0.125f, 1e-4f) << "the time played over the new length";
    tw.Step();
    EXPECT_EQ(sprite->sprite, "Textures/Test/Slow/Walk_1") << "the new clip's frame for that time";
    tw.Step(60);  // one second at half speed: 0.5 s more played of 2 s
    EXPECT_NEAR(animator->normalizedTime(), (0.25f + 0.5f / 60 + 0.5f) / 2, 1e-3f);
    EXPECT_EQ(sprite->sprite, "Textures/Test/Slow/Walk_3");
    tw.Step(600);  // past the end of a clip that does not loop: its last frame stays
    EXPECT_GT(animator->normalizedTime(), 1.0f);
    EXPECT_EQ(sprite->sprite, "Textures/Test/Slow/Walk_7");

    // Many states added while one plays (the lists grow and move): it goes on with its frames.
    animator->AddState(Clip("Run", 4, 1, true));
    animator->Play("Run");
    for (int k = 0; k < 40; ++k) animator->AddState(Clip("Extra" + std::to_string(k), 3, 1, true));
    tw.Step(30);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_EQ(sprite->sprite, "Textures/Test/Run/Run_2");
}

TEST_F(AnimatorTest, PlayRestartsAndStartsWhereItIsTold) {
    animator->AddState(Clip("Idle", 4, 1, true));
    animator->AddState(Clip("Dead", 4, 1, false));
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the first state is the default";
    EXPECT_EQ(sprite->sprite, "Textures/Test/Idle/Idle_0");
    tw.Step(30);
    animator->Play("Idle");  // the same state again: from the start
    EXPECT_EQ(animator->normalizedTime(), 0);
    EXPECT_EQ(sprite->sprite, "Textures/Test/Idle/Idle_0");
    animator->Play("Dead", 0, 0.75f);
    EXPECT_EQ(animator->CurrentStateName(), "Dead");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.75f);
    EXPECT_EQ(sprite->sprite, "Textures/Test/Dead/Dead_3");

    animator->Play("Fly");      // unknown: nothing changes
    animator->Play("Idle", 1);  // no such layer
    EXPECT_EQ(animator->CurrentStateName(), "Dead");
    EXPECT_TRUE(tw.LogContains("no state 'Fly'"));
    EXPECT_EQ(animator->CurrentStateName(1), "");
    EXPECT_THROW(animator->AddState(Clip("Broken", 2, 0, true)), std::invalid_argument);
}

TEST_F(AnimatorTest, GameTimeDrivesIt) {
    animator->AddState(Clip("Walk", 4, 1, true));
    tw.world().SetTimeScale(0);
    tw.Step(30);
    EXPECT_EQ(animator->normalizedTime(), 0) << "paused";
    tw.world().SetTimeScale(2);
    tw.Step(15);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
    // An inactive object's animator stands still and starts over in its default state.
    go->SetActive(false);
    tw.Step(15);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
    go->SetActive(true);
    EXPECT_EQ(animator->normalizedTime(), 0);
}

// The unit's frame swap: the same frame name in another folder, set in LateUpdate.
class FrameSwap : public Component {
public:
    SpriteRenderer* target = nullptr;
    void LateUpdate() override { target->sprite = "Textures/Test/Upgrade/Idle/" + std::string(target->spriteName()); }
};

TEST_F(AnimatorTest, DrivesAChildSpriteThatLateUpdateMaySwap) {
    GameObject* child = GameObject::Create("Sprite", go);
    auto* childSprite = child->AddComponent<SpriteRenderer>();
    animator->SetTarget(childSprite);
    AnimationClip idle = Clip("Idle", 4, 1, true);
    for (auto& f : idle.frames) f = "Textures/Test/Normal/Idle/" + f.substr(f.rfind('/') + 1);
    animator->AddState(idle);
    auto* swap = go->AddComponent<FrameSwap>();
    swap->target = childSprite;

    std::vector<std::string> shown;
    for (int f = 0; f < 60; ++f) {
        tw.Step();
        if (shown.empty() || shown.back() != childSprite->sprite) shown.push_back(childSprite->sprite);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Textures/Test/Upgrade/Idle/Idle_0", "Textures/Test/Upgrade/Idle/Idle_1",
                                               "Textures/Test/Upgrade/Idle/Idle_2", "Textures/Test/Upgrade/Idle/Idle_3",
                                               "Textures/Test/Upgrade/Idle/Idle_0"}))
        << "a second's loop, each frame a quarter of it, shown from the other folder";
    EXPECT_EQ(sprite->sprite, "") << "the object's own renderer is left alone";
}

// Without a target set, the animator shows its frames on the renderer its object has now: one
// added later takes over, one being destroyed is let go at once.
TEST_F(AnimatorTest, ShowsOnTheRendererItsObjectHasNow) {
    GameObject* bare = GameObject::Create("Bare");
    auto* a = bare->AddComponent<Animator>();
    a->AddState(Clip("Idle", 4, 1, true));
    tw.Step(5);
    EXPECT_EQ(a->target(), nullptr);
    auto* added = bare->AddComponent<SpriteRenderer>();
    tw.Step(15);  // 1/3 s: the second of four frames, shown on the renderer added
    EXPECT_EQ(added->sprite, "Textures/Test/Idle/Idle_1");
    EXPECT_EQ(a->target(), added);
    Object::Destroy(added);
    a->Play("Idle", 0, 0.5f);  // shows a frame at once, but not on a renderer being destroyed
    EXPECT_EQ(added->sprite, "Textures/Test/Idle/Idle_1");
    EXPECT_EQ(a->target(), nullptr);
}

// ---- clip files ----

class AnimatorFileTest : public AnimatorTest {
protected:
    engine::testing::TempFolder folder;
    void SetUp() override { Resources::AddSearchFolder(folder.path()); }
    void Write(const std::string& path, const std::string& text) {
        auto file = folder.path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(AnimatorFileTest, LoadsStatesAndTheDefault) {
    Write("Animations/Units/Unit_98", R"({"states": {
        "Shoot": {"frames": ["Textures/U/Shoot/Shoot_0", "Textures/U/Shoot/Shoot_1"], "length": 0.4, "loop": false, "speed": 1.5},
        "Idle": {"frames": ["Textures/U/Idle/Idle_0", "Textures/U/Idle/Idle_1"], "length": 0.8, "loop": true}},
        "default": "Idle"})");
    ASSERT_TRUE(animator->LoadController("Animations/Units/Unit_98"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(sprite->sprite, "Textures/U/Idle/Idle_0");
    const AnimationClip* shoot = animator->FindState("Shoot");
    ASSERT_NE(shoot, nullptr);
    EXPECT_FALSE(shoot->loop);
    EXPECT_FLOAT_EQ(shoot->length, 0.4f);
    EXPECT_FLOAT_EQ(shoot->speed, 1.5f);
    animator->Play("Shoot");
    tw.Step(16);  // 0.2667 s × 1.5 = 0.4 s: the whole clip
    EXPECT_NEAR(animator->normalizedTime(), 1.0f, 1e-5f);
}

TEST_F(AnimatorFileTest, ABadFileIsReportedAndChangesNothing) {
    animator->AddState(Clip("Idle", 2, 1, true));
    struct Bad {
        const char* text;
        const char* reason;
    };
    const Bad cases[] = {
        {"{not json", "cannot load 'Animations/Bad/X'"},
        {R"({"states": []})", "\"states\" must be an object"},
        {R"({"states": {"A": {"frames": ["a"]}}})", "needs a \"length\""},
        {R"({"states": {"A": {"frames": ["a"], "length": 0}}})", "length above 0"},
        {R"({"states": {"A": {"frames": [3], "length": 1}}})", "every frame must be a sprite path"},
        {R"({"states": {"A": {"frames": ["a"], "length": 1}}, "default": "B"})", "default state 'B'"},
    };
    for (const auto& c : cases) {
        Write("Animations/Bad/X", c.text);
        tw.ClearLog();
        EXPECT_FALSE(animator->LoadController("Animations/Bad/X")) << c.text;
        EXPECT_TRUE(tw.LogContains(c.reason)) << c.text;
        EXPECT_FALSE(animator->HasState("A")) << c.text;
    }
    EXPECT_FALSE(animator->LoadController("Animations/Bad/Missing"));
    EXPECT_TRUE(tw.LogContains("no such clip file"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

}  // namespace
