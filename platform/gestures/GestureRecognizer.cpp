/*
 * Turns each frame's touches or mouse state into finger records and runs the recognisers over
 * them. GestureSystem::BeginFrame builds the list and calls ProcessFingers on the enabled
 * recognisers registered through OnEnable. The continuous recogniser moves from Idle to Candidate
 * to Active, asking its subclass when to start and what changed. Results go through Deliver, which
 * fills the common fields, and Raise, which calls listeners and then message handlers. Those
 * callbacks may disable or destroy objects, so state is settled and lists are copied before they
 * run.
 */
#include "platform/gestures/GestureRecognizer.h"

#include <algorithm>

#include "platform/gestures/ScreenRaycaster.h"
#include "platform/input/Input.h"

namespace platform {

// ---- delivery ----

void GestureRecognizer::OnEnable() { GestureSystem::Get().Register(this); }

// Cancel comes first so that a running gesture still delivers Failed. The engine check covers
// shutdown, when there may be no system left to unregister from.
void GestureRecognizer::OnDisable() {
    Cancel();
    if (Engine::TryCurrent()) GestureSystem::Get().Unregister(this);
}

// The old selection is cleared first because the gesture object is reused; without that, a miss
// would keep the object of an earlier gesture.
void GestureRecognizer::Select(Gesture& g, Vector2 at) const {
    g.selection = nullptr;
    g.hitCollider = nullptr;
    g.hitPoint = {};
    auto* caster = GetComponent<ScreenRaycaster>();
    if (!caster || !caster->isActiveAndEnabled()) return;
    ScreenRaycaster::Hit hit;
    if (!caster->Raycast(at, hit)) return;
    g.selection = hit.gameObject;
    g.hitCollider = hit.collider;
    g.hitPoint = hit.point;
}

void GestureRecognizer::Raise(Gesture& g) {
    g.recognizer = this;
    // A listener may destroy this recogniser, so this reference is tested before any member is
    // used again.
    Ref<Component> self(this);
    onGesture.Invoke(g);
    auto send = [&](GameObject* target) {
        if (!target || !target->activeInHierarchy()) return;
        // Handlers are collected before any is called, since a call may change the component list.
        // Each reference is tested again in case an earlier handler destroyed that component.
        std::vector<std::pair<Ref<Component>, IGestureMessageHandler*>> handlers;
        for (auto& c : target->components())
            if (auto* h = dynamic_cast<IGestureMessageHandler*>(c.get())) handlers.push_back({c.get(), h});
        for (auto& [ref, h] : handlers)
            if (ref) h->OnGestureMessage(eventName, g);
    };
    if (!self) return;
    GameObject* own = gameObject();
    send(own);
    // A selection that is the recogniser's own object is skipped, or its handlers would get the
    // same event twice.
    if (sendMessageToSelection && g.selection && g.selection.get() != own) send(g.selection.get());
}

// ---- finger feed ----

void GestureSystem::Register(GestureRecognizer* r) {
    for (auto& x : recognizers_)
        if (x.get() == r) return;
    recognizers_.emplace_back(r);
}

// Also sweeps out references whose recogniser no longer exists.
void GestureSystem::Unregister(GestureRecognizer* r) {
    recognizers_.erase(std::remove_if(recognizers_.begin(), recognizers_.end(),
                                      [&](const Ref<Component>& x) { return !x || x.get() == r; }),
                       recognizers_.end());
}

void GestureSystem::BeginFrame() {
    fingers_.clear();
    auto* in = Engine::Current().FindSubsystem<InputSystem>();
    if (!in) return;
    float now = static_cast<float>(Engine::Current().unscaledTime());
    auto add = [&](int id, Vector2 pos, Vector2 delta, bool down, bool up) {
        FingerState f;
        f.id = id;
        f.position = pos;
        f.previousPosition = pos - delta;
        f.wentDown = down;
        f.wentUp = up;
        // A finger first seen without a touchdown starts where it was a frame ago: at x 110 with a
        // delta of 10, it starts at 100.
        if (down || !starts_.count(id)) starts_[id] = {down ? pos : f.previousPosition, now};
        f.startPosition = starts_[id].position;
        f.downTime = starts_[id].time;
        // The start is forgotten on lifting, after being copied into the record, so a reused id
        // begins afresh.
        if (up) starts_.erase(id);
        fingers_.push_back(f);
    };
    if (!in->touches().empty()) {
        for (const Touch& t : in->touches())
            add(t.fingerId, t.position, t.phase == TouchPhase::Began ? Vector2{} : t.deltaPosition,
                t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    } else {
        const auto& m = in->mouse();
        if (m.held[0] || m.up[0]) add(0, m.position, m.down[0] ? Vector2{} : m.delta, m.down[0], m.up[0]);
    }
    // Forget fingers that vanished without lifting.
    for (auto it = starts_.begin(); it != starts_.end();) {
        bool present = std::any_of(fingers_.begin(), fingers_.end(), [&](const FingerState& f) { return f.id == it->first; });
        it = present ? std::next(it) : starts_.erase(it);
    }
    // Iterates over a copy because a gesture callback may enable or disable recognisers and so
    // change the registered list.
    auto recognizers = recognizers_;
    for (auto& r : recognizers)
        if (auto* g = static_cast<GestureRecognizer*>(r.get()); g && g->isActiveAndEnabled()) g->ProcessFingers(fingers_, now);
}

// ---- continuous gestures ----

void ContinuousGestureRecognizer::Deliver(GesturePhase phase, const Track& t, float now) {
    Gesture& g = Current();
    g.phase = phase;
    g.fingers = t.fingers;
    g.startPosition = t.startCentre;
    g.position = t.centre;
    g.startTime = startTime_;
    g.elapsedTime = now - startTime_;
    Raise(g);
}

// Advances the gesture by at most one state a frame. The frame that makes a candidate returns at
// once, so the earliest start is the next frame.
void ContinuousGestureRecognizer::ProcessFingers(const std::vector<FingerState>& fingers, float now) {
    const int n = requiredFingerCount();
    int down = 0;
    for (const FingerState& f : fingers)
        if (f.isDown()) ++down;

    if (state_ == State::Idle) {
        if (down < n || (exclusive && down != n)) return;
        ids_.clear();
        last_ = {};
        for (const FingerState& f : fingers)
            if (f.isDown() && static_cast<int>(ids_.size()) < n) {
                ids_.push_back(f.id);
                last_.fingers.push_back({f.id, f.position, f.position, f.startPosition});
                // Each finger adds its share of the average: x 100 and 200 with n = 2 add 50 and
                // 100, giving a centre of 150.
                last_.centre += f.position / static_cast<float>(n);
            }
        // The start centre is taken when enough fingers are down, which can be later than the
        // first finger's touchdown.
        last_.startCentre = last_.previousCentre = last_.centre;
        startTime_ = now;
        state_ = State::Candidate;
        OnCandidate(last_);
        return;
    }

    Track t;
    t.startCentre = last_.startCentre;
    t.previousCentre = last_.centre;
    bool lifted = false;
    for (size_t i = 0; i < ids_.size(); ++i) {
        auto it = std::find_if(fingers.begin(), fingers.end(), [&](const FingerState& f) { return f.id == ids_[i]; });
        // Begins from last frame's record, so a finger missing from the input keeps its last
        // position and the centre doesn't jump.
        GestureFinger gf = last_.fingers[i];
        if (it == fingers.end()) {
            lifted = true;
            gf.previousPosition = gf.position;
        } else {
            lifted = lifted || it->wentUp;
            gf.previousPosition = it->previousPosition;
            gf.position = it->position;
        }
        t.fingers.push_back(gf);
        t.centre += gf.position / static_cast<float>(n);
    }

    if (state_ == State::Candidate) {
        // A candidate is dropped without an event, as nobody has been told of it yet.
        if (lifted || (exclusive && down != n)) {
            state_ = State::Idle;
            return;
        }
        if (TryStart(t)) {
            state_ = State::Active;
            // The selection must be filled before delivery, which uses it to choose receivers. It
            // is looked up at the start centre, so it finds what lay there before the fingers
            // moved past the threshold.
            Select(Current(), t.startCentre);
            Deliver(GesturePhase::Started, t, now);
        }
        // The start centre is carried along in the track, so slow movement over many frames still
        // adds up to the threshold.
        last_ = t;
        return;
    }

    if (lifted || (exclusive && down > n)) {
        // Becoming Idle before delivery means a callback that disables this recogniser finds
        // nothing to cancel, so no second final event is raised. If a finger lifts as an extra one
        // arrives, Ended wins.
        state_ = State::Idle;
        OnFinish(t);
        Deliver(lifted ? GesturePhase::Ended : GesturePhase::Failed, t, now);
        return;
    }
    if (TryUpdate(t)) Deliver(GesturePhase::Updated, t, now);
    last_ = t;
}

// Only an active gesture raises Failed. Previous positions are set to the current ones so that
// this last event reports no finger movement.
void ContinuousGestureRecognizer::Cancel() {
    State was = state_;
    state_ = State::Idle;
    if (was != State::Active || !Engine::TryCurrent()) return;
    Track t = last_;
    for (auto& f : t.fingers) f.previousPosition = f.position;
    t.previousCentre = t.centre;
    OnFinish(t);
    Deliver(GesturePhase::Failed, t, static_cast<float>(Engine::Current().unscaledTime()));
}

}  // namespace platform
