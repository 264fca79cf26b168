/*
 * Drives the UI layer end to end in a headless world and checks what reaches the renderer, where
 * it lands and how input is answered. Each test builds a small object tree, edits components or
 * sends pointer and keyboard input, steps the world so that frames run, then reads the recorded
 * draw items or the component state. The shared fixture holds the world and the backend, and
 * derived fixtures add a screen size, a grid case, a scroll view or a full scene on top. Expected
 * rectangles are in screen pixels with y growing upwards. Grid, layout and slider calls that work
 * at once are checked without a step; drawing and input are checked after one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Particles.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Records what the renderer hands over.
class RecordingBackend : public NullBackend {
public:
    // frame collects the items of the frame in progress and last holds the finished one. Tests
    // read last, so they see a whole frame in draw order and not one that is still being filled.
    std::vector<DrawItem> frame, last;
    void BeginFrame(Color c) override {
        NullBackend::BeginFrame(c);
        // Without this, items of earlier frames would pile up and every count of draws would grow
        // from step to step.
        frame.clear();
    }
    void Draw(const DrawItem& it) override {
        NullBackend::Draw(it);
        frame.push_back(it);
    }
    void EndFrame() override {
        NullBackend::EndFrame();
        // Copied, not moved or swapped, so frame keeps its storage for the next frame. The copy
        // overwrites last, so pointers from Find must not be used after another frame has ended.
        last = frame;
    }
    // Returns the first match in draw order, or null when nothing matched. Labels are found by
    // their full text and images by their path. The pointer goes into last, so fetch it again
    // after each step, as the tests do.
    const DrawItem* Find(const std::string& spriteOrText) const {
        for (auto& it : last)
            if (it.sprite == spriteOrText || it.text == spriteOrText) return &it;
        return nullptr;
    }
    // The result is the place in draw order, so a larger index lies on top of a smaller one. An
    // item that was not drawn gives -1, which the canvas test uses to prove absence.
    int IndexOf(const std::string& sprite) const {
        for (size_t i = 0; i < last.size(); ++i)
            if (last[i].sprite == sprite) return static_cast<int>(i);
        return -1;
    }
};

// Fixture for the UI tests. googletest makes a new one for each test, so the world, the backend
// and its recorded frames start fresh. Its helpers build the usual objects with few arguments.
class UiTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the backend goes before the world. TearDown runs
    // ahead of both and detaches the backend, so the world is not left pointing at a backend that
    // is gone.
    TestWorld tw;
    RecordingBackend backend;

    // The renderer gets the address of the member, which lives as long as the fixture. A derived
    // fixture that overrides SetUp has to call this one first, or its frames are not recorded.
    void SetUp() override { Renderer::Attach(tw.world(), &backend); }
    void TearDown() override { Renderer::Detach(tw.world()); }

    // A root at the origin with its camera; local units are screen pixels, (0,0) at (640,360).
    ui::UIRoot* Root(const char* name = "UI Root", float cameraDepth = 10) {
        GameObject* go = GameObject::Create(name);
        // The camera is a child of the root object and is reached later through the root's camera
        // field. Its depth orders the roots against each other: a root at 20 is drawn after, and
        // so above, a root at 10.
        GameObject::Create("Camera", go)->AddComponent<Camera>()->depth = cameraDepth;
        return go->AddComponent<ui::UIRoot>();
    }
    // Note the argument order: size comes before position. A null parent makes an object outside
    // every root, which the kept-order scene uses. The position is local to the parent and refers
    // to the sprite's pivot.
    static ui::Sprite* AddSprite(GameObject* parent, const char* name, const std::string& image, Vec2 size,
                                 Vec3 at = {}, int depth = 0) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* s = go->AddComponent<ui::Sprite>();
        s->SetSprite(image);
        s->SetDimensions(size.x, size.y);
        s->depth = depth;
        return s;
    }
    // A button with a sprite and a collider; counts its clicks.
    ui::Button* AddButton(GameObject* parent, const char* name, Vec3 at, int* clicks, int depth = 0) {
        // The image path is "Sprites/" plus the object name, so a button named Low is recorded as
        // Sprites/Low and not as Low.
        auto* s = AddSprite(parent, name, std::string("Sprites/") + name, {100, 100}, at, depth);
        // The box is fitted to the 100 x 100 size given just before. A caller that changes the
        // dimensions afterwards fits it again, as the scroll fixture does for its rows.
        s->gameObject()->AddComponent<ui::Collider>()->FitToWidget();
        auto* b = s->gameObject()->AddComponent<ui::Button>();
        // The callback keeps the pointer and not the number, so the counter has to outlive every
        // tap that can reach the button.
        b->AddOnClick([clicks] { ++*clicks; });
        return b;
    }
    // Turns root-local coordinates into screen pixels by adding the centre of a 1280 x 720 screen:
    // (-45, 0) becomes (595, 360). It does not hold at other sizes, so the screen-fit test
    // computes its tap point itself.
    static Vec2 Screen(float x, float y) { return {640 + x, 360 + y}; }
    void Tap(Vec2 p) {
        // The step after the tap runs a frame, so a check that follows sees both the handled click
        // and a redrawn frame.
        tw.Tap(p);
        tw.Step();
    }
};

// ---- drawing ----

TEST_F(UiTest, PanelsDrawTheirWidgetsByDepthThenTheirChildPanelsByDepth) {
    // RootHigh has the largest widget depth of all and is still drawn before both child panels,
    // because widget depths count only within their own panel. Front is created before Back, so
    // the expected order can't come from creation order.
    ui::UIRoot* root = Root();
    AddSprite(root->gameObject(), "RootHigh", "root_high", {10, 10}, {}, 99);
    AddSprite(root->gameObject(), "RootLow", "root_low", {10, 10}, {}, -5);
    GameObject* front = GameObject::Create("Front", root->gameObject());
    front->AddComponent<ui::Panel>()->depth = 20;
    AddSprite(front, "F", "front", {10, 10});
    GameObject* back = GameObject::Create("Back", root->gameObject());
    back->AddComponent<ui::Panel>()->depth = 10;
    AddSprite(back, "B2", "back_2", {10, 10}, {}, 2);
    AddSprite(back, "B1", "back_1", {10, 10}, {}, 1);
    tw.Step();
    std::vector<std::string> order;
    for (auto& it : backend.last) order.push_back(it.sprite);
    std::vector<std::string> expected{"root_low", "root_high", "back_1", "back_2", "front"};
    EXPECT_EQ(order, expected);

    // Raising a panel's depth brings it to the front.
    back->GetComponent<ui::Panel>()->depth = 30;
    // Back now has 30 against Front's 20, so the two panels swap. The new depth is plain field
    // data and shows after one step.
    tw.Step();
    EXPECT_GT(backend.IndexOf("back_1"), backend.IndexOf("front"));
}

TEST_F(UiTest, WidgetsLandWhereTheirLocalPositionAndPivotSay) {
    ui::UIRoot* root = Root();
    auto* s = AddSprite(root->gameObject(), "S", "s", {200, 100}, {100, 50});
    tw.Step();
    ASSERT_TRUE(backend.Find("s"));
    // The pivot is the centre, which lies at (640 + 100, 360 + 50) = (740, 410). Taking off half
    // of 200 x 100 gives the lower-left corner (640, 360).
    EXPECT_EQ(backend.Find("s")->dst, (Rect{640, 360, 200, 100}));
    s->pivot = ui::Pivot::TopLeft;
    s->gameObject()->transform()->SetLocalScale({2, 2, 1});
    tw.Step();
    // With the top-left pivot, (740, 410) is the upper-left corner. Scale 2 makes the size 400 x
    // 200, and since y grows upwards the rectangle starts at 410 - 200 = 210.
    EXPECT_EQ(backend.Find("s")->dst, (Rect{740, 210, 400, 200}));
}

TEST_F(UiTest, AlphaMultipliesDownTheTreeAndHiddenPartsAreNotDrawn) {
    ui::UIRoot* root = Root();
    GameObject* panelGo = GameObject::Create("P", root->gameObject());
    auto* panel = panelGo->AddComponent<ui::Panel>();
    panel->alpha = 0.5f;
    auto* parent = AddSprite(panelGo, "Parent", "parent", {10, 10});
    parent->color.a = 0.5f;
    auto* child = AddSprite(parent->gameObject(), "Child", "child", {10, 10});
    child->color = {1, 0, 0, 0.8f};
    tw.Step();
    ASSERT_TRUE(backend.Find("child"));
    // Panel 0.5 times parent 0.5 times the child's own 0.8 gives 0.2. The red channel is checked
    // as well, because only alpha is passed down here and the child keeps its own colour.
    EXPECT_FLOAT_EQ(backend.Find("child")->color.a, 0.2f);
    EXPECT_FLOAT_EQ(backend.Find("child")->color.r, 1);
    EXPECT_FLOAT_EQ(backend.Find("parent")->color.a, 0.25f);
    EXPECT_FLOAT_EQ(child->finalAlpha(), 0.2f);

    child->SetEnabled(false);
    tw.Step();
    // The child is switched back on before the next part, so each later disappearance has a single
    // cause: the disabled panel, the inactive parent object, then a panel alpha of 0.
    EXPECT_FALSE(backend.Find("child"));
    child->SetEnabled(true);
    panel->SetEnabled(false);  // a disabled panel hides its part of the tree
    tw.Step();
    EXPECT_FALSE(backend.Find("parent"));
    EXPECT_FALSE(backend.Find("child"));
    panel->SetEnabled(true);
    parent->gameObject()->SetActive(false);
    tw.Step();
    EXPECT_FALSE(backend.Find("child"));
    parent->gameObject()->SetActive(true);
    panel->alpha = 0;
    tw.Step();
    // A final alpha of 0 produces no draw item at all, rather than an item that is fully
    // transparent.
    EXPECT_FALSE(backend.Find("child"));
}

TEST_F(UiTest, ClippingPanelsClipTheirWidgetsAndNestedClipsIntersect) {
    ui::UIRoot* root = Root();
    GameObject* outer = GameObject::Create("Outer", root->gameObject());
    // The clip is given as a centre and a size in the panel's local units. Centred on the screen,
    // 200 x 200 covers x 540 to 740 and y 260 to 460.
    outer->AddComponent<ui::Panel>()->SetClipping({0, 0}, {200, 200});
    GameObject* inner = GameObject::Create("Inner", outer);
    inner->transform()->SetLocalPosition({100, 0, 0});
    inner->AddComponent<ui::Panel>()->SetClipping({0, 0}, {100, 400});
    AddSprite(outer, "O", "o", {50, 50});
    AddSprite(inner, "I", "i", {50, 50});
    tw.Step();
    ASSERT_TRUE(backend.Find("o") && backend.Find("o")->clip);
    EXPECT_EQ(*backend.Find("o")->clip, (Rect{540, 260, 200, 200}));
    ASSERT_TRUE(backend.Find("i") && backend.Find("i")->clip);
    // The inner panel sits 100 to the right, so its own clip covers x 690 to 790 and y 160 to 560.
    // Cut with the outer one, that leaves x 690 to 740 and y 260 to 460, which is 50 x 200.
    EXPECT_EQ(*backend.Find("i")->clip, (Rect{690, 260, 50, 200}));
}

TEST_F(UiTest, EachRootIsDrawnOnlyByItsOwnCameraAndLoosePanelsByCamerasThatSeeTheirLayer) {
    // Root A holds no widgets. It is there so that a second UI camera exists which could wrongly
    // draw B's sprite again.
    Root("A", 10);
    ui::UIRoot* b = Root("B", 20);
    AddSprite(b->gameObject(), "BS", "b", {10, 10});
    GameObject* world = GameObject::Create("World");
    auto* mainCam = world->AddComponent<Camera>();
    // Clears the UI layer's bit and leaves the others set, so this camera draws the loose panel on
    // its own layer but nothing on the UI layer.
    mainCam->cullingMask = ~(1u << ui::kUILayer);
    GameObject* bar = GameObject::Create("Bar");
    bar->AddComponent<ui::Panel>();
    AddSprite(bar, "HP", "hp", {1, 0.2f});
    tw.Step();
    int b_count = 0, hp_count = 0;
    for (auto& it : backend.last) {
        // Adding the comparison counts one for each match. A sprite drawn by two cameras would
        // give 2, which a plain search with Find would not notice.
        b_count += it.sprite == "b";
        hp_count += it.sprite == "hp";
    }
    EXPECT_EQ(b_count, 1);
    EXPECT_EQ(hp_count, 1);
    // The loose panel is drawn in the world camera's units (100 pixels per unit at 3.6).
    EXPECT_NEAR(backend.Find("hp")->dst.width, 100, 0.01f);
}

TEST_F(UiTest, WhatARootHoldsIsDrawnByItsCameraAloneWhateverItIsMadeOf) {
    // A world camera seeing every layer, two roots, and below root A a world sprite and a
    // particle system on the UI layer (as named effects are): each drawn once, by A's camera.
    GameObject* world = GameObject::Create("World");
    world->AddComponent<Camera>();
    ui::UIRoot* a = Root("A", 10);
    Root("B", 20);
    GameObject* spriteGo = GameObject::Create("Loose", a->gameObject());
    // The layer is the one that both root cameras and the world camera could see, so layer masks
    // alone would let several cameras draw this sprite. Being below root A is what has to decide.
    spriteGo->SetLayer(ui::kUILayer);
    spriteGo->AddComponent<SpriteRenderer>()->sprite = "under_a";
    GameObject* fx = GameObject::Create("Fx", a->gameObject());
    fx->SetLayer(ui::kUILayer);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->burstCount = 1;
    ps->startSize = 10;
    GameObject* outside = GameObject::Create("Outside");
    outside->SetLayer(ui::kUILayer);
    outside->AddComponent<SpriteRenderer>()->sprite = "outside";
    tw.Step(2);
    // Captures the backend by reference, so each call counts in the newest finished frame. That
    // lets the same helper be used again after the camera has been switched off.
    auto count = [&](const std::string& sprite) {
        return std::count_if(backend.last.begin(), backend.last.end(),
                             [&](const DrawItem& it) { return it.sprite == sprite; });
    };
    EXPECT_EQ(count("under_a"), 1);
    // One root pixel is one design pixel at 1280x720: the sprite's 1x1 placeholder is 1 px.
    EXPECT_NEAR(backend.Find("under_a")->dst.width, 1, 1e-3f);
    EXPECT_GE(backend.last.size(), 2u);
    // Particles are not looked up by name. Whatever is left after taking away the two named
    // sprites is counted as particles, so any other item in the scene would upset this check.
    const size_t particles = backend.last.size() - count("under_a") - count("outside");
    EXPECT_EQ(particles, static_cast<size_t>(ps->particleCount())) << "each particle once";
    EXPECT_EQ(count("outside"), 1) << "outside every root: the cameras that see its layer and draw no root";

    // A root whose camera is off shows nothing, and no other camera stands in for it.
    a->camera->SetEnabled(false);
    tw.Step();
    EXPECT_EQ(count("under_a"), 0);
}

// One screen size and what a root should make of it. The view times the scale gives the screen
// again: 1280 x 960 at 0.75 is 960 x 720.
struct ScreenCase {
    int width, height;
    Vec2 view;    // a UI root's view in design pixels
    float scale;  // screen pixels per design pixel
};

// Joins the common fixture with a test parameter, so the body below runs once per screen case with
// its own new world.
class ScreenFitTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenFitTest, RootsShowTheWholeDesignAndAnchorsReachTheRealEdges) {
    const ScreenCase c = GetParam();
    backend.SetSize(c.width, c.height);
    ui::UIRoot* root = Root();
    // A top bar across the top, a button in the bottom-right corner, one in the centre.
    GameObject* bar = GameObject::Create("TopBar", root->gameObject());
    // Anchors are fractions of the parent and offsets are distances from them. Both anchors lie on
    // the top edge, from left to right, so the bar takes the full width and reaches 80 design
    // pixels down, whatever the screen ratio.
    auto* brt = bar->AddComponent<ui::RectTransform>();
    brt->anchorMin = {0, 1};
    brt->anchorMax = {1, 1};
    brt->offsetMin = {0, -80};
    brt->offsetMax = {0, 0};
    bar->AddComponent<ui::Sprite>()->SetSprite("bar");
    GameObject* corner = GameObject::Create("Corner", root->gameObject());
    auto* crt = corner->AddComponent<ui::RectTransform>();
    // Anchors and pivot are all the bottom-right corner, so the anchored position {-10, 10} is the
    // gap between the button's corner and the screen's. Its left edge lies 10 + 100 = 110 design
    // pixels from the right.
    crt->anchorMin = crt->anchorMax = {1, 0};
    crt->pivot = {1, 0};
    crt->SetSizeDelta({100, 60});
    crt->SetAnchoredPosition({-10, 10});
    corner->AddComponent<ui::Sprite>()->SetSprite("corner");
    int clicks = 0;
    // The collider is not fitted by hand. The layout sizes it from the rectangle, and the tap at
    // the end fails if it does not.
    corner->AddComponent<ui::Collider>();
    corner->AddComponent<ui::Button>()->AddOnClick([&] { ++clicks; });
    AddSprite(root->gameObject(), "Middle", "middle", {200, 100});
    // A world camera fits the height: 7.2 units high, as wide as the screen makes it.
    auto* worldCam = GameObject::Create("World")->AddComponent<Camera>();
    worldCam->cullingMask = ~(1u << ui::kUILayer);
    tw.Step();

    const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    EXPECT_NEAR(root->screenRect().width, c.view.x, 0.01f);
    EXPECT_NEAR(root->screenRect().height, c.view.y, 0.01f);
    EXPECT_NEAR(worldCam->viewSize().y, 7.2f, 1e-4f);
    // The height is fixed and the width follows the ratio: at 960 x 720 the view is 7.2 * 960 /
    // 720 = 9.6 units wide.
    EXPECT_NEAR(worldCam->viewSize().x, 7.2f * W / H, 1e-3f);
    // Compares with a tolerance, since scales such as 1.5 over a view of 1706.67 don't give exact
    // pixel values. The text names the widget in a failure message.
    auto near = [](const Rect& got, const Rect& want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 0.02f) << what;
        EXPECT_NEAR(got.y, want.y, 0.02f) << what;
        EXPECT_NEAR(got.width, want.width, 0.02f) << what;
        EXPECT_NEAR(got.height, want.height, 0.02f) << what;
    };
    ASSERT_TRUE(backend.Find("bar") && backend.Find("corner") && backend.Find("middle"));
    near(backend.Find("bar")->dst, {0, H - 80 * c.scale, W, 80 * c.scale}, "the top bar spans the top edge");
    near(backend.Find("corner")->dst, {W - 110 * c.scale, 10 * c.scale, 100 * c.scale, 60 * c.scale},
         "the corner button");
    near(backend.Find("middle")->dst, {W / 2 - 100 * c.scale, H / 2 - 50 * c.scale, 200 * c.scale, 100 * c.scale},
         "centred");
    // The button spans 110 to 10 design pixels from the right edge and 10 to 70 from the bottom,
    // so its centre is 60 from the right and 40 up. Both are scaled to screen pixels, as pointer
    // positions are.
    Tap({W - 60 * c.scale, 40 * c.scale});
    EXPECT_EQ(clicks, 1) << "the button takes its touches where it is drawn";
}

// Each scale is the smaller of width / 1280 and height / 720, so the whole design fits and the
// view grows along the other axis. For 2560 x 1080 that is the smaller of 2 and 1.5: scale 1.5,
// and a view of 2560 / 1.5 = 1706.67 by 720.
INSTANTIATE_TEST_SUITE_P(Ratios, ScreenFitTest,
                         ::testing::Values(ScreenCase{960, 720, {1280, 960}, 0.75f},       // 4:3
                                           ScreenCase{1280, 720, {1280, 720}, 1.0f},       // 16:9 design
                                           ScreenCase{1680, 720, {1680, 720}, 1.0f},       // 21:9
                                           ScreenCase{2560, 1080, {1706.67f, 720}, 1.5f},  // 21:9 (64:27)
                                           ScreenCase{1024, 768, {1280, 960}, 0.8f}));     // 4:3, larger

TEST_F(UiTest, AResizedScreenIsFollowedOnTheNextFrame) {
    ui::UIRoot* root = Root();
    GameObject* bar = GameObject::Create("TopBar", root->gameObject());
    auto* brt = bar->AddComponent<ui::RectTransform>();
    brt->anchorMin = {0, 1};
    brt->anchorMax = {1, 1};
    brt->offsetMin = {0, -50};
    brt->offsetMax = {0, 0};
    bar->AddComponent<ui::Sprite>()->SetSprite("bar");
    tw.Step();
    EXPECT_EQ(backend.Find("bar")->dst, (Rect{0, 670, 1280, 50}));
    backend.SetSize(1680, 720);
    tw.Step();
    // No object was touched after the first frame, so the change of screen size alone has to cause
    // the new layout. The height still gives scale 1, so the bar keeps its 50 pixels and only
    // widens to 1680.
    EXPECT_EQ(backend.Find("bar")->dst, (Rect{0, 670, 1680, 50}));
}

TEST_F(UiTest, ImagesFillHorizontallyVerticallyAndRadially) {
    ui::UIRoot* root = Root();
    auto* h = AddSprite(root->gameObject(), "H", "h", {200, 100});
    h->fillDirection = ui::FillDirection::Horizontal;
    h->SetFillAmount(0.25f);
    auto* v = AddSprite(root->gameObject(), "V", "v", {200, 100});
    v->fillDirection = ui::FillDirection::Vertical;
    v->invert = true;
    v->SetFillAmount(0.5f);
    auto* r = AddSprite(root->gameObject(), "R", "r", {100, 100});
    r->fillDirection = ui::FillDirection::Radial360;
    r->SetFillAmount(0.25f);
    tw.Step();
    const DrawItem* hi = backend.Find("h");
    ASSERT_TRUE(hi);
    // The full sprite would cover x 540 to 740. A fill of 0.25 keeps the left 50 pixels, and the
    // texture rectangle is cut by the same share so that the image is cropped and not squeezed.
    EXPECT_EQ(hi->dst, (Rect{540, 310, 50, 100}));
    EXPECT_EQ(hi->uv, (Rect{0, 0, 0.25f, 1}));
    const DrawItem* vi = backend.Find("v");
    EXPECT_EQ(vi->dst, (Rect{540, 360, 200, 50}));  // the top half
    EXPECT_EQ(vi->uv, (Rect{0, 0.5f, 1, 0.5f}));
    // A quarter pie clockwise from the top: the top-right quadrant only.
    float minX = 1e9f, minY = 1e9f;
    int columns = 0;
    for (auto& it : backend.last) {
        if (it.sprite != "r") continue;
        ++columns;
        minX = std::min(minX, it.dst.x);
        minY = std::min(minY, it.dst.y);
    }
    // The pie is recorded as many narrow slices that share one sprite name, so its shape is judged
    // by the lowest x and y of all of them.
    EXPECT_GT(columns, 10);
    EXPECT_GE(minX, 640 - 0.01f);
    EXPECT_GE(minY, 360 - 0.01f);

    h->SetFillAmount(1.7f);
    // Values outside 0 to 1 are clamped: 1.7 reads back as 1. A negative amount leaves nothing to
    // draw, so no item is recorded.
    EXPECT_EQ(h->fillAmount(), 1);
    h->SetFillAmount(-1);
    tw.Step();
    EXPECT_FALSE(backend.Find("h"));
}

TEST_F(UiTest, AnImageWithoutPathIsAPlainRectangleAndAMissingOneReadsAsMissing) {
    ui::UIRoot* root = Root();
    auto* plain = AddSprite(root->gameObject(), "Plain", "", {10, 10});
    auto* missing = AddSprite(root->gameObject(), "Missing", "Textures/NoSuchImage", {10, 10});
    tw.Step();
    EXPECT_FALSE(missing->hasImage());
    EXPECT_FALSE(plain->hasImage());
    // Both report no image, so only the recorded kind tells them apart. The indices rely on equal
    // depths being drawn in the order of creation, plain one first.
    ASSERT_EQ(backend.last.size(), 2u);
    EXPECT_EQ(backend.last[0].kind, DrawItem::Kind::Rect);
    EXPECT_EQ(backend.last[1].kind, DrawItem::Kind::Sprite);  // the backend draws its placeholder
}

// ---- labels ----

TEST_F(UiTest, LabelsBreakAtNewlinesWrapAtTheirWidthAndShrinkToFit) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("L", root->gameObject());
    auto* label = go->AddComponent<ui::Label>();
    label->fontSize = 20;
    // The text is two lines because of the newline, not because of a width. size() is read
    // straight afterwards, so it must be measured on demand without a frame.
    label->text = "《前线》\nV1.0";
    EXPECT_EQ(label->lines(), (std::vector<std::string>{"《前线》", "V1.0"}));
    EXPECT_NEAR(label->size().y, 48, 0.01f);  // two lines of 1.2 em

    // Chinese text measures about one em a glyph in the null backend.
    label->text = "名字太长了请重新输入";
    label->overflow = ui::Label::Overflow::Wrap;
    label->width = 100;
    auto lines = label->lines();
    ASSERT_EQ(lines.size(), 2u);
    // Ten glyphs of about 20 pixels make 200, twice the width of 100, so five fit on each line.
    // There are no spaces, so the break falls between glyphs.
    EXPECT_EQ(lines[0], "名字太长了");
    EXPECT_EQ(lines[1], "请重新输入");
    label->text = "one two three";  // Latin glyphs about 0.55 em
    label->width = 100;
    // At about 11 pixels a glyph, nine fit into 100. The break goes back to the last space, and
    // that space stays at the end of the first line.
    EXPECT_EQ(label->lines(), (std::vector<std::string>{"one two ", "three"}));

    label->text = "名字太长了请重新输入";
    label->overflow = ui::Label::Overflow::Shrink;
    label->width = 100;
    // On one line the text needs about 200 pixels and has 100, so the size is halved from 20 to
    // 10. The recorded item must carry the same reduced size.
    EXPECT_NEAR(label->effectiveFontSize(), 10, 0.01f);
    tw.Step();
    ASSERT_TRUE(backend.Find("名字太长了请重新输入"));
    EXPECT_NEAR(backend.Find("名字太长了请重新输入")->fontSize, 10, 0.01f);
}

// ---- touches ----

TEST_F(UiTest, TheColliderAloneDecidesWhetherAButtonGetsTouches) {
    ui::UIRoot* root = Root();
    int clicks = 0;
    ui::Button* b = AddButton(root->gameObject(), "B", {}, &clicks);
    auto* col = b->GetComponent<ui::Collider>();
    auto* sprite = b->GetComponent<ui::Sprite>();
    // clicksAfter is the running total and not the clicks of that case, so it reads 1, 1, 2, 2
    // over the four cases.
    struct Case {
        bool colliderOn;
        float alpha;
        int clicksAfter;
    };
    // A disabled look (alpha 0.6) with an enabled collider still clicks; an enabled look with a
    // disabled collider does not.
    for (Case c : {Case{true, 1.0f, 1}, Case{false, 0.6f, 1}, Case{true, 0.6f, 2}, Case{false, 1.0f, 2}}) {
        col->SetEnabled(c.colliderOn);
        sprite->color.a = c.alpha;
        Tap(Screen(0, 0));
        EXPECT_EQ(clicks, c.clicksAfter) << c.colliderOn << " " << c.alpha;
    }
    // Without a collider nothing arrives.
    col->SetEnabled(true);
    // The collider was switched on again first, so it is its absence and not its switch that stops
    // the next tap. The step lets the removal take effect before the pointer comes down.
    Object::Destroy(col);
    tw.Step();
    Tap(Screen(0, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TheTopmostColliderTakesThePress) {
    ui::UIRoot* root = Root("R1", 10);
    int low = 0, high = 0, panelHigh = 0, other = 0;
    AddButton(root->gameObject(), "Low", {}, &low, 1);
    AddButton(root->gameObject(), "High", {}, &high, 5);
    // Both buttons cover this point, and the one with the higher depth gets the press. The count
    // of the lower one stays 0, so a press goes to one button and is not passed on.
    Tap(Screen(10, 10));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);

    GameObject* panel = GameObject::Create("P", root->gameObject());
    panel->AddComponent<ui::Panel>()->depth = 1;
    AddButton(panel, "InPanel", {}, &panelHigh, -100);  // a child panel lies above its parent's widgets
    Tap(Screen(10, 10));
    EXPECT_EQ(panelHigh, 1);

    ui::UIRoot* over = Root("R2", 20);  // a root whose camera draws later covers the first
    // Moved 30 to the right, this button covers x -20 to 80. It hides the others at (10, 10) but
    // leaves x -45 free, where the panel button, which covers -50 to 50, still takes the press.
    AddButton(over->gameObject(), "Over", {30, 0}, &other);
    Tap(Screen(10, 10));
    EXPECT_EQ(other, 1);
    EXPECT_EQ(panelHigh, 1);
    Tap(Screen(-45, 0));  // outside the covering button
    EXPECT_EQ(panelHigh, 2);

    // The list runs from front to back: Over, InPanel, High, Low. It holds every collider under
    // the point, while a press uses the first.
    auto hits = ui::EventSystem::RaycastAll(Screen(10, 10));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0]->name(), "Over");
    EXPECT_EQ(hits[1]->name(), "InPanel");
    EXPECT_EQ(hits[3]->name(), "Low");
}

TEST_F(UiTest, ACollidedObjectClippedAwayByItsPanelTakesNoTouch) {
    ui::UIRoot* root = Root();
    GameObject* clip = GameObject::Create("Clip", root->gameObject());
    clip->AddComponent<ui::Panel>()->SetClipping({0, 0}, {100, 100});
    int inside = 0, outside = 0;
    AddButton(clip, "In", {0, 0}, &inside);
    // The clip reaches 50 from the centre, and this button spans y 150 to 250, so it lies wholly
    // outside. Its collider is enabled and is tapped right in its middle; the clip alone turns the
    // touch away.
    AddButton(clip, "Out", {0, 200}, &outside);
    Tap(Screen(0, 0));
    Tap(Screen(0, 200));
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiTest, ClickNeedsTheReleaseOverTheSameColliderWithoutADrag) {
    ui::UIRoot* root = Root();
    int a = 0, b = 0;
    AddButton(root->gameObject(), "A", {-100, 0}, &a);
    AddButton(root->gameObject(), "B", {100, 0}, &b);

    // Down, move and up are sent in separate frames, so each stage of the press can be checked
    // before the next one arrives.
    tw.PointerDown(Screen(-100, 0));
    tw.Step();
    EXPECT_EQ(ui::EventSystem::pressedObject()->name(), "A");
    tw.PointerUp(Screen(100, 0));  // released over another button
    tw.Step();
    // Neither button may count: the first saw no release and the second saw no press.
    EXPECT_EQ(a + b, 0);

    tw.PointerDown(Screen(-100, 0));
    tw.Step();
    tw.MovePointer(Screen(-100, 30));  // a drag, back again before the release
    tw.Step();
    // Moving 30 pixels passes the drag threshold. Going back to the start does not undo the drag,
    // so the release over the same button gives no click.
    EXPECT_TRUE(ui::EventSystem::isDragging());
    tw.PointerUp(Screen(-100, 0));
    tw.Step();
    EXPECT_EQ(a, 0);

    tw.PointerDown(Screen(-100, 0));
    tw.Step();
    tw.MovePointer(Screen(-100, 5));  // within the threshold
    tw.Step();
    tw.PointerUp(Screen(-100, 5));
    tw.Step();
    // A move of 5 pixels stays a press, so this is the first of the three attempts that counts.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(ui::EventSystem::pressedObject(), nullptr);
}

TEST_F(UiTest, PressedButtonsScaleUpInRealTimeAndBack) {
    ui::UIRoot* root = Root();
    int clicks = 0;
    ui::Button* b = AddButton(root->gameObject(), "B", {}, &clicks);
    // With a time scale of 0 game time stands still. The button must still grow and shrink,
    // because menus are used while the game is paused.
    tw.world().SetTimeScale(0);
    tw.PointerDown(Screen(0, 0));
    tw.StepSeconds(0.2);
    EXPECT_TRUE(b->isPressed());
    EXPECT_NEAR(b->transform()->localScale().x, 1.05f, 1e-5f);
    tw.PointerUp(Screen(0, 0));
    tw.StepSeconds(0.2);
    EXPECT_FALSE(b->isPressed());
    // Compared exactly, so the animation has to end on the original scale. A remainder from easing
    // would add up over many presses.
    EXPECT_EQ(b->transform()->localScale(), Vec3::one());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AClickThatDestroysItsButtonStopsTheRemainingCallbacks) {
    ui::UIRoot* root = Root();
    int clicks = 0, after = 0;
    ui::Button* b = AddButton(root->gameObject(), "B", {}, &clicks);
    // Callbacks run in the order they were added: the counter, this one, then the last. Once the
    // button is destroyed the loop must stop, so after stays 0.
    b->AddOnClick([b] { Object::Destroy(b->gameObject()); });
    b->AddOnClick([&] { ++after; });
    Tap(Screen(0, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 0);
}

TEST_F(UiTest, AnErrorInAClickHandlerIsLoggedAndTheFrameGoesOn) {
    ui::UIRoot* root = Root();
    int clicks = 0;
    ui::Button* b = AddButton(root->gameObject(), "B", {}, &clicks);
    // Inserted at the front so that it throws before the counting callback is reached.
    b->onClick.insert(b->onClick.begin(), [] { throw std::runtime_error("handler failed"); });
    Tap(Screen(0, 0));
    EXPECT_TRUE(tw.LogContains("handler failed"));
    // The press must be cleared even though the handler threw, or the next press would start from
    // the state of this one.
    EXPECT_EQ(ui::EventSystem::pressedObject(), nullptr);
}

// ---- grid ----

struct GridCase {
    ui::Grid::Arrangement arrangement;
    int maxPerLine;
    ui::Pivot pivot;
    std::vector<Vec3> expected;  // of five children, cells 100 x 50
};

class GridTest : public UiTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, RepositionPlacesTheChildrenInCells) {
    const auto& c = GetParam();
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("Grid", root->gameObject());
    auto* grid = go->AddComponent<ui::Grid>();
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.maxPerLine;
    grid->pivot = c.pivot;
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    std::vector<GameObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(GameObject::Create("C" + std::to_string(i), go));
    // Called directly, so the positions can be read at once and no frame is needed.
    grid->Reposition();
    for (size_t i = 0; i < kids.size(); ++i)
        EXPECT_EQ(kids[i]->transform()->localPosition(), c.expected[i]) << "child " << i;
}

// With a limit of 2, horizontal child i goes to column i % 2 and row i / 2, so child 3 is at (100,
// -50); vertical swaps the two roles. A limit of 0 keeps everything on one line. Centring shifts
// the block by half the distance from first to last: four steps of 100 give -200, and four of 50
// give +100.
INSTANTIATE_TEST_SUITE_P(Layouts, GridTest,
                         ::testing::Values(GridCase{ui::Grid::Arrangement::Horizontal,
                                                    0,
                                                    ui::Pivot::TopLeft,
                                                    {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}}},
                                           GridCase{ui::Grid::Arrangement::Horizontal,
                                                    2,
                                                    ui::Pivot::TopLeft,
                                                    {{0, 0, 0}, {100, 0, 0}, {0, -50, 0}, {100, -50, 0}, {0, -100, 0}}},
                                           GridCase{ui::Grid::Arrangement::Vertical,
                                                    2,
                                                    ui::Pivot::TopLeft,
                                                    {{0, 0, 0}, {0, -50, 0}, {100, 0, 0}, {100, -50, 0}, {200, 0, 0}}},
                                           GridCase{ui::Grid::Arrangement::Horizontal,
                                                    0,
                                                    ui::Pivot::Center,
                                                    {{-200, 0, 0}, {-100, 0, 0}, {0, 0, 0}, {100, 0, 0}, {200, 0, 0}}},
                                           GridCase{ui::Grid::Arrangement::Vertical,
                                                    0,
                                                    ui::Pivot::Center,
                                                    {{0, 100, 0}, {0, 50, 0}, {0, 0, 0}, {0, -50, 0}, {0, -100, 0}}}));

TEST_F(UiTest, GridSkipsInactiveChildrenAndChildrenBeingDestroyed) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("Buttons", root->gameObject());
    auto* grid = go->AddComponent<ui::Grid>();
    grid->cellWidth = 100;
    grid->pivot = ui::Pivot::Center;
    GameObject* a = GameObject::Create("Menu", go);
    GameObject* next = GameObject::Create("NextButton", go);
    GameObject* replay = GameObject::Create("Replay", go);
    GameObject* hidden = GameObject::Create("Hidden", go, false);
    grid->Reposition();
    // Three active children at 100 apart and centred stand at -100, 0 and 100. Had the hidden one
    // been counted, the first would be at -150.
    EXPECT_EQ(a->transform()->localPosition().x, -100);
    Object::Destroy(next);  // removed, then re-arranged in the same frame
    grid->Reposition();
    // The destroyed button still awaits its removal at the end of the frame, but the grid must
    // leave it out already. Two children are left, so they stand at -50 and 50.
    EXPECT_EQ(a->transform()->localPosition().x, -50);
    EXPECT_EQ(replay->transform()->localPosition().x, 50);
    EXPECT_EQ(grid->GetChildList().size(), 2u);
    grid->hideInactive = false;
    // Menu, Replay and Hidden. Turning the filter off brings back inactive children, but not the
    // one being destroyed.
    EXPECT_EQ(grid->GetChildList().size(), 3u);
    (void)hidden;
}

// ---- scroll view ----

class ScrollTest : public UiTest {
protected:
    // A 300 x 200 view over ten rows of 60. The content is 600 high, so it can travel 600 - 200 =
    // 400 before the last row's bottom meets the bottom of the view.
    ui::ScrollView* view = nullptr;
    GameObject* content = nullptr;
    int clicks = 0;
    void SetUp() override {
        // The base has to run first, since it attaches the backend.
        UiTest::SetUp();
        ui::UIRoot* root = Root();
        GameObject* go = GameObject::Create("Scroll", root->gameObject());
        go->AddComponent<ui::Panel>()->SetClipping({0, 0}, {300, 200});
        content = GameObject::Create("Content", go);
        // Ten rows of 60 from the top of the view down.
        for (int i = 0; i < 10; ++i) {
            // Row 0 is centred at 70 and so reaches up to 100, the top edge of the view. Row 9 is
            // centred at 70 - 540 = -470 and ends at -500. All rows share one click counter.
            auto* b = AddButton(content, ("Row" + std::to_string(i)).c_str(), {0, 70.0f - 60 * i, 0}, &clicks);
            b->GetComponent<ui::Sprite>()->SetDimensions(300, 60);
            b->GetComponent<ui::Collider>()->FitToWidget();
        }
        // Added after the content exists and without naming it. The first scroll test checks that
        // the view has found the content object by itself.
        view = go->AddComponent<ui::ScrollView>();
    }
    // Moves in equal parts, one a frame, so the speed is the distance divided by steps. The
    // release follows the last move without a pause, which is what lets a fling start. steps must
    // be at least 1.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        tw.PointerDown(from);
        tw.Step();
        for (int i = 1; i <= steps; ++i) {
            tw.MovePointer(from + (to - from) * (static_cast<float>(i) / steps));
            tw.Step();
        }
        tw.PointerUp(to);
        tw.Step();
    }
    // Grows as the content moves up to show later rows: 0 is the top of the list and 400 its end.
    float Y() const { return content->transform()->localPosition().y; }
};

TEST_F(ScrollTest, DraggingMovesTheContentAlongItsAxisAndCancelsTheClick) {
    EXPECT_EQ(view->content.get(), content);
    EXPECT_EQ(view->ConstrainOffset(), Vec2(0, 0));
    Drag(Screen(0, 0), Screen(50, 100));
    // The distance up to the drag threshold does not move the content, so it ends short of the
    // pointer by about that much. The tolerance of 15 leaves room for motion in the release frame.
    EXPECT_NEAR(Y(), 100 - ui::EventSystem::kDragThreshold, 15);
    EXPECT_EQ(content->transform()->localPosition().x, 0);  // vertical only
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(view->isSpringing());  // inside the bounds: it stays
}

TEST_F(ScrollTest, ReleasedBeyondTheEdgeItSpringsBackOverTimeEvenWhenPaused) {
    tw.world().SetTimeScale(0);
    Drag(Screen(0, 0), Screen(0, -150));  // pulls the first row down past the top
    float pulled = Y();
    // The list already stands at its top, so pulling down leads outside the bounds. It follows,
    // but by less than the 150 the pointer moved.
    EXPECT_LT(pulled, -40);
    EXPECT_GT(pulled, -150);  // resisted beyond the edge
    EXPECT_TRUE(view->isSpringing());
    tw.Step(3);
    EXPECT_GT(Y(), pulled);
    EXPECT_LT(Y(), 0);  // not there at once
    tw.StepSeconds(1);
    // Compared exactly: the spring must finish on the edge and switch itself off, not creep
    // towards it for ever.
    EXPECT_EQ(Y(), 0);
    EXPECT_FALSE(view->isSpringing());

    // The other end: the last row's bottom comes back to the view's bottom.
    Drag(Screen(0, 0), Screen(0, 600), 10);
    tw.StepSeconds(1.5);
    ui::ScrollView* v = view;
    engine::Rect b = v->ContentBounds();
    // The view reaches from -100 to 100, so content resting on its far end has its lower edge at
    // -100. The drag aimed at 600, well past the 400 available.
    EXPECT_NEAR(b.y, -100, 0.5f);
    // Goes back to the top at once. No step comes between this call and the check.
    view->ResetPosition();
    EXPECT_EQ(Y(), 0);
}

TEST_F(ScrollTest, AFlingGoesOnAfterTheReleaseAndSlowsToAStop) {
    Drag(Screen(0, 0), Screen(0, 100), 5);  // 20 px a frame: 1200 px a second
    float released = Y();
    EXPECT_TRUE(view->isFlinging());
    std::vector<float> ys{released};
    // Ninety frames are one and a half seconds, long enough for the fling to die out. The last two
    // positions are then compared exactly, so it must have stopped and not merely slowed.
    for (int i = 0; i < 90; ++i) {
        tw.Step();
        ys.push_back(Y());
    }
    EXPECT_GT(ys[1], released + 5);  // it goes on at the pointer's speed
    // Each step is shorter than the one before until it stops.
    for (size_t i = 2; i < 20; ++i) EXPECT_LE(ys[i] - ys[i - 1], ys[i - 1] - ys[i - 2] + 1e-3f) << i;
    EXPECT_FALSE(view->isFlinging());
    EXPECT_EQ(ys.back(), ys[ys.size() - 2]);
    EXPECT_GT(ys.back() - released, 100);  // drifted well beyond where it was let go
    EXPECT_LE(ys.back(), 400.01f);         // and not past the end of the content
}

TEST_F(ScrollTest, HeldStillBeforeTheReleaseItDoesNotFling) {
    tw.PointerDown(Screen(0, 0));
    tw.Step();
    for (int i = 1; i <= 5; ++i) {
        tw.MovePointer(Screen(0, 20.0f * i));
        tw.Step();
    }
    // Ten frames without movement use up the speed of the drag, so the later release has none to
    // pass on. The distance dragged is the same as in the fling test.
    tw.Step(10);  // held still
    tw.PointerUp(Screen(0, 100));
    tw.Step();
    float released = Y();
    tw.Step(30);
    EXPECT_FALSE(view->isFlinging());
    EXPECT_EQ(Y(), released);
}

TEST_F(ScrollTest, AFlingThatCrossesTheEndSpringsBackInside) {
    Drag(Screen(0, 0), Screen(0, 300), 5);  // 60 px a frame towards the end (400 px away)
    // Three seconds cover the rest of the way, the run past the edge and the spring back. At 60
    // pixels a frame with about 100 left, the fling is sure to reach the end.
    tw.StepSeconds(3);
    EXPECT_FALSE(view->isFlinging());
    EXPECT_FALSE(view->isSpringing());
    EXPECT_NEAR(view->ContentBounds().y, -100, 0.5f);  // the last row's bottom on the view's bottom
}

TEST_F(ScrollTest, MomentumSwitchedOffStopsAtTheRelease) {
    // Zero means no momentum, not a glide that never slows down. The content must stay where it
    // was let go.
    view->momentumDeceleration = 0;
    Drag(Screen(0, 0), Screen(0, 100), 5);
    float released = Y();
    tw.Step(20);
    EXPECT_FALSE(view->isFlinging());
    EXPECT_EQ(Y(), released);
}

// ---- spring mover ----

TEST_F(UiTest, ASpringMoverEasesToItsTargetAndFinishesOnce) {
    GameObject* map = GameObject::Create("Map");
    int finished = 0;
    // Attaches the mover to a plain object without any root. The last argument is the strength,
    // used as the rate in the decay checked below.
    auto* sp = ui::SpringPosition::Begin(map, {-400, 100, 0}, 8);
    sp->onFinished = [&] { ++finished; };
    tw.world().SetTimeScale(0);  // it moves on real time
    std::vector<float> xs{0};
    for (int i = 0; i < 10; ++i) {
        tw.Step();
        xs.push_back(map->transform()->localPosition().x);
    }
    // Fast at first, slower as it nears: 1 - e^(-8/60) of the remaining way each frame.
    EXPECT_NEAR(xs[1], -400 * (1 - std::exp(-8.0f / 60)), 0.5f);
    // x falls towards the target, so the earlier value minus the later one is the positive length
    // of a step. Each one must be shorter than the one before.
    for (size_t i = 2; i < xs.size(); ++i) EXPECT_LT(xs[i - 1] - xs[i], xs[i - 2] - xs[i - 1]) << i;
    tw.StepSeconds(2);
    // An exponential approach never quite arrives by itself, so the exact match shows that the
    // mover sets the target at the end. It then disables itself, which keeps onFinished from being
    // called again.
    EXPECT_EQ(map->transform()->localPosition(), Vec3(-400, 100, 0));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sp->enabled());
    tw.StepSeconds(1);
    EXPECT_EQ(finished, 1);

    // Begun again from there, it goes to the new target; disabled, it stops where it is.
    ui::SpringPosition::Begin(map, {0, 100, 0}, 8);
    // The result of the second Begin is not kept, yet sp is used to stop the motion. That works
    // because Begin uses the mover already on the object again instead of adding another.
    tw.Step(5);
    sp->SetEnabled(false);
    float stopped = map->transform()->localPosition().x;
    EXPECT_GT(stopped, -400);
    EXPECT_LT(stopped, 0);
    tw.Step(10);
    EXPECT_EQ(map->transform()->localPosition().x, stopped);
}

// ---- input field ----

TEST_F(UiTest, InputFieldCountsCodePointsAgainstItsLimitAndReports) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("InputField", root->gameObject());
    go->AddComponent<ui::Sprite>()->SetDimensions(300, 60);
    go->AddComponent<ui::Collider>()->FitToWidget();
    GameObject* text = GameObject::Create("Label", go);
    auto* label = text->AddComponent<ui::Label>();
    auto* field = go->AddComponent<ui::InputField>();
    field->defaultText = "请输入名字";
    // The limit counts code points, not bytes. The value "前线ab" has four of them, though it takes
    // eight bytes in UTF-8.
    field->characterLimit = 4;
    std::vector<std::string> changes, submits;
    field->onChange.push_back([&](const std::string& v) { changes.push_back(v); });
    field->onSubmit.push_back([&](const std::string& v) { submits.push_back(v); });
    tw.Step();
    EXPECT_EQ(label->text, "请输入名字");

    Tap(Screen(0, 0));
    EXPECT_TRUE(field->isSelected());
    EXPECT_EQ(ui::InputField::selection(), field);
    // The default text shows only while the field is empty and not selected, so selecting it
    // clears the label.
    EXPECT_EQ(label->text, "");
    field->Insert("前线");
    field->Insert("ab");
    field->Insert("c");  // over the limit
    // The insert over the limit is dropped whole and reports nothing, so no entry for it appears
    // in the list of changes below.
    EXPECT_EQ(field->value(), "前线ab");
    field->Backspace();
    EXPECT_EQ(field->value(), "前线a");
    field->SetValue("一二三四五");
    // Setting a longer value cuts it to the first four code points instead of refusing it, unlike
    // an insert into a full field.
    EXPECT_EQ(field->value(), "一二三四");
    field->Submit();
    tw.Step();
    EXPECT_EQ(label->text, "一二三四");
    EXPECT_EQ(changes, (std::vector<std::string>{"前线", "前线ab", "前线a", "一二三四"}));
    EXPECT_EQ(submits, std::vector<std::string>{"一二三四"});
    field->SetValue("一二三四");  // unchanged: no report
    EXPECT_EQ(changes.size(), 4u);
    field->Backspace();
    field->Backspace();
    field->Backspace();
    field->Backspace();
    field->Backspace();  // empty already
    // Four calls remove four characters of three bytes each, so a call takes away a whole
    // character. The fifth finds the field empty and does nothing.
    EXPECT_EQ(field->value(), "");
    go->SetActive(false);
    // Deactivating the object gives up the selection, so later keyboard input does not go to a
    // hidden field.
    EXPECT_EQ(ui::InputField::selection(), nullptr);
}

TEST_F(UiTest, KeyboardTextReachesOnlyTheSelectedField) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("InputField", root->gameObject());
    go->AddComponent<ui::Sprite>()->SetDimensions(300, 60);
    go->AddComponent<ui::Collider>()->FitToWidget();
    auto* field = go->AddComponent<ui::InputField>();
    std::vector<std::string> submits;
    field->onSubmit.push_back([&](const std::string& v) { submits.push_back(v); });
    tw.Step();
    tw.Type("ignored");  // nothing selected yet
    tw.Step();
    // Text typed while nothing is selected is thrown away. It is not kept for the field that is
    // selected next.
    EXPECT_EQ(field->value(), "");
    Tap(Screen(0, 0));
    tw.Type("玩家x");
    tw.Step();
    tw.PressBackspace();
    // Sent in the same frame as the backspace. The backspace has to be applied first: it removes
    // the x and then the 7 is added. The other way round would leave the x in place.
    tw.Type("7");
    tw.Step();
    EXPECT_EQ(field->value(), "玩家7");
    tw.PressReturn();
    tw.Step();
    EXPECT_EQ(submits, std::vector<std::string>{"玩家7"});
}

// A field selected from code while its object was never active is no longer the selection once
// it is destroyed, and later keyboard text goes nowhere.
TEST_F(UiTest, ADestroyedFieldIsNoLongerSelected) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("HiddenField", root->gameObject(), /*active=*/false);
    auto* field = go->AddComponent<ui::InputField>();
    // Selecting works on an inactive object too. Since the object was never active, no
    // deactivation will clear the selection, so the destruction has to.
    field->Select(true);
    ASSERT_EQ(ui::InputField::selection(), field);
    Object::Destroy(go);
    tw.Step();
    EXPECT_EQ(ui::InputField::selection(), nullptr);
    // No check follows the input. The frame only has to get through it without reaching for the
    // destroyed field.
    tw.Type("x");
    tw.PressBackspace();
    tw.Step();
}

// ---- slider ----

TEST_F(UiTest, SliderShowsItsValueAndFollowsThePointer) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("Slider", root->gameObject());
    // The collider gives the slider its track: a centre and a size, here x from -100 to 100.
    go->AddComponent<ui::Collider>()->SetBox({0, 0}, {200, 20});
    auto* fg = AddSprite(go, "Fg", "fg", {200, 20});
    // Pivoted at its left edge and placed at the start of the track, so a change of width moves
    // only the right end.
    fg->pivot = ui::Pivot::Left;
    fg->gameObject()->transform()->SetLocalPosition({-100, 0, 0});
    auto* filled = AddSprite(go, "Fill", "fill", {200, 20});
    // A sprite with a fill direction is driven through its fill amount, while one without is
    // driven through its width. The second slider checks the first way, and that the width stays
    // 200.
    filled->fillDirection = ui::FillDirection::Horizontal;
    GameObject* thumb = GameObject::Create("Thumb", go);
    auto* widthSlider = go->AddComponent<ui::Slider>();
    widthSlider->foreground = Ref<ui::Widget>::From(static_cast<ui::Widget*>(fg));
    widthSlider->thumb = thumb->ref();
    GameObject* other = GameObject::Create("Other", root->gameObject());
    auto* fillSlider = other->AddComponent<ui::Slider>();
    fillSlider->foreground = Ref<ui::Widget>::From(static_cast<ui::Widget*>(filled));

    std::vector<float> seen;
    widthSlider->onChange.push_back([&](float v) { seen.push_back(v); });
    widthSlider->SetValue(0.25f);
    // A quarter of the full width of 200 is 50. The thumb goes to the same point on the track:
    // -100 + 0.25 * 200 = -50.
    EXPECT_EQ(fg->width, 50);
    EXPECT_EQ(thumb->transform()->localPosition().x, -50);
    fillSlider->SetValue(1.5f);
    // Clamped to the range 0 to 1 and read back as 1.
    EXPECT_EQ(fillSlider->value(), 1);
    fillSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(filled->fillAmount(), 0.4f);
    EXPECT_EQ(filled->width, 200);

    Tap(Screen(50, 0));  // three quarters along
    // The tap at x 50 is 150 along a track of 200, so 0.75. It is handled like a value set from
    // code and reported through onChange.
    EXPECT_FLOAT_EQ(widthSlider->value(), 0.75f);
    widthSlider->numberOfSteps = 3;
    widthSlider->SetValue(0.3f);
    // Three steps allow 0, 0.5 and 1, and 0.3 is nearest to 0.5. The report carries the rounded
    // value, as the last entry of seen shows.
    EXPECT_FLOAT_EQ(widthSlider->value(), 0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 0.5f}));
}

// ---- tweens on widgets ----

TEST_F(UiTest, WidgetsAndPanelsFadeThroughTweens) {
    ui::UIRoot* root = Root();
    GameObject* go = GameObject::Create("P", root->gameObject());
    auto* panel = go->AddComponent<ui::Panel>();
    auto* s = AddSprite(go, "S", "s", {10, 10});
    panel->alpha = 0;
    Tween::Fade(panel, 1, 0.2f);
    Tween::Fade(s, 0.5f, 0.2f);
    // Slightly longer than the 0.2 second fades, so both have ended and their targets can be
    // compared exactly.
    tw.StepSeconds(0.25);
    EXPECT_EQ(panel->alpha, 1);
    EXPECT_EQ(s->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(backend.Find("s")->color.a, 0.5f);
}

// ---- canvas-style widgets ----

TEST_F(UiTest, CanvasRectsFollowAnchorsOffsetsAndPivot) {
    GameObject* cgo = GameObject::Create("Canvas");
    auto* canvas = cgo->AddComponent<ui::Canvas>();
    // The object has no camera child, unlike the roots made by the helper, so the canvas has to
    // create one itself.
    ASSERT_TRUE(canvas->camera);  // made its own
    GameObject* panel = GameObject::Create("Panel", cgo);
    auto* prt = panel->AddComponent<ui::RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};
    prt->offsetMin = {0, 0};
    prt->offsetMax = {0, -64};  // the top edge 64 down
    GameObject* img = GameObject::Create("Image", panel);
    auto* rt = img->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};  // top-left corner
    rt->pivot = {0, 1};
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({10, -10});
    auto* image = img->AddComponent<ui::Image>();
    image->SetImage("cimg");
    int clicks = 0;
    img->AddComponent<ui::Collider>();
    img->AddComponent<ui::Button>()->AddOnClick([&] { ++clicks; });
    tw.Step();
    // The rectangle is measured from the pivot, not from the parent. The height is 720 - 64 = 656,
    // so with a central pivot it starts at -328.
    EXPECT_EQ(prt->rect(), (Rect{-640, -328, 1280, 656}));
    ASSERT_TRUE(backend.Find("cimg"));
    EXPECT_EQ(backend.Find("cimg")->dst, (Rect{10, 546, 200, 100}));  // screen: 720 - 64 - 10 - 100
    EXPECT_EQ(rt->anchoredPosition(), Vec2(10, -10));
    // Inside the image, which covers x 10 to 210 and y 546 to 646.
    Tap({100, 600});
    EXPECT_EQ(clicks, 1);

    // A canvas group fades its part of the tree and can stop its touches.
    auto* group = panel->AddComponent<ui::CanvasGroup>();
    group->alpha = 0.5f;
    group->blocksRaycasts = false;
    // The count stays at 1 because the group now lets touches through. The tap still runs a frame,
    // so the recorded alpha below is already the faded one.
    Tap({100, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(backend.Find("cimg")->color.a, 0.5f);
    EXPECT_FLOAT_EQ(image->finalAlpha(), 0.5f);
}

TEST_F(UiTest, CanvasesDrawAboveTheirWorldCameraAndNestedOnesBySortingOrder) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* mainCam = camGo->AddComponent<Camera>();
    mainCam->depth = 3;
    GameObject* cgo = GameObject::Create("Canvas");
    auto* canvas = cgo->AddComponent<ui::Canvas>();
    canvas->SetWorldCamera(mainCam);
    // Between 3 and 4: the canvas is drawn after its world camera but before a camera at the next
    // whole depth.
    EXPECT_GT(canvas->camera->depth, 3);
    EXPECT_LT(canvas->camera->depth, 4);
    GameObject* a = GameObject::Create("A", cgo);
    auto* ca = a->AddComponent<ui::Canvas>();
    AddSprite(a, "SA", "a", {10, 10});
    GameObject* b = GameObject::Create("B", cgo);
    auto* cb = b->AddComponent<ui::Canvas>();
    AddSprite(b, "SB", "b", {10, 10});
    EXPECT_FALSE(ca->camera);  // nested canvases use the top one's camera
    ca->SetSortingOrder(11);
    cb->SetSortingOrder(10);
    tw.Step();
    // a was created first, so only the sorting order of 10 against 11 can put b before it. Raising
    // b to 12 then turns the two round.
    EXPECT_LT(backend.IndexOf("b"), backend.IndexOf("a"));
    cb->SetSortingOrder(12);
    tw.Step();
    EXPECT_GT(backend.IndexOf("b"), backend.IndexOf("a"));
    ca->SetEnabled(false);
    tw.Step();
    EXPECT_EQ(backend.IndexOf("a"), -1);
}

TEST_F(UiTest, LayoutGroupStacksTheChildRectsFromTheTopLeft) {
    GameObject* cgo = GameObject::Create("Canvas");
    cgo->AddComponent<ui::Canvas>();
    GameObject* list = GameObject::Create("List", cgo);
    auto* lrt = list->AddComponent<ui::RectTransform>();
    lrt->SetSizeDelta({300, 400});
    auto* group = list->AddComponent<ui::LayoutGroup>();
    group->spacing = 10;
    group->paddingLeft = 5;
    group->paddingTop = 20;
    // The rows are 50, 60 and 70 high. Different heights show that each row is placed by the real
    // sizes of those above it and not by a fixed step.
    std::vector<ui::RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject* row = GameObject::Create("Row" + std::to_string(i), list);
        auto* rt = row->AddComponent<ui::RectTransform>();
        rt->SetSizeDelta({100, 50.0f + 10 * i});
        rows.push_back(rt);
    }
    GameObject::Create("Off", list, false)->AddComponent<ui::RectTransform>();
    // Runs the layout at once, without a frame.
    ui::LayoutTree(cgo);
    // Local positions (pivot centre) inside the 300 x 400 list centred on the canvas.
    EXPECT_EQ(rows[0]->transform()->localPosition(), Vec3(-150 + 5 + 50, 200 - 20 - 25, 0));
    EXPECT_EQ(rows[1]->transform()->localPosition(), Vec3(-95, 200 - 20 - 50 - 10 - 30, 0));
    EXPECT_EQ(rows[2]->transform()->localPosition(), Vec3(-95, 200 - 20 - 50 - 10 - 60 - 10 - 35, 0));
    group->direction = ui::LayoutGroup::Direction::Horizontal;
    ui::LayoutTree(cgo);
    // Horizontally the widths add up: the left edge -150, padding 5, row 0 of 100, spacing 10 and
    // half of row 1 give 15. The y now depends only on the top padding and the row's own half
    // height: 200 - 20 - 30 = 150.
    EXPECT_EQ(rows[1]->transform()->localPosition().x, -150 + 5 + 100 + 10 + 50);
    EXPECT_EQ(rows[1]->transform()->localPosition().y, 200 - 20 - 30);
}

// ---- kept orders and layouts ----

// What a root's kept order and layout say: the order's entries and, for every object below the
// root, where it is and how large its widget, collider and rectangle are.
struct Seen {
    // The pointers are compared for identity and never followed, so an entry may outlive its
    // widget. Whether there is a clip is kept apart from the clip itself, so that no clip and an
    // empty clip rectangle do not look alike.
    struct Entry {
        const void* widget;
        const void* collider;
        float alpha;
        bool clipped;
        Rect clip;
        bool operator==(const Entry&) const = default;
    };
    // Parts an object does not have stay at zero, so adding or removing one of them usually shows
    // as a difference in size as well.
    struct Placed {
        std::string name;
        Vec3 position;
        Vec2 widgetSize, boxCenter, boxSize;
        Rect rect;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Entry> order;
    std::vector<Placed> layout;
    bool operator==(const Seen&) const = default;
};

// Writes the object first and then its children in sibling order. Since the result is a flat list,
// a changed order of siblings changes the list, but a new parent may not.
void Place(GameObject* go, std::vector<Seen::Placed>& out) {
    Seen::Placed p{go->name(), go->transform()->localPosition(), {}, {}, {}, {}};
    if (auto* w = go->GetComponent<ui::Widget>()) p.widgetSize = {w->width, w->height};
    // The comma joins both assignments into one statement, so the condition covers the two of
    // them.
    if (auto* c = go->GetComponent<ui::Collider>()) p.boxCenter = c->center, p.boxSize = c->size;
    if (auto* rt = go->GetComponent<ui::RectTransform>()) p.rect = rt->rect();
    out.push_back(p);
    for (Transform* t : go->transform()->children()) Place(t->gameObject(), out);
}

// Takes a copy of the current state that later changes can't touch. The order is asked for before
// positions are read: the cases marked kUndone run no frame, so that call has to bring the layout
// up to date first.
Seen Look(ui::UIRoot* root) {
    Seen seen;
    for (const auto& e : ui::KeptOrder(root, *root->camera))
        seen.order.push_back({e.widget, e.collider, e.alpha, e.clip.has_value(), e.clip.value_or(Rect{})});
    Place(root->gameObject(), seen.layout);
    return seen;
}

// The scene every change below starts from.
struct KeptScene {
    // The pointers are borrowed from the world, which owns the objects. A case may destroy some of
    // them, so after a change the test uses only the root and the outside object.
    ui::UIRoot* root;
    GameObject *box, *a, *b, *holder, *c, *group, *front, *corner, *list, *tag, *badge, *outside;
};

struct KeptCase {
    // The name goes into the trace of a failing check. The change is a plain function pointer, so
    // the lambdas in the table can't capture and must reach everything through their two
    // parameters.
    const char* change;
    void (*apply)(KeptScene&, RecordingBackend&);
    // kUndone: the layout puts back what the change wrote; kFrame: the change shows from the
    // next frame on (a frame runs before the look).
    int flags = 0;
};
// Separate bits, tested with a mask, so a case could carry both.
constexpr int kUndone = 1, kFrame = 2;

class KeptTest : public UiTest {
protected:
    KeptScene Build() {
        KeptScene s{};
        s.root = Root();
        GameObject* r = s.root->gameObject();
        s.box = GameObject::Create("Box", r);
        auto* box = s.box->AddComponent<ui::Panel>();
        box->depth = 1;
        box->SetClipping({0, 0}, {400, 300});
        s.a = AddSprite(s.box, "A", "a", {40, 40}, {-100, 0}, 0)->gameObject();
        s.a->AddComponent<ui::Collider>()->FitToWidget();
        s.b = AddSprite(s.box, "B", "b", {40, 40}, {0, 0}, 1)->gameObject();
        // A bare object without UI components between the panel and a widget. Deactivating,
        // destroying or filling it must be noticed although it has no entry of its own in the
        // order.
        s.holder = GameObject::Create("Holder", s.box);
        s.c = AddSprite(s.holder, "C", "c", {40, 40}, {100, 0}, 2)->gameObject();
        s.c->AddComponent<ui::Collider>()->FitToWidget();
        s.group = GameObject::Create("Group", s.box);
        s.group->AddComponent<ui::CanvasGroup>();
        AddSprite(s.group, "D", "d", {40, 40}, {0, 80}, 3)->gameObject()->AddComponent<ui::Collider>()->FitToWidget();
        s.front = GameObject::Create("Front", r);
        s.front->AddComponent<ui::Panel>()->depth = 2;
        AddSprite(s.front, "E", "e", {40, 40}, {0, -200});
        // Anchored parts: a corner button with a stretched inner part, a list, and a badge that
        // sits at the corner of a label sized by its text.
        s.corner = AddSprite(r, "Corner", "corner", {}, {}, 5)->gameObject();
        // Not fitted by hand: the layout gives it, like the sprite, the size of the rectangle.
        // That is what the kUndone cases overwrite.
        s.corner->AddComponent<ui::Collider>();
        auto* crt = s.corner->AddComponent<ui::RectTransform>();
        crt->anchorMin = crt->anchorMax = crt->pivot = {1, 1};
        crt->SetSizeDelta({100, 60});
        crt->SetAnchoredPosition({-10, -10});
        GameObject* inner = AddSprite(s.corner, "Inner", "inner", {}, {}, 6)->gameObject();
        auto* irt = inner->AddComponent<ui::RectTransform>();
        irt->anchorMin = {0, 0};
        irt->anchorMax = {1, 1};
        // Stretched over its parent with 4 left free on each side, so it is 92 x 52 inside the 100
        // x 60 corner. It has to change whenever the corner does.
        irt->offsetMin = {4, 4};
        irt->offsetMax = {-4, -4};
        s.list = GameObject::Create("List", r);
        s.list->AddComponent<ui::RectTransform>()->SetSizeDelta({200, 300});
        s.list->AddComponent<ui::LayoutGroup>()->spacing = 5;
        // The first row is a gap: a plain object whose rect transform is switched off still takes
        // its place in the list (and nothing on it reports being hidden).
        auto* gap = GameObject::Create("Gap", s.list)->AddComponent<ui::RectTransform>();
        gap->SetSizeDelta({100, 40});
        gap->SetEnabled(false);
        for (const char* name : {"Row1", "Row2"}) {
            GameObject* row = AddSprite(s.list, name, name, {}, {}, 7)->gameObject();
            row->AddComponent<ui::RectTransform>()->SetSizeDelta({100, 40});
        }
        // Has a label but no rect transform, so the badge below it is anchored to a size that
        // comes from the text. A longer text must therefore move the badge.
        s.tag = GameObject::Create("Tag", r);
        s.tag->transform()->SetLocalPosition({-300, -250, 0});
        auto* label = s.tag->AddComponent<ui::Label>();
        label->text = "tag";
        s.badge = AddSprite(s.tag, "Badge", "badge", {}, {}, 8)->gameObject();
        auto* brt = s.badge->AddComponent<ui::RectTransform>();
        brt->anchorMin = brt->anchorMax = {1, 1};
        brt->SetSizeDelta({10, 10});
        // Outside the root from the start, so it must not appear in the kept order until a case
        // moves it in.
        s.outside = AddSprite(nullptr, "Outside", "outside", {40, 40}, {}, 9)->gameObject();
        return s;
    }
};

// Every kind of change a kept order or layout depends on, made after a frame that drew the
// scene and kept both: what is kept afterwards must be what a fresh build gives, and the change
// must show in that fresh build.
TEST_F(KeptTest, KeptOrdersAndLayoutsFollowEveryChangeTheyDependOn) {
    using Rt = ui::RectTransform;
    const KeptCase cases[] = {
        {"widget depth", [](KeptScene& s, RecordingBackend&) { s.a->GetComponent<ui::Sprite>()->depth = 9; }},
        {"panel depth", [](KeptScene& s, RecordingBackend&) { s.box->GetComponent<ui::Panel>()->depth = 3; }},
        {"widget alpha", [](KeptScene& s, RecordingBackend&) { s.b->GetComponent<ui::Sprite>()->color.a = 0.5f; }},
        {"panel alpha", [](KeptScene& s, RecordingBackend&) { s.box->GetComponent<ui::Panel>()->alpha = 0.25f; }},
        {"group alpha",
         [](KeptScene& s, RecordingBackend&) { s.group->GetComponent<ui::CanvasGroup>()->alpha = 0.5f; }},
        {"group touches",
         [](KeptScene& s, RecordingBackend&) { s.group->GetComponent<ui::CanvasGroup>()->blocksRaycasts = false; }},
        {"widget switched off",
         [](KeptScene& s, RecordingBackend&) { s.b->GetComponent<ui::Sprite>()->SetEnabled(false); }},
        {"collider switched off",
         [](KeptScene& s, RecordingBackend&) { s.a->GetComponent<ui::Collider>()->SetEnabled(false); }},
        {"panel switched off",
         [](KeptScene& s, RecordingBackend&) { s.front->GetComponent<ui::Panel>()->SetEnabled(false); }},
        {"container deactivated", [](KeptScene& s, RecordingBackend&) { s.holder->SetActive(false); }},
        {"child made",
         [](KeptScene& s, RecordingBackend&) {
             AddSprite(s.holder, "New", "new", {10, 10});
         }},
        {"collider added", [](KeptScene& s, RecordingBackend&) { s.b->AddComponent<ui::Collider>(); }},
        {"object destroyed", [](KeptScene& s, RecordingBackend&) { Object::Destroy(s.holder); }},
        {"widget destroyed", [](KeptScene& s, RecordingBackend&) { Object::Destroy(s.b->GetComponent<ui::Sprite>()); }},
        {"collider destroyed",
         [](KeptScene& s, RecordingBackend&) { Object::Destroy(s.a->GetComponent<ui::Collider>()); }},
        {"object moved in",
         [](KeptScene& s, RecordingBackend&) { s.outside->transform()->SetParent(s.holder->transform()); }},
        {"object moved down a level",
         [](KeptScene& s, RecordingBackend&) {
             // The last child of the list moves under the one before it: the walk meets the same
             // objects in the same order, under other parents.
             Transform* rows = s.list->transform();
             rows->GetChild(2)->SetParent(rows->GetChild(1), false);
         }},
        {"panel moved into the part before it",
         [](KeptScene& s, RecordingBackend&) {
             // The same objects in the same order again; the front panel now clips with the box.
             s.front->transform()->SetParent(s.group->transform(), false);
         }},
        {"siblings reordered",
         [](KeptScene& s, RecordingBackend&) { s.list->transform()->GetChild(2)->SetAsFirstSibling(); }},
        {"clip scrolled",
         [](KeptScene& s, RecordingBackend&) {
             s.box->GetComponent<ui::Panel>()->clipOffset = {30, 0};
         }},
        {"clipping panel moved",
         [](KeptScene& s, RecordingBackend&) {
             s.box->transform()->SetLocalPosition({0, 50, 0});
         }},
        {"anchors edited",
         [](KeptScene& s, RecordingBackend&) {
             // The anchors are now half a root apart instead of at one point, so the rectangle
             // stretches, and the inner part with it.
             s.corner->GetComponent<Rt>()->anchorMin = {0.5f, 1};
         }},
        {"size edited",
         [](KeptScene& s, RecordingBackend&) {
             s.corner->GetComponent<Rt>()->SetSizeDelta({120, 80});
         }},
        {"screen resized", [](KeptScene&, RecordingBackend& rb) { rb.SetSize(1680, 720); }, kFrame},
        {"placed object moved away",
         [](KeptScene& s, RecordingBackend&) {
             s.corner->transform()->SetLocalPosition({0, 0, 0});
         },
         kUndone},
        {"placed widget resized",
         [](KeptScene& s, RecordingBackend&) { s.corner->GetComponent<ui::Sprite>()->width = 7; }, kUndone},
        {"placed collider resized",
         [](KeptScene& s, RecordingBackend&) {
             s.corner->GetComponent<ui::Collider>()->size = {1, 1};
         },
         kUndone},
        {"rect transform added", [](KeptScene& s, RecordingBackend&) { s.b->AddComponent<Rt>(); }},
        {"rect moved to another parent",
         [](KeptScene& s, RecordingBackend&) { s.badge->transform()->SetParent(s.corner->transform(), false); }},
        {"list spacing",
         [](KeptScene& s, RecordingBackend&) { s.list->GetComponent<ui::LayoutGroup>()->spacing = 20; }},
        {"list gap hidden",
         [](KeptScene& s, RecordingBackend&) { s.list->transform()->GetChild(0)->gameObject()->SetActive(false); }},
        {"list gap resized",
         [](KeptScene& s, RecordingBackend&) {
             // The gap draws nothing, but growing it from 40 to 90 pushes the rows after it 50
             // further down.
             s.list->transform()->GetChild(0)->gameObject()->GetComponent<Rt>()->SetSizeDelta({100, 90});
         }},
        {"text sizing a parent",
         [](KeptScene& s, RecordingBackend&) { s.tag->GetComponent<ui::Label>()->text = "a longer tag"; }},
    };
    for (const KeptCase& k : cases) {
        SCOPED_TRACE(k.change);
        // Undoes the case that resizes the screen, so every scene is built at the same size
        // whatever the order of the table.
        backend.SetSize(1280, 720);
        KeptScene s = Build();
        // This frame draws the scene and fills what is kept. Without it the later look might build
        // everything anew and could not find a stale entry.
        tw.Step();
        const Seen before = Look(s.root);
        // Objects moved and reordered outside the root leave its kept order and layout alone.
        GameObject* elsewhere = GameObject::Create("Elsewhere");
        s.outside->transform()->SetParent(elsewhere->transform());
        s.outside->transform()->SetAsFirstSibling();
        EXPECT_TRUE(Look(s.root) == before);
        k.apply(s, backend);
        // Only a marked case gets a frame. For the others the kept data must notice the change on
        // the next request by itself.
        if (k.flags & kFrame) tw.Step();
        const Seen kept = Look(s.root);
        // The kept state has to be read before this call, which drops it and makes the next look
        // build from nothing. The fresh result is the measure for the kept one.
        ui::detail::ForgetKept();
        const Seen fresh = Look(s.root);
        // Expected to be equal exactly for the undone cases. For the others the scene must differ,
        // since a change without any effect would make the two comparisons below pass without
        // proving anything.
        EXPECT_EQ(fresh == before, (k.flags & kUndone) != 0) << "the change shows as it should";
        EXPECT_TRUE(kept.order == fresh.order) << "the kept order is stale";
        EXPECT_TRUE(kept.layout == fresh.layout) << "the kept layout is stale";
        // The next frame draws and keeps the fresh order too.
        tw.Step();
        EXPECT_TRUE(Look(s.root).order == fresh.order);
        Object::Destroy(s.root->gameObject());
        // Destroyed by itself because its parent varies: it hangs under Elsewhere unless the case
        // moved it into the root.
        Object::Destroy(s.outside);
        Object::Destroy(elsewhere);
        // Lets the destruction finish, so the next scene starts without leftovers that could be
        // drawn or kept.
        tw.Step();
    }
}

}  // namespace
