// The level map on every screen ratio, by the rectangles drawn: along each column of the road, a
// level's star strip keeps clear of the level below it, and the levels in view keep clear of the
// top bar and of the panel buttons along the bottom.
#include <map>
#include <memory>

#include "MenuTestFixture.h"
#include "ScreenRects.h"

namespace menutest {
namespace {

using screenrects::Box;

class MapSpacing : public SizedMenuFixture {
protected:
    Box Drawn(GameObject* go, const char* part) {
        GameObject* p = part ? Master::GetChildByName(go, part) : go;
        EXPECT_NE(p, nullptr);
        return p ? screenrects::WidgetsOnScreen(p, *menu()->camera) : Box{};
    }
};

TEST_P(MapSpacing, StarsKeepClearOfTheNextLevelAndTheBars) {
    std::map<std::string, int> progress{{"LastLevel", 8}};
    for (int n = 1; n <= 8; ++n) progress["StarAtLevel_" + std::to_string(n)] = 3;
    Store(progress);
    EnterMenu();
    tw.Step(3);
    const float gap = 16 * scale;
    const Box topBar = Drawn(Find("TopBar"), nullptr);
    std::vector<Box> tabs;
    for (engine::Transform* t : Find("Tabs", panel(0))->transform()->children())
        tabs.push_back(Drawn(t->gameObject(), nullptr));
    ASSERT_FALSE(tabs.empty());
    int checked = 0;
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        GameObject* level = Find("LevelSelect_" + std::to_string(n), panel(0));
        ASSERT_TRUE(Shown(level));
        const Box node = Drawn(level, "BG"), stars = Drawn(level, "Star");
        // The next level down the same column (three to a column, the road snaking down the
        // even columns and up the odd ones).
        const int column = (n - 1) / 3, row = (n - 1) % 3;
        const int below = column % 2 == 0 ? (row < 2 ? n + 1 : 0) : (row > 0 ? n - 1 : 0);
        if (below) {
            const Box next = Drawn(Find("LevelSelect_" + std::to_string(below), panel(0)), "BG");
            EXPECT_GE(stars.bottom - next.top, gap) << "the stars " << stars << " crowd level " << below << " " << next;
        }
        if (node.right < 0 || node.left > GetParam().width) continue;  // scrolled out of view
        ++checked;
        EXPECT_GE(topBar.bottom - node.top, 4 * scale) << "under the top bar " << topBar << ": " << node;
        for (const Box& tab : tabs) EXPECT_FALSE(screenrects::Overlap(stars, tab)) << stars << " over a tab " << tab;
    }
    EXPECT_GE(checked, 6);
}

INSTANTIATE_TEST_SUITE_P(Ratios, MapSpacing, ::testing::ValuesIn(kRatios), SizeName);

}  // namespace
}  // namespace menutest
