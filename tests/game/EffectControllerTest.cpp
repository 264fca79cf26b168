/*
 * Drives the effect controller frame by frame in a test world that steps at 60 frames a second, so
 * durations are checked as exact frame counts. The base fixture builds the controller beside a
 * Master and one dialog camera; its tests cover camera shakes, named particle effects and
 * particles during a pause. A second fixture adds a fill widget and records how a fill proceeds:
 * its steps, its end and whether its continuation ran. Several expected counts are one higher than
 * decimal arithmetic gives, because the budgets are run down in single precision.
 */
#include "game/shell/EffectController.h"

#include <gtest/gtest.h>

#include "engine/Particles.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widgets.h"
#include "game/shell/Master.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UIController.h"

namespace {

using engine::GameObject;
using game::EffectController;
using game::Master;

class EffectControllerTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    EffectController* effect = nullptr;
    engine::Camera* dialogCamera = nullptr;

    // Templates, the Master and the dialog camera are in place before any test body runs, since
    // shakes, effects and fills draw on them. The camera reference and the templates are static
    // and would outlive the world, so TearDown clears both.
    void SetUp() override {
        game::RegisterShellTemplates();
        GameObject::Create("Master")->AddComponent<Master>();
        effect = GameObject::Create("Effect")->AddComponent<EffectController>();
        GameObject* dialogRoot = GameObject::Create("Dialog Root");
        dialogCamera = GameObject::Create("Camera", dialogRoot)->AddComponent<engine::Camera>();
        game::UIController::Dialog::camera = engine::Ref<engine::Camera>::From(dialogCamera);
    }
    void TearDown() override {
        game::UIController::Dialog::camera.reset();
        engine::Resources::ClearTemplates();
    }

    // Frames in which the camera was moved, until it stays put for a second.
    int CountShakeFrames(engine::Camera* cam) {
        // A frame counts only if the camera's position differs from the frame before. The loop
        // ends after 60 unmoved frames in a row, so it needs a shake whose budget runs out; the
        // trailing still frames are not in the result.
        int frames = 0, still = 0;
        engine::Vec3 last = cam->transform()->localPosition();
        while (still < 60) {
            tw.Step();
            engine::Vec3 now = cam->transform()->localPosition();
            if (now == last) {
                ++still;
            } else {
                ++frames;
                still = 0;
                // The offset is measured from the origin, which works because the dialog camera
                // starts there and a shake sets its local position around that point.
                EXPECT_LE(now.Length(), effect->shakeAmount + 1e-4f);
            }
            last = now;
        }
        return frames;
    }
};

TEST_F(EffectControllerTest, TakesItsSlotOnceAndALaterOneDestroysItself) {
    EXPECT_EQ(Master::Effect.get(), effect);
    GameObject* second = GameObject::Create("Effect2");
    second->AddComponent<EffectController>();
    // The surplus controller goes away with its whole object, and a frame has to pass before Find
    // stops seeing it.
    tw.Step();
    EXPECT_EQ(Master::Effect.get(), effect);
    EXPECT_EQ(GameObject::Find("Effect2"), nullptr);
}

TEST_F(EffectControllerTest, ShakeDefaultsAndGameTimeBudget) {
    effect->ShakeCamera();
    EXPECT_EQ(effect->cameraGetShake, 1);
    EXPECT_FLOAT_EQ(effect->shakeTime, 0.3f);
    EXPECT_FLOAT_EQ(effect->shakeAmount, 3);
    EXPECT_FLOAT_EQ(effect->shakeDecreaseFactor, 1);

    effect->ShakeCamera(4, 0.3f, 3, 1);
    EXPECT_EQ(CountShakeFrames(dialogCamera), 18) << "0.3 s of game time at 60 frames a second";
    EXPECT_EQ(effect->shakeTime, 0.0f);
    EXPECT_NE(dialogCamera->transform()->localPosition(), engine::Vec3(0, 0, 0)) << "the camera keeps its last offset";

    // Factor 2 runs the budget down twice as fast: nine frames in decimal, and a tenth because
    // 0.3f less nine steps of 2 x (1/60)f stays just above 0 in single precision.
    effect->ShakeCamera(4, 0.3f, 3, 2);
    EXPECT_EQ(CountShakeFrames(dialogCamera), 10);
}

TEST_F(EffectControllerTest, AtTimeScaleZeroTheBudgetRunsDownByAFixedStepPerFrame) {
    tw.world().SetTimeScale(0);
    effect->ShakeCamera(4, 0.3f, 1.5f, 1);
    // 0.3 / 0.02 is 15 steps in decimal; in single precision 0.3f - 15 x 0.02f is 1.9e-8, so
    // a 16th frame still shakes.
    EXPECT_EQ(CountShakeFrames(dialogCamera), 16);
}

TEST_F(EffectControllerTest, ModesPickTheirCamerasAndANewShakeReplacesTheRunningOne) {
    EXPECT_EQ(EffectController::CamerasToShake(4), std::vector<engine::Camera*>{dialogCamera});
    // Only the last entry is checked, so mode 5 may list further cameras ahead of the dialog one.
    EXPECT_EQ(EffectController::CamerasToShake(5).back(), dialogCamera);
    EXPECT_TRUE(EffectController::CamerasToShake(0).empty());
    EXPECT_TRUE(EffectController::CamerasToShake(6).empty());

    effect->ShakeCamera(7, 0.3f);  // no cameras: the budget still runs down
    tw.Step();
    EXPECT_LT(effect->shakeTime, 0.3f);
    EXPECT_EQ(dialogCamera->transform()->localPosition(), engine::Vec3(0, 0, 0));
    effect->ShakeCamera(4, 0.1f);
    // The new budget replaces what was left instead of adding to it: after one frame about 0.283 s
    // remained, and now it is 0.1 s, not 0.383 s.
    EXPECT_FLOAT_EQ(effect->shakeTime, 0.1f);
    EXPECT_EQ(CountShakeFrames(dialogCamera), 7) << "0.1f less six (1/60)f frames is still above 0";
}

TEST_F(EffectControllerTest, NamedEffectsLiveUnderOneEffectRootForTheirTime) {
    effect->CreateEffect("Effect_Star", {10, 20, 0});
    effect->CreateEffect("Effect_Star", {0, 0, 0}, 0.5f);
    std::vector<GameObject*> roots;
    for (GameObject* go : tw.world().Objects())
        if (go->name() == "Effect Root") roots.push_back(go);
    ASSERT_EQ(roots.size(), 1u) << "the root is made once";
    GameObject* root = roots[0];
    // The root's own camera, then the effects.
    auto effects = [root] {
        // Effects whose destruction is pending are left out, as they can still hang under the
        // root.
        std::vector<GameObject*> out;
        for (engine::Transform* t : root->transform()->children())
            if (!t->gameObject()->GetComponent<engine::Camera>() && !t->gameObject()->destroyPending())
                out.push_back(t->gameObject());
        return out;
    };
    ASSERT_EQ(effects().size(), 2u);
    GameObject* star = effects()[0];
    EXPECT_EQ(star->transform()->localPosition(), engine::Vec3(10, 20, 0));
    auto* ps = star->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->sortingOrder, 1000) << "drawn above the UI";
    EXPECT_GT(ps->particleCount(), 0);

    // The 0.5 s effect is over at 0.55 s while the one with the default lifetime still plays; that
    // one must be gone by 2.05 s.
    tw.StepSeconds(0.55);
    EXPECT_EQ(effects().size(), 1u) << "the short one is gone";
    tw.StepSeconds(1.5);
    EXPECT_EQ(effects().size(), 0u);

    effect->CreateEffect("No_Such_Effect", {0, 0, 0});
    EXPECT_TRUE(tw.LogContains("Prefabs/Effects/No_Such_Effect"));
}

TEST_F(EffectControllerTest, AnExistingEffectRootIsUsedAndEffectsDieOnGameTime) {
    GameObject* root = GameObject::Create("Effect Root");
    effect->CreateEffect("Effect_Star", {0, 0, 0}, 0.5f);
    // One child means the effect alone: a root that was found, unlike one the controller makes,
    // gets no camera of its own.
    EXPECT_EQ(root->transform()->childCount(), 1);
    tw.world().SetTimeScale(0);
    tw.StepSeconds(2);
    EXPECT_EQ(root->transform()->childCount(), 1) << "no game time has passed";
    tw.world().SetTimeScale(1);
    tw.StepSeconds(0.55);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(EffectControllerTest, ParticlesKeepMovingWhileTheGameIsPausedEachSystemOnce) {
    auto make = [](GameObject* parent) {
        // Created inactive so that the settings below are in place before the system first runs.
        // One burst particle with no further emission and a lifetime of 100 keeps particles()[0]
        // valid throughout the test.
        GameObject* go = GameObject::Create("Sparks", parent, false);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->emissionRate = 0;
        ps->burstCount = 1;
        ps->startLifetime = 100;
        go->SetActive(true);
        return ps;
    };
    auto* parent = make(nullptr);
    // Nested on purpose: if the parent's advance also carried its children, this one would move
    // twice a frame and read 1.0 after 30 frames instead of 0.5.
    auto* child = make(parent->gameObject());
    auto* alone = make(nullptr);
    tw.world().SetTimeScale(0);
    tw.Step(30);
    for (auto* ps : {parent, child, alone}) {
        ASSERT_EQ(ps->particleCount(), 1);
        EXPECT_NEAR(ps->time(), 0.5f, 0.02f) << "advanced by real time, once a frame";
        EXPECT_NEAR(ps->particles()[0].age, 0.5f, 0.02f);
    }
    tw.world().SetTimeScale(1);
    tw.Step(30);
    // 0.5 s from the pause plus 0.5 s of game time. Were the real-time advance still running as
    // well, this would read 1.5.
    EXPECT_NEAR(alone->time(), 1.0f, 0.02f) << "and on its own game time again";
}

// ---- Fill ----

struct FillResult {
    int steps = 0;       // frames in which the fill amount changed
    int doneFrame = -1;  // frame (counted from the call) in which the continuation ran
    int doneCalls = 0;
    float last = -1;
};

class FillTest : public EffectControllerTest {
protected:
    // Held by the base type so that Run works alike for the texture and the sprite widget.
    engine::ui::Image* bar = nullptr;

    template <class W>
    W* MakeBar() {
        auto* w = GameObject::Create("Bar")->AddComponent<W>();
        bar = w;
        return w;
    }
    FillResult Run(float time, float start, float end, int maxFrames = 2000) {
        FillResult r;
        // The continuation writes to a local of Run and reads the current frame from frame_, so
        // step no further frames after Run returns with a fill still unfinished.
        effect->Fill(bar, time, start, end, [&r, this] {
            ++r.doneCalls;
            r.doneFrame = frame_;
        });
        // Read after the call, so that the jump to the start amount is not counted as a step.
        r.last = bar->fillAmount();
        EXPECT_FLOAT_EQ(r.last, engine::Clamp01(start)) << "set at once";
        for (frame_ = 1; frame_ <= maxFrames; ++frame_) {
            tw.Step();
            if (bar->fillAmount() != r.last) ++r.steps;
            r.last = bar->fillAmount();
        }
        return r;
    }
    int frame_ = 0;
};

TEST_F(FillTest, TenSecondsFromFullToEmptyTakes250StepsOfTwoFrames) {
    MakeBar<engine::ui::Texture>();
    auto r = Run(10, 1, 0, 600);
    EXPECT_EQ(r.steps, 250) << "step 0.02 / 5 = 0.004";
    EXPECT_EQ(r.doneCalls, 1);
    EXPECT_EQ(r.last, 0.0f);
    // Each 0.02 s wait ends on the second frame boundary at 60 frames a second.
    EXPECT_EQ(r.doneFrame, 500);
}

TEST_F(FillTest, AShortRisingFillEndsOnItsSixteenthStep) {
    MakeBar<engine::ui::Sprite>();  // a 2D sprite widget works as well
    auto r = Run(0.6f, 0, 1, 100);
    EXPECT_EQ(r.steps, 16) << "fifteen steps of 0.0667 end just below 1";
    EXPECT_EQ(r.doneFrame, 32);
    EXPECT_EQ(r.last, 1.0f);
}

TEST_F(FillTest, ADecreasingRunAlwaysGoesOnToEmpty) {
    MakeBar<engine::ui::Texture>();
    auto r = Run(1, 1, 0.5f, 200);
    // The end amount of 0.5 plays no part when falling: 25 steps of 0.04 lead from 1 to 0.
    EXPECT_EQ(r.last, 0.0f);
    EXPECT_EQ(r.steps, 25);
    EXPECT_EQ(r.doneCalls, 1);

    auto up = Run(1, 0.2f, 0.5f, 200);
    // Rising steps are not cut to the end amount: from 0.2, seven steps reach 0.48 and the eighth
    // stops at 0.52, hence the tolerance of one step.
    EXPECT_GE(up.last, 0.5f) << "an increasing run stops at its end amount";
    EXPECT_LT(up.last, 0.5f + 0.04f + 1e-6f);
}

TEST_F(FillTest, AFillStandsStillAtTimeScaleZero) {
    MakeBar<engine::ui::Texture>();
    tw.world().SetTimeScale(0);
    auto r = Run(1, 1, 0, 120);
    EXPECT_EQ(r.steps, 0);
    EXPECT_EQ(r.doneCalls, 0);
}

TEST_F(FillTest, DestroyingTheWidgetEndsTheRunWithoutItsContinuation) {
    MakeBar<engine::ui::Texture>();
    int done = 0;
    effect->Fill(bar, 1, 1, 0, [&] { ++done; });
    // Ten frames make about five of the 25 steps, so the widget is destroyed in mid-run.
    tw.Step(10);
    engine::Object::Destroy(bar->gameObject());
    tw.StepSeconds(2);
    EXPECT_EQ(done, 0);

    // A label has no fill amount; the call logs a message and drops the continuation.
    auto* label = GameObject::Create("NotABar")->AddComponent<engine::ui::Label>();
    effect->Fill(label, 1, 0, 1, [&] { ++done; });
    tw.StepSeconds(2);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(tw.LogContains("Fill needs"));
}

TEST_F(FillTest, StepsRunOnMasterAndStopWithIt) {
    MakeBar<engine::ui::Texture>();
    int done = 0;
    effect->Fill(bar, 1, 0, 1, [&] { ++done; });
    tw.Step(10);
    const float reached = bar->fillAmount();
    EXPECT_GT(reached, 0.0f);
    // The bar and the controller are separate objects and stay alive, so only the loss of Master
    // can have halted the fill.
    engine::Object::Destroy(Master::instance->gameObject());
    tw.StepSeconds(2);
    EXPECT_EQ(bar->fillAmount(), reached);
    EXPECT_EQ(done, 0);
}

}  // namespace
