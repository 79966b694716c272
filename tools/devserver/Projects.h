#pragma once
// The endpoints of the home screen: project lists and details, quick projects, customer
// addresses, rooms and designs with their removal, room types, and the proposal list.
#include "tools/devserver/Api.h"

namespace devserver {

void RegisterProjectEndpoints(ApiRoutes& api);
// Room walls, design images and picture bytes.
void RegisterRoomSaveEndpoints(ApiRoutes& api);

}  // namespace devserver
