#pragma once
#include "platform/core/Scene.h"

namespace scenes {

// "OfferScene": the offer screen, entered with the offer switch on: the offer panel with
// its lines, totals and discount, the product search and the editor on "SCRIPTS".
void BuildOfferScene(platform::Scene& scene);

}  // namespace scenes
