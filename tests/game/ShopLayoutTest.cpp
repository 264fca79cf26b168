// The shop panel's layout on every screen ratio, by the rectangles drawn: the product cards lie
// inside the panel's frame, each row of them is centred in it, and on each card the amount stands
// clear of the price button below it.
#include <algorithm>
#include <map>
#include <vector>

#include "MenuTestFixture.h"
#include "ScreenRects.h"
#include "game/menus/ShopPanelController.h"

namespace menutest {
namespace {

using screenrects::Box;
using screenrects::OnScreen;

class ShopLayout : public SizedMenuFixture {
protected:
    Box WidgetBox(GameObject* go) {
        auto* w = go ? go->GetComponent<ui::Widget>() : nullptr;
        EXPECT_NE(w, nullptr);
        return w ? OnScreen(w, *menu()->camera) : Box{};
    }
};

TEST_P(ShopLayout, CardsSitCentredInsideTheFrameWithTheirAmountsClearOfThePrices) {
    Master::defaultPanelMenu = 4;
    EnterMenu();
    tw.Step(3);
    GameObject* shop = panel(4);
    ASSERT_TRUE(Shown(shop));
    GameObject* frameObject = nullptr;
    for (engine::Transform* t : shop->transform()->children())
        if (t->gameObject()->name() == "Frame") frameObject = t->gameObject();
    ASSERT_NE(frameObject, nullptr);
    const Box frame = WidgetBox(frameObject);
    // The frame's rim: what lies inside it stays this far from its outer edge.
    const float rim = 16 * scale, tolerance = 1;

    std::vector<game::ProductController*> cells;
    for (engine::Transform* t : Find("Products", shop)->transform()->children())
        if (auto* p = t->gameObject()->GetComponent<game::ProductController>()) cells.push_back(p);
    ASSERT_EQ(cells.size(), 6u);
    std::map<int, Box> rows;  // by the cards' top edge
    for (game::ProductController* cell : cells) {
        SCOPED_TRACE(cell->productData.ProductID);
        const Box card = WidgetBox(Master::GetChildByName(cell->gameObject(), "Frame"));
        EXPECT_GE(card.left, frame.left + rim) << card << " in " << frame;
        EXPECT_LE(card.right, frame.right - rim) << card << " in " << frame;
        EXPECT_GE(card.bottom, frame.bottom + rim) << card << " in " << frame;
        EXPECT_LE(card.top, frame.top - rim) << "the card pokes out of the frame's top: " << card << " in " << frame;
        const Box price = WidgetBox(Master::GetChildByName(cell->gameObject(), "PriceButton"));
        for (const char* part : {"ValueLabel", "IconType"}) {
            const Box amount = WidgetBox(Master::GetChildByName(cell->gameObject(), part));
            EXPECT_GE(amount.bottom, price.top + 4 * scale) << part << " " << amount << " touches the price " << price;
            EXPECT_GE(amount.left, card.left) << part;
            EXPECT_LE(amount.right, card.right) << part;
        }
        rows[static_cast<int>(std::lround(card.top))] =
            screenrects::Union(rows[static_cast<int>(std::lround(card.top))], card);
    }
    const float centre = (frame.left + frame.right) / 2;
    for (auto& [top, row] : rows) {
        SCOPED_TRACE(top);
        EXPECT_NEAR((row.left + row.right) / 2, centre, tolerance) << "the row " << row << " is off the frame's centre";
        EXPECT_GT(row.width(), frame.width() * 0.6f) << "the row " << row << " leaves much of the frame empty";
    }
    // The rows share the frame's height evenly: as much room above the first as below the last.
    ASSERT_GE(rows.size(), 2u);
    const float above = frame.top - rows.rbegin()->second.top, below = rows.begin()->second.bottom - frame.bottom;
    EXPECT_NEAR(above, below, 12 * scale);
}

INSTANTIATE_TEST_SUITE_P(Ratios, ShopLayout, ::testing::ValuesIn(kRatios), SizeName);

}  // namespace
}  // namespace menutest
