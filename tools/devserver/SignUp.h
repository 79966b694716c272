#pragma once
// The self sign-up: the location lists of its pickers and the account creation.
#include "tools/devserver/Api.h"

namespace devserver {

// "/api/common/Countries", "/api/common/Cities/<country>", "/api/common/Counties/<city>"
// and "/api/Account/createuser"; none needs a token.
void RegisterSignUpEndpoints(ApiRoutes& api);

}  // namespace devserver
