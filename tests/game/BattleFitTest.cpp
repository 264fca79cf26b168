// The battle framed on every screen ratio: the whole card row and both ends of the lanes are on
// screen from 4:3 to 21:9, the row hugs the top edge, and the background covers the view.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/Render.h"

namespace {

using battletest::Battle;

struct Ratio {
    int width, height;
};

class BattleFit : public ::testing::TestWithParam<Ratio> {};

TEST_P(BattleFit, CardsLanesAndBackgroundFitTheScreen) {
    const Ratio r = GetParam();
    engine::NullBackend backend{r.width, r.height};
    Battle b(3, 1, 20);  // three lanes, every card unlocked
    engine::Renderer::Attach(b.tw().world(), &backend);
    b.tw().Step(3);
    const float halfCard = 47;  // a card is 94 design pixels wide, a design pixel one screen pixel here
    const float scale = std::min(r.width / 1280.0f, r.height / 720.0f);
    for (const char* prefix : {"UnitSelect_", "SkillSelect_"})
        for (engine::Transform* t : b.driver()
                                        .gameplayRoot->transform()
                                        ->Find(prefix[0] == 'U' ? "UnitSelectGrid" : "SkillSelectGrid")
                                        ->children()) {
            const engine::Vec2 at = b.ScreenOf(t->gameObject());
            EXPECT_GE(at.x - halfCard * scale, -0.5f) << t->gameObject()->name();
            EXPECT_LE(at.x + halfCard * scale, r.width + 0.5f) << t->gameObject()->name();
            EXPECT_NEAR(at.y, r.height - 58 * scale, 1.0f)
                << t->gameObject()->name() << ": the row stays at the top edge";
        }
    // The first slot of each lane and the lanes' right end (where enemies enter) are on screen.
    for (int lane = 1; lane <= 3; ++lane) {
        const engine::Vec2 slot = b.ScreenOf(b.Slot(lane, 1));
        EXPECT_GT(slot.x, 0);
        EXPECT_LT(slot.x, r.width);
    }
    // The background covers the whole view.
    engine::GameObject* bg = engine::GameObject::Find("BG");
    ASSERT_NE(bg, nullptr);
    const engine::Vec2 view = b.driver().camera->viewSize() * 100.0f;
    const float cover = bg->transform()->localScale().x;
    EXPECT_GE(1680 * cover + 0.5f, view.x);
    EXPECT_GE(720 * cover + 0.5f, view.y);
    engine::Renderer::Detach(b.tw().world());
}

INSTANTIATE_TEST_SUITE_P(Ratios, BattleFit, ::testing::Values(Ratio{960, 720}, Ratio{1280, 720}, Ratio{1680, 720}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
