// Editing of the selected product: the per-frame working list and toolbar texts, typed
// sizes and heights, steps and moves, mirroring, the user's product group and the layer
// filters.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/gestures/ScreenRaycaster.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "room/ObjectGestures.h"
#include "surfaces/TextureProperties.h"

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

// Sizes never shrink below this many centimetres.
constexpr float kLeastSizeCm = 1;

// Null when SceneObjects or its TouchControl is absent; the callers here then carry on as if
// nothing were selected.
TouchControl* Touch() {
    GameObject* g = GameObject::Find("SceneObjects");
    return g ? g->GetComponent<TouchControl>() : nullptr;
}

// The child of SceneObjects is tried first and a StartScene found by its bare name is the
// fallback, so the result can still be null.
GameObject* StartScene() {
    if (GameObject* g = GameObject::Find("SceneObjects/StartScene")) return g;
    return GameObject::Find("StartScene");
}

// A typed number; commas read as the decimal point. None when empty or unreadable.
std::optional<float> Number(std::string s) {
    // std::isspace is undefined for negative values, which a plain char can hold for the bytes of
    // non-ASCII letters; hence the unsigned char here and the casts below.
    auto blank = [](unsigned char ch) { return std::isspace(ch) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (s.empty()) return std::nullopt;
    std::replace(s.begin(), s.end(), ',', '.');
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over: "+12,5"
    // becomes 12.5.
    const char* b = s.data();
    if (*b == '+') ++b;
    float v = 0;
    auto [end, ec] = std::from_chars(b, s.data() + s.size(), v);
    // The parse must use up the whole string: "12cm" fails, and so does "1.234,5", which has two
    // points by now. from_chars also accepts "inf" and "nan", which the finite test turns away
    // before they can reach a scale or a position.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

double Round(double v, int digits) { return platform::Mathf::RoundHalfEven(v, digits); }

std::string Whole(double v) { return std::to_string(static_cast<long long>(std::nearbyint(v))); }

std::string TwoDecimals(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", Round(v, 2));
    return buf;
}

// %g drops trailing zeros and keeps six significant digits: 120 gives "120" and 62.5 gives "62.5",
// while a value of a million or more turns to exponent form.
std::string Decimals(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The yaw loses its fraction before the comparison, so 90.4 degrees still counts as a quarter
// turn. Other angles count as not turned, even oblique ones.
bool Turned(GameObject* g) {
    const int yaw = platform::Mathf::TruncToInt(g->transform()->eulerAngles().y);
    return yaw == 90 || yaw == 270;
}

// Labels are optional: one that is not set is skipped, so callers need no checks of their own.
void SetText(const Ref<platform::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// The stored colours are matched to materials purely by running index over all renderers, inactive
// ones included. The marker's list must therefore follow this same traversal order. Materials
// beyond the end of the list keep the colour they have.
void RestoreColours(GameObject* g, ObjectSelectionTint* marker) {
    std::size_t k = 0;
    for (auto* r : g->GetComponentsInChildren<platform::Renderer>(true))
        for (auto& m : r->materials()) {
            if (k < marker->defaultColor.size()) m->SetColor(marker->defaultColor[k]);
            ++k;
        }
}

// For the filter buttons the tint is also their state: Filter reads the red part back through
// RedByte to decide between showing and hiding.
void Tint(GameObject* button, Color c) {
    if (auto* image = button ? button->GetComponent<platform::Image>() : nullptr) image->color = c;
}

// The colour is stored as a float from 0 to 1; rounding brings 100/255 back to exactly 100, where
// a plain cast could give 99. Without an image the answer is 255, the value of a button whose
// layer is shown.
int RedByte(GameObject* button) {
    auto* image = button ? button->GetComponent<platform::Image>() : nullptr;
    return image ? static_cast<int>(std::lround(image->color.r * 255.f)) : 255;
}

// Width, height and depth in whole centimetres, through metres rounded to 3 decimals.
IntVector Centimetres(const Vector3& extents) {
    // Five scene units make a metre. An extent of 6.28 gives 1.256 m, then 125.6, and the cast
    // drops the fraction to leave 125.
    auto cm = [](float units) { return static_cast<std::int32_t>(Round(units / 5.0, 3) * 100.0); };
    return IntVector(cm(extents.x), cm(extents.y), cm(extents.z));
}

}  // namespace

// Collider bounds lie along the world axes, so a quarter turn exchanges width and depth. A product
// 5 wide and 2 deep measures (2, y, 5) when turned by 90 degrees and is returned as (5, y, 2).
// Without an object or a box collider the result is all zero, which callers read as nothing to
// scale.
Vector3 ObjecSizeHelper::TurnedExtents(GameObject* object) {
    auto* box = object ? object->GetComponent<platform::BoxCollider>() : nullptr;
    if (!box) return Vector3();
    const Vector3 s = box->bounds().size();
    return Turned(object) ? Vector3(s.z, s.y, s.x) : s;
}

// Sizes are in centimetres, each 0.05 scene units, and 0 leaves that axis alone. The present scale
// is multiplied by wanted over measured extent: width 200 means 10 units, so a product measuring 5
// units at scale 1 goes to scale 2. The extents are taken along the product's own axes because
// localScale works along those.
void ObjecSizeHelper::ObjectScaleChange(GameObject* object, float width, float height, float depth) {
    if (!object) return;
    const Vector3 e = TurnedExtents(object);
    const Vector3 k = object->transform()->localScale();
    const Vector3 r = object->transform()->localEulerAngles();
    platform::Log::Info("rotation " + Decimals(r.x) + " " + Decimals(r.y) + " " + Decimals(r.z));
    Vector3 scale = k;
    // An axis without extent cannot be scaled to a size.
    if (width != 0 && e.x > 0) scale.x = width * 0.05f * k.x / e.x;
    if (height != 0 && e.y > 0) scale.y = height * 0.05f * k.y / e.y;
    if (depth != 0 && e.z > 0) scale.z = depth * 0.05f * k.z / e.z;
    object->transform()->SetLocalScale(scale);
}

// Runs in three stages: collecting group members while grouping, otherwise following the selection
// and filling its labels, and last the live size of a product being resized. With nothing selected
// the first two are skipped and Grouped keeps its former content, so the editing methods still act
// on the previous product.
void ObjectFunctionalities::Update() {
    TouchControl* t = Touch();
    GameObject* s = t ? t->selectedObject.get() : nullptr;

    if (GroupingMode && s) {
        auto* record = s->GetComponent<ObjectProperties>();
        const bool member = std::any_of(Grouped.begin(), Grouped.end(), [s](const Ref<GameObject>& g) { return g.get() == s; });
        // A product joins once: it must be absent from Grouped, carry no ObjectGrouped marker and
        // have a UniqueID other than the last one added. Wall products and the container itself
        // stay out.
        if (record && !member && record->UniqueID.value_or("") != LastUniqueID && s->name() != "GroupedObjects" &&
            !s->GetComponent<OnWall>() && !s->GetComponent<ObjectGrouped>()) {
            if (auto* selected = s->GetComponent<ObjectSelected>()) {
                // The selection marker holds the stored colours, so they are put back before it is
                // destroyed; afterwards they would be lost.
                RestoreColours(s, selected);
                platform::Object::DestroyImmediate(selected);
            }
            s->AddComponent<ObjectGrouped>();
            LastUniqueID = record->UniqueID.value_or("");
            Grouped.emplace_back(s);
            // Must follow the line above, since the container is centred on and filled from
            // Grouped.
            RebuildGroupContainer();
            if (auto* drag = s->GetComponent<TBDragToMove>()) drag->grouped = true;
        }
    }

    if (!GroupingMode && s) {
        // The editing methods work on Grouped, not on the selection. Keeping the list at exactly
        // the selected product lets the same loops serve one product and a group.
        Grouped = {Ref<GameObject>(s)};
        selectedObject = s;
        if (auto* r = s->GetComponent<ObjectProperties>()) {
            SetText(GUIDepth, Decimals(r->ölçüx) + " cm");
            SetText(GUIHeight, Decimals(r->ölçüy) + " cm");
            SetText(GUIWidth, Decimals(r->ölçüz) + " cm");
            auto* wall = s->GetComponent<OnWall>();
            // A zero ölçüz marks a record without sizes, which is filled once from the model. For
            // wall products depth goes to ölçüx and width to ölçüz, as in ChangeScale: a size of
            // (0.9, 2.1, 0.1) metres becomes 10, 210 and 90.
            if (r->ölçüz == 0) {
                if (wall) {
                    r->ölçüx = std::nearbyint(wall->size.z * 100);
                    r->ölçüy = std::nearbyint(wall->size.y * 100);
                    r->ölçüz = std::nearbyint(wall->size.x * 100);
                } else if (auto* box = s->GetComponent<platform::BoxCollider>()) {
                    r->ölçüx = std::nearbyint(box->size().x * 100);
                    r->ölçüy = std::nearbyint(box->size().y * 100);
                    r->ölçüz = std::nearbyint(box->size().z * 100);
                }
            }
            // The live-size stage below does not write these Top labels, so they go on showing the
            // record in centimetres while the other three switch to metres.
            if (!Assets::MorvelaConfiguration::ARMode) {
                SetText(GUIDepthTop, Whole(r->ölçüx) + " cm");
                SetText(GUIHeightTop, Whole(r->ölçüy) + " cm");
                SetText(GUIWidthTop, Whole(r->ölçüz) + " cm");
            }
            if (wall) {
                // A distance never measured shows nothing rather than 0.
                auto cm = [](bool measured, std::int32_t v) { return measured ? std::to_string(v) + " cm" : ""; };
                SetText(DistanceToLeft, cm(wall->leftMeasured, wall->GetDistenceToLeft()));
                SetText(DistanceToRight, cm(wall->rightMeasured, wall->GetDistenceToRight()));
                SetText(DistanceToDown, cm(wall->downMeasured, wall->GetDistenceToDown()));
                SetText(DistanceToUp, cm(wall->upMeasured, wall->GetDistenceToUp()));
            } else {
                // Clears what a wall product selected earlier has left in the labels.
                for (auto* d : {&DistanceToLeft, &DistanceToRight, &DistanceToDown, &DistanceToUp}) SetText(*d, "");
            }
            if (ObjectCodeText) ObjectCodeText->text = r->objeninIsmi.value_or("");
        }
    }

    // The live size while the design screen's resize mode holds a product.
    if (Assets::MorvelaConfiguration::ARMode) return;
    GameObject* camera = GameObject::Find("Main Camera");
    auto* gestures = camera ? camera->GetComponent<ObjectGestures>() : nullptr;
    GameObject* resized = gestures ? gestures->Object.get() : nullptr;
    if (!resized || !resized->GetComponent<platform::BoxCollider>()) return;
    const Vector3 e = ObjecSizeHelper::TurnedExtents(resized);
    // Replaces the centimetre texts written earlier in the same call, so this stage has to come
    // last.
    SetText(GUIDepth, TwoDecimals(e.z / 5) + " m");
    SetText(GUIHeight, TwoDecimals(e.y / 5) + " m");
    SetText(GUIWidth, TwoDecimals(e.x / 5) + " m");
    // Kept in metres to two decimals, the precision of the labels: an extent of 4.53 units is
    // 0.906 m and is stored as 0.91.
    if (auto* wall = resized->GetComponent<OnWall>())
        wall->size = Vector3(static_cast<float>(Round(e.x / 5, 2)), static_cast<float>(Round(e.y / 5, 2)),
                             static_cast<float>(Round(e.z / 5, 2)));
}

// ---- The user's product group ----

void ObjectFunctionalities::RebuildGroupContainer() {
    GameObject* container = GameObject::Find("GroupedObjects");
    // Child 0 belongs to the container itself and members start at index 1, hence the test for
    // more than one. Members go back to the scene first, so that moving the container does not
    // carry them along and their local positions share one parent again.
    if (container && container->transform()->childCount() > 1) ClearGroupedObjects();
    container = GameObject::Find("GroupedObjects");
    // A container already marked for destruction may still be found in this frame; filling it
    // would take the members down with it.
    if (container && container->IsDestroyRequested()) container = nullptr;
    std::vector<GameObject*> members;
    for (auto& g : Grouped)
        if (g) members.push_back(g.get());
    if (members.empty()) return;
    Vector3 c;
    for (GameObject* m : members) c = c + m->transform()->localPosition();
    // The centre is the plain mean of the positions, regardless of product size: members at (0, 0,
    // 0) and (4, 0, 2) give (2, 0, 1). The early return above keeps the count from being zero.
    c = c / static_cast<float>(members.size());
    GameObject* start = StartScene();
    if (!container) {
        if (!GroupedPrefab) return;
        container = platform::Instantiate(*GroupedPrefab);
        container->SetName("GroupedObjects");
        container->SetActive(true);
        if (start) container->transform()->SetParent(start->transform(), false);
    }
    GroupedObjects = container;
    // The centre was computed in the scene's local space, so the container has to be parented
    // there before this is set, and it has to be moved before the members are attached.
    container->transform()->SetLocalPosition(c);
    for (GameObject* m : members) {
        // Passing true keeps the world pose, so a product stays where it stands when its parent
        // changes.
        m->transform()->SetParent(container->transform(), true);
        // Gone at once, so that leaving the group in this frame can give it a new body.
        if (auto* body = m->GetComponent<platform::Rigidbody>()) platform::Object::DestroyImmediate(body);
    }
}

void ObjectFunctionalities::ClearGroupedObjects() {
    GameObject* container = GameObject::Find("GroupedObjects");
    if (!container) return;
    GameObject* start = StartScene();
    platform::Transform* ct = container->transform();
    // Each pass moves child 1 out and the next member slides into its place, so the index stays
    // fixed. Child 0 is left in the container.
    while (ct->childCount() > 1) {
        GameObject* member = ct->GetChild(1)->gameObject();
        // Joining the group took the body away. It comes back as kinematic and without gravity, so
        // the physics does not make the product fall.
        if (!member->GetComponent<platform::Rigidbody>()) {
            auto* body = member->AddComponent<platform::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            body->constraints = 116;
        }
        member->transform()->SetParent(start ? start->transform() : nullptr, true);
    }
    // While grouping goes on, the emptied container is kept for reuse by RebuildGroupContainer. It
    // is removed only once GroupingMode is false, so a caller that ends grouping must clear the
    // flag first.
    if (!GroupingMode) {
        // Renamed so that a lookup in this frame no longer finds the dying container.
        container->SetName("GroupedObjects (removed)");
        platform::Object::Destroy(container);
        GroupedObjects = nullptr;
    }
}

// Works as a toggle. While a wall product is selected a press does nothing, neither entering nor
// leaving the mode.
void ObjectFunctionalities::GroupMode(GameObject* button) {
    TouchControl* t = Touch();
    GameObject* s = t ? t->selectedObject.get() : nullptr;
    if (s && s->GetComponent<OnWall>()) return;
    if (!GroupingMode) {
        // Drops the single selected product that Update keeps here. If it is still selected,
        // Update adds it again as a proper member, with marker and container.
        Grouped.clear();
        Tint(button, Color(2.107438f, 0.30980393f, 0, 0.30980393f));
        GroupingMode = true;
        return;
    }
    LeaveGrouping(button);
}

// Members are found by their marker rather than through Grouped, so a marked product is restored
// even if the list no longer holds it.
void ObjectFunctionalities::LeaveGrouping(GameObject* button) {
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        auto* marker = g->GetComponent<ObjectGrouped>();
        if (!marker) continue;
        RestoreColours(g, marker);
        platform::Object::DestroyImmediate(marker);
        if (auto* drag = g->GetComponent<TBDragToMove>()) drag->grouped = false;
    }
    Tint(button, Color(0.3882353f, 0.3882353f, 0.3882353f, 0.30980393f));
    Grouped.clear();
    // Has to be false before ClearGroupedObjects runs, or the empty container would stay in the
    // scene.
    GroupingMode = false;
    // Otherwise the product added last could not be the first member of the next group.
    LastUniqueID.clear();
    ClearGroupedObjects();
}

// Leaves grouping without a press, using the stored button for the tint; a missing button is
// tolerated there.
void ObjectFunctionalities::RemoveGrouping() { LeaveGrouping(GroupingButton.get()); }

// ---- Sizes ----

void ObjectFunctionalities::ChangeScale(float width, float height, float depth) {
    // From centimetres to metres, the unit of OnWall's sizes. A zero stays zero and means that
    // axis is left alone.
    const Vector3 t(width / 100, height / 100, depth / 100);
    for (auto& g : Grouped) {
        auto* wall = g ? g->GetComponent<OnWall>() : nullptr;
        if (!wall) continue;
        // Scaled from the size it measures now, so the typed size is the size it shows
        // whatever scale its model carries.
        const Vector3 now = wall->MeasuredSize();
        Vector3 scale = g->transform()->localScale();
        // With 1.2 typed, 0.8 measured and a scale of 2, the new scale is 3. Only when nothing can
        // be measured does the model's original size serve as the basis, and the old scale is then
        // replaced instead of multiplied.
        auto fit = [](float& k, float typed, float measured, float original) {
            if (typed == 0) return;
            if (measured > 0) k *= typed / measured;
            else if (original != 0) k = typed / original;
        };
        fit(scale.x, t.x, now.x, wall->originalSize.x);
        fit(scale.y, t.y, now.y, wall->originalSize.y);
        fit(scale.z, t.z, now.z, wall->originalSize.z);
        g->transform()->SetLocalScale(scale);
        wall->size = Vector3(t.x != 0 ? t.x : wall->size.x, t.y != 0 ? t.y : wall->size.y,
                             t.z != 0 ? t.z : wall->size.z);
        // The record is refreshed along with the size, with depth in ölçüx and width in ölçüz;
        // Update shows these numbers in the labels and would otherwise keep the old ones.
        wall->ölçüx = std::nearbyint(wall->size.z * 100);
        wall->ölçüy = std::nearbyint(wall->size.y * 100);
        wall->ölçüz = std::nearbyint(wall->size.x * 100);
    }
}

namespace {

OnWall* SelectedWallProduct() {
    TouchControl* t = Touch();
    GameObject* s = t ? t->selectedObject.get() : nullptr;
    return s ? s->GetComponent<OnWall>() : nullptr;
}

// An opening is taken out of its wall while it changes and cut in again at its new size.
template <class Change>
void Recut(OnWall* wall, Change&& change) {
    // Decided once, before the change, so that Taken and Placed are called as a pair. Without a
    // wall product, a needed hole or a host wall, the change simply runs.
    const bool hole = wall && wall->needHole && wall->Host();
    if (hole) wall->Taken();
    change();
    // A product that was marked for destruction during the change must not cut a new hole.
    if (hole && !wall->gameObject()->IsDestroyRequested()) wall->Placed();
}

}  // namespace

// A measured distance takes precedence over the geometry. The result is in centimetres, and 0 when
// there is no product or no collider.
float ObjectFunctionalities::HeightAboveFloor(GameObject* product) {
    auto* wall = product ? product->GetComponent<OnWall>() : nullptr;
    if (wall && wall->downMeasured) return static_cast<float>(wall->GetDistenceToDown());
    // Not measured: where its bottom stands now.
    auto* box = product ? product->GetComponent<platform::BoxCollider>() : nullptr;
    if (!box) return 0;
    // The floor lies at y = -3 and a centimetre is 0.05 units: a bottom edge at y = -1 stands 2
    // units up, which is 40 cm.
    return std::nearbyint((box->bounds().min().y + 3) / 0.05f);
}

void ObjectFunctionalities::WidthMode() {
    auto w = Number(DegisimMiktariBoyut);
    if (!w || *w <= 0) return;
    OnWall* wall = SelectedWallProduct();
    if (!wall) return;
    // The distances to the wall's ends shrink by half the real change each.
    wall->SetDistanceHorizontal(*w - wall->MeasuredSize().x * 100);
    Recut(wall, [&] { ChangeScale(*w, 0, 0); });
}

void ObjectFunctionalities::HeightMode() {
    // Set before the number is read, so later steps change the height even when this entry is
    // empty or unreadable.
    FunctionalityMode = "H";
    auto h = Number(DegisimMiktariBoyut);
    if (!h || *h <= 0) return;
    OnWall* wall = SelectedWallProduct();
    // Scaling works around the pivot and so can shift the bottom edge. The height is noted first
    // and restored inside Recut, which means the new hole is cut at the final position.
    const float above = wall ? HeightAboveFloor(wall->gameObject()) : 0;
    Recut(wall, [&] {
        ChangeScale(0, *h, 0);
        if (wall) heightChanged(above);
    });
}

void ObjectFunctionalities::DepthMode() {
    auto d = Number(DegisimMiktariBoyut);
    if (!d || *d <= 0) return;
    ChangeScale(0, 0, *d);
}

// Places a product at h centimetres above the floor. Without an OnWall it is the pivot that goes
// to h, otherwise the bottom edge.
void ObjectFunctionalities::HeightOne(GameObject* g, float h) {
    platform::Transform* t = g->transform();
    Vector3 p = t->position();
    auto* wall = g->GetComponent<OnWall>();
    auto* box = g->GetComponent<platform::BoxCollider>();
    if (!wall) {
        t->SetPosition({p.x, h * 0.05f - 3, p.z});
        return;
    }
    // The bottom edge goes to h: the pivot keeps its height above the bottom, whatever
    // scale the model carries.
    const float above = box ? p.y - box->bounds().min().y : 0;
    // With h = 90 the bottom goes to 4.5 - 3 = 1.5; a pivot 0.4 above the bottom therefore goes to
    // 1.9.
    t->SetPosition({p.x, h * 0.05f - 3 + above, p.z});
    TouchControl* touch = Touch();
    GameObject* s = touch ? touch->selectedObject.get() : nullptr;
    auto* selectedWall = s ? s->GetComponent<OnWall>() : nullptr;
    // The distances and labels updated from here on are those of the selected wall product;
    // outside grouping that is the product just moved.
    if (!selectedWall) return;
    selectedWall->SetDistanceToDown(h);
    auto* sbox = s->GetComponent<platform::BoxCollider>();
    const double H = sbox ? Round(sbox->bounds().size().y / 5.0, 3) * 100 : 0;
    selectedWall->SetDistanceToUp(static_cast<float>(H + h));
    SetText(DistanceToUp, std::to_string(selectedWall->GetDistenceToUp()) + " cm");
    SetText(DistanceToDown, std::to_string(selectedWall->GetDistenceToDown()) + " cm");
    if (selectedWall->GetFromBot()) selectedWall->SetFromBot(false);
}

void ObjectFunctionalities::heightChanged(float h) {
    for (auto& g : Grouped)
        if (g) HeightOne(g.get(), h);
}

// "H1" makes later steps change the height above the floor instead of the product's own height.
// The mode switches even when the number cannot be read.
void ObjectFunctionalities::GroundHeightMode() {
    FunctionalityMode = "H1";
    if (auto h = Number(DegisimMiktariBoyut)) heightChanged(*h);
}

void ObjectFunctionalities::GroundHeightMode(platform::InputField* field) {
    // Unlike the overload above, an empty field returns before the mode is switched.
    if (!field || field->text().empty()) return;
    FunctionalityMode = "H1";
    if (auto h = Number(field->text())) heightChanged(*h);
}

void ObjectFunctionalities::ResizeOne(GameObject* P, float width, float height, float depth) {
    auto* box = P->GetComponent<platform::BoxCollider>();
    if (!box) return;
    const Vector3 e = ObjecSizeHelper::TurnedExtents(P);
    // Measured before the scale changes; afterwards the old size could not be recovered and the
    // tiling would have no basis.
    const double W = Round(e.x / 5.0, 3), Hm = Round(e.y / 5.0, 3), D = Round(e.z / 5.0, 3);
    // The basis of the re-tiling is this product's size just before this resize.
    const IntVector first(static_cast<std::int32_t>(W * 100), static_cast<std::int32_t>(Hm * 100),
                          static_cast<std::int32_t>(D * 100));
    ObjectFirstSize = first;
    ObjecSizeHelper::ObjectScaleChange(P, width, height, depth);
    // The wall product's size is its size after the change: holes and distances use it.
    // Along its own axes: a product turned onto a side wall is as wide as before.
    if (auto* wall = P->GetComponent<OnWall>()) {
        const Vector3 now = wall->MeasuredSize();
        wall->size = Vector3(static_cast<float>(Round(now.x, 3)), static_cast<float>(Round(now.y, 3)),
                             static_cast<float>(Round(now.z, 3)));
    }
    SetText(ObjectPropertiesText, "Obje Özellikleri:\nGenişlik:" + Decimals(W) + " m\nYükseklik:" + Decimals(Hm) +
                                      " m\nDerinlik:" + Decimals(D) + " m");
    const IntVector last(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                         static_cast<std::int32_t>(D * 100));
    ObjectLastSize = last;
    // One axis is re-tiled per call and width comes first. A change of depth alone leaves the
    // texture as it is.
    if (width > 0) RetileOne(P, 1, first, last);
    else if (height > 0) RetileOne(P, 0, first, last);
}

void ObjectFunctionalities::gameObjectTransformProperty(float width, float height, float depth) {
    for (auto& g : Grouped)
        if (g) ResizeOne(g.get(), width, height, depth);
}

void ObjectFunctionalities::RetileOne(GameObject* P, int widthAxis, const IntVector& first, const IntVector& last) {
    auto renderers = P->GetComponentsInChildren<platform::Renderer>(true);
    if (renderers.empty()) return;
    // Only the first renderer's material is re-tiled, even if the model has several parts.
    platform::Renderer* R = renderers.front();
    auto material = R->material();
    if (!material) return;
    // The tiling grows with the size from the part's own tiling; no basis, no change.
    platform::Vector2 tiling = material->mainTextureScale();
    // 1 selects the horizontal tiling, any other value the vertical one. A tiling of 2 on a width
    // going from 100 to 150 becomes 3; zero sizes are refused because the old one is the divisor.
    if (widthAxis == 1) {
        if (first.Width <= 0 || last.Width <= 0) return;
        tiling.x = tiling.x * last.WidthToFloat() / first.WidthToFloat();
    } else {
        if (first.Height <= 0 || last.Height <= 0) return;
        tiling.y = tiling.y * last.HeightToFloat() / first.HeightToFloat();
    }
    material->SetMainTextureScale(tiling);
}

// Uses the sizes left by the last ResizeOne and does nothing before the first. It multiplies the
// present tiling, so repeated calls add up.
void ObjectFunctionalities::ChangeObjectTailingProperties(int widthAxis) {
    if (!ObjectFirstSize || !ObjectLastSize) return;
    for (auto& g : Grouped)
        if (g) RetileOne(g.get(), widthAxis, *ObjectFirstSize, *ObjectLastSize);
}

void ObjectFunctionalities::selfWidthChanged(GameObject* withText) {
    auto* t = withText ? withText->GetComponent<platform::Text>() : nullptr;
    if (!t) return;
    // The two zeros keep height and depth unchanged. Text that is no number resizes nothing but is
    // still logged.
    if (auto v = Number(t->text)) gameObjectTransformProperty(*v, 0, 0);
    platform::Log::Info("Self Width Changed:" + t->text);
}

void ObjectFunctionalities::selfHeightChanged(GameObject* withText) {
    auto* t = withText ? withText->GetComponent<platform::Text>() : nullptr;
    if (!t) return;
    if (auto v = Number(t->text)) gameObjectTransformProperty(0, *v, 0);
    platform::Log::Info("Self Height Changed:" + t->text);
}

void ObjectFunctionalities::selfDepthChanged(GameObject* withText) {
    auto* t = withText ? withText->GetComponent<platform::Text>() : nullptr;
    if (!t) return;
    if (auto v = Number(t->text)) gameObjectTransformProperty(0, 0, *v);
    platform::Log::Info("Self Depth Changed:" + t->text);
}

// ---- Steps and moves ----

void ObjectFunctionalities::Step(int sign) {
    // An unreadable or empty step changes nothing; the sign argument turns the same typed number
    // into an increase or a decrease.
    auto v = Number(DegisimMiktari);
    if (!v) return;
    const float step = sign * *v;
    const std::string& m = FunctionalityMode;
    // Each product steps from its own size or height.
    std::vector<Ref<GameObject>> list = Grouped;
    for (auto& g : list) {
        if (!g) continue;
        if (m == "W" || m == "H" || m == "D") {
            if (!g->GetComponent<platform::BoxCollider>()) continue;
            // The size is cut to whole centimetres before the step is added: a width of 125.6 with
            // a step of 5 becomes 130.
            const IntVector now = Centimetres(ObjecSizeHelper::TurnedExtents(g.get()));
            const float current = m == "W" ? now.WidthToFloat() : m == "H" ? now.HeightToFloat() : float(now.Depth);
            // A step of -10 on 3 cm ends at 1. Without this floor the result could be 0, which
            // ResizeOne takes as leave alone, or negative, which would mirror the model.
            const float size = std::max(kLeastSizeCm, current + step);
            ResizeOne(g.get(), m == "W" ? size : 0, m == "H" ? size : 0, m == "D" ? size : 0);
        } else if (m == "H1") {
            // A wall product steps from its stored distance to the floor, others from their pivot:
            // y = -2 is 20 cm, a step of 5 gives 25, and HeightOne puts it at y = -1.75.
            float current = 0;
            if (auto* wall = g->GetComponent<OnWall>()) current = static_cast<float>(wall->GetDistenceToDown());
            else current = (g->transform()->position().y + 3) / 0.05f;
            HeightOne(g.get(), current + step);
        } else if (m == "D1") {
            Vector3 p = g->transform()->position();
            // Moves along the world's z axis, where a step of 10 cm is 0.5 units.
            g->transform()->SetPosition({p.x, p.y, p.z + step * 0.05f});
        }
    }
}

void ObjectFunctionalities::Increment() { Step(1); }
void ObjectFunctionalities::Decrement() { Step(-1); }

// Here d is already in scene units along world z, not in centimetres as in Step.
void ObjectFunctionalities::DistanceChanged(float d) {
    for (auto& g : Grouped) {
        if (!g) continue;
        Vector3 p = g->transform()->position();
        g->transform()->SetPosition({p.x, p.y, p.z + d});
    }
}

float ObjectFunctionalities::MoveStep() const {
    // With no step typed the move is 0.05, the same as typing 5. Unreadable text gives 0, so the
    // product stays put. In ARMode both results are multiplied by 100, making that default 5.
    float step = 0.05f;
    if (!DegisimMiktari.empty()) {
        auto v = Number(DegisimMiktari);
        if (!v) return 0;
        step = *v / 100;
    }
    if (Assets::MorvelaConfiguration::ARMode) step *= 100;
    return step;
}

void ObjectFunctionalities::Move(std::vector<Ref<GameObject>>& list, Vector3 by) {
    // The offset is added to the local position, so the direction follows the axes of the parent
    // and not those of the product.
    for (auto& g : list)
        if (g) g->transform()->SetLocalPosition(g->transform()->localPosition() + by);
}

void ObjectFunctionalities::Forward() { Move(Grouped, {0, 0, MoveStep()}); }
void ObjectFunctionalities::Back() { Move(Grouped, {0, 0, -MoveStep()}); }
void ObjectFunctionalities::Left() { Move(Grouped, {-MoveStep(), 0, 0}); }
void ObjectFunctionalities::Right() { Move(Grouped, {MoveStep(), 0, 0}); }

void ObjectFunctionalities::OpenObjectOperationPanel() {
    if (OperationPanel) OperationPanel->SetActive(true);
    if (MovementPanel) MovementPanel->SetActive(false);
}

void ObjectFunctionalities::OpenObjectMovementPanel() {
    if (OperationPanel) OperationPanel->SetActive(false);
    if (MovementPanel) MovementPanel->SetActive(true);
}

// ---- Mirroring ----

void ObjectFunctionalities::MirrorGivenObject(GameObject* object) {
    if (!object) return;
    auto flip = [](platform::Transform* t) {
        Vector3 s = t->localScale();
        t->SetLocalScale({-s.x, s.y, s.z});
    };
    flip(object->transform());
    // The canvas inherits the parent's negative x scale; flipping it too cancels that out and
    // keeps its content readable. Mirroring twice restores both.
    if (platform::Transform* canvas = object->transform()->Find("SelectedCanvas")) flip(canvas);
}

void ObjectFunctionalities::MirrorSelectedObject() {
    for (auto& g : Grouped)
        if (g) MirrorGivenObject(g.get());
}

// ---- Layer filters ----

void ObjectFunctionalities::Filter(GameObject* button, const std::string& code) {
    bool matched = false;
    // A red value of 100 is what the hiding pass below leaves on the button, so it means this
    // layer is hidden and the press should show it again.
    if (RedByte(button) == 100) {
        GameObject* start = GameObject::Find("SceneObjects/StartScene");
        if (!start) return;
        platform::Transform* st = start->transform();
        for (int i = 0; i < st->childCount(); ++i) {
            GameObject* g = st->GetChild(i)->gameObject();
            auto* wall = g->GetComponent<OnWall>();
            if (!wall || wall->GetLayer() != code) continue;
            g->SetActive(true);
            // Direct children are switched on as well, because activating the parent does not
            // change a child's own inactive flag.
            for (int j = 0; j < g->transform()->childCount(); ++j) g->transform()->GetChild(j)->gameObject()->SetActive(true);
            matched = true;
        }
        // The tint changes only when something matched; otherwise the button would claim a state
        // that no product has.
        if (matched) Tint(button, platform::Color32(255, 255, 255, 255).ToColor());
        return;
    }
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        // Products that are already hidden do not count as a match, so they alone cannot darken
        // the button.
        if (!g->activeInHierarchy()) continue;
        auto* wall = g->GetComponent<OnWall>();
        if (!wall || wall->GetLayer() != code) continue;
        g->SetActive(false);
        matched = true;
    }
    if (matched) Tint(button, platform::Color32(100, 100, 100, 255).ToColor());
}

// Ignores layers altogether: direct children of StartScene come back together with their own
// direct children.
void ObjectFunctionalities::ShowAll(GameObject*) {
    if (GameObject* start = GameObject::Find("SceneObjects/StartScene")) {
        platform::Transform* st = start->transform();
        for (int i = 0; i < st->childCount(); ++i) {
            GameObject* g = st->GetChild(i)->gameObject();
            g->SetActive(true);
            for (int j = 0; j < g->transform()->childCount(); ++j) g->transform()->GetChild(j)->gameObject()->SetActive(true);
        }
    }
    if (GameObject* list = GameObject::Find("ShowAndHidePanel/ContentPanel/ContentPanelScrollRect"))
        for (int i = 0; i < list->transform()->childCount(); ++i) {
            // The buttons must go back to white with the products, or the next press would read
            // 100 and try to show a layer instead of hiding it.
            GameObject* b = list->transform()->GetChild(i)->gameObject();
            if (b->GetComponent<platform::Button>()) Tint(b, platform::Color32(255, 255, 255, 255).ToColor());
        }
}

// Only the ray caster component is switched off. SceneObjects itself stays active, so its
// TouchControl and the selection remain available to Touch.
void ObjectFunctionalities::ScreenRayCastDisable() {
    if (GameObject* g = GameObject::Find("SceneObjects"))
        if (auto* caster = g->GetComponent<platform::ScreenRaycaster>()) caster->SetEnabled(false);
}

void ObjectFunctionalities::ScreenRayCastEnable() {
    if (GameObject* g = GameObject::Find("SceneObjects"))
        if (auto* caster = g->GetComponent<platform::ScreenRaycaster>()) caster->SetEnabled(true);
}
