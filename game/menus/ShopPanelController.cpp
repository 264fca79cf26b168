/*
 * Fills the shop with one cell per product and runs each cell's cycle of adverts and payout. The
 * panel makes the cells once, in Start, and hands each its product data; from then on a cell works
 * alone. A cell counts watched adverts in the preferences, so progress survives a restart, and its
 * price label follows that count. Once the count reaches the product's AdCount, the next touch
 * pays the gems or stars, and ShowGotRewardDialog confirms it.
 */
#include "game/menus/ShopPanelController.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Core.h"
#include "engine/ui/Widgets.h"
#include "framework/services/QezAD.h"
#include "game/menus/MenuCommon.h"
#include "game/shell/DialogKit.h"
#include "game/menus/RewardDialogs.h"
#include "game/shell/Nodes.h"
#include "game/shell/StatsController.h"
#include "game/shell/UiTemplates.h"

namespace game {

namespace ui = engine::ui;
using engine::GameObject;

// ------------------------------------------------------------------ panel

void ShopPanelController::Awake() {
    AssignObject();
    RegisterMethod("OnOpen", [this] { OnOpen(); });
}

void ShopPanelController::Start() { SetProductList(); }

void ShopPanelController::AssignObject() {
    // The guard lets AssignObject be called again without repeating the lookups.
    if (isAssign) return;
    isAssign = true;
    engine::Log::Info("Assign Shop Panel");
    productListPanel = Master::ChildRef(gameObject(), "Products");
    pf_product = Master::GetGameObjectInPrefabs("UI/Product");
}

// Cells are appended without clearing the old ones, so a second call would list the products
// twice. If a cell cannot be made the method returns at once, without repositioning the grid.
void ShopPanelController::SetProductList() {
    if (!productListPanel || !Master::IsLive(Master::ProductData)) return;
    for (const auto& data : Master::ProductData->listProductData) {
        GameObject* cell = pf_product.AddChild(productListPanel.get());
        if (!cell) return;
        if (auto* product = cell->GetComponent<ProductController>()) product->SetInfo(data);
    }
    if (auto* grid = productListPanel->GetComponent<ui::Grid>()) grid->Reposition();
}

// ------------------------------------------------------------------ cell

void ProductController::Awake() {
    iconTypeTexture = Master::ChildRef<ui::Texture>(gameObject(), "IconType");
    iconTexture = Master::ChildRef<ui::Texture>(gameObject(), "Icon");
    valueLabel = Master::ChildRef<ui::Label>(gameObject(), "ValueLabel");
    priceLabel = Master::ChildRef<ui::Label>(gameObject(), "PriceLabel");
}

// The data is stored first, since the steps below work from productData. The saved count has to be
// loaded before RefreshPrice, which chooses the label's text from it.
void ProductController::SetInfo(const ProductDataController::ProductData& data) {
    productData = data;
    const std::string type = data.Type.value_or("");
    if (iconTypeTexture) {
        // A product of another type, or of none, keeps the icon the template gave it.
        if (type == "Gem") iconTypeTexture->SetMainTexture("Textures/UI/gem_icon");
        else if (type == "Star") iconTypeTexture->SetMainTexture("Textures/UI/star_icon");
    }
    if (iconTexture) iconTexture->SetMainTexture("Textures/UI/Menu/ProductsIcon/" + data.ProductID);
    menus::SetText(valueLabel, std::to_string(data.Value));
    LoadAdCount();
    RefreshPrice();
}

void ProductController::LoadAdCount() { adCount = engine::Prefs::GetInt(adDataKey(), 0); }

// Save follows each change at once, so an advert already watched is not lost if the game is closed
// soon after.
void ProductController::SaveAdCount() {
    engine::Prefs::SetInt(adDataKey(), adCount);
    engine::Prefs::Save();
}

// With an AdCount of 3 the label runs from "AD (0/3)" to "AD (2/3)" and then turns into the claim
// text. An AdCount of 0 shows the claim text from the start.
void ProductController::RefreshPrice() {
    if (adCount >= productData.AdCount) menus::SetText(priceLabel, "收下");
    else menus::SetText(priceLabel, "AD (" + std::to_string(adCount) + "/" + std::to_string(productData.AdCount) + ")");
}

// One touch does one of two things: it shows an advert while the count is short, or it claims.
// With an AdCount of 3, three rewarded adverts bring the count to 3, and the fourth touch pays.
// waitingForAdvert_ blocks touches in between, so one touch cannot start two adverts.
void ProductController::OnTouchIn() {
    if (waitingForAdvert_) return;
    if (adCount < productData.AdCount) {
        waitingForAdvert_ = true;
        auto self = engine::Ref<ProductController>::From(this);
        framework::QezAD::Inst()->ShowRewardedAd([self](bool rewarded) {
            // The cell may be destroyed while the advert runs, so the Ref is tested before
            // anything is written. An advert without a reward clears the flag but leaves the count
            // as it was.
            if (!self || self->destroyPending()) return;
            self->waitingForAdvert_ = false;
            if (!rewarded) return;
            self->adCount += 1;
            self->SaveAdCount();
            self->RefreshPrice();
        });
        return;
    }
    // The count goes back to 0 and is saved before the payout, so the next touch starts a new
    // round of adverts instead of claiming again.
    adCount = 0;
    SaveAdCount();
    RefreshPrice();
    StatsController* stats = Master::Stats.get();
    const std::string type = productData.Type.value_or("");
    const std::string value = std::to_string(productData.Value);
    if (type == "Gem") {
        if (stats) stats->SetGem(stats->Gem() + productData.Value);
        // The third argument tells the dialog which row to keep: "1" the gems, "2" the stars.
        ShowGotRewardDialog({value, "0", "1"});
    } else if (type == "Star") {
        if (stats) stats->SetStar(stats->Star() + productData.Value);
        ShowGotRewardDialog({"0", value, "2"});
    }
}

// ------------------------------------------------------------------ template

namespace {

GameObject* MakeProduct() {
    GameObject* go = Node("Product", nullptr, ui::kUILayer);
    // The artwork sits a little below the cell's grid point, inside the panel's frame.
    GameObject* body = Node("Body", go, ui::kUILayer, {0, -22, 0});
    dialogkit::Picture(body, "Frame", "Textures/UI/Menu/CardFrame", {236, 256}, {0, 0, 0})->depth = 1;
    dialogkit::Picture(body, "Glow", "Textures/UI/Common/Glow", {190, 190}, {0, 40, 0})->depth = 2;
    dialogkit::Picture(body, "Icon", "", {130, 130}, {0, 44, 0}, true)->depth = 3;
    // The amount stands clear above the price button.
    GameObject* value = Node("Value", body, ui::kUILayer, {0, -40, 0});
    dialogkit::Picture(value, "IconType", "Textures/UI/gem_icon", {40, 40}, {-44, 0, 0}, true)->depth = 4;
    dialogkit::Caption(value, "ValueLabel", "0", 36, {16, 0, 0})->depth = 4;
    GameObject* price = MakeButton(body, "PriceButton", "", ButtonColor::Orange, {196, 62}, {0, -100, 0});
    // The button's caption is renamed because ProductController::Awake looks for "PriceLabel";
    // under its old name the price would stay blank.
    if (auto* caption = price->transform()->Find("Label")) caption->gameObject()->SetName("PriceLabel");
    // The cell takes the touches; the pill only shows the price.
    if (auto* collider = price->GetComponent<ui::Collider>()) collider->SetEnabled(false);
    // The box is centred at y = -22 to match the offset of "Body", and has the size of the frame.
    go->AddComponent<ui::Collider>()->SetBox({0, -22}, {236, 256});
    go->AddComponent<ProductController>();
    return go;
}

}  // namespace

// AssignObject asks for this template as "UI/Product", without the "Prefabs/" in front.
void RegisterShopTemplates() { engine::Resources::RegisterTemplate("Prefabs/UI/Product", MakeProduct); }

}  // namespace game
