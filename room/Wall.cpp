/*
 * Keeps a wall's rectangle, end point and the texts of its fields in agreement. ToThePlace does
 * the drawing: it starts at the end of the previous wall, if there is one, and sets width,
 * rotation and nextPoint from a target. Typed lengths and corner moves write just nextPoint and
 * then call the sketch editor, while body drags are passed to the editor with the pointer
 * position. Without an editor those requests go no further.
 */
#include "room/Wall.h"

#include <cmath>

#include "platform/culture/Culture.h"
#include "room/AppBuilder.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// Whole centimetres as the field shows them: rounded half to even, at most 4 characters.
std::string LengthText(float length) {
    std::string text = std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(length))));
    return text.size() > 4 ? text.substr(0, 4) : text;
}

// Rotations turn axes by sines and cosines that miss 0 and 1 by a rounding error; a wall
// at a right angle keeps exact coordinates.
float Clean(float v) {
    // At 90 degrees the x part may come out near -0.00000004; left in, a long wall would end
    // slightly off its axis.
    if (std::fabs(v) < 1e-6f) return 0.f;
    if (std::fabs(std::fabs(v) - 1.f) < 1e-6f) return v < 0 ? -1.f : 1.f;
    return v;
}

}  // namespace

Vector3 TruncateToGrid(Vector3 p, float grid) {
    auto cut = [grid](float c) { return c - std::fmod(c, grid); };
    return {cut(p.x), cut(p.y), cut(p.z)};
}

Vector3 Wall::PerpendicularMode(Vector3 d) {
    // The z part counts only when x beats y: (5, 2, 0) gives (5, 0, 0), and (3, 3, 0) gives (0, 3,
    // 0).
    if (std::fabs(d.x) > std::fabs(d.y)) return std::fabs(d.x) > std::fabs(d.z) ? Vector3(d.x, 0, 0) : Vector3(0, 0, d.z);
    return {0, d.y, 0};
}

Vector3 Wall::Direction() const {
    if (!Box) return Vector3::right();
    Vector3 x = Box->localRotation() * Vector3::right();
    return {Clean(x.x), Clean(x.y), Clean(x.z)};
}

void Wall::ToThePlace(Vector3 target, bool perpendicular) {
    platform::RectTransform* box = Box.get();
    if (!box) return;
    // The start is taken from the previous wall before anything is measured, so the chain stays
    // joined when that wall's end has moved.
    if (prev) {
        position = prev->nextPoint;
        box->SetLocalPosition(position);
    }
    nextPoint = target;
    Vector3 start = box->localPosition();
    Vector3 d = target - start;
    if (perpendicular) d = PerpendicularMode(d);
    float length = d.magnitude();
    if (length != Scale) {
        Scale = length;
        if (Length) Length->SetTextWithoutNotify(LengthText(Scale));
        box->SetSizeDelta({Scale, box->sizeDelta().y});
    }
    // A zero length has no direction and would divide by zero, so the wall keeps its rotation and
    // ends at its start.
    if (length > 0) {
        float degrees = std::atan2(d.y, d.x) * platform::Mathf::Rad2Deg;
        box->SetLocalRotation(Quaternion::Euler(0, 0, degrees));
        // The end is the rectangle's far edge: the start plus d scaled to the width.
        nextPoint = start + d * (box->rect().width / length);
    } else {
        nextPoint = start;
    }
}

void Wall::CornerMove(Vector3 point) {
    // Stored before the call because the editor is handed just the wall: 137 becomes 125 and -137
    // becomes -125.
    nextPoint = TruncateToGrid(point, 25);
    if (ApB) ApB->CornerMove(this);
}

void Wall::SetSize(float length) {
    if (!Box) return;
    nextPoint = Box->localPosition() + Direction() * length;
    if (ApB) ApB->CornerMove(this);
}

void Wall::SetSize(const std::string& text) {
    if (auto value = platform::Culture::Current().ParseFloat(text)) SetSize(*value);
}

// The field shows the angle between the walls, 180 minus the rotation, and the fill direction
// tells its side. A rotation of 90 shows 90 with a quarter fill counter-clockwise; 270 gives -90,
// shown as 90 with a quarter fill clockwise. The field sits nearer for wide angles, at 5000 / 90 =
// 55.6 here, and the bounds of 1 and -1 avoid a division by zero.
void Wall::SetAngle(float degrees) {
    rotY = degrees;
    if (Box) Box->SetLocalRotation(Quaternion::Euler(0, 0, degrees));
    if (!angleImage || !Angle) return;
    float a = 180.f - rotY;
    platform::Transform* field = Angle->transform();
    field->SetLocalRotation(Quaternion::identity());
    if (a > 0) {
        angleImage->fillClockwise = false;
        field->SetLocalPosition({5000.f / std::max(1.f, a), 40, 0});
    } else {
        angleImage->fillClockwise = true;
        field->SetLocalPosition({-5000.f / std::min(-1.f, a), -40, 0});
    }
    Angle->SetTextWithoutNotify(platform::Culture::Current().Format(std::fabs(a)));
    angleImage->SetFillAmount(std::fabs(a) / 360.f);
}

void Wall::SetAngle(const std::string& text) {
    auto value = platform::Culture::Current().ParseInt(text);
    if (!value) return;
    bool clockwise = angleImage && angleImage->fillClockwise;
    // Reverses the display by the side now shown: a typed 90 means a rotation of 270 when
    // clockwise, otherwise 90.
    SetAngle(static_cast<float>(clockwise ? *value + 180 : 180 - *value));
}

void Wall::SetActiveLength(bool on) {
    if (Length) Length->gameObject()->SetActive(on);
}

void Wall::SetLengthScale(float zoom) {
    if (!Length) return;
    auto* rect = Length->rectTransform();
    // Shrinks the label as the sketch grows: zoom 1 gives scale 0.5 and height 21, zoom 2 gives
    // 0.25 and 13. The zoom must not be 0.
    float s = 1.f / (2.f * zoom);
    rect->SetLocalScale({s, s, s});
    rect->SetAnchoredPosition({rect->anchoredPosition().x, 29.f - 8.f * zoom});
}

void Wall::OnBeginDrag(platform::PointerEventData&) {
    SetActiveLength(false);
    if (ApB) ApB->DragStart(this);
}

void Wall::OnDrag(platform::PointerEventData& data) {
    if (ApB) ApB->OnDrag(this, data.position);
}

void Wall::OnEndDrag(platform::PointerEventData&) {
    SetActiveLength(true);
    if (ApB) ApB->DragEnd();
}

void Wall::OnDrag3D(Wall*, Vector3 position3D) {
    if (!ApB) return;
    // The floor's x and z serve as the sketch's x and y; the drag is ended before CreateApp is
    // called.
    ApB->OnDrag(this, {position3D.x, position3D.z});
    DragEnd3D();
    ApB->CreateApp();
}

void Wall::DragEnd3D() {
    if (ApB) ApB->DragEnd();
}

void Corner::SetDraggedPosition(platform::PointerEventData& data) {
    if (!m_DraggingPlane || !canv) return;
    Vector3 world;
    if (!platform::RectTransformUtility::ScreenPointToWorldPointInRectangle(*m_DraggingPlane, data.position, nullptr,
                                                                           world))
        return;
    Vector3 local = m_DraggingPlane->InverseTransformPoint(world);
    canv->CornerMove({local.x, local.y, 0});
}
