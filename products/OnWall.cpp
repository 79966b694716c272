// Wall-mounted products: snapping onto the wall a ray meets, cutting an opening into the
// wall box and closing it again, dragging along the walls, and the re-snap after the
// room's walls are rebuilt.
#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/culture/Culture.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "products/ObjectProperties.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// Halves go to the even neighbour (the default rounding mode).
std::int32_t RoundEven(float v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Rounds each side by itself, so 1.23456 m becomes 1235 / 1000 = 1.235 m.
Vector3 ToMillimetres(Vector3 m) {
    auto mm = [](float v) { return std::nearbyint(v * 1000.f) / 1000.f; };
    return {mm(m.x), mm(m.y), mm(m.z)};
}

// Takes whole centimetres and shows metres in the current culture: 125 is formatted from 1.25. A
// missing label is skipped, so callers need not test for it.
void SetLabel(platform::Text* label, std::int32_t cm) {
    if (label) label->text = platform::Culture::Current().Format(cm / 100.0) + "m";
}

}  // namespace

// Counts from 1, which leaves 0 free to mean "no number yet" in EnsureInstanceId.
std::uint64_t ObjectProperties::NextInstanceId() {
    static std::uint64_t next = 0;
    return ++next;
}

// A copied record brings its source's number and an idOwner_ that points at the source. The owner
// test therefore fails on a copy and gives it a new number, while later calls on the same record
// return the one it holds.
std::uint64_t ObjectProperties::EnsureInstanceId() {
    if (idOwner_ != this || InstanceId == 0) AdoptInstanceId(NextInstanceId());
    return InstanceId;
}

// A cast across to the interface: app is held as a plain component. The result is null when app is
// absent or is no WallHost, so callers test it.
WallHost* OnWall::Host() const { return dynamic_cast<WallHost*>(app.get()); }

// Finds the room shell, registers with it, then snaps and cuts. Without a shell it stops early: no
// subscription, no snap and no measured depth.
void OnWall::Start() {
    ObjectProperties::Start();
    if (!Inside)
        if (Transform* inside = transform()->Find("Inside")) Inside = inside->gameObject();
    if (Transform* parent = transform()->parent(); parent && parent->gameObject()->CompareTag("Scene"))
        for (auto* c : parent->gameObject()->GetComponentsInChildren<platform::Component>(true))
            if (dynamic_cast<WallHost*>(c)) {
                // The first WallHost under the "Scene" parent wins and replaces whatever app held
                // before.
                app = c;
                break;
            }
    WallHost* host = Host();
    if (!host) return;
    host->AddOnWall(this);
    platform::Ref<OnWall> self(this);
    // The handler holds a Ref and tests it, so a rebuild announced after the product is gone does
    // nothing.
    wallsSubscription_ = host->WallsRebuilt().Subscribe([self] {
        if (self) self->wallChanged();
    });
    subscribed_ = true;
    if (!ObjectRepeatingMode) {
        Move(host->PlacingRay());
        // Placed cuts walls, so it must not run for a product that is already due to be destroyed.
        if (!gameObject()->IsDestroyRequested()) Placed();
    }
    // The depth can be taken last because Move and Placed read only size.x and size.y.
    if (auto* box = GetComponent<platform::BoxCollider>()) {
        const float z = box->bounds().size().z / 5.f;
        size.z = std::nearbyint(z * 1000.f) / 1000.f;
    }
}

// Without a box there is nothing to measure, and size stays exactly as it was, unrounded.
void OnWall::TakeShownSize() {
    if (GetComponent<platform::BoxCollider>()) size = ToMillimetres(MeasuredSize());
}

// Puts the product's centre on the wall's middle plane, facing into the wall. When the ray meets
// no wall, pose, distances and labels stay unchanged. It changes no wall; cutting is left to
// Placed.
void OnWall::Move(const platform::Ray& ray) {
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(ray, hit, 100.f, wallLayer.value)) return;
    Transform* wall = hit.collider->transform();
    // The wanted face has a normal pointing against the wall's forward axis, an angle near 180
    // degrees. On another face the ray is cast again from one unit beyond the surface, and the
    // next wall hit is taken without this test.
    if (Vector3::Angle(wall->forward(), hit.normal) < 150.f) {
        platform::RaycastHit second;
        if (!platform::Physics::Raycast(platform::Ray(hit.point - hit.normal, ray.direction), second, 100.f,
                                        wallLayer.value))
            return;
        hit = second;
        wall = hit.collider->transform();
    }
    WallHost* host = Host();
    const float h = host ? host->RoomHeight() : wall->localScale().y;
    // The roll has to be read before SetRotation replaces it. It is then turned back in about the
    // new viewing direction, so a tilted product keeps its tilt when it changes walls.
    zAngle = transform()->eulerAngles().z;
    const Quaternion look = Quaternion::LookRotation(-hit.normal, Vector3::up());
    transform()->SetRotation(Quaternion::AngleAxis(zAngle, look * Vector3::forward()) * look);

    const Vector3 p = wall->InverseTransformPoint(hit.point);
    const float lx = wall->localScale().x;
    // In wall space the box runs from -0.5 to 0.5, and halfW is the farthest the centre may go,
    // with 0.05 m kept free at each end. For a 4 m wall and a 0.9 m product it is 0.5 - 1.0 / 8 =
    // 0.375, or 1.5 m from the middle. Height has no such margin.
    const float halfW = 0.5f - (size.x + 0.1f) / (2 * lx);
    const float halfH = 0.5f - size.y / (2 * h);
    // A product wider or taller than the wall has no room to move: it sits at the middle.
    const float x = halfW > 0 ? std::clamp(p.x, -halfW, halfW) : 0.f;
    // With fromBot the bottom edge meets the floor even for a product taller than the room. At h =
    // 2.5 and size.y = 3, halfH is -0.1, so the centre sits 0.25 m above the middle and the bottom
    // at -1.25 m.
    const float y = fromBot ? -halfH : halfH > 0 ? std::clamp(p.y, -halfH, halfH) : 0.f;
    transform()->SetPosition(wall->TransformPoint({x, y, 0}));
    ShowDistances(halfW, x, lx, halfH, y, h, Quaternion::Angle(transform()->rotation(), wall->rotation()) > 170.f);
}

// Turns wall fractions into centimetres. halfW already has the end margin taken off, so a 0.9 m
// product in the middle of a 4 m wall gets 0.375 * 4 * 100 = 150 on both sides. A product too wide
// for its wall gets negative numbers. When flipped, the wall's plus end lies on the product's
// left, so the two sides change places.
void OnWall::ShowDistances(float halfW, float x, float lx, float halfH, float y, float h, bool flipped, bool all) {
    const float toPlus = (halfW - x) * lx * 100, toMinus = (halfW + x) * lx * 100;
    if (all || distanceToLeft) {
        l = RoundEven(flipped ? toPlus : toMinus);
        leftMeasured = true;
        SetLabel(distanceToLeft.get(), l);
    }
    if (all || distanceToRight) {
        r = RoundEven(flipped ? toMinus : toPlus);
        rightMeasured = true;
        SetLabel(distanceToRight.get(), r);
    }
    if (all || distanceToDown) {
        d = RoundEven((halfH + y) * h * 100);
        downMeasured = true;
        SetLabel(distanceToDown.get(), d);
    }
    if (all || distanceToUp) {
        u = RoundEven((halfH - y) * h * 100);
        upMeasured = true;
        SetLabel(distanceToUp.get(), u);
    }
}

// Uses the box's own size and the full scale, so the result does not depend on how the product is
// turned. The absolute value keeps mirrored scales positive.
Vector3 OnWall::MeasuredSize() const {
    auto* box = GetComponent<platform::BoxCollider>();
    if (!box) return size;
    const Vector3 s = box->size(), k = transform()->lossyScale();
    return {std::fabs(s.x * k.x) / 5.f, std::fabs(s.y * k.y) / 5.f, std::fabs(s.z * k.z) / 5.f};
}

Transform* OnWall::WallBehind() const {
    platform::RaycastHit hit;
    // From one depth scale in front of the wall's middle plane, so the probe starts
    // outside thick wall boxes too.
    const float depth = transform()->lossyScale().z;
    const Vector3 from = transform()->position() - transform()->forward() * depth;
    // The ray covers one depth scale on either side of the product's position: with a scale of 0.2
    // it runs from 0.2 in front to 0.2 behind.
    if (!platform::Physics::Raycast(platform::Ray(from, transform()->forward()), hit, 2.f * depth, wallLayer.value))
        return nullptr;
    return hit.collider->transform();
}

// For an opening this closes and recuts the wall, so it is no plain read: Taken sets
// ObjectRepeatingMode, and Placed may remove the product if no wide enough wall is found.
bool OnWall::MeasureDistances() {
    // An opening has cut the wall away behind its middle: close the wall to find it.
    const bool cut = needHole && Host();
    if (cut) Taken();
    Transform* wall = WallBehind();
    if (wall) {
        WallHost* host = Host();
        const float h = host ? host->RoomHeight() : wall->localScale().y;
        // The position is not clamped as in Move, so the distances tell where the product really
        // hangs and can be negative inside the end margin.
        const Vector3 p = wall->InverseTransformPoint(transform()->position());
        const float lx = wall->localScale().x;
        const float halfW = 0.5f - (size.x + 0.1f) / (2 * lx);
        const float halfH = 0.5f - size.y / (2 * h);
        ShowDistances(halfW, p.x, lx, halfH, p.y, h, Quaternion::Angle(transform()->rotation(), wall->rotation()) > 170.f,
                      true);
    }
    // Must follow the measuring, because Placed shrinks this same wall box to one of the side
    // pieces.
    if (cut) Placed();
    return wall != nullptr;
}

// Leaves up to four boxes around an opening: strips below and above it in extraStaff, and a piece
// on either side, one of which is the old wall resized. Run Taken before cutting again, since
// Placed only forgets the old strips and does not destroy them.
void OnWall::Placed() {
    platform::RaycastHit hit;
    // From one depth scale in front of the wall's middle plane, so the probe starts
    // outside thick wall boxes too.
    const float depth = transform()->lossyScale().z;
    const Vector3 from = transform()->position() - transform()->forward() * depth;
    const float reach = 2.f * depth;
    // The wall must be strictly wider: a product exactly as wide as its wall is removed too.
    if (!platform::Physics::Raycast(platform::Ray(from, transform()->forward()), hit, reach, wallLayer.value) ||
        !(hit.collider->transform()->localScale().x > size.x)) {
        platform::Object::Destroy(gameObject());
        return;
    }
    if (!needHole) return;
    Transform* wall = hit.collider->transform();
    Transform* root = wall->parent();
    WallHost* host = Host();
    const float h = host ? host->RoomHeight() : wall->localScale().y;
    extraStaff = {};
    // Heights below are counted from the middle of the room, with the floor at -h / 2 and the
    // ceiling at h / 2.
    const Vector3 q = root ? root->InverseTransformPoint(hit.point) : hit.point;
    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? -1.f : 1.f;
        // The opening's lower edge for i = 0, its upper edge for i = 1. With h = 2.5, a 1 m high
        // window centred at 0.25 has edges at -0.25 and 0.75. The strip below gets height 1.0 and
        // centre -0.75, the one above height 0.5 and centre 1.0.
        const float e = q.y + s * size.y / 2;
        // The factor is -2 for the lower edge and 2 for the upper, so this asks whether the edge
        // lies on the floor or ceiling. A door standing on the floor has e = -1.25 at h = 2.5, and
        // -1.25 * -2 = 2.5 means no strip below.
        if (Near(e * (4 * i - 2), h)) continue;
        GameObject* piece = platform::Instantiate(*wall->gameObject(), root, false);
        piece->SetName(wall->gameObject()->name());
        extraStaff[i] = piece;
        Transform* t = piece->transform();
        t->SetLocalRotation(wall->localRotation());
        t->SetLocalPosition({q.x, (e + s * h / 2) / 2, q.z});
        Vector3 local = wall->InverseTransformPoint(t->position());
        // The hit point lies on the wall's surface; z = 0 moves the strip into the wall's middle
        // plane, in line with the wall.
        local.z = 0;
        t->SetPosition(wall->TransformPoint(local));
        t->SetLocalScale({size.x, i == 0 ? e + h / 2 : h / 2 - e, wall->localScale().z});
    }

    // Centre and half width of the opening as fractions of the wall. A 1 m opening 0.5 m right of
    // the middle of a 4 m wall gives c = 0.125 and hw = 0.125. The left piece becomes 4 * 0.5 = 2
    // m wide, the right one 4 * 0.25 = 1 m.
    const float c = wall->InverseTransformPoint(hit.point).x;
    const float hw = size.x / 2 / wall->localScale().x;
    // Resizes the wall itself. The new centre is computed first, because TransformPoint depends on
    // the scale and position about to change.
    auto makeLeft = [&] {
        const Vector3 at = wall->TransformPoint({(c - hw - 0.5f) / 2, 0, 0});
        Vector3 scale = wall->localScale();
        scale.x *= c - hw + 0.5f;
        wall->SetPosition(at);
        wall->SetLocalScale(scale);
    };
    // The opening starts at the wall's minus end, so there is no left piece and the wall itself
    // becomes the right one.
    if (Near(c - hw, -0.5f)) {
        const Vector3 at = wall->TransformPoint({(c + hw + 0.5f) / 2, 0, 0});
        Vector3 scale = wall->localScale();
        scale.x *= 0.5f - (c + hw);
        wall->SetPosition(at);
        wall->SetLocalScale(scale);
    } else if (Near(c + hw, 0.5f)) {
        makeLeft();
    } else {
        // The right piece is copied and placed while the wall still has its full size; makeLeft
        // has to come last.
        GameObject* right = platform::Instantiate(*wall->gameObject(), root, false);
        right->SetName(wall->gameObject()->name());
        Transform* t = right->transform();
        t->SetLocalRotation(wall->localRotation());
        Vector3 scale = wall->localScale();
        scale.x *= 0.5f - (c + hw);
        t->SetLocalScale(scale);
        t->SetPosition(wall->TransformPoint({(c + hw + 0.5f) / 2, 0, 0}));
        makeLeft();
    }
}

// Undoes Placed by stretching a neighbouring piece over the opening. The flag is set even for a
// product without an opening, and a Start that runs later then skips its snap and cut.
void OnWall::Taken() {
    ObjectRepeatingMode = true;
    if (!needHole) return;
    // The strip below is kept for now: it becomes the wall again if no side piece is found. From
    // here extraStaff holds the side pieces instead, right first, then left.
    platform::Ref<GameObject> below = extraStaff[0];
    if (extraStaff[1]) platform::Object::Destroy(extraStaff[1].get());
    extraStaff = {};
    // From just inside each edge of the opening (sizes are metres, the shell's scale makes
    // them scene units), so the ray starts outside the side piece it looks for.
    auto* hostObject = dynamic_cast<platform::Component*>(Host());
    const float metres = hostObject ? hostObject->transform()->lossyScale().x : 1.f;
    const float reach = size.x * 0.5f * metres;
    for (int i = 0; i < 2; ++i) {
        const float sign = i == 0 ? 1.f : -1.f;
        platform::RaycastHit hit;
        const Vector3 from = transform()->position() + sign * transform()->right() * (size.x / 2 - 0.01f) * metres;
        if (!platform::Physics::Raycast(platform::Ray(from, sign * transform()->right()), hit, reach, wallLayer.value))
            continue;
        // Accepts angles below 3 degrees and from 178 up, where the remainder starts again at 0.
        // Pieces running along the product in either direction pass; a wall meeting it at a
        // corner, at 90 degrees, does not.
        if (std::fmod(Vector3::Angle(transform()->right(), hit.collider->transform()->right()), 178.f) < 3.f)
            extraStaff[i] = hit.collider->gameObject();
    }
    GameObject* a = extraStaff[0].get();
    GameObject* b = extraStaff[1].get();
    // With no side piece to stretch, the strip below is grown to the full room height at the
    // opening's width.
    if (!a && !b) {
        if (below) {
            Transform* t = below->transform();
            Vector3 lp = t->localPosition();
            lp.y = 0;
            t->SetLocalPosition(lp);
            const float h = Host() ? Host()->RoomHeight() : t->localScale().y;
            t->SetLocalScale({size.x, h, t->localScale().z});
        }
        extraStaff = {};
        return;
    }
    if (a && b) {
        JoinWallPieces(a, a->transform()->localScale().x, b, b->transform()->localScale().x);
        platform::Object::Destroy(b);
    } else {
        // With a single side piece, the product itself stands in for the other one, so the piece
        // grows across the opening's width.
        GameObject* piece = a ? a : b;
        JoinWallPieces(piece, piece->transform()->localScale().x, gameObject(), size.x);
    }
    if (below) platform::Object::Destroy(below.get());
    extraStaff = {};
}

// Stretches a from its own far end to the far end of b; b is left as it is, and the caller decides
// whether to destroy it.
void OnWall::JoinWallPieces(GameObject* a, float wa, GameObject* b, float wb) {
    Transform* ta = a->transform();
    Transform* pieceSpace = ta->parent();
    const Vector3 pa = ta->localPosition();
    // The product's position is taken in the wall piece's space, so the two agree even when
    // the product hangs under another parent than the walls root.
    Vector3 pb = b->transform()->parent() == pieceSpace ? b->transform()->localPosition()
                 : pieceSpace ? pieceSpace->InverseTransformPoint(b->transform()->position())
                              : b->transform()->position();
    pb.y = pa.y;
    // n points from b to a. For a at 1.5 with width 1 and b at -1 with width 2, the far ends are A
    // = 2 and B = -2, which makes one piece 4 wide centred at 0. Equal heights keep n level.
    Vector3 n = (pa - pb).normalized();
    n.y = 0;
    const Vector3 A = pa + (wa / 2) * n;
    const Vector3 B = pb - (wb / 2) * n;
    WallHost* host = Host();
    ta->SetLocalScale({Vector3::Distance(A, B), host ? host->RoomHeight() : ta->localScale().y, 1});
    ta->SetLocalPosition((A + B) / 2);
}

// Snaps again along the product's own viewing direction and then cuts. Taken is not called first,
// so the walls are expected to be whole again at this point.
void OnWall::wallChanged() {
    if (gameObject()->IsDestroyRequested()) return;
    const Vector3 before = transform()->position();
    Move(platform::Ray(transform()->TransformPoint({0, 0, -1}), transform()->forward()));
    // The snap keeps a margin from the wall's ends while dragging; a product that already
    // hangs inside the ends of its wall stays where it was put.
    if (Transform* wall = WallBehind(); wall && wall->localScale().x > size.x) {
        const float lx = wall->localScale().x;
        const Vector3 was = wall->InverseTransformPoint(before);
        const Vector3 now = wall->InverseTransformPoint(transform()->position());
        // The limit here is the wall's true end, without the margin of Move. On a 4 m wall a 0.9 m
        // product at 1.53 m has was.x = 0.3825: above Move's 0.375 but within 0.3875, so it goes
        // back there. Only x is restored; height and depth stay as snapped.
        if (std::fabs(was.x) <= 0.5f - size.x / (2 * lx) + 1e-4f && !Near(was.x, now.x)) {
            transform()->SetPosition(wall->TransformPoint({was.x, now.y, now.z}));
            WallHost* host = Host();
            const float h = host ? host->RoomHeight() : wall->localScale().y;
            // Move has already shown the distances of the clamped position, so they are worked out
            // again for the restored one.
            ShowDistances(0.5f - (size.x + 0.1f) / (2 * lx), was.x, lx, 0.5f - size.y / (2 * h), now.y, h,
                          Quaternion::Angle(transform()->rotation(), wall->rotation()) > 170.f);
        }
    }
    Placed();
}

// Taken closes the wall when the drag starts, so that the rays of Move can also hit where the
// opening was. Placed cuts at the new spot when it ends, and removes the product if the wall there
// is too narrow.
void OnWall::OnGestureMessage(const std::string& eventName, platform::Gesture& gesture) {
    if (eventName != "OnDrag" || gesture.fingers.empty()) return;
    if (!Inside || !Inside->activeInHierarchy() || !Host()) return;
    const platform::GestureFinger& finger = gesture.fingers.front();
    if (gesture.phase == platform::GesturePhase::Started) {
        draggingFinger = finger.id;
        // If SetDraging has already begun the drag, the wall is closed and only the finger is
        // noted.
        if (!dragging) {
            dragging = true;
            Taken();
        }
        return;
    }
    // Other fingers neither move the product nor end the drag.
    if (!dragging || draggingFinger != finger.id) return;
    if (gesture.phase == platform::GesturePhase::Updated) {
        if (platform::Camera* cam = platform::Camera::main()) Move(cam->ScreenPointToRay(finger.position));
        return;
    }
    dragging = false;
    Placed();
}

// Turns the dragging flag into start and end marks, once per drag. The first pose is taken at the
// physics step that notices the drag, and a drag that begins and ends between two steps leaves no
// mark.
void OnWall::FixedUpdate() {
    if (dragging && !DraggingStarted) {
        FirstPosition = transform()->localPosition();
        FirstRotation = transform()->localEulerAngles();
        DraggingStarted = true;
        DragginEnded = false;
    } else if (!dragging && DraggingStarted && !DragginEnded) {
        DraggingStarted = false;
        DragginEnded = true;
    }
}

void OnWall::SetDraging(bool value) {
    // An unchanged value must stop here, or the wall would be closed or cut a second time.
    if (value == dragging) return;
    dragging = value;
    value ? Taken() : Placed();
}

void OnWall::SetColliding(bool value) {
    if (value == col) return;
    col = value;
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* c = transform()->GetChild(i)->gameObject()->GetComponent<platform::Collider>()) c->SetEnabled(value);
}

// Like the other distance setters, it stores the number and marks it as measured; neither the
// product nor its label changes.
void OnWall::SetDistanceToLeft(float cm) {
    l = RoundEven(cm);
    leftMeasured = true;
}
void OnWall::SetDistanceToRight(float cm) {
    r = RoundEven(cm);
    rightMeasured = true;
}
void OnWall::SetDistanceToDown(float cm) {
    d = RoundEven(cm);
    downMeasured = true;
}
void OnWall::SetDistanceToUp(float cm) {
    WallHost* host = Host();
    // Turns the height of the product's top into the free space above it: 200 cm in a 2.5 m room
    // gives 50.
    u = RoundEven((host ? host->RoomHeight() : 0.f) * 100 - cm);
    upMeasured = true;
}
// A product that grows about its centre loses half the change on each side. Halves round to even,
// so a change of 5 cm takes 2 from both.
void OnWall::SetDistanceHorizontal(float widthChangeCm) {
    // A distance never measured stays unknown.
    if (rightMeasured) r -= RoundEven(widthChangeCm / 2);
    if (leftMeasured) l -= RoundEven(widthChangeCm / 2);
}

// Zero counts as no input. The new width can also cost the product its place: Placed removes it
// when the wall is not wider.
void OnWall::SetWidth(float width) {
    if (width == 0) return;
    size.x = width;
    Taken();
    Placed();
}

void OnWall::SetHeight(float h) {
    if (h == 0) return;
    size.y = h;
    // Taken does not read size.y, so the new height may be stored before the old opening is
    // closed.
    Taken();
    Placed();
}

void OnWall::recalculateSize() {
    Taken();
    Placed();
}

void OnWall::OnDisable() {
    if (WallHost* host = Host()) host->RemoveFromWall(this);
}

void OnWall::OnDestroy() {
    // The flag is needed because a product whose Start found no shell has no subscription to end.
    if (WallHost* host = Host(); host && subscribed_) host->WallsRebuilt().Unsubscribe(wallsSubscription_);
    subscribed_ = false;
    ObjectProperties::OnDestroy();
}
