#pragma once
// Delivers pointer input to the user interface: each pointer (the mouse, or each
// finger) is hit-tested against the graphics of enabled screen-space canvases and its
// press, release, click, enter, exit, drag and drop go to the topmost raycast target
// under it, or the nearest of its parents that handles the event. Also keeps the
// selected object and runs the canvas and layout updates once a frame.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/EventData.h"

namespace platform {

// A press moves this far (pixels) before it becomes a drag.
inline constexpr int kDefaultPixelDragThreshold = 10;
// Two presses on one object within this time (seconds of real time) count as a double click.
inline constexpr float kMultiClickSeconds = 0.3f;

class Canvas;
class Selectable;

// Components that place rects (grids, fitters) run in the layout pass.
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void ApplyLayout() = 0;
};

class EventSystem : public Subsystem {
public:
    EventSystem();
    ~EventSystem() override;

    // After input, before the gesture recognisers.
    int Order() const override { return -50; }
    void BeginFrame() override;
    void AfterLateUpdate() override;
    void OnSceneUnloading() override;

    // The running engine's event system, made on first use.
    static EventSystem* current();

    int pixelDragThreshold = kDefaultPixelDragThreshold;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the old object and select to the new one.
    void SetSelectedGameObject(GameObject* g);

    // Every raycast target under the screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
        results = RaycastAll(data.position);
    }

    // The live data of a pointer being processed (null when the pointer is not down or known).
    const PointerEventData* FindPointer(int pointerId) const;

    // Scalers, screen-space canvas rects and layout controllers, as at each frame start.
    void UpdateCanvases();

    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    void RegisterSelectable(Selectable* s);
    void UnregisterSelectable(Selectable* s);
    void RegisterLayoutController(Component* c);
    void UnregisterLayoutController(Component* c);
    // Enabled root canvases of active objects, lowest sorting order (drawn first) first.
    std::vector<Canvas*> RootCanvasesInDrawOrder() const;
    // Enabled selectables of active objects, in the order they were enabled.
    std::vector<Selectable*> selectables() const;

private:
    PointerEventData& Pointer(int id);
    void ProcessPress(PointerEventData& d, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEventData& d);
    void ProcessDrag(PointerEventData& d);
    void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter);
    void Hit(PointerEventData& d);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::vector<Ref<Component>> canvases_, selectables_, layouts_;
    std::unique_ptr<class CanvasCapture> capture_;
};

}  // namespace platform
