/*
 * Builds the 3D room from a closed list of corners in metres and looks after the products hanging
 * on its walls. SetWallSet stores the list and runs buildWalls, which replaces the walls under a
 * new "Walls" root, carries over their looks by index, centres the room and fits floor and
 * ceiling. Subscribers to onWallsRebuilded are told after a fixed step. Changing a corner or the
 * height alone stores a value that shows at the next build. The findPlace methods supply level
 * rays at half wall height, and Update hides products according to the viewing direction.
 */
#include "room/Appartment.h"

#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "room/BuildInsideApp.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Ref;
using platform::Vector3;

namespace {

// The first look-copying case that applies to wall i; a missing index, component or
// object ends the copy for that wall, which keeps what it has.
// oldLooks holds the old looks by the index of their wall among the old walls root's children.
void CopyLook(GameObject* wall, int i, const std::optional<std::vector<Ref<GameObject>>>& oldArray,
              const std::optional<std::vector<Ref<GameObject>>>& oldChildren,
              const std::vector<std::optional<Appartment::OldWallProperties>>& oldLooks) {
    auto* renderer = wall->GetComponent<platform::Renderer>();
    // Keeps the record of a look beside its material. The next rebuild reads MaterialChanged from
    // these walls, so a material copied without it would lose its description one build later.
    auto takeRecord = [&] {
        auto* changed = wall->GetComponent<MaterialChanged>();
        if (!changed) changed = wall->AddComponent<MaterialChanged>();
        if (i < static_cast<int>(oldLooks.size()) && oldLooks[i]) {
            const auto& look = *oldLooks[i];
            changed->materialURL = look.WallMaterialURL;
            changed->colorStringRed = look.WallColorStringRed;
            changed->colorStringGreen = look.WallColorStringGreen;
            changed->colorStringBlue = look.WallColorStringBlue;
            changed->WallImageCode = look.WallImage;
        }
    };
    // The previous build's own array comes first. An old wall without a material falls through to
    // the children found under the old root.
    if (oldArray) {
        if (i >= static_cast<int>(oldArray->size())) return;
        GameObject* old = (*oldArray)[i].get();
        if (!old) return;
        auto* oldRenderer = old->GetComponent<platform::Renderer>();
        if (!oldRenderer || !renderer) return;
        if (auto material = oldRenderer->sharedMaterial()) {
            renderer->SetSharedMaterial(material);
            takeRecord();
            return;
        }
    }
    if (oldChildren) {
        if (i >= static_cast<int>(oldChildren->size())) return;
        GameObject* old = (*oldChildren)[i].get();
        if (!old) return;
        auto* oldRecord = old->GetComponent<ObjectProperties>();
        if (!oldRecord) return;
        // A wall marked with this value passes nothing on, so its successor keeps the template's
        // look.
        if (oldRecord->rengi == std::optional<std::string>("Yatak04")) return;
        auto* record = wall->GetComponent<ObjectProperties>();
        auto* oldRenderer = old->GetComponent<platform::Renderer>();
        if (!record || !renderer || !oldRenderer) return;
        record->rengi = oldRecord->rengi;
        renderer->SetSharedMaterial(oldRenderer->sharedMaterial());
        takeRecord();
    }
}

}  // namespace

// A list of fewer than three corners is dropped and the present room stays. The list is shared
// rather than copied, so later changes to it by another holder reach this object too.
void Appartment::SetWallSet(std::shared_ptr<CornerList> list) {
    if (!list || list->size() < 3) return;
    walls = std::move(list);
    buildWalls();
}

// The name matters, because buildWalls finds the old walls by it. Callers destroy the previous
// root first, since wallsGO is simply overwritten here.
GameObject* Appartment::MakeWallsRoot() {
    GameObject* root = GameObject::Create("Walls");
    root->transform()->SetParent(transform(), false);
    root->transform()->SetLocalPosition({0, 0, 0});
    root->transform()->SetLocalRotation(Quaternion::identity());
    root->transform()->SetLocalScale({1, 1, 1});
    wallsGO = root;
    return root;
}

void Appartment::buildWalls() {
    // A room needs three corners; this also keeps the corner mean below from dividing by zero.
    if (!walls || walls->size() < 3 || !boxPrefab) return;
    const CornerList& corners = *walls;
    const int n = static_cast<int>(corners.size());
    const float h = height;

    // 1. The old looks, from the walls root found by name.
    std::optional<std::vector<Ref<GameObject>>> oldChildren;
    std::vector<std::optional<OldWallProperties>> oldLooks;
    // The search must come before MakeWallsRoot, or it could find the new, empty root and the
    // looks would be lost.
    if (GameObject* found = GameObject::Find("Walls")) {
        wallsGO = found;
        oldChildren.emplace();
        // One slot per old child, left empty where a wall has no MaterialChanged, so the indexes
        // still match the children.
        oldLooks.resize(found->children().size());
        int index = 0;
        for (const auto& child : found->children()) {
            oldChildren->emplace_back(child.get());
            if (auto* changed = child->GetComponent<MaterialChanged>())
                oldLooks[index] = OldWallProperties{index, changed->materialURL, changed->colorStringRed,
                                                    changed->colorStringGreen, changed->colorStringBlue,
                                                    changed->WallImageCode};
            ++index;
        }
    }
    // 2. Destruction takes effect at the end of the frame, so the old walls stay readable.
    if (measuring) measuring->SetActive(false);
    if (wallsGO) platform::Object::Destroy(wallsGO.get());
    // 3-4.
    GameObject* root = MakeWallsRoot();
    // The old array is set aside before the new one takes its place, because CopyLook reads the
    // old walls while the new ones are being made.
    auto oldArray = std::move(walls3D);
    walls3D.emplace(static_cast<size_t>(n));

    // 5. One box per wall.
    Vector3 sum;
    for (int i = 0; i < n; ++i) {
        Vector3 a = corners[i];
        Vector3 d = corners[(i + 1) % n] - a;
        float length = d.magnitude();
        GameObject* wall = platform::Instantiate(*boxPrefab);
        // A horizontal direction at right angles to the wall: for d = (4, 0, 0) it is (0, 0, -1).
        // Two equal corners give length 0, and the fixed direction then avoids a division by zero.
        Vector3 z = length > 0 ? Vector3(d.z, 0, -d.x) / length : Vector3::forward();
        wall->transform()->SetPositionAndRotation(root->transform()->TransformPoint(a + d / 2),
                                                  Quaternion::LookRotation(z, Vector3::up()));
        wall->SetName(std::to_string(i));
        (*walls3D)[i] = wall;
        // Position and rotation were set in world space, so parenting keeps them. The size follows
        // afterwards because it is meant relative to the root.
        wall->transform()->SetParent(root->transform(), true);
        wall->transform()->SetLocalScale({length, h, 1});
        CopyLook(wall, i, oldArray, oldChildren, oldLooks);
        sum += a;
    }

    // 6. The corner mean (not the area centroid) over the shell's origin, box bottoms at y = 0.
    Vector3 c = sum / static_cast<float>(n);
    // Corners (0, 0), (4, 0), (4, 3) and (0, 3) with a height of 2.5 have their mean at x = 2, z =
    // 1.5, so the root moves to (-2, 1.25, -1.5).
    root->transform()->SetLocalPosition({-c.x, h / 2 - c.y, -c.z});

    // 7.
    auto mesh = BuildInsideApp::GenFronXZ(corners);

    // 8. Outward whatever the winding: turn all when more than half look inward.
    Vector3 r(c.x, c.y - h / 2, c.z);
    int inward = 0;
    for (auto& ref : *walls3D) {
        platform::Transform* t = ref->transform();
        // In that room the wall along z = 0 faces (0, 0, -1) and lies at (0, 1.25, -1.5) from r,
        // about 40 degrees apart, so it counts as outward. With the corners in reverse order the
        // angle is about 140.
        if (Vector3::Angle(t->localRotation() * Vector3::forward(), t->localPosition() - r) > 80.f) ++inward;
    }
    // The majority decides because in a room with recesses a single wall may fail the test
    // although it faces the right way. Turning all of them together keeps their facing consistent.
    if (2 * inward > n)
        for (auto& ref : *walls3D) ref->transform()->Rotate(Vector3(0, 180, 0), platform::Space::Self);

    // 9-10. Floor and ceiling share the mesh.
    if (floor) {
        if (auto* filter = floor->GetComponent<platform::MeshFilter>()) filter->SetMesh(mesh);
        floor->transform()->SetPosition(root->transform()->TransformPoint({0, -h / 2, 0}));
        // Removed at once, since a deferred removal would leave the old and the new collider on
        // the floor together until the frame ends.
        if (auto* box = floor->GetComponent<platform::BoxCollider>()) platform::Object::DestroyImmediate(box);
        floor->AddComponent<platform::BoxCollider>();
    }
    if (ceiling) {
        if (auto* filter = ceiling->GetComponent<platform::MeshFilter>()) filter->SetSharedMesh(mesh);
        ceiling->transform()->SetPosition(root->transform()->TransformPoint({0, h / 2, 0}));
    }

    // 11-12.
    transform()->SetLocalPosition({0, 0, 0});
    // Listeners are told later and not from here, so none of them runs in the middle of a rebuild.
    StartRoutine(RecalcWithDelay());
}

platform::Routine<> Appartment::RecalcWithDelay() {
    co_await platform::WaitForFixedUpdate{};
    if (onWallsRebuilded.HasSubscribers()) onWallsRebuilded.Invoke();
}

// Clears the room down to an empty root. Products leave the list now but their objects live
// another 0.1 seconds. The corner list is kept, so the same room can still be built again.
void Appartment::Reset() {
    if (measuring) measuring->SetActive(false);
    if (wallsGO) platform::Object::Destroy(wallsGO.get());
    for (auto& product : onWalls)
        if (product) platform::Object::Destroy(product->gameObject(), 0.1f);
    MakeWallsRoot();
    onWalls.clear();
}

// Builds the walls on first use. That build can end without a result when corners or the template
// are missing, hence the second test; a bad index gives null.
GameObject* Appartment::GetWallByIndex(int i) {
    if (!walls3D) buildWalls();
    if (!walls3D || i < 0 || i >= static_cast<int>(walls3D->size())) return nullptr;
    return (*walls3D)[i].get();
}

// Returns corner i, the start of wall i. An index out of range gives the zero vector, which can't
// be told from a corner at the origin.
Vector3 Appartment::GetWallWithVector3D(int i) const {
    if (!walls || i < 0 || i >= static_cast<int>(walls->size())) return {};
    return (*walls)[i];
}

// Changes only the stored corner. The walls stand where they were until buildWalls runs.
void Appartment::SetWallWithVector3D(int i, Vector3 corner) {
    if (!walls || i < 0 || i >= static_cast<int>(walls->size())) return;
    (*walls)[i] = corner;
}

// Reads the number by the current culture's rules, so the decimal sign depends on it. Empty or
// unreadable text keeps the old height, and a new one applies from the next build.
void Appartment::SetHeight(const std::optional<std::string>& text) {
    if (!text || text->empty()) return;
    if (auto value = platform::Culture::Current().ParseFloat(*text)) height = *value;
}

platform::Ray Appartment::findPlace() const {
    if (!cam) return platform::Ray({0, 0, 0}, {1, 1, 1});
    platform::Transform* t = cam->transform();
    Vector3 forward = t->forward();
    // Steps down from the camera by its own height: a level camera at (1, 1.6, 0) gives (1, 0, 0).
    // With a walls root present, the height is then replaced by the root's.
    Vector3 origin = t->TransformPoint({0, -t->position().y, 0});
    // At the walls' half height: from a camera high above the room the ray would pass
    // over every wall, and a wall product placed from the catalog would find none.
    if (wallsGO) origin.y = wallsGO->transform()->position().y;
    return platform::Ray(origin, {forward.x, 0, forward.z});
}

// Here hit serves as a direction, not a point: its x and z set where the level ray from the
// shell's middle goes. The camera only has to exist.
platform::Ray Appartment::findPlace(Vector3 hit) const {
    if (!cam) return platform::Ray({0, 0, 0}, {1, 1, 1});
    return platform::Ray(transform()->TransformPoint({0, height / 2, 0}), {hit.x, 0, hit.z});
}

// Takes the product off the list without destroying it. The loop must end right after the erase,
// which invalidates the iterator.
void Appartment::RemoveFromWall(OnWall* product) {
    for (auto it = onWalls.begin(); it != onWalls.end(); ++it)
        if (it->get() == product) {
            onWalls.erase(it);
            return;
        }
}

void Appartment::SetColor(int index) {
    if (index < 0 || index >= static_cast<int>(colors.size())) return;
    curColor = index;
    if (WallMaterial) WallMaterial->SetColor(colors[index]);
}

void Appartment::Update() {
    if (!cam) {
        cam = platform::Camera::main();
        return;
    }
    // Moving single walls leaves the products where they are: no pass, nobody dropped.
    if (GridMode) return;
    // Flattened so that tilting the camera up or down doesn't change which products are shown.
    Vector3 f = cam->transform()->forward();
    f.y = 0;
    f = f.normalized();
    const size_t m = onWalls.size();
    for (size_t i = 0; i < m && i < onWalls.size(); ++i) {
        OnWall* product = onWalls[i].get();
        // A product destroyed elsewhere leaves an empty entry. One is removed and the pass ends,
        // because the indexes have shifted; the next frame goes on with the rest.
        if (!product) {
            onWalls.erase(onWalls.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        // A product whose forward runs with the view (0 degrees) or across it (90) is drawn, and
        // one pointing back at the camera (180) is hidden.
        product->SetRendering(Vector3::Angle(f, product->transform()->forward()) <= 120.f);
    }
}
