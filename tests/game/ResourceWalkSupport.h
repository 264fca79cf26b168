#pragma once
// Shared pieces of the resource walks: where the assets and the sources are, the game's source
// files as text, the ids of a catalogue, and a message listing what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "game/Scenes.h"
#include "game/battle/PlayScene.h"
#include "game/shell/Scenes.h"

namespace resource_walk {

namespace fs = std::filesystem;

inline const fs::path kAssets = FERROWICK_ASSETS_DIR;
inline const fs::path kSourceRoot = fs::path(FERROWICK_FIXTURES_DIR).parent_path().parent_path();

inline std::string Join(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (auto& l : lines) out << "\n  " << l;
    return out.str();
}

struct SourceFile {
    std::string name;  // relative to the source root, for messages
    std::string text;
};

// Every .cpp and .h of the game, the framework and the runner.
inline std::vector<SourceFile> GameSources() {
    std::vector<SourceFile> files;
    for (const char* dir : {"game", "framework", "app"}) {
        if (!fs::exists(kSourceRoot / dir)) continue;
        for (auto& entry : fs::recursive_directory_iterator(kSourceRoot / dir)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            files.push_back({fs::relative(entry.path(), kSourceRoot).string(),
                             std::string((std::istreambuf_iterator<char>(in)), {})});
        }
    }
    EXPECT_FALSE(files.empty()) << "no source file under " << kSourceRoot;
    return files;
}

// The text of every `element` of a catalogue under assets/ (its ids), sorted.
inline std::vector<std::string> CatalogueIds(const char* file, const char* element) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kAssets / file).c_str())) << file;
    std::set<std::string> ids;
    for (auto node : doc.select_nodes((std::string("//") + element).c_str())) {
        std::string id = node.node().text().as_string();
        if (!id.empty()) ids.insert(id);
    }
    EXPECT_FALSE(ids.empty()) << "no " << element << " in " << file;
    return {ids.begin(), ids.end()};
}

// Registers the scenes and templates as the runner does.
inline void RegisterGame(engine::World& world) {
    game::RegisterScenes(world);
    game::RegisterPlayScene(world);
}

// The engine's lines for a name that does not resolve: an image or a sound that is not there, a
// template or a scene that is not registered, a clip file that cannot be read, a state that a
// clip file lacks.
inline const std::vector<std::string> kMissingMarks = {
    "missing resource: ",      "no object template at", "is not registered",
    "no scene at build index", "animator: cannot load", "animator: no state",
};
inline std::vector<std::string> MissingResourceLines(const std::vector<std::string>& log) {
    std::vector<std::string> found;
    for (auto& line : log)
        for (auto& mark : kMissingMarks)
            if (line.find(mark) != std::string::npos) {
                found.push_back(line);
                break;
            }
    return found;
}

// Builds every registered scene and runs it a few frames, then instances every registered
// template on its own and runs it two frames (what Awake and Start choose is in place by then);
// `visit` sees each scene's root objects and each template's instance, with where it came from.
// The log stays on throughout (a start-up switches it off outside development channels).
inline void WalkScenesAndTemplates(engine::testing::TestWorld& tw,
                                   const std::function<void(engine::GameObject*, const std::string&)>& visit) {
    auto scenes = tw.world().SceneNames();
    ASSERT_FALSE(scenes.empty());
    for (auto& scene : scenes) {
        tw.world().LoadSceneNow(scene);
        for (int k = 0; k < 3; ++k) {
            tw.Step(1);
            engine::Log::SetEnabled(true);
        }
        for (auto* go : tw.world().RootObjects()) visit(go, "scene " + scene);
    }
    auto templates = engine::Resources::TemplatePaths();
    ASSERT_FALSE(templates.empty());
    for (auto& path : templates) {
        engine::GameObject* go = nullptr;
        try {
            go = tw.world().Instantiate(path);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "template " << path << " failed to instance: " << e.what();
            continue;
        }
        ASSERT_NE(go, nullptr) << path;
        auto ref = go->ref();
        tw.Step(2);
        engine::Log::SetEnabled(true);
        if (auto* live = ref.get()) {
            visit(live, "template " + path);
            engine::Object::Destroy(live);
        }
        tw.Step(1);
    }
}

}  // namespace resource_walk
