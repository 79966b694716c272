/*
 * Supplies the drag-specific steps of the continuous gesture life: when the fingers' centre has
 * moved far enough to start, and which movement each event carries.
 */
#include "platform/gestures/DragRecognizer.h"

namespace platform {

bool DragRecognizer::TryStart(const Track& t) {
    Vector2 moved = t.centre - t.startCentre;
    if (moved.magnitude() < kDragMoveTolerancePixels) return false;
    if (requiredFingers >= 2 && applySameDirectionConstraint) {
        // Directions run from each finger's touchdown point. Fingers moving exactly opposite ways
        // give a cosine of -1 and are refused.
        Vector2 a = (t.fingers[0].position - t.fingers[0].startPosition).normalized();
        Vector2 b = (t.fingers[1].position - t.fingers[1].startPosition).normalized();
        if (Vector2::Dot(a, b) < kSameDirectionMinCosine) return false;
    }
    // The first event carries the whole movement so far, so after 12 pixels both fields hold 12
    // and no distance is lost.
    gesture_.deltaMove = moved;
    gesture_.totalMove = moved;
    return true;
}

bool DragRecognizer::TryUpdate(const Track& t) {
    Vector2 d = t.centre - t.previousCentre;
    if (d == Vector2{}) return false;
    gesture_.deltaMove = d;
    gesture_.totalMove = t.centre - t.startCentre;
    return true;
}

void DragRecognizer::OnFinish(const Track& t) {
    gesture_.deltaMove = {};
    gesture_.totalMove = t.centre - t.startCentre;
}

}  // namespace platform
