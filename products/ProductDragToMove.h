#pragma once
// The drag-to-move and twist-to-rotate components of placed products: the gesture
// toolbox's, extended with the selection, the product group hand-over, vertical mode and
// a drag that pushes the rigid body by velocity in the physics step. Packages name them
// "TBDragToMove" and "TBTwistToRotate".
#include "platform/gestures/TBDragToMove.h"

class TBDragToMove : public platform::TBDragToMove {
    PLATFORM_COMPONENT(TBDragToMove)
public:
    // A finger must move further than this (pixels) between updates to push the body.
    static constexpr float kMinStepPixels = 3.f;

    float MovementSpeed = 45;
    bool ARMode = false;
    bool selected = false;
    bool grouped = false;
    bool Y_Axis_Move = false;
    bool X_Axis = true, Y_Axis = false, Z_Axis = true;
    int X = 0, Y = 0, Z = 0;
    // Local position at the first physics step of the latest drag; zero until dragged.
    platform::Vector3 FirstPosition;
    bool DraggingStarted = false, DragginEnded = false;
    platform::Vector3 DragStep() const { return step_; }

    void OnDrag(platform::DragGesture& gesture) override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    static const platform::json::RecordTable<TBDragToMove>& JsonFields() {
        static const auto table = platform::json::RecordTable<TBDragToMove>::DerivedFrom<platform::TBDragToMove>()
                                      .Add("MovementSpeed", &TBDragToMove::MovementSpeed)
                                      .Add("ARMode", &TBDragToMove::ARMode)
                                      .Add("X_Axis", &TBDragToMove::X_Axis)
                                      .Add("Y_Axis", &TBDragToMove::Y_Axis)
                                      .Add("Z_Axis", &TBDragToMove::Z_Axis);
        return table;
    }

protected:
    void OnDragBegin(platform::DragGesture&) override;
    void OnDragMove(platform::DragGesture& gesture, platform::Vector3 worldMove) override;
    void OnDragEnd(platform::DragGesture*) override;

private:
    platform::Vector3 step_;
    bool firstStep_ = false;
    bool wasDragging_ = false;
    bool savedGravity_ = false, savedKinematic_ = false;
};

class TBTwistToRotate : public platform::TBTwistToRotate {
    PLATFORM_COMPONENT(TBTwistToRotate)
public:
    bool Selected = false;

    void OnTwist(platform::TwistGesture& gesture) override;
    void ApplyTwist(float degrees) override;

    static const platform::json::RecordTable<TBTwistToRotate>& JsonFields() {
        static const auto table =
            platform::json::RecordTable<TBTwistToRotate>::DerivedFrom<platform::TBTwistToRotate>();
        return table;
    }
};

// Glass parts of models: a part drawn with "Standard" takes the controller's glass shader.
class GlassEffectScript : public platform::Component {
    PLATFORM_COMPONENT(GlassEffectScript)
public:
    void Start() override;
    static const platform::json::RecordTable<GlassEffectScript>& JsonFields() {
        static const platform::json::RecordTable<GlassEffectScript> table;
        return table;
    }
};
