#pragma once
// The drag-to-move component of product models, the gesture toolbox's with the product's
// drag speed and augmented-reality switch. Packages name it "TBDragToMove". How the drag
// uses them comes with the tap selection; placing only sets them.
#include "platform/gestures/TBDragToMove.h"

class TBDragToMove : public platform::TBDragToMove {
    PLATFORM_COMPONENT(TBDragToMove)
public:
    float MovementSpeed = 0;
    bool ARMode = false;

    static const platform::json::RecordTable<TBDragToMove>& JsonFields() {
        static const auto table = platform::json::RecordTable<TBDragToMove>::DerivedFrom<platform::TBDragToMove>()
                                      .Add("MovementSpeed", &TBDragToMove::MovementSpeed)
                                      .Add("ARMode", &TBDragToMove::ARMode);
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
