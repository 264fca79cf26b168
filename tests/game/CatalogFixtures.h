#pragma once
// Helpers of the catalogue tests: fixture files under tests/fixtures/catalogs and a switch that
// makes the resource folder the fixture catalogues, so that controllers load them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/testing/Harness.h"

namespace game::testing {

inline std::filesystem::path CatalogFixture(const std::string& relative) {
    return std::filesystem::path(FERROWICK_FIXTURES_DIR) / "catalogs" / relative;
}

inline std::string ReadCatalogFixture(const std::string& relative) {
    std::ifstream in(CatalogFixture(relative), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + relative);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Resources are read from tests/fixtures/catalogs from now on; the data folder stays.
inline void UseFixtureCatalogs(engine::testing::TestWorld& world) {
    engine::ApplicationOptions options;
    options.assetsFolder = CatalogFixture("");
    options.dataFolder = world.dataFolder();
    options.platform = "Android";
    options.openUrls = false;
    engine::Application::Configure(options);
}

}  // namespace game::testing
