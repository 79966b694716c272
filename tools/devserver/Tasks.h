#pragma once
// The field-task endpoints: the own and all task lists with their assignees, type,
// process type and state, one task, the three lookup lists, adding and updating a task,
// and the employee search.
#include "tools/devserver/Api.h"

namespace devserver {

void RegisterTaskEndpoints(ApiRoutes& api);

}  // namespace devserver
