#pragma once
// One wall of the floor-plan sketch: a segment from its start (position) to its end
// (nextPoint) drawn as a rectangle whose width is its length, on the sketch's drawing
// surface, one unit per centimetre. It shows its length, takes a typed length or angle,
// and hands drags of its body to the sketch editor; Corner is its end handle.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

class AppBuilder;

class Wall : public platform::Component,
             public platform::IBeginDragHandler,
             public platform::IDragHandler,
             public platform::IEndDragHandler {
    PLATFORM_COMPONENT(Wall)
public:
    platform::Vector3 nextPoint;
    platform::Vector3 position;
    // Length as last drawn, centimetres.
    float Scale = 0;
    platform::Ref<Wall> prev;
    float rotY = 0;
    platform::Ref<AppBuilder> ApB;
    // Its own rectangle: pivot on the start edge, width = length.
    platform::Ref<platform::RectTransform> Box;
    platform::Ref<platform::InputField> Length;
    platform::Ref<platform::InputField> Angle;
    platform::Ref<platform::Image> angleImage;

    void ToThePlace(platform::Vector3 target, bool perpendicular);
    // Keeps only the dominant axis; ties go to vertical.
    static platform::Vector3 PerpendicularMode(platform::Vector3 d);
    // The end handle's move, on a 25-unit grid truncated toward zero.
    void CornerMove(platform::Vector3 point);
    void SetSize(float length);
    void SetSize(const std::string& text);
    void SetAngle(float degrees);
    void SetAngle(const std::string& text);
    void SetActiveLength(bool on);
    void SetLengthScale(float zoom);

    void OnBeginDrag(platform::PointerEventData& data) override;
    void OnDrag(platform::PointerEventData& data) override;
    void OnEndDrag(platform::PointerEventData& data) override;
    void OnDrag3D(Wall* wall, platform::Vector3 position3D);
    void DragEnd3D();

    // The rectangle's x axis in the drawing surface's space.
    platform::Vector3 Direction() const;
};

class Corner : public platform::Component, public platform::IDragHandler, public platform::IEndDragHandler {
    PLATFORM_COMPONENT(Corner)
public:
    bool dragOnSurfaces = true;
    platform::Ref<platform::RectTransform> m_DraggingPlane;
    platform::Ref<Wall> canv;

    void OnDrag(platform::PointerEventData& data) override { SetDraggedPosition(data); }
    void OnEndDrag(platform::PointerEventData&) override {}
    void SetDraggedPosition(platform::PointerEventData& data);

    template <class T>
    static T* FindInParents(platform::GameObject* g) {
        if (!g) return nullptr;
        for (platform::GameObject* p = g; p; p = p->parent())
            if (auto* c = p->GetComponent<T>()) return c;
        return nullptr;
    }
};

// Truncates each coordinate toward zero to a multiple of grid (the remainder keeps the
// coordinate's sign).
platform::Vector3 TruncateToGrid(platform::Vector3 p, float grid);
