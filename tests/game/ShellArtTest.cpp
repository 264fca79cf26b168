// Every image the shell's templates show exists: the door transition, the dialog layer, a
// dressed dialog with and without its title band, a button of every colour with its pressed
// look, and the star effect's glint. A missing image would be a placeholder on screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Particles.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/shell/ShellTemplates.h"
#include "game/shell/UiTemplates.h"

namespace {

using engine::GameObject;
namespace ui = engine::ui;

// The images below `go`: widgets, particle systems and pressed looks.
void Collect(GameObject* go, std::set<std::string>& out) {
    for (auto* image : go->GetComponentsInChildren<ui::Image>(true))
        if (!image->image().empty()) out.insert(image->image());
    for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (!ps->sprite.empty()) out.insert(ps->sprite.path());
    for (auto* button : go->GetComponentsInChildren<ui::Button>(true))
        if (!button->pressedSprite.empty()) out.insert(button->pressedSprite.path());
}

TEST(ShellArt, EveryImageTheShellTemplatesShowExists) {
    engine::testing::TestWorld tw;
    game::RegisterShellTemplates();
    game::RegisterUiTemplates();
    std::set<std::string> images;
    for (const char* path :
         {"Prefabs/UI/Transition", "Prefabs/UI/Dialogs/Dialog Root", "Prefabs/Effects/Effect_Star"}) {
        GameObject* go = engine::Resources::Instantiate(path);
        ASSERT_TRUE(go) << path;
        Collect(go, images);
    }
    Collect(game::MakeDialogShell("Dressed", 600, 400), images);
    Collect(game::MakeDialogShell("Plain", 600, 400, 50, {false, true}), images);
    GameObject* buttons = GameObject::Create("Buttons");
    for (auto c : {game::ButtonColor::Green, game::ButtonColor::Orange, game::ButtonColor::Blue, game::ButtonColor::Red,
                   game::ButtonColor::Grey})
        game::MakeButton(buttons, "B", "确定", c);
    Collect(buttons, images);
    EXPECT_GE(images.size(), 15u);
    for (const auto& path : images) {
        EXPECT_TRUE(engine::Resources::Exists(path, engine::ResourceKind::Sprite)) << path;
    }
    // The framed pieces carry slice borders, so that they stretch without smearing corners.
    for (const char* sliced : {game::kDialogFrameSprite, game::kDialogBoardSprite}) {
        EXPECT_FALSE(engine::Renderer::SpriteBorder(sliced).empty()) << sliced;
    }
    EXPECT_FALSE(engine::Renderer::SpriteBorder(game::ButtonSprite(game::ButtonColor::Green, false)).empty());
}

}  // namespace
