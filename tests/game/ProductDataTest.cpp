/*
 * Checks how the product catalogue is loaded and looked up, with fixture catalogues in place. A
 * ProductDataController fills its list while it is being added to an object, so SetUp installs the
 * fixtures before a test calls Make. The first controller is the one Master::ProductData keeps.
 */
#include "game/shell/ProductDataController.h"

#include <gtest/gtest.h>

#include "CatalogFixtures.h"
#include "engine/testing/Harness.h"
#include "game/shell/Master.h"

namespace game {
namespace {

class ProductControllerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::UseFixtureCatalogs(w); }
    ProductDataController* Make(const char* name = "Products") {
        return engine::GameObject::Create(name)->AddComponent<ProductDataController>();
    }
    engine::testing::TestWorld w;
};

TEST_F(ProductControllerTest, ProductsInFileOrderWithTheirFields) {
    ProductDataController* products = Make();
    EXPECT_EQ(Master::ProductData.get(), products);
    ASSERT_EQ(products->listProductData.size(), 3u);
    const auto& gem = products->listProductData[0];
    EXPECT_EQ(gem.ProductID, "gem_small");
    EXPECT_EQ(gem.ProductSKU, "sku.gem.small");
    EXPECT_TRUE(gem.IsConsumable);
    EXPECT_EQ(gem.Type, std::optional<std::string>("Gem"));
    EXPECT_EQ(gem.Value, 10);
    EXPECT_EQ(gem.Price, 0.99f);
    EXPECT_EQ(gem.AdCount, 1);
    // A product without a type hands out neither currency.
    const auto& mystery = products->listProductData[1];
    EXPECT_FALSE(mystery.Type.has_value());
    EXPECT_FALSE(mystery.IsConsumable);
    EXPECT_EQ(mystery.ProductSKU, "");
    EXPECT_EQ(products->listProductData[2].ProductID, "star_big");
    EXPECT_EQ(products->GetProductDataByID("star_big")->Value, 1000);
    // Ids match by exact case, so a capital S finds nothing.
    EXPECT_FALSE(products->GetProductDataByID("Star_big"));
}

TEST_F(ProductControllerTest, SecondControllerRemovesItselfButStillLoads) {
    ProductDataController* first = Make();
    ProductDataController* second = Make("Products 2");
    // Checked before the step, while the second controller still exists: it has its own full list
    // although it is about to go.
    EXPECT_EQ(second->listProductData.size(), 3u);
    // The raw pointer must not be used after the step; the Ref turns false once the object is
    // destroyed.
    engine::Ref<engine::GameObject> secondObject = second->gameObject()->ref();
    w.Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Master::ProductData.get(), first);
}

}  // namespace
}  // namespace game
