// Nine-slice images drawn at scales and places that fall between whole pixels, on the offscreen
// SDL backend: the nine pieces meet without a gap, so no pixel inside the image shows what lies
// behind it, and the corners keep their share of the image.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "tests/engine/DrawingFixtures.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

struct Case {
    const char* name;
    int screenW, screenH;  // the UI root shows 1280 x 720 design pixels on it
    float x, y;            // bottom-left corner, design pixels from the screen's bottom-left
    float w, h;            // design pixels
    float scale;           // the image object's own scale
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NineSliceSeams : public ::testing::TestWithParam<Case> {};

bool Background(const Color& c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.1f; }

TEST_P(NineSliceSeams, PiecesMeetWithoutAGap) {
    const Case c = GetParam();
    engine::testing::TestWorld tw;
    engine::Resources::AddSearchFolder(FERROWICK_FIXTURES_DIR);
    std::string error;
    std::unique_ptr<engine::Backend> backend = testing_support::OpenOffscreen(tw.world(), error, c.screenW, c.screenH);
    ASSERT_TRUE(backend) << error;
    GameObject* root = GameObject::Create("Root");
    GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->background = Color{0, 0, 0, 1};
    auto* uiRoot = root->AddComponent<ui::UIRoot>();
    tw.Step();
    const engine::Rect screen = uiRoot->screenRect();               // design pixels, centred on the root
    const float k = static_cast<float>(c.screenH) / screen.height;  // screen pixels per design pixel

    GameObject* go = GameObject::Create("Panel", root);
    go->transform()->SetLocalPosition({screen.x + c.x, screen.y + c.y, 0});
    go->transform()->SetLocalScale({c.scale, c.scale, 1});
    auto* img = go->AddComponent<ui::Sprite>();
    img->pivot = ui::Pivot::BottomLeft;
    img->SetSprite("draw/Slice");  // 30 x 30, 10 px borders, opaque
    img->SetDimensions(c.w, c.h);
    tw.Step(2);

    // Every pixel whose centre lies a pixel or more inside the drawn rectangle is covered.
    const float left = c.x * k, bottom = c.y * k, right = (c.x + c.w * c.scale) * k, top = (c.y + c.h * c.scale) * k;
    int gaps = 0;
    std::string first;
    for (int py = static_cast<int>(std::ceil(bottom + 1)); py + 0.5f < top - 1; ++py)
        for (int px = static_cast<int>(std::ceil(left + 1)); px + 0.5f < right - 1; ++px)
            if (Background(backend->ReadPixel(px, py)) && gaps++ == 0)
                first = std::to_string(px) + "," + std::to_string(py);
    EXPECT_EQ(gaps, 0) << "uncovered pixels inside the image, the first at " << first;
    engine::Renderer::Detach(tw.world());
}

INSTANTIATE_TEST_SUITE_P(Scales, NineSliceSeams,
                         ::testing::Values(Case{"FourThree", 960, 720, 100.3f, 120.6f, 347, 163, 1},
                                           Case{"Portrait", 800, 1280, 200.5f, 40.25f, 213, 97, 1},
                                           Case{"HalfScaleObject", 1280, 720, 300.25f, 200.75f, 381, 87, 0.5f},
                                           Case{"ThirdsOfAPixel", 1280, 720, 10.33f, 10.67f, 93.3f, 61.7f, 1.37f},
                                           Case{"Wide", 1680, 720, 55.5f, 300.5f, 801, 55, 0.83f}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
