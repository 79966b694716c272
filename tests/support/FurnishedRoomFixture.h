#pragma once
// The room designer against the devserver's demo content: a 5 m by 4 m room in 3D,
// products placed by card presses and taps, and screen points of scene objects for
// scripted touches through the UI driver under the virtual clock.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/DevServerFixture.h"

class GUIScript;
class TouchControl;
class ColorPaletteScript;

namespace testsupport {

class FurnishedRoomFixture : public DevServerFixture {
protected:
    // Test classes serve the demo content the build makes (its folder is known to the
    // test programs): o.contentDir = MORVELA_BINARY_DIR "/content".
    void SetUp() override;
    void TearDown() override;

    void Step(int frames = 1);
    void RunFor(double seconds);
    bool Until(const std::function<bool()>& pred);

    // Places the package's product by a tap on the floor at world (x, z) and waits until
    // its placement check has ended; its catalog entry gives the fabric lists of its slots.
    platform::GameObject* Place(const std::string& package, const std::string& code, float x, float z,
                                const std::vector<std::string>& fabrics = {});
    // Where the object's box shows on the screen.
    static platform::Vector2 PointOf(platform::GameObject* object);
    static platform::Vector2 FloorPoint(float x, float z);
    // The centre of an interface element on the screen.
    static platform::Vector2 UiPoint(platform::GameObject* element);
    // A screen point whose ray meets nothing of the room.
    static platform::Vector2 SkyPoint();
    static platform::Vector3 FloorCentre();
    // The walls in the order the shell made them.
    static std::vector<platform::GameObject*> Walls();

    // A texture card at the left edge of the screen, draggable onto the room.
    platform::GameObject* TextureCard(const std::string& package, const std::string& code, const std::string& swatchCard,
                                      int kind);
    // A press on the card, a drag to the point and the release.
    void DragCardTo(platform::GameObject* card, platform::Vector2 to, float seconds = 1.5f);

    static GUIScript* Gui();
    static TouchControl* Touch();
    static ColorPaletteScript* Palette();
    static bool Shows(const char* path);

    platform::Engine& Engine() { return *engine_; }
    platform::UiDriver& Ui() { return *ui_; }

private:
    std::filesystem::path data_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::UiDriver> ui_;
    int cards_ = 0;
};

}  // namespace testsupport
