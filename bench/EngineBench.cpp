// Frame cost of the engine: an empty scene, and a scene of updating objects with routines.
#include <benchmark/benchmark.h>

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"

namespace {

void BM_EmptySceneFrame(benchmark::State& state) {
    engine::testing::TestWorld t;
    for (auto _ : state) t.world().Tick(1.0 / 60.0);
}
BENCHMARK(BM_EmptySceneFrame);

struct Mover : engine::Component {
    void Update() override { transform()->Translate({0.01f, 0, 0}); }
};

engine::Routine Pulse() {
    for (;;) co_await engine::WaitForSeconds{0.1};
}

void BM_BusySceneFrame(benchmark::State& state) {
    engine::testing::TestWorld t;
    engine::NullBackend backend;
    engine::Renderer::Attach(t.world(), &backend);
    engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = engine::GameObject::Create("o");
        auto* m = go->AddComponent<Mover>();
        go->AddComponent<engine::SpriteRenderer>()->sprite = "Sprites/None";
        m->StartCoroutine(Pulse());
    }
    for (auto _ : state) t.world().Tick(1.0 / 60.0);
    engine::Renderer::Detach(t.world());
}
BENCHMARK(BM_BusySceneFrame)->Arg(100)->Arg(1000);

// Timed calls by method name: every object repeats one call and re-arms a one-shot call from it,
// the scheduler's own cost with nothing drawn.
struct Caller : engine::Component {
    int calls = 0;
    void Awake() override {
        RegisterMethod("Repeat", [this] { ++calls; });
        RegisterMethod("Once", [this] {
            ++calls;
            Invoke("Once", 0.05f);
        });
    }
};

void BM_TimedCallsFrame(benchmark::State& state) {
    engine::testing::TestWorld t;
    for (int i = 0; i < state.range(0); ++i) {
        auto* c = engine::GameObject::Create("o")->AddComponent<Caller>();
        c->InvokeRepeating("Repeat", 0.01f * static_cast<float>(i % 10), 0.1f);
        c->Invoke("Once", 0.001f * static_cast<float>(i % 50));
    }
    for (auto _ : state) t.world().Tick(1.0 / 60.0);
}
BENCHMARK(BM_TimedCallsFrame)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
