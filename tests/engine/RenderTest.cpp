// Cameras, the draw pass and the SDL backend drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Render.h"
#include "engine/testing/Harness.h"

using engine::Camera;
using engine::GameObject;
using engine::testing::TestWorld;

TEST(Camera, WorldAndScreenPointsRoundTrip) {
    TestWorld t;
    engine::NullBackend backend(1280, 720);
    engine::Renderer::Attach(t.world(), &backend);
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 3.6f;  // 100 pixels a unit at 720 pixels
    cam->transform()->SetPosition({2, 1, -10});
    struct Case {
        engine::Vec3 world;
        engine::Vec2 screen;
    };
    for (auto c : {Case{{2, 1}, {640, 360}}, Case{{3, 1}, {740, 360}}, Case{{2, -2.6f}, {640, 0}},
                   Case{{-4.4f, 4.6f}, {0, 720}}}) {
        auto s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        auto w = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
    }
    engine::Renderer::Detach(t.world());
}

TEST(Renderer, DrawsOnlyLiveVisibleDrawablesOnSeenLayers) {
    TestWorld t;
    engine::NullBackend backend;
    engine::Renderer::Attach(t.world(), &backend);
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->cullingMask = 1u << 0;
    auto* a = GameObject::Create("a");
    a->AddComponent<engine::SpriteRenderer>()->sprite = "Sprites/Missing";
    auto* hidden = GameObject::Create("hidden");
    hidden->SetLayer(5);
    hidden->AddComponent<engine::SpriteRenderer>();
    auto* off = GameObject::Create("off");
    off->AddComponent<engine::SpriteRenderer>();
    off->SetActive(false);
    t.Step();
    EXPECT_EQ(backend.lastFrameItems(), 1);
    engine::Object::Destroy(a);
    t.Step(2);
    EXPECT_EQ(backend.lastFrameItems(), 0);
    engine::Renderer::Detach(t.world());
}

namespace {
// Remembers the sprites of the last frame in the order they were drawn.
class RecordingBackend : public engine::NullBackend {
public:
    std::vector<std::string> drawn;
    void BeginFrame(engine::Color c) override {
        drawn.clear();
        NullBackend::BeginFrame(c);
    }
    void Draw(const engine::DrawItem& item) override {
        if (item.kind == engine::DrawItem::Kind::Sprite) drawn.push_back(item.sprite.path());
        NullBackend::Draw(item);
    }
};
}  // namespace

// What the renderer keeps from frame to frame follows the changes that matter: a new sorting
// layer table or name, a new sprite (its size), and a drawable moved out from under a camera's
// exclusive root or back, while it shows or while it is inactive.
TEST(Renderer, KeptAnswersFollowLayersSpritesAndParents) {
    TestWorld t;
    RecordingBackend backend;
    engine::Renderer::Attach(t.world(), &backend);
    auto* world = GameObject::Create("cam")->AddComponent<Camera>();
    world->cullingMask = 1u << 0;
    auto* a = GameObject::Create("a")->AddComponent<engine::SpriteRenderer>();
    a->sprite = "Sprites/A";
    a->sortingLayerName = "Top";
    auto* b = GameObject::Create("b")->AddComponent<engine::SpriteRenderer>();
    b->sprite = "Sprites/B";
    b->sortingOrder = 5;
    t.Step();
    EXPECT_EQ(backend.drawn, (std::vector<std::string>{"Sprites/A", "Sprites/B"})) << "\"Top\" is not a layer yet";
    engine::SetSortingLayers({"Default", "Top"});
    t.Step();
    EXPECT_EQ(backend.drawn, (std::vector<std::string>{"Sprites/B", "Sprites/A"})) << "\"Top\" is above";
    a->sortingLayerName = "Default";
    t.Step();
    EXPECT_EQ(backend.drawn, (std::vector<std::string>{"Sprites/A", "Sprites/B"}));
    engine::SetSortingLayers({"Default"});

    a->sprite = "Textures/UI/Common/Button_Back";  // 96 x 96
    const engine::Vec2 square = a->size();
    a->sprite = "Textures/UI/Common/Button_Blue";  // 240 x 100
    ASSERT_TRUE(engine::Renderer::SpriteSize(a->sprite));
    EXPECT_EQ(a->size(), *engine::Renderer::SpriteSize(a->sprite) / a->pixelsPerUnit);
    EXPECT_NE(a->size(), square);

    // A camera drawing only what lies under `root`, on layer 3 which the world camera does not see.
    auto* root = GameObject::Create("root");
    auto* ui = GameObject::Create("uiCam", root)->AddComponent<Camera>();
    ui->depth = 1;
    ui->SetExclusiveRoot(root);
    auto* c = GameObject::Create("c", root);
    c->SetLayer(3);
    c->AddComponent<engine::SpriteRenderer>()->sprite = "Sprites/C";
    auto drawsC = [&] { return std::count(backend.drawn.begin(), backend.drawn.end(), "Sprites/C"); };
    t.Step();
    EXPECT_EQ(drawsC(), 1) << "drawn by the root's camera";
    c->transform()->SetParent(nullptr);
    t.Step();
    EXPECT_EQ(drawsC(), 0) << "out from under the root: the world camera does not see layer 3";
    c->transform()->SetParent(root->transform());
    t.Step();
    EXPECT_EQ(drawsC(), 1);
    // The same moves made while it is inactive, as a pool puts an instance away and takes it out.
    for (engine::Transform* to : {static_cast<engine::Transform*>(nullptr), root->transform()}) {
        c->SetActive(false);
        t.Step();
        c->transform()->SetParent(to);
        t.Step();
        c->SetActive(true);
        t.Step();
        EXPECT_EQ(drawsC(), to ? 1 : 0) << (to ? "back under the root" : "out from under the root");
    }
    engine::Renderer::Detach(t.world());
}

namespace {
// Runs `action` in its LateUpdate, or, as a drawable, while the renderer collects it.
class Hook : public engine::DrawableComponent {
public:
    std::function<void()> late, draw;
    void LateUpdate() override {
        if (late) std::exchange(late, nullptr)();
    }
    void CollectDraw(engine::DrawContext&) override {
        if (draw) std::exchange(draw, nullptr)();
    }
};
}  // namespace

// The renderer keeps whether each drawable can show and its layer: every change of the owner's
// activity in the hierarchy, layer or pending destroy, or of the switch's enabled flag must reach
// it, whenever it happens (between frames, in a hook, or while an earlier drawable is being
// collected), and also after the renderer compacted its entries.
namespace {
// Another kind of backend, which sizes every image, even one that has no file, at 7 x 9 pixels.
class SizingBackend : public engine::NullBackend {
public:
    int asked = 0;
    std::string name() const override { return "sizing"; }
    std::optional<engine::Vec2> SpriteSize(const std::string&) override {
        ++asked;
        return engine::Vec2{7, 9};
    }
};
}  // namespace

TEST(Renderer, ImageSizesAreAskedOncePerImageAndKindOfBackend) {
    TestWorld t;
    engine::NullBackend null;
    SizingBackend sizing;
    const engine::SpriteId square = "Textures/UI/Common/Button_Back";  // 96 x 96
    const engine::SpriteId missing = "Sprites/NoSuchImageForSizes";
    const std::string warning = "missing resource: image Sprites/NoSuchImageForSizes";
    using Size = std::optional<engine::Vec2>;
    struct Case {
        engine::Backend* backend;
        Size square, missing;
        int warnings;  // the missing image's warnings so far
    };
    // Each backend attached in turn, each image asked twice: the sizes are those of the backend
    // attached, and the missing image is logged once each time a null backend comes back.
    for (const Case& c :
         {Case{&null, engine::Vec2{96, 96}, std::nullopt, 1}, Case{&sizing, engine::Vec2{7, 9}, engine::Vec2{7, 9}, 1},
          Case{&null, engine::Vec2{96, 96}, std::nullopt, 2}}) {
        engine::Renderer::Attach(t.world(), c.backend);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(engine::Renderer::SpriteSize(square), c.square) << c.backend->name();
            EXPECT_EQ(engine::Renderer::SpriteSize(missing), c.missing) << c.backend->name();
        }
        EXPECT_EQ(t.LogCount(warning), c.warnings) << c.backend->name();
    }
    EXPECT_EQ(sizing.asked, 2) << "once per image";
    // A path interned after the table was filled is asked for as well.
    engine::Renderer::Attach(t.world(), &sizing);
    const engine::SpriteId later = "Sprites/InternedAfterTheSizes" + std::to_string(engine::SpriteId::count());
    EXPECT_EQ(engine::Renderer::SpriteSize(later), (Size{engine::Vec2{7, 9}}));
    EXPECT_EQ(sizing.asked, 3);
    EXPECT_FALSE(engine::Renderer::SpriteSize(engine::SpriteId{}).has_value()) << "no image";
    engine::Renderer::Detach(t.world());
}

TEST(Renderer, ADrawableShowsExactlyWhileItsObjectIsActiveLiveAndItIsEnabled) {
    TestWorld t;
    RecordingBackend backend;
    engine::Renderer::Attach(t.world(), &backend);
    GameObject::Create("cam")->AddComponent<Camera>()->cullingMask = 1u << 0;
    auto* hook = GameObject::Create("hook")->AddComponent<Hook>();  // collected before "c"
    // Registered before "c" and gone later: "c"'s entry then moves when the renderer compacts.
    std::vector<GameObject*> extra;
    for (int i = 0; i < 12; ++i) extra.push_back(GameObject::Create("extra"));
    for (auto* go : extra) go->AddComponent<engine::SpriteRenderer>()->sprite = "Sprites/Extra";
    auto* parent = GameObject::Create("parent");
    auto* c = GameObject::Create("c", parent);
    auto* sr = c->AddComponent<engine::SpriteRenderer>();
    sr->sprite = "Sprites/C";
    auto* off = GameObject::Create("off", nullptr, false);
    auto drawsC = [&] { return std::count(backend.drawn.begin(), backend.drawn.end(), "Sprites/C"); };

    struct Case {
        const char* change;
        std::function<void()> hide, show;
        bool atOnce = true;  // false: takes effect at the end of the frame (a destroyed component)
    };
    const Case cases[] = {
        {"the sprite disabled", [&] { sr->SetEnabled(false); }, [&] { sr->SetEnabled(true); }},
        {"its object deactivated", [&] { c->SetActive(false); }, [&] { c->SetActive(true); }},
        {"its parent deactivated", [&] { parent->SetActive(false); }, [&] { parent->SetActive(true); }},
        {"its object put on a layer the camera does not see", [&] { c->SetLayer(5); }, [&] { c->SetLayer(0); }},
        {"moved under an inactive object", [&] { c->transform()->SetParent(off->transform()); },
         [&] { c->transform()->SetParent(parent->transform()); }},
        {"replaced by a new sprite", [&] { engine::Object::Destroy(sr); },
         [&] {
             sr = c->AddComponent<engine::SpriteRenderer>();
             sr->sprite = "Sprites/C";
         },
         false},
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (auto* go : extra) engine::Object::Destroy(go);
            t.Step(2);
        }
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << k.change << (pass ? ", after compacting" : ""));
            t.Step();
            ASSERT_EQ(drawsC(), 1);
            k.hide();
            t.Step(k.atOnce ? 1 : 2);
            EXPECT_EQ(drawsC(), 0) << "between frames";
            k.show();
            t.Step();
            EXPECT_EQ(drawsC(), 1);
            if (!k.atOnce) continue;
            hook->late = k.hide;
            t.Step();
            EXPECT_EQ(drawsC(), 0) << "in a LateUpdate";
            k.show();
            hook->draw = k.hide;
            t.Step();
            EXPECT_EQ(drawsC(), 0) << "by an earlier drawable's draw";
            k.show();
        }
    }
    // Marked for destruction in a LateUpdate: not drawn in that frame's pass already.
    t.Step();
    ASSERT_EQ(drawsC(), 1);
    hook->late = [&] { engine::Object::Destroy(c); };
    t.Step();
    EXPECT_EQ(drawsC(), 0);
    engine::Renderer::Detach(t.world());
}

// Items go by sorting layer, then order in layer, then the order they were collected in, over
// the whole range of orders (the sort ranks them from the frame's least layer and order).
TEST(Renderer, ItemsSortByLayerThenOrderThenSubmissionOverTheWholeRange) {
    TestWorld t;
    RecordingBackend backend;
    engine::Renderer::Attach(t.world(), &backend);
    engine::SetSortingLayers({"Default", "Top", "Over"});
    GameObject::Create("cam")->AddComponent<Camera>();
    struct Case {
        const char* sprite;
        const char* layer;
        int order;
    };
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const Case cases[] = {
        {"Over/Min", "Over", kMin},   {"Top/Max", "Top", kMax},         {"Default/0a", "Default", 0},
        {"Top/Min", "Top", kMin},     {"Default/Max", "Default", kMax}, {"Default/-1", "Default", -1},
        {"Default/0b", "Default", 0}, {"Over/Max", "Over", kMax},       {"Default/Min", "Default", kMin},
        {"Top/1", "Top", 1},          {"Default/0c", "Default", 0},
    };
    for (const Case& c : cases) {
        auto* sr = GameObject::Create(c.sprite)->AddComponent<engine::SpriteRenderer>();
        sr->sprite = c.sprite;
        sr->sortingLayerName = c.layer;
        sr->sortingOrder = c.order;
    }
    t.Step();
    EXPECT_EQ(backend.drawn,
              (std::vector<std::string>{"Default/Min", "Default/-1", "Default/0a", "Default/0b", "Default/0c",
                                        "Default/Max", "Top/Min", "Top/1", "Top/Max", "Over/Min", "Over/Max"}));
    engine::SetSortingLayers({"Default"});
    engine::Renderer::Detach(t.world());
}

// A world that ends while the renderer is attached to it leaves the renderer detached: nothing
// keeps pointing at the world or at its backend.
TEST(Renderer, AWorldThatEndsAttachedLeavesItDetached) {
    engine::NullBackend backend;
    auto first = std::make_unique<TestWorld>();
    engine::Renderer::Attach(first->world(), &backend);
    first.reset();
    EXPECT_EQ(engine::Renderer::backend(), nullptr);
    TestWorld second;
    engine::NullBackend other;
    engine::Renderer::Attach(second.world(), &other);
    GameObject::Create("cam")->AddComponent<Camera>();
    GameObject::Create("a")->AddComponent<engine::SpriteRenderer>()->sprite = "Sprites/Missing";
    second.Step();
    EXPECT_EQ(other.lastFrameItems(), 1);
    engine::Renderer::Detach(second.world());
}

TEST(SdlBackend, OffscreenFrameShowsBackgroundAndPlaceholder) {
    TestWorld t;
    std::string error;
    engine::SdlOptions o;
    o.offscreen = true;
    auto backend = engine::CreateSdlBackend(o, error);
    ASSERT_TRUE(backend) << error;
    engine::Renderer::Attach(t.world(), backend.get());
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->background = engine::Color{0, 0, 1, 1};
    auto* go = GameObject::Create("box");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = "Sprites/NoSuchImage";
    sr->placeholderSize = {2, 2};
    sr->color = engine::Color{1, 1, 1, 1};
    t.Step();
    // Corner: background blue. Centre: inside the 200x200 px placeholder, not blue.
    auto corner = backend->ReadPixel(5, 5);
    EXPECT_NEAR(corner.b, 1.0f, 0.02f);
    EXPECT_NEAR(corner.r, 0.0f, 0.02f);
    auto inside = backend->ReadPixel(640 - 80, 360 - 80);
    EXPECT_GT(inside.r + inside.g, 0.5f);
    auto outside = backend->ReadPixel(640 - 120, 360);
    EXPECT_NEAR(outside.b, 1.0f, 0.02f);
    engine::testing::TempFolder dir;
    EXPECT_TRUE(backend->SaveScreenshot(dir.path() / "shot.png"));
    EXPECT_TRUE(std::filesystem::file_size(dir.path() / "shot.png") > 100);
    EXPECT_FALSE(engine::Renderer::SpriteSize("Sprites/NoSuchImage").has_value());
    EXPECT_GT(engine::Renderer::MeasureText("费罗威克", 32).x, 64.0f);
    engine::Renderer::Detach(t.world());
}
