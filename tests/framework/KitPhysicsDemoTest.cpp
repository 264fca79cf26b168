// The frame-rate counter and display (edge cases of the window, clamping, colours, the log
// switch) and the physics demo (nucleons pulled to the origin, spawns at the set rate and distance).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Physics3D.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "framework/core/PhysicsDemo.h"

using namespace framework;
namespace ui = engine::ui;

namespace {

TEST(KitFps, TheWindowCountsUnwrittenSlotsAsZeroAndRebuildsWhenItsLengthChanges) {
    engine::testing::TestWorld tw;
    auto* c = engine::GameObject::Create("FPS")->AddComponent<FPSCounter>();
    c->frameRange = 4;
    c->Record(1 / 50.0f);
    EXPECT_EQ(c->HighestFPS, 50);
    // One slot of four is written, and the three zeros count towards the lowest as they do towards
    // the average.
    EXPECT_EQ(c->LowestFPS, 0);
    EXPECT_EQ(c->AverageFPS, 12);  // 50 / 4 truncated
    c->Record(1 / 30.0f);
    c->Record(1 / 40.0f);
    c->Record(1 / 20.0f);
    EXPECT_EQ(c->LowestFPS, 19);  // 1 / (1/20.0f) truncates to 19 in float
    EXPECT_GE(c->HighestFPS, 49);
    // The slots now hold about 30, 40, 20 and 10. The 50 has been overwritten, so the highest can
    // no longer pass 40.
    c->Record(1 / 10.0f);  // wraps over the oldest slot
    EXPECT_LE(c->HighestFPS, 40);
    // Taken as a sample, its rate would be 1 / 0, infinite, and would become the highest.
    c->Record(0);  // a frame of no duration is left out
    EXPECT_LE(c->HighestFPS, 40);
    // Takes effect at the next Record, which rebuilds the window. With one slot, the average,
    // highest and lowest are all that single sample.
    c->frameRange = 0;  // raised to 1, zeros
    c->Record(1 / 25.0f);
    EXPECT_EQ(c->frameRange, 1);
    EXPECT_EQ(c->AverageFPS, c->HighestFPS);
    EXPECT_EQ(c->LowestFPS, c->HighestFPS);
}

TEST(KitFps, DisplayClampsToTwoDigitsAndColoursByTheFirstReachedMinimum) {
    engine::testing::TestWorld tw;
    auto* go = engine::GameObject::Create("FPS");
    go->AddComponent<FPSCounter>();
    auto* d = go->AddComponent<FPSDisplay>();
    const engine::Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, red{1, 0, 0, 1}, keep{0.2f, 0.2f, 0.2f, 1};
    // Listed from the highest minimum down, since the first one reached wins: 45 misses 50 but
    // reaches 30 and is yellow. With red first, every rate from 0 up would be red.
    d->coloring = {{green, 50}, {yellow, 30}, {red, 0}};
    auto* label = engine::GameObject::Create("L", go)->AddComponent<ui::Label>();
    struct Case {
        int fps;
        const char* text;
        engine::Color color;
    };
    for (const Case& c : {Case{120, "99", green}, Case{45, "45", yellow}, Case{10, "10", red}, Case{7, "07", red},
                          Case{-3, "00", keep}}) {
        // Put back for each case. -3 reaches no minimum and must leave the label's colour alone,
        // which the red of the case before would hide.
        label->color = keep;
        d->Display(label, c.fps);
        EXPECT_EQ(label->text, c.text) << c.fps;
        // Green and red parts are enough to tell the four colours apart: 0/1, 1/1, 1/0 and
        // 0.2/0.2.
        EXPECT_EQ(label->color.g, c.color.g) << c.fps;
        EXPECT_EQ(label->color.r, c.color.r) << c.fps;
    }
}

TEST(KitFps, TwoClicksOnTheLogButtonLeaveTheSwitchAsItWas) {
    engine::testing::TestWorld tw;
    auto* go = engine::GameObject::Create("FPS");
    go->AddComponent<FPSCounter>();
    auto* d = go->AddComponent<FPSDisplay>();
    go->AddComponent<ui::Collider>();
    auto* btn = go->AddComponent<ui::Button>();
    d->logBtn = engine::Ref<ui::Button>::From(btn);
    // Lets the components start before the first click.
    tw.Step();
    const bool before = engine::Log::Enabled();
    btn->Click();
    EXPECT_NE(engine::Log::Enabled(), before);
    btn->Click();
    EXPECT_EQ(engine::Log::Enabled(), before);
    engine::Log::SetEnabled(true);
}

TEST(KitPhysicsDemo, NucleonsArePulledToTheOriginAndSpawnOnTheSphereAtTheSetRate) {
    engine::testing::TestWorld tw;
    engine::Resources::RegisterTemplate("Prefabs/Test/Nucleon", [] {
        // Created inactive and activated only once the radius and force are set, so that the
        // components do not start with their defaults.
        auto* go = engine::GameObject::Create("Nucleon", nullptr, false);
        go->AddComponent<engine::Rigidbody3D>()->radius = 0.2f;
        go->AddComponent<Nucleon>()->attractionForce = 20;
        go->SetActive(true);
        return go;
    });
    auto* lone = engine::Resources::Instantiate("Prefabs/Test/Nucleon");
    // At distance 5 from the origin, as 16 + 0 + 9 = 25. Any smaller distance afterwards shows the
    // pull.
    lone->transform()->SetLocalPosition({4, 0, 3});
    tw.StepSeconds(0.2);
    const engine::Vec3 p = lone->transform()->localPosition();
    EXPECT_LT(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 5.0f);  // moving inwards
    // The pull runs along the line to the origin, so y, which starts at 0, has to stay there.
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_GT(p.x, 0);
    // Removed so that the body count at the end covers the spawned nucleons alone.
    engine::Object::Destroy(lone);

    auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<NucleonSpawner>();
    spawner->timeBetweenSpawns = 0.1f;
    spawner->spawnDistance = 7;
    spawner->nucleonPrefabs = {"Prefabs/Test/Nucleon"};
    tw.Step();
    // One frame is 1/60 s, less than the 0.1 s between spawns.
    EXPECT_EQ(spawner->spawned(), 0);
    tw.StepSeconds(1.0);
    // 1.0 s at 0.1 s apiece is 10 spawns; one either way allows for the interval falling between
    // frames.
    EXPECT_GE(spawner->spawned(), 9);
    EXPECT_LE(spawner->spawned(), 11);
    EXPECT_EQ(engine::Physics3D::bodyCount(), spawner->spawned());
    engine::Resources::ClearTemplates();
}

}  // namespace
