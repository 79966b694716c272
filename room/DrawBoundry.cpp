/*
 * Recomputes the eight box corners of the object's mesh each frame and draws the twelve edges
 * between them. CalcPositons has to run before DrawBox, which reads nothing but the stored corners
 * and the colour.
 */
#include "room/DrawBoundry.h"

#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"

using platform::Vector3;

void DrawBoundry::CalcPositons() {
    auto* filter = GetComponent<platform::MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    const platform::Bounds& b = filter->sharedMesh()->bounds();
    const Vector3 c = b.center, e = b.extents;
    platform::Transform* t = transform();
    // Each sign picks one end of an axis: centre (0,1,0) with extents (1,1,2) and signs (-1,1,-1)
    // gives the local point (-1,2,-2). Transforming corners one by one lets the box turn with the
    // object instead of staying aligned to the scene axes.
    auto at = [&](float x, float y, float z) { return t->TransformPoint({c.x + x * e.x, c.y + y * e.y, c.z + z * e.z}); };
    v3FrontTopLeft = at(-1, 1, -1);
    v3FrontTopRight = at(1, 1, -1);
    v3FrontBottomLeft = at(-1, -1, -1);
    v3FrontBottomRight = at(1, -1, -1);
    v3BackTopLeft = at(-1, 1, 1);
    v3BackTopRight = at(1, 1, 1);
    v3BackBottomLeft = at(-1, -1, 1);
    v3BackBottomRight = at(1, -1, 1);
}

void DrawBoundry::DrawBox() {
    using platform::Debug;
    Debug::DrawLine(v3FrontTopLeft, v3FrontTopRight, color);
    Debug::DrawLine(v3FrontTopRight, v3FrontBottomRight, color);
    Debug::DrawLine(v3FrontBottomRight, v3FrontBottomLeft, color);
    Debug::DrawLine(v3FrontBottomLeft, v3FrontTopLeft, color);
    Debug::DrawLine(v3BackTopLeft, v3BackTopRight, color);
    Debug::DrawLine(v3BackTopRight, v3BackBottomRight, color);
    Debug::DrawLine(v3BackBottomRight, v3BackBottomLeft, color);
    Debug::DrawLine(v3BackBottomLeft, v3BackTopLeft, color);
    Debug::DrawLine(v3FrontTopLeft, v3BackTopLeft, color);
    Debug::DrawLine(v3FrontTopRight, v3BackTopRight, color);
    Debug::DrawLine(v3FrontBottomRight, v3BackBottomRight, color);
    Debug::DrawLine(v3FrontBottomLeft, v3BackBottomLeft, color);
}

void DrawBoundry::Update() {
    CalcPositons();
    DrawBox();
}
