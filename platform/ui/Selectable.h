#pragma once
// Base of the controls a person operates: an interactable flag, navigation to the
// neighbouring control, and selection by a press.
#include "platform/core/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {

class Selectable;

struct Navigation {
    enum class Mode { None, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    // Used in Explicit mode.
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable = true;
    Navigation navigation;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    RectTransform* rectTransform() const { return EnsureRectTransform(gameObject()); }

    // The interactable control best placed in a world direction from this one's edge
    // (nearest along the direction, preferring those straight ahead), or null.
    Selectable* FindSelectable(Vector3 direction) const;
    Selectable* FindSelectableOnDown() const;

    // Makes this the event system's selected object.
    void Select();
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void Awake() override { EnsureRectTransform(gameObject()); }
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect(BaseEventData&) override {}
    void OnDeselect(BaseEventData&) override {}

protected:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    // Where a screen point falls along this control's rect in a direction, 0..1 (false
    // when the point cannot be mapped onto the rect).
    bool PointerFraction(const PointerEventData& data, Direction direction, float& fraction) const;

private:
    bool pointerInside_ = false, pointerDown_ = false;
};

}  // namespace platform
