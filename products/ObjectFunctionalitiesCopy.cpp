// Copying, repeating and placing next to a reference product.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <random>

#include "catalog/MorvelaConfiguration.h"
#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/SelectionMarkers.h"
#include "products/TouchControl.h"

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

constexpr float kDegToRad = 0.017453292f;
// SelectReferenceObject compares this with the layer of the nearest thing under the pointer, to
// look past a wall to what stands behind it.
constexpr int kWallPhysicsLayer = 10;

// Both ends are inclusive, so the result runs from 0 to 9999 and two calls may return the same
// number. The generator is static and seeded once, on the first call.
int RandomWhole() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 9999)(generator);
}

// Looked up by object name on each call, so no pointer is kept between calls. The result is null
// when the object or its component is absent, and callers test for that.
TouchControl* Touch() {
    GameObject* g = GameObject::Find("SceneObjects");
    return g ? g->GetComponent<TouchControl>() : nullptr;
}

GUIScript* Gui() {
    GameObject* g = GameObject::Find("SCRIPTS");
    return g ? g->GetComponent<GUIScript>() : nullptr;
}

ApplicationHistoryStack* History() {
    GameObject* g = GameObject::Find("ApplicationHistory");
    return g ? g->GetComponent<ApplicationHistoryStack>() : nullptr;
}

// "TR" shows the Turkish text, "EN" the English one, anything else leaves the text.
void Say(platform::Text* t, const char* tr, const char* en) {
    if (!t) return;
    // Read again for each message, so a changed language setting takes effect with the next text
    // shown.
    const std::string dil = platform::StoredSettings::Instance().GetString("Dil");
    if (dil == "TR") t->text = tr;
    else if (dil == "EN") t->text = en;
}

// The colour is set even when the language is neither of the two and the text stays as it was.
void Say(platform::Text* t, const char* tr, const char* en, Color c) {
    Say(t, tr, en);
    if (t) t->color = c;
}

std::string Trim(std::string s) {
    // The parameter is unsigned because std::isspace is undefined for negative values, which bytes
    // of non-ASCII letters can have as plain char.
    auto blank = [](unsigned char ch) { return std::isspace(ch) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

std::string TextOf(const platform::Text* t) {
    return t ? Trim(t->text) : std::string();
}
std::string TextOf(const platform::InputField* f) {
    return f ? Trim(f->text()) : std::string();
}

// Whole text read as a decimal number; empty gives the fallback, anything else unreadable none.
std::optional<float> Decimal(const std::string& s, float fallback) {
    if (s.empty()) return fallback;
    std::string t = s;
    // std::from_chars accepts only a dot as decimal separator, so "2,5" is turned into "2.5"
    // first. A text with both, such as "1.234,5", ends up with two dots and is refused below
    // because reading stops at the second.
    std::replace(t.begin(), t.end(), ',', '.');
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The end check refuses trailing characters, so "12cm" is not taken as 12. The finite check is
    // needed because from_chars also reads "inf" and "nan" as numbers.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> Whole(const std::string& s, int fallback) {
    if (s.empty()) return fallback;
    int v = 0;
    const char* b = s.data();
    // from_chars does not take a leading plus, so it is skipped here. A minus is read normally,
    // which is why callers that need a positive number test the range themselves.
    if (*b == '+') ++b;
    auto [end, ec] = std::from_chars(b, s.data() + s.size(), v);
    // Covers a number too large for int as well as leftovers: "2.5" stops at the dot and gives no
    // value instead of 2.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Without a box collider the result is a box of no size at the object's position, so the distance
// formulas still work and simply add no width for it.
platform::Bounds BoundsOf(GameObject* g) {
    if (auto* box = g ? g->GetComponent<platform::BoxCollider>() : nullptr) return box->bounds();
    return platform::Bounds(g ? g->transform()->position() : Vector3(), Vector3());
}

// A product's box extents along its own width, height and depth: a quarter turn swaps
// the world x and z extents.
Vector3 OwnExtents(GameObject* g, Vector3 world) {
    // The angle is rounded to whole degrees, then folded into 0 to 359. The second modulo deals
    // with negative angles: -90 becomes 270, and 450 becomes 90. Rounding lets a yaw of 89.9999
    // count as a quarter turn.
    const long yaw = ((std::lround(g->transform()->eulerAngles().y) % 360) + 360) % 360;
    if (yaw == 90 || yaw == 270) return {world.z, world.y, world.x};
    // Angles that are not a quarter turn, slanted ones included, keep the world extents as they
    // are.
    return world;
}

void SetTrigger(GameObject* g, bool on) {
    if (auto* box = g ? g->GetComponent<platform::BoxCollider>() : nullptr) box->isTrigger = on;
}

std::string WithoutCopySuffix(std::string name) {
    // The search starts over after each erase, so a copy of a copy loses every suffix:
    // "Chair(Clone)(Clone)" becomes "Chair". The 7 is the length of the suffix.
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    return name;
}

// The order of this list matters: PutColours matches saved colours to materials by position. The
// pointers are for immediate use and own nothing.
std::vector<platform::Material*> MaterialsOf(GameObject* g) {
    std::vector<platform::Material*> out;
    for (auto* r : g->GetComponentsInChildren<platform::Renderer>(true))
        for (const auto& m : r->materials()) out.push_back(m.get());
    return out;
}

void PutColours(GameObject* g, const std::vector<Color>& colours) {
    auto materials = MaterialsOf(g);
    // Stops at the shorter of the two lists, so materials without a saved colour keep the one they
    // have.
    for (size_t i = 0; i < materials.size() && i < colours.size(); ++i) materials[i]->SetColor(colours[i]);
}

// The copy of a tinted product gets the untinted colours and no marker.
void Untint(GameObject* copy, GameObject* source, bool grouping) {
    // Group tint and selection tint are kept by different markers. In grouping mode only the group
    // marker is looked at, and a selection marker stays untouched.
    if (grouping) {
        if (auto* marker = copy->GetComponent<ObjectGrouped>()) {
            PutColours(copy, marker->defaultColor);
            // Removed at once rather than later, because the callers use this copy as the source
            // of the next one, which would otherwise be made with the marker still on it.
            platform::Object::DestroyImmediate(marker);
            if (auto* drag = copy->GetComponent<TBDragToMove>()) drag->grouped = false;
        }
        return;
    }
    if (auto* marker = copy->GetComponent<ObjectSelected>()) {
        auto* own = source ? source->GetComponent<ObjectSelected>() : nullptr;
        // The source's saved colours come first; the marker that came along with the copy serves
        // when the source is null or has no marker of its own.
        PutColours(copy, own ? own->defaultColor : marker->defaultColor);
        platform::Object::DestroyImmediate(marker);
    }
}

// Yaw in radians, as std::cos and std::sin expect.
float Yaw(GameObject* g) {
    return g->transform()->eulerAngles().y * kDegToRad;
}

}  // namespace

// Flips the four buttons between shown and hidden. The current state is taken from the copy button
// itself and from CopyPanelOpen only when that button is absent. All four are then set to the same
// state, even if they differed before. The pressed button's image is opaque while they show and
// faint while they don't.
void ObjectFunctionalities::CopyAndPosition(GameObject* button) {
    const bool shown = CopyButtton ? CopyButtton->activeSelf() : CopyPanelOpen;
    for (auto* g : {&CopyButtton, &PositioningButton, &MirrorButton, &GroupingButton})
        if (*g) (*g)->SetActive(!shown);
    CopyPanelOpen = !shown;
    if (auto* image = button ? button->GetComponent<platform::Image>() : nullptr)
        image->color = Color(0.3882353f, 0.3882353f, 0.3882353f, shown ? 0.30980393f : 1.f);
}

// Buttons are matched by object name, not by pointer, so several with the same name light up
// together. With a null button the name is empty, and each named button turns white.
void ObjectFunctionalities::MarkButton(std::vector<Ref<platform::Button>>& list, platform::Button* button) {
    const std::string name = button ? button->gameObject()->name() : std::string();
    for (auto& b : list) {
        if (!b) continue;
        auto* image = b->GetComponent<platform::Image>();
        if (!image) continue;
        image->color = b->gameObject()->name() == name ? Color(1, 100 / 255.f, 100 / 255.f, 1) : Color(1, 1, 1, 1);
    }
}

void ObjectFunctionalities::CopySelectedObject() {
    TouchControl* t = Touch();
    // Assigned before the null test, so pressing copy with nothing selected also forgets the
    // product chosen earlier.
    copyObject = t ? t->selectedObject.get() : nullptr;
    if (!copyObject) return;
    // Wall products have their own panel, whose fields and error are emptied here so that values
    // typed for an earlier product do not apply to this one.
    if (copyObject->GetComponent<OnWall>()) {
        if (CopyPanelOnWall) CopyPanelOnWall->SetActive(true);
        if (CopyTextOnWall) CopyTextOnWall->SetText("");
        if (CopyCountOnWall) CopyCountOnWall->SetText("");
        if (ErrorTextOnWall) ErrorTextOnWall->text = "";
    } else if (CopyPanel) {
        CopyPanel->SetActive(true);
    }
    if (TurnOffControl) TurnOffControl->SetActive(true);
}

// Destroys the copies still awaiting confirmation. The methods that confirm a panel record the
// copies and empty the list first, so a later call here cannot remove confirmed products.
void ObjectFunctionalities::ClearCopies() {
    for (auto& c : copiedObjects)
        if (c) Destroy(c.get());
    copiedObjects.clear();
}

GameObject* ObjectFunctionalities::CopyOf(GameObject* source) {
    platform::Transform* st = source->transform();
    GameObject* copy = platform::Instantiate(*source, st->position(), st->rotation());
    if (!copy) return nullptr;
    copy->SetName(WithoutCopySuffix(source->name()));
    copy->transform()->SetLocalScale(st->localScale());
    copy->transform()->SetParent(st->parent(), true);
    // Set a second time because changing the parent may rewrite the local scale; the copy must end
    // with the same local scale as its source.
    copy->transform()->SetLocalScale(st->localScale());
    return copy;
}

// Makes a row of copies beside the chosen product, in the direction given by code. Each press
// replaces the unconfirmed copies of the press before, and this happens even when the typed values
// then turn out to be unusable. CheckForCollision decides afterwards whether each copy stays.
void ObjectFunctionalities::CopyButtons(int code) {
    ClearCopies();
    // Each check remembers the number of the press that started it, so one that finishes late can
    // tell whether its press has been confirmed meanwhile.
    ++press_;
    if (CopyError) CopyError->text = "";
    // A group needs at least two members; with fewer, the single product in copyObject is copied
    // instead.
    if (GroupingMode && Grouped.size() > 1) {
        CopyGroup(code);
        return;
    }
    GameObject* source = copyObject.get();
    if (!source) return;
    // An empty gap counts as 0 and an empty count as 1, so pressing a direction without typing
    // places one copy edge to edge. Unreadable text places none.
    auto gap = Decimal(TextOf(CopyText.get()), 0);
    auto count = Whole(TextOf(CopyCount.get()), 1);
    if (!gap || !count || *count < 1) return;
    // Twenty centimetres make one scene unit, that is, five units to a metre: a gap of 50 becomes
    // 2.5.
    const float g = *gap / 20;
    for (int i = 0; i < *count; ++i) {
        GameObject* copy = CopyOf(source);
        if (!copy) return;
        auto* record = copy->GetComponent<ObjectProperties>();
        if (record) {
            record->outsideRoom = false;
            record->UniqueID = std::to_string(RandomWhole());
        }
        const float th = Yaw(source);
        const Vector3 p = source->transform()->position();
        // Measured while the copy still stands on its source, before it is moved. These are
        // extents along the world axes, which is why the x shift below uses b.x and the z shift
        // uses b.z.
        const Vector3 b = BoundsOf(copy).size();
        Vector3 to = p;
        switch (code) {
            // The shift follows the source's own axes by way of its yaw. With yaw 0, width 2 and a
            // gap of 20 (g is 1), code 1 moves the copy 3 units towards -x and code 2 as far
            // towards +x. At 90 degrees the cosine is 0, and code 1 moves along z by the z extent
            // instead.
            case 1: to = {p.x - (g + b.x) * std::cos(th), p.y, p.z + (g + b.z) * std::sin(th)}; break;
            case 2: to = {p.x + (g + b.x) * std::cos(th), p.y, p.z - (g + b.z) * std::sin(th)}; break;
            case 3: to = {p.x - (g + b.x) * std::sin(th), p.y, p.z - (g + b.z) * std::cos(th)}; break;
            case 4: to = {p.x + (g + b.x) * std::sin(th), p.y, p.z + (g + b.z) * std::cos(th)}; break;
            default: break;
        }
        copy->transform()->SetPosition(to);
        Untint(copy, source, GroupingMode);
        // Cleared after the move because the check passes only if collided is set when its wait
        // ends; a value brought along from the source would say nothing about the new place.
        if (record) record->collided = false;
        if (!Assets::MorvelaConfiguration::ARMode) StartRoutine(CheckForCollision(copy));
        // The next copy starts from this one, so the shifts add up to a row with equal gaps.
        source = copy;
    }
}

// Copies each member of the group by the same shift, so the copied group keeps its layout. The
// members leave the container for this and are put back into it at the end.
void ObjectFunctionalities::CopyGroup(int code) {
    // The group container is dissolved first: its members go back beside it.
    if (GameObject* container = GameObject::Find("GroupedObjects"); container && container->transform()->childCount() > 1) {
        platform::Transform* ct = container->transform();
        // Runs backwards because each change of parent shortens the child list and would move
        // later children to lower indices. Child 0 stays in the container.
        for (int i = ct->childCount() - 1; i >= 1; --i) ct->GetChild(i)->SetParent(ct->parent(), true);
    }
    std::vector<GameObject*> members;
    for (auto& m : Grouped)
        if (m) members.push_back(m.get());
    if (members.empty()) return;
    // The group's own width and depth in scene units: from the farthest edge of its members
    // on one side to the farthest on the other, so a copy moved by that plus the gap stands
    // beside the group.
    Vector3 lo = BoundsOf(members[0]).min(), hi = BoundsOf(members[0]).max();
    // The box grows to take in each member, so lo and hi end as the corners of the whole group.
    for (GameObject* m : members) {
        const platform::Bounds b = BoundsOf(m);
        lo = Vector3::Min(lo, b.min());
        hi = Vector3::Max(hi, b.max());
    }
    for (GameObject* m : members) {
        auto gap = Decimal(TextOf(CopyText.get()), 0);
        auto count = Whole(TextOf(CopyCount.get()), 1);
        if (!gap || !count || *count < 1) continue;
        const float g = *gap / 20;
        // A group reaching from x 2 to x 8 with a gap of 20 gives 6 + 1 = 7. Each member moves by
        // 7, however narrow it is itself.
        const float X = hi.x - lo.x + g;
        const float Z = hi.z - lo.z + g;
        GameObject* source = m;
        // Each member has its own chain of copies; the second copy stands one further step from
        // the first, and so on.
        for (int i = 0; i < *count; ++i) {
            GameObject* copy = CopyOf(source);
            if (!copy) break;
            if (auto* record = copy->GetComponent<ObjectProperties>()) record->UniqueID = std::to_string(RandomWhole());
            Vector3 p = source->transform()->position();
            // The sides of a product that stands unturned: left -x, right +x, back -z, front +z.
            switch (code) {
                case 1: p.x -= X; break;
                case 2: p.x += X; break;
                case 3: p.z -= Z; break;
                case 4: p.z += Z; break;
                default: break;
            }
            copy->transform()->SetPosition(p);
            Untint(copy, source, true);
            if (auto* record = copy->GetComponent<ObjectProperties>()) record->collided = false;
            StartRoutine(CheckForCollision(copy));
            source = copy;
        }
    }
    // Only the original members return to the container; the copies stay under the parent they
    // were made with.
    if (GameObject* container = GameObject::Find("GroupedObjects"))
        for (GameObject* m : members) m->transform()->SetParent(container->transform(), true);
}

void ObjectFunctionalities::Record(GameObject* product) {
    if (!product) return;
    auto* record = product->GetComponent<ObjectProperties>();
    // A product without a record, or whose record has no code, is entered in the history with an
    // empty code.
    if (ApplicationHistoryStack* h = History()) h->AddObject(product, record ? record->kodu.value_or("") : "");
}

// Judges a newly placed product after a short wait and then keeps, reselects or destroys it. The
// same routine serves copying and placing beside a reference; the instantiated flag tells which of
// the two is under way. Input is blocked while it waits.
platform::Routine<> ObjectFunctionalities::CheckForCollision(GameObject* product) {
    // In grouping mode nothing is judged: the product is neither recorded, listed nor destroyed
    // here.
    if (GroupingMode || !product) co_return;
    // The product can be destroyed during the wait, for instance by ClearCopies on the next press.
    // This reference is tested after the wait for that reason, and the plain pointer is not used
    // again.
    Ref<GameObject> checked(product);
    const int press = press_;
    // Several checks run at once when a row is placed. Each is counted here and taken off again at
    // the end, even if its product is gone, or the input blocker would stay on.
    ++runningChecks_;
    if (DisableInput) DisableInput->SetActive(true);
    CollisionChecked = product;
    // The box acts as a trigger while the product is judged. It turns solid again only when the
    // check passes; for a placed product that failed, FinishInstantiate can do it later.
    SetTrigger(product, true);
    co_await platform::WaitForSeconds{0.1f};
    if (checked) {
        auto* record = checked->GetComponent<ObjectProperties>();
        // Both flags count, and collided must be true: a product that has touched nothing by now
        // fails just like one marked as outside the room.
        const bool passed = record && !record->outsideRoom && record->collided;
        TouchControl* touch = Touch();
        if (passed) {
            SetTrigger(checked.get(), false);
            // While copying, two orders of events are possible. If the panel was confirmed during
            // the wait, the press numbers match and the copy goes straight into the history.
            // Otherwise it waits in copiedObjects for the user to confirm or cancel.
            if (!instantiated) {
                // Copies enter the history only once their panel is confirmed.
                if (press == confirmedPress_) Record(checked.get());
                else copiedObjects.push_back(checked);
            } else {
                if (!Assets::MorvelaConfiguration::ARMode)
                    Say(CollisionError.get(), "Seçtiğiniz referans ürünün hangi tarafına yerleşim yapalım ?",
                        "Which direction do you want to place the object.", Color(1, 1, 1, 1));
                Record(checked.get());
            }
            if (Assets::MorvelaConfiguration::ARMode && touch) {
                touch->selectedObject = checked.get();
                touch->IsObjectSelected = true;
            }
        } else {
            if (touch) {
                touch->selectedObject = nullptr;
                touch->IsObjectSelected = false;
            }
            // A product that failed beside a reference stays in the scene and is selected, so the
            // user can try another side. A failed copy is destroyed, since its source is still
            // there to copy again.
            if (instantiated) {
                if (touch) {
                    touch->selectedObject = checked.get();
                    touch->IsObjectSelected = true;
                }
                Say(CollisionError.get(), "Obje duvarın içine yerleştirildi, tekrar deneyiniz",
                    "Object is placed inside a wall. Please try again.", Color(1, 209 / 255.f, 0, 1));
            } else {
                Say(CopyError.get(), "Kopyaladığınız obje duvarın içine yerleştirildi, tekrar deneyiniz",
                    "Copied object is placed inside a wall. Please try again.");
                Destroy(checked.get());
            }
        }
    }
    // The blocker stays while any other check still waits.
    if (--runningChecks_ == 0 && DisableInput) DisableInput->SetActive(false);
}

// Closing this way cancels: the copies still in the list are destroyed and do not reach the
// history.
void ObjectFunctionalities::CloseCopyPanel() {
    ClearCopies();
    if (CopyPanel) CopyPanel->SetActive(false);
    if (TurnOffControl) TurnOffControl->SetActive(false);
    if (TouchControl* t = Touch()) t->DeselectObject();
}

void ObjectFunctionalities::CloseCopyPanelWithOkey() {
    for (auto& c : copiedObjects) Record(c.get());
    copiedObjects.clear();
    // Copies whose check is still waiting are not in the list yet. Storing the press number lets
    // CheckForCollision record them itself when they pass.
    confirmedPress_ = press_;
    if (CopyPanel) CopyPanel->SetActive(false);
    if (TurnOffControl) TurnOffControl->SetActive(false);
    if (TouchControl* t = Touch()) t->DeselectObject();
}

// Wall copies are listed as soon as they are placed, without a delayed check, so recording the
// list is enough and no press number has to be stored. The selection is left as it is.
void ObjectFunctionalities::CloseCopyPanelOnWall() {
    for (auto& c : copiedObjects) Record(c.get());
    copiedObjects.clear();
    if (CopyPanelOnWall) CopyPanelOnWall->SetActive(false);
    if (TurnOffControl) TurnOffControl->SetActive(false);
}

void ObjectFunctionalities::RotateCopiedObjects() {
    for (auto& c : copiedObjects)
        if (c) c->transform()->Rotate(Vector3::up(), 45);
}

// Places copies along the wall only as far as there is room. Room is counted in centimetres from
// the wall distances l and r, while the moves are in scene units. Each copy is handed its own
// distances, from which the next copy is judged.
void ObjectFunctionalities::CopyButtonsOnWall(int code) {
    ClearCopies();
    ++press_;
    GameObject* source = copyObject.get();
    auto* wall = source ? source->GetComponent<OnWall>() : nullptr;
    if (!wall) return;
    auto gapCm = Decimal(TextOf(CopyTextOnWall.get()), 0);
    auto count = Whole(TextOf(CopyCountOnWall.get()), 1);
    if (!gapCm || !count || *count < 1) return;
    const float g = *gapCm / 20;
    // A side never measured (a model without that label) is measured now, not taken as 0.
    if ((code == 1 && !wall->rightMeasured) || (code == 2 && !wall->leftMeasured)) wall->MeasureDistances();
    // The source may have been marked for destruction by the measuring above, and then there is
    // nothing left to copy from.
    if (source->IsDestroyRequested()) return;
    float left = static_cast<float>(wall->l), right = static_cast<float>(wall->r);
    for (int i = 0; i < *count; ++i) {
        // Set on the source before copying, so that it is already on when the copy is made from
        // it.
        wall->ObjectRepeatingMode = true;
        GameObject* copy = CopyOf(source);
        if (!copy) return;
        // Its width along the wall as it shows, in metres.
        const float w = copy->GetComponent<OnWall>()->MeasuredSize().x;
        // Copy width plus gap in centimetres: a product 0.6 m wide with a gap of 10 needs 70.
        const float need = *gapCm + w * 100;
        const float th = Yaw(source);
        const Vector3 p = source->transform()->position();
        bool fits = false;
        // The room must be larger than the need, an exact fit is refused. With 150 on the left,
        // 100 on the right and a need of 70, the pair becomes 80 and 170 after one copy and 10 and
        // 240 after the second; a third no longer fits.
        if (code == 2 && need < static_cast<float>(wall->l)) {
            // Width in metres times 5 gives scene units, matching the gap divided by 20: 0.6 m and
            // a gap of 10 move the copy 3 + 0.5 = 3.5 units. Code 2 goes the way that code 1 goes
            // in CopyButtons, and the other way round.
            copy->transform()->SetPosition({p.x - (g + 5 * w) * std::cos(th), p.y, p.z + (g + 5 * w) * std::sin(th)});
            left -= need;
            right += need;
            fits = true;
        } else if (code == 1 && need < static_cast<float>(wall->r)) {
            copy->transform()->SetPosition({p.x + (g + 5 * w) * std::cos(th), p.y, p.z - (g + 5 * w) * std::sin(th)});
            left += need;
            right -= need;
            fits = true;
        } else if (code != 1 && code != 2) {
            fits = true;  // any other code leaves the copy on its source
        }
        // Only the copy that does not fit is destroyed; those placed before it in this press stay
        // in the list.
        if (!fits) {
            Say(ErrorTextOnWall.get(), "Ürün yerleşimi yapılamadı.", "Product couldn't be placed.");
            Destroy(copy);
            return;
        }
        if (ErrorTextOnWall) ErrorTextOnWall->text = "";
        copiedObjects.emplace_back(copy);
        auto* copied = copy->GetComponent<OnWall>();
        copied->SetDistanceToLeft(left);
        copied->SetDistanceToRight(right);
        Untint(copy, source, false);
        source = copy;
        wall = copied;
    }
}

void ObjectFunctionalities::PositionObject() {
    TouchControl* t = Touch();
    // Kept now because SelectReferenceObject drops the selection once a reference has been found.
    InstantiatedObj = t ? t->selectedObject.get() : nullptr;
    StartRoutine(SelectReferenceObject());
}

// Waits, frame by frame, until a click or touch hits something in the SceneObjects mask, and makes
// that the reference. The product is then moved onto it and hidden until ReadPlacing accepts the
// typed values.
platform::Routine<> ObjectFunctionalities::SelectReferenceObject() {
    if (GUIScript* gui = Gui()) gui->OpenInstantiatePanel();
    GameObject* reference = nullptr;
    while (!reference) {
        co_await platform::WaitForNextFrame{};
        if (!platform::Input::GetMouseButton(0) && platform::Input::touchCount() == 0) continue;
        platform::Camera* cam = platform::Camera::main();
        if (!cam) continue;
        platform::Vector2 at = platform::Input::touchCount() > 0 ? platform::Input::GetTouch(0).position
                                                                  : platform::Vector2(platform::Input::mousePosition());
        auto hits = platform::Physics::RaycastAll(cam->ScreenPointToRay(at), platform::Physics::Infinity, SceneObjects.value);
        if (hits.empty()) continue;
        // The pick below relies on the nearest hit being first, and the ray query is not taken to
        // return its hits in that order.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        size_t pick = 0;
        // When a wall is nearest and something lies behind it, the second hit is chosen. A wall
        // that is the only hit becomes the reference itself.
        if (hits.size() >= 2 && hits[0].collider && hits[0].collider->gameObject()->layer() == kWallPhysicsLayer) pick = 1;
        if (hits[pick].collider) reference = hits[pick].collider->gameObject();
    }
    ColidedObject = reference;
    if (InstantiatedObj) {
        OldPosition = InstantiatedObj->transform()->position();
        // Starting at the reference's position matters: PlaceBeside adds its shift to where the
        // product stands.
        InstantiatedObj->transform()->SetPosition(reference->transform()->position());
        InstantiatedObj->SetActive(false);
    }
    Alignment = true;
    if (ObjectCodeText)
        if (auto* r = reference->GetComponent<ObjectProperties>()) ObjectCodeText->text = r->objeninIsmi.value_or("");
    if (TouchControl* t = Touch()) t->DeselectObject();
    if (GUIScript* gui = Gui()) {
        gui->CloseInstantiatePanel();
        gui->OpenColidedObjectPanel();
    }
    if (InstantiateText) InstantiateText->SetText("");
}

// Reads gap and count for the placing methods. Unreadable text returns false before anything
// changes. On success the product is shown again and instantiated is set, which makes
// CheckForCollision treat it as placed and not as a copy. A count below 1 is let through, and the
// callers' loops then do not run.
bool ObjectFunctionalities::ReadPlacing(Placing& p) {
    auto gap = Decimal(TextOf(InstantiateText.get()), 0);
    auto count = Whole(TextOf(InstantiateCountText.get()), 1);
    if (!gap || !count) return false;
    p.g = *gap / 20 * (Assets::MorvelaConfiguration::ARMode ? 120.f : 1.f);
    p.count = *count;
    instantiated = true;
    if (InstantiatedObj) InstantiatedObj->SetActive(true);
    return true;
}

// Shifts the product from where it stands, so a call for one axis followed by one for the other
// adds up to a corner position. Codes run in groups of four: the remainder by 4 chooses the side,
// the group chooses how far out the product stands. A code below 1 does nothing, which lets
// callers pass an unset index of -1.
void ObjectFunctionalities::PlaceBeside(GameObject* product, int code, float g) {
    GameObject* ref = ColidedObject.get();
    if (!product || !ref || code < 1) return;
    const int side = code % 4;
    const float m = code <= 4 ? 1.f : code <= 8 ? 0.f : -1.f;
    const float th = Yaw(ref);
    const Vector3 own = BoundsOf(product).size(), rb = BoundsOf(ref).size();
    // Half of the reference plus m halves of the product. For a product 2 wide and a reference 4
    // wide, m of 1 gives 3, where the edges touch; 0 gives 2, the product's middle on the
    // reference's edge; -1 gives 1, the product inside with both edges level. The gap comes on
    // top.
    const float e = (m * own.x + rb.x) / 2, f = (m * own.z + rb.z) / 2;
    Vector3 p = product->transform()->position();
    switch (side) {
        case 1: p = {p.x - (g + e) * std::cos(th), p.y, p.z + (g + f) * std::sin(th)}; break;
        case 2: p = {p.x + (g + e) * std::cos(th), p.y, p.z - (g + f) * std::sin(th)}; break;
        case 3: p = {p.x - (g + e) * std::sin(th), p.y, p.z - (g + f) * std::cos(th)}; break;
        case 0: p = {p.x + (g + e) * std::sin(th), p.y, p.z + (g + f) * std::cos(th)}; break;
    }
    product->transform()->SetPosition(p);
    // The last choice on each axis is remembered so that InstantiatedObject can redo one axis and
    // keep the other.
    if (side == 1 || side == 2) VerticalIndex = code;
    else HorizontalIndex = code;
}

GameObject* ObjectFunctionalities::NextPlaced(GameObject* previous, int index) {
    // The first round of each placing loop uses the chosen product itself; copies are made only
    // from the second round on.
    if (index == 0 || !previous) return previous;
    GameObject* copy = platform::Instantiate(*previous, previous->transform()->position(), previous->transform()->rotation());
    if (!copy) return nullptr;
    copy->SetName(WithoutCopySuffix(previous->name()) + std::to_string(RandomWhole()));
    if (auto* r = copy->GetComponent<ObjectProperties>()) {
        r->outsideRoom = false;
        // Unlike CopyButtons, which draws a new number, a row placed here shares the UniqueID of
        // the product it was made from. Only the names differ, by an added random number.
        if (auto* s = previous->GetComponent<ObjectProperties>()) r->UniqueID = s->UniqueID;
    }
    if (ColidedObject) {
        copy->transform()->SetParent(ColidedObject->transform()->parent(), true);
        copy->transform()->SetLocalScale(ColidedObject->transform()->localScale());
    }
    return copy;
}

void ObjectFunctionalities::MoveReferenceOn(GameObject* product, int count) {
    // With a single product the user's reference is kept, so pressing another side places against
    // the same one. In a row, each product becomes the reference for the next.
    if (count == 1 || !product) return;
    ColidedObject = product;
    SetTrigger(product, true);
}

void ObjectFunctionalities::InstantiatedObject(int code) {
    GameObject* ref = ColidedObject.get();
    // Codes from 13 up clear one axis: 13 the horizontal choice, the others the vertical one. The
    // product goes back to the reference's x and z, keeping its height, and the remaining axis is
    // applied again. If that one is unset too, the product stays on the reference.
    if (code >= 13) {
        if (code == 13) HorizontalIndex = -1;
        else VerticalIndex = -1;
        if (InstantiatedObj && ref) {
            Vector3 p = InstantiatedObj->transform()->position();
            Vector3 r = ref->transform()->position();
            InstantiatedObj->transform()->SetPosition({r.x, p.y, r.z});
        }
        InstantiateObject(code == 13 ? VerticalIndex : HorizontalIndex);
        return;
    }
    if (code < 1) return;
    Placing pl;
    if (!ReadPlacing(pl)) return;
    GameObject* product = InstantiatedObj.get();
    for (int i = 0; i < pl.count && product; ++i) {
        product = NextPlaced(product, i);
        if (!product) break;
        ref = ColidedObject.get();
        if (auto* r = product->GetComponent<ObjectProperties>()) r->outsideRoom = false;
        const bool leftRight = code % 4 == 1 || code % 4 == 2;
        const int kept = leftRight ? HorizontalIndex : VerticalIndex;
        // A choice already made on this axis has to be undone first, or the new shift would be
        // added to the old one. The product returns to the reference and gets its other axis back
        // before the new code is applied. If this axis was still free, the present position is
        // kept and simply shifted.
        if ((leftRight ? VerticalIndex : HorizontalIndex) != -1 && ref) {
            Vector3 p = product->transform()->position();
            Vector3 r = ref->transform()->position();
            product->transform()->SetPosition({r.x, p.y, r.z});
            if (kept != -1) PlaceBeside(product, kept, pl.g);
        }
        PlaceBeside(product, code, pl.g);
        if (auto* r = product->GetComponent<ObjectProperties>()) r->positioned = true;
        MoveReferenceOn(product, pl.count);
        StartRoutine(CheckForCollision(product));
    }
    if (InstantiateText) InstantiateText->SetText("");
}

void ObjectFunctionalities::InstantiateObject(int code) {
    Placing pl;
    if (!ReadPlacing(pl)) return;
    GameObject* product = InstantiatedObj.get();
    for (int i = 0; i < pl.count && product; ++i) {
        product = NextPlaced(product, i);
        if (!product) break;
        if (auto* r = product->GetComponent<ObjectProperties>()) r->outsideRoom = false;
        PlaceBeside(product, code, pl.g);
        if (auto* r = product->GetComponent<ObjectProperties>()) r->positioned = true;
        MoveReferenceOn(product, pl.count);
        StartRoutine(CheckForCollision(product));
    }
    if (InstantiateText) InstantiateText->SetText("");
}

// Changes only the height, so it combines with a side chosen before. Codes 1 to 9 form three
// groups of three: the group sets how much of the product's own height is subtracted, the place
// within the group sets what it is lined up with.
void ObjectFunctionalities::InstantiateObjectYAxis(int code) {
    Placing pl;
    if (!ReadPlacing(pl)) return;
    GameObject* product = InstantiatedObj.get();
    for (int i = 0; i < pl.count && product; ++i) {
        product = NextPlaced(product, i);
        if (!product) break;
        GameObject* ref = ColidedObject.get();
        if (auto* r = product->GetComponent<ObjectProperties>()) r->outsideRoom = false;
        if (ref && code >= 1 && code <= 9) {
            const float m = code <= 3 ? 1.f : code <= 6 ? 0.5f : 0.f;
            const float ownH = BoundsOf(product).size().y, refH = BoundsOf(ref).size().y;
            const int row = (code - 1) % 3;
            // For a product 2 high and a reference 3 high, codes 1, 2 and 3 give 1, -2 and 0.5,
            // while codes 7, 8 and 9, where the product's height does not count, give 3, 0 and
            // 1.5. The gap is added upwards in each case.
            const float term = row == 0 ? refH - m * ownH : row == 1 ? -m * ownH : (refH - m * ownH) / 2;
            Vector3 p = product->transform()->position();
            p.y = ref->transform()->position().y + pl.g + term;
            product->transform()->SetPosition(p);
        }
        if (auto* r = product->GetComponent<ObjectProperties>()) r->positioned = true;
        MoveReferenceOn(product, pl.count);
        StartRoutine(CheckForCollision(product));
    }
    if (InstantiateText) InstantiateText->SetText("");
}

void ObjectFunctionalities::SimplePositioning(int code) {
    if (GroupingMode) return;
    Placing pl;
    if (!ReadPlacing(pl)) return;
    GameObject* product = InstantiatedObj.get();
    for (int i = 0; i < pl.count && product; ++i) {
        product = NextPlaced(product, i);
        if (!product) break;
        GameObject* ref = ColidedObject.get();
        if (auto* r = product->GetComponent<ObjectProperties>()) r->outsideRoom = false;
        if (ref && code >= 1 && code <= 4) {
            const float th = Yaw(ref);
            const Vector3 own = BoundsOf(product).size(), rb = BoundsOf(ref).size();
            const float e = (own.x + rb.x) / 2, f = (own.z + rb.z) / 2, g = pl.g;
            const Vector3 r = ref->transform()->position();
            // Computed from the reference's position, height included, and not from where the
            // product stands. Repeated presses therefore do not add up, and the remembered axis
            // choices are neither used nor changed.
            Vector3 p = r;
            switch (code) {
                case 1: p = {r.x - (g + e) * std::cos(th), r.y, r.z + (g + f) * std::sin(th)}; break;
                case 2: p = {r.x + (g + e) * std::cos(th), r.y, r.z - (g + f) * std::sin(th)}; break;
                case 3: p = {r.x - (g + e) * std::sin(th), r.y, r.z - (g + f) * std::cos(th)}; break;
                case 4: p = {r.x + (g + e) * std::sin(th), r.y, r.z + (g + f) * std::cos(th)}; break;
            }
            product->transform()->SetPosition(p);
        }
        if (auto* r = product->GetComponent<ObjectProperties>()) r->positioned = true;
        MoveReferenceOn(product, pl.count);
        StartRoutine(CheckForCollision(product));
    }
    if (InstantiateText) InstantiateText->SetText("");
}

void ObjectFunctionalities::RotateInstantiated() {
    if (InstantiatedObj) InstantiatedObj->transform()->Rotate(Vector3::up(), 45);
}

void ObjectFunctionalities::FinishInstantiate() {
    GUIScript* gui = Gui();
    if (gui && gui->ColidedObjectPanel) gui->ColidedObjectPanel->SetActive(false);
    Say(CollisionError.get(), "Seçtiğiniz referans ürünün hangi tarafına yerleşim yapalım ?",
        "Which direction do you want to place the object.", Color(1, 1, 1, 1));
    if (ColidedObject)
        if (auto* marker = ColidedObject->GetComponent<ObjectSelected>()) marker->RestoreAndRemove();
    // CollisionChecked holds the product whose check started last; its box becomes solid again
    // here even if that check failed.
    if (CollisionChecked) SetTrigger(CollisionChecked.get(), false);
    // -1 means that no side is chosen on that axis. Without this reset the next placement would
    // reapply the sides of this one.
    VerticalIndex = -1;
    HorizontalIndex = -1;
    if (XAxisButtons.size() > 6) ChangeButtonColorsX(XAxisButtons[6].get());
    if (YAxisButtons.size() > 6) ChangeButtonColorsY(YAxisButtons[6].get());
    if (ZAxisButtons.size() > 6) ChangeButtonColorsZ(ZAxisButtons[6].get());
    if (gui) gui->DeActivateLandscape();
    if (TouchControl* t = Touch()) t->DeselectObject();
    Alignment = false;
    // From here on CheckForCollision treats products as copies again, to be listed for
    // confirmation or destroyed.
    instantiated = false;
}

Vector3 ObjectFunctionalities::FindLocationRepeatingProcess(GameObject* product, float length) {
    platform::Transform* t = product->transform();
    // This is the y component of the rotation quaternion, not an angle in degrees. For a plain
    // turn it is the sine of half the angle: -90 degrees gives about -0.71 and goes left, while 0
    // and 90 degrees go right.
    const float y = t->localRotation().y;
    if (y > -1 && y < 0) t->Translate(Vector3::left() * length, platform::Space::Self);
    else t->Translate(Vector3::right() * length, platform::Space::Self);
    return t->position();
}

// Repeats the first member of Grouped along its wall to fill the typed total width, with an
// optional overlap, then stretches the row to take up the remainder. Copies are appended to
// Grouped behind the product, so index 0 stays the original throughout. Both fields must hold a
// whole number; an empty one ends the method.
void ObjectFunctionalities::repeatObject() {
    if (Grouped.empty() || !Grouped.front()) return;
    GameObject* product = Grouped.front().get();
    auto* wall = product->GetComponent<OnWall>();
    const std::string totalText = TextOf(TekrarMiktari.get());
    auto total = totalText.empty() ? std::nullopt : Whole(totalText, 0);
    if (!wall || !total) return;
    wall->ObjectRepeatingMode = true;
    float step = OwnExtents(product, BoundsOf(product).size()).x;
    const std::string overlapText = TextOf(RepeatBackAmount.get());
    auto overlap = overlapText.empty() ? std::nullopt : Whole(overlapText, 0);
    if (!overlap) return;
    // Metres held in single precision: 0.6 m must count as 60 cm, not 60.000002.
    const float wcm = static_cast<float>(std::round(static_cast<double>(wall->size.x) * 100 * 1000) / 1000);
    // An overlap as wide as the product leaves no step to repeat by.
    if (*overlap >= wcm) {
        Say(ErrorTextOnWall.get(), "Bindirme payı ürünün genişliğinden küçük olmalı.",
            "The overlap must be smaller than the product's width.");
        return;
    }
    const int whole = static_cast<int>(wcm);
    // Whole products that fit without overlap, 0 if the width is under one centimetre. A total of
    // 320 with a width of 60 gives 5.
    const int k = whole != 0 ? *total / whole : 0;
    int n = k;
    if (*overlap > 0) {
        // Shortens the step by the overlap's share of the width. With width 60, overlap 10 and a
        // step of 3 units, 3 / 6 is taken off, leaving 2.5. A total of 300 then holds 300 / 50 = 6
        // products instead of 5. An overlap of zero or less changes nothing.
        step = step - step / (wcm / static_cast<float>(*overlap));
        n = static_cast<int>(static_cast<float>(*total) / (wcm - static_cast<float>(*overlap)));
    }
    platform::Transform* parent = product->transform()->parent();
    GameObject* previous = product;
    // The original counts as the first of the n, so n - 1 copies are made.
    for (int i = 0; i < n - 1; ++i) {
        platform::Transform* pt = previous->transform();
        GameObject* copy = platform::Instantiate(*previous, pt->position(), pt->localRotation());
        if (!copy) break;
        std::string name = i == 0 ? WithoutCopySuffix(copy->name()) : copy->name();
        copy->SetName(name + std::to_string(RandomWhole()));
        FindLocationRepeatingProcess(copy, step);
        copy->transform()->SetParent(product->transform(), true);
        // A local scale of 1 under the product gives the copy exactly the product's size; it then
        // moves on to the product's own parent.
        copy->transform()->SetLocalScale({1, 1, 1});
        copy->transform()->SetParent(parent, true);
        Grouped.emplace_back(copy);
        previous = copy;
    }
    // The copies become children of the product so that the width change and a later move of the
    // product carry them along.
    for (size_t i = 1; i < Grouped.size(); ++i)
        if (Grouped[i]) Grouped[i]->transform()->SetParent(product->transform(), true);
    // The total is shared out over k products: 320 / 5 gives 64 in place of 60. The division is
    // between whole numbers, so a remainder is dropped, and with k at 0 the width passed is 0.
    gameObjectTransformProperty(k != 0 ? static_cast<float>(*total / k) : 0, 0, 0);
    if (!wall->MeasureDistances()) return;
    // Wider now, the product may reach past its wall's end: snapped back inside, its copies
    // with it.
    if (wall->l < 0 || wall->r < 0) {
        platform::Transform* pt = product->transform();
        wall->Move(platform::Ray(pt->TransformPoint({0, 0, -1}), pt->forward()));
        if (!wall->MeasureDistances()) return;
    }
    // Each copy at its new width must hang on the product's own wall inside its ends, or the
    // re-snap of a reopened design would move or drop it: the first that does not, and those
    // beyond it, are taken away again.
    const std::int32_t span = wall->l + wall->r;
    for (size_t i = 1; i < Grouped.size(); ++i) {
        auto* copied = Grouped[i] ? Grouped[i]->GetComponent<OnWall>() : nullptr;
        // On the same wall and at the same width, left and right distances add up to the same sum
        // wherever a piece hangs: 20 + 280 for the product, 84 + 216 for the copy next to it. A
        // different sum points to another wall; a difference of 1 is allowed for rounding.
        if (copied && copied->MeasureDistances() && copied->l >= 0 && copied->r >= 0 &&
            std::abs(copied->l + copied->r - span) <= 1)
            continue;
        for (size_t j = i; j < Grouped.size(); ++j)
            if (Grouped[j]) platform::Object::Destroy(Grouped[j].get());
        // Drops the references to the pieces just destroyed. Since i starts at 1, the original
        // product is kept in any case.
        Grouped.resize(i);
        Say(ErrorTextOnWall.get(), "Ürün yerleşimi yapılamadı.", "Product couldn't be placed.");
        break;
    }
}
