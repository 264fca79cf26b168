/*
 * Runs particle systems in a test world and compares their particle counts, clocks and drawn items
 * with values worked out by hand. A helper in the fixture sets up each system on an inactive
 * object and then activates it, so playback starts with the final settings. Time then moves either
 * by world frames or by calling Simulate on a system directly. The drawing tests attach a null
 * backend before the frames they measure and detach it at the end, because it is a local that goes
 * before the world does.
 */
#include "engine/Particles.h"

#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/testing/Harness.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

class ParticlesTest : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;

    // An inactive object is configured first, so playOnAwake sees the settings.
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup, GameObject* parent = nullptr) {
        // Awake is held back until SetActive(true) below, and the burst comes with it. With
        // burstCount 4 there are 4 particles when Make returns, before any frame has run.
        GameObject* go = GameObject::Create("Effect", parent, false);
        auto* ps = go->AddComponent<ParticleSystem>();
        setup(*ps);
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticlesTest, EmitsABurstAndAtItsRateAndKeepsWithinLifetimeAndCap) {
    auto* ps = Make([](ParticleSystem& p) {
        p.burstCount = 4;
        p.emissionRate = 10;
        p.startLifetime = 1;
        p.duration = 5;
    });
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    EXPECT_EQ(ps->particleCount(), 4);
    // Half a second at 10 a second adds 5 to the burst of 4. The tolerance of 1 allows for a
    // particle that falls just on either side of a frame.
    tw.StepSeconds(0.5);
    EXPECT_NEAR(ps->particleCount(), 4 + 5, 1);
    tw.StepSeconds(1.5);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "the burst has died, ten a second for one second";
    for (auto& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);

    // The cap cuts a single burst short as well: of 50 asked for, 20 are made.
    auto* capped = Make([](ParticleSystem& p) {
        p.burstCount = 50;
        p.maxParticles = 20;
    });
    EXPECT_EQ(capped->particleCount(), 20);
}

TEST_F(ParticlesTest, ANonLoopingSystemPlaysUntilItsLastParticleDies) {
    auto* ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.5f;
        p.startLifetime = 0.3f;
        p.emissionRate = 20;
    });
    // Emission ends at 0.5 s, but particles born shortly before that live 0.3 s, until nearly 0.8
    // s. At 0.6 s the system therefore still counts as playing; at 0.9 s the last has died and it
    // stops by itself.
    tw.StepSeconds(0.6);
    EXPECT_TRUE(ps->isPlaying()) << "cycle over, particles still alive";
    EXPECT_GT(ps->particleCount(), 0);
    tw.StepSeconds(0.3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    auto* ps = Make([](ParticleSystem& p) {
        p.emissionRate = 30;
        p.startLifetime = 0.5f;
    });
    tw.StepSeconds(0.3);
    const int before = ps->particleCount();
    ASSERT_GT(before, 0);
    ps->Stop();
    // After Stop the answer is false at once, even with particles left. This differs from a cycle
    // that runs out, which counts as playing until the last one dies.
    EXPECT_FALSE(ps->isPlaying());
    tw.Step();
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LE(ps->particleCount(), before);
    // Together with the single frame above, this is longer than the 0.5 s lifetime, so even a
    // particle born right before Stop is gone.
    tw.StepSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    tw.StepSeconds(0.2);
    EXPECT_TRUE(ps->isPlaying());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "clearing does not stop";
}

TEST_F(ParticlesTest, AtTimeScaleZeroOnlySimulateAndUnscaledSystemsMove) {
    auto* parent = Make([](ParticleSystem& p) {
        p.emissionRate = 20;
        p.startLifetime = 5;
    });
    // This system sits on a child object of the first, which is what the second argument of
    // Simulate further down decides about.
    auto* child = Make(
        [](ParticleSystem& p) {
            p.emissionRate = 20;
            p.startLifetime = 5;
        },
        parent->gameObject());
    auto* unscaled = Make([](ParticleSystem& p) {
        p.emissionRate = 20;
        p.startLifetime = 5;
        p.useUnscaledTime = true;
    });
    tw.world().SetTimeScale(0);
    // The half second passes only in unscaled time: 0.5 * 20 = 10 particles for the unscaled
    // system and none for the other two.
    tw.StepSeconds(0.5);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_NEAR(unscaled->particleCount(), 10, 1);

    // Simulate moves a system by the seconds given, whatever the time scale, so both now reach the
    // 10 particles that the frames did not give them.
    parent->Simulate(0.5f, true, false);
    EXPECT_NEAR(parent->particleCount(), 10, 1);
    EXPECT_NEAR(child->particleCount(), 10, 1) << "with its children";
    EXPECT_NEAR(parent->time(), 0.5f, 1e-4f);

    parent->Simulate(0.25f, false, false);
    EXPECT_NEAR(parent->time(), 0.75f, 1e-4f);
    EXPECT_NEAR(child->time(), 0.5f, 1e-4f) << "without children only the system itself moves";

    // Restarting drops the earlier particles as well as the clock: 0.1 * 20 = 2 are left, where
    // going on would give about 17. The ages checked below confirm that none of the old ones
    // remain.
    parent->Simulate(0.1f, false, true);
    EXPECT_NEAR(parent->time(), 0.1f, 1e-4f) << "restart starts the cycle again";
    EXPECT_NEAR(parent->particleCount(), 2, 1);
    for (auto& p : parent->particles()) EXPECT_LE(p.age, 0.1f + 1e-4f);
}

TEST_F(ParticlesTest, ParticlesAreDrawnWhereTheirSystemIs) {
    engine::NullBackend backend(200, 200);
    engine::Renderer::Attach(tw.world(), &backend);
    auto* cam = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;
    tw.Step();
    // What an otherwise empty scene draws is measured and not assumed to be zero, so the later
    // counts depend on the particles alone.
    const int baseline = backend.lastFrameItems();
    auto* ps = Make([](ParticleSystem& p) {
        p.burstCount = 6;
        p.emissionRate = 0;
        // With no speed the particles stay at their system, in view of the small camera, and the
        // long life keeps all six alive for the frame that is counted.
        p.startSpeed = 0;
        p.startLifetime = 10;
    });
    tw.Step();
    EXPECT_EQ(backend.lastFrameItems(), baseline + 6);
    ps->gameObject()->SetActive(false);
    tw.Step();
    EXPECT_EQ(backend.lastFrameItems(), baseline);
    // The world was given a pointer to a local backend, which is destroyed before the fixture's
    // world, so the link has to be cut here.
    engine::Renderer::Detach(tw.world());
}

// Size, colour and rotation follow the particle's age: a table of ages against the values drawn.
TEST_F(ParticlesTest, SizeColourAndRotationFollowEachParticlesLife) {
    auto* ps = Make([](ParticleSystem& p) {
        p.burstCount = 1;
        p.emissionRate = 0;
        p.startSpeed = 0;
        p.startLifetime = 2;
        p.looping = false;
        p.duration = 5;
        p.startSize = 10;
        p.startColor = {1, 0.5f, 1, 1};
        p.fadeOut = true;
        p.sizeOverLifetime = {1.0f, 0.2f};
        p.colorOverLifetime = {{1, 1, 1, 1}, {0, 1, 0.5f, 1}};
        p.startRotation = 30;
        p.angularVelocity = 90;
    });
    struct Row {
        float age, size, r, g, b, a, rotation;
    };
    // The last row, worked through: age 1.5 of 2 is 0.75 of the life. Size is 10 * (1 - 0.75 *
    // 0.8) = 4, red 1 - 0.75 = 0.25, green 0.5 * 1, blue 1 - 0.75 * 0.5 = 0.625, alpha fades to
    // 0.25, and rotation is 30 + 90 * 1.5 = 165.
    const Row rows[] = {
        {0.0f, 10.0f, 1.0f, 0.5f, 1.0f, 1.0f, 30},
        {1.0f, 6.0f, 0.5f, 0.5f, 0.75f, 0.5f, 120},
        {1.5f, 4.0f, 0.25f, 0.5f, 0.625f, 0.25f, 165},
    };
    float done = 0;
    for (const Row& row : rows) {
        // Simulate takes a step and not an absolute time, so each row advances by the difference
        // from the one before: 0, then 1, then 0.5 s.
        ps->Simulate(row.age - done, true, false);
        done = row.age;
        ASSERT_EQ(ps->particleCount(), 1) << row.age;
        const auto& p = ps->particles()[0];
        EXPECT_NEAR(ps->SizeOf(p), row.size, 1e-3f) << row.age;
        engine::Color c = ps->ColorOf(p);
        EXPECT_NEAR(c.r, row.r, 1e-3f) << row.age;
        EXPECT_NEAR(c.g, row.g, 1e-3f) << row.age;
        EXPECT_NEAR(c.b, row.b, 1e-3f) << row.age;
        EXPECT_NEAR(c.a, row.a, 1e-3f) << row.age;
        EXPECT_NEAR(p.rotation, row.rotation, 1e-2f) << row.age;
    }
}

// What the backend gets is the particle as it is now, not as it was born.
TEST_F(ParticlesTest, DrawnItemsCarryTheCurrentSizeColourAndRotation) {
    // Keeps the items of the latest frame only, by emptying the list when a frame begins, and
    // passes each call on to the base so that its own handling still takes place.
    struct Last : engine::NullBackend {
        using NullBackend::NullBackend;
        std::vector<engine::DrawItem> items;
        void BeginFrame(engine::Color c) override {
            items.clear();
            NullBackend::BeginFrame(c);
        }
        void Draw(const engine::DrawItem& it) override {
            items.push_back(it);
            NullBackend::Draw(it);
        }
    } backend(200, 200);
    engine::Renderer::Attach(tw.world(), &backend);
    auto* cam = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->orthographicSize = 1;  // 100 px a unit
    Make([](ParticleSystem& p) {
        p.burstCount = 1;
        p.emissionRate = 0;
        p.startSpeed = 0;
        p.startLifetime = 1;
        p.startSize = 0.5f;
        p.fadeOut = false;
        p.sizeOverLifetime = {1.0f, 0.0f};
        p.colorOverLifetime = {{1, 1, 1, 1}, {1, 0, 0, 1}};
        p.angularVelocity = 180;
        p.sprite = "Sprites/Glint";
    });
    tw.StepSeconds(0.5);
    // After many frames there is still just one item, as the list starts anew with each; the
    // camera and the empty scene add none.
    ASSERT_EQ(backend.items.size(), 1u);
    const auto& it = backend.items[0];
    EXPECT_EQ(it.sprite, "Sprites/Glint");
    EXPECT_NEAR(it.dst.width, 25, 2.0f);  // half of 50 px, give or take a frame
    EXPECT_NEAR(it.color.g, 0.5f, 0.03f);
    // Half a second at 180 degrees a second. One frame of 1/60 s turns the particle by 3 degrees,
    // so the tolerance of 4 covers being a frame off.
    EXPECT_NEAR(it.rotation, 90, 4.0f);
    engine::Renderer::Detach(tw.world());
}

}  // namespace
