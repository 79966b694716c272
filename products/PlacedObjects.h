#pragma once
// The products placed in the design, hidden ones included.
#include <vector>

#include "platform/core/GameObject.h"

namespace products {

// Every object of the loaded scenes tagged "SceneObject", active or not, in hierarchy
// order. A layer filter hides products with SetActive(false); they stay the design's, so
// the save and the offer collect them too.
std::vector<platform::GameObject*> PlacedObjectsWithHidden();

}  // namespace products
