#pragma once
// Scene 1 "ZAVLoginScene": the login form with its forgot-password and sign-up panels,
// the loading and error overlay and the exit question on "LoginPanel", the user-details
// object, and the store's canvas "RepoCanvas" with the home screen: the home panel, the
// project, room and design lists, the all-projects table, the forms that create
// projects, rooms and designs, the room offer summary and the QR reader's templates
// (built once; later loads wire the new scene's components to the kept canvas).
#include "platform/core/Scene.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

void BuildLoginScene(platform::Scene& scene);

}  // namespace scenes
