#pragma once
// World-space lines for development views: drawn over the 3D view of captures with the
// depth of the scene, only while switched on (off by default, so pictures stay as they
// are). A line without a duration lasts the frame it is drawn in and the next, unless the
// next frame draws lines of its own, which take the place of the earlier ones.
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace platform {

class Debug {
public:
    static void DrawLine(Vector3 start, Vector3 end, Color colour = Color::white(), float duration = 0);
    static void SetLinesShown(bool shown);
    static bool linesShown();
    // The lines that are still to be drawn.
    static int lineCount();
};

}  // namespace platform
