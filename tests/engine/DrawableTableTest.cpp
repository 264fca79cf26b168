// The renderer's table of drawables: entries left behind by destroyed drawables are dropped
// whether or not a renderer draws the world, and dropping them never disturbs a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Render.h"
#include "engine/testing/Harness.h"

using engine::GameObject;
using engine::Renderer;
using engine::testing::TestWorld;

namespace {

// Counts its draws; runs `onDraw` once, from inside the frame's draw pass.
class Counted : public engine::DrawableComponent {
public:
    int drawn = 0;
    std::function<void()> onDraw;
    void CollectDraw(engine::DrawContext&) override {
        ++drawn;
        if (onDraw) std::exchange(onDraw, nullptr)();
    }
};

Counted* MakeCounted(const char* name) { return GameObject::Create(name)->AddComponent<Counted>(); }

}  // namespace

// Battles come and go in a world that no renderer draws (the headless soak, the tests): the
// table must not keep an entry for every drawable ever made.
TEST(DrawableTable, StaysWithinAFewTimesTheLiveDrawablesWhetherOrNotARendererDraws) {
    struct Case {
        const char* name;
        bool attached;
    };
    for (const Case c : {Case{"no renderer", false}, Case{"a renderer attached", true}}) {
        SCOPED_TRACE(c.name);
        TestWorld t;
        engine::NullBackend backend;
        if (c.attached) Renderer::Attach(t.world(), &backend);
        GameObject::Create("cam")->AddComponent<engine::Camera>();
        std::vector<Counted*> kept;
        for (int i = 0; i < 10; ++i) kept.push_back(MakeCounted("kept"));
        constexpr int kWave = 200, kWaves = 60;
        std::size_t most = 0;
        for (int wave = 0; wave < kWaves; ++wave) {
            std::vector<GameObject*> made;
            for (int i = 0; i < kWave; ++i) made.push_back(MakeCounted("wave")->gameObject());
            t.Step();
            for (auto* go : made) engine::Object::Destroy(go);
            t.Step();
            most = std::max(most, Renderer::drawEntries());
        }
        // Live at most: the kept ones and one wave; a quarter of the table may be left behind,
        // and a wave registers on top of that.
        EXPECT_LE(most, (kept.size() + kWave) * 4 / 3 + kWave) << "over " << kWaves * kWave << " drawables made";
        if (c.attached) {
            for (auto* k : kept) EXPECT_EQ(k->drawn, 2 * kWaves) << "drawn in every frame";
            Renderer::Detach(t.world());
        }
    }
}

// The table dropped its left-behind entries while nothing drew (on registering): the drawables
// kept then draw once a frame, and still follow their objects' activity and their own switches.
TEST(DrawableTable, KeptDrawablesDrawOnceAndFollowTheirObjectsAfterTheTableShrankUndrawn) {
    TestWorld t;
    GameObject::Create("cam")->AddComponent<engine::Camera>();
    std::vector<Counted*> kept;
    for (int wave = 0; wave < 8; ++wave) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 50; ++i) made.push_back(MakeCounted("wave")->gameObject());
        kept.push_back(MakeCounted("kept"));  // registered after the wave: renumbered on shrinking
        for (auto* go : made) engine::Object::Destroy(go);
        t.Step();
    }
    engine::NullBackend backend;
    Renderer::Attach(t.world(), &backend);
    auto draws = [&] {
        std::vector<int> before;
        for (auto* k : kept) before.push_back(k->drawn);
        t.Step();
        std::vector<int> d;
        for (size_t i = 0; i < kept.size(); ++i) d.push_back(kept[i]->drawn - before[i]);
        return d;
    };
    EXPECT_EQ(draws(), std::vector<int>(kept.size(), 1));
    kept[2]->gameObject()->SetActive(false);
    kept[5]->SetEnabled(false);
    std::vector<int> want(kept.size(), 1);
    want[2] = want[5] = 0;
    EXPECT_EQ(draws(), want);
    kept[2]->gameObject()->SetActive(true);
    kept[5]->SetEnabled(true);
    EXPECT_EQ(draws(), std::vector<int>(kept.size(), 1));
    Renderer::Detach(t.world());
}

// A draw that unregisters most of the table and registers a new drawable: the table must not
// shrink under the frame that walks it by index (each drawable would be drawn twice or not at all).
TEST(DrawableTable, ADrawThatUnregistersAndRegistersLeavesTheFrameAsItStood) {
    TestWorld t;
    engine::NullBackend backend;
    Renderer::Attach(t.world(), &backend);
    GameObject::Create("cam")->AddComponent<engine::Camera>();
    Counted* juggler = MakeCounted("juggler");  // registered first: drawn first
    std::vector<Counted*> victims, kept;
    for (int i = 0; i < 40; ++i) victims.push_back(MakeCounted("victim"));
    for (int i = 0; i < 20; ++i) kept.push_back(MakeCounted("kept"));
    t.Step();
    Counted* late = nullptr;
    juggler->onDraw = [&] {
        for (auto* v : victims) Renderer::Unregister(v);
        late = MakeCounted("late");
    };
    std::vector<int> before;
    for (auto* k : kept) before.push_back(k->drawn);
    t.Step();
    ASSERT_NE(late, nullptr);
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i]->drawn - before[i], 1) << "kept drawable " << i;
    for (auto* v : victims) EXPECT_EQ(v->drawn, 1) << "an unregistered drawable is not drawn again";
    t.Step();
    EXPECT_EQ(late->drawn, 1) << "a drawable registered by a draw is drawn from the next frame on";
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i]->drawn - before[i], 2) << "kept drawable " << i;
    Renderer::Detach(t.world());
}
