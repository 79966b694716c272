#pragma once
// Moves its object along a drag plane under a one-finger drag ("OnDrag"), as the
// gesture toolbox's drag-to-move does. Subclasses extend the hooks: a drag's start,
// each move (with the world movement between the finger's previous and current
// positions projected onto the plane) and its end.
#include <string>

#include "platform/core/Component.h"
#include "platform/gestures/Gesture.h"
#include "platform/json/RecordTable.h"
#include "platform/render/Camera.h"

namespace platform {


class TBDragToMove : public Component, public IGestureMessageHandler {
    PLATFORM_COMPONENT(TBDragToMove)
public:
    // The plane through the object's position that the finger's ray is met with: facing
    // the camera, or one of the world planes.
    enum class DragPlaneType { Camera, XY, XZ, ZY };
    DragPlaneType dragPlaneType = DragPlaneType::Camera;
    // The camera whose rays are used; the main camera when unset.
    Ref<Camera> raycastCamera;

    bool Dragging() const { return dragging_; }
    int DraggingFinger() const { return finger_; }

    void OnGestureMessage(const std::string& eventName, Gesture& gesture) override;
    // The toolbox's handling (ignored while disabled): a start remembers the first finger
    // and begins dragging; updates of that finger move; an end or failure stops.
    virtual void OnDrag(DragGesture& gesture);

    // Where a screen point's ray meets the drag plane through planeOrigin.
    bool ProjectScreenPointOnDragPlane(Vector3 planeOrigin, Vector2 screenPoint, Vector3& world) const;

    void OnDisable() override;

    // The fields a package gives (the camera is the scene's, never a package's).
    static const json::RecordTable<TBDragToMove>& JsonFields();

protected:
    virtual void OnDragBegin(DragGesture&) {}
    // Default: the object moves by the world movement.
    virtual void OnDragMove(DragGesture& gesture, Vector3 worldMove);
    // gesture is null when the drag ends because the component was switched off.
    virtual void OnDragEnd(DragGesture*) {}

    void EndDrag(DragGesture* gesture);

private:
    Camera* RayCamera() const;
    bool dragging_ = false;
    int finger_ = -1;
};

// Turns its object about an axis under a twist ("OnTwist").
class TBTwistToRotate : public Component, public IGestureMessageHandler {
    PLATFORM_COMPONENT(TBTwistToRotate)
public:
    float Sensitivity = 1.f;
    Vector3 Axis = Vector3::up();  // world axis

    void OnGestureMessage(const std::string& eventName, Gesture& gesture) override;
    // Ignored while disabled; otherwise ApplyTwist with the gesture's delta.
    virtual void OnTwist(TwistGesture& gesture);
    // Turns by Sensitivity x degrees about Axis, before the current rotation.
    virtual void ApplyTwist(float degrees);

    static const json::RecordTable<TBTwistToRotate>& JsonFields();
};

}  // namespace platform
