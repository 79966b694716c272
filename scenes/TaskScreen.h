#pragma once
// The field-task screen on the home screen's canvas "RepoCanvas": the object
// "TaskOperations" that carries it, the panel "TaskPanel" with its list view, form,
// pickers and message overlay, and the card templates of tasks and picker entries. Built
// once on the kept canvas; each call binds the home panel's "TaskListButton" and the
// screen's controls anew.
#include "platform/core/GameObject.h"

namespace scenes {

void BuildTaskScreen(platform::GameObject* repoCanvas);

}  // namespace scenes
