// The presentation kit's figures a caller sees, each written out as a number: the recycling
// list's window and its margins, sideways scrolling and its limits; the panel's content offset,
// the small widgets and the marked-text names; the typewriter's colour tag and default speed;
// the physics demo's sphere, pull and spawn clock; the resource manager's preload and its logged
// callback load.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/Physics3D.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "framework/core/PhysicsDemo.h"
#include "framework/ui/DynamicScrollView.h"
#include "framework/ui/QezResManager.h"
#include "framework/ui/QezUIPanel.h"
#include "framework/ui/TypeTextComponent.h"
#include "tests/framework/CoreTestSupport.h"
#include "tests/framework/ScrollListSupport.h"

namespace ui = engine::ui;
using framework::DynamicScrollView;

namespace {

// ---- recycling list ----

// A list of `count` cells of 100 x 100 (vertical: 180 x 100) with 10 between them, in a view of
// `view`, scrolling down (vertical) or sideways; `additionalRender` -1 keeps the list's own.
struct List {
    DynamicScrollView* list = nullptr;
    ui::RectTransform* content = nullptr;

    List(engine::Vec2 view, bool vertical, int count, int additionalRender = -1) {
        const engine::Vec2 cell = vertical ? engine::Vec2{180, 100} : engine::Vec2{100, 100};
        const scrolllist::ScrollList made = scrolllist::MakeScrollList("Prefabs/Pinned/Cell", view, cell, 10, vertical);
        list = made.list;
        content = made.content;
        if (additionalRender >= 0) list->additionalRender = additionalRender;
        list->gameObject()->SetActive(true);
        list->InitData(count);
    }
    ~List() { engine::Resources::ClearTemplates(); }
    std::pair<int, int> Shown() const {
        if (list->renderedCells().empty()) return {-1, -1};
        return {list->renderedCells().begin()->first, list->renderedCells().rbegin()->first};
    }
};

// The cells made: the rows (columns) in view plus the extra ones, from one before the first in
// view. Vertical: 600 x 800, three columns of rows 110 high, 8 rows in view, 2 extra (or as set),
// and one more. Sideways: 800 x 250, two rows of columns 110 wide, 8 columns in view and 2 more.
TEST(PinnedKitList, TheWindowHoldsTheRowsInViewAndTheirMargins) {
    struct Case {
        bool vertical;
        int count;
        int additionalRender;
        float scroll;  // content y (vertical) or x (sideways)
        std::pair<int, int> shown;
    };
    const Case cases[] = {
        {true, 300, -1, 0, {0, 32}},      // (0 + 8 + 2 + 1) x 3 - 1: two extra rows unless set
        {true, 10, -1, 0, {0, 9}},        // a short list: all of it
        {true, 300, -1, 550, {12, 44}},   // first row in view 5: from row 4
        {true, 300, 0, 0, {0, 26}},       // no extra rows
        {false, 100, -1, 0, {0, 19}},     // (0 + 8 + 2) x 2 - 1
        {false, 100, -1, -550, {8, 27}},  // first column in view 5: from column 4
        {false, 100, 5, 0, {0, 19}},      // the sideways margin is fixed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.count << " " << c.additionalRender << " "
                                        << c.scroll);
        engine::testing::TestWorld tw;
        List l(c.vertical ? engine::Vec2{600, 800} : engine::Vec2{800, 250}, c.vertical, c.count, c.additionalRender);
        tw.Step();
        l.content->SetAnchoredPosition(c.vertical ? engine::Vec2{0, c.scroll} : engine::Vec2{c.scroll, 0});
        tw.Step();
        EXPECT_EQ(l.Shown(), c.shown);
    }
}

// Sideways ScrollTo: an entry whose column is in the window stays put; another is centred, x
// limited to 0 .. content width - view width (110 x 50 - 10 - 800 = 4690 for 100 entries in two
// rows); the content moves to minus that x.
TEST(PinnedKitList, SidewaysScrollToCentresTheColumnWithinTheLimits) {
    engine::testing::TestWorld tw;
    List l({800, 250}, false, 100);
    tw.Step();
    EXPECT_FLOAT_EQ(l.content->sizeDelta().x, 5490);
    struct Case {
        int index;
        float x;
    };
    const Case cases[] = {
        {3, 0},       // column 1, in view
        {40, -1800},  // column 20 at 2200, centred: 2200 - 400
        {41, -1800},  // the same column, now in view
        {47, -2130},  // column 23 at 2530 .. 2640 ends past the window's 2600: centred
        {99, -4690},  // column 49 at 5390: limited to the end
        {0, 0},       // limited to the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        l.list->ScrollTo(c.index);
        EXPECT_FLOAT_EQ(l.content->anchoredPosition().x, c.x);
        EXPECT_FLOAT_EQ(l.content->anchoredPosition().y, 0);
        tw.Step();
    }
}

// ---- panels and widgets ----

struct PlainPanel : framework::QezUIPanel {};

// Opening a panel moves its content root's top edge 64 below the screen top.
TEST(PinnedKitPanels, OpeningMovesTheContentRoot64Down) {
    engine::testing::TestWorld tw;
    auto* go = engine::GameObject::Create("Panel", nullptr, false);
    go->AddComponent<ui::Canvas>();
    auto* panel = go->AddComponent<PlainPanel>();
    auto* content = engine::GameObject::Create("Content", go)->AddComponent<ui::RectTransform>();
    content->offsetMin = {3, 4};
    content->offsetMax = {5, 6};
    panel->contentRoot = engine::Ref<ui::RectTransform>::From(content);
    panel->OpenUI();
    EXPECT_EQ(content->offsetMax, (engine::Vec2{0, -64}));
    EXPECT_EQ(content->offsetMin, (engine::Vec2{3, 4}));
}

// A marked text's name ends in "_" and a whole integer, its text id; any other ending is refused.
TEST(PinnedKitPanels, AMarkedNameMustEndInATextId) {
    struct Case {
        const char* name;
        bool accepted;
        const char* text;  // what an accepted one shows without a language table
    };
    const Case cases[] = {
        {"_ST_Title_1203", true, "Undefine_1203"},
        {"_ST_7", true, "Undefine_7"},
        {"_ST_Title", false, ""},
        {"_ST_12a", false, ""},
        {"_ST_", false, ""},
        {"Title_12", true, "as written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld tw;
        auto* go = engine::GameObject::Create("Panel", nullptr, false);
        go->AddComponent<ui::Canvas>();
        auto* panel = go->AddComponent<PlainPanel>();
        auto* label = engine::GameObject::Create(c.name, go)->AddComponent<ui::Label>();
        label->text = "as written";
        if (c.accepted) {
            EXPECT_NO_THROW(panel->OpenUI());
            EXPECT_EQ(label->text, c.text);
        } else {
            EXPECT_THROW(panel->OpenUI(), std::invalid_argument);
        }
    }
}

// A common button passes each click of its button to every handler of its list, once each.
TEST(PinnedKitPanels, CommonButtonForwardsEveryClickToEveryHandler) {
    engine::testing::TestWorld tw;
    auto* root = engine::GameObject::Create("Root");
    root->AddComponent<ui::Canvas>();
    auto* go = engine::GameObject::Create("Button", root);
    go->AddComponent<ui::RectTransform>()->SetSizeDelta({100, 40});
    auto* button = go->AddComponent<ui::Button>();
    auto* cb = go->AddComponent<framework::CommonButton>();
    cb->btn = engine::Ref<ui::Button>::From(button);
    int first = 0, second = 0;
    cb->onClick = {[&] { ++first; }, [&] { ++second; }};
    tw.Step();
    button->Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    button->Click();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
}

// The camera switch hides its object when it starts, on every platform.
TEST(PinnedKitPanels, DisableCameraOnMobileHidesItsObjectOnEveryPlatform) {
    for (const char* platform : {"Android", "iOS", "Linux", "Editor"}) {
        SCOPED_TRACE(platform);
        engine::testing::TestWorld tw(engine::testing::HarnessOptions{platform, 1, false});
        auto* go = engine::GameObject::Create("Camera");
        go->AddComponent<framework::DisableCameraOnMobile>();
        EXPECT_TRUE(go->activeSelf());
        tw.Step();
        EXPECT_FALSE(go->activeSelf());
    }
}

// ---- typewriter ----

// Every text a label shows while `text` is typed at `speed` (or the default), changes only, and
// the frames each first showed on.
struct Typed {
    std::vector<std::string> shown;
    std::vector<int> frames;
};
Typed TypeOut(const std::string& text, float speed) {
    engine::testing::TestWorld tw;
    auto* go = engine::GameObject::Create("Text");
    auto* label = go->AddComponent<ui::RichLabel>();
    auto* typer = go->AddComponent<framework::TypeTextComponent>();
    if (speed < 0) typer->SetText(text);
    else typer->SetText(text, speed);
    Typed t{{label->text}, {0}};
    for (int f = 1; f <= 120; ++f) {
        tw.Step();
        if (label->text != t.shown.back()) {
            t.shown.push_back(label->text);
            t.frames.push_back(f);
        }
    }
    return t;
}

std::vector<std::string> Prefixes(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 1; i <= s.size(); ++i) out.push_back(s.substr(0, i));
    return out;
}

// A colour tag is "<color=#" and eight hex digits, taken whole; its ">" is then typed like a
// letter. With six digits it is no tag and every character is typed.
TEST(PinnedKitTypeText, TheColourTagIsSixteenCharactersAndItsCloseIsTyped) {
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"<color=#FF0000FF>ab</color>",
         {"<color=#FF0000FF></color>", "<color=#FF0000FF>a</color>", "<color=#FF0000FF>ab</color>"}},
        {"<color=#FF0000>x", Prefixes("<color=#FF0000>x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TypeOut(c.text, 0.05f).shown, c.shown);
    }
}

// Without a speed (or with one that is not positive) a character waits 0.05 s: 3 frames.
TEST(PinnedKitTypeText, TheDefaultDelayIs5Hundredths) {
    struct Case {
        float speed;  // -1: none given
        std::vector<int> frames;
    };
    for (const Case& c : {Case{-1, {0, 3, 6}}, Case{0, {0, 3, 6}}, Case{-2, {0, 3, 6}}, Case{0.1f, {0, 6, 12}}}) {
        SCOPED_TRACE(c.speed);
        const Typed t = TypeOut("abc", c.speed);
        EXPECT_EQ(t.shown, (std::vector<std::string>{"a", "ab", "abc"}));
        EXPECT_EQ(t.frames, c.frames);
    }
}

// ---- physics demo ----

void NucleonTemplate(float attractionForce) {
    engine::Resources::RegisterTemplate("Prefabs/Pinned/Nucleon", [attractionForce] {
        auto* go = engine::GameObject::Create("Nucleon", nullptr, false);
        go->AddComponent<engine::Rigidbody3D>()->radius = 0.05f;
        go->AddComponent<framework::Nucleon>()->attractionForce = attractionForce;
        go->SetActive(true);
        return go;
    });
}

// Nucleons appear on the sphere of radius spawnDistance around the spawner's origin.
TEST(PinnedKitPhysics, NucleonsAppearOnTheSphereOfTheSpawnDistance) {
    for (const float distance : {7.0f, 2.5f}) {
        SCOPED_TRACE(distance);
        engine::testing::TestWorld tw;
        NucleonTemplate(0);
        auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<framework::NucleonSpawner>();
        spawner->timeBetweenSpawns = 0.02f;
        spawner->spawnDistance = distance;
        spawner->nucleonPrefabs = {"Prefabs/Pinned/Nucleon"};
        tw.StepSeconds(0.5);
        int seen = 0;
        for (engine::GameObject* go : tw.world().Objects()) {
            if (!go->GetComponent<framework::Nucleon>()) continue;
            const engine::Vec3 p = go->transform()->localPosition();
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), distance, 1e-4f);
            ++seen;
        }
        EXPECT_GE(seen, 20);
        engine::Resources::ClearTemplates();
    }
}

// The pull is attractionForce times the distance: after one 0.02 s step from (4, 0, 0) a body of
// mass 1 moves inwards at 0.02 x 4 x attractionForce.
TEST(PinnedKitPhysics, ThePullIsTheAttractionForceTimesTheDistance) {
    struct Case {
        float force;
        float speed;
    };
    for (const Case c : {Case{10, 0.8f}, Case{20, 1.6f}, Case{0, 0}}) {
        SCOPED_TRACE(c.force);
        engine::testing::TestWorld tw;
        NucleonTemplate(c.force);
        engine::GameObject* go = engine::Resources::Instantiate("Prefabs/Pinned/Nucleon");
        go->transform()->SetLocalPosition({4, 0, 0});
        tw.Step();  // started; a frame of 1/60 s holds no physics step yet
        ASSERT_EQ(go->GetComponent<engine::Rigidbody3D>()->velocity().x, 0);
        tw.world().Tick(0.02);
        const engine::Vec3 v = go->GetComponent<engine::Rigidbody3D>()->velocity();
        EXPECT_NEAR(v.x, -c.speed, 1e-4f);
        EXPECT_NEAR(v.y, 0, 1e-6f);
        engine::Resources::ClearTemplates();
    }
}

// One long frame of 0.3 s (after one of 1/60 s) runs 15 physics steps of 0.02 s: the spawner makes one nucleon each
// time its clock passes timeBetweenSpawns (what is left over carries on), at most one a step.
TEST(PinnedKitPhysics, ALongFrameSpawnsOncePerPassedIntervalAtMostOncePerStep) {
    struct Case {
        float timeBetweenSpawns;
        int spawned;
    };
    for (const Case c : {Case{0.04f, 7}, Case{0.03f, 10}, Case{0.01f, 15}, Case{0.29f, 1}, Case{0.31f, 0}}) {
        SCOPED_TRACE(c.timeBetweenSpawns);
        engine::testing::TestWorld tw;
        NucleonTemplate(0);
        auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<framework::NucleonSpawner>();
        spawner->timeBetweenSpawns = c.timeBetweenSpawns;
        spawner->nucleonPrefabs = {"Prefabs/Pinned/Nucleon"};
        tw.Step();  // started; a frame of 1/60 s holds no physics step yet
        ASSERT_EQ(spawner->spawned(), 0);
        tw.world().Tick(0.3);
        EXPECT_EQ(spawner->spawned(), c.spawned);
        engine::Resources::ClearTemplates();
    }
}

// ---- resource manager ----

class PinnedKitResources : public ::testing::Test {
protected:
    engine::testing::TestWorld tw;
    coretest::OwnAssets assets{tw, "Android"};

    void SetUp() override {
        assets.Put("AddressCatalog.json", R"({"addresses": {}})");
        assets.Put("Data/uno.txt", "1");
        assets.Put("Data/dos.txt", "2");
        framework::AddressableAssets::ReloadCatalogue();
    }
    void TearDown() override { framework::AddressableAssets::ReloadCatalogue(); }
};

// A preload list naming an address twice keeps the asset of its first load, the same object.
TEST_F(PinnedKitResources, APreloadKeepsTheFirstAssetOfAnAddress) {
    assets.Put("AssetConfig.json", R"({"preloadAddresses": ["Data/uno", "Data/dos", "Data/uno"]})");
    auto* rm = framework::QezResManager::Inst();
    auto task = rm->PreloadAssets();
    ASSERT_TRUE(tw.StepUntil([&] { return tw.LogCount("预加载资源完成: Data/uno") == 1; }, 30));
    const framework::QezAssetPtr first = rm->GetAsset("Data/uno");
    ASSERT_TRUE(first);
    ASSERT_TRUE(tw.StepUntil([&] { return task.IsCompleted(); }, 30));
    task.Result();
    EXPECT_EQ(tw.LogCount("预加载资源完成: Data/uno"), 2) << "loaded twice";
    EXPECT_EQ(rm->GetAsset("Data/uno").get(), first.get());
}

// The logged callback load names the address and its callback, and goes past the failed set: a
// marked address still loads, and an error when starting reaches the caller and marks nothing.
TEST_F(PinnedKitResources, TheLoggedCallbackLoadIgnoresTheFailedSet) {
    auto* rm = framework::QezResManager::Inst();
    rm->SetFailed("Data/dos");
    std::vector<std::string> got;
    const framework::QezResManager::Callback keep = [&](const framework::QezAssetPtr& a) {
        got.push_back(a ? a->text() : "-");
    };
    rm->LoadAssetAsyncCallback("Data/dos", framework::AssetType::Text, keep);
    bool logged = false;
    for (const std::string& line : tw.logLines())
        logged = logged || line.find("异步加载资源: Data/dos, Callback@") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(got.empty()) << "on the next frame";
    tw.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"2"}));

    EXPECT_ANY_THROW(rm->LoadAssetAsyncCallback("../x", framework::AssetType::Any, keep));
    EXPECT_FALSE(rm->IsFailed("../x"));
    rm->LoadAssetAsyncCallback("Data/nada", framework::AssetType::Text, keep);
    tw.Step(2);
    EXPECT_EQ(got.size(), 1u) << "a failure inside the asset system calls nothing";
    EXPECT_FALSE(rm->IsFailed("Data/nada"));
}

}  // namespace
