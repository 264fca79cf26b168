// Drawing by ids: interned sprites and texts, nine-slice images, text effects and the SDL
// backend's caches, checked by pixels on the offscreen backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RadixSort.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

// The radix sort against std::stable_sort, on keys that differ in one low byte, in bytes far
// apart, in every byte, or not at all, and on lists too short to sort.
TEST(RadixSort, SortsLikeAStableSortWhicheverBytesTheKeysDifferIn) {
    struct Item {
        std::uint64_t key;
        std::uint32_t index;
        bool operator==(const Item&) const = default;
    };
    struct Case {
        const char* name;
        std::uint64_t mask, base;  // key = base + (random & mask)
        std::size_t count;
    };
    std::mt19937_64 random(7);
    std::vector<Item> items, scratch;
    for (const Case& c :
         {Case{"one byte, many equal", 0x7, 0, 500}, Case{"low and high bytes", 0xFF000000000003FFull, 0, 700},
          Case{"packed pairs", 0x000003FF000003FFull, 1, 600}, Case{"every byte", ~0ull, 0, 900},
          Case{"all equal", 0, 0xABCDEFull, 50}, Case{"short: by insertion", 0x3F, 0, 64},
          Case{"just above a byte", 0xF, 250, 300}, Case{"one", ~0ull, 0, 1}, Case{"none", ~0ull, 0, 0}}) {
        items.clear();
        for (std::size_t i = 0; i < c.count; ++i)
            items.push_back({c.base + (random() & c.mask), static_cast<std::uint32_t>(i)});
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        engine::RadixSortByKey(items, scratch, [](const Item& item) { return item.key; });
        EXPECT_EQ(items, expected) << c.name;
    }
}

TEST(Interning, ASpritePathIsOneIdAndComparesAsItsPath) {
    engine::SpriteId a = "Sprites/Interned/A";
    engine::SpriteId again = std::string("Sprites/Interned/A");
    engine::SpriteId b = "Sprites/Interned/B";
    EXPECT_EQ(a.id(), again.id());
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(a, "Sprites/Interned/A");
    EXPECT_EQ(a.path(), "Sprites/Interned/A");
    EXPECT_TRUE(engine::SpriteId().empty());
    EXPECT_TRUE(engine::SpriteId("").empty());
    // It reads as its path wherever a path is expected.
    std::string_view view = a;
    std::string copy = a;
    std::vector<std::string> paths;
    paths.push_back(b);
    EXPECT_EQ(view.substr(view.find_last_of('/') + 1), "A");
    EXPECT_EQ(copy, "Sprites/Interned/A");
    EXPECT_TRUE(b == paths.back());
    EXPECT_TRUE(a != paths.back());
}

TEST(Interning, ATextLivesWhileReferencedAndItsIdIsNeverReused) {
    const std::size_t before = engine::TextRef::liveCount();
    engine::TextId old;
    {
        engine::TextRef one("金币 120");
        engine::TextRef two("金币 120");
        engine::TextRef copy = one;
        EXPECT_EQ(one.id(), two.id());
        EXPECT_EQ(copy.str(), "金币 120");
        EXPECT_EQ(engine::TextRef::liveCount(), before + 1);
        old = one.id();
    }
    EXPECT_EQ(engine::TextRef::liveCount(), before);
    EXPECT_EQ(old.str(), "");  // released: reads empty, whatever takes its slot
    engine::TextRef other("其他");
    engine::TextRef same("金币 120");
    EXPECT_NE(other.id(), old);
    EXPECT_NE(same.id(), old);
    EXPECT_EQ(old.str(), "");
}

// Texts come and go by the thousand (counters, timers) while others stay: every text still
// referenced is found again as the same id and reads as itself, every released one reads empty,
// through the table's growth and the rebuilds that clear released cells.
TEST(Interning, ManyTextsComingAndGoingKeepTheirIds) {
    const std::size_t before = engine::TextRef::liveCount();
    std::vector<engine::TextRef> kept;
    std::vector<engine::TextId> released;
    for (int round = 0; round < 20; ++round) {
        std::vector<engine::TextRef> passing;
        for (int i = 0; i < 200; ++i) passing.emplace_back("passing " + std::to_string(round * 200 + i));
        kept.emplace_back("kept " + std::to_string(round));
        for (auto& p : passing) released.push_back(p.id());
    }
    EXPECT_EQ(engine::TextRef::liveCount(), before + kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].str(), "kept " + std::to_string(i));
        EXPECT_EQ(engine::TextRef("kept " + std::to_string(i)).id(), kept[i].id());
    }
    for (auto& id : released) ASSERT_EQ(id.str(), "");
    engine::TextRef again("passing 7");
    EXPECT_EQ(again.str(), "passing 7");
    EXPECT_NE(again.id(), released[7]);
}

// The offscreen SDL backend with a UI root; images come from tests/fixtures/draw.
class OffscreenTest : public testing_support::OffscreenFixture {
protected:
    GameObject* root = nullptr;

    void SetUp() override {
        engine::Resources::AddSearchFolder(FERROWICK_FIXTURES_DIR);
        OffscreenFixture::SetUp();
        if (HasFatalFailure()) return;
        root = GameObject::Create("Root");
        auto* cam = GameObject::Create("Camera", root)->AddComponent<engine::Camera>();
        cam->background = Color{0, 0, 0, 1};
        root->AddComponent<ui::UIRoot>();
    }
    // A widget with its bottom-left corner at screen pixel (x, y).
    template <typename W>
    W* Place(const char* name, float x, float y) {
        GameObject* go = GameObject::Create(name, root);
        go->transform()->SetLocalPosition({x - 640, y - 360, 0});
        auto* w = go->AddComponent<W>();
        w->pivot = ui::Pivot::BottomLeft;
        return w;
    }
    Color At(int x, int y) { return backend->ReadPixel(x, y); }
};

enum class Part { Corner, Edge, Middle };
Part Classify(const Color& c) {
    if (c.r > 0.8f && c.g < 0.2f && c.b < 0.2f) return Part::Corner;
    if (c.g > 0.8f && c.r < 0.2f && c.b < 0.2f) return Part::Edge;
    return Part::Middle;
}

// Slice.png is 30 x 30 with 10 px borders: red corners, green edges, a blue middle.
TEST_F(OffscreenTest, NineSliceCornersKeepTheirPixelSizeAtAnyPanelSize) {
    EXPECT_EQ(engine::Renderer::SpriteBorder("draw/Slice").left, 10);
    struct Size {
        float w, h;
    };
    for (Size s : {Size{30, 30}, Size{64, 40}, Size{400, 120}, Size{1000, 500}}) {
        auto* img = Place<ui::Sprite>("Panel", 100, 100);
        img->SetSprite("draw/Slice");
        img->SetDimensions(s.w, s.h);
        tw.Step();
        const int x0 = 100, y0 = 100, x1 = 100 + static_cast<int>(s.w) - 1, y1 = 100 + static_cast<int>(s.h) - 1;
        std::string where = std::to_string(static_cast<int>(s.w)) + "x" + std::to_string(static_cast<int>(s.h));
        // Each corner is 10 x 10 px: red up to 9 px in, edge or middle from 10 px in.
        for (auto [cx, cy, dx, dy] : {std::tuple{x0, y0, 1, 1}, std::tuple{x1, y0, -1, 1}, std::tuple{x0, y1, 1, -1},
                                      std::tuple{x1, y1, -1, -1}}) {
            EXPECT_EQ(Classify(At(cx, cy)), Part::Corner) << where;
            EXPECT_EQ(Classify(At(cx + 9 * dx, cy + 9 * dy)), Part::Corner) << where;
            EXPECT_NE(Classify(At(cx + 10 * dx, cy + 10 * dy)), Part::Corner) << where;
            EXPECT_NE(Classify(At(cx + 10 * dx, cy + 2 * dy)), Part::Corner) << where;
        }
        if (s.w > 30) {
            EXPECT_EQ(Classify(At(x0 + static_cast<int>(s.w) / 2, y0 + 4)), Part::Edge) << where;
        }
        EXPECT_EQ(Classify(At(x0 + static_cast<int>(s.w) / 2, y0 + static_cast<int>(s.h) / 2)), Part::Middle) << where;
        engine::Object::Destroy(img->gameObject());
        tw.Step();
    }
}

TEST_F(OffscreenTest, APanelSmallerThanTwoCornersShrinksThemEvenly) {
    auto* img = Place<ui::Sprite>("Panel", 100, 100);
    img->SetSprite("draw/Slice");
    img->SetDimensions(16, 60);  // 16 px for two 10 px corners: each drawn 8 px
    tw.Step();
    EXPECT_EQ(Classify(At(100 + 6, 100 + 6)), Part::Corner);
    EXPECT_NE(Classify(At(100 + 6, 100 + 9)), Part::Corner);
    EXPECT_EQ(Classify(At(100 + 4, 100 + 30)), Part::Edge);
}

TEST_F(OffscreenTest, SimpleOrBadlyDescribedImagesStretchWhole) {
    auto* simple = Place<ui::Sprite>("Simple", 100, 100);
    simple->SetSprite("draw/Slice");
    simple->type = ui::ImageType::Simple;
    simple->SetDimensions(300, 300);  // corners stretched ten times: red 99 px in
    auto* broken = Place<ui::Sprite>("Broken", 600, 100);
    broken->SetSprite("draw/Broken");
    broken->SetDimensions(300, 300);
    tw.Step();
    EXPECT_FALSE(broken->isSliced());
    EXPECT_TRUE(tw.LogContains("draw/Broken.9.json"));
    EXPECT_EQ(Classify(At(100 + 90, 100 + 90)), Part::Corner);
    EXPECT_EQ(Classify(At(600 + 90, 100 + 90)), Part::Corner);
}

TEST_F(OffscreenTest, ASteadyFrameUploadsNothing) {
    for (int i = 0; i < 20; ++i) {
        auto* img = Place<ui::Sprite>("Img", 40.0f * i, 40);
        img->SetSprite(i % 2 ? "draw/Slice" : "draw/Broken");
        img->SetDimensions(36, 36);
        auto* label = Place<ui::Label>("Label", 40.0f * i, 300);
        label->text = "第 " + std::to_string(i) + " 关";
        label->effect = engine::TextEffect::Outline;
    }
    tw.Step();
    At(0, 0);  // the picture is made when its pixels are asked for
    auto first = backend->frameStats();
    EXPECT_EQ(first.textureLoads, 2);
    EXPECT_GE(first.textUploads, 20);
    for (int i = 0; i < 5; ++i) {
        tw.Step();
        At(0, 0);
        auto s = backend->frameStats();
        EXPECT_EQ(s.textureLoads, 0);
        EXPECT_EQ(s.textUploads, 0);
        EXPECT_GE(s.draws, 40);
    }
}

// The first camera's opaque background clears the frame; a later camera's translucent one is
// laid over what is drawn below it.
TEST_F(OffscreenTest, CameraBackgroundsClearAndLayer) {
    root->GetComponentInChildren<engine::Camera>()->background = Color{1, 0, 0, 0.5f};
    auto* first = GameObject::Create("World Camera")->AddComponent<engine::Camera>();
    first->background = Color{0, 0, 1, 1};
    first->depth = -5;
    tw.Step();
    Color c = At(20, 20);
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.5f, 0.03f);
    first->gameObject()->SetActive(false);  // now the translucent one is first: over the default clear
    tw.Step();
    Color d = At(20, 20);
    EXPECT_NEAR(d.r, 0.5f + 0.5f * engine::Renderer::clearColor().r, 0.03f);
    EXPECT_LT(d.b, 0.2f);
}

// Dark text on white: an outline spreads the glyphs' ink, a shadow copies it below-right; the
// bold face is wider than the regular one.
TEST_F(OffscreenTest, OutlineShadowAndBoldChangeWhatTheTextCovers) {
    root->GetComponentInChildren<engine::Camera>()->background = Color{1, 1, 1, 1};
    auto ink = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += At(x, y).r < 0.5f;
        return n;
    };
    auto make = [&](float y, engine::TextEffect e, engine::Color effect) {
        auto* l = Place<ui::Label>("L", 100, y);
        l->text = "88888";
        l->fontSize = 40;
        l->color = {0, 0, 0, 1};
        l->effect = e;
        l->effectColor = effect;
        l->effectDistance = {3, 3};
        return l;
    };
    make(500, engine::TextEffect::None, {0, 0, 0, 1});
    make(350, engine::TextEffect::Outline, {0.2f, 0, 0, 1});
    make(200, engine::TextEffect::Shadow, {0.2f, 0, 0, 1});
    tw.Step();
    int plain = ink(90, 490, 260, 70), outlined = ink(90, 340, 260, 70), shadowed = ink(90, 190, 260, 70);
    EXPECT_GT(plain, 200);
    EXPECT_GT(outlined, plain * 13 / 10);
    EXPECT_GT(shadowed, plain * 11 / 10);
    EXPECT_GT(engine::Renderer::MeasureText("88888", 40, engine::FontStyle::Bold).x,
              engine::Renderer::MeasureText("88888", 40, engine::FontStyle::Regular).x);
}

}  // namespace
