// Level 1 in a real window under a private X server: the real pointer, moved by xdotool, drags
// the first unit card onto a slot of each lane; the placed units are on screen where the slots
// were, and the battle then runs on to a won result.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "app/Xvfb.h"
#include "engine/Render.h"
#include "game/battle/UnitController.h"

namespace {

using battletest::Battle;
using engine::Color;
using game::Master;

bool Differs(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f;
}

// Window coordinates (origin top-left) of a screen point (origin bottom-left).
std::string At(engine::Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(720 - static_cast<int>(p.y));
}

TEST(BattleWindow, TheRealPointerPlacesUnitsAndLevelOneIsWon) {
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;
    testing_support::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.error();
    Battle b(1);
    std::string error;
    engine::SdlOptions o;
    o.vsync = false;
    auto backend = engine::CreateSdlBackend(o, error);
    ASSERT_TRUE(backend) << error;
    engine::Renderer::Attach(b.tw().world(), backend.get());
    b.tw().world().SetInputSource([&] { return backend->PollEvents(); });
    backend->SaveScreenshot(x.display() + ".png");  // keep each frame's pixels readable
    ASSERT_TRUE(b.tw().StepUntil([] { return Master::isGameStart; }, 600)) << "the level title has gone";

    auto drag = [&](engine::GameObject* slot) {
        const engine::Vec2 from = b.ScreenOf(b.Card("01")), to = b.ScreenOf(slot);
        ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 " + At(from) + " mousedown 1"), 0);
        b.tw().Step(3);
        for (int k = 1; k <= 4; ++k) {
            ASSERT_EQ(x.Xdotool("search --name Ferrowick mousemove --window %1 " + At(from + (to - from) * (k / 4.0f))),
                      0);
            b.tw().Step(2);
        }
        ASSERT_EQ(x.Xdotool("search --name Ferrowick mouseup 1"), 0);
    };
    auto unitsOnLane = [&](int lane) { return b.lanes().GetCharactersInLaneByTag(lane, "Unit").size(); };

    engine::GameObject* slot1 = b.Slot(1, 1);
    engine::GameObject* slot2 = b.Slot(2, 1);
    const engine::Vec2 p1 = b.ScreenOf(slot1) + engine::Vec2{0, 50}, p2 = b.ScreenOf(slot2) + engine::Vec2{0, 50};
    const Color grass1 = backend->ReadPixel(static_cast<int>(p1.x), static_cast<int>(p1.y));
    const Color grass2 = backend->ReadPixel(static_cast<int>(p2.x), static_cast<int>(p2.y));

    const int gold = b.driver().gold;
    drag(slot1);
    ASSERT_TRUE(b.tw().StepUntil([&] { return unitsOnLane(1) == 1; }, 300)) << "the drop placed a unit on lane 1";
    EXPECT_EQ(b.driver().gold, gold - 50);
    b.tw().StepSeconds(2.3);  // the card's cooldown
    drag(slot2);
    ASSERT_TRUE(b.tw().StepUntil([&] { return unitsOnLane(2) == 1; }, 300)) << "the drop placed a unit on lane 2";
    b.tw().StepSeconds(0.5);  // the units have slid onto their slots

    // The soldiers stand where only grass was drawn before.
    EXPECT_TRUE(Differs(backend->ReadPixel(static_cast<int>(p1.x), static_cast<int>(p1.y)), grass1));
    EXPECT_TRUE(Differs(backend->ReadPixel(static_cast<int>(p2.x), static_cast<int>(p2.y)), grass2));

    // The rest of the battle needs no window: it runs on headless to the result.
    engine::Renderer::Detach(b.tw().world());
    b.tw().world().SetInputSource(nullptr);
    ASSERT_TRUE(b.tw().StepUntil([&] { return b.Result() != nullptr; }, 200 * 60));
    EXPECT_TRUE(b.Result()->victory());
    EXPECT_EQ(b.Result()->starCount(), 3);
    b.tw().world().Clear();
    backend.reset();
}

}  // namespace
