#pragma once
// Recognisers are components that watch the fingers each frame and raise gestures.
// Each one follows one gesture at a time and can be switched on and off on its own.
// A gesture is delivered to the recogniser's listeners (onGesture), then as a message
// (IGestureMessageHandler) to the components of the recogniser's object and, unless
// sendMessageToSelection is off, of the object its screen ray caster found.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/gestures/Gesture.h"

namespace platform {

// A finger as the recognisers see it in one frame. Without touches, the primary mouse
// button acts as finger 0.
struct FingerState {
    int id = 0;
    Vector2 position, previousPosition, startPosition;
    float downTime = 0;
    bool wentDown = false;  // touched down this frame
    bool wentUp = false;    // lifted this frame (no longer down)
    bool isDown() const { return !wentUp; }
};

class GestureRecognizer : public Component {
public:
    std::string eventName;
    // Recognised only while exactly the required fingers touch the screen.
    bool exclusive = false;
    bool sendMessageToSelection = true;
    Event<Gesture&> onGesture;

    virtual int requiredFingerCount() const = 0;
    // Called once a frame with the fingers of that frame, while active and enabled.
    virtual void ProcessFingers(const std::vector<FingerState>& fingers, float now) = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Breaks off a gesture in progress (raising Failed), e.g. when switched off.
    virtual void Cancel() {}
    // Fills the selection from the object's screen ray caster.
    void Select(Gesture& g, Vector2 screenPosition) const;
    void Raise(Gesture& g);
};

// Feeds the recognisers from the input each frame.
class GestureSystem : public Subsystem {
public:
    // After input and the event system.
    int Order() const override { return -40; }
    void BeginFrame() override;
    static GestureSystem& Get() { return Engine::Current().GetSubsystem<GestureSystem>(); }

    void Register(GestureRecognizer* r);
    void Unregister(GestureRecognizer* r);
    const std::vector<FingerState>& fingers() const { return fingers_; }

private:
    std::vector<FingerState> fingers_;
    struct Start {
        Vector2 position;
        float time;
    };
    std::map<int, Start> starts_;
    std::vector<Ref<Component>> recognizers_;
};

// The shared life of a continuous gesture: a candidate once the fingers are down, then
// started when the subclass says its threshold is passed, updated while it changes, and
// ended when a finger lifts (failed when an extra finger comes with exclusive).
class ContinuousGestureRecognizer : public GestureRecognizer {
public:
    bool inProgress() const { return state_ == State::Active; }

protected:
    struct Track {
        std::vector<GestureFinger> fingers;
        Vector2 centre, startCentre, previousCentre;
    };
    // The gesture object this recogniser raises.
    virtual Gesture& Current() = 0;
    virtual void OnCandidate(const Track&) {}
    // Whether the candidate is recognised now; fills the gesture for Started.
    virtual bool TryStart(const Track& t) = 0;
    // Fills the gesture for Updated; false when nothing changed.
    virtual bool TryUpdate(const Track& t) = 0;
    // Fills the gesture for Ended or Failed.
    virtual void OnFinish(const Track&) {}

    void ProcessFingers(const std::vector<FingerState>& fingers, float now) override;
    void Cancel() override;

private:
    enum class State { Idle, Candidate, Active };
    void Deliver(GesturePhase phase, const Track& t, float now);
    State state_ = State::Idle;
    std::vector<int> ids_;
    Track last_;
    float startTime_ = 0;
};

}  // namespace platform
