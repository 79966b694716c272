#pragma once
#include "platform/core/Scene.h"

namespace scenes {

// "OfferScene": the offer screen. So far only its canvas, which tells what it was
// opened for; the offer editor comes with the proposal screens.
void BuildOfferScene(platform::Scene& scene);

}  // namespace scenes
