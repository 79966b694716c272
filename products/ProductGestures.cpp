// How placed products follow drag and twist gestures: the group hand-over, the 3 pixel
// step threshold, the velocity push in the physics step and the floor-height snap.
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "products/ProductDragToMove.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Turns drag and twist gestures into movement of placed products. OnDragMove gathers finger
// directions in step_, and FixedUpdate turns that sum into body velocity and clears it, so input
// and physics can run at different rates. A selected product in a group passes its gesture on to
// the "GroupedObjects" container, whose own components then move or turn the group. Twisting
// switches the drag component off until a zero twist arrives.
GameObject* GroupContainer() { return GameObject::Find("GroupedObjects"); }

bool IsContainer(const GameObject* g) { return g->name() == "GroupedObjects"; }

}  // namespace

// Turns the axis flags into factors of 0 or 1 that FixedUpdate multiplies in; a flag changed after
// Start has no effect on them.
void TBDragToMove::Start() {
    X = X_Axis ? 1 : 0;
    Y = Y_Axis ? 1 : 0;
    Z = Z_Axis ? 1 : 0;
}

void TBDragToMove::OnDrag(platform::DragGesture& g) {
    if (grouped && !IsContainer(gameObject())) {
        if (!selected) return;
        GameObject* container = GroupContainer();
        if (!container) return;
        auto* drag = container->GetComponent<TBDragToMove>();
        if (auto* twist = container->GetComponent<TBTwistToRotate>()) twist->SetEnabled(true);
        if (!drag) return;
        drag->SetEnabled(true);
        // The qualified call runs the toolbox's handler directly, skipping this override's group
        // check on the container.
        drag->platform::TBDragToMove::OnDrag(g);
        return;
    }
    platform::TBDragToMove::OnDrag(g);
}

// Saves the body's gravity and kinematic settings for OnDragEnd to restore. The body must be
// non-kinematic while dragged, because a kinematic one is not driven by velocity.
void TBDragToMove::OnDragBegin(platform::DragGesture&) {
    if (auto* body = GetComponent<platform::Rigidbody>()) {
        savedGravity_ = body->useGravity;
        savedKinematic_ = body->isKinematic;
        body->useGravity = false;
        body->isKinematic = false;
    }
    firstStep_ = true;
}

void TBDragToMove::OnDragMove(platform::DragGesture& g, Vector3 worldMove) {
    if (!GetComponent<platform::Rigidbody>()) {
        transform()->SetPosition(transform()->position() + worldMove);
        return;
    }
    const platform::GestureFinger& f = g.fingers.front();
    // Only the direction is added, so finger speed does not matter: two updates along +x before
    // one physics step give step_ = (2, 0, 0). A zero move has no direction to normalize.
    if (platform::Vector2::Distance(f.position, f.previousPosition) > kMinStepPixels && worldMove.magnitude() > 0)
        step_ = step_ + worldMove.normalized();
}

void TBDragToMove::OnDragEnd(platform::DragGesture*) {
    if (auto* body = GetComponent<platform::Rigidbody>()) {
        body->isKinematic = savedKinematic_;
        body->useGravity = savedGravity_;
        body->velocity = Vector3::zero();
    }
}

void TBDragToMove::FixedUpdate() {
    if (!Dragging()) {
        if (wasDragging_) {
            DraggingStarted = false;
            DragginEnded = true;
            wasDragging_ = false;
        }
        return;
    }
    wasDragging_ = true;
    if (firstStep_) {
        FirstPosition = transform()->localPosition();
        DraggingStarted = true;
        DragginEnded = false;
        firstStep_ = false;
    }
    if (auto* body = GetComponent<platform::Rigidbody>()) {
        if (ARMode) {
            body->velocity = {step_.x * 0.02f, 0, step_.z * 0.02f};
        } else {
            const float s = MovementSpeed;
            Vector3 target = Y_Axis_Move ? Vector3(0, step_.y * s, 0)
                                         : Vector3(step_.x * s * X, step_.y * s * Y, step_.z * s * Z);
            // Moves halfway to the target each step: from rest with step_ (1, 0, 0), speed 45 and
            // X = 1, x velocity becomes 22.5. Without new input the target is zero, so the speed
            // halves.
            body->velocity = Vector3::Lerp(body->velocity, target, 0.5f);
        }
    }
    step_ = Vector3::zero();
}

void TBDragToMove::Update() {
    if (!Dragging() || Y_Axis_Move || !GetComponent<platform::Rigidbody>()) return;
    Vector3 p = transform()->localPosition();
    if (p.y > -0.001f && p.y < 0.001f) transform()->SetLocalPosition({p.x, 0, p.z});
}

void TBTwistToRotate::OnTwist(platform::TwistGesture& g) {
    auto* drag = GetComponent<TBDragToMove>();
    if (drag && drag->grouped && !IsContainer(gameObject())) {
        if (!drag->selected) return;
        GameObject* container = GroupContainer();
        auto* twist = container ? container->GetComponent<TBTwistToRotate>() : nullptr;
        if (!twist) return;
        g.deltaRotation = -g.deltaRotation;
        twist->OnTwist(g);
        twist->Selected = true;
        return;
    }
    if (!Selected) return;
    ApplyTwist(g.deltaRotation);
}

void TBTwistToRotate::ApplyTwist(float degrees) {
    auto* body = GetComponent<platform::Rigidbody>();
    auto* drag = GetComponent<TBDragToMove>();
    // A zero angle marks the end of turning: the body is made kinematic and dragging is enabled
    // again.
    if (degrees == 0) {
        if (body) body->isKinematic = true;
        if (drag) drag->SetEnabled(true);
        return;
    }
    if (body) body->isKinematic = false;
    platform::TBTwistToRotate::ApplyTwist(degrees);
    if (drag) drag->SetEnabled(false);
}
