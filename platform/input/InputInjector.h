#pragma once
// Feeds the input queue. Events take effect at the start of the next frame, one change
// per finger, key or button per frame (a press and release queued together span two
// frames). Screen settings take effect at once.
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

class InputInjector {
public:
    static void TouchBegan(int fingerId, Vector2 position);
    static void TouchMoved(int fingerId, Vector2 position);
    static void TouchEnded(int fingerId, Vector2 position);
    static void TouchCanceled(int fingerId, Vector2 position);

    static void KeyDown(KeyCode k);
    static void KeyUp(KeyCode k);
    // Down, then up in the following frame.
    static void KeyPress(KeyCode k);

    static void MouseMove(Vector2 position);
    static void MouseDown(int button, Vector2 position);
    static void MouseUp(int button, Vector2 position);

    // UTF-8 characters as typed; '\b' erases, '\n' submits.
    static void TypeText(std::string_view utf8);
    // Holds the named axis at value until set again.
    static void SetAxis(std::string name, float value);

    static void SetScreenSize(int width, int height);
    static void SetDpi(float dpi);
    // The device turned; honoured under AutoRotation within the allowed orientations.
    // Returns whether the screen turned.
    static bool SetDeviceOrientation(ScreenOrientation o);
};

}  // namespace platform
