#pragma once
// Panel 4 of the menu, the shop: one cell per product of the catalogue, each paid for with
// rewarded adverts. A cell counts the adverts watched toward its product (kept in the
// preference "<ProductID>_ADCOUNT"); once enough are watched, the next touch hands out the gems
// or stars, shows "GotRewardDialog" and starts the count again.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Events.h"
#include "game/shell/Master.h"
#include "game/shell/ProductDataController.h"

namespace engine::ui {
class Label;
class Texture;
}  // namespace engine::ui

namespace game {

// Registers the product cell template "Prefabs/UI/Product".
void RegisterShopTemplates();

class ShopPanelController : public engine::Component {
public:
    bool isAssign = false;
    engine::Ref<engine::GameObject> productListPanel;  // "Products", with its grid
    Prefab pf_product;                                 // "Prefabs/UI/Product"

    void AssignObject();
    void SetProductList();
    void OnOpen() {}

    void Awake() override;
    void Start() override;
};

class ProductController : public engine::Component, public engine::ui::PointerHandler {
public:
    ProductDataController::ProductData productData;
    engine::Ref<engine::ui::Texture> iconTypeTexture;  // "IconType"
    engine::Ref<engine::ui::Texture> iconTexture;      // "Icon"
    engine::Ref<engine::ui::Label> valueLabel;         // "ValueLabel"
    engine::Ref<engine::ui::Label> priceLabel;         // "PriceLabel"
    int adCount = 0;

    std::string adDataKey() const { return productData.ProductID + "_ADCOUNT"; }

    void SetInfo(const ProductDataController::ProductData& data);
    void LoadAdCount();
    void SaveAdCount();
    void RefreshPrice();
    void OnTouchIn();

    void Awake() override;
    void OnClick(const engine::ui::PointerEvent&) override { OnTouchIn(); }

private:
    // An advert asked for by this cell is still on screen: touches wait for its answer.
    bool waitingForAdvert_ = false;
};

}  // namespace game
