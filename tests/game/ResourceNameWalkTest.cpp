// The name walk: every sound, music, object template, scene, text id, animator state and frame
// folder that the game's code asks for by name is there. Names are read from the registries at
// run time where the code registers them (templates, scenes, the language table, the animators
// of the instanced templates) and from the code's own string literals where it only holds those.
// Each check is shown failing on a small fixture first.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ResourceWalkSupport.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "framework/core/LanguageConfigTable.h"
#include "game/battle/BulletController.h"
#include "game/shell/Scenes.h"
#include "tests/framework/FrameworkProcessState.h"

namespace {

using engine::GameObject;
using engine::ResourceKind;
using engine::Resources;
using resource_walk::CatalogueIds;
using resource_walk::Join;
using resource_walk::SourceFile;

// A dev-channel world (the log stays on) with the game's scenes and templates registered.
engine::testing::HarnessOptions DevWorld() { return {"Editor", 1, false}; }

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// ---- names the code holds as string literals ----

// A literal argument and what follows it: `"name"` alone, or `"name" + std::to_string(...Range(a,
// b))` (every whole number from a to b - 1), or `"name" + something else` (completed at run time;
// not a name on its own). Returns the names to check, or nothing for the last form.
std::vector<std::string> ExpandLiteral(const std::string& literal, const std::string& rest) {
    static const std::regex range(R"(^\s*\+\s*std::to_string\(\s*[\w:().]*Range\(\s*(\d+)\s*,\s*(\d+)\s*\)\s*\))");
    std::smatch m;
    if (std::regex_search(rest, m, range)) {
        std::vector<std::string> names;
        for (int n = std::stoi(m[1]); n < std::stoi(m[2]); ++n) names.push_back(literal + std::to_string(n));
        return names;
    }
    static const std::regex plus(R"(^\s*\+)");
    if (std::regex_search(rest, plus)) return {};
    return {literal};
}

struct NameCall {
    std::regex call;     // group 1: the literal; the text after the match is the rest
    std::string prefix;  // what the code puts before the name
};

// Every name that `calls` pass in `files`, with the file that names it ("file: name").
std::vector<std::pair<std::string, std::string>> NamesCalled(const std::vector<SourceFile>& files,
                                                             const std::vector<NameCall>& calls) {
    std::vector<std::pair<std::string, std::string>> found;
    for (auto& f : files)
        for (auto& c : calls)
            for (std::sregex_iterator it(f.text.begin(), f.text.end(), c.call), end; it != end; ++it) {
                std::string rest = f.text.substr(static_cast<size_t>(it->position() + it->length()), 120);
                for (auto& name : ExpandLiteral((*it)[1], rest)) found.emplace_back(f.name, c.prefix + name);
            }
    return found;
}

const std::vector<NameCall>& SoundCalls() {
    static const std::vector<NameCall> calls = {
        {std::regex(R"(\bPlaySound\(\s*"([^"]+)\")"), "Audios/Sounds/"},
        {std::regex(R"(\bPlayBackgroundMusic\(\s*"([^"]+)\")"), "Audios/Musics/"},
        {std::regex(R"(AudioClip::Load\(\s*"([^"]+)\")"), ""},
    };
    return calls;
}

// The names `calls` pass in `files` that `exists` does not know ("file: \"name\"").
std::vector<std::string> MissingNames(const std::vector<SourceFile>& files, const std::vector<NameCall>& calls,
                                      const std::function<bool(const std::string&)>& exists, int* seen) {
    std::vector<std::string> missing;
    auto names = NamesCalled(files, calls);
    if (seen) *seen = static_cast<int>(names.size());
    for (auto& [file, name] : names)
        if (!exists(name)) missing.push_back(file + ": \"" + name + "\"");
    return missing;
}

// Sound and music names played by the code that have no clip.
std::vector<std::string> MissingSounds(const std::vector<SourceFile>& files, int* seen = nullptr) {
    return MissingNames(
        files, SoundCalls(), [](const std::string& p) { return Resources::Exists(p, ResourceKind::Audio); }, seen);
}

TEST(ResourceNames, SoundScanReportsAClipThatIsNotThere) {
    engine::testing::TestWorld tw;
    std::vector<SourceFile> fixture = {{"fixture.cpp", R"(
        Master::Audio->PlaySound("snd_click", 0.3f);
        Master::Audio->PlaySound("snd_noSuchClip");
        battle::PlaySound("snd_zombieDead" + std::to_string(engine::Random::Gameplay().Range(1, 5)));
        battle::PlaySound("UnitShoots/" + name, volume);
        Master::Audio->PlayBackgroundMusic("bg_nowhere", 1.0f, false);
        audio->clip = engine::AudioClip::Load("Audios/Sounds/snd_enemy09_jam");)"}};
    int seen = 0;
    auto missing = MissingSounds(fixture, &seen);
    EXPECT_EQ(seen, 8);  // click, noSuchClip, zombieDead1..4, bg_nowhere, jam; the "+ name" call is not a name
    EXPECT_EQ(missing, (std::vector<std::string>{"fixture.cpp: \"Audios/Sounds/snd_noSuchClip\"",
                                                 "fixture.cpp: \"Audios/Sounds/snd_zombieDead4\"",
                                                 "fixture.cpp: \"Audios/Musics/bg_nowhere\""}));
}

// Every sound and music the code plays by name has its clip, the names drawn at random
// ("snd_unitSet" + 1..2, "snd_zombieDead" + 1..3, "bg_gameplay_" + 1..2) included; a unit's shot
// is "UnitShoots/snd_unitShoot_" + its catalogue id, and an upgraded unit's "_upgraded" clip.
TEST(ResourceNames, EverySoundTheCodePlaysHasItsClip) {
    engine::testing::TestWorld tw;
    int seen = 0;
    auto missing = MissingSounds(resource_walk::GameSources(), &seen);
    EXPECT_GT(seen, 20);
    for (auto& id : CatalogueIds("Data/Characters/UnitData.xml", "UnitID"))
        for (const char* suffix : {"", "_upgraded"}) {
            std::string path = "Audios/Sounds/UnitShoots/snd_unitShoot_" + id + suffix;
            if (!Resources::Exists(path, ResourceKind::Audio)) missing.push_back("unit " + id + ": \"" + path + "\"");
        }
    EXPECT_TRUE(missing.empty()) << "sounds played with no clip:" << Join(missing);
}

// ---- templates ----

const std::vector<NameCall>& TemplateCalls() {
    static const std::vector<NameCall> calls = {
        {std::regex(R"(GetGameObjectInPrefabs\(\s*"([^"]+)\")"), "Prefabs/"},
        {std::regex(R"(CreateEffect\(\s*"([^"]+)\")"), "Prefabs/Effects/"},
        {std::regex(R"(\bShowDialog(?:OrContinue)?\(\s*"([^"]+)\")"), "Prefabs/UI/Dialogs/"},
        {std::regex(R"(\bShowDialogIfBuilt\([^,;]*,\s*"([^"]+)\")"), "Prefabs/UI/Dialogs/"},
        {std::regex(R"(static constexpr const char\* \w+Dialog\w* = "([^"]+)\")"), "Prefabs/UI/Dialogs/"},
        {std::regex(R"(static constexpr const char\* PauseGame = "([^"]+)\")"), "Prefabs/UI/Dialogs/"},
        // a whole template path written out (not a prefix completed at run time)
        {std::regex(R"lit("(Prefabs/[^"<>{}%:\n]*[^"<>{}%:\n/_])")lit"), ""},
    };
    return calls;
}

std::vector<std::string> MissingTemplates(const std::vector<SourceFile>& files, int* seen = nullptr) {
    return MissingNames(
        files, TemplateCalls(), [](const std::string& p) { return Resources::HasTemplate(p); }, seen);
}

// Drawn through the null backend, so that every image shown is sized (and a missing one reported).
class ResourceNameWalk : public ::testing::Test {
protected:
    engine::testing::TestWorld tw{DevWorld()};
    engine::NullBackend backend;
    void SetUp() override {
        resource_walk::RegisterGame(tw.world());
        engine::Renderer::Attach(tw.world(), &backend);
    }
    void TearDown() override { engine::Renderer::Detach(tw.world()); }
};

TEST_F(ResourceNameWalk, TemplateScanReportsANameThatIsNotRegistered) {
    std::vector<SourceFile> fixture = {{"fixture.cpp", R"(
        Prefab a = Master::GetGameObjectInPrefabs("UI/LevelButton");
        Prefab b = Master::GetGameObjectInPrefabs("UI/NoSuchRow");
        Prefab c = Master::GetGameObjectInPrefabs("UI/Dialogs/" + dialogName);
        Master::Effect->CreateEffect("Effect_Nothing", transform()->localPosition(), 2);
        ShowDialog("PauseGame", 0.4f);
        menus::ShowDialogIfBuilt(Master::UI.get(), "NoSuchDialog", 0.5f);
        constexpr const char* kDoors = "Prefabs/UI/Transition";
        // made from "Prefabs/Bullets/Bullet_" + id, or "Prefabs/UI/Dialogs/<name>")"}};
    int seen = 0;
    auto missing = MissingTemplates(fixture, &seen);
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(missing, (std::vector<std::string>{"fixture.cpp: \"Prefabs/UI/NoSuchRow\"",
                                                 "fixture.cpp: \"Prefabs/Effects/Effect_Nothing\"",
                                                 "fixture.cpp: \"Prefabs/UI/Dialogs/NoSuchDialog\""}));
}

// Every template the code names is registered once the scenes have been built (a scene may
// register its own): the fixed ones, every dialog of the dialog list, and those built from
// catalogue ids (a unit, its bullet, an enemy, a skill). The runner's own dialog is registered by
// the runner, outside the game, and checked by its tests.
TEST_F(ResourceNameWalk, EveryTemplateTheCodeNamesIsRegistered) {
    for (auto& scene : tw.world().SceneNames()) {
        tw.world().LoadSceneNow(scene);
        tw.Step(1);
    }
    auto files = resource_walk::GameSources();
    std::erase_if(files, [](const SourceFile& f) { return f.name.rfind("app/", 0) == 0; });
    int seen = 0;
    auto missing = MissingTemplates(files, &seen);
    EXPECT_GT(seen, 30);
    auto want = [&](const std::string& where, const std::string& path) {
        if (!Resources::HasTemplate(path)) missing.push_back(where + ": \"" + path + "\"");
    };
    for (auto& id : CatalogueIds("Data/Characters/UnitData.xml", "UnitID")) {
        want("unit " + id, "Prefabs/Characters/Units/Unit_" + id);
        want("unit " + id, "Prefabs/Bullets/Bullet_" + id);
    }
    for (auto& id : CatalogueIds("Data/Characters/EnemyData.xml", "EnemyID"))
        want("enemy " + id, "Prefabs/Characters/Enemies/Enemy_" + id);
    for (auto& id : CatalogueIds("Data/Skills/SkillData.xml", "SkillID"))
        want("skill " + id, "Prefabs/Skills/Skill_" + id);
    EXPECT_TRUE(missing.empty()) << "templates named but not registered:" << Join(missing);
}

// ---- scenes ----

std::vector<std::string> MissingScenes(const std::vector<SourceFile>& files, const std::vector<std::string>& registered,
                                       int* seen = nullptr) {
    static const std::vector<NameCall> calls = {
        {std::regex(R"(LoadScene\(\s*"([^"]+)\")"), ""},
        {std::regex(R"(constexpr const char\* k\w*Scene = "([^"]+)\")"), ""},
    };
    std::set<std::string> known(registered.begin(), registered.end());
    return MissingNames(
        files, calls, [&](const std::string& name) { return known.count(name) > 0; }, seen);
}

TEST_F(ResourceNameWalk, SceneScanReportsASceneThatIsNotRegistered) {
    std::vector<SourceFile> fixture = {{"fixture.cpp", R"(
        engine::SceneManager::LoadScene("Menu");
        engine::SceneManager::LoadScene("Shop");
        constexpr const char* kOldScene = "Battle";)"}};
    EXPECT_EQ(MissingScenes(fixture, tw.world().SceneNames()),
              (std::vector<std::string>{"fixture.cpp: \"Shop\"", "fixture.cpp: \"Battle\""}));
}

// Every scene the code loads, by literal or by its named constant, is registered.
TEST_F(ResourceNameWalk, EverySceneTheCodeLoadsIsRegistered) {
    auto registered = tw.world().SceneNames();
    for (const char* scene : {"Start", "Menu", "Play", "FirstMenu"})
        EXPECT_NE(std::find(registered.begin(), registered.end(), scene), registered.end()) << scene;
    int seen = 0;
    auto missing = MissingScenes(resource_walk::GameSources(), registered, &seen);
    EXPECT_GT(seen, 5);
    EXPECT_TRUE(missing.empty()) << "scenes loaded but not registered:" << Join(missing);
}

// ---- texts by id ----

using TextLookup = std::function<const framework::LanguageConfigDefine*(int)>;

// Ids asked for and not in the table, or with a language left empty.
std::vector<std::string> MissingTexts(const std::vector<std::pair<std::string, int>>& wanted,
                                      const TextLookup& lookup) {
    std::vector<std::string> missing;
    for (auto& [where, id] : wanted) {
        const auto* row = lookup(id);
        if (!row) missing.push_back(where + ": text " + std::to_string(id) + " is not in the language table");
        else if (row->Chinese.empty() || row->English.empty())
            missing.push_back(where + ": text " + std::to_string(id) + " lacks a language");
    }
    return missing;
}

// Marked texts ("_ST..._<id>", as the panels find them) on an object and below it, inactive ones
// included, and the ids passed to GetLan in the code.
std::vector<std::pair<std::string, int>> MarkedTexts(GameObject* root, const std::string& where) {
    std::vector<std::pair<std::string, int>> found;
    for (auto* label : root->GetComponentsInChildren<engine::ui::Label>(true)) {
        const std::string& name = label->gameObject()->name();
        if (name.rfind("_ST", 0) != 0) continue;
        const std::string tail = name.substr(name.rfind('_') + 1);
        if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos) {
            found.emplace_back(where + " " + name + " (no text id)", -1);
            continue;
        }
        found.emplace_back(where + " " + name, std::stoi(tail));
    }
    return found;
}
std::vector<std::pair<std::string, int>> TextIdsInCode(const std::vector<SourceFile>& files) {
    static const std::regex call(R"(GetLan\(\s*(\d+)\s*\))");
    std::vector<std::pair<std::string, int>> found;
    for (auto& f : files)
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), call), end; it != end; ++it)
            found.emplace_back(f.name, std::stoi((*it)[1]));
    return found;
}

TEST_F(ResourceNameWalk, TextCheckReportsAnIdWithoutARowOrALanguage) {
    std::map<int, framework::LanguageConfigDefine> rows = {{1001, {1001, "确定", "OK"}}, {1002, {1002, "取消", ""}}};
    TextLookup lookup = [&](int id) { return rows.count(id) ? &rows.at(id) : nullptr; };
    auto* panel = GameObject::Create("Panel");
    panel->AddComponent<engine::ui::UIRoot>();
    GameObject::Create("_ST_Ok_1001", panel)->AddComponent<engine::ui::Label>();
    GameObject::Create("_ST_Cancel_1002", panel, false)->AddComponent<engine::ui::Label>();
    GameObject::Create("_ST_Title_4242", panel)->AddComponent<engine::ui::Label>();
    GameObject::Create("Plain_4243", panel)->AddComponent<engine::ui::Label>();  // not marked
    auto wanted = MarkedTexts(panel, "fixture");
    Append(wanted, TextIdsInCode({{"fixture.cpp", "label->text = GetLan(1001) + GetLan( 77 );"}}));
    EXPECT_EQ(MissingTexts(wanted, lookup),
              (std::vector<std::string>{"fixture _ST_Cancel_1002: text 1002 lacks a language",
                                        "fixture _ST_Title_4242: text 4242 is not in the language table",
                                        "fixture.cpp: text 77 is not in the language table"}));
}

// The shipped language table has both languages in every row, and every text id a scene, a
// template or the code asks for is one of its rows.
TEST_F(ResourceNameWalk, EveryTextIdAskedForIsInTheLanguageTableInBothLanguages) {
    auto table = framework::LanguageConfigTable::CreateInstance();
    table->LoadConfigTable().Result();
    ASSERT_FALSE(table->dataList.empty());
    TextLookup lookup = [&](int id) { return table->Get(id); };
    std::vector<std::pair<std::string, int>> wanted;
    for (auto& row : table->dataList) wanted.emplace_back("table row", row.Id);
    Append(wanted, TextIdsInCode(resource_walk::GameSources()));
    resource_walk::WalkScenesAndTemplates(
        tw, [&](GameObject* go, const std::string& where) { Append(wanted, MarkedTexts(go, where)); });
    auto missing = MissingTexts(wanted, lookup);
    framework_testing::ResetFrameworkProcessState();
    EXPECT_TRUE(missing.empty()) << "texts asked for by id:" << Join(missing);
}

// ---- animator states and frame folders ----

// States the code plays (PlayAnimation("<state>")) in the files whose names start with `stem`.
std::set<std::string> StatesPlayed(const std::vector<SourceFile>& files, const std::string& stem) {
    static const std::regex call(R"(\bPlayAnimation\(\s*"([^"]+)\")");
    std::set<std::string> states;
    for (auto& f : files) {
        auto slash = f.name.find_last_of('/');
        if (f.name.compare(slash + 1, stem.size(), stem) != 0) continue;
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), call), end; it != end; ++it) states.insert((*it)[1]);
    }
    return states;
}

// States asked of an instance's animators that they do not have.
std::vector<std::string> MissingStates(GameObject* go, const std::string& where, const std::set<std::string>& states) {
    std::vector<std::string> missing;
    if (!states.empty()) {
        auto* animator = go->GetComponent<engine::Animator>();
        if (!animator) return {where + ": no animator"};
        for (auto& s : states)
            if (!animator->HasState(s)) missing.push_back(where + ": no state \"" + s + "\"");
    }
    // A bullet's flight and hit clips, on the bullet and on each of its shells.
    for (auto* b : go->GetComponentsInChildren<game::BulletController>(true)) {
        if (b->isPlaySoundWhenHitEnemy && !Resources::Exists("Audios/Sounds/" + b->soundName, ResourceKind::Audio))
            missing.push_back(where + ": no hit sound \"" + b->soundName + "\"");
        if (b->animationName.empty() && b->animationNameWhenHitZombie.empty())
            continue;  // plays no clip (a group of shells)
        auto* a = b->animator.get();
        if (!a) a = b->gameObject()->GetComponent<engine::Animator>();
        if (!a) {
            missing.push_back(where + " " + b->gameObject()->name() + ": no animator");
            continue;
        }
        for (const std::string* s : {&b->animationName, &b->animationNameWhenHitZombie})
            if (!s->empty() && !a->HasState(*s))
                missing.push_back(where + " " + b->gameObject()->name() + ": no state \"" + *s + "\"");
    }
    return missing;
}

TEST_F(ResourceNameWalk, StateCheckReportsAStateTheAnimatorLacks) {
    std::vector<SourceFile> fixture = {
        {"game/battle/UnitThing.cpp", R"(PlayAnimation("Idle"); PlayAnimation("Fly", [this] {});)"},
        {"game/battle/Other.cpp", R"(PlayAnimation("Swim");)"}};
    auto states = StatesPlayed(fixture, "Unit");
    EXPECT_EQ(states, (std::set<std::string>{"Fly", "Idle"}));
    auto* go = GameObject::Create("Unit_99");
    go->AddComponent<engine::SpriteRenderer>();
    go->AddComponent<engine::Animator>()->AddState({"Idle", {"Textures/UI/star_icon"}, 1, true, 1});
    auto* b = go->AddComponent<game::BulletController>();
    b->animationNameWhenHitZombie = "Idle_Broken";
    EXPECT_EQ(MissingStates(go, "fixture", states),
              (std::vector<std::string>{"fixture: no state \"Fly\"", "fixture Unit_99: no state \"Idle_Broken\""}));
    EXPECT_EQ(MissingStates(GameObject::Create("Bare"), "bare", states),
              (std::vector<std::string>{"bare: no animator"}));
}

// Every unit and enemy template's animator has each state the unit and enemy code plays, and
// every bullet template's animators have their flight and hit states.
TEST_F(ResourceNameWalk, EveryStateTheBattlePlaysIsInItsTemplatesAnimator) {
    auto files = resource_walk::GameSources();
    const auto unitStates = StatesPlayed(files, "Unit");
    const auto enemyStates = StatesPlayed(files, "Enemy");
    EXPECT_TRUE(unitStates.count("Shoot") && unitStates.count("Dead")) << "unit states not found in the code";
    EXPECT_TRUE(enemyStates.count("Walk") && enemyStates.count("Attack")) << "enemy states not found in the code";
    struct Kind {
        std::string prefix;
        std::set<std::string> states;
        int seen = 0;
    };
    std::vector<Kind> kinds = {{"Prefabs/Characters/Units/Unit_", unitStates},
                               {"Prefabs/Characters/Enemies/Enemy_", enemyStates},
                               {"Prefabs/Bullets/Bullet_", {}}};
    // Units and enemies read their records from the battle's services: instance them in a battle.
    tw.world().LoadSceneNow(game::kPlayScene);
    tw.Step(3);
    std::vector<std::string> missing;
    for (auto& path : Resources::TemplatePaths())
        for (auto& kind : kinds) {
            if (path.rfind(kind.prefix, 0) != 0) continue;
            GameObject* go = tw.world().Instantiate(path);
            ASSERT_NE(go, nullptr) << path;
            auto ref = go->ref();
            tw.Step(2);  // the clip files are read on creation
            if (auto* live = ref.get()) {
                Append(missing, MissingStates(live, path, kind.states));
                engine::Object::Destroy(live);
            }
            tw.Step(1);
            ++kind.seen;
        }
    for (auto& kind : kinds) EXPECT_GT(kind.seen, 0) << "no template under " << kind.prefix;
    EXPECT_TRUE(missing.empty()) << "animator states played but not there:" << Join(missing);
}

// Frame folders played by Master::PlayAnimation(image, folder, first, last, ...): each frame from
// first to last is an image of the folder (the folder given as a literal or a named constant).
std::vector<std::string> MissingFrames(const std::vector<SourceFile>& files, int* seen = nullptr) {
    static const std::regex constant(R"(constexpr const char\* (k\w+) = "([^"]+)\")");
    static const std::regex call(R"(Master::PlayAnimation\([^,;]*,\s*(?:"([^"]+)\"|(k\w+))\s*,\s*(\d+)\s*,\s*(\d+))");
    std::map<std::string, std::string> constants;
    for (auto& f : files)
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), constant), end; it != end; ++it)
            constants[(*it)[1]] = (*it)[2];
    std::vector<std::string> missing;
    int count = 0;
    for (auto& f : files)
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), call), end; it != end; ++it) {
            std::string folder = (*it)[1].matched ? (*it)[1].str() : constants[(*it)[2]];
            if (folder.empty()) {
                missing.push_back(f.name + ": frame folder " + (*it)[2].str() + " is not a constant of the code");
                continue;
            }
            ++count;
            for (int n = std::stoi((*it)[3]); n <= std::stoi((*it)[4]); ++n)
                if (!Resources::Exists(folder + "/" + std::to_string(n), ResourceKind::Sprite))
                    missing.push_back(f.name + ": \"" + folder + "/" + std::to_string(n) + "\"");
        }
    if (seen) *seen = count;
    return missing;
}

TEST(ResourceNames, FrameScanReportsAFrameBeyondTheFolder) {
    engine::testing::TestWorld tw;
    std::vector<SourceFile> fixture = {{"fixture.cpp", R"(
        constexpr const char* kBlast = "Textures/Effects/Explosion";
        Master::PlayAnimation(blast, kBlast, 10, 12, 0.05f, false, destroy);
        Master::PlayAnimation(w ? w->GetComponent<engine::SpriteRenderer>() : nullptr, "Textures/Nowhere", 0, 0, 0.1f, true);)"}};
    int seen = 0;
    EXPECT_EQ(MissingFrames(fixture, &seen), (std::vector<std::string>{"fixture.cpp: \"Textures/Effects/Explosion/12\"",
                                                                       "fixture.cpp: \"Textures/Nowhere/0\""}));
    EXPECT_EQ(seen, 2);
}

TEST(ResourceNames, EveryFrameAFrameAnimationPlaysIsThere) {
    engine::testing::TestWorld tw;
    int seen = 0;
    auto missing = MissingFrames(resource_walk::GameSources(), &seen);
    EXPECT_GE(seen, 6);
    EXPECT_TRUE(missing.empty()) << "frames played but not there:" << Join(missing);
}

// ---- other resources by path ----

// Whole resource paths written in the code (catalogues, clip files, sounds, tables) and the
// addresses the asset preload list names: each is a file of its kind.
TEST(ResourceNames, EveryDataClipAndTablePathInTheCodeExists) {
    engine::testing::TestWorld tw;
    static const std::regex literal(R"lit("((Data|Animations|Audios|ConfigBytes)/[^"<>{}%:\n]*[^"<>{}%:\n/_])")lit");
    std::vector<std::string> missing;
    int seen = 0;
    auto exists = [](const std::string& path) {
        return Resources::Exists(path, ResourceKind::Text) || Resources::Exists(path, ResourceKind::Audio) ||
               Resources::Exists(path, ResourceKind::Bytes);
    };
    for (auto& f : resource_walk::GameSources())
        for (std::sregex_iterator it(f.text.begin(), f.text.end(), literal), end; it != end; ++it) {
            std::string rest = f.text.substr(static_cast<size_t>(it->position() + it->length()), 40);
            if (ExpandLiteral((*it)[1], rest).empty()) continue;  // a prefix completed at run time
            ++seen;
            if (!exists((*it)[1])) missing.push_back(f.name + ": \"" + (*it)[1].str() + "\"");
        }
    EXPECT_GT(seen, 5);
    auto config = nlohmann::json::parse(Resources::LoadText("AssetConfig").value_or("{}"), nullptr, false);
    ASSERT_TRUE(config.is_object() && config["preloadAddresses"].is_array());
    for (auto& address : config["preloadAddresses"])
        if (!exists(address.get<std::string>()))
            missing.push_back("AssetConfig: \"" + address.get<std::string>() + "\"");
    EXPECT_TRUE(missing.empty()) << "resource paths with no file:" << Join(missing);
}

// ---- what the engine says at run time ----

TEST_F(ResourceNameWalk, MissingResourceLinesAreFoundInTheLog) {
    GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* go = GameObject::Create("Card");
    go->AddComponent<engine::SpriteRenderer>()->sprite = "Textures/NoSuchFolder/Nothing";
    tw.Step(1);
    EXPECT_EQ(engine::AudioClip::Load("Audios/Sounds/snd_noSuchClip"), nullptr);
    EXPECT_EQ(engine::AudioClip::Load("Audios/Sounds/snd_noSuchClip"), nullptr);  // reported once
    EXPECT_EQ(tw.world().Instantiate("Prefabs/UI/NoSuchThing"), nullptr);
    tw.world().LoadScene("NoSuchScene");
    tw.Step(1);
    auto found = resource_walk::MissingResourceLines(tw.logLines());
    ASSERT_EQ(found.size(), 4u) << Join(tw.logLines());
    EXPECT_NE(found[0].find("missing resource: image Textures/NoSuchFolder/Nothing"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("missing resource: sound Audios/Sounds/snd_noSuchClip"), std::string::npos) << found[1];
    EXPECT_NE(found[2].find("no object template at Prefabs/UI/NoSuchThing"), std::string::npos) << found[2];
    EXPECT_NE(found[3].find("'NoSuchScene' is not registered"), std::string::npos) << found[3];
}

// Building every scene and instancing every template logs no missing image, sound, template,
// scene, clip file or state.
TEST_F(ResourceNameWalk, ScenesAndTemplatesLogNoMissingResource) {
    tw.ClearLog();
    int visited = 0;
    resource_walk::WalkScenesAndTemplates(tw, [&](GameObject*, const std::string&) { ++visited; });
    EXPECT_GT(visited, 50);
    auto found = resource_walk::MissingResourceLines(tw.logLines());
    EXPECT_TRUE(found.empty()) << "missing resources logged:" << Join(found);
}

}  // namespace
