#pragma once
// The account endpoints of the login road.
#include "tools/devserver/Api.h"

namespace devserver {

// "/api/account/current", "/api/customer/detail/", "/api/account/ForgotPassword".
void RegisterAccountEndpoints(ApiRoutes& api);

}  // namespace devserver
