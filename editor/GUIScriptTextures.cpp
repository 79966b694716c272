// Texture cards dragged over the room: the floating preview, the drop rules by layer and
// texture kind, converting the surface and recording the change, hand-set tiling, the
// floor's quarter turn and the material picker.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/ApplicationHistoryStack.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/GUIScript.h"
#include "platform/culture/Culture.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/InputField.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "projects/Repository.h"
#include "room/ObjectGestures.h"
#include "room/TBOrbit.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::RaycastHit;
using platform::Vector2;

namespace {

// Physics layers decide how DropTexture treats a surface: it tests the hit object's layer against
// these values, and a layer outside them takes no texture.
constexpr int kBodyLayer = 9;
constexpr int kWallLayer = 10;
// Layers 11 to 20 stand for the ten fabric slots 0 to 9 of a product, so the slot is the layer
// minus 11. A part on layer 13 is slot 2. Moving either bound means changing the cases in
// FabricList as well.
constexpr int kFirstSlotLayer = 11;
constexpr int kLastSlotLayer = 20;
constexpr int kFloorLayer = 29;

// Without a collider the result is -1, which equals none of the layer constants, so such a hit
// fails the layer tests.
int LayerOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject()->layer() : -1; }

// Looks at the object and its direct children, not deeper. The result is null when neither level
// has a renderer, and callers must test for that.
platform::Renderer* OwnOrFirstChildRenderer(GameObject* g) {
    if (auto* r = g->GetComponent<platform::Renderer>()) return r;
    platform::Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* r = t->GetChild(i)->gameObject()->GetComponent<platform::Renderer>()) return r;
    return nullptr;
}

// The name of a material without the engine's instance suffix: up to its first blank.
std::string BareName(const std::string& name) { return name.substr(0, name.find(' ')); }

bool IsWallObject(const GameObject* g) { return g->CompareTag("Wall") || g->CompareTag("CustomRoomWall"); }

// The placed product (or wall product) record above a part; the wall boxes' own
// contact-rule records are no product.
ObjectProperties* ProductAbove(GameObject* g) {
    // The climb starts at g itself, so a product hung below a wall is found before the wall ends
    // the search. A bare wall ends it at once with null.
    for (platform::Transform* t = g->transform(); t; t = t->parent()) {
        GameObject* o = t->gameObject();
        if (IsWallObject(o)) return nullptr;
        if (auto* r = o->GetComponent<ObjectProperties>()) return r;
    }
    return nullptr;
}

// Returns a reference into the product's own record, so it must not outlive the product. An unset
// list is an empty optional, which the caller has to test. Slot 9 and any number outside 0 to 8
// share the default case.
const std::optional<std::string>& FabricList(const ObjectProperties& p, int slot) {
    switch (slot) {
    case 0: return p.kumasAtilabilir_KumasIsımleri;
    case 1: return p.kumasAtilabilir1_KumasIsımleri;
    case 2: return p.kumasAtilabilir2_KumasIsımleri;
    case 3: return p.kumasAtilabilir3_KumasIsımleri;
    case 4: return p.kumasAtilabilir4_KumasIsımleri;
    case 5: return p.kumasAtilabilir5_KumasIsımleri;
    case 6: return p.kumasAtilabilir6_KumasIsımleri;
    case 7: return p.kumasAtilabilir7_KumasIsımleri;
    case 8: return p.kumasAtilabilir8_KumasIsımleri;
    default: return p.kumasAtilabilir9_KumasIsımleri;
    }
}

// Hepsi matches whichever kind is asked for. A null record matches nothing, so a card without
// texture data is refused unless the caller allows for it separately.
bool KindIs(const TextureProperties* r, DokuEnum kind) {
    return r && (r->Dokular == DokuEnum::Hepsi || r->Dokular == kind);
}

// Null when the scene has no history object; the texture change then goes ahead without being
// recorded.
ApplicationHistoryStack* History() {
    GameObject* g = GameObject::Find("ApplicationHistory");
    return g ? g->GetComponent<ApplicationHistoryStack>() : nullptr;
}

// A non-null result means the optional holds bytes, which is why callers may dereference twice
// without another test. It points into the DirectoryHandler, so copy the bytes rather than keep
// the pointer.
const std::optional<std::vector<std::uint8_t>>* WallPictureBytes() {
    GameObject* g = GameObject::Find("DirectoryPanel");
    auto* d = g ? g->GetComponent<DirectoryHandler>() : nullptr;
    return d && d->WallTexture ? &d->WallTexture : nullptr;
}

// Walks depth first, parent before children, and skips inactive children with all that lies under
// them. The position in this list is what the history stores as a child index, so changing the
// order or the active test changes what recorded indexes refer to. The active state of g itself is
// not tested.
void ListRenderers(GameObject* g, std::vector<platform::Renderer*>& out) {
    if (auto* r = g->GetComponent<platform::Renderer>()) out.push_back(r);
    platform::Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* c = t->GetChild(i)->gameObject();
        if (c->activeSelf()) ListRenderers(c, out);
    }
}

// Reuses an existing record so that a part keeps one MaterialChanged however often it is
// retextured.
MaterialChanged* LookRecord(GameObject* g) {
    auto* m = g->GetComponent<MaterialChanged>();
    return m ? m : g->AddComponent<MaterialChanged>();
}

std::string TwoDecimals(double v) {
    // Halves to even: the default floating-point rounding mode of printf.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string OneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

// Starts a texture drag. Touch control and the orbit camera are quieted first so that the same
// pointer movement does not also move products or turn the view, then the material is held in
// tasiyici until DropTexture uses and clears it.
void GUIScript::ClickTexture(std::shared_ptr<platform::Material> material) {
    if (touchControlScript) touchControlScript->SetEnabled(false);
    if (TBOrbit* orbit = Orbit()) {
        orbit->yawSensitivity = 0;
        orbit->pitchSensitivity = 0;
        orbit->allowPinchZoom = false;
        orbit->allowPanning = false;
    }
    tasiyici = std::move(material);
}

// Clones the card as the floating preview. The card itself is kept in selectedTextureGO, whose
// record DropTexture checks, while the clone goes to InstantiatedPreviewImg, whose record
// ApplySelectedTexture reads when it is given none.
void GUIScript::TexturePreview(GameObject* card) {
    if (!card) return;
    selectedTextureGO = card;
    platform::Transform* source = card->transform();
    GameObject* preview = platform::Instantiate(*card, source->position(), source->rotation());
    std::string name = preview->name();
    // Cloning a clone can stack the suffix, so the loop runs until none is left; 7 is the length
    // of "(Clone)".
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    preview->SetName(name);
    if (InGameGUIGO) preview->transform()->SetParent(InGameGUIGO->transform(), true);
    // Set after the parent, so the local scale ends at one half whatever reparenting did to it.
    preview->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    InstantiatedPreviewImg = preview;
    // A gesture that makes more previews than there are slots reuses the oldest one.
    if (index >= kPreviewSlots || index < 0) index = 0;
    // The slot may still hold a preview from an earlier round. It is destroyed before being
    // overwritten, as the array is how that object is still reached.
    auto& slot = InstantiatedPreviewImgArray[static_cast<size_t>(index)];
    if (slot) platform::Object::Destroy(slot.get());
    slot = preview;
    ++index;
}

// Three outcomes matter to the caller: without an input field the stored bumpValue_ is used, an
// empty text gives -1, and other text is parsed by the current culture, so the accepted decimal
// sign depends on it. An empty optional makes ApplySelectedTexture stop.
std::optional<float> GUIScript::ReadBumpValue() const {
    GameObject* g = GameObject::Find("BumpValue");
    auto* field = g ? g->GetComponent<platform::InputField>() : nullptr;
    if (!field) return bumpValue_;
    const std::string text = field->text();
    if (text.empty()) return -1.f;
    return platform::Culture::Current().ParseFloat(text);
}

// Finds the surface under the pointer, checks that its layer accepts this kind of texture, and
// hands it to applyTexture. The paths out of here go through clear, so a refused drop leaves no
// material behind for the next one.
void GUIScript::DropTexture(Vector2 pointer) {
    platform::Camera* cam = platform::Camera::main();
    auto clear = [this] {
        tasiyici = nullptr;
        selectedTextureGO = nullptr;
    };
    if (!cam) return clear();
    auto hits = platform::Physics::RaycastAll(cam->ScreenPointToRay({pointer.x, pointer.y, 0}),
                                              platform::Physics::Infinity, icerdekiLayerlar);
    if (hits.empty()) return clear();
    // Sorted on a copy, nearest first; a stable sort keeps hits at equal distance in the order the
    // raycast gave them.
    auto sorted = hits;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // A wall nearest to the camera gives way to what is behind it, so a product can be reached
    // through it. With hits wall, body, floor the target becomes the body. A wall that is the
    // single hit stays the target.
    if (sorted.size() >= 2 && LayerOf(sorted.front()) == kWallLayer) sorted.erase(sorted.begin());
    RaycastHit target = sorted.front();
    // A custom wall behind a product still takes the texture: the last one hit wins.
    for (const auto& h : hits)
        if (LayerOf(h) == kWallLayer && !h.collider->gameObject()->CompareTag("Wall")) target = h;

    GameObject* surface = target.collider->gameObject();
    TextureProperties* record = selectedTextureGO ? selectedTextureGO->GetComponent<TextureProperties>() : nullptr;
    // A drop needs a held material, a dragged card and a renderer on the hit object itself; a
    // renderer on a child does not count here.
    const bool ready = tasiyici && selectedTextureGO && surface->GetComponent<platform::Renderer>();
    const int layer = surface->layer();
    if (layer >= kFirstSlotLayer && layer <= kLastSlotLayer) {
        ObjectProperties* product = ProductAbove(surface);
        // There are two levels of absence: the pointer is null without a product, and the optional
        // it points to is empty when the slot has no fabric list. Both refuse the drop, as does a
        // card without a KartelaKodu.
        const auto* list = product ? &FabricList(*product, layer - kFirstSlotLayer) : nullptr;
        if (record && record->KartelaKodu && list && *list && list->value().find(*record->KartelaKodu) != std::string::npos) {
            if (ready) applyTexture(target);
        }
    } else if (layer == kBodyLayer) {
        if (ready && KindIs(record, DokuEnum::Nesne)) applyTexture(target);
    } else if (layer == kWallLayer) {
        // Walls also accept a card with no texture record, which is how a material taken with the
        // picker can be dropped on them. Body and floor surfaces insist on a record of the right
        // kind.
        if (ready && (!record || KindIs(record, DokuEnum::Duvar))) applyTexture(target);
    } else if (layer == kFloorLayer) {
        if (ready && KindIs(record, DokuEnum::Zemin)) applyTexture(target);
    }
    // Must come after the branches, since applyTexture still reads tasiyici.
    clear();
}

// Applies the held material to one surface or to all objects tagged Wall, then switches scene
// dragging and the orbit back on. That last part also runs when there is no surface or the loading
// panel is showing, so a skipped drop does not leave the controls off.
void GUIScript::applyTexture(const RaycastHit& hit) {
    GameObject* surface = hit.collider ? hit.collider->gameObject() : nullptr;
    if (surface && !(LoadingPanel && LoadingPanel->activeInHierarchy())) {
        if (surface->CompareTag("Wall") && ApplyToAllWalls) {
            // Every wall gets a separate ApplySelectedTexture call, so the old code and old look
            // are read wall by wall before that wall changes.
            for (GameObject* wall : GameObject::FindGameObjectsWithTag("Wall")) ApplySelectedTexture(wall, nullptr, nullptr);
        } else {
            ApplySelectedTexture(surface, nullptr, nullptr);
        }
        if (surface->CompareTag("CustomRoomWall"))
            if (auto* r = surface->GetComponent<platform::Renderer>())
                if (auto m = r->material()) {
                    // Runs after the texture is applied because it multiplies the tiling now on
                    // the wall. A tiling of 1 by 1 on a wall with local x scale 4 becomes 4 by
                    // 1.96.
                    Vector2 t = m->mainTextureScale();
                    m->SetMainTextureScale({t.x * surface->transform()->localScale().x, t.y * 1.96f});
                }
    }
    if (GameObject* objects = GameObject::Find("SceneObjects"))
        if (auto* drag = objects->GetComponent<platform::DragRecognizer>()) drag->SetEnabled(true);
    if (TBOrbit* orbit = Orbit()) orbit->SetEnabled(true);
}

// Changes the look of a part and records it for undo. It works in a fixed order: read the bump
// value, settle material and record, capture the old code and look, then change the surface.
// Capturing later would store the new look as the old one. Null source and record mean the held
// material and the preview's record.
void GUIScript::ApplySelectedTexture(GameObject* target, std::shared_ptr<platform::Material> source,
                                     TextureProperties* record) {
    if (!target) return;
    // A bump text that is no number stops the drop before anything changes.
    const std::optional<float> bump = ReadBumpValue();
    if (!bump) return;
    if (!record && InstantiatedPreviewImg) record = InstantiatedPreviewImg->GetComponent<TextureProperties>();
    ObjectProperties* product = ProductAbove(target);
    OnWall* wallProduct = nullptr;
    // Unlike ProductAbove, this climb passes over walls and goes on, stopping at the first OnWall
    // found on an object that is not a wall.
    for (platform::Transform* t = target->transform(); t && !wallProduct; t = t->parent())
        if (!IsWallObject(t->gameObject())) wallProduct = t->gameObject()->GetComponent<OnWall>();
    platform::Renderer* own = OwnOrFirstChildRenderer(target);
    std::shared_ptr<platform::Material> M = own ? own->material() : nullptr;
    // A given source replaces the held material for good, not just for this call; DropTexture
    // clears it afterwards.
    if (source) tasiyici = std::move(source);
    if (!tasiyici) return;

    // One code is stored for a look: the texture's package name, which every load
    // resolves through the store's texture tree. A picked material has no record: its
    // name is its texture code, which the load resolves too.
    const std::string newCode = tasiyici->name == "WallTexture"               ? std::string("WallTexture")
                                : record && record->MaterialAddress && !record->MaterialAddress->empty()
                                    ? *record->MaterialAddress
                                    : BareName(tasiyici->name);
    // Undoing must bring back the part's former look: its last recorded code, or the
    // material it showed.
    std::optional<std::string> oldCode;
    if (auto* look = target->GetComponent<MaterialChanged>(); look && look->materialURL && !look->materialURL->empty())
        oldCode = look->materialURL;
    else if (M)
        oldCode = BareName(M->name);
    // The shown look itself, for a code that names no package; a copy, since the
    // detail-map conversion edits the part's material in place.
    std::shared_ptr<platform::Material> oldLook = M ? std::make_shared<platform::Material>(*M) : nullptr;
    std::int32_t objectId = 0;
    if (product) {
        // Stored on the product as well as on the part, so after drops on several parts the
        // product holds the code of the latest one.
        product->rengi = newCode;
        objectId = product->ObjectID;
        if (objectId == 0 && wallProduct) objectId = wallProduct->ObjectID;
    }

    std::vector<int> childIndexes;
    GameObject* owner = nullptr;
    // Captures by reference and reads childIndexes and owner when called, so both must be filled
    // in before the call. The body and hand-set tiling cases leave them empty and null. Without a
    // known old code, the new one is recorded in its place.
    auto record_history = [&] {
        if (auto* h = History())
            h->AddMaterial(oldCode.value_or(newCode), newCode, childIndexes, objectId, owner, oldLook, tasiyici);
    };
    const auto* pictureBytes = WallPictureBytes();

    // Without a record, or with the toggle off, the whole material is converted; with the toggle
    // on, just the picture, colour, tiling and offset of the part's present material are set.
    if (!record || !record->useTilingToggle) {
        MaterialConvertion::ChangeMaterial(target, tasiyici, *bump);
        // A body part changes alone, so its entry needs no owner or child indexes and the parts
        // around it are left as they are.
        if (target->layer() == kBodyLayer) {
            MaterialChanged* look = LookRecord(target);
            look->materialURL = newCode;
            look->Changed = true;
            record_history();
            return;
        }
        platform::Transform* parent = target->transform()->parent();
        owner = parent ? parent->gameObject() : target;
        // The owner is normally the parent, but a grandparent whose name contains "Group" takes
        // its place, which widens the change to same-layer parts across that group. A part without
        // a parent is its own owner.
        if (parent && parent->parent() && parent->parent()->gameObject()->name().find("Group") != std::string::npos)
            owner = parent->parent()->gameObject();
        std::vector<platform::Renderer*> renderers;
        ListRenderers(owner, renderers);
        if (target->CompareTag("Wall")) {
            // The wall's place among the owner's renderers is found by name, so siblings sharing
            // the name are all listed.
            for (size_t i = 0; i < renderers.size(); ++i)
                if (renderers[i]->gameObject()->name() == target->name()) childIndexes.push_back(static_cast<int>(i));
            record_history();
            MaterialChanged* look = LookRecord(target);
            // The colour strings are emptied so the record describes the texture alone and not an
            // earlier paint colour.
            look->colorStringRed.reset();
            look->colorStringGreen.reset();
            look->colorStringBlue.reset();
            look->materialURL = newCode;
            look->Changed = true;
            // The picture bytes are copied into the record just for the WallTexture material; for
            // other textures they are dropped, so an old picture does not stay with the new code.
            if (tasiyici->name == "WallTexture" && pictureBytes) {
                look->WallImageCode = **pictureBytes;
            } else {
                look->WallImageCode.reset();
            }
            return;
        }
        for (size_t i = 0; i < renderers.size(); ++i) {
            GameObject* part = renderers[i]->gameObject();
            // Parts on the target's layer belong to the same slot, so they change together, and
            // the index kept is the position in the full list, not among the matches. With layers
            // 11, 12, 11 and a target on 11, the indexes are 0 and 2.
            if (part->layer() != target->layer()) continue;
            MaterialConvertion::ChangeMaterial(part, tasiyici, *bump);
            childIndexes.push_back(static_cast<int>(i));
            MaterialChanged* look = LookRecord(part);
            if (pictureBytes && part->layer() == kWallLayer) look->WallImageCode = **pictureBytes;
            look->materialURL = newCode;
            look->Changed = true;
        }
        record_history();
        return;
    }

    // Hand-set tiling.
    record_history();
    // The own material is edited in place from here on, so a part without one has nothing to set.
    if (!M) return;
    M->SetMainTexture(tasiyici->mainTexture());
    M->SetColor(platform::Color::white());
    const float v = tilingSlider ? tilingSlider->value() : 10.f;
    const Vector2 carried = tasiyici->mainTextureScale();
    // The slider counts in tenths, with 10 as neutral. At 25 a carried tiling of 2 by 1 becomes 5
    // by 2.5; at 10, or without a slider, the carried tiling is used unchanged.
    M->SetMainTextureScale(v != 10.f ? Vector2(v / 10 * carried.x, v / 10 * carried.y) : carried);
    M->SetMainTextureOffset({offsetXSlider ? offsetXSlider->value() : 0.f, offsetYSlider ? offsetYSlider->value() : 0.f});
}

// Turns a saved code into a texture node by trying package address, texture code and card code in
// that order. A node without an ObjectURL counts as no match and lets the next lookup try. Null
// means nothing usable was found, or the store has no tree yet.
MorvelaTreeNode* GUIScript::FindSavedTexture(const std::string& code) {
    if (code.empty()) return nullptr;
    // The whole texture tree of the store, not the panel's (which a fabric filter narrows).
    Repository* store = Repository::Find();
    const MorvelaTreeNode* tree = store ? store->State().MorvelaTextureLibraryTree.get() : nullptr;
    if (!tree) return nullptr;
    auto usable = [](MorvelaTreeNode* n) { return n && n->Node && n->Node->ObjectURL && !n->Node->ObjectURL->empty(); };
    if (MorvelaTreeNode* n = MorvelaTreeNode::findTextureNodeURL(tree, code); usable(n)) return n;
    // Earlier saves wrote the texture code or, on product parts, the swatch-card code.
    if (MorvelaTreeNode* n = MorvelaTreeNode::findNode(tree, code); usable(n)) return n;
    if (MorvelaTreeNode* n = MorvelaTreeNode::findNodeWithChard(tree, code); usable(n)) return n;
    return nullptr;
}

// Builds a new holder object with a texture record on every call, including for a code that is not
// found.
GameObject* GUIScript::GetTexture(const std::string& code) {
    MorvelaTreeNode* node = FindSavedTexture(code);
    GameObject* holder = GameObject::Create("TextureHolder");
    auto* texture = holder->AddComponent<TextureProperties>();
    if (!node) {
        // The unresolved code is kept as the address, so it is carried along rather than lost.
        texture->MaterialAddress = code;
        return holder;
    }
    const auto& r = *node->Node;
    texture->urunSayfaURL = r.ObjectURL;
    texture->MaterialAddress = r.ObjectURL;
    // The node's own ID takes precedence; the ID inside its data is the fallback when that one is
    // unset.
    texture->kodu = node->ID ? node->ID : r.ID;
    texture->dokuAdi = r.Name;
    texture->KartelaKodu = r.ChardCode;
    texture->Dokular = static_cast<decltype(texture->Dokular)>(r.Textures);
    texture->Version = r.Version;
    return holder;
}

// Keeps the pattern at its real size when a wall product is resized, by scaling the tiling along
// the changed side with the ratio of new to old size. It needs a material, an OnWall record, the
// gesture state on the camera and ObjectLastSize; if one is absent the tiling stays.
void GUIScript::ChangeObjectTailingProperties(GameObject* product) {
    if (!product) return;
    platform::Renderer* r = product->GetComponent<platform::Renderer>();
    if (!r)
        if (auto list = product->GetComponentsInChildren<platform::Renderer>(); !list.empty()) r = list.front();
    std::shared_ptr<platform::Material> M = r ? r->material() : nullptr;
    auto* wall = product->GetComponent<OnWall>();
    if (!M || !wall) return;
    // The size noted before the resize is preferred; otherwise the original size is converted from
    // metres to whole centimetres, cutting off fractions, so 2.5 becomes 250.
    if (sizeBeforeResize_) {
        ObjectFirstSize = sizeBeforeResize_;
    } else {
        auto cm = [](float metres) { return static_cast<std::int32_t>(metres * 100); };
        ObjectFirstSize = IntVector(cm(wall->originalSize.x), cm(wall->originalSize.y), cm(wall->originalSize.z));
    }
    GameObject* camera = MainCamera ? MainCamera.get() : GameObject::Find("Main Camera");
    auto* gestures = camera ? camera->GetComponent<ObjectGestures>() : nullptr;
    if (!gestures || !ObjectLastSize) return;
    // The basis is the tiling the part shows now over the size it had before the resize;
    // a zero basis keeps the tiling rather than making it 0, NaN or infinite.
    const Vector2 t = M->mainTextureScale();
    // One axis is handled per call, and width wins if both flags are set. A tiling of 2 on a width
    // going from 200 to 300 becomes 3, while the other axis keeps its value.
    if (gestures->IsObjectWidth) {
        if (ObjectFirstSize->Width == 0 || t.x == 0) return;
        M->SetMainTextureScale({t.x * ObjectLastSize->WidthToFloat() / ObjectFirstSize->WidthToFloat(), t.y});
    } else if (gestures->IsObjectHeight) {
        if (ObjectFirstSize->Height == 0 || t.y == 0) return;
        M->SetMainTextureScale({t.x, t.y * ObjectLastSize->HeightToFloat() / ObjectFirstSize->HeightToFloat()});
    }
}

// Turns a row-by-row grid of w by h into one of h by w: column x becomes row x, and the row order
// is reversed within it. With w 3 and h 2, the pixel at x 2, y 0 moves from index 2 to 2 * 2 + 1 =
// 5. Four turns, swapping w and h each time, restore the grid. Too few input pixels give a
// default-filled grid of full size.
std::vector<platform::Color32> GUIScript::rotateTextureGrid(const std::vector<platform::Color32>& pixels, int w, int h) {
    std::vector<platform::Color32> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (pixels.size() < out.size()) return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(x) * h + (h - 1 - y)] = pixels[static_cast<size_t>(y) * w + x];
    return out;
}

// Works on a new texture, since the turned picture has width and height exchanged; the source
// image is left untouched. A floor without a readable Texture2D is skipped.
void GUIScript::RotateFloor() {
    GameObject* floor = GameObject::Find("floor");
    auto* r = floor ? floor->GetComponent<platform::Renderer>() : nullptr;
    std::shared_ptr<platform::Material> m = r ? r->material() : nullptr;
    auto image = m ? std::dynamic_pointer_cast<platform::Texture2D>(m->GetTexture("_MainTex")) : nullptr;
    if (!image) return;
    const int w = image->width(), h = image->height();
    auto turned = std::make_shared<platform::Texture2D>(h, w, platform::TextureFormat::RGBA32, false);
    turned->SetPixels32(rotateTextureGrid(image->GetPixels32(), w, h));
    turned->Apply();
    turned->name = image->name;
    m->SetTexture("_MainTex", turned);
    // The tiling axes are exchanged along with the picture, so a floor tiled 4 by 2 becomes 2 by
    // 4.
    const Vector2 s = m->GetTextureScale("_MainTex");
    m->SetTextureScale("_MainTex", {s.y, s.x});
}

void GUIScript::SetSliderValueText() {
    if (!tilingSlider || !sliderValueText) return;
    const float v = tilingSlider->value();
    // Shows the same factor that hand-set tiling multiplies by, so a slider at 25 reads 2.50.
    if (v != 10.f) sliderValueText->text = TwoDecimals(static_cast<double>(v) / 10.0);
}

void GUIScript::SetSliderXValueText() {
    if (offsetXSlider && sliderXValueText) sliderXValueText->text = OneDecimal(offsetXSlider->value());
}

void GUIScript::SetSliderYValueText() {
    if (offsetYSlider && sliderYValueText) sliderYValueText->text = OneDecimal(offsetYSlider->value());
}

// Writes the toggle into the record of the card whose info is open. ApplySelectedTexture later
// reads that flag from the preview's record to choose between full conversion and hand-set tiling.
void GUIScript::SetUseTilingToggle() {
    if (!openedInfoTextureGO || !useTilingToggle) return;
    if (auto* r = openedInfoTextureGO->GetComponent<TextureProperties>()) r->useTilingToggle = useTilingToggle->isOn();
}

// Shows the picked material on the button and makes the button draggable like a texture card. The
// material must not be null, which the callers check. Each call adds one more drag entry;
// ClearPickMaterial is what empties the list.
void GUIScript::SetPickedLook(GameObject* button, const std::shared_ptr<platform::Material>& picked) {
    if (!button) return;
    if (auto* image = button->GetComponent<platform::Image>()) {
        if (auto tex = std::dynamic_pointer_cast<platform::Texture2D>(picked->mainTexture()))
            image->sprite = platform::Sprite::Create(tex, {0, 0, 104, 104}, {0.5f, 0.5f});
        image->color = platform::Color::white();
    }
    auto tex = picked->mainTexture();
    GetTexture(tex ? tex->name : std::string());
    auto* trigger = button->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = button->AddComponent<platform::EventTrigger>();
    // The handler stays on the button after this call returns, so it holds references it can test
    // instead of bare pointers.
    platform::Ref<GUIScript> self(this);
    platform::Ref<GameObject> source(button);
    trigger->AddEntry(platform::EventTriggerType::BeginDrag, [self, source](platform::BaseEventData&) {
        if (!self || !source) return;
        // MaterialPicked is read when the drag begins, not captured here, so the drag carries the
        // pick in force at that moment.
        self->tasiyici = self->MaterialPicked;
        self->TexturePreview(source.get());
        if (GameObject* preview = self->InstantiatedPreviewImg.get()) {
            auto* own = preview->GetComponent<TextureProperties>();
            if (!own) own = preview->AddComponent<TextureProperties>();
            // These two settings steer ApplySelectedTexture: the toggle off selects full
            // conversion, and no address makes it store the material's bare name. A picked "Oak
            // (Instance)" is thus stored as "Oak".
            own->useTilingToggle = false;
            own->MaterialAddress.reset();
        }
    });
}

namespace {

// The material of the last renderer under g (hierarchy order) on a layer above 8.
std::shared_ptr<platform::Material> LastPartMaterial(GameObject* g) {
    std::vector<platform::Renderer*> renderers;
    ListRenderers(g, renderers);
    // Searching from the end gives the last match in the walk order. Layers up to 8 are passed
    // over, which leaves the body, slot, wall and floor layers as candidates.
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it)
        if ((*it)->gameObject()->layer() > 8) return (*it)->material();
    return nullptr;
}

}  // namespace

// With a product selected the material is taken from it at once; otherwise a routine waits for the
// next press and takes it from whatever is hit. In the first case an existing pick is kept until
// ClearPickMaterial removes it.
void GUIScript::PickMaterialSelectedObject(GameObject* button) {
    TouchControl* touch = touchControlScript.get();
    if (!touch || !touch->selectedObject) {
        StartRoutine(GetMaterial());
        return;
    }
    if (MaterialPicked) return;
    MaterialPicked = LastPartMaterial(touch->selectedObject.get());
    if (MaterialPicked) SetPickedLook(button ? button : MaterialPickButton.get(), MaterialPicked);
}

platform::Routine<> GUIScript::GetMaterial() {
    platform::Ref<GUIScript> self(this);
    while (!platform::InputSystem::Get().PointerWentDown()) {
        co_await platform::WaitForNextFrame{};
        // The script may be destroyed while the routine is suspended, so this is tested after each
        // resume before any member is touched.
        if (!self) co_return;
    }
    ClearPickMaterial();
    platform::Camera* cam = platform::Camera::main();
    if (!cam) co_return;
    Vector2 at = platform::InputSystem::Get().PointerPosition();
    RaycastHit hit;
    if (!platform::Physics::Raycast(cam->ScreenPointToRay({at.x, at.y, 0}), hit, platform::Physics::Infinity,
                                    platform::Physics::AllLayers))
        co_return;
    // ClearPickMaterial can return without clearing, for example when no object is selected, so an
    // earlier pick may still stand here and is then kept.
    if (MaterialPicked) co_return;
    MaterialPicked = LastPartMaterial(hit.collider->gameObject());
    if (MaterialPicked) SetPickedLook(MaterialPickButton.get(), MaterialPicked);
}

// Does nothing unless an object is selected and the button exists. Otherwise it drops the pick,
// the drag entries and the button's picture together, so the button cannot start a drag with no
// material behind it.
void GUIScript::ClearPickMaterial() {
    if (!touchControlScript || !touchControlScript->IsObjectSelected || !MaterialPickButton) return;
    MaterialPicked = nullptr;
    if (auto* trigger = MaterialPickButton->GetComponent<platform::EventTrigger>()) trigger->triggers.clear();
    if (auto* image = MaterialPickButton->GetComponent<platform::Image>()) {
        image->sprite = BigColor;
        image->color = {0.4862745f, 0.4862745f, 0.4862745f, 0.28235295f};
    }
}
