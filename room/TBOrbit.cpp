/*
 * Gestures and fixed views write ideal values for distance, angles and pan offset; LateUpdate
 * brings the current values to them and derives the camera's pose from the current ones. Start
 * adds the recognisers whose events are missing, and OnGestureMessage passes their events to the
 * drag, pinch and pan handlers. Pinch zoom and panning push nextDragTime forward to hold off
 * one-finger drags. A viewpoint is ten floats in the order Snapshot and Restore share, with its
 * two pan offsets stored beside it. While Locked is set, the gesture handlers, ResetView and
 * TopView return without effect.
 */
#include "room/TBOrbit.h"

#include "platform/core/Engine.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/gestures/PinchRecognizer.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "room/ObjectGestures.h"

using platform::Mathf::Lerp;
using platform::Mathf::LerpAngle;
using platform::Vector3;

namespace {

// Seconds for which a pinch zoom or a pan keeps one-finger drags out, so a finger left down when
// the other lifts does not turn the view at once. A pinch at 12.0 blocks drags until 12.25.
constexpr float kDragPause = 0.25f;

float PlayTime() { return platform::Time::time(); }

}  // namespace

// Wraps by one turn at most, then clamps. With limits of -20 and 80, 370 becomes 10 and stays,
// while 100 is not wrapped and ends at 80.
float TBOrbit::ClampAngle(float angle, float min, float max) {
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return platform::Mathf::Clamp(angle, min, max);
}

void TBOrbit::Start() {
    platform::GameObject* self = gameObject();
    bool drag = false, twoFinger = false, pinch = false;
    // Recognisers are told apart by event name, so one already on the object keeps its own
    // settings and no second one is added for the same event.
    for (auto* r : self->GetComponents<platform::GestureRecognizer>()) {
        drag |= r->eventName == "OnDrag";
        twoFinger |= r->eventName == "OnTwoFingerDrag";
        pinch |= r->eventName == "OnPinch";
    }
    if (!drag) {
        auto* r = self->AddComponent<platform::DragRecognizer>();
        r->eventName = "OnDrag";
        r->exclusive = true;
        r->sendMessageToSelection = false;
    }
    if (!pinch) self->AddComponent<platform::PinchRecognizer>()->eventName = "OnPinch";
    if (!twoFinger) {
        auto* r = self->AddComponent<platform::DragRecognizer>();
        r->eventName = "OnTwoFingerDrag";
        r->requiredFingers = 2;
        r->applySameDirectionConstraint = false;
        r->exclusive = true;
    }
    if (!panningPlane) panningPlane = transform();
    Vector3 angles = transform()->eulerAngles();
    yaw_ = angles.y;
    pitch_ = angles.x;
    distance_ = initialDistance;
    SetIdealDistance(initialDistance);
    SetIdealYaw(yaw_);
    SetIdealPitch(pitch_);
    // Poses the camera now instead of waiting for the next late step. The ideals may already
    // differ from the current values where the setters clamped them.
    LateUpdate();
}

void TBOrbit::LateUpdate() {
    // The camera stands still while this is set; ideal values changed in the meantime take effect
    // once it is cleared.
    if (objectSelected) return;
    const float dt = platform::Time::deltaTime();
    if (smoothMotion) {
        // The step is a share of the remaining gap: with dt 0.02 and speed 3 it is 0.06, so a
        // distance of 10 on its way to 20 becomes 10.6.
        distance_ = Lerp(distance_, idealDistance_, dt * smoothZoomSpeed);
        if (!Locked) {
            yaw_ = Lerp(yaw_, idealYaw_, dt * smoothOrbitSpeed);
            pitch_ = LerpAngle(pitch_, idealPitch_, dt * smoothOrbitSpeed);
        }
    } else {
        distance_ = idealDistance_;
        if (!Locked) {
            yaw_ = idealYaw_;
            pitch_ = idealPitch_;
        }
    }
    // A lock freezes angles and pan, but the distance still eases and the position below still
    // follows a moving target.
    if (!Locked) {
        panOffset_ = smoothPanning ? Vector3::Lerp(panOffset_, idealPanOffset_, dt * smoothPanningSpeed) : idealPanOffset_;
        transform()->SetRotation(platform::Quaternion::Euler(pitch_, yaw_, 0));
    }
    // The rotation has to be set before this, since forward() is read from it. Facing +z at
    // distance 10, the camera stands 10 units toward -z from the target plus pan.
    if (target) transform()->SetPosition(target->position() + panOffset_ - distance_ * transform()->forward());
    // An orthographic picture does not change size with distance, so the zoom goes into the view
    // size. It takes the ideal distance and therefore jumps instead of easing.
    if (isTopView)
        if (auto* camera = GetComponent<platform::Camera>()) camera->orthographicSize = idealDistance_;
}

void TBOrbit::Place() {
    transform()->SetRotation(platform::Quaternion::Euler(pitch_, yaw_, 0));
    if (target) transform()->SetPosition(target->position() + panOffset_ - distance_ * transform()->forward());
}

void TBOrbit::OnGestureMessage(const std::string& eventName, platform::Gesture& gesture) {
    if (eventName == "OnDrag") {
        if (auto* g = dynamic_cast<platform::DragGesture*>(&gesture)) OnDrag(*g);
    } else if (eventName == "OnTwoFingerDrag") {
        if (auto* g = dynamic_cast<platform::DragGesture*>(&gesture)) OnTwoFingerDrag(*g);
    } else if (eventName == "OnPinch") {
        if (auto* g = dynamic_cast<platform::PinchGesture*>(&gesture)) OnPinch(*g);
    }
}

void TBOrbit::OnDrag(const platform::DragGesture& g) {
    if (isTopView || Locked || PlayTime() < nextDragTime || !target) return;
    // A move of 50 at sensitivity 10 turns the yaw by 50 * 10 * 0.02 = 10 degrees; the pitch takes
    // the opposite sign.
    SetIdealYaw(idealYaw_ + g.deltaMove.x * yawSensitivity * 0.02f);
    SetIdealPitch(idealPitch_ + g.deltaMove.y * pitchSensitivity * -0.02f);
}

void TBOrbit::OnPinch(const platform::PinchGesture& g) {
    if (Locked) return;
    const float d = g.delta;
    platform::GameObject* camera = platform::GameObject::Find("Main Camera");
    ObjectGestures* gestures = camera ? camera->GetComponent<ObjectGestures>() : nullptr;
    platform::GameObject* product = gestures ? gestures->Object.get() : nullptr;
    if (gestures && gestures->IsObjectSelected && product) {
        platform::Transform* t = product->transform();
        Vector3 scale = t->localScale();
        if (gestures->IsObjectWidth) {
            // A mirrored product has a negative x scale, so the delta is negated to make it wider:
            // from -1, a delta of 10 at 0.01 gives -1.1.
            ObjectSizeRatio += (scale.x < 0 ? -d : d) * ObjectSizeSensivity;
            t->SetLocalScale({ObjectSizeRatio, scale.y, scale.z});
        }
        // Read again so that the height step below keeps an x scale written just above.
        scale = t->localScale();
        if (gestures->IsObjectHeight) {
            ObjectSizeRatio += d * 0.5f * ObjectSizeSensivity;
            t->SetLocalScale({scale.x, ObjectSizeRatio, scale.z});
        }
    }
    if (allowPinchZoom) {
        // A positive delta brings the camera nearer: 3 at sensitivity 2 takes 6 off the distance,
        // within the limits of the setter.
        SetIdealDistance(idealDistance_ - d * pinchZoomSensitivity);
        nextDragTime = PlayTime() + kDragPause;
    }
}

void TBOrbit::OnTwoFingerDrag(const platform::DragGesture& g) {
    if (!allowPanning || Locked) return;
    platform::Transform* plane = panningPlane ? panningPlane.get() : transform();
    // The negative factor moves the orbit centre against the fingers, so the scene seems to go
    // with them: 50 to the right at sensitivity 1 shifts the centre 1 unit to the left.
    Vector3 m = (plane->right() * g.deltaMove.x + plane->up() * g.deltaMove.y) * (panningSensitivity * -0.02f);
    idealPanOffset_ = invertPanningDirections ? idealPanOffset_ - m : idealPanOffset_ + m;
    nextDragTime = PlayTime() + kDragPause;
}

void TBOrbit::SetFieldOfView(float fov) {
    if (auto* camera = GetComponent<platform::Camera>()) camera->fieldOfView = fov;
    if (zoomSlider) zoomSlider->SetValue(fov);
}

// Call it after the ideal distance is set, because the orthographic size is taken from that value.
void TBOrbit::SetProjection(bool orthographic) {
    platform::GameObject* main = platform::GameObject::Find("Main Camera");
    auto* camera = main ? main->GetComponent<platform::Camera>() : GetComponent<platform::Camera>();
    if (!camera) return;
    camera->orthographic = orthographic;
    if (orthographic) camera->orthographicSize = idealDistance_;
}

// Without a background it heads for the standard view. With one, it returns from the top view to
// the viewpoint TopView saved, or, outside the top view, just restores perspective.
void TBOrbit::ResetView() {
    if (Locked) return;
    if (!backgroundActive) {
        // Jumps 30 percent of the way at once and leaves the rest to LateUpdate: a distance of 20
        // becomes 20 + 5 * 0.3 = 21.5.
        distance_ = platform::Mathf::LerpUnclamped(distance_, 25.f, 0.3f);
        yaw_ = platform::Mathf::LerpUnclamped(yaw_, 0.f, 0.3f);
        pitch_ = platform::Mathf::LerpUnclamped(pitch_, 13.9f, 0.3f);
        SetIdealDistance(30.f);
        idealYaw_ = 0;
        SetIdealPitch(13.9f);
        idealPanOffset_ = {-3.5f, 7.f, 0};
        panOffset_ = {};
        nextDragTime = 0;
        SetFieldOfView(60.f);
        auto& prefs = platform::PreferenceStore::Instance();
        // TopView sets both sensitivities to 0; they come back here unless the stored preference
        // says an object is selected.
        if (!prefs.HasKey("IsObjectSelected") || prefs.GetInt("IsObjectSelected") == 0)
            yawSensitivity = pitchSensitivity = 10.f;
    } else if (isTopView) {
        if (TempPosition) {
            Restore(*TempPosition);
            idealPanOffset_ = TempIdealPanOffset;
            panOffset_ = TempPanOffset;
        }
        if (insider) insider->SetActive(true);
        Place();
    }
    SetProjection(false);
    isTopView = false;
}

void TBOrbit::TopView() {
    if (Locked) return;
    // A repeated call over a background must skip this block, or SaveTempPos would replace the
    // viewpoint to return to with the top view itself.
    if (!(backgroundActive && isTopView)) {
        if (backgroundActive) {
            // Has to run before the values below change, since the snapshot also carries the
            // sensitivities that are about to become 0.
            SaveTempPos();
            if (insider) insider->SetActive(false);
        }
        distance_ = platform::Mathf::LerpUnclamped(distance_, 50.f, 0.3f);
        yaw_ = platform::Mathf::LerpUnclamped(yaw_, 0.f, 0.3f);
        pitch_ = platform::Mathf::LerpUnclamped(pitch_, 90.f, 0.3f);
        SetIdealDistance(backgroundActive ? 30.f : 20.f);
        SetIdealYaw(0);
        SetIdealPitch(90.f);
        idealPanOffset_ = {-3.f, 0, -3.f};
        panOffset_ = {};
        nextDragTime = 0;
        SetFieldOfView(60.f);
        yawSensitivity = pitchSensitivity = 0;
    }
    SetProjection(true);
    isTopView = true;
}

void TBOrbit::BackgroundView() {
    distance_ = 17.f;
    yaw_ = -57.f;
    pitch_ = 0.7f;
    SetIdealDistance(17.f);
    // Written past the setter, so yaw limits do not apply to this view.
    idealYaw_ = -57.f;
    SetIdealPitch(0.7f);
    idealPanOffset_ = {-3.5f, 7.f, 0};
    panOffset_ = {};
    SetFieldOfView(60.f);
}

// Locking caps the zoom at the distance of the moment; unlocking lifts the cap to 100.
void TBOrbit::LockUnlockView() {
    if (!Locked) {
        maxDistance = idealDistance_;
        Locked = true;
        return;
    }
    if (!enabled()) SetEnabled(true);
    maxDistance = 100.f;
    Locked = false;
}

// The order is fixed by the indexes in Restore, where ideal pitch comes before ideal yaw; change
// both together.
std::vector<float> TBOrbit::Snapshot() const {
    return {distance_, yaw_, pitch_, idealDistance_, idealPitch_, idealYaw_, nextDragTime,
            zoomSlider ? zoomSlider->value() : 0.f, yawSensitivity, pitchSensitivity};
}

// Ideal values are assigned without clamping, so a viewpoint taken under other limits returns
// unchanged. A vector that is too short changes nothing.
void TBOrbit::Restore(const std::vector<float>& v) {
    if (v.size() < 10) return;
    distance_ = v[0];
    yaw_ = v[1];
    pitch_ = v[2];
    idealDistance_ = v[3];
    idealPitch_ = v[4];
    idealYaw_ = v[5];
    nextDragTime = v[6];
    if (zoomSlider) zoomSlider->SetValue(v[7]);
    yawSensitivity = v[8];
    pitchSensitivity = v[9];
}

void TBOrbit::SaveTempPos() {
    TempPosition = Snapshot();
    TempIdealPanOffset = idealPanOffset_;
    TempPanOffset = panOffset_;
}

void TBOrbit::LoadTempPos() {
    if (!TempPosition) return;
    Restore(*TempPosition);
    idealPanOffset_ = TempIdealPanOffset;
    panOffset_ = TempPanOffset;
    Place();
}

void TBOrbit::SavePosition() {
    if (!SavedPositions) SavedPositions.emplace();
    SavedPositions->push_back(Snapshot());
    // The side lists grow together with SavedPositions, so one index finds all parts of a
    // viewpoint; a missing picture is stored as null to keep them aligned.
    SavedIdealPanOffset.push_back(idealPanOffset_);
    SavedPanOffset.push_back(panOffset_);
    std::shared_ptr<platform::Texture> picture;
    if (insider)
        if (auto* raw = insider->GetComponent<platform::RawImage>()) picture = raw->texture;
    SavedImages.push_back(picture);
    StartRoutine(ShowSavedNotice());
}

platform::Routine<> TBOrbit::ShowSavedNotice() {
    if (PositionSavedPanel) PositionSavedPanel->SetActive(true);
    co_await platform::WaitForSeconds{0.5f};
    if (PositionSavedPanel) PositionSavedPanel->SetActive(false);
}

void TBOrbit::ChangePosition(bool next) {
    if (!SavedPositions || SavedPositions->empty()) return;
    const int count = static_cast<int>(SavedPositions->size());
    // Wraps at both ends: with three viewpoints, next from 2 gives 0 and back from 0 gives 2.
    savedIndex = next ? (savedIndex + 1 >= count ? 0 : savedIndex + 1) : (savedIndex - 1 < 0 ? count - 1 : savedIndex - 1);
    Restore((*SavedPositions)[savedIndex]);
    if (savedIndex < static_cast<int>(SavedIdealPanOffset.size())) idealPanOffset_ = SavedIdealPanOffset[savedIndex];
    if (savedIndex < static_cast<int>(SavedPanOffset.size())) panOffset_ = SavedPanOffset[savedIndex];
    isTopView = false;
    if (insider) {
        insider->SetActive(true);
        auto* raw = insider->GetComponent<platform::RawImage>();
        if (!raw) raw = insider->AddComponent<platform::RawImage>();
        if (savedIndex < static_cast<int>(SavedImages.size())) raw->texture = SavedImages[savedIndex];
    }
    Place();
}
