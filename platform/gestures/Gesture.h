#pragma once
// Gestures recognised from the fingers on the screen, and the ways they are delivered.
// Positions and movements are in screen pixels (x right, y up from the lower left).
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace platform {

class GestureRecognizer;

enum class GesturePhase {
    Started,  // a continuous gesture was recognised
    Updated,  // it changed this frame
    Ended,    // its fingers lifted; a tap is delivered as Ended
    Failed,   // it was broken off (an extra finger, its recogniser switched off)
};

struct GestureFinger {
    int id = 0;
    Vector2 position;
    Vector2 previousPosition;  // last frame's position
    Vector2 startPosition;     // where it touched down
};

struct Gesture {
    virtual ~Gesture() = default;
    GestureRecognizer* recognizer = nullptr;
    GesturePhase phase = GesturePhase::Started;
    // The fingers of the gesture, in the order they touched down.
    std::vector<GestureFinger> fingers;
    Vector2 startPosition;  // centre of the fingers when the gesture began
    Vector2 position;       // centre now
    float startTime = 0;    // engine time (unscaled seconds)
    float elapsedTime = 0;
    // What the screen ray caster of the recogniser's object found under the start
    // position: the collider and its object (both empty without a ray caster or a hit).
    Ref<GameObject> selection;
    Ref<Collider> hitCollider;
    Vector3 hitPoint;
};

struct TapGesture : Gesture {
    int taps = 1;
};

struct DragGesture : Gesture {
    Vector2 deltaMove;  // movement of the centre since the previous event
    Vector2 totalMove;  // since the fingers touched down
};

struct PinchGesture : Gesture {
    float gap = 0;    // distance between the two fingers
    float delta = 0;  // change of the gap since the previous event, positive when spreading
};

struct TwistGesture : Gesture {
    float deltaRotation = 0;  // degrees since the previous event, positive clockwise
    float totalRotation = 0;
};

// Components that receive gestures by event name ("OnDrag", "OnPinch", "OnTap", ...).
// A recogniser sends its events to such components on its own object, and to those on
// the selected object when it sends to the selection. They receive them while
// disabled too; they decide whether to act.
struct IGestureMessageHandler {
    virtual ~IGestureMessageHandler() = default;
    virtual void OnGestureMessage(const std::string& eventName, Gesture& gesture) = 0;
};

}  // namespace platform
