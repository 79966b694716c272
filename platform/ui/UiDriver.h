#pragma once
// Acts on the user interface as a person would, for tests and scripts: clicks and
// presses go through the input queue and the event system (so a covered or hidden
// control does not get them), with frames run in between; checks read texts and
// visibility. Paths are object paths as GameObject::Find takes them; inactive objects
// are found too, through the transform tree.
//
// Script commands (after RegisterUiDriverCommands):
//   click PATH                      press and release at the centre of the element
//   type PATH TEXT                  open the input field (on PATH or its child) with a click,
//                                   replace its text by TEXT and submit it with Return
//   press X Y                       press and release at a screen point (pixels, y up)
//   drag X1 Y1 X2 Y2 SECONDS        one finger from the first point to the second
//   press-in PATH FX FY             press and release at a point of the element, given as
//                                   fractions of its rectangle (0 0 its lower left corner)
//   drag-in PATH FX1 FY1 FX2 FY2 SECONDS  one finger over the element, points as in press-in
//   pinch X Y FROM_GAP TO_GAP SECONDS  two fingers about (X, Y) on a horizontal line,
//                                   their gap going from FROM_GAP to TO_GAP pixels
//   key NAME                        press and release a key ("Escape" is the back key)
//   expect-visible PATH / expect-hidden PATH
//   expect-text PATH TEXT
//   wait-until-visible PATH SECONDS
//   wait-until-text PATH TEXT SECONDS
//   wait-until-settled PATH SECONDS  until the sliding panel at PATH rests at its pose
//   print PATH                      visibility and text
//   dump                            the visible user interface, one element a line
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/ScriptRunner.h"
#include "platform/math/Math.h"

namespace platform {

class Engine;
class GameObject;

class UiDriver {
public:
    // Runs frames and prints through a script's context.
    explicit UiDriver(ScriptContext& context);
    // Runs frames of frameSeconds on the engine; printed lines collect in output().
    explicit UiDriver(Engine& engine, float frameSeconds = 1.f / 60);
    ~UiDriver();

    ScriptResult Click(const std::string& path);
    // The same for an element already in hand (one of several same-named siblings).
    ScriptResult ClickObject(GameObject* g);
    ScriptResult Type(const std::string& path, const std::string& text);
    ScriptResult Press(Vector2 screenPoint);
    ScriptResult Drag(Vector2 from, Vector2 to, float seconds);
    // At points of an element given as fractions of its rectangle (0, 0 its lower left);
    // each point must be on the screen and not covered.
    ScriptResult PressIn(const std::string& path, Vector2 fraction);
    ScriptResult DragIn(const std::string& path, Vector2 from, Vector2 to, float seconds);
    ScriptResult Pinch(Vector2 centre, float fromGap, float toGap, float seconds);
    // Two fingers gap pixels apart about centre, turned clockwise by degrees.
    ScriptResult Twist(Vector2 centre, float gap, float degrees, float seconds);
    ScriptResult Key(const std::string& name);
    ScriptResult ExpectVisible(const std::string& path);
    ScriptResult ExpectHidden(const std::string& path);
    ScriptResult ExpectText(const std::string& path, const std::string& text);
    ScriptResult WaitUntilVisible(const std::string& path, float seconds);
    // Runs frames until the object is hidden or gone.
    ScriptResult WaitUntilHidden(const std::string& path, float seconds);
    // Runs frames until the element on PATH shows exactly TEXT.
    ScriptResult WaitUntilText(const std::string& path, const std::string& text, float seconds);
    // Runs frames until the slide of the animation controller on PATH has reached the pose
    // its parameter asks for.
    ScriptResult WaitUntilSettled(const std::string& path, float seconds);
    ScriptResult Print(const std::string& path);
    ScriptResult Dump();

    std::string output() const { return owned_ ? buffer_.str() : std::string(); }

    // The object at a path, active or not (active matches first).
    static GameObject* Resolve(const std::string& path);
    // Shown: active in the hierarchy and under no disabled canvas.
    static bool IsVisible(const GameObject* g);
    // The text an element shows: its input field's or text's, else its child's.
    static bool TextOf(const GameObject* g, std::string& text);

private:
    // The screen point at a fraction of g's rectangle, checked to take the pointer there.
    ScriptResult PointOn(GameObject* g, Vector2 fraction, Vector2& at, const char* what);
    // Moves fingers along a path over `seconds`, one injected move per frame.
    ScriptResult Glide(float seconds, const std::function<void(float t)>& moveTo);
    int FreeFinger() const;

    std::ostringstream buffer_;
    std::unique_ptr<ScriptContext> owned_;
    ScriptContext* ctx_;
};

// Adds the commands above to every ScriptRunner; the binary calls it once.
void RegisterUiDriverCommands();

}  // namespace platform
