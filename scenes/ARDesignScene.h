#pragma once
// Scene "Qel_Morvela", the augmented-reality designer, as far as placing products uses
// it: the camera, the controller on "SCRIPTS" with its loading overlay and placement
// panel, the tap selection on "SceneObjects", and the marker stand-in: the tracked
// marker "Marker" at the origin carrying the room root "StartScene" (tagged "Scene") and
// a detected floor plane at height -3 for taps. There is no device camera.
#include "platform/core/Scene.h"

namespace scenes {

inline constexpr const char* kARDesignScene = "Qel_Morvela";
inline constexpr const char* kKioskDesignScene = "Non_AR_Morvela_KIOSK";

void BuildARDesignScene(platform::Scene& scene);

}  // namespace scenes
