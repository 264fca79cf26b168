#pragma once
// The shop catalogue: bundles of gems or stars earned by watching rewarded adverts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace game {

class ProductDataController : public engine::Component {
public:
    struct ProductData {
        std::string ProductID;
        std::string ProductSKU;           // not used by the game
        bool IsConsumable = false;        // not used by the game
        std::optional<std::string> Type;  // "Gem" or "Star"; absent when the file omits it
        int Value = 0;                    // gems or stars handed out
        float Price = 0;                  // not used by the game
        int AdCount = 0;                  // adverts to watch first
    };
    struct ProductDataCollection {
        std::vector<ProductData> ListProductsData;
    };

    static constexpr const char* kResourcePath = "Data/Products/ProductsData";

    ProductDataCollection productDataCollection;
    std::vector<ProductData>& listProductData = productDataCollection.ListProductsData;

    void LoadProductData();
    std::optional<ProductData> GetProductDataByID(const std::string& id) const;

    static ProductDataCollection ReadCatalog(std::string_view text, const std::string& file);
    static std::string WriteCatalog(const ProductDataCollection& collection);

    void Awake() override;
};

}  // namespace game
