// Time to load the six shipped catalogues: reading the resources, parsing, mapping and checking
// the cross-references, as the controllers do at start-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "game/shell/EnemyDataController.h"
#include "game/shell/LevelDataController.h"
#include "game/shell/ProductDataController.h"
#include "game/shell/QuestDataController.h"
#include "game/shell/SkillDataController.h"
#include "game/shell/UnitDataController.h"
#include "game/shell/XmlCatalog.h"

namespace {

// The static flag limits the set-up to the first call. Both benchmarks call this, and the
// benchmark library may enter a benchmark function several times while it settles on an iteration
// count.
void Configure() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::ApplicationOptions options;
    options.assetsFolder = FERROWICK_ASSETS_DIR;
    options.dataFolder = std::filesystem::temp_directory_path() / "ferrowick-catalog-bench";
    options.openUrls = false;
    engine::Log::SetEchoToStderr(false);
    engine::Application::Configure(options);
}

void LoadAllCatalogues(benchmark::State& state) {
    Configure();
    // Holds the size of one pass. The loop assigns it rather than adding to it, because the
    // multiplication by the iteration count comes at the end.
    size_t bytes = 0;
    for (auto _ : state) {
        using namespace game;
        // The resource reads sit inside the timed loop, so file access counts towards the result
        // here, unlike in LoadLevelCatalogue.
        const std::string unitText = xml::LoadResourceText(UnitDataController::kResourcePath);
        const std::string enemyText = xml::LoadResourceText(EnemyDataController::kResourcePath);
        const std::string skillText = xml::LoadResourceText(SkillDataController::kResourcePath);
        const std::string levelText = xml::LoadResourceText(LevelDataController::kResourcePath);
        const std::string questText = xml::LoadResourceText(QuestDataController::kResourcePath);
        const std::string productText = xml::LoadResourceText(ProductDataController::kResourcePath);
        auto units = UnitDataController::ReadCatalog(unitText, UnitDataController::kResourcePath);
        auto enemies = EnemyDataController::ReadCatalog(enemyText, EnemyDataController::kResourcePath);
        // The level reader takes the enemy IDs as an argument, so the enemies must be parsed
        // first. Collecting the IDs is part of the measured time.
        std::vector<std::string> enemyIDs;
        for (const auto& e : enemies.ListEnemiesData) enemyIDs.push_back(e.EnemyID);
        auto skills = SkillDataController::ReadCatalog(skillText, SkillDataController::kResourcePath);
        auto levels = LevelDataController::ReadCatalog(levelText, LevelDataController::kResourcePath, enemyIDs);
        auto quests = QuestDataController::ReadCatalog(questText, QuestDataController::kResourcePath);
        auto products = ProductDataController::ReadCatalog(productText, ProductDataController::kResourcePath);
        // Keeps the compiler from dropping results that nothing reads. The enemies need no such
        // call here, as their IDs already feed the level reader.
        benchmark::DoNotOptimize(units);
        benchmark::DoNotOptimize(skills);
        benchmark::DoNotOptimize(levels);
        benchmark::DoNotOptimize(quests);
        benchmark::DoNotOptimize(products);
        bytes = unitText.size() + enemyText.size() + skillText.size() + levelText.size() + questText.size() +
                productText.size();
    }
    // With 1,000 iterations over 200,000 bytes of text this reports 200,000,000 bytes, from which
    // the library derives a rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(LoadAllCatalogues)->Unit(benchmark::kMicrosecond);

// The level catalogue alone: by far the largest of the six.
void LoadLevelCatalogue(benchmark::State& state) {
    Configure();
    // Read once before the loop, so only the work of ReadCatalog is timed.
    const std::string text = game::xml::LoadResourceText(game::LevelDataController::kResourcePath);
    // A fixed list spares this benchmark from parsing the enemy catalogue. It does not follow
    // changes made to that catalogue.
    const std::vector<std::string> ids{"01", "02", "03", "04", "05", "06", "07", "08", "09"};
    for (auto _ : state) {
        auto levels = game::LevelDataController::ReadCatalog(text, game::LevelDataController::kResourcePath, ids);
        benchmark::DoNotOptimize(levels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LoadLevelCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
