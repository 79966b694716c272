/*
 * Plays user actions by injecting touches and keys and running frames, then reads the interface
 * back for checks. Actions that take a path resolve it to an object, and PointOn confirms that a
 * pointer at the chosen point would reach that object before a touch goes down. Gestures run a
 * frame after each step, so that the interface can react to it before the next. Failures come back
 * as a ScriptResult with the reason in words. RegisterUiDriverCommands makes the actions and
 * checks available to scripts, with Command testing the arguments first.
 */
#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace platform {

namespace {
// A glide gives up when the clock stands still this many frames.
constexpr int kMaxGlideFrames = 100000;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Default stream formatting keeps messages short: 0.5 prints as "0.5", where std::to_string would
// give "0.500000".
std::string Number(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Why an object is not shown: its outermost inactive ancestor, or a disabled canvas.
std::string HiddenReason(const GameObject* g) {
    const GameObject* inactive = nullptr;
    // The walk goes on to the root and lets a later match replace an earlier one; stopping at the
    // first would name the innermost.
    for (const GameObject* p = g; p; p = p->parent())
        if (!p->activeSelf()) inactive = p;
    if (inactive) return inactive == g ? "hidden (inactive)" : "hidden (" + Quote(inactive->name()) + " is inactive)";
    // Reached only when the whole chain is active. Here the nearest disabled canvas is the one
    // named.
    for (const GameObject* p = g; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && !c->enabled()) return "hidden (canvas " + Quote(p->name()) + " is disabled)";
    return "hidden";
}
}  // namespace

// Borrows the script's context, which has to outlive the driver; owned_ stays empty.
UiDriver::UiDriver(ScriptContext& context) : ctx_(&context) {}

// Makes a context of its own, in which running a frame steps the engine by frameSeconds and output
// goes to buffer_. The callback holds the engine by reference, so the engine must outlive the
// driver.
UiDriver::UiDriver(Engine& engine, float frameSeconds)
    : owned_(std::make_unique<ScriptContext>(engine, [&engine, frameSeconds] { engine.Step(frameSeconds); }, buffer_)),
      ctx_(owned_.get()) {}

UiDriver::~UiDriver() = default;

// ---- finding and reading ----

GameObject* UiDriver::Resolve(const std::string& path) {
    if (path.empty()) return nullptr;
    // What Find returns wins; the search below runs only when it has nothing.
    if (GameObject* g = GameObject::Find(path)) return g;
    std::string_view p = path;
    bool anchored = p.front() == '/';
    if (anchored) p.remove_prefix(1);
    // Splits off the first name: "/Menu/Panel/Ok" is anchored, with first "Menu" and rest
    // "Panel/Ok". A path without a further slash leaves rest empty.
    size_t slash = p.find('/');
    std::string first(p.substr(0, slash));
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    // Several objects can share the first name, so each is tried until one has the rest of the
    // path below it. A leading slash admits only objects without a parent, and objects about to be
    // destroyed are passed over.
    for (GameObject* c : GameObject::FindAllNamed(first, true)) {
        if (c->IsDestroyRequested() || (anchored && c->parent())) continue;
        if (rest.empty()) return c;
        if (Transform* t = c->transform()->Find(rest); t && !t->gameObject()->IsDestroyRequested()) return t->gameObject();
    }
    return nullptr;
}

bool UiDriver::IsVisible(const GameObject* g) { return IsShownOnCanvas(g); }

// Looks on the object itself before its children, and for an input field before a label, so a
// field is read through displayText. Leaves text untouched when it returns false.
bool UiDriver::TextOf(const GameObject* g, std::string& text) {
    if (!g) return false;
    if (auto* f = g->GetComponent<InputField>()) {
        text = f->displayText();
        return true;
    }
    if (auto* t = g->GetComponent<Text>()) {
        text = t->text;
        return true;
    }
    if (auto* f = g->GetComponentInChildren<InputField>(true)) {
        text = f->displayText();
        return true;
    }
    if (auto* t = g->GetComponentInChildren<Text>(true)) {
        text = t->text;
        return true;
    }
    return false;
}

// ---- acting ----

int UiDriver::FreeFinger() const {
    const auto& touches = Input::touches();
    // Finds the lowest id not in use: with fingers 0 and 2 down it is 1. The list of touches is
    // finite, so the loop ends.
    for (int id = 0;; ++id)
        if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; })) return id;
}

// Goes through what could keep a pointer from reaching g, from visibility to objects in front, and
// reports the first obstacle. On success `at` holds the screen point for the touch. It injects
// nothing itself.
ScriptResult UiDriver::PointOn(GameObject* g, Vector2 fraction, Vector2& at, const char* what) {
    if (!IsVisible(g)) return ScriptResult::Fail(HiddenReason(g));
    // Looks at a Selectable on the object itself; an object without one passes.
    if (auto* s = g->GetComponent<Selectable>(); s && !s->IsInteractable()) return ScriptResult::Fail("not interactable");
    RectTransform* rt = GetRectTransform(g);
    if (!rt) return ScriptResult::Fail("not a user-interface element");
    Canvas* canvas = g->GetComponentInParent<Canvas>();
    if (!canvas) return ScriptResult::Fail("not on a canvas");
    Camera* cam = canvas->eventCamera();
    // A world-space canvas needs a camera to map its points to the screen. For the other modes a
    // null camera is passed on.
    if (canvas->rootCanvas()->renderMode == RenderMode::WorldSpace && !cam)
        return ScriptResult::Fail("on a world-space canvas that no camera sees");
    // Has to come before the rect is read, or the point could be computed from an outdated layout.
    Canvas::ForceUpdateCanvases();
    const Rect r = rt->rect();
    // Fractions count from the rect's x, y corner: with x -50 and width 100, 0.25 gives -25.
    const Vector2 local{r.x + r.width * fraction.x, r.y + r.height * fraction.y};
    at = RectTransformUtility::WorldToScreenPoint(cam, rt->TransformPoint(Vector3(local)));
    std::string where = std::string(what) + " (" + Number(at.x) + ", " + Number(at.y) + ")";
    // The upper bounds are exclusive: on a screen 1920 wide, x = 1920 is already off.
    if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(Screen::width()) || at.y >= static_cast<float>(Screen::height()))
        return ScriptResult::Fail(where + " is off the screen");
    auto hits = EventSystem::current()->RaycastAll(at);
    if (hits.empty()) return ScriptResult::Fail("nothing at " + where + " takes the pointer");
    GameObject* top = hits.front().gameObject.get();
    // A hit on a descendant counts as a hit on g, as with the label inside a button.
    if (top != g && !top->transform()->IsChildOf(g->transform()))
        return ScriptResult::Fail("covered by " + Quote(top->HierarchyPath()));
    return ScriptResult::Ok();
}

// Touches the centre, with a frame between finger down and finger up so that they arrive as
// separate events. Type uses it too, to open a field.
ScriptResult UiDriver::ClickObject(GameObject* g) {
    Vector2 at;
    if (ScriptResult r = PointOn(g, {0.5f, 0.5f}, at, "its centre"); !r.ok) return r;
    int finger = FreeFinger();
    InputInjector::TouchBegan(finger, at);
    ctx_->RunFrames(1);
    InputInjector::TouchEnded(finger, at);
    ctx_->RunFrames(1);
    return ScriptResult::Ok();
}

// Checks the point against the object first, then hands the screen position to Press, which does
// no checks.
ScriptResult UiDriver::PressIn(const std::string& path, Vector2 fraction) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    Vector2 at;
    if (ScriptResult r = PointOn(g, fraction, at, "the point"); !r.ok) return r;
    return Press(at);
}

ScriptResult UiDriver::DragIn(const std::string& path, Vector2 from, Vector2 to, float seconds) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    Vector2 a, b;
    if (ScriptResult r = PointOn(g, from, a, "the first point"); !r.ok) return r;
    // Both ends are checked before the finger goes down, so a bad end point leaves no half-done
    // drag. Points along the way are not checked.
    if (ScriptResult r = PointOn(g, to, b, "the last point"); !r.ok) return r;
    return Drag(a, b, seconds);
}

ScriptResult UiDriver::Click(const std::string& path) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    return ClickObject(g);
}

// Clicks the field to focus it, replaces its content, submits with Return and compares what the
// field then holds.
ScriptResult UiDriver::Type(const std::string& path, const std::string& text) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    InputField* field = g->GetComponent<InputField>();
    // The path may name a parent of the field; the click below then goes to the field's own
    // object, so PointOn tests that one.
    if (!field) field = g->GetComponentInChildren<InputField>(true);
    if (!field) return ScriptResult::Fail("no input field on it or its children");
    ScriptResult r = ClickObject(field->gameObject());
    if (!r.ok) return r;
    // A click that succeeds need not give focus, and without focus the keys would not reach this
    // field.
    if (!field->isFocused()) return ScriptResult::Fail("the field did not open for typing");
    // Erase what is there, type the new text, submit.
    InputInjector::TypeText(std::string(CodePointCount(field->text()), '\b') + text);
    // Down and up are both queued before the next frame runs, unlike in Key, which holds the key
    // for a frame.
    InputInjector::KeyDown(KeyCode::Return);
    InputInjector::KeyUp(KeyCode::Return);
    ctx_->RunFrames(2);
    // The field can end up with something other than what was typed, so the outcome is compared
    // with the request. For a password the message leaves out both texts.
    if (field->text() != text)
        return ScriptResult::Fail(field->contentType == InputField::ContentType::Password
                                      ? std::string("the password field did not take the typed text")
                                      : "typed " + Quote(text) + " but the field holds " + Quote(field->text()));
    return ScriptResult::Ok();
}

// Touches a screen position whatever lies there; nothing is checked, so it returns Ok even if no
// object reacts.
ScriptResult UiDriver::Press(Vector2 p) {
    int finger = FreeFinger();
    InputInjector::TouchBegan(finger, p);
    ctx_->RunFrames(1);
    InputInjector::TouchEnded(finger, p);
    ctx_->RunFrames(1);
    return ScriptResult::Ok();
}

ScriptResult UiDriver::Glide(float seconds, const std::function<void(float)>& moveTo) {
    double start = ctx_->engine.unscaledTime();
    for (int i = 0; i < kMaxGlideFrames; ++i) {
        // A duration of 0 goes to the end in a single frame and avoids the division.
        float t = seconds > 0 ? static_cast<float>((ctx_->engine.unscaledTime() - start) / seconds) : 1.f;
        t = std::min(t, 1.f);
        moveTo(t);
        ctx_->RunFrames(1);
        // The test follows the frame, so the final position is processed before returning.
        // Quitting ends the glide early and counts as success.
        if (t >= 1.f || ctx_->quit || ctx_->engine.quitRequested()) return ScriptResult::Ok();
    }
    return ScriptResult::Fail("the clock does not advance");
}

ScriptResult UiDriver::Drag(Vector2 from, Vector2 to, float seconds) {
    int finger = FreeFinger();
    InputInjector::TouchBegan(finger, from);
    ctx_->RunFrames(1);
    ScriptResult r = Glide(seconds, [&](float t) { InputInjector::TouchMoved(finger, Vector2::Lerp(from, to, t)); });
    // The finger is lifted even when the glide failed; otherwise it would stay down and affect
    // later gestures. The glide's result is returned afterwards.
    InputInjector::TouchEnded(finger, to);
    ctx_->RunFrames(1);
    return r;
}

ScriptResult UiDriver::Pinch(Vector2 centre, float fromGap, float toGap, float seconds) {
    int a = FreeFinger();
    // The first finger is not down yet, so FreeFinger would return the same id again. The search
    // for the second starts one above it.
    int b = a + 1;
    while (std::any_of(Input::touches().begin(), Input::touches().end(), [&](const Touch& t) { return t.fingerId == b; })) ++b;
    // Places the fingers level with the centre, half the gap to each side: a gap of 100 puts them
    // 50 to the left and 50 to the right.
    auto at = [&](float gap, int side) { return centre + Vector2{side * gap * 0.5f, 0}; };
    InputInjector::TouchBegan(a, at(fromGap, -1));
    InputInjector::TouchBegan(b, at(fromGap, 1));
    ctx_->RunFrames(1);
    ScriptResult r = Glide(seconds, [&](float t) {
        // The gap changes evenly over time and both fingers move before the frame runs, so the
        // centre stays put.
        float gap = Mathf::Lerp(fromGap, toGap, t);
        InputInjector::TouchMoved(a, at(gap, -1));
        InputInjector::TouchMoved(b, at(gap, 1));
    });
    InputInjector::TouchEnded(a, at(toGap, -1));
    InputInjector::TouchEnded(b, at(toGap, 1));
    ctx_->RunFrames(1);
    return r;
}

ScriptResult UiDriver::Twist(Vector2 centre, float gap, float degrees, float seconds) {
    int a = FreeFinger();
    int b = a + 1;
    while (std::any_of(Input::touches().begin(), Input::touches().end(), [&](const Touch& t) { return t.fingerId == b; })) ++b;
    // Clockwise on the screen (y up) is a falling angle.
    auto at = [&](float turned, int side) {
        // Positive degrees turn clockwise: after 90 the finger that began on the right is straight
        // below the centre, still half the gap away.
        float rad = -turned * Mathf::Deg2Rad;
        return centre + Vector2{std::cos(rad), std::sin(rad)} * (side * gap * 0.5f);
    };
    // Both fingers go down before the first frame, so the gesture starts with two touches rather
    // than as a drag by one.
    InputInjector::TouchBegan(a, at(0, -1));
    InputInjector::TouchBegan(b, at(0, 1));
    ctx_->RunFrames(1);
    ScriptResult r = Glide(seconds, [&](float t) {
        InputInjector::TouchMoved(a, at(degrees * t, -1));
        InputInjector::TouchMoved(b, at(degrees * t, 1));
    });
    InputInjector::TouchEnded(a, at(degrees, -1));
    InputInjector::TouchEnded(b, at(degrees, 1));
    ctx_->RunFrames(1);
    return r;
}

// Holds the key for one frame, then runs another so that the release is processed before the next
// command. An unknown name fails before anything is pressed.
ScriptResult UiDriver::Key(const std::string& name) {
    auto k = KeyCodeFromName(name);
    if (!k) return ScriptResult::Fail("unknown key " + Quote(name));
    InputInjector::KeyDown(*k);
    ctx_->RunFrames(1);
    InputInjector::KeyUp(*k);
    ctx_->RunFrames(1);
    return ScriptResult::Ok();
}

// ---- checking ----

ScriptResult UiDriver::ExpectVisible(const std::string& path) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    return IsVisible(g) ? ScriptResult::Ok() : ScriptResult::Fail(HiddenReason(g));
}

// A missing object is a failure here, so a misspelt path does not pass as hidden. WaitUntilHidden
// treats it the other way round.
ScriptResult UiDriver::ExpectHidden(const std::string& path) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    return IsVisible(g) ? ScriptResult::Fail("visible") : ScriptResult::Ok();
}

// Compares the whole text exactly. Visibility is not required, so the text of a hidden object can
// match.
ScriptResult UiDriver::ExpectText(const std::string& path, const std::string& text) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    std::string found;
    if (!TextOf(g, found)) return ScriptResult::Fail("shows no text");
    if (found != text) return ScriptResult::Fail("found " + Quote(found) + ", expected " + Quote(text));
    return ScriptResult::Ok();
}

// Resolves the path again at each test, since the object may be created or replaced while frames
// run.
ScriptResult UiDriver::WaitUntilVisible(const std::string& path, float seconds) {
    bool ok = ctx_->RunUntil(
        [&] {
            GameObject* g = Resolve(path);
            return g && IsVisible(g);
        },
        seconds);
    if (ok) return ScriptResult::Ok();
    // Looked up once more after the timeout, to tell an object that is still hidden from one that
    // does not exist.
    GameObject* g = Resolve(path);
    return ScriptResult::Fail((g ? "still " + HiddenReason(g) : std::string("not found")) + " after " + Number(seconds) + " s");
}

ScriptResult UiDriver::WaitUntilHidden(const std::string& path, float seconds) {
    // A missing object counts as hidden: an overlay may be destroyed rather than hidden.
    bool ok = ctx_->RunUntil(
        [&] {
            GameObject* g = Resolve(path);
            return !g || !IsVisible(g);
        },
        seconds);
    if (ok) return ScriptResult::Ok();
    return ScriptResult::Fail("still visible after " + Number(seconds) + " s");
}

// Waits for an exact match, resolving and reading anew at each test. On a timeout the text is read
// again, so the message shows the latest state.
ScriptResult UiDriver::WaitUntilText(const std::string& path, const std::string& text, float seconds) {
    std::string found;
    bool ok = ctx_->RunUntil(
        [&] {
            GameObject* g = Resolve(path);
            return g && TextOf(g, found) && found == text;
        },
        seconds);
    if (ok) return ScriptResult::Ok();
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    if (!TextOf(g, found)) return ScriptResult::Fail("shows no text");
    return ScriptResult::Fail("found " + Quote(found) + " after " + Number(seconds) + " s, expected " + Quote(text));
}

ScriptResult UiDriver::WaitUntilSettled(const std::string& path, float seconds) {
    GameObject* g = Resolve(path);
    if (!g) return ScriptResult::Fail("not found");
    // Held through a Ref that is tested before use, because the animator may be destroyed while
    // frames run. Unlike the other waits, this one stays with the object found at the start.
    Ref<Animator> animator(g->GetComponent<Animator>());
    if (!animator || !animator->hasSlide()) return ScriptResult::Fail("no sliding animation controller on it");
    // A vanished animator ends the wait as well, instead of using up the time; the next line turns
    // that case into a failure.
    bool ok = ctx_->RunUntil([&] { return !animator || !animator->IsInTransition(); }, seconds);
    if (!animator) return ScriptResult::Fail("its animation controller is gone");
    if (ok) return ScriptResult::Ok();
    // Names a disabled controller or an inactive object first, since either says more than that
    // the slide has not finished.
    std::string why = !animator->enabled() ? "its animation controller is disabled"
                      : !animator->gameObject()->activeInHierarchy() ? "it is inactive"
                                                : "still sliding";
    return ScriptResult::Fail(why + " after " + Number(seconds) + " s");
}

// Reports and does not judge: a missing or hidden object is written to the output, and the result
// is Ok in each case.
ScriptResult UiDriver::Print(const std::string& path) {
    GameObject* g = Resolve(path);
    std::ostream& out = ctx_->out;
    out << path << ": ";
    if (!g) {
        out << "not found\n";
        return ScriptResult::Ok();
    }
    out << (IsVisible(g) ? "visible" : HiddenReason(g));
    std::string text;
    if (TextOf(g, text)) out << ", text " << Quote(text);
    out << "\n";
    return ScriptResult::Ok();
}

namespace {
// Builds one line from the name, the known components in a fixed order and the text, such as:
// Volume [Slider 0.5, not interactable]. An object with none of these gives its bare name.
std::string Describe(const GameObject* g) {
    std::vector<std::string> kinds;
    if (g->GetComponent<Canvas>()) kinds.push_back("Canvas");
    if (g->GetComponent<Button>()) kinds.push_back("Button");
    if (auto* t = g->GetComponent<Toggle>()) kinds.push_back(std::string("Toggle ") + (t->isOn() ? "on" : "off"));
    if (auto* s = g->GetComponent<Slider>()) kinds.push_back("Slider " + Number(s->value()));
    if (auto* s = g->GetComponent<Scrollbar>()) kinds.push_back("Scrollbar " + Number(s->value()));
    if (g->GetComponent<InputField>()) kinds.push_back("InputField");
    if (g->GetComponent<ScrollRect>()) kinds.push_back("ScrollRect");
    if (g->GetComponent<EventTrigger>()) kinds.push_back("EventTrigger");
    if (g->GetComponent<Text>()) kinds.push_back("Text");
    if (g->GetComponent<Image>()) kinds.push_back("Image");
    if (g->GetComponent<RawImage>()) kinds.push_back("RawImage");
    if (auto* s = g->GetComponent<Selectable>(); s && !s->IsInteractable()) kinds.push_back("not interactable");
    std::string line = g->name();
    if (!kinds.empty()) {
        line += " [";
        for (size_t i = 0; i < kinds.size(); ++i) line += (i ? ", " : "") + kinds[i];
        line += "]";
    }
    // Reads the object itself and not its children, unlike TextOf, as Dump gives visible children
    // lines of their own.
    if (auto* f = g->GetComponent<InputField>()) line += " " + Quote(f->displayText());
    else if (auto* t = g->GetComponent<Text>()) line += " " + Quote(t->text);
    return line;
}
}  // namespace

// Prints the visible objects as a tree, canvas by canvas in draw order, indented two spaces per
// level.
ScriptResult UiDriver::Dump() {
    std::vector<Canvas*> roots = EventSystem::current()->RootCanvasesInDrawOrder();
    std::ostream& out = ctx_->out;
    std::function<void(const GameObject*, int)> walk = [&](const GameObject* g, int depth) {
        // Returning here drops the whole subtree, so children of a hidden object are not looked
        // at.
        if (!IsVisible(g)) return;
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << Describe(g) << "\n";
        for (auto& ch : g->children()) walk(ch.get(), depth + 1);
    };
    for (Canvas* c : roots) walk(c->gameObject(), 0);
    return ScriptResult::Ok();
}

// ---- script commands ----

namespace {
// Accepts the string only if all of it is a finite number: "12px" stops after two characters and
// fails, and "inf" parses but is refused. stof throws on text without a number or out of range,
// which becomes false.
bool ParseNumber(const std::string& s, float& v) {
    try {
        size_t used = 0;
        v = std::stof(s, &used);
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

using Args = std::vector<std::string>;

// secondsArg: the argument that is a duration, bounded as "wait" is.
void Command(const std::string& name, size_t argc, const std::string& usage,
             std::function<ScriptResult(UiDriver&, const Args&, const std::vector<float>&)> run, size_t numbersFrom = 99,
             size_t secondsArg = 99) {
    // Captures by value, because the handler runs long after the arguments of this call are gone.
    ScriptRunner::RegisterGlobalCommand(name, [=](ScriptContext& ctx, const Args& a) {
        if (a.size() != argc) return ScriptResult::Fail("usage: " + usage);
        double seconds = 0;
        // The default index of 99 lies beyond the argument counts in use, so commands without a
        // duration skip this test. The parsed value is used for the check alone; the handler gets
        // its seconds from nums.
        if (secondsArg < a.size() && !ScriptRunner::ParseSeconds(a[secondsArg], seconds))
            return ScriptResult::Fail("not a number of seconds from 0 to " +
                                      std::to_string(static_cast<int>(ScriptRunner::kMaxSeconds)) + ": " +
                                      a[secondsArg]);
        std::vector<float> nums;
        // Numbers are collected from numbersFrom to the last argument, so nums[0] is
        // a[numbersFrom]. With a start of 1, as for press-in, a[1] becomes n[0].
        for (size_t i = numbersFrom; i < a.size(); ++i) {
            float v;
            if (!ParseNumber(a[i], v)) return ScriptResult::Fail("not a number: " + a[i]);
            nums.push_back(v);
        }
        // A new driver for each call, working on the context of the script that runs the command;
        // it carries nothing over to the next.
        UiDriver d(ctx);
        return run(d, a, nums);
    });
}
}  // namespace

// The handlers index a and n without checks, relying on the count and start index given in the
// same call. Change these together: press takes 2 arguments with numbers from 0, so n[0] and n[1]
// exist.
void RegisterUiDriverCommands() {
    Command("click", 1, "click PATH", [](UiDriver& d, const Args& a, auto&) { return d.Click(a[0]); });
    Command("type", 2, "type PATH TEXT", [](UiDriver& d, const Args& a, auto&) { return d.Type(a[0], a[1]); });
    Command("press", 2, "press X Y", [](UiDriver& d, const Args&, auto& n) { return d.Press({n[0], n[1]}); }, 0);
    // The closing 0 and 4 say that numbers begin at the first argument and that the fifth is the
    // duration.
    Command("drag", 5, "drag X1 Y1 X2 Y2 SECONDS",
            [](UiDriver& d, const Args&, auto& n) { return d.Drag({n[0], n[1]}, {n[2], n[3]}, n[4]); }, 0, 4);
    Command("press-in", 3, "press-in PATH FX FY",
            [](UiDriver& d, const Args& a, auto& n) { return d.PressIn(a[0], {n[0], n[1]}); }, 1);
    Command("drag-in", 6, "drag-in PATH FX1 FY1 FX2 FY2 SECONDS",
            [](UiDriver& d, const Args& a, auto& n) { return d.DragIn(a[0], {n[0], n[1]}, {n[2], n[3]}, n[4]); }, 1, 5);
    Command("pinch", 5, "pinch X Y FROM_GAP TO_GAP SECONDS",
            [](UiDriver& d, const Args&, auto& n) { return d.Pinch({n[0], n[1]}, n[2], n[3], n[4]); }, 0, 4);
    Command("twist", 5, "twist X Y GAP DEGREES SECONDS",
            [](UiDriver& d, const Args&, auto& n) { return d.Twist({n[0], n[1]}, n[2], n[3], n[4]); }, 0, 4);
    Command("key", 1, "key NAME", [](UiDriver& d, const Args& a, auto&) { return d.Key(a[0]); });
    Command("expect-visible", 1, "expect-visible PATH", [](UiDriver& d, const Args& a, auto&) { return d.ExpectVisible(a[0]); });
    Command("expect-hidden", 1, "expect-hidden PATH", [](UiDriver& d, const Args& a, auto&) { return d.ExpectHidden(a[0]); });
    Command("expect-text", 2, "expect-text PATH TEXT",
            [](UiDriver& d, const Args& a, auto&) { return d.ExpectText(a[0], a[1]); });
    Command("wait-until-visible", 2, "wait-until-visible PATH SECONDS",
            [](UiDriver& d, const Args& a, auto& n) { return d.WaitUntilVisible(a[0], n[0]); }, 1, 1);
    Command("wait-until-hidden", 2, "wait-until-hidden PATH SECONDS",
            [](UiDriver& d, const Args& a, auto& n) { return d.WaitUntilHidden(a[0], n[0]); }, 1, 1);
    // The text in a[1] must not be parsed as a number, so numbers begin at 2 and the duration a[2]
    // arrives as n[0].
    Command("wait-until-text", 3, "wait-until-text PATH TEXT SECONDS",
            [](UiDriver& d, const Args& a, auto& n) { return d.WaitUntilText(a[0], a[1], n[0]); }, 2, 2);
    Command("wait-until-settled", 2, "wait-until-settled PATH SECONDS",
            [](UiDriver& d, const Args& a, auto& n) { return d.WaitUntilSettled(a[0], n[0]); }, 1, 1);
    Command("print", 1, "print PATH", [](UiDriver& d, const Args& a, auto&) { return d.Print(a[0]); });
    Command("dump", 0, "dump", [](UiDriver& d, const Args&, auto&) { return d.Dump(); });
}

}  // namespace platform
