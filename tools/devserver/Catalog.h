#pragma once
#include "tools/devserver/Api.h"

namespace devserver {

// The catalog search, the product of a code and the ERP's sales-price list, over the
// state's "Products" and "ErpPrices".
void RegisterCatalogEndpoints(ApiRoutes& api);

}  // namespace devserver
