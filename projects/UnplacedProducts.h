#pragma once
// Products of the open design whose load was skipped or failed, as they were loaded: not
// in the scene, yet still the design's, so every save sends them back unchanged. Emptied
// at each design-scene load and at the start of each product load.
#include <vector>

#include "backend/records/RoomObjectRecords.h"

namespace designio {

std::vector<ZAV::Data::DesignObjectDTO>& UnplacedProducts();

}  // namespace designio
