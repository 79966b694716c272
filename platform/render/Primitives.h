#pragma once
#include "platform/core/GameObject.h"

namespace platform {

enum class PrimitiveType { Cube, Plane, Quad };

// A new object named after the shape ("Cube", "Plane", "Quad") with a MeshFilter, a
// MeshRenderer on the white "Default-Material" and a collider: a box for the cube, the
// mesh for the others. The meshes and the material are shared by the engine's primitives.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace platform
