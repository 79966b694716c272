#pragma once
// A development aid: every frame the bounding box of its object's mesh is drawn as
// twelve world-space lines, which only development views show (Debug::SetLinesShown).
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class DrawBoundry : public platform::Component {
    PLATFORM_COMPONENT(DrawBoundry)
public:
    platform::Color color{0, 1, 0, 1};
    // Corners in the scene: left -x, right +x, top +y, bottom -y, front -z, back +z of the mesh.
    platform::Vector3 v3FrontTopLeft, v3FrontTopRight, v3FrontBottomLeft, v3FrontBottomRight;
    platform::Vector3 v3BackTopLeft, v3BackTopRight, v3BackBottomLeft, v3BackBottomRight;

    // The eight corners from the mesh's local bounds and the object's transform; without
    // a mesh they stay as they were.
    void CalcPositons();
    void DrawBox();
    void Update() override;
};
