/*
 * Applies drag and twist gestures to the transform of the object they reach. Each handler filters
 * messages by event name and gesture type, then passes them to a virtual method that subclasses
 * can replace. A drag is tied to one finger from Started until EndDrag, and its screen movement
 * becomes world movement by projecting two points onto a plane. A twist keeps no state between
 * events.
 */
#include "platform/gestures/TBDragToMove.h"

#include "platform/assets/AssetFields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace platform {

void TBDragToMove::OnGestureMessage(const std::string& eventName, Gesture& gesture) {
    if (eventName != "OnDrag") return;
    if (auto* drag = dynamic_cast<DragGesture*>(&gesture)) OnDrag(*drag);
}

void TBDragToMove::OnDrag(DragGesture& g) {
    // Messages also reach disabled components, so the check has to be made here.
    if (!enabled() || g.fingers.empty()) return;
    const GestureFinger& f = g.fingers.front();
    if (g.phase == GesturePhase::Started) {
        // A new start during a drag switches to its finger without calling OnDragBegin again.
        finger_ = f.id;
        if (!dragging_) {
            dragging_ = true;
            OnDragBegin(g);
        }
        return;
    }
    if (!dragging_ || f.id != finger_) return;
    if (g.phase == GesturePhase::Updated) {
        Vector3 origin = transform()->position();
        // Both points are projected onto the same plane through the current position, so their
        // difference lies in that plane. If either misses, this update moves nothing.
        Vector3 from, to;
        if (ProjectScreenPointOnDragPlane(origin, f.previousPosition, from) &&
            ProjectScreenPointOnDragPlane(origin, f.position, to))
            OnDragMove(g, to - from);
        return;
    }
    EndDrag(&g);
}

void TBDragToMove::EndDrag(DragGesture* g) {
    if (!dragging_) return;
    // Cleared before the hook runs, so ending again from inside it does nothing.
    dragging_ = false;
    OnDragEnd(g);
}

void TBDragToMove::OnDisable() { EndDrag(nullptr); }

void TBDragToMove::OnDragMove(DragGesture&, Vector3 move) { transform()->SetPosition(transform()->position() + move); }

Camera* TBDragToMove::RayCamera() const {
    if (Camera* c = raycastCamera.get()) return c;
    return Camera::main();
}

// Solves for the distance t along the ray at which it meets the plane. With a floor plane through
// the origin and a ray straight down from height 10, vd is -1 and t is -(10 + 0) / -1 = 10.
bool TBDragToMove::ProjectScreenPointOnDragPlane(Vector3 origin, Vector2 sp, Vector3& world) const {
    Camera* cam = RayCamera();
    if (!cam) return false;
    Vector3 normal;
    switch (dragPlaneType) {
    case DragPlaneType::Camera: normal = -cam->transform()->forward(); break;
    case DragPlaneType::XY: normal = Vector3::forward(); break;
    case DragPlaneType::XZ: normal = Vector3::up(); break;
    case DragPlaneType::ZY: normal = Vector3::right(); break;
    }
    Ray ray = cam->ScreenPointToRay(Vector3(sp));
    Plane plane(normal, origin);
    // A plane seen from behind still takes the point (a floor plane seen from below).
    float vd = Vector3::Dot(ray.direction, plane.normal);
    // A ray almost parallel to the plane has no usable meeting point, and dividing by vd would
    // give a huge or infinite distance.
    if (std::fabs(vd) < 1e-6f) return false;
    float t = -(Vector3::Dot(ray.origin, plane.normal) + plane.distance) / vd;
    // A negative distance means the plane lies behind the ray's start.
    if (t < 0) return false;
    world = ray.GetPoint(t);
    return true;
}

void TBTwistToRotate::OnGestureMessage(const std::string& eventName, Gesture& gesture) {
    if (eventName != "OnTwist") return;
    if (auto* twist = dynamic_cast<TwistGesture*>(&gesture)) OnTwist(*twist);
}

void TBTwistToRotate::OnTwist(TwistGesture& g) {
    if (!enabled()) return;
    ApplyTwist(g.deltaRotation);
}

void TBTwistToRotate::ApplyTwist(float degrees) {
    Transform* t = transform();
    // Multiplying on the left keeps Axis a world axis however the object is already turned. A
    // Sensitivity of 0.5 makes a 30 degree twist a turn of 15.
    t->SetRotation(Quaternion::AngleAxis(Sensitivity * degrees, Axis) * t->rotation());
}

const json::RecordTable<TBDragToMove>& TBDragToMove::JsonFields() {
    // Built on the first call and then shared by all instances.
    static const auto table = json::RecordTable<TBDragToMove>().Add("dragPlaneType", &TBDragToMove::dragPlaneType);
    return table;
}

const json::RecordTable<TBTwistToRotate>& TBTwistToRotate::JsonFields() {
    static const auto table = json::RecordTable<TBTwistToRotate>()
                                  .Add("Sensitivity", &TBTwistToRotate::Sensitivity)
                                  .Add("Axis", &TBTwistToRotate::Axis);
    return table;
}

}  // namespace platform
