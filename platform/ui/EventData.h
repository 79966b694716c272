#pragma once
// Pointer event data and the handler interfaces that components implement to receive
// pointer events from the event system.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace platform {

class EventSystem;

struct RaycastResult {
    Ref<GameObject> gameObject;
    int sortingOrder = 0;  // of the canvas
    int depth = 0;         // drawing order inside the canvas, higher is on top
    float distance = 0;    // from the camera, for world-space canvases
    Ref<Camera> eventCamera;  // the camera of a world-space canvas; empty on screen space
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    enum class InputButton { Left, Right, Middle };

    int pointerId = -1;  // -1 the mouse, else the finger id
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object under the press, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;

    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& data) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& data) = 0;
};

}  // namespace platform
