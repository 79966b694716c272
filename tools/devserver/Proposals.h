#pragma once
// The endpoints of proposals: customers by e-mail and new customers, new proposals, a
// customer's proposals, one proposal with its lines and products, its PDF and its mail.
#include "tools/devserver/Api.h"

namespace devserver {

void RegisterProposalEndpoints(ApiRoutes& api);

}  // namespace devserver
