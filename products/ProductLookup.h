#pragma once
// The backend's product of one code, as the offer and the placed products read it.
#include <optional>
#include <string>

#include "backend/records/ProductRecords.h"
#include "platform/core/Routine.h"

namespace products {

struct ProductLookup {
    // The first product of the reply; none on a transport error (then `error` holds it),
    // without a login or for an empty list.
    std::optional<Assets::HOQIntegration::DataModel::Product> product;
    std::string error;
};

// GET base + "/api/catalog/ProductWCodeDetailOnly/?Id=" + code + "&lang=" + lang with the
// bearer token; the code is escaped as one query value.
platform::Routine<ProductLookup> FetchProductByCode(std::string code, std::string lang);

// The language of product requests: DefaultLanguage of "SCRIPTS/TranslationPackage",
// else "TR".
std::string ProductLanguage();

}  // namespace products
