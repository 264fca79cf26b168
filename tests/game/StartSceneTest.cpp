// The start scene as a player sees it while the game starts up: every image it shows exists, and
// its backdrop fills the real screen at 4:3, 16:9 and 21:9.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/Scenes.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

struct Screen {
    int width, height;
};

class StartSceneTest : public ::testing::TestWithParam<Screen> {};

TEST_P(StartSceneTest, EveryImageExistsAndTheBackdropFillsTheScreen) {
    game_testing::GameTestWorld tw;
    engine::NullBackend backend(GetParam().width, GetParam().height);
    engine::Renderer::Attach(tw.world(), &backend);
    game::RegisterScenes(tw.world());
    game::BuildFirstScene(tw.world());
    tw.Step(2);

    GameObject* root = GameObject::Find("UI Root");
    ASSERT_TRUE(root);
    int images = 0;
    for (auto* image : root->GetComponentsInChildren<ui::Image>()) {
        EXPECT_TRUE(image->image().empty() || image->hasImage()) << image->image();
        images += !image->image().empty();
    }
    EXPECT_GE(images, 3) << "backdrop, glow and logo";

    auto* backdrop = game::Master::GetChildByName(root, "Backdrop")->GetComponent<ui::RectTransform>();
    const engine::Rect screen = root->GetComponent<ui::UIRoot>()->screenRect();
    EXPECT_EQ(backdrop->rect().width, screen.width);
    EXPECT_EQ(backdrop->rect().height, screen.height);
    EXPECT_EQ(backdrop->transform()->localPosition(), engine::Vec3(0, 0, 0));
    // The loading line sits 75 design pixels above the bottom edge, whatever the ratio.
    GameObject* loading = game::Master::GetChildByName(root, "LoadingLabel");
    EXPECT_FLOAT_EQ(loading->transform()->localPosition().y, screen.y + 75);
    engine::Renderer::Detach(tw.world());
}

INSTANTIATE_TEST_SUITE_P(Ratios, StartSceneTest,
                         ::testing::Values(Screen{960, 720}, Screen{1280, 720}, Screen{1680, 720}));

}  // namespace
