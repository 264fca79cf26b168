// The game's window under a private X server: resized to another aspect ratio it draws in its
// new pixels at once (no letterbox), anchored UI follows the new edges, and the real pointer,
// moved and clicked by xdotool, lands where the UI is drawn.
#include <gtest/gtest.h>

#include <memory>

#include "Xvfb.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

constexpr Color kBar{0.2f, 0.6f, 0.9f, 1};
constexpr Color kButton{0.9f, 0.5f, 0.1f, 1};

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

ui::RectTransform* Anchored(GameObject* parent, const char* name, Color color) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<ui::Sprite>()->color = color;
    return go->AddComponent<ui::RectTransform>();
}

TEST(WindowTest, AResizedWindowDrawsInItsNewPixelsAndThePointerLandsOnTheUI) {
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;
    testing_support::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.error();
    engine::testing::TestWorld tw;
    std::string error;
    engine::SdlOptions o;  // a window of 1280x720
    o.vsync = false;
    auto backend = engine::CreateSdlBackend(o, error);
    ASSERT_TRUE(backend) << error;
    engine::Renderer::Attach(tw.world(), backend.get());
    tw.world().SetInputSource([&] { return backend->PollEvents(); });

    GameObject* root = GameObject::Create("UI Root");
    GameObject::Create("Camera", root)->AddComponent<engine::Camera>()->background = Color{0, 0, 0, 1};
    root->AddComponent<ui::UIRoot>();
    ui::RectTransform* bar = Anchored(root, "TopBar", kBar);
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->offsetMin = {0, -60};
    bar->offsetMax = {0, 0};
    ui::RectTransform* corner = Anchored(root, "Corner", kButton);
    corner->anchorMin = corner->anchorMax = {1, 0};
    corner->pivot = {1, 0};
    corner->SetSizeDelta({120, 80});
    corner->SetAnchoredPosition({-20, 20});
    int clicks = 0;
    corner->gameObject()->AddComponent<ui::Collider>();
    corner->gameObject()->AddComponent<ui::Button>()->AddOnClick([&] { ++clicks; });

    backend->SaveScreenshot(x.display() + ".png");  // keeps every frame's pixels from now on
    tw.Step(2);
    ASSERT_EQ(backend->width(), 1280);
    EXPECT_TRUE(Near(backend->ReadPixel(1270, 710), kBar));

    // 21:9: the window's own pixels, the bar to the new right edge, the button in the new corner.
    ASSERT_EQ(x.Xdotool("search --sync --name Ferrowick windowsize --sync %1 1680 720"), 0);
    ASSERT_TRUE(tw.StepUntil([&] { return backend->width() == 1680; }, 600)) << "the resize reaches the backend";
    tw.Step(2);
    EXPECT_EQ(backend->height(), 720);
    EXPECT_TRUE(Near(backend->ReadPixel(1675, 710), kBar)) << "the bar reaches the new top-right corner";
    EXPECT_TRUE(Near(backend->ReadPixel(1680 - 80, 60), kButton)) << "the button sits in the new corner";
    EXPECT_TRUE(Near(backend->ReadPixel(5, 360), Color{0, 0, 0, 1})) << "the screen's left edge is the scene";

    // The real pointer at the button (window coordinates, origin top-left) clicks it.
    ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 1600 660 click 1"), 0);
    EXPECT_TRUE(tw.StepUntil([&] { return clicks == 1; }, 600));

    // 4:3, taller: the design fits the width and the bar follows the top edge.
    ASSERT_EQ(x.Xdotool("search --name Ferrowick windowsize --sync %1 960 720"), 0);
    ASSERT_TRUE(tw.StepUntil([&] { return backend->width() == 960; }, 600));
    tw.Step(2);
    EXPECT_TRUE(Near(backend->ReadPixel(955, 715), kBar));
    EXPECT_TRUE(Near(backend->ReadPixel(960 - 70, 40), kButton));

    engine::Renderer::Detach(tw.world());
    tw.world().Clear();
    backend.reset();
}

}  // namespace
