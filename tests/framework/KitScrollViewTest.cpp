// The recycling list: layout figures, the visible window, the 10-unit scroll threshold, pooling
// and refills, and a 10,000-row list that keeps only its visible cells alive while scrolled.
#include <gtest/gtest.h>

#include <set>

#include "engine/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/DynamicScrollView.h"
#include "tests/framework/ScrollListSupport.h"

using framework::DynamicScrollView;
namespace ui = engine::ui;

namespace {

struct ListFixture {
    DynamicScrollView* list = nullptr;
    ui::RectTransform* content = nullptr;
    std::vector<int> fills;

    ListFixture(engine::Vec2 view, engine::Vec2 cell, float spacing, bool vertical = true, bool alignCenter = false) {
        // The list is still inactive here. alignCenter and OnFill are set before it is activated,
        // so they are in place when it starts.
        const scrolllist::ScrollList made =
            scrolllist::MakeScrollList("Prefabs/Kit/Cell", view, cell, spacing, vertical);
        list = made.list;
        content = made.content;
        list->alignCenter = alignCenter;
        // Holds the fixture's address, so a ListFixture must not be copied or moved while its list
        // lives.
        list->OnFill = [this](int i, engine::GameObject*) { fills.push_back(i); };
        list->gameObject()->SetActive(true);
    }
    ~ListFixture() { engine::Resources::ClearTemplates(); }
    std::set<int> Shown() const {
        std::set<int> s;
        for (auto& [i, c] : list->renderedCells()) s.insert(i);
        return s;
    }
    void ScrollY(float y) { content->SetAnchoredPosition({content->anchoredPosition().x, y}); }
};

// Both ends are included: Range(0, 9) has ten entries.
std::set<int> Range(int a, int b) {
    std::set<int> s;
    for (int i = a; i <= b; ++i) s.insert(i);
    return s;
}

TEST(KitScrollView, VerticalLayoutFiguresAndTheFirstWindow) {
    engine::testing::TestWorld tw;
    ListFixture f({600, 800}, {180, 100}, 10);
    f.list->InitData(10);
    // Three cells and two gaps take 3 * 180 + 2 * 10 = 560 of the 600; a fourth cell would need
    // 750.
    EXPECT_EQ(f.list->columns(), 3);
    // Ten entries in three columns make four rows: 4 * 110 - 10, with no gap after the last.
    EXPECT_FLOAT_EQ(f.content->sizeDelta().y, 430);
    // 800 / 110 = 7.27, rounded up to 8.
    EXPECT_EQ(f.list->maxRowInVerticle(), 8);
    EXPECT_TRUE(f.Shown().empty());  // placed on the next frame
    tw.Step();
    EXPECT_EQ(f.Shown(), Range(0, 9));
    // Cell 4: second column of the second row.
    auto* cell = f.list->renderedCells().at(4)->GetComponent<ui::RectTransform>();
    EXPECT_EQ(cell->anchoredPosition(), (engine::Vec2{190, -110}));

    ListFixture centred({600, 800}, {180, 100}, 10, true, true);
    centred.list->InitData(10);
    // Half of the width left over: (600 - 560) / 2.
    EXPECT_FLOAT_EQ(centred.list->alignCenterOfXOffset(), 20);
}

TEST(KitScrollView, SmallScrollsDoNoWorkAndRefillsFollowTheAsk) {
    engine::testing::TestWorld tw;
    ListFixture f({600, 800}, {180, 100}, 10);
    f.list->InitData(300);
    tw.Step();
    // The first frame has already refreshed the list, so the test compares with this count and not
    // with zero.
    const int refreshes = f.list->refreshCount();
    f.ScrollY(5);
    tw.Step();
    EXPECT_EQ(f.list->refreshCount(), refreshes);
    f.ScrollY(16);  // 11 past the last check
    tw.Step();
    EXPECT_EQ(f.list->refreshCount(), refreshes + 1);

    f.fills.clear();
    // Without a refill, cells that stay in view keep their contents; with true, each rendered cell
    // is filled once more.
    f.list->Refresh(false);
    EXPECT_TRUE(f.fills.empty());
    f.list->Refresh(true);
    EXPECT_EQ(f.fills.size(), f.list->renderedCells().size());

    // A new count refills every visible cell on the next frame; zero pools them all.
    f.fills.clear();
    f.list->InitData(5);
    tw.Step();
    EXPECT_EQ(f.Shown(), Range(0, 4));
    EXPECT_EQ(f.fills, (std::vector<int>{0, 1, 2, 3, 4}));
    f.list->InitData(0);
    tw.Step();
    EXPECT_TRUE(f.Shown().empty());
    // Pooled cells remain children of the content and are parked far to the right, out of view,
    // ready for use again.
    for (auto* c : f.content->gameObject()->GetComponentsInChildren<ui::RectTransform>())
        if (c != f.content) {
            EXPECT_GE(c->anchoredPosition().x, 20000);
        }
}

TEST(KitScrollView, ScrollToAnEntryInViewDoesNothingAndOtherwiseCentresIt) {
    engine::testing::TestWorld tw;
    ListFixture f({600, 800}, {180, 100}, 10);
    f.list->InitData(300);
    tw.Step();
    // Entry 3 is in the second row, within the window.
    f.list->ScrollTo(3);
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 0);
    // Half the view, 400, is taken from the row's top edge, so that edge and not the cell's middle
    // lands on the centre line.
    f.list->ScrollTo(150);  // row 50 at 5500: centred at 5100
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 5100);
    // Row 99 starts at 10890, and 10890 - 400 = 10490 would pass the largest offset, 10190.
    f.list->ScrollTo(299);  // limited to the content's end
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 110 * 100 - 10 - 800);
    f.list->ScrollTo(0);  // the window is still the one of the last refresh (the top): no move
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 10190);
    // Refreshes the window at the bottom. Entry 0 is then out of view, and the timed scroll below
    // has something to do.
    tw.Step();
    f.list->ScrollToWithDuration(0, 0.5f);
    tw.StepSeconds(0.25);
    EXPECT_GT(f.content->anchoredPosition().y, 0);
    // 0.55 s in all, just past the 0.5 s duration.
    tw.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 0);
}

TEST(KitScrollView, TenThousandRowsKeepOnlyTheVisibleCellsAliveWhileScrolled) {
    engine::testing::TestWorld tw;
    // At 580 wide only one cell fits across, so an entry's index is its row.
    ListFixture f({600, 800}, {580, 100}, 10);
    f.list->InitData(10000);
    tw.Step();
    EXPECT_EQ(f.list->columns(), 1);
    const int window = (8 + 2 + 1);  // rows rendered: maxRowInVerticle + additionalRender + 1
    int most = 0;
    // The content is 10000 * 110 - 10 = 1099990 high, which allows offsets up to 1099190, so the
    // loop stays in range. Each move of 977 is nearly nine rows, far past the scroll threshold.
    for (float y = 0; y < 1099000; y += 977) {
        f.ScrollY(y);
        tw.Step();
        most = std::max(most, f.list->createdCells());
        const auto shown = f.Shown();
        ASSERT_FALSE(shown.empty());
        // The entry at the top of the view is shown.
        EXPECT_TRUE(shown.count(static_cast<int>(y / 110))) << y;
        ASSERT_LE(static_cast<int>(shown.size()), window + 1);
    }
    EXPECT_LE(most, window + 2);
    // The count ends at its peak: cells that leave the view are kept for reuse and not destroyed.
    EXPECT_EQ(f.list->createdCells(), most);
}

TEST(KitScrollView, HorizontalListsRunInColumnsOfRows) {
    engine::testing::TestWorld tw;
    ListFixture f({800, 250}, {100, 100}, 10, false);
    f.list->xStartOffset = 20;
    f.list->InitData(9);
    EXPECT_EQ(f.list->rows(), 2);  // truncate(140 / 110) = 1
    // Nine entries in two rows need five columns; the start offset is added once, ahead of them.
    EXPECT_FLOAT_EQ(f.content->sizeDelta().x, 20 + 110 * 5 - 10);
    tw.Step();
    EXPECT_EQ(f.Shown(), Range(0, 8));
    // Entries run down each column first: entry 3 is in column 3 / 2 = 1 and row 3 % 2 = 1.
    EXPECT_EQ(f.list->renderedCells().at(3)->GetComponent<ui::RectTransform>()->anchoredPosition(),
              (engine::Vec2{20 + 110, -110}));
}

}  // namespace
