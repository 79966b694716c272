#pragma once
// Catalog product lookups on the backend: the whole product list, one product by a
// fixed id, one product by its code. Nothing in the application starts them: the
// placed products fetch their catalog data through their own lookup.
#include <optional>
#include <string>
#include <vector>

#include "backend/records/ProductRecords.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class SceneObjectWebIntegration {
public:
    using ProductList = std::vector<Assets::HOQIntegration::DataModel::Product>;

    // The reply's product list, for the store's product list; none when the request
    // failed or the reply held no list, so the caller keeps the list it had.
    static platform::Routine<std::optional<ProductList>> RetrieveAllProducts();

    // Asks for the product of id 133, whatever product it is given, and then gives that
    // product's record the unit price 100 and the name "test". A test hook of the
    // backend's; keep it away from real products.
    static platform::Routine<> RetrieveProductById(platform::Ref<platform::GameObject> product);

    // Reads the products of the code and drops them.
    static platform::Routine<> RetrieveProductByProductCode(std::string productCode);
};
