// The resource-path walk: every sprite that the game's scenes, its registered templates, its code
// and its catalogues name must exist under assets/. A missing image fails here instead of showing
// up as a labelled placeholder on a player's screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Particles.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/Scenes.h"
#include "ResourceWalkSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::ResourceKind;
using engine::Resources;

using resource_walk::CatalogueIds;
using resource_walk::Join;
using resource_walk::kAssets;
using resource_walk::kSourceRoot;

bool SpriteExists(const std::string& path) { return Resources::Exists(path, ResourceKind::Sprite); }

std::string PathOf(GameObject* go) {
    std::string p = go->name();
    for (auto* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

// Every image path named by a drawable on the object or below it (inactive children included),
// with where it was found, for paths that do not resolve to a sprite.
std::vector<std::string> MissingSprites(GameObject* root, const std::string& where) {
    std::vector<std::string> missing;
    auto check = [&](GameObject* go, const std::string& kind, const std::string& path) {
        if (!path.empty() && !SpriteExists(path))
            missing.push_back(where + ": " + PathOf(go) + " " + kind + " \"" + path + "\"");
    };
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        for (auto* c : go->GetComponents<engine::SpriteRenderer>()) check(go, "sprite", c->sprite);
        for (auto* c : go->GetComponents<engine::ui::Image>()) check(go, "image", c->image());
        for (auto* c : go->GetComponents<engine::ParticleSystem>()) check(go, "particle", c->sprite);
        for (auto* t : go->transform()->children()) stack.push_back(t->gameObject());
    }
    return missing;
}

class ResourcePathWalk : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    void SetUp() override { resource_walk::RegisterGame(tw.world()); }
};

// The walker itself: a template naming an image that does not exist is reported, with the
// object and the path; one whose images all exist is not.
TEST_F(ResourcePathWalk, ReportsAMissingImageWithWhereItIsNamed) {
    auto* root = GameObject::Create("Card");
    GameObject::Create("Icon", root)->AddComponent<engine::SpriteRenderer>()->sprite = "Textures/UI/Common/Icon_Gem";
    auto* hidden = GameObject::Create("Badge", root, false);
    hidden->AddComponent<engine::ui::UIRoot>();
    hidden->AddComponent<engine::ui::Texture>()->SetMainTexture("Textures/NoSuchFolder/Nothing");
    GameObject::Create("Plain", root)->AddComponent<engine::SpriteRenderer>();  // no image: a plain shape
    auto missing = MissingSprites(root, "fixture");
    ASSERT_EQ(missing.size(), 1u) << Join(missing);
    EXPECT_EQ(missing[0], "fixture: Card/Badge image \"Textures/NoSuchFolder/Nothing\"");
}

// Every registered scene, built and run for a few frames, and every registered template,
// instanced on its own: each image they name exists.
TEST_F(ResourcePathWalk, ScenesAndTemplatesNameOnlyImagesThatExist) {
    std::vector<std::string> missing;
    resource_walk::WalkScenesAndTemplates(tw, [&](GameObject* go, const std::string& where) {
        auto m = MissingSprites(go, where);
        missing.insert(missing.end(), m.begin(), m.end());
    });
    EXPECT_TRUE(missing.empty()) << "images named but not under assets/:" << Join(missing);
}

// Every complete "Textures/..." literal in the game's code resolves: a sprite, or a numbered frame
// folder (its frame 0 exists). Literals ending in "/" or "_", and format strings, are completed at
// run time from the catalogues (checked below).
TEST(ResourcePathLiterals, EveryTexturePathInTheCodeExists) {
    engine::testing::TestWorld tw;
    const std::regex literal("\"(Textures/[^\"\\\\]*)\"");
    std::vector<std::string> missing;
    int seen = 0;
    for (auto& file : resource_walk::GameSources()) {
        const std::string& text = file.text;
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string path = (*it)[1];
            // prefixes, format strings and "<name>" placeholders are completed at run time
            if (path.back() == '/' || path.back() == '_' || path.find_first_of("{%<") != std::string::npos) continue;
            ++seen;
            if (!SpriteExists(path) && !SpriteExists(path + "/0")) missing.push_back(file.name + ": \"" + path + "\"");
        }
    }
    EXPECT_GT(seen, 0) << "no texture literal found under " << kSourceRoot;
    EXPECT_TRUE(missing.empty()) << "texture paths in the code with no image:" << Join(missing);
}

// Paths the code builds from catalogue ids and fixed names: icons, cards, locks, frame folders,
// backgrounds, menu textures.
TEST(ResourcePathLiterals, PathsBuiltFromTheCataloguesExist) {
    engine::testing::TestWorld tw;
    std::vector<std::string> want = {
        "Textures/Characters/Units/UnitIconLock",
        "Textures/Characters/Units/unit_lock",
        "Textures/Skills/skill_locked",
        "Textures/Characters/Enemies/Card_Lock_10",
        "Textures/UI/Dialog/LevelComplete/victory",
        "Textures/UI/Dialog/LevelComplete/defeat",
        "Textures/UI/Menu/Buttons/BG_LevelButton",
        "Textures/UI/Menu/Buttons/BG_LevelButton_Inactive",
        "Textures/UI/upgrade_progress_icon_enable",
        "Textures/UI/upgrade_progress_icon_disable",
        "Textures/UI/gem_icon",
        "Textures/UI/star_icon",
        "Textures/Characters/Enemies/Enemy_05/Attack/Rocks/1",
        "Textures/UI/Transition/LeftDoor",
        "Textures/UI/Transition/RightDoor",
        "Textures/UI/Transition/Logo",
    };
    for (int k = 1; k <= 3; ++k) want.push_back("Textures/Background/bg_stage_" + std::to_string(k));
    for (int k = 0; k <= 3; ++k) want.push_back("Textures/UI/Menu/Stars/" + std::to_string(k));
    for (const char* stat : {"Damage", "Health", "AttackSpeed", "Range", "Critical"})
        want.push_back(std::string("Textures/UI/UnitStats/") + stat);
    struct Folder {
        std::string path;
        int last;
    };
    for (const auto& f :
         {Folder{"Textures/Skills/Skill_01/SkillAnimation", 32}, Folder{"Textures/Skills/Skill_03/SkillAnimation", 16},
          Folder{"Textures/Effects/Explosion", 11}, Folder{"Textures/Characters/Enemies/Enemy_05/Attack/Rocks", 5},
          Folder{"Textures/Characters/Enemies/Enemy_09/Wifi", 9}})
        for (int n = 0; n <= f.last; ++n) want.push_back(f.path + "/" + std::to_string(n));
    for (auto& id : CatalogueIds("Data/Characters/UnitData.xml", "UnitID")) {
        for (const char* leaf : {"/Icon", "/Icon_Upgrade", "/Card"})
            want.push_back("Textures/Characters/Units/Unit_" + id + leaf);
    }
    for (auto& id : CatalogueIds("Data/Characters/EnemyData.xml", "EnemyID")) {
        for (const char* leaf : {"/Card", "/Card_Lock"})
            want.push_back("Textures/Characters/Enemies/Enemy_" + id + leaf);
    }
    for (auto& id : CatalogueIds("Data/Skills/SkillData.xml", "SkillID")) {
        want.push_back("Textures/Skills/Skill_" + id + "/Skill_" + id + "_Icon");
        want.push_back("Textures/Skills/Skill_" + id + "/Skill_" + id + "_Card");
    }
    for (auto& id : CatalogueIds("Data/Quests/QuestData.xml", "QuestID"))
        want.push_back("Textures/Quests/quest_icon_" + id);
    for (auto& id : CatalogueIds("Data/Products/ProductsData.xml", "ProductID"))
        want.push_back("Textures/UI/Menu/ProductsIcon/" + id);

    std::vector<std::string> missing;
    for (auto& p : want)
        if (!SpriteExists(p)) missing.push_back(p);
    EXPECT_TRUE(missing.empty()) << "missing images:" << Join(missing);
}

// The animator clip files: one per unit, enemy and bullet of the catalogues, each state the
// battle plays is there, and every frame they show exists (a unit's frames in both its Normal and
// Upgrade folders, under the same names, as its frame swap expects).
TEST(ResourcePathLiterals, ClipFilesShowOnlyFramesThatExist) {
    engine::testing::TestWorld tw;
    auto load = [](const std::string& path) {
        auto text = Resources::LoadText(path);
        if (!text) return nlohmann::json();
        return nlohmann::json::parse(*text, nullptr, false);
    };
    std::vector<std::string> missing;
    auto expectStates = [&](const std::string& path, const nlohmann::json& clip,
                            const std::vector<std::string>& states) {
        if (!clip.is_object() || !clip.contains("states")) {
            missing.push_back(path + ": no clip file");
            return;
        }
        for (auto& s : states)
            if (!clip["states"].contains(s)) missing.push_back(path + ": no state " + s);
        if (!clip["states"].contains(clip.value("default", std::string())))
            missing.push_back(path + ": default state is not one of its states");
    };
    for (auto& id : CatalogueIds("Data/Characters/UnitData.xml", "UnitID")) {
        std::string path = "Animations/Units/Unit_" + id;
        expectStates(path, load(path), {"Idle", "Shoot", "Reload", "Dead"});
        for (const char* b : {"", "_Upgrade"}) {
            std::string bullet = "Animations/Bullets/Bullet_" + id + b;
            expectStates(bullet, load(bullet),
                         {"Bullet_" + id + b, "Bullet_" + id + b + "_Broken", "Bullet_" + id + "_Broken"});
        }
    }
    for (auto& id : CatalogueIds("Data/Characters/EnemyData.xml", "EnemyID")) {
        std::string path = "Animations/Enemies/Enemy_" + id;
        expectStates(path, load(path), {"Idle", "Walk", "Attack", "Dead"});
    }
    int frames = 0;
    for (auto& entry : fs::recursive_directory_iterator(kAssets / "Animations")) {
        if (entry.path().extension() != ".json") continue;
        std::string path = fs::relative(entry.path(), kAssets).replace_extension().generic_string();
        auto clip = load(path);
        if (!clip.is_object() || !clip["states"].is_object()) {
            missing.push_back(path + ": not a clip file");
            continue;
        }
        for (auto& [state, body] : clip["states"].items()) {
            if (!body["frames"].is_array() || body["frames"].empty() || !body["length"].is_number() ||
                body["length"].get<double>() <= 0)
                missing.push_back(path + " " + state + ": needs frames and a positive length");
            for (auto& f : body["frames"]) {
                std::string frame = f.get<std::string>();
                ++frames;
                if (!SpriteExists(frame)) missing.push_back(path + " " + state + ": \"" + frame + "\"");
                auto normal = frame.find("/Normal/");
                if (normal != std::string::npos) {
                    std::string upgrade = frame;
                    upgrade.replace(normal, 8, "/Upgrade/");
                    if (!SpriteExists(upgrade)) missing.push_back(path + " " + state + ": \"" + upgrade + "\"");
                }
            }
        }
    }
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(missing.empty()) << "clip problems:" << Join(missing);
}

}  // namespace
