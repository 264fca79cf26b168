#pragma once
// Helpers for the framework-core tests: a replaceable assets folder (to run the app on a chosen
// platform with chosen app-configuration files) and configuration-table files written to a
// folder searched before the built tables.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"

namespace coretest {

inline void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    WriteFile(file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An assets folder of its own (with the shipped settings), made the app's assets folder on the
// given platform ("Android", "iOS", "Editor", "Linux"). Files are added with Put().
class OwnAssets {
public:
    OwnAssets(engine::testing::TestWorld& tw, const std::string& platform) {
        std::filesystem::copy_file(std::filesystem::path(FERROWICK_ASSETS_DIR) / "Settings.json",
                                   folder_.path() / "Settings.json");
        engine::ApplicationOptions o;
        o.assetsFolder = folder_.path();
        o.dataFolder = tw.dataFolder();
        o.platform = platform;
        o.openUrls = false;
        engine::Application::Configure(o);
    }
    void Put(const std::string& relative, const std::string& text) { WriteFile(folder_.path() / relative, text); }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    engine::testing::TempFolder folder_;
};

// Table files found before the built ones: Put("GameConfig", bytes) makes ConfigBytes/GameConfig.
class OwnTables {
public:
    OwnTables() { UseBuilt(true); }
    ~OwnTables() { UseBuilt(true, false); }
    void Put(const std::string& table, std::span<const std::uint8_t> bytes) {
        WriteFile(folder_.path() / "ConfigBytes" / (table + ".bin"), bytes);
    }
    // Whether the built tables are found behind these.
    void UseBuilt(bool on, bool own = true) {
        engine::Resources::ClearSearchFolders();
        if (own) engine::Resources::AddSearchFolder(folder_.path());
        if (on) engine::Resources::AddSearchFolder(FERROWICK_BUILT_ASSETS_DIR);
    }
    static std::vector<std::uint8_t> Built(const std::string& table) {
        return ReadFile(std::filesystem::path(FERROWICK_BUILT_ASSETS_DIR) / "ConfigBytes" / (table + ".bin"));
    }

private:
    engine::testing::TempFolder folder_;
};

}  // namespace coretest
