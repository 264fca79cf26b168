// Battle costs: one frame of the heaviest field the content allows, a whole level simulated
// headless, and (with --content-table [FIRST [LAST]]) the content as the tests' bot plays it.
// With --alloc-sites, the heaviest-field benchmarks also print where their frames allocate
// (tools/alloc-sites turns the addresses into names).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "engine/Render.h"
#include "game/battle/BulletController.h"
#include "game/battle/GameplayController.h"
#include "game/battle/EnemyController.h"
#include "game/battle/Skills.h"
#include "game/battle/UnitController.h"
#include "tests/game/BattleBot.h"

// Every allocation of the process is counted, so that a frame's allocations can be read. The
// replacements pair malloc with free themselves, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> gAllocations{0};

// Allocation sites: call stacks of the allocations made while `gTraceSites` is set, counted in a
// fixed table so that recording allocates nothing itself.
constexpr int kSiteDepth = 16;
constexpr int kSiteSlots = 4096;
struct Site {
    void* frames[kSiteDepth];
    int depth = 0;
    long long count = 0;
};
Site gSites[kSiteSlots];
bool gSitesWanted = false;
bool gTraceSites = false;
thread_local bool gInTrace = false;

void RecordSite() {
    gInTrace = true;
    void* frames[kSiteDepth + 1];
    const int depth = backtrace(frames, kSiteDepth + 1) - 1;  // without this function
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<std::uintptr_t>(frames[i + 1])) * 1099511628211ull;
    for (int probe = 0; probe < kSiteSlots; ++probe) {
        Site& s = gSites[(h + static_cast<std::uint64_t>(probe)) % kSiteSlots];
        if (s.count == 0) {
            std::memcpy(s.frames, frames + 1, sizeof(void*) * static_cast<size_t>(depth));
            s.depth = depth;
        } else if (s.depth != depth ||
                   std::memcmp(s.frames, frames + 1, sizeof(void*) * static_cast<size_t>(depth)) != 0) {
            continue;
        }
        ++s.count;
        break;
    }
    gInTrace = false;
}

// Prints each site as "count: offset offset ..." (offsets into the executable; other libraries'
// frames as 0) and clears the table.
void PrintSites(const char* benchmark, std::int64_t frames) {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&PrintSites), &self);
    const auto base = reinterpret_cast<std::uintptr_t>(self.dli_fbase);
    std::fprintf(stderr, "allocation sites of %s over %lld frames:\n", benchmark, static_cast<long long>(frames));
    for (Site& s : gSites) {
        if (s.count == 0) continue;
        std::fprintf(stderr, "%lld:", s.count);
        for (int i = 0; i < s.depth; ++i) {
            Dl_info info{};
            const bool own = dladdr(s.frames[i], &info) && info.dli_fbase == self.dli_fbase;
            std::fprintf(
                stderr, " %#lx",
                own ? static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(s.frames[i]) - base - 1) : 0ul);
        }
        std::fprintf(stderr, "\n");
        s = Site{};
    }
}
}  // namespace

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTraceSites && !gInTrace) RecordSite();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using battletest::Battle;
using game::Master;

constexpr int kHeaviestLevel = 45;  // five lanes of seven slots
constexpr float kEndless = 1e9f;

// Every slot holds a unit of the usable kinds in turn, none of which can die.
void FillEverySlot(Battle& b) {
    const char* kinds[] = {"01", "02", "03", "04", "05", "06", "07", "08"};
    int k = 0;
    for (auto& [slotRef, unitRef] : b.lanes().listUnitAtPosition) {
        engine::GameObject* slot = slotRef.get();
        const int lane = std::stoi(slot->transform()->parent()->gameObject()->name().substr(5));
        engine::GameObject* u = Master::GetUnitPrefabByID(kinds[k++ % 8]).AddChild(b.driver().unitsRoot.get());
        u->transform()->SetPosition(slot->transform()->position());
        b.lanes().SetUnitAtPosition(slot, u);
        b.lanes().SetCharacterAtLane(u, lane);
        auto* uc = u->GetComponent<game::UnitController>();
        uc->status.CurrentLane = lane;
        uc->SetActive(true);
    }
}

// 100 enemies: in each lane, ten at the units (attacking) and ten further right (walking).
std::vector<engine::Ref<engine::GameObject>> AddEnemies(Battle& b, const char* oddKind = "01",
                                                        const char* evenKind = "04") {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (int lane = 1; lane <= 5; ++lane) {
        const float y = b.lanes().positionOfLane.at(lane)->transform()->localPosition().y - 30;
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* e =
                Master::GetEnemyPrefabByID(i % 2 ? oddKind : evenKind).AddChild(b.driver().enemiesRoot.get());
            const float x = i < 10 ? 130.0f + 4.0f * i : 300.0f + 30.0f * (i - 10);
            e->transform()->SetLocalPosition({x, y, 0});
            e->GetComponent<game::EnemyController>()->status.CurrentLane = lane;
            b.lanes().SetCharacterAtLane(e, lane);
            out.push_back(engine::Ref<engine::GameObject>::From(e));
        }
    }
    return out;
}

// Bullets in flight above the lanes, where they touch nothing, kept at `count`.
void TopUpBullets(Battle& b, std::vector<engine::Ref<engine::GameObject>>& bullets, size_t count) {
    bullets.erase(std::remove_if(bullets.begin(), bullets.end(), [](auto& r) { return !r.get(); }), bullets.end());
    while (bullets.size() < count) {
        engine::GameObject* go = game::Prefab{"Prefabs/Bullets/Bullet_06"}.AddChild(b.driver().gameplayRoot.get());
        const float i = static_cast<float>(bullets.size());
        go->transform()->SetLocalPosition({-600 + std::fmod(i * 37, 1200.0f), 230 + std::fmod(i * 7, 40.0f), 0});
        go->GetComponent<game::BulletController>()->moveSpeed = 0.5f;
        bullets.push_back(engine::Ref<engine::GameObject>::From(go));
    }
}

// Rockets of the air strike falling onto the lanes, kept at `count`; each blows up on landing and
// goes back to the battle's pool, from which the next is taken, as the air strike takes them.
void TopUpRockets(Battle& b, std::vector<engine::Ref<engine::GameObject>>& rockets, size_t count) {
    rockets.erase(std::remove_if(rockets.begin(), rockets.end(), [](auto& r) { return !r.get() || !r->activeSelf(); }),
                  rockets.end());
    while (rockets.size() < count) {
        engine::GameObject* go =
            Master::Gameplay->pool.Take(game::Prefab{"Prefabs/Skills/Skill_03_Rocket"}, b.driver().skillsRoot.get());
        const float i = static_cast<float>(rockets.size());
        const float x = -400 + std::fmod(i * 53, 800.0f);
        go->GetComponentInChildren<game::Skill_03_Rocket>(true)->SetAttribute(
            40, {x, 420, 0}, {x + 150, -200 + std::fmod(i * 97, 400.0f), 0});
        rockets.push_back(engine::Ref<engine::GameObject>::From(go));
    }
}

// The heaviest field; with `skills`, the enemies are frost-proof ones, rock throwers and
// jammers, 40 coins lie on the field and 20 rockets fall at any time.
void HeaviestField(benchmark::State& state, bool skills) {
    Battle b(kHeaviestLevel, 1, kHeaviestLevel - 1, [](game::LevelDataController& levels) {
        levels.levelDataCollection.ListLevelData[kHeaviestLevel - 1].ListWaves.clear();  // enemies come from here
    });
    engine::NullBackend backend;
    engine::Renderer::Attach(b.tw().world(), &backend);
    FillEverySlot(b);
    auto enemies = skills ? AddEnemies(b, "05", "03") : AddEnemies(b);
    if (skills)
        for (int lane = 1; lane <= 5; ++lane) {
            const float y = b.lanes().positionOfLane.at(lane)->transform()->localPosition().y - 30;
            engine::GameObject* e = Master::GetEnemyPrefabByID("09").AddChild(b.driver().enemiesRoot.get());
            e->transform()->SetLocalPosition({480, y, 0});
            e->GetComponent<game::EnemyController>()->status.CurrentLane = lane;
            b.lanes().SetCharacterAtLane(e, lane);
            enemies.push_back(engine::Ref<engine::GameObject>::From(e));
        }
    if (skills)
        for (int i = 0; i < 40; ++i)
            if (engine::GameObject* c = game::Prefab{"Prefabs/GoldDrop"}.AddChild(b.driver().gameplayRoot.get()))
                c->transform()->SetLocalPosition(
                    {-500 + 25.0f * static_cast<float>(i), -250 + 10.0f * static_cast<float>(i % 5), 0});
    std::vector<engine::Ref<engine::GameObject>> bullets, rockets;
    TopUpBullets(b, bullets, 200);
    b.tw().Step(2);
    for (auto& r : b.driver().unitsRoot->transform()->children())
        if (auto* u = r->gameObject()->GetComponent<game::UnitController>()) u->status.CurrentHealth = kEndless;
    for (auto& e : enemies)
        if (auto* ec = e->GetComponent<game::EnemyController>())
            ec->status.CurrentHealth = kEndless, ec->data.Health = kEndless;
    Master::isLevelComplete = true;  // the end test stays out of the way; everything else runs
    auto topUp = [&] {
        TopUpBullets(b, bullets, 200);
        if (skills) TopUpRockets(b, rockets, 20);
    };
    // Warm up for 20 s as the timed frames run: shots, bites and hit clips in their steady rhythm,
    // and the battle's pool and the engine's lists grown to what the field needs.
    for (int f = 0; f < 1200; ++f) {
        if (f % 30 == 0) topUp();
        b.tw().world().Tick(1.0 / 60.0);
    }
    long long allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (frames % 30 == 0) {
            state.PauseTiming();
            topUp();
            state.ResumeTiming();
        }
        const long long before = gAllocations.load(std::memory_order_relaxed);
        gTraceSites = gSitesWanted;
        b.tw().world().Tick(1.0 / 60.0);
        gTraceSites = false;
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["units"] = static_cast<double>(b.lanes().listUnitAtPosition.size());
    state.counters["enemies"] = static_cast<double>(enemies.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    engine::Renderer::Detach(b.tw().world());
    if (gSitesWanted) PrintSites(skills ? "BM_HeaviestFieldWithSkillsFrame" : "BM_HeaviestFieldFrame", frames);
}
void BM_HeaviestFieldFrame(benchmark::State& state) { HeaviestField(state, false); }
BENCHMARK(BM_HeaviestFieldFrame)->Unit(benchmark::kMicrosecond);
void BM_HeaviestFieldWithSkillsFrame(benchmark::State& state) { HeaviestField(state, true); }
BENCHMARK(BM_HeaviestFieldWithSkillsFrame)->Unit(benchmark::kMicrosecond);

// A level (the argument) played by the bot from the scene's start to the result dialog. The
// counters take the play itself, from the battle's first frame to its result; `setup_ms` is what
// building the scene and buying the upgrades before it cost on top, per level.
void BM_WholeLevelHeadless(benchmark::State& state) {
    double game = 0, wall = 0, cpu = 0, total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        battletest::LevelResult r = battletest::PlayLevel(static_cast<int>(state.range(0)), false);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        wall += r.playWallSeconds;
        cpu += r.playCpuSeconds;
        game += r.gameSeconds;
        benchmark::DoNotOptimize(r);
    }
    state.counters["game_s_per_wall_s"] = game / wall;
    // The same against the process's CPU time, which a busy machine does not stretch.
    state.counters["game_s_per_cpu_s"] = game / cpu;
    state.counters["setup_ms"] = 1000 * (total - wall) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLevelHeadless)->Arg(1)->Arg(10)->Arg(30)->Arg(45)->Unit(benchmark::kMillisecond)->Iterations(3);

// The skill uses of a bot run that took effect, as one cell ("-" when none).
std::string SkillsCell(const battletest::LevelResult& r) {
    std::string out;
    auto add = [&](const char* what, int n) {
        if (n <= 0) return;
        if (!out.empty()) out += ", ";
        out += std::string(what) + " " + std::to_string(n);
    };
    add("mine", r.mines);
    add("freeze", r.freezes);
    add("air strike", r.airStrikes);
    return out.empty() ? "-" : out;
}

// Levels `first` to `last` (0: the last level of the content).
void PrintContentTable(int first, int last) {
    int total = 0;
    {
        Battle b(1);
        total = Master::LevelData->totalLevel;
    }
    if (last <= 0 || last > total) last = total;
    std::printf(
        "| level | lanes | bot | lost / allowed | stars | units placed | game s | skills used | reloads | level-ups | "
        "coins | stars / gems by then | idle | enemy health per lane and s |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int level = std::max(first, 1); level <= last; ++level) {
        battletest::LevelResult bot = battletest::PlayLevel(level, false);
        battletest::LevelResult idle = battletest::PlayLevel(level, true, 400);
        double hps = 0;
        int lanes = 0;
        {
            Battle b(level);
            hps = battletest::EnemyHealthPerLaneSecond(level);
            lanes = b.level().currentLevelData.NumberOfLanes;
        }
        std::printf("| %d | %d | %s | %d / %d | %d | %d | %.0f | %s | %d | %d | %d | %d / %d | %s | %.1f |\n", level,
                    lanes, bot.won ? "won" : "lost", bot.unitsDead, bot.allowed, bot.stars, bot.unitsPlaced,
                    bot.gameSeconds, SkillsCell(bot).c_str(), bot.reloads, bot.levelUps, bot.coins,
                    battletest::StarsBefore(level), battletest::GemsBefore(level), idle.won ? "won" : "lost", hps);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--alloc-sites") == 0) {
            gSitesWanted = true;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--content-table") == 0) {
            // --content-table [FIRST [LAST]]: a range of levels, the whole content by default.
            const int first = i + 1 < argc ? std::atoi(argv[i + 1]) : 1;
            const int last = i + 2 < argc ? std::atoi(argv[i + 2]) : 0;
            PrintContentTable(first > 0 ? first : 1, first > 0 ? last : 0);
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
