/*
 * Turns touches into a chain of walls and the finished chain into a filled plan with its area. A
 * press adds a wall, Update stretches it to the pointer each frame through Draw, and the release
 * keeps it, drops it if too short, or closes the plan when Snap is showing. Walls hang together
 * through prev and nextPoint: a wall starts where its predecessor ends, so moving one end means
 * placing two walls again. The flag building separates the open sketch from the closed plan, which
 * can be filled, dragged and exported. CreateApp and EditAppartment convert between plan
 * centimetres and the shell's metres.
 */
#include "room/AppBuilder.h"

#include <cmath>

#include "platform/culture/Culture.h"
#include "platform/input/Input.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "room/BuildInsideApp.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

namespace {

void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

// A button that is on gets full opacity, one that is off 130 of 255. A null button is accepted, so
// a mode can change even when its button isn't found.
void Tint(GameObject* button, bool on) {
    if (!button) return;
    if (auto* image = button->GetComponent<platform::Image>())
        image->color = platform::Color32(47, 47, 47, on ? 255 : 130).ToColor();
}

// Sketch walls are named by their place in the plan, so a script can type into one.
std::string WallName(size_t index) { return "Wall" + std::to_string(index); }

// The closing corner's decoration (the last wall's first child) moves to the first wall's start.
void MoveCornerDecoration(Wall* last, Wall* first) {
    // With no child left on the last wall there is nothing to move, so a second call for the same
    // pair can't fail on an empty box.
    if (!last->Box || !first->Box || last->Box->childCount() == 0) return;
    platform::Transform* child = last->Box->GetChild(0);
    child->SetParent(first->Box.get(), false);
    if (auto* rect = dynamic_cast<platform::RectTransform*>(child)) {
        // Both anchors sit at the left edge, half way up, so the decoration stays at the wall's
        // start whatever the rectangle's length.
        rect->SetAnchors({0, 0.5f}, {0, 0.5f});
        rect->SetAnchoredPosition({0, 0});
    }
}

}  // namespace

// Compares by identity. The result -1 means the wall isn't part of this plan, and callers must
// test for it before using it as an index.
int AppBuilder::IndexOf(const Wall* w) const {
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].get() == w) return static_cast<int>(i);
    return -1;
}

// Undoes the canvas scale first, then the pan and zoom of insider. With a scale factor of 2, a
// zoom of 0.6 and no pan, pixel 600 becomes 300 on the canvas and 500 in the plan.
Vector3 AppBuilder::ToPlan(Vector2 screenPoint) const {
    float sf = can ? can->scaleFactor() : 1.f;
    Vector3 world = transform()->TransformPoint({screenPoint.x / sf, screenPoint.y / sf, 0});
    Vector3 local = insider ? insider->InverseTransformPoint(world) : world;
    local.z = 0;
    return local;
}

// Callers check wwPrefab and insider beforehand, since both are dereferenced here. The result is
// null when the template carries no Wall, and the new wall isn't in blocks until the caller adds
// it.
Wall* AppBuilder::NewWall() {
    GameObject* g = platform::Instantiate(*wwPrefab);
    g->transform()->SetParent(insider.get(), false);
    // Beneath the walls drawn before it.
    g->transform()->SetAsFirstSibling();
    g->transform()->SetLocalScale({1, 1, 1});
    return g->GetComponent<Wall>();
}

void AppBuilder::Start() {
    if (!insider && transform()->childCount() > 0)
        insider = dynamic_cast<platform::RectTransform*>(transform()->GetChild(0));
    if (Ref90DegreePrefab) {
        GameObject* guide = platform::Instantiate(*Ref90DegreePrefab);
        if (insider) guide->transform()->SetParent(insider.get(), false);
        ref90DegreeObject = guide->GetComponent<Wall>();
        guide->SetActive(false);
    }
    // The call toggles, so the default of false becomes true here and drawing starts in
    // perpendicular mode.
    SetPerpendicularMode(GameObject::Find("PerpendicularMode"));
    blocks.clear();
    StartNew();
    scaler = platform::Mathf::Clamp(scaler + ZoomSpeed * platform::Input::GetAxis("Mouse Y"), 0.5f, 1.f);
    if (insider) insider->SetLocalScale({scaler, scaler, scaler});
}

// Opens an empty sketch and also resets the room shell, so the walls and wall products standing
// there go too.
void AppBuilder::StartNew() {
    gameObject()->SetActive(true);
    building = true;
    DeleteAllWalls();
    if (app) app->Reset();
    Show(Snap, false);
    if (insideFilter) insideFilter->gameObject()->SetActive(false);
}

void AppBuilder::DeleteAllWalls() {
    for (auto& w : blocks)
        if (w) platform::Object::Destroy(w->gameObject());
    blocks.clear();
}

// Takes back the newest wall and reopens the plan, even a closed one. The two just-once flags are
// cleared so that the guide can be offered again for the next wall.
void AppBuilder::DeleteLastWall() {
    if (blocks.empty()) return;
    if (blocks.back()) platform::Object::Destroy(blocks.back()->gameObject());
    blocks.pop_back();
    if (insideFilter) insideFilter->gameObject()->SetActive(false);
    ref90degreeJustOncex = ref90degreeJustOncey = false;
    building = true;
}

// Flips the mode rather than setting it; the button only receives the new tint. Code that needs a
// certain state must test PerpendicularMode first, as Draw does.
void AppBuilder::SetPerpendicularMode(GameObject* button) {
    PerpendicularMode = !PerpendicularMode;
    Tint(button, PerpendicularMode);
}

void AppBuilder::SetDrawMode(GameObject* button) {
    DrawMode = !DrawMode;
    Tint(button, DrawMode);
}

void AppBuilder::TogglePerpendicularByButton() { SetPerpendicularMode(GameObject::Find("PerpendicularMode")); }

void AppBuilder::HideGuide() {
    if (ref90DegreeObject) ref90DegreeObject->gameObject()->SetActive(false);
}

// The event trigger is switched along with the button, so actions attached to either one stop
// together.
void AppBuilder::SetThreeDButton(bool on) {
    if (!ThreeDButton) return;
    ThreeDButton->interactable = on;
    if (auto* trigger = ThreeDButton->GetComponent<platform::EventTrigger>()) trigger->SetEnabled(on);
}

void AppBuilder::OnPointerDown(platform::PointerEventData& data) {
    // Exactly one touch is required, so the second finger of a pinch doesn't start a wall.
    if (!building || platform::Input::touchCount() != 1 || !DrawMode || !wwPrefab || !insider) return;
    Wall* w = NewWall();
    if (!w) return;
    // The name uses the size before the wall is added, which is the index it is about to get.
    w->gameObject()->SetName(WallName(blocks.size()));
    Vector3 p = TruncateToGrid(ToPlan(data.position), 5);
    // The first wall starts and ends at the pressed point and gets its length from Draw. Each
    // later wall starts at the previous end, so there the press only chooses where the new wall
    // ends.
    if (blocks.empty()) {
        w->position = p;
        w->nextPoint = p;
        if (w->Box) w->Box->SetLocalPosition(p);
    } else {
        w->prev = blocks.back();
        w->position = blocks.back()->nextPoint;
        if (w->Box) w->Box->SetLocalPosition(w->position);
        w->ToThePlace(p, PerpendicularMode);
    }
    blocks.emplace_back(w);
    currentWall = w;
}

void AppBuilder::OnPointerUp(platform::PointerEventData&) {
    HideGuide();
    // A wall released while aligned with the first corner uses up that axis: Draw won't offer the
    // same alignment again until a wall is deleted or the plan is closed.
    if (ref90degreex) ref90degreeJustOncex = true;
    if (ref90degreey) ref90degreeJustOncey = true;
    // A visible Snap means that Draw has put this wall's end on the first corner, so the release
    // closes the plan. Otherwise a wall shorter than 5 units, such as one left by a tap, is
    // removed.
    if (Snap && Snap->activeSelf()) {
        ref90degreeJustOncex = ref90degreeJustOncey = false;
        buildingFinished();
    } else if (currentWall && (currentWall->nextPoint - currentWall->position).magnitude() < 5.f) {
        DeleteLastWall();
    }
    currentWall = nullptr;
}

void AppBuilder::Update() {
    bool fillShown = insideFilter && insideFilter->gameObject()->activeSelf();
    // The 3D button is held off while the sketch is open and has no fill. This is decided anew
    // each frame, so the methods that change building needn't touch the button.
    SetThreeDButton(!(building && !fillShown));
    Pinch();
    Draw();
    fillShown = insideFilter && insideFilter->gameObject()->activeSelf();
    if (!building || fillShown) SetThreeDButton(true);
}

void AppBuilder::Pinch() {
    if (platform::Input::touchCount() != 2 || DrawMode || !insider) return;
    platform::Touch a = platform::Input::GetTouch(0), b = platform::Input::GetTouch(1);
    // Subtracting each finger's movement gives the distance one frame ago, so diff is positive
    // when the fingers close and negative when they spread.
    float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    float now = Vector2::Distance(a.position, b.position);
    float diff = before - now;
    // Spreading the fingers, or pinching in slowly, also pans.
    if (diff < 10.f) {
        Vector2 mean = (a.deltaPosition + b.deltaPosition) * 0.5f;
        insider->Translate(Vector3(mean * 5.f), platform::Space::Self);
        if (!building) generate(true);
    }
    // Spreading by 1 pixel at a ZoomSpeed of 0.2 raises the scale from 0.6 to 0.8. The limits keep
    // it above zero, which the division below relies on.
    scaler = platform::Mathf::Clamp(scaler - diff * ZoomSpeed, 0.5f, 2.f);
    insider->SetLocalScale({scaler, scaler, scaler});
    if (wwPrefab)
        if (platform::Transform* length = wwPrefab->transform()->Find("Length")) {
            // Cancels the zoom for the length label: 1 at zoom 0.5 and 0.25 at zoom 2, in both
            // cases half size on screen. It is set on the template for walls still to be drawn;
            // ChangeInputfieldScale serves the existing ones.
            float s = 1.f / (2.f * scaler);
            length->SetLocalScale({s, s, s});
        }
    ChangeInputfieldScale();
    if (!building) generate(true);
}

// The ordinary case, which also takes back what a snap or an alignment did in an earlier frame.
// Perpendicular mode is restored first because the placement at the end depends on it.
// SnapActivated records that Draw switched the mode off, so a mode the user turned off stays off.
void AppBuilder::GridCase(Vector3 p, float grid) {
    if (SnapActivated) {
        TogglePerpendicularByButton();
        SnapActivated = false;
    }
    Show(Snap, false);
    ref90degreex = ref90degreey = false;
    HideGuide();
    currentWall->ToThePlace(TruncateToGrid(p, grid), PerpendicularMode);
}

void AppBuilder::Draw() {
    if (!currentWall || !Snap || blocks.empty() || !blocks.front()->Box) return;
    Vector3 p = ToPlan(platform::InputSystem::Get().PointerPosition());
    Vector3 f = blocks.front()->Box->localPosition();
    f.z = 0;
    const size_t N = blocks.size();
    const float sf = can ? can->scaleFactor() : 1.f;
    Wall* w = currentWall.get();

    // The right-angle guide: the closing wall from the new corner to the first one.
    auto showGuide = [&] {
        Wall* guide = ref90DegreeObject.get();
        if (!guide || !insider) return;
        guide->transform()->SetParent(insider.get(), false);
        guide->transform()->SetAsFirstSibling();
        guide->transform()->SetLocalScale({1, 1, 1});
        // The guide is chained to the wall being drawn, so that wall must already have its new
        // end; align therefore places it before calling this.
        guide->prev = w;
        guide->ToThePlace(f, PerpendicularMode);
        guide->gameObject()->SetActive(true);
    };
    // Perpendicular mode is off from here until GridCase or buildingFinished restores it, since
    // the target is already an exact point.
    auto align = [&](Vector3 target, bool& flag) {
        Show(Snap, false);
        if (PerpendicularMode) {
            TogglePerpendicularByButton();
            SnapActivated = true;
        }
        flag = true;
        w->ToThePlace(target, PerpendicularMode);
        showGuide();
    };

    // Tested first, so closing the plan wins over alignment near the first corner. One wall isn't
    // enough, because its own start is that corner and short walls would snap back onto it.
    if (N >= 2 && (p - f).magnitude() < 45.f * sf) {
        Snap->transform()->SetLocalPosition(f);
        Snap->SetActive(true);
        if (PerpendicularMode) {
            TogglePerpendicularByButton();
            SnapActivated = true;
        }
        ref90degreex = ref90degreey = false;
        HideGuide();
        w->ToThePlace(f, PerpendicularMode);
    } else if (!ref90degreeJustOncex && p.y != f.y && std::fabs(p.x - f.x) < 5.f * sf) {
        // Takes x from the first corner and y from this wall's start. With the first corner at (0,
        // 0), a third wall starting at (400, 300) and the pointer at (3, 298), the end becomes (0,
        // 300) and the guide runs straight down to (0, 0).
        if (N >= 3) align({f.x, w->position.y, p.z}, ref90degreex);
        else GridCase(p, 5);
    } else if (!ref90degreeJustOncey && p.x != f.x && std::fabs(p.y - f.y) < 5.f * sf) {
        if (N >= 3) align({w->position.x, f.y, p.z}, ref90degreey);
        else GridCase(p, 25);
    } else {
        GridCase(p, 5);
    }
}

void AppBuilder::buildingFinished() {
    building = false;
    if (blocks.empty()) return;
    Wall* first = blocks.front().get();
    Wall* last = blocks.back().get();
    if (first && last && first->Box && last->Box) {
        // Only the first wall's angle display changes: its rectangle keeps its rotation.
        platform::Quaternion r = first->Box->localRotation();
        // The angle is measured from the last box's x axis to the first one's: from pointing down
        // to pointing right gives 90 degrees.
        Vector3 lastX = last->Box->localRotation() * Vector3::right();
        Vector3 firstX = r * Vector3::right();
        first->SetAngle(platform::Quaternion::FromToRotation(lastX, firstX).eulerAngles().z);
        first->Box->SetLocalRotation(r);
        first->prev = last;
        MoveCornerDecoration(last, first);
    }
    if (SnapActivated) {
        TogglePerpendicularByButton();
        SnapActivated = false;
    }
    Show(Snap, false);
    generate(false);
}

// Shows the fill, made from the walls' ends. Passing true for zoom skips the area, which panning
// and scaling don't change because the points are in plan units.
void AppBuilder::generate(bool zoom) {
    if (!insideFilter) return;
    insideFilter->gameObject()->SetActive(true);
    // Beneath every wall, so the walls show over the fill.
    insideFilter->transform()->SetAsFirstSibling();
    std::vector<Vector2> polygon;
    polygon.reserve(blocks.size());
    for (auto& w : blocks)
        if (w) polygon.push_back({w->nextPoint.x, w->nextPoint.y});
    // Pinching calls this every frame: an unchanged plan keeps its fill.
    if (polygon != filledPolygon_ || !insideFilter->sharedMesh()) {
        insideFilter->SetMesh(
            BuildInsideApp::GenerateMesh(polygon, true, false, false, 0, 0, false, false, {1, 1}, {1, 1}, {1, 1}));
        filledPolygon_ = polygon;
    }
    if (!zoom) CalculateArea(polygon);
}

// The shoelace formula, with the last point joined to the first. A plan of 400 by 300 sums to
// 240000 and gives 12.00 m²; the absolute value makes the drawing direction irrelevant.
void AppBuilder::CalculateArea(const std::vector<Vector2>& points) {
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        size_t j = i + 1 < points.size() ? i + 1 : 0;
        sum += static_cast<double>(points[i].x) * points[j].y - static_cast<double>(points[j].x) * points[i].y;
    }
    // The plan is in centimetres.
    double area = std::fabs(sum * 0.5 * 0.0001);
    if (RoomAreaText) RoomAreaText->text = platform::Culture::Current().Format(area, "0.00") + "m²";
}

void AppBuilder::ChangeInputfieldScale() {
    for (auto& w : blocks)
        if (w) w->SetLengthScale(scaler);
}

// Call this after changing w's nextPoint. It places w again and then the following wall, which
// starts at that point; after the last wall comes the first. Perpendicular mode is left out so
// that neither end is forced away from its given point.
void AppBuilder::CornerMove(Wall* w) {
    int k = IndexOf(w);
    if (k < 0) return;
    w->ToThePlace(w->nextPoint, false);
    Wall* next = blocks[(static_cast<size_t>(k) + 1) % blocks.size()].get();
    if (next) next->ToThePlace(next->nextPoint, false);
    if (!building) generate(false);
}

// Puts the drag handle on the wall and hides the fill, which returns with the first movement or at
// DragEnd.
void AppBuilder::DragStart(Wall* w) {
    if (!draging || !w) return;
    draging->SetActive(true);
    draging->transform()->SetParent(w->transform(), false);
    draging->transform()->SetLocalPosition({0, 0, 0});
    draging->transform()->SetLocalRotation(platform::Quaternion::identity());
    if (insideFilter) insideFilter->gameObject()->SetActive(false);
}

void AppBuilder::OnDrag(Wall* w, Vector2 screenPoint) {
    if (building || !draging || !w || !w->Box) return;
    int k = IndexOf(w);
    if (k < 0) return;
    float sf = can ? can->scaleFactor() : 1.f;
    Vector3 world = transform()->TransformPoint({screenPoint.x / sf, screenPoint.y / sf, 0});
    // The y value in the wall's own space is the pointer's distance from its line, so movement
    // along the wall is ignored.
    float across = w->Box->InverseTransformPoint(world).y;
    // The rectangle's own y axis, in the drawing surface's space.
    Vector3 along = w->Direction();
    Vector3 o = Vector3(-along.y, along.x, 0) * across;
    // The predecessor's end is this wall's start, so both ends are shifted by the same offset and
    // the wall keeps its direction. With the direction (1, 0) and a distance of 20, both move by
    // (0, 20).
    Wall* h = blocks[k == 0 ? blocks.size() - 1 : static_cast<size_t>(k) - 1].get();
    if (!h) return;
    h->nextPoint += o;
    CornerMove(h);
    w->nextPoint += o;
    CornerMove(w);
}

void AppBuilder::DragEnd() {
    if (!draging) return;
    // The handle must leave the wall, or deleting that wall would destroy it as well.
    draging->transform()->SetParent(transform(), false);
    draging->SetActive(false);
    generate(false);
}

// Exports each wall's start, with plan y becoming room z: (400, 300) turns into (4, 0, 3). The
// shell ignores a list of fewer than three corners, but the sketch is hidden in either case.
void AppBuilder::CreateApp() {
    auto corners = std::make_shared<CornerList>();
    corners->reserve(blocks.size());
    for (auto& w : blocks)
        if (w) corners->push_back({w->position.x / 100.f, 0, w->position.y / 100.f});
    if (app) app->SetWallSet(corners);
    gameObject()->SetActive(false);
}

void AppBuilder::EditAppartment() {
    if (!app || !wwPrefab) return;
    std::shared_ptr<CornerList> corners = app->wallSet();
    if (!corners || corners->size() <= 2) {
        StartNew();
        return;
    }
    gameObject()->SetActive(true);
    building = false;
    DeleteAllWalls();
    Show(Snap, false);
    const size_t n = corners->size();
    for (size_t i = 0; i < n; ++i) {
        Wall* w = NewWall();
        if (!w) return;
        w->gameObject()->SetName(WallName(i));
        if (i > 0) w->prev = blocks.back();
        // Wall i ends at corner i + 1, so the last of four walls ends at corner 0, where the first
        // one starts.
        Vector3 c = (*corners)[(i + 1) % n];
        w->ToThePlace({100.f * c.x, 100.f * c.z, 0}, false);
        blocks.emplace_back(w);
    }
    Wall* first = blocks.front().get();
    Wall* last = blocks.back().get();
    first->prev = last;
    MoveCornerDecoration(last, first);
    // The first wall was placed before it had a predecessor. Now that prev is set, placing the
    // last wall also places the first again, from the right start.
    CornerMove(last);
    generate(false);
}

// Rebuilds the sketch from the shell's corners and hands them back, which makes the shell build
// its walls again. The sketch ends up hidden.
void AppBuilder::UpdateWallsOn3DScene() {
    EditAppartment();
    CreateApp();
}

// Ignores objects that aren't walls of this plan. For one that is, the whole plan is exported, not
// just that wall.
void AppBuilder::ChangeWallPosition(GameObject* g) {
    if (!g) return;
    if (Wall* w = g->GetComponent<Wall>(); w && IndexOf(w) >= 0) CreateApp();
}
