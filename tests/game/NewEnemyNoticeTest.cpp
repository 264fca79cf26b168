// The new-enemy notice on every screen ratio, in a five-lane battle: it hides no lane (nor the
// lanes' right ends, where the enemies walk in) and none of the other head-up pieces, and it is
// whole on screen.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "ScreenRects.h"
#include "engine/Render.h"
#include "game/battle/UIControllerGameplay.h"

namespace {

using battletest::Battle;
using game::Master;
using screenrects::Box;

struct Ratio {
    int width, height;
};

class NewEnemyNotice : public ::testing::TestWithParam<Ratio> {};

TEST_P(NewEnemyNotice, CoversNoLaneAndNoOtherPartOfTheScreen) {
    const Ratio r = GetParam();
    engine::NullBackend backend{r.width, r.height};
    Battle b(17, 1, 20);  // five lanes
    engine::Renderer::Attach(b.tw().world(), &backend);
    b.tw().Step(3);
    game::UIControllerGameplay& hud = *Master::UIGameplay;
    hud.SetNewEnemy("03");
    b.tw().Step(2);
    ASSERT_TRUE(hud.newEnemy && hud.newEnemy->activeInHierarchy());
    const engine::Camera& uiCamera = *hud.camera;
    const Box notice = screenrects::WidgetsOnScreen(hud.newEnemy.get(), uiCamera);
    ASSERT_FALSE(notice.empty());
    EXPECT_GE(notice.left, 0) << notice;
    EXPECT_GE(notice.bottom, 0) << notice;
    EXPECT_LE(notice.right, r.width) << notice;
    EXPECT_LE(notice.top, r.height) << notice;
    EXPECT_GE(notice.height(), 36 * std::min(r.width / 1280.0f, r.height / 720.0f)) << "big enough to see and tap";

    // A lane is its drawn strip (92 of the row art's 104 pixels) across the whole screen: the
    // enemies walk in from the right edge.
    ASSERT_EQ(b.lanes().positionOfLane.size(), 5u);
    const engine::Camera& field = *b.driver().camera;
    for (auto& [lane, row] : b.lanes().positionOfLane) {
        SCOPED_TRACE(lane);
        Box strip = screenrects::OnScreen(row->transform(), {-640, -46, 1280, 92}, field);
        strip.left = 0;
        strip.right = static_cast<float>(r.width);
        EXPECT_FALSE(screenrects::Overlap(notice, strip)) << "notice " << notice << " over lane " << strip;
    }
    for (const char* part : {"Gold", "Waves", "Lost", "LevelIndexLabel", "PauseButton"}) {
        const Box other = screenrects::WidgetsOnScreen(Master::GetChildByName(hud.uiRoot.get(), part), uiCamera);
        EXPECT_FALSE(screenrects::Overlap(notice, other)) << "notice " << notice << " over " << part << " " << other;
    }
    engine::Renderer::Detach(b.tw().world());
}

INSTANTIATE_TEST_SUITE_P(Ratios, NewEnemyNotice, ::testing::Values(Ratio{960, 720}, Ratio{1280, 720}, Ratio{1680, 720}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
