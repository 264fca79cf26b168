// Save and load through the local save store on a file of 2 and of 200 entries. Every call
// reads, decrypts and parses the whole file (a load does it twice: test, then read; a save once,
// then encrypts and commits a new file).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/testing/Harness.h"
#include "framework/core/QezLocalSave.h"
#include "game/shell/PlayerData.h"
#include "tests/framework/SaveTestRecords.h"

namespace {

// A data folder whose save file holds `entries` entries: the profile and entries - 1 counters.
struct Store {
    explicit Store(int entries) {
        engine::Log::SetEnabled(false);  // as in a release run after start-up
        game::PlayerData p;
        p.name = "小明";
        framework::QezLocalSave::Save("PLAYER_DATA", p);
        for (int i = 1; i < entries; ++i)
            framework::QezLocalSave::Save(i == 1 ? std::string("KEY_AD_PLAYDATA") : "KEY_" + std::to_string(i),
                                          savetest::ADPlayData{2024, 5, 1, 3});
    }
    engine::testing::TestWorld world;
};

void BM_Save(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    savetest::ADPlayData r{2024, 5, 1, 3};
    for (auto _ : state) {
        ++r.count;
        framework::QezLocalSave::Save("KEY_AD_PLAYDATA", r);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(framework::QezLocalSave::PATH()));
}

void BM_Load(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto p = framework::QezLocalSave::Load<game::PlayerData>("PLAYER_DATA");
        benchmark::DoNotOptimize(p);
        if (!p) state.SkipWithError("profile not loaded");
    }
}

BENCHMARK(BM_Save)->Arg(2)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Arg(2)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
