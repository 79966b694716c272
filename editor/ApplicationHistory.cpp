/*
 * Records edits of the room and steps back and forth through them. The recording methods push an
 * entry on the undo stack and clear the redo stack; Step takes the newest entry off one stack,
 * applies it and puts its inverse on the other, so undo and redo share one path. Bringing back a
 * deleted product needs a download over several frames, and busy holds off further steps until it
 * ends. Entries find their product by reference or, once it has been made anew, by its instance
 * id.
 */
#include <algorithm>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaConfiguration.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/ApplicationHistoryStack.h"
#include "projects/Repository.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/json/JsonValue.h"
#include "platform/json/RecordJson.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"
#include "room/TBOrbit.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

ObjectProperties* RecordOf(GameObject* g) { return g ? g->GetComponent<ObjectProperties>() : nullptr; }

// Gives the product an id if it has none yet, so that entries can find it later. 0 means there is
// no product record, and FindProduct does not search for 0.
std::uint64_t InstanceOf(GameObject* g) {
    ObjectProperties* r = RecordOf(g);
    return r ? r->EnsureInstanceId() : 0;
}

// An object whose destruction has been requested can still be reached for the rest of the frame;
// the history counts it as gone already.
bool Alive(const Ref<GameObject>& g) { return g && !g->IsDestroyRequested(); }

// ChangeMaterial reads ChildIndexes as positions in this list, so its order and its argument must
// stay in step with the code that records the indexes.
std::vector<platform::Renderer*> RenderersOf(GameObject* g) {
    return g->GetComponentsInChildren<platform::Renderer>(false);
}

GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<GUIScript>() : nullptr;
}

}  // namespace

// What a deleted product had beyond its package: Keep fills it before the product goes, GiveBack
// puts it on the new copy. Entries share it through a pointer to const, so copying an entry does
// not copy it and nothing may change it later.
struct ApplicationHistoryStack::Entry::Kept {
    // The product record through its field table: prices, codes, fabric lists, the
    // saved line of a plain product (turu).
    std::string record;
    // A wall product's saved line, kept beside its record.
    std::optional<std::string> lineId;
    // The name is the key by which GiveBack finds the same child in the new model. The shared
    // pointers keep the materials alive after the product is destroyed.
    struct Part {
        std::string name;
        std::vector<std::shared_ptr<platform::Material>> materials;
        std::optional<std::string> materialURL, red, green, blue;
        bool changed = false;
    };
    // Direct children whose look the user changed.
    std::vector<Part> parts;
};

namespace {

// Reads the product, but also changes it: selection and group tints are taken off first. Null when
// there is no product record, and GiveBack is skipped on the way back.
std::shared_ptr<const ApplicationHistoryStack::Entry::Kept> Keep(GameObject* product) {
    ObjectProperties* record = RecordOf(product);
    if (!record) return nullptr;
    auto kept = std::make_shared<ApplicationHistoryStack::Entry::Kept>();
    // Kept in its own colours, not the selection's tint (the product goes right after).
    if (auto* tint = product->GetComponent<ObjectSelected>()) tint->RestoreAndRemove();
    if (auto* tint = product->GetComponent<ObjectGrouped>()) tint->RestoreAndRemove();
    // The record's own fields only: a wall product's placing state belongs to its new model.
    kept->record = platform::json::ToText(*record);
    if (auto* wall = product->GetComponent<OnWall>()) kept->lineId = wall->DesignLineId;
    platform::Transform* t = product->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        auto* look = child->GetComponent<MaterialChanged>();
        auto* renderer = child->GetComponent<platform::Renderer>();
        // Children without a MaterialChanged are not kept; their look comes back with the package.
        if (!look || !renderer) continue;
        kept->parts.push_back({child->name(), renderer->sharedMaterials(), look->materialURL, look->colorStringRed,
                               look->colorStringGreen, look->colorStringBlue, look->Changed});
    }
    return kept;
}

// Works on a fresh copy of the model, before its ids are set. Parts the model no longer has are
// passed over.
void GiveBack(GameObject* product, const ApplicationHistoryStack::Entry::Kept& kept) {
    ObjectProperties* record = RecordOf(product);
    if (!record) return;
    // An unreadable record text is logged and goes no further, so the parts below still get their
    // looks back.
    try {
        // Filled over the new model's record: what the text does not name stays.
        platform::json::ReadFromText(kept.record, [record](platform::json::Cursor& c, platform::json::ReadContext& ctx) {
            platform::json::JsonType<ObjectProperties>::ReadFresh(c, *record, ctx);
        });
        if (auto* wall = product->GetComponent<OnWall>()) wall->DesignLineId = kept.lineId;
    } catch (const platform::json::JsonError& e) {
        platform::Log::Warning(std::string("removed product record not given back: ") + e.what());
    }
    for (const auto& part : kept.parts) {
        platform::Transform* at = product->transform()->Find(part.name);
        auto* renderer = at ? at->gameObject()->GetComponent<platform::Renderer>() : nullptr;
        if (!renderer) continue;
        renderer->SetSharedMaterials(part.materials);
        auto* look = at->gameObject()->GetComponent<MaterialChanged>();
        // The mark is needed on the new part as well: Keep records only parts that carry it, so a
        // second deletion would otherwise lose the look.
        if (!look) look = at->gameObject()->AddComponent<MaterialChanged>();
        look->materialURL = part.materialURL;
        look->colorStringRed = part.red;
        look->colorStringGreen = part.green;
        look->colorStringBlue = part.blue;
        look->Changed = part.changed;
    }
}

// The extension is looked for anywhere in the text, not just at its end, and in lower case.
bool IsPicturePath(const std::string& code) {
    return code.find(".jpg") != std::string::npos || code.find(".png") != std::string::npos;
}

// The unit price follows the texture's price category: 1 to 5 take fiyat1 to fiyat5,
// 0 (or a texture the catalog does not list) keeps the price.
void PriceOfTexture(GameObject* product, const std::string& code) {
    ObjectProperties* record = RecordOf(product);
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* catalog = scripts ? scripts->GetComponent<CatalogActivationSystem>() : nullptr;
    // The catalog panel's tree is preferred; the store's is used when there is no panel or it has
    // no tree. With neither, the price stays.
    std::shared_ptr<MorvelaTreeNode> tree = catalog ? catalog->MorvelaTextureLibraryTree : nullptr;
    if (!tree)
        if (Repository* store = Repository::Find()) tree = store->State().MorvelaTextureLibraryTree;
    if (!record || !tree) return;
    MorvelaTreeNode* node = MorvelaTreeNode::findTextureNodeURL(tree.get(), code);

    if (!node || !node->Node) return;
    const float prices[] = {record->fiyat1, record->fiyat2, record->fiyat3, record->fiyat4, record->fiyat5};
    const std::int32_t category = node->Node->Category;
    // Category 3, for example, reads prices[2], which is fiyat3. The range test also keeps the
    // index inside the array.
    if (category >= 1 && category <= 5) record->birimFiyat = prices[category - 1];
}

// A picture from the device: read from its path and put on the parts at once.
void ChangeMaterialFromImage(ApplicationHistoryStack::Entry& r) {
    // OldMaterialCode is the look to go to, in an undo and in a redo alike, because Step swaps the
    // codes in the inverse entry.
    GameObject* target = ApplicationHistoryStack::FindProduct(r);
    if (!target) return;
    const std::string& path = r.OldMaterialCode;
    auto bytes = platform::DataFolder::ReadBytes(path);
    auto picture = platform::Texture2D::Create(2, 2);
    // Nothing on the product has been touched yet, so an unreadable picture leaves it as it is.
    if (!bytes || !picture->LoadImage(*bytes)) {
        platform::Log::Warning("picture not read: " + path);
        return;
    }
    auto material = std::make_shared<platform::Material>(platform::Shader::Find("Legacy Shaders/Diffuse"));
    material->name = "test";
    material->SetColor(platform::Color(1, 1, 1, 1));
    material->SetMainTexture(picture);
    platform::Transform* t = target->transform();
    // One material is shared by the listed children. Indexes outside the product's present
    // children are passed over.
    for (int index : r.ChildIndexes)
        if (index >= 0 && index < t->childCount())
            MaterialConvertion::ChangeMaterial(t->GetChild(index)->gameObject(), material, -1);
    if (auto* rec = RecordOf(target)) rec->rengi = path;
    platform::AssetCache::Get().UnloadUnusedAssets();
}

}  // namespace

// Tries the stored reference first, then looks for the instance id among the tagged products. The
// second way matters after a deletion was undone: the product is then a new object that carries
// the old id.
GameObject* ApplicationHistoryStack::FindProduct(Entry& e) {
    if (Alive(e.target)) return e.target.get();
    if (e.instanceId == 0) return nullptr;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
        if (auto* r = RecordOf(g); r && r->InstanceId == e.instanceId && !g->IsDestroyRequested()) {
            // Remembered in the entry, so its next lookup needs no search.
            e.target = g;
            return g;
        }
    return nullptr;
}

// A new edit ends the old future. After A and B, undoing B and then doing C leaves A and C to undo
// and nothing to redo. Step and DownloadRemovedObject must not use this, since they put inverses
// on a stack while the other one has to survive.
void ApplicationHistoryStack::Push(Entry e) {
    undoStack.push_back(std::move(e));
    redoStack.clear();
}

// Push takes an Entry by value, so a plain Entry goes on the stack and kind alone tells Step what
// to do. Its text must match the one Step compares.
ApplicationHistoryStack::AddObjectCommand::AddObjectCommand(GameObject* placed, std::string productCode) {
    kind = "AddObject";
    target = placed;
    ObjectCode = std::move(productCode);
}

// No target is set, because the product is destroyed right after; undoing builds a new one.
ApplicationHistoryStack::RemoveObjectCommand::RemoveObjectCommand(std::string productCode) {
    kind = "RemoveObject";
    ObjectCode = std::move(productCode);
}

ApplicationHistoryStack::MovementCommand::MovementCommand(GameObject* moved) {
    kind = "Movement";
    target = moved;
}

ApplicationHistoryStack::AddMaterialCommand::AddMaterialCommand(GameObject* owner, std::string oldCode,
                                                                std::string newCode) {
    kind = "AddMaterial";
    target = owner;
    // Copied here before newCode is moved from two lines below; the order matters.
    ObjectCode = newCode;
    OldMaterialCode = std::move(oldCode);
    NewMaterialCode = std::move(newCode);
}

ApplicationHistoryStack::ChangeColorCommand::ChangeColorCommand(GameObject* owner, platform::Color before,
                                                                platform::Color after) {
    kind = "ChangeColor";
    target = owner;
    OldColor = before;
    NewColor = after;
}

void ApplicationHistoryStack::AddObject(GameObject* placed, const std::string& code) {
    if (!placed) return;
    AddObjectCommand e(placed, code);
    if (auto* r = RecordOf(placed)) e.ObjectID = r->ObjectID;
    e.instanceId = InstanceOf(placed);
    Push(std::move(e));
}

// Must run while the product still stands: package, version, place and looks are read from it now,
// and the undo has only these to rebuild it.
void ApplicationHistoryStack::RemoveObject(platform::Transform* removed, const std::string& code) {
    if (!removed) return;
    GameObject* g = removed->gameObject();
    RemoveObjectCommand e(code);
    if (auto* r = RecordOf(g)) {
        e.ObjectID = r->ObjectID;
        // The package is what the undo downloads; without one InstantiateRemovedObject does
        // nothing.
        e.package = r->urunSayfaURL.value_or("");
        e.version = r->Version;
    }
    e.instanceId = InstanceOf(g);
    e.ObjectPosition = removed->localPosition();
    e.ObjectScale = removed->localScale();
    e.EularAngles = removed->localEulerAngles();
    e.kept = Keep(g);
    Push(std::move(e));
}

// Called after the move: the start comes from what the drag component noted, the end from where
// the product stands now.
void ApplicationHistoryStack::Movement(platform::Transform* moved) {
    if (!moved) return;
    GameObject* g = moved->gameObject();
    MovementCommand e(g);
    if (auto* r = RecordOf(g)) e.ObjectID = r->ObjectID;
    e.instanceId = InstanceOf(g);
    auto* wall = g->GetComponent<OnWall>();
    // A product with both components follows OnWall.
    if (auto* drag = g->GetComponent<TBDragToMove>(); drag && !wall) e.FirstPosition = drag->FirstPosition;
    else if (wall) e.FirstPosition = wall->FirstPosition;
    e.LastPosition = moved->localPosition();
    // A wall product returns to the angles it had before the drag; any other one is given the
    // angles it has now.
    e.EularAngles = wall ? wall->FirstRotation : moved->localEulerAngles();
    Push(std::move(e));
}

// Tells whether the product's present place still needs a Movement entry, so that one drag is not
// recorded twice.
bool ApplicationHistoryStack::MovedSinceDrag(GameObject* product) {
    if (!product) return false;
    auto* wall = product->GetComponent<OnWall>();
    auto* drag = product->GetComponent<TBDragToMove>();
    const Vector3 first = wall ? wall->FirstPosition : drag ? drag->FirstPosition : Vector3::zero();
    const Vector3 now = product->transform()->localPosition();
    // Shifts shorter than 0.0001 count as standing still; comparing exactly would take rounding
    // for a move.
    if ((now - first).magnitude() < 1e-4f) return false;
    const std::uint64_t id = InstanceOf(product);
    // Only this product's newest Movement counts. Dragged from x = 0 to x = 1 and recorded, it is
    // asked again at x = 1: the distance to LastPosition is 0, so the answer is false. At x = 2
    // the distance is 1 and the answer is true.
    for (auto it = undoStack.rbegin(); it != undoStack.rend(); ++it)
        if (it->kind == "Movement" && it->instanceId == id) return (it->LastPosition - now).magnitude() >= 1e-4f;
    return true;
}

void ApplicationHistoryStack::AddMaterial(const std::string& oldMaterialCode, const std::string& newMaterialCode,
                                          std::vector<int> childIndexes, std::int32_t objectID,
                                          GameObject* sceneObject, std::shared_ptr<platform::Material> oldMaterial,
                                          std::shared_ptr<platform::Material> newMaterial) {
    AddMaterialCommand e(sceneObject, oldMaterialCode, newMaterialCode);
    e.oldMaterial = std::move(oldMaterial);
    e.newMaterial = std::move(newMaterial);
    e.ChildIndexes = std::move(childIndexes);
    e.ObjectID = objectID;
    // An object without a record gets no id, so its entry relies on the reference alone.
    if (RecordOf(sceneObject)) e.instanceId = InstanceOf(sceneObject);
    Push(std::move(e));
}

// The new colour comes first here, while ChangeColorCommand takes the old one first.
void ApplicationHistoryStack::ColorChange(platform::Color newColor, platform::Color oldColor, std::int32_t objectID,
                                          GameObject* sceneObject) {
    ChangeColorCommand e(sceneObject, oldColor, newColor);
    e.ObjectID = objectID;
    if (RecordOf(sceneObject)) e.instanceId = InstanceOf(sceneObject);
    Push(std::move(e));
}

// The same step with the stacks swapped: the entry's "old" side is always the one to go to, and
// its inverse lands on the other stack.
void ApplicationHistoryStack::Undo() { Step(undoStack, redoStack, true); }
void ApplicationHistoryStack::Redo() { Step(redoStack, undoStack, false); }

void ApplicationHistoryStack::Step(std::vector<Entry>& from, std::vector<Entry>& to, bool undoing) {
    // The busy test also covers the keyboard, which the greyed buttons do not stop.
    if (busy || from.empty()) return;
    // Taken off before it is applied. When the product of an AddObject or Movement entry cannot be
    // found, the entry is dropped and no inverse is pushed, so the next step reaches the entry
    // below it.
    Entry r = std::move(from.back());
    from.pop_back();
    if (r.kind == "AddObject") {
        GameObject* product = FindProduct(r);
        if (!product) return;
        // Undoing an addition is a deletion, so the inverse collects the same data as RemoveObject
        // does: package, version, kept record and place.
        Entry inverse{"RemoveObject", nullptr, r.ObjectCode};
        inverse.ObjectID = r.ObjectID;
        inverse.instanceId = r.instanceId;
        if (auto* rec = RecordOf(product)) {
            inverse.package = rec->urunSayfaURL.value_or("");
            inverse.version = rec->Version;
        }
        // A group member is recorded where it stands in the room, as a deletion records it:
        // the redo puts it back under the room, not in the group.
        if (platform::Transform* parent = product->transform()->parent();
            parent && parent->gameObject()->name() == "GroupedObjects")
            if (GameObject* start = GameObject::Find("SceneObjects/StartScene"))
                product->transform()->SetParent(start->transform(), true);
        inverse.kept = Keep(product);
        // An opening closes its wall before it goes.
        if (auto* wall = product->GetComponent<OnWall>()) wall->Taken();
        platform::Transform* t = product->transform();
        // Read after the change of parent, so the values are relative to the room, where the redo
        // puts the new copy.
        inverse.ObjectPosition = t->localPosition();
        inverse.ObjectScale = t->localScale();
        inverse.EularAngles = t->localEulerAngles();
        to.push_back(std::move(inverse));
        // The camera and the touch control must let go of the product before it is destroyed, or
        // they would go on treating it as selected.
        if (platform::Camera* cam = platform::Camera::main())
            if (auto* orbit = cam->GetComponent<TBOrbit>()) orbit->objectSelected = false;
        if (GameObject* objects = GameObject::Find("SceneObjects"))
            if (auto* touch = objects->GetComponent<TouchControl>()) {
                touch->selectedObject = nullptr;
                touch->IsObjectSelected = false;
            }
        platform::Object::Destroy(product);
        platform::AssetCache::Get().UnloadUnusedAssets();
    } else if (r.kind == "RemoveObject") {
        // The inverse is not pushed here but at the end of the download, once there is a new
        // product for it to point to.
        InstantiateRemovedObject(std::move(r), undoing);
    } else if (r.kind == "Movement") {
        GameObject* product = FindProduct(r);
        if (!product) return;
        Entry inverse{"Movement", product, ""};
        inverse.ObjectID = r.ObjectID;
        inverse.instanceId = r.instanceId;
        // A move from A to B is stored with First A and Last B. Undo goes to A and pushes First B
        // and Last A, so the redo, which also goes to First, ends at B.
        inverse.FirstPosition = r.LastPosition;
        inverse.LastPosition = r.FirstPosition;
        // Read before MoveObject starts, while the product still has the angles the opposite step
        // must restore.
        inverse.EularAngles = product->transform()->localEulerAngles();
        to.push_back(std::move(inverse));
        StartRoutine(MoveObject(std::move(r)));
    } else if (r.kind == "AddMaterial") {
        // Copied, and pushed below, before r is moved into the routine.
        Entry inverse = r;
        inverse.OldMaterialCode = r.NewMaterialCode;
        inverse.NewMaterialCode = r.OldMaterialCode;
        inverse.oldMaterial = r.newMaterial;
        inverse.newMaterial = r.oldMaterial;
        // Keeps the rule of AddMaterialCommand that ObjectCode equals NewMaterialCode.
        inverse.ObjectCode = inverse.NewMaterialCode;
        to.push_back(std::move(inverse));
        if (IsPicturePath(r.OldMaterialCode)) ChangeMaterialFromImage(r);
        else StartRoutine(ChangeMaterial(std::move(r)));
    } else if (r.kind == "ChangeColor") {
        Entry inverse = r;
        // With red before and blue after, undo sets red and the inverse holds blue as OldColor,
        // which the redo then sets.
        std::swap(inverse.OldColor, inverse.NewColor);
        to.push_back(std::move(inverse));
        GameObject* target = Alive(r.target) ? r.target.get() : FindProduct(r);
        if (auto* renderer = target ? target->GetComponent<platform::Renderer>() : nullptr)
            if (auto m = renderer->material()) {
                m->SetColor(r.OldColor);
                MaterialConvertion::ChangeMaterial(target, m, -1);
            }
    }
}

void ApplicationHistoryStack::InstantiateRemovedObject(Entry r, bool undoing) {
    if (r.package.empty()) return;
    // Set before the routine starts, so that no second step can run in between; the early return
    // above must stay in front of it, or nothing would clear it.
    busy = true;
    ShowBusy();
    StartRoutine(DownloadRemovedObject(std::move(r), undoing));
}

platform::Routine<> ApplicationHistoryStack::DownloadRemovedObject(Entry r, bool undoing) {
    // The history itself may be destroyed while the routine waits, so self is tested before
    // members are used after a wait.
    Ref<ApplicationHistoryStack> self(this);
    // A full address is used as it stands. A bare name such as "chair" becomes the download
    // location, then "chair", then the package suffix.
    const std::string address = r.package.find("http") != std::string::npos
                                    ? r.package
                                    : Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() + r.package +
                                          Assets::MorvelaConfiguration::PackageSuffix;
    auto fetch = platform::AssetCache::Get().Fetch(address, r.version);
    while (!fetch->IsDone()) co_await platform::WaitForNextFrame{};
    // Each way out from here on must call this, or both buttons stay off and Step keeps returning
    // at its first line.
    auto done = [&] {
        if (!self) return;
        busy = false;
        ShowBusy();
    };
    std::shared_ptr<platform::AssetPackage> package = fetch->Package();
    // An error containing "already" is not a failure here: the package was loaded before and can
    // be used.
    const bool already = fetch->Error().find("already") != std::string::npos;
    std::shared_ptr<GameObject> model;
    if (package && (fetch->Error().empty() || already))
        for (const auto& object : package->objects())
            if (object->tag() == "SceneObject") {
                // The first object tagged "SceneObject" is the model; others in the package are
                // ignored.
                model = object;
                break;
            }
    // The room is unchanged at this point. The entry has left its stack and gets no inverse.
    if (!model) {
        platform::Log::Warning("Silinen ürün yeniden oluşturulamadı: " + r.package);
        done();
        co_return;
    }
    GameObject* start = GameObject::Find("SceneObjects/StartScene");
    if (!start) start = GameObject::FindWithTag("Scene");
    GameObject* copy = platform::Instantiate(*model);
    // Placed again where it was: no snap, no cut at its start.
    if (auto* wall = copy->GetComponent<OnWall>()) wall->ObjectRepeatingMode = true;
    // The catalog's record, as a loaded design's product has; its ids are set below.
    else Repository::FindObjectInCatalogAssignProperties(copy, r.package);
    if (start) copy->transform()->SetParent(start->transform(), true);
    Ref<GameObject> made(copy);
    // The new components get the rest of this frame to start; the place and the kept record are
    // set afterwards, so they win over what start-up wrote.
    co_await platform::WaitForEndOfFrame{};
    if (!made || !self) {
        done();
        co_return;
    }
    platform::Transform* t = made->transform();
    t->SetLocalPosition(r.ObjectPosition);
    t->SetLocalScale(r.ObjectScale);
    t->SetLocalEulerAngles(r.EularAngles);
    // Back as it was removed: fabrics, prices, saved line; then its ids.
    if (r.kept) GiveBack(made.get(), *r.kept);
    // Set after GiveBack, because the kept text is read over the whole record. Adopting the old
    // instance id lets the older Movement and AddMaterial entries on the stacks find this new
    // object.
    if (auto* rec = RecordOf(made.get())) {
        rec->ObjectID = r.ObjectID;
        rec->AdoptInstanceId(r.instanceId);
    }
    // Comes after GiveBack, since it chooses by material name and has to see the materials that
    // were put back.
    MaterialAdjustments(made.get());
    // A removed opening had closed its wall; back in place, it cuts it again.
    if (auto* wall = made->GetComponent<OnWall>(); wall && wall->needHole) wall->Placed();
    // Checked again because the calls above act on the object; one on its way out gets no inverse
    // and is not counted.
    if (!made || made->IsDestroyRequested()) {
        done();
        co_return;
    }
    // The deletion counted it out; back in the room, it counts again.
    if (GUIScript* gui = Gui(); gui && undoing) ++gui->ObjectCount;
    // Put straight on the stack opposite to the one the entry came from. Going through Push would
    // clear the redo stack in the middle of a series of undos or redos.
    Entry inverse{"AddObject", made.get(), r.ObjectCode};
    inverse.ObjectID = r.ObjectID;
    inverse.instanceId = r.instanceId;
    (undoing ? redoStack : undoStack).push_back(std::move(inverse));
    platform::AssetCache::Get().UnloadUnusedAssets();
    done();
}

platform::Routine<> ApplicationHistoryStack::MoveObject(Entry r) {
    GameObject* product = FindProduct(r);
    if (!product) co_return;
    // The product may be destroyed during the waits below, so it is reached through a Ref from
    // then on.
    Ref<GameObject> ref(product);
    // An opening closes the wall it leaves and cuts the one it comes back to, as a drag does.
    auto* wall = product->GetComponent<OnWall>();
    // Decided once, before the move, so that closing the old place and cutting the new one go
    // together.
    const bool opening = wall && wall->needHole;
    if (opening) wall->Taken();
    product->transform()->SetLocalPosition(r.FirstPosition);
    co_await platform::WaitForEndOfFrame{};
    if (!ref) co_return;
    // Set a frame's end after the position. For an opening, both must stand before Placed is
    // called.
    ref->transform()->SetLocalEulerAngles(r.EularAngles);
    if (!opening) co_return;
    // The pieces the close destroyed are gone only after this frame.
    co_await platform::WaitForNextFrame{};
    // The component is looked up again, since the pointer from before the waits may no longer
    // hold.
    if (ref && !ref->IsDestroyRequested())
        if (auto* moved = ref->GetComponent<OnWall>()) moved->Placed();
}

platform::Routine<> ApplicationHistoryStack::ChangeMaterial(Entry r) {
    // Resolved before the download and held by a Ref; it is tested again once the waits are over.
    Ref<GameObject> target(Alive(r.target) ? r.target.get() : FindProduct(r));
    // The code as the load reads it: the package of the store's texture entry it names.
    std::string code = r.OldMaterialCode;
    std::int32_t version = 1;
    bool known = false;
    // Node and ObjectURL are read unchecked, so FindSavedTexture must return only entries that
    // have both. From here on code is the package and no longer the texture's saved code.
    if (MorvelaTreeNode* entry = GUIScript::FindSavedTexture(code)) {
        code = *entry->Node->ObjectURL;
        version = entry->Node->Version;
        known = true;
    }
    std::shared_ptr<platform::Material> material;
    // An entry known to the store is fetched whatever its name looks like. Otherwise an empty code
    // or a picture path names no package, and the kept material is used.
    if (known || (!code.empty() && code.find(".jpg") == std::string::npos && code.find(".png") == std::string::npos)) {
        const std::string address = code.find("http") != std::string::npos
                                        ? code
                                        : Assets::MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION() + code +
                                              Assets::MorvelaConfiguration::PackageSuffix;
        auto fetch = platform::AssetCache::Get().Fetch(address, version);
        while (!fetch->IsDone()) co_await platform::WaitForNextFrame{};
        // A package already loaded answers "already" with itself; the last material wins.
        if (auto package = fetch->Package(); package && !package->materials().empty())
            material = package->materials().back();
    }
    // A look that is no package (the model's own material) comes back as it was kept, and
    // the part is left without a stored code, as before the drop.
    const bool ownLook = !material && !known && r.oldMaterial;
    // This also covers a package that could not be loaded. If the store knows the texture or the
    // code, ownLook is false there and the parts keep a stored code, although the material is the
    // kept one.
    if (!material) material = r.oldMaterial;
    // Tested only now, because the product could have gone while the package was loading.
    if (!target) co_return;
    if (!material) {
        platform::Log::Warning("Geri alınacak doku bulunamadı: " + r.OldMaterialCode);
        co_return;
    }
    auto renderers = RenderersOf(target.get());
    for (int index : r.ChildIndexes) {
        // The renderer list may be shorter than when the indexes were recorded; those that no
        // longer fit are passed over.
        if (index < 0 || index >= static_cast<int>(renderers.size())) continue;
        GameObject* part = renderers[index]->gameObject();
        MaterialConvertion::ChangeMaterial(part, material, -1);
        auto* changed = part->GetComponent<MaterialChanged>();
        if (!changed) changed = part->AddComponent<MaterialChanged>();
        // Clearing the address keeps a later save or deletion from naming a texture that the part
        // does not wear.
        if (ownLook) {
            changed->materialURL.reset();
        } else {
            changed->materialURL = code;
            changed->Changed = true;
        }
    }
    if (auto* rec = RecordOf(target.get())) rec->rengi = code;
    // Uses the resolved code, since the search goes by the package. A code that no tree entry has
    // leaves the price alone.
    PriceOfTexture(target.get(), code);
}

// Prepares a product made from its package for the room: see-through and reflecting materials, a
// shadow material of its own, and the record's flags. It works on direct children only and does
// without the GUI script or the record when they are absent.
void ApplicationHistoryStack::MaterialAdjustments(GameObject* object) {
    if (!object) return;
    auto* record = RecordOf(object);
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr;
    for (int i = 0; i < object->transform()->childCount(); ++i) {
        GameObject* child = object->transform()->GetChild(i)->gameObject();
        if (auto* mesh = child->GetComponent<platform::MeshRenderer>())
            if (auto m = mesh->material()) {
                // Switches the material to see-through drawing. Of the three alpha keywords only
                // the premultiplied one stays on, and depth writing is turned off so that the pane
                // does not hide what is drawn behind it later.
                if (m->name.find("cam") != std::string::npos) {
                    m->SetFloat("_Mode", 3);
                    m->SetInt("_SrcBlend", 1);
                    m->SetInt("_DstBlend", 10);
                    m->SetInt("_ZWrite", 0);
                    m->DisableKeyword("_ALPHATEST_ON");
                    m->DisableKeyword("_ALPHABLEND_ON");
                    m->EnableKeyword("_ALPHAPREMULTIPLY_ON");
                    m->SetRenderQueue(3000);
                }
                // Tested apart from "cam": a name holding both "cam" and "glass" gets both
                // treatments, while one with "cam" alone falls to the branch that turns reflection
                // probes off.
                if (m->name.find("ayna") != std::string::npos || m->name.find("glass") != std::string::npos) {
                    auto* probe = child->AddComponent<platform::ReflectionProbe>();
                    probe->mode = platform::ReflectionProbeMode::Custom;
                    // Without the GUI script the probe is still added, but has no picture to
                    // reflect.
                    if (gui) probe->customBakedTexture = gui->CubeMap;
                    probe->size = {5, 5, 5};
                    probe->hdr = false;
                    probe->shadowDistance = 0;
                    probe->cullingMask = 0;
                    m->SetFloat("_Glossiness", 0.9f);
                    m->SetFloat("_Metallic", 0.6f);
                } else {
                    mesh->reflectionProbeUsage = platform::ReflectionProbeUsage::Off;
                }
            }
        if (auto* projector = child->GetComponent<platform::Projector>();
            projector && projector->material && !Assets::MorvelaConfiguration::ARMode) {
            // Each product gets its own copy, so changing one shadow leaves the others alone. The
            // shader comes from the GUI's ShadowMaterial when there is one; the property values
            // come from the projector's material in both cases.
            std::shared_ptr<platform::Material> shadow =
                gui && gui->ShadowMaterial ? std::make_shared<platform::Material>(gui->ShadowMaterial->shader())
                                           : std::make_shared<platform::Material>(*projector->material);
            shadow->CopyPropertiesFromMaterial(*projector->material);
            // The suffix lies between 0 and 9999. It helps to tell copies apart but can repeat, so
            // it must not serve as a key.
            shadow->name = projector->material->name + std::to_string(std::rand() % 10000);
            projector->material = shadow;
            if (record) {
                record->ShadowedObject = true;
                // With several projectors the last one's index remains.
                record->ChildIndex = i;
            }
            // Hidden after its index is noted, so the record still points to the shadow while
            // shadows are switched off.
            if (gui && gui->ShadowToggle && !gui->ShadowToggle->isOn()) child->SetActive(false);
        }
    }
    if (record) {
        record->selectable = true;
        record->positioned = true;
    }
    if (auto* box = object->GetComponent<platform::BoxCollider>()) box->isTrigger = false;
}

// Called whenever busy changes. Either button may be unset or lack a Button component; the other
// is still updated.
void ApplicationHistoryStack::ShowBusy() {
    for (auto* b : {UndoButton.get(), RedoButton.get()})
        if (auto* button = b ? b->GetComponent<platform::Button>() : nullptr) button->interactable = !busy;
}

void ApplicationHistoryStack::Update() {
    platform::InputSystem& input = platform::InputSystem::Get();
    if (!input.KeyHeld(platform::KeyCode::LeftControl)) return;
    // Reacts to the frame in which the key goes down, so holding it makes a single step. If both
    // keys go down together, undo wins.
    if (input.KeyWentDown(platform::KeyCode::Z)) Undo();
    else if (input.KeyWentDown(platform::KeyCode::Y)) Redo();
}
