/*
 * Loads the shop catalogue from its XML resource when the controller wakes and answers lookups by
 * product ID. One field map serves both reading and writing, so a written catalogue uses the names
 * the reader expects.
 */
#include "game/shell/ProductDataController.h"

#include "game/shell/Master.h"
#include "game/shell/XmlCatalog.h"

namespace game {
namespace {
using P = ProductDataController;

const XmlMap<P::ProductDataCollection>& Map() {
    // Built on the first call and shared afterwards; a new product field needs an entry here to be
    // read or written.
    static const XmlMap<P::ProductDataCollection> map = [] {
        XmlMap<P::ProductData> product;
        product.Field("ProductID", &P::ProductData::ProductID)
            .Field("ProductSKU", &P::ProductData::ProductSKU)
            .Field("IsConsumable", &P::ProductData::IsConsumable)
            .Field("Type", &P::ProductData::Type)
            .Field("Value", &P::ProductData::Value)
            .Field("Price", &P::ProductData::Price)
            .Field("AdCount", &P::ProductData::AdCount);
        XmlMap<P::ProductDataCollection> collection;
        collection.List("Products", "Product", &P::ProductDataCollection::ListProductsData, product);
        return collection;
    }();
    return map;
}
constexpr const char* kRoot = "ProductsCollection";
}  // namespace

ProductDataController::ProductDataCollection ProductDataController::ReadCatalog(std::string_view text,
                                                                                const std::string& file) {
    // The game:: prefix is needed, since the member of the same name hides the free function.
    return game::ReadCatalog(text, file, kRoot, Map());
}

std::string ProductDataController::WriteCatalog(const ProductDataCollection& collection) {
    return game::WriteCatalog(collection, kRoot, Map());
}

void ProductDataController::LoadProductData() {
    // listProductData is a reference to the vector inside productDataCollection, so the assignment
    // below refills it in place and the reference stays valid.
    listProductData.clear();
    productDataCollection =
        xml::LoadRequired(kResourcePath, [](const std::string& text) { return ReadCatalog(text, kResourcePath); });
}

// Returns a copy of the first match, so changing it leaves the catalogue alone; an unknown ID
// gives an empty optional.
std::optional<ProductDataController::ProductData> ProductDataController::GetProductDataByID(
    const std::string& id) const {
    for (const ProductData& p : listProductData)
        if (p.ProductID == id) return p;
    return std::nullopt;
}

void ProductDataController::Awake() {
    if (!Master::TakeSlotIfEmpty(Master::ProductData, this)) engine::Object::Destroy(gameObject());
    LoadProductData();
}

}  // namespace game
