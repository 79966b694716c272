#pragma once
// The showcase endpoints: the showcase list and one showcase (both answered without a
// login, as the home screen asks for them), publishing a saved design as a showcase, and
// the preview picture of a design.
#include "tools/devserver/Api.h"

namespace devserver {

void RegisterShowcaseEndpoints(ApiRoutes& api);

}  // namespace devserver
