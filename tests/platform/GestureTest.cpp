/*
 * Plays scripted touches through the engine and compares the gesture messages that come back, as
 * text. A test installs recognisers and a Listener on one object, then hands frames to Play, which
 * injects a frame's touches and steps the engine once. The recognisers answer with messages, which
 * the listener turns into lines through Describe. The table test covers which movements count as
 * which gesture; the other tests switch recognisers, handlers and a whole object off. The
 * fixture's listener pointer belongs to the latest Install.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/gestures/PinchRecognizer.h"
#include "platform/gestures/TapRecognizer.h"
#include "platform/gestures/TwistRecognizer.h"
#include "platform/input/InputInjector.h"

using namespace platform;

namespace {

// The payload depends on the concrete gesture type, found by dynamic_cast. A drag that starts 12
// pixels to the right becomes "OnDrag Started 12,0", and a double tap "OnDoubleTap Ended x2".
std::string Describe(const std::string& name, const Gesture& g) {
    // Indexed by the numeric value of the phase, so the order here must match the order of the
    // phase enum.
    static const char* phases[] = {"Started", "Updated", "Ended", "Failed"};
    char buf[96];
    if (auto* d = dynamic_cast<const DragGesture*>(&g))
        std::snprintf(buf, sizeof buf, " %g,%g", d->deltaMove.x, d->deltaMove.y);
    else if (auto* p = dynamic_cast<const PinchGesture*>(&g))
        std::snprintf(buf, sizeof buf, " %g", p->delta);
    else if (auto* t = dynamic_cast<const TwistGesture*>(&g))
        std::snprintf(buf, sizeof buf, " %.0f", t->deltaRotation);
    else if (auto* tap = dynamic_cast<const TapGesture*>(&g))
        std::snprintf(buf, sizeof buf, " x%d", tap->taps);
    return name + " " + phases[static_cast<int>(g.phase)] + buf;
}

// Receives the gestures as messages, like a camera component would.
class Listener : public Component, public IGestureMessageHandler {
    PLATFORM_COMPONENT(Listener)
public:
    // Holds text rather than gestures, so every entry keeps the values of its own moment even if
    // the gesture changes later.
    std::vector<std::string> log;
    void OnGestureMessage(const std::string& eventName, Gesture& g) override { log.push_back(Describe(eventName, g)); }
};

// A scripted frame: touches to inject, then the frame's length in seconds.
struct Op {
    char kind;  // 'd' down, 'm' move, 'u' up
    int finger;
    float x, y;
};
struct FrameOps {
    std::vector<Op> ops;
    // A row that leaves this out plays at 60 frames a second; {{}, 0.6f} is a frame without touch
    // changes that lasts 0.6 seconds.
    float seconds = 1.f / 60;
};

// Powers of two, so a case can combine them: kTap | kDrag is 5 and installs both recognisers.
enum Kinds { kTap = 1, kDoubleTap = 2, kDrag = 4, kDragExclusive = 8, kPinch = 16, kTwist = 32, kTwoFingerDrag = 64 };

struct Case {
    const char* what;
    int recognizers;
    std::vector<FrameOps> frames;
    // The whole log in order; an empty list demands that nothing at all was recognised.
    std::vector<std::string> expected;
};

// Two fingers placed symmetrically about (400, 300) at a gap and an angle (degrees,
// counter-clockwise from the x axis).
Op Finger(char kind, int id, float gap, float angle) {
    // Finger 0 takes the negative half and finger 1 the positive one. A gap of 130 at angle 0 puts
    // them at x 335 and 465, so the gap can change while the midpoint stays put.
    float a = angle * Mathf::Deg2Rad, s = (id == 0 ? -0.5f : 0.5f) * gap;
    return {kind, id, 400 + s * std::cos(a), 300 + s * std::sin(a)};
}

class GestureTest : public ::testing::Test {
protected:
    // Recognisers of the same type on one object are told apart by eventName, which is why the
    // double tap and the two-finger drag get names of their own. The listener sits on the same
    // object, where the messages arrive.
    GameObject* Install(int kinds) {
        GameObject* g = GameObject::Create("Camera");
        if (kinds & kTap) g->AddComponent<TapRecognizer>();
        if (kinds & kDoubleTap) {
            auto* r = g->AddComponent<TapRecognizer>();
            r->requiredTaps = 2;
            r->eventName = "OnDoubleTap";
        }
        if (kinds & kDrag) g->AddComponent<DragRecognizer>();
        if (kinds & kDragExclusive) g->AddComponent<DragRecognizer>()->exclusive = true;
        if (kinds & kPinch) g->AddComponent<PinchRecognizer>();
        if (kinds & kTwist) g->AddComponent<TwistRecognizer>();
        if (kinds & kTwoFingerDrag) {
            auto* r = g->AddComponent<DragRecognizer>();
            r->requiredFingers = 2;
            r->eventName = "OnTwoFingerDrag";
        }
        listener = g->AddComponent<Listener>();
        return g;
    }
    void Play(const std::vector<FrameOps>& frames) {
        for (const FrameOps& f : frames) {
            for (const Op& op : f.ops) {
                // The touches of a frame all go in before the single step below, so two fingers in
                // one row move at the same time for the recognisers.
                if (op.kind == 'd') InputInjector::TouchBegan(op.finger, {op.x, op.y});
                if (op.kind == 'm') InputInjector::TouchMoved(op.finger, {op.x, op.y});
                if (op.kind == 'u') InputInjector::TouchEnded(op.finger, {op.x, op.y});
            }
            engine.Step(f.seconds);
        }
    }
    Engine engine;
    Listener* listener = nullptr;
};
using V = std::vector<std::string>;

}  // namespace

TEST_F(GestureTest, RecognisedFromScriptedTouches) {
    // In the one-finger drag, 5 pixels yield nothing, 12 start it with the full distance from the
    // touch point, the still frame is silent, and the move from (112, 100) to (120, 90) gives
    // 8,-10. The pinch likewise ignores a gap of 106, starts at 130 with 30 and then reports 90 -
    // 130 = -40. The twist counts clockwise as positive: -10 degrees starts it with 10, and -25
    // adds 15.
    const Case cases[] = {
        {"a tap", kTap | kDrag, {{{{'d', 0, 100, 100}}}, {{{'u', 0, 100, 100}}}}, {"OnTap Ended x1"}},
        {"a tap that wobbles less than its tolerance",
         kTap | kDrag,
         {{{{'d', 0, 100, 100}}}, {{{'m', 0, 106, 100}}}, {{{'u', 0, 106, 100}}}},
         {"OnTap Ended x1"}},
        {"a press held too long", kTap, {{{{'d', 0, 100, 100}}}, {{}, 0.6f}, {{{'u', 0, 100, 100}}}}, {}},
        {"a double tap in time",
         kTap | kDoubleTap,
         {{{{'d', 0, 100, 100}}}, {{{'u', 0, 100, 100}}, 0.2f}, {{{'d', 0, 104, 100}}}, {{{'u', 0, 104, 100}}}},
         {"OnTap Ended x1", "OnTap Ended x1", "OnDoubleTap Ended x2"}},
        {"two taps too far apart in time",
         kDoubleTap,
         {{{{'d', 0, 100, 100}}}, {{{'u', 0, 100, 100}}}, {{}, 0.5f}, {{{'d', 0, 100, 100}}}, {{{'u', 0, 100, 100}}}},
         {}},
        {"a one-finger drag",
         kTap | kDrag,
         {{{{'d', 0, 100, 100}}},
          {{{'m', 0, 105, 100}}},
          {{{'m', 0, 112, 100}}},
          {{{'m', 0, 112, 100}}},
          {{{'m', 0, 120, 90}}},
          {{{'u', 0, 120, 90}}}},
         {"OnDrag Started 12,0", "OnDrag Updated 8,-10", "OnDrag Ended 0,0"}},
        {"an exclusive drag broken off by a second finger",
         kDragExclusive,
         {{{{'d', 0, 100, 100}}}, {{{'m', 0, 130, 100}}}, {{{'d', 1, 300, 300}}}, {{{'m', 0, 140, 100}}}},
         {"OnDrag Started 30,0", "OnDrag Failed 0,0"}},
        {"a pinch out then in",
         kPinch | kDragExclusive,
         {{{Finger('d', 0, 100, 0), Finger('d', 1, 100, 0)}},
          {{Finger('m', 0, 106, 0), Finger('m', 1, 106, 0)}},
          {{Finger('m', 0, 130, 0), Finger('m', 1, 130, 0)}},
          {{Finger('m', 0, 90, 0), Finger('m', 1, 90, 0)}},
          {{Finger('u', 0, 90, 0), Finger('u', 1, 90, 0)}}},
         {"OnPinch Started 30", "OnPinch Updated -40", "OnPinch Ended 0"}},
        {"a clockwise twist",
         kTwist | kPinch,
         {{{Finger('d', 0, 200, 0), Finger('d', 1, 200, 0)}},
          {{Finger('m', 0, 200, -2), Finger('m', 1, 200, -2)}},
          {{Finger('m', 0, 200, -10), Finger('m', 1, 200, -10)}},
          {{Finger('m', 0, 200, -25), Finger('m', 1, 200, -25)}},
          {{Finger('u', 0, 200, -25), Finger('u', 1, 200, -25)}}},
         {"OnTwist Started 10", "OnTwist Updated 15", "OnTwist Ended 0"}},
        {"a two-finger drag",
         kTwoFingerDrag | kPinch,
         {{{{'d', 0, 100, 100}, {'d', 1, 200, 100}}},
          {{{'m', 0, 100, 130}, {'m', 1, 200, 130}}},
          {{{'m', 0, 110, 140}, {'m', 1, 210, 140}}},
          {{{'u', 1, 210, 140}}}},
         {"OnTwoFingerDrag Started 0,30", "OnTwoFingerDrag Updated 10,10", "OnTwoFingerDrag Ended 0,0"}},
        {"fingers heading apart are no two-finger drag",
         kTwoFingerDrag,
         {{{{'d', 0, 100, 100}, {'d', 1, 200, 100}}},
          {{{'m', 0, 100, 100}, {'m', 1, 200, 140}}},
          {{{'u', 0, 100, 100}, {'u', 1, 200, 140}}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = Install(c.recognizers);
        Play(c.frames);
        engine.Step(1.f);  // any wait runs out
        EXPECT_EQ(listener->log, c.expected);
        // The log has to be compared before this, since the listener is a component of the object.
        // Removing the object first also means that its recognisers no longer see the touches
        // lifted below.
        Object::DestroyImmediate(g);
        // Some cases end with fingers still down, such as the broken-off exclusive drag. Without
        // lifting them, the next case would start with old touches on the screen.
        for (const Touch& t : Input::touches()) InputInjector::TouchEnded(t.fingerId, t.position);
        engine.Step(1.f);
    }
}

TEST_F(GestureTest, RecognisersAreSwitchedOneByOne) {
    GameObject* g = Install(kDrag | kTap);
    auto* drag = g->GetComponent<DragRecognizer>();
    std::vector<std::string> heard;
    // The second way to hear a gesture, beside the messages. The prefix "listener" is chosen here,
    // so its lines differ from the logged ones.
    drag->onGesture.AddListener([&](Gesture& gesture) { heard.push_back(Describe("listener", gesture)); });
    drag->SetEnabled(false);
    // The first touch travels 50 pixels, which is no tap, and the drag recogniser is off; only the
    // short touch at (10, 10) is reported, by the tap recogniser.
    Play({{{{'d', 0, 100, 100}}}, {{{'m', 0, 150, 100}}}, {{{'u', 0, 150, 100}}}, {{{'d', 0, 10, 10}}}, {{{'u', 0, 10, 10}}}});
    EXPECT_EQ(listener->log, (V{"OnTap Ended x1"}));

    // Switched off in the middle of a drag, the drag fails so its users can let go.
    listener->log.clear();
    drag->SetEnabled(true);
    Play({{{{'d', 0, 100, 100}}}, {{{'m', 0, 150, 100}}}});
    // No frame is played after this, so the failure must be sent from within SetEnabled itself.
    drag->SetEnabled(false);
    EXPECT_EQ(listener->log, (V{"OnDrag Started 50,0", "OnDrag Failed 0,0"}));
    // This list was not cleared between the two halves, so it also proves that nothing was heard
    // while the recogniser was off.
    EXPECT_EQ(heard, (V{"listener Started 50,0", "listener Failed 0,0"}));
}

TEST_F(GestureTest, HandlersHearGesturesWhileSwitchedOffButNotOtherObjects) {
    GameObject* camera = Install(kDrag);
    // Only the handler is switched off here and it still gets messages, whereas SetActive further
    // down stops the recogniser on the same object.
    listener->SetEnabled(false);
    auto* other = GameObject::Create("Other")->AddComponent<Listener>();
    Play({{{{'d', 0, 100, 100}}}, {{{'m', 0, 100, 80}}}, {{{'u', 0, 100, 80}}}});
    EXPECT_EQ(listener->log, (V{"OnDrag Started 0,-20", "OnDrag Ended 0,0"}));
    EXPECT_TRUE(other->log.empty());
    // An inactive recogniser object recognises nothing.
    listener->log.clear();
    camera->SetActive(false);
    Play({{{{'d', 0, 100, 100}}}, {{{'m', 0, 100, 80}}}, {{{'u', 0, 100, 80}}}});
    EXPECT_TRUE(listener->log.empty());
}
