// In a real window under a private X server, with the real pointer: the start-up lands on the
// title screen, its play button leads into the menu, the rank button there opens the leaderboard,
// and dragging the list scrolls it.
#include <gtest/gtest.h>

#include <memory>

#include "game/Scenes.h"
#include "game/StartUpSupport.h"
#include "Xvfb.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UI.h"
#include "game/menus/UIRankPanel.h"
#include "game/menus/UIStartPanel.h"
#include "game/shell/Scenes.h"
#include "game/shell/UIController.h"
#include "tests/game/GameTestWorld.h"

namespace {

using engine::GameObject;

// Pointer events sent by xdotool reach the game only when a step polls the window, so each click
// is followed by stepping until its effect shows, with a step limit that turns a missed click into
// a failure.
TEST(UITitleWindowTest, TitleLeadsIntoTheMenuAndTheLeaderboardScrollsUnderTheRealPointer) {
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;
    testing_support::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.error();
    game_testing::GameTestWorld tw;
    std::string error;
    engine::SdlOptions o;  // 1280x720
    o.vsync = false;
    auto backend = engine::CreateSdlBackend(o, error);
    ASSERT_TRUE(backend) << error;
    engine::Renderer::Attach(tw.world(), backend.get());
    // The lambda holds a reference to the local backend, so the world must not be stepped once
    // that is reset.
    tw.world().SetInputSource([&] { return backend->PollEvents(); });
    game::RegisterScenes(tw.world());
    startup_support::ReturningPlayer();
    game::BuildFirstScene(tw.world());

    auto scene = [] { return engine::SceneManager::ActiveSceneName(); };
    // At 60 steps a second, 900 steps allow 15 seconds of game time.
    ASSERT_TRUE(tw.StepUntil([&] { return scene() == game::kFirstMenuScene; }, 900));
    tw.Step(5);
    // The play button's middle, in window pixels from the top-left.
    ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 640 550 click 1"), 0);
    ASSERT_TRUE(tw.StepUntil([&] { return scene() == "Menu"; }, 600)) << "play leads into the menu";
    tw.Step(10);

    ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 54 460 click 1"), 0);
    game::UIRankPanel* board = nullptr;
    ASSERT_TRUE(tw.StepUntil(
        [&] {
            // Looked up afresh on each step, since the panel may not exist yet; the last lookup
            // stays in board for the checks below.
            GameObject* go = GameObject::Find("RankPanel");
            board = go ? go->GetComponent<game::UIRankPanel>() : nullptr;
            return board && board->DScrollView->dataCount() == 100;
        },
        600))
        << "the rank button opens the leaderboard with its lists";
    auto* content = board->DScrollView->content();
    const float before = content->anchoredPosition().y;

    ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 640 540 mousedown 1"), 0);
    tw.Step(3);
    // Twelve moves of 20 pixels, from 540 up to 300, make a drag of 240; the steps between them
    // let the list see a gradual movement instead of one jump.
    for (int y = 520; y >= 300; y -= 20) {
        ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 640 " + std::to_string(y)), 0);
        tw.Step(2);
    }
    ASSERT_EQ(x.Xdotool("search --name Ferrowick mouseup 1"), 0);
    tw.Step(30);
    EXPECT_GT(content->anchoredPosition().y, before + 100) << "the list followed the drag";
    EXPECT_GT(board->DScrollView->renderedCells().begin()->first, 0) << "rows further down are shown";
    // Far fewer cells than the 100 rows: scrolling has to reuse them.
    EXPECT_LE(board->DScrollView->createdCells(), 12);

    // The renderer was given a raw pointer, so it is detached before the backend is destroyed.
    engine::Renderer::Detach(tw.world());
    tw.world().Clear();
    backend.reset();
}

}  // namespace
