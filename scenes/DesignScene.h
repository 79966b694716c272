#pragma once
// Scene "Non_AR_Morvela", the room designer: the design controller on "SCRIPTS", the
// in-game interface "InGameUI" with the floor-plan sketch "SketchAppartment" and the 3D
// view's bars, the room shell "InAppartment" under "SceneObjects/StartScene", the
// orbiting "Main Camera" and the undo history "ApplicationHistory".
#include "platform/core/Scene.h"

namespace scenes {

inline constexpr const char* kDesignScene = "Non_AR_Morvela";

void BuildDesignScene(platform::Scene& scene);

// Script commands of the designer: "print-walls" prints the room shell's corners and
// height in centimetres.
void RegisterDesignCommands();

// Where the sketch's drawing surface puts plan point (0, 0) on a 1920 x 1080 screen, and
// its starting zoom (screen pixels per centimetre).
inline constexpr float kSketchOriginX = 460, kSketchOriginY = 240;

}  // namespace scenes
