// Cost of one fixed physics step on the heaviest battle field: 35 units standing on their slots,
// 100 enemies walking left and 200 bullets flying right, all trigger colliders moved by code,
// with their contacts entering, staying and exiting. Also counts heap allocations per step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Physics2D.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"

// The counting operator new below hands out malloc'd memory and the operator delete frees it;
// GCC cannot see that they pair up once they are inlined into library code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

// Listens to every contact hook (as the battle's controllers do).
struct Listener : Component {
    int contacts = 0;
    void OnTriggerEnter(GameObject*) override { ++contacts; }
    void OnTriggerStay(GameObject*) override { ++contacts; }
    void OnTriggerExit(GameObject*) override { ++contacts; }
};

struct Field {
    std::vector<Transform*> enemies, bullets;
};

GameObject* Thing(const char* name, Vec2 at, Vec2 size, int layer, bool trigger = true) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition({at.x, at.y, 0});
    auto* c = go->AddComponent<BoxCollider2D>();
    c->size = size;
    c->isTrigger = trigger;
    go->AddComponent<Listener>();
    return go;
}

// Five lanes 1.2 units apart; the field is 12 units wide. Units and enemies are triggers, or
// solid with trigger weapons (children) and trigger bullets, as the battle's templates make them.
Field Build(bool solidBodies = false) {
    Field f;
    for (int i = 0; i < 35; ++i) Thing("Unit", {-6 + (i / 5) * 0.9f, (i % 5) * 1.2f}, {0.8f, 0.8f}, 8, !solidBodies);
    for (int i = 0; i < 100; ++i) {
        GameObject* e = Thing("Enemy", {-1 + (i / 5) * 0.35f, (i % 5) * 1.2f}, {0.6f, 0.9f}, 8, !solidBodies);
        if (solidBodies) {
            GameObject* weapon = GameObject::Create("WeaponEnemy", e);
            weapon->transform()->SetLocalPosition({-0.4f, 0, 0});
            weapon->AddComponent<BoxCollider2D>()->isTrigger = true;
            weapon->GetComponent<BoxCollider2D>()->size = {0.5f, 0.7f};
        }
        f.enemies.push_back(e->transform());
    }
    for (int i = 0; i < 200; ++i)
        f.bullets.push_back(Thing("Bullet", {-5 + (i / 5) * 0.28f, (i % 5) * 1.2f}, {0.2f, 0.1f}, 8)->transform());
    return f;
}

// One frame of movement at 1/50 s: enemies walk, bullets fly, both wrap round the field.
void Move(Field& f) {
    for (auto* t : f.enemies) {
        Vec3 p = t->localPosition();
        p.x -= 0.3f * 0.02f;
        if (p.x < -6) p.x += 12;
        t->SetLocalPosition(p);
    }
    for (auto* t : f.bullets) {
        Vec3 p = t->localPosition();
        p.x += 8.0f * 0.02f;
        if (p.x > 6) p.x -= 11;
        t->SetLocalPosition(p);
    }
}

void BM_PhysicsStepBattleField(benchmark::State& state) {
    engine::testing::TestWorld t;
    Field f = Build(state.range(0) != 0);
    // Warm up: every pool and list reaches its steady size.
    for (int i = 0; i < 500; ++i) {
        Move(f);
        t.world().Tick(World::fixedDeltaTime);
    }
    long long allocations = 0;
    for (auto _ : state) {
        Move(f);
        const long long before = g_allocations.load();
        t.world().Tick(World::fixedDeltaTime);  // exactly one fixed step per frame
        allocations += g_allocations.load() - before;
    }
    int calls = 0;
    for (auto* go : t.world().Objects())
        if (auto* l = go->GetComponent<Listener>()) calls += l->contacts;
    state.counters["hooks/step"] = benchmark::Counter(static_cast<double>(calls) / (state.iterations() + 500));
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
// Arg 0: every collider a trigger; arg 1: solid units and enemies with trigger weapons.
BENCHMARK(BM_PhysicsStepBattleField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same field while colliders come and go as a battle's do: every step a fifth of the enemies
// switch their colliders off or on (weapons at each swing) and a tenth of the bullets leave the
// physics world or come back (their only collider switched, which drops or makes their body
// records, as a bullet made or destroyed does). allocs/step must be zero.
void BM_PhysicsStepWithCollidersComingAndGoing(benchmark::State& state) {
    engine::testing::TestWorld t;
    Field f = Build();
    long long step = 0, allocations = 0;
    auto frame = [&] {
        Move(f);
        const long long before = g_allocations.load();
        for (size_t i = step % 5; i < f.enemies.size(); i += 5) {
            auto* c = f.enemies[i]->gameObject()->GetComponent<BoxCollider2D>();
            c->SetEnabled(!c->enabled());
        }
        for (size_t i = step % 10; i < f.bullets.size(); i += 10) {
            auto* c = f.bullets[i]->gameObject()->GetComponent<BoxCollider2D>();
            c->SetEnabled(!c->enabled());
        }
        t.world().Tick(World::fixedDeltaTime);
        ++step;
        return g_allocations.load() - before;
    };
    for (int i = 0; i < 500; ++i) frame();
    for (auto _ : state) allocations += frame();
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_PhysicsStepWithCollidersComingAndGoing)->Unit(benchmark::kMicrosecond);

// The same frame without colliders: what the frame costs besides physics.
void BM_FrameWithoutPhysics(benchmark::State& state) {
    engine::testing::TestWorld t;
    Field f = Build();
    for (auto* go : t.world().Objects())
        if (auto* c = go->GetComponent<BoxCollider2D>()) c->SetEnabled(false);
    for (auto _ : state) {
        Move(f);
        t.world().Tick(World::fixedDeltaTime);
    }
}
BENCHMARK(BM_FrameWithoutPhysics)->Unit(benchmark::kMicrosecond);

// The pointer's query: a zero-length ray through the field (three cameras ask twice a frame).
void BM_PointQuery(benchmark::State& state) {
    engine::testing::TestWorld t;
    Field f = Build();
    t.world().Tick(World::fixedDeltaTime);
    for (auto _ : state) benchmark::DoNotOptimize(Physics2D::RaycastAll({-5.1f, 1.2f}, {0, 0}));
}
BENCHMARK(BM_PointQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
