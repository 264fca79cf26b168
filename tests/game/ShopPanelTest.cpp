// The shop panel in the real menu: cells from the catalogue, products earned by adverts, the
// count kept per product across restarts.
#include "engine/AdSdk.h"
#include "engine/Application.h"
#include "framework/core/AppConfig.h"
#include "game/menus/RewardDialogs.h"
#include "game/menus/ShopPanelController.h"
#include "tests/game/MetaTestFixture.h"

namespace {

using engine::GameObject;
using game::Master;
using game::ProductController;
using game::UIController;
using metatest::ShowOutcome;

// Runs the shop against scripted adverts: a test opens the panel, taps a product's cell, lets the
// advert answer, then reads three places that must agree, namely the cell's own count and label,
// the saved count under the product's identifier plus "_ADCOUNT", and the gem or star total.
class ShopPanelTest : public metatest::AdvertMenuFixture {
protected:
    void EnterShop(ShowOutcome outcome = ShowOutcome::Completed) {
        // The panel number is set before the menu opens, so that the menu comes up on the shop.
        // The outcome given here answers later adverts until a test changes the script's show
        // value.
        Master::defaultPanelMenu = 4;
        EnterMenu();
        UseStoreAdverts(outcome);
    }
    std::vector<ProductController*> Cells() {
        std::vector<ProductController*> out;
        GameObject* list = Find("Products", panel(4));
        for (engine::Transform* t : list->transform()->children())
            if (auto* p = t->gameObject()->GetComponent<ProductController>()) out.push_back(p);
        return out;
    }
    // Returns null for an identifier that has no cell, so callers that dereference the result
    // repeatedly assert on it first.
    ProductController* Cell(const std::string& id) {
        for (ProductController* p : Cells())
            if (p->productData.ProductID == id) return p;
        return nullptr;
    }
    // One touch and the advert's answer.
    void Touch(ProductController* p) {
        p->OnTouchIn();
        tw.StepSeconds(0.5);
    }
    game::GotRewardDialog* OpenConfirmation() {
        // Searches from the back of the list, so the later of two confirmations wins. Entries can
        // be null or already waiting to be destroyed, and both kinds are skipped so that a closing
        // dialog isn't taken for an open one.
        auto& open = UIController::Dialog::listDialogShowing;
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (*it && !(*it)->destroyPending())
                if (auto* g = (*it)->GetComponent<game::GotRewardDialog>()) return g;
        return nullptr;
    }
};

TEST_F(ShopPanelTest, CellsFollowTheCatalogueWithTheirCountsAndIcons) {
    // Saved before the menu opens, because the cells take their counts from the preferences as
    // they are filled. With 3 adverts needed, the saved 2 shows as "AD (2/3)", while gem_03 has
    // nothing saved and starts at 0 of 5.
    engine::Prefs::SetInt("gem_02_ADCOUNT", 2);  // watched in an earlier run
    engine::Prefs::Save();
    EnterShop();
    auto cells = Cells();
    const auto& catalogue = Master::ProductData->listProductData;
    ASSERT_EQ(cells.size(), catalogue.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(catalogue[i].ProductID);
        EXPECT_EQ(cells[i]->productData.ProductID, catalogue[i].ProductID);
        EXPECT_EQ(cells[i]->valueLabel->text, std::to_string(catalogue[i].Value));
        EXPECT_EQ(cells[i]->iconTexture->mainTexture(), "Textures/UI/Menu/ProductsIcon/" + catalogue[i].ProductID);
        // The type is optional in the catalogue. A missing type falls to the star icon, as does
        // any value other than "Gem".
        std::string type = catalogue[i].Type.value_or("");
        EXPECT_EQ(cells[i]->iconTypeTexture->mainTexture(),
                  type == "Gem" ? "Textures/UI/gem_icon" : "Textures/UI/star_icon");
    }
    EXPECT_EQ(Cell("gem_02")->priceLabel->text, "AD (2/3)");
    EXPECT_EQ(Cell("gem_03")->priceLabel->text, "AD (0/5)");
    EXPECT_TRUE(tw.LogContains("Assign Shop Panel"));
}

TEST_F(ShopPanelTest, ProductIsEarnedAfterItsAdvertsAndPaysOnTheNextTouch) {
    EnterShop();
    ProductController* p = Cell("gem_02");
    ASSERT_NE(p, nullptr);
    int gems = stats()->Gem();
    for (int i = 1; i <= 3; ++i) {
        Touch(p);
        EXPECT_EQ(p->adCount, i);
        EXPECT_EQ(engine::Prefs::GetInt("gem_02_ADCOUNT", -1), i);
    }
    EXPECT_EQ(p->priceLabel->text, "收下");
    EXPECT_EQ(stats()->Gem(), gems);  // the touch that reaches the count only raises it
    int shows = engine::ads::Script().showCalls;
    // The count already stands at 3 of 3, so this fourth touch claims: it pays 35 gems, shows no
    // advert, and puts both the live and the saved count back to 0.
    Touch(p);
    EXPECT_EQ(engine::ads::Script().showCalls, shows);  // no advert for the claim
    EXPECT_EQ(stats()->Gem(), gems + 35);
    EXPECT_EQ(p->adCount, 0);
    EXPECT_EQ(engine::Prefs::GetInt("gem_02_ADCOUNT", -1), 0);
    EXPECT_EQ(p->priceLabel->text, "AD (0/3)");
    auto* got = OpenConfirmation();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->gemValueLabel->text, "35");
    // The row for the currency that wasn't paid is hidden through the label's parent, so the
    // label's own active flag would not tell.
    EXPECT_FALSE(got->starValueLabel->gameObject()->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(ShopPanelTest, SkippedAdvertAndSecondTapWhileItRunsCountNothingExtra) {
    EnterShop(ShowOutcome::Skipped);
    ProductController* p = Cell("star_01");
    ASSERT_NE(p, nullptr);
    Touch(p);
    EXPECT_EQ(p->adCount, 0);
    engine::ads::Script().show = ShowOutcome::Completed;
    int shows = engine::ads::Script().showCalls;
    // No frame is stepped between the two touches, so the second arrives before the first advert
    // has answered. It must neither start another advert nor add to the count.
    p->OnTouchIn();
    p->OnTouchIn();  // the advert is still on screen
    tw.StepSeconds(0.5);
    EXPECT_EQ(engine::ads::Script().showCalls, shows + 1);
    EXPECT_EQ(p->adCount, 1);
}

TEST_F(ShopPanelTest, ZeroAdvertsAnUnknownTypeAndARenamedProduct) {
    EnterShop();
    ProductController* p = Cell("star_01");
    ASSERT_NE(p, nullptr);
    // A leftover count under the old identifier, which must not carry over when the cell is given
    // another product.
    engine::Prefs::SetInt("star_01_ADCOUNT", 4);

    game::ProductDataController::ProductData free{};
    free.ProductID = "star_free";  // a new identifier starts at 0
    free.Type = "Star";
    free.Value = 7;
    // With no adverts required, a count of 0 already meets the target, so the cell offers the
    // claim at once and resetting the count never takes it away. Two touches therefore pay 7 + 7 =
    // 14.
    free.AdCount = 0;
    p->SetInfo(free);
    EXPECT_EQ(p->adCount, 0);
    EXPECT_EQ(p->priceLabel->text, "收下");
    int stars = stats()->Star();
    Touch(p);
    Touch(p);
    EXPECT_EQ(stats()->Star(), stars + 14);  // every touch pays
    auto* got = OpenConfirmation();
    ASSERT_NE(got, nullptr);
    // The confirmation reports a single claim of 7, not the 14 gathered over both touches.
    EXPECT_EQ(got->starValueLabel->text, "7");

    game::ProductDataController::ProductData odd = free;
    odd.ProductID = "odd";
    odd.Type = "Coin";
    odd.AdCount = 1;
    // One advert watched out of one needed makes the next touch a claim, which is how the unknown
    // type reaches the payout step.
    engine::Prefs::SetInt("odd_ADCOUNT", 1);
    p->SetInfo(odd);
    int gems = stats()->Gem();
    stars = stats()->Star();
    Touch(p);
    EXPECT_EQ(p->adCount, 0);  // the count resets, nothing handed out
    EXPECT_EQ(stats()->Gem(), gems);
    EXPECT_EQ(stats()->Star(), stars);
}

}  // namespace
