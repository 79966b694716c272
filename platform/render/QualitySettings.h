#pragma once
// The renderer's quality settings for the running engine.

namespace platform {

class QualitySettings {
public:
    // Samples a pixel when the 3D view is drawn: 0 (none), 2, 4 or 8. Another value takes
    // the nearest of these below it.
    static int antiAliasing();
    static void SetAntiAliasing(int samples);
};

}  // namespace platform
