/*
 * Draws measured distances as thin cubes with text labels, along six axis directions of an object
 * and from its pivot to a list of targets. Update casts the rays, places the bars and records
 * lengths and visibility; LateUpdate then reads those results to fill and place the labels. Bars
 * and labels hang under one shared "lineCollection" object and not under the measured object, so
 * disabling or destroying the component has to hide or delete them explicitly. The static
 * functions decide which objects are linked, by editing the target lists that Update picks up. The
 * unit, the first picked object and the table of surface links are static and shared by all
 * instances.
 */
#include "surfaces/MeasureLine_WorldCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/culture/Culture.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::Vector3;

// The unit NumberToPlaceString uses for all labels. An instance writes it in Update when its own
// setting changes, so the latest change wins for everyone.
MetricOrImperial MeasureLine_WorldCanvas::StaticMetricOrImperial = MetricOrImperial::Meter;
// Keyed by the instance ids of two parent objects as "id_id". A pair is stored in one order only,
// so lookups have to try both.
std::map<std::string, std::vector<LinkedObjects>> MeasureLine_WorldCanvas::surfaceLinks;
// The start object of DrawLine, which fills it only while it is empty; further picks are linked to
// this same object.
Ref<GameObject> MeasureLine_WorldCanvas::staticTarget;

namespace {

// Index order is right, left, up, down, forward, back. kLetters, Flag and the directions in
// MeasureAxis follow the same order and must change together.
const char* const kBarNames[] = {"line_R", "line_L", "line_U", "line_D", "line_F", "line_B"};
const char kLetters[] = {'R', 'L', 'U', 'D', 'F', 'B'};
// Labels are made left first, then right, up, down, forward, back.
const int kLabelOrder[] = {1, 0, 2, 3, 4, 5};

bool Flag(const MeasureLine_WorldCanvas& m, int axis) {
    const bool flags[] = {m.AxisX_P, m.AxisX_N, m.AxisY_P, m.AxisY_N, m.AxisZ_P, m.AxisZ_N};
    return flags[axis];
}

// Switches the renderer only, so a hidden bar keeps its object and transform. A missing bar or
// renderer is ignored.
void ShowBar(GameObject* bar, bool on) {
    if (!bar) return;
    if (auto* r = bar->GetComponent<platform::Renderer>()) r->SetEnabled(on);
}

// Centres the bar between p and q and stretches its z axis over the distance. For p = (0,0,4) and
// q = (0,0,0) the middle is (0,0,2), half the length is 2, and both length and z scale become 4.
// The x and y scales are kept, since they hold the line width.
void PlaceBar(GameObject* bar, Vector3 p, Vector3 q, float& length) {
    Vector3 m = (p + q) * 0.5f;
    length = 2 * (p - m).magnitude();
    ShowBar(bar, true);
    Transform* t = bar->transform();
    t->SetPosition(m);
    // Coinciding ends give no direction to look along, so the old rotation stays.
    if (p - m != Vector3()) t->SetRotation(platform::Quaternion::LookRotation(p - m));
    Vector3 s = t->localScale();
    t->SetLocalScale({s.x, s.y, length});
}

}  // namespace

// Copies the settings only. Bars, labels and anchors stay out, because a copy holding the same
// references would move the original's objects and delete them in its own OnDestroy.
MeasureLine_WorldCanvas::MeasureLine_WorldCanvas(const MeasureLine_WorldCanvas& o)
    : Component(o), mainCamera(o.mainCamera), lineWidth(o.lineWidth), lineColor(o.lineColor), textColor(o.textColor),
      textSize(o.textSize), canvasScale(o.canvasScale), decimalPlaces(o.decimalPlaces),
      metricOrImperial(o.metricOrImperial), InitSizeForVR(o.InitSizeForVR),
      splitDistanceForText(o.splitDistanceForText), trackIntervalForText(o.trackIntervalForText),
      pivotBias(o.pivotBias), AxisX_P(o.AxisX_P), AxisX_N(o.AxisX_N), AxisY_P(o.AxisY_P), AxisY_N(o.AxisY_N),
      AxisZ_P(o.AxisZ_P), AxisZ_N(o.AxisZ_N), maxDistance(o.maxDistance), layerMask(o.layerMask),
      canBeBlock(o.canBeBlock), ShowTargetLine(o.ShowTargetLine), targetObjects(o.targetObjects) {}

// Looks the object up by name on each call and creates it on a miss, so instances share one
// parent.
GameObject* MeasureLine_WorldCanvas::Collection() {
    if (GameObject* g = GameObject::Find("lineCollection")) return g;
    return GameObject::Create("lineCollection");
}

// Prepares the points the rays start from, as children of this object, so they move and turn with
// it.
void MeasureLine_WorldCanvas::Awake() {
    Collection();
    Transform* self = transform();
    auto anchor = [self](const char* name, Vector3 at) {
        // A copied product brings its anchors along; they are reused.
        Transform* t = nullptr;
        for (int i = 0; i < self->childCount() && !t; ++i)
            if (self->GetChild(i)->gameObject()->name() == name) t = self->GetChild(i);
        // Only a new anchor is given the computed position; one found by name stays where it is.
        if (!t) {
            t = GameObject::Create(name)->transform();
            t->SetParent(self, false);
            t->SetLocalPosition(at);
        }
        return Ref<GameObject>(t->gameObject());
    };
    // The anchors assume an origin at the centre of the base: a box of (2, 1, 4) puts right at x =
    // 1, front at z = 2, up at y = 1 and down at y = 0. The four side anchors sit 0.2 above the
    // base.
    Vector3 s;
    if (auto* box = GetComponent<platform::BoxCollider>()) s = box->size();
    pivot_ = anchor("AxisDummy", {});
    anchors_[Right] = anchor("AxisDummyRight", {s.x / 2, 0.2f, 0});
    anchors_[Left] = anchor("AxisDummyLeft", {-s.x / 2, 0.2f, 0});
    anchors_[Up] = anchor("AxisDummyUp", {0, s.y, 0});
    anchors_[Down] = anchor("AxisDummyDown", {0, 0, 0});
    anchors_[Forward] = anchor("AxisDummyFront", {0, 0.2f, s.z / 2});
    anchors_[Back] = anchor("AxisDummyBack", {0, 0.2f, -s.z / 2});
}

// Needs material_ and ignoreLayer_, so SetUp fills those first. The bar starts hidden until
// PlaceBar shows it.
GameObject* MeasureLine_WorldCanvas::MakeBar(const std::string& name) {
    GameObject* bar = platform::CreatePrimitive(platform::PrimitiveType::Cube);
    bar->SetName(name);
    // A bar with a collider could be hit by the measuring rays and cut its own line short.
    // Immediate destruction means the collider is gone before the next ray is cast.
    if (auto* c = bar->GetComponent<platform::Collider>()) platform::Object::DestroyImmediate(c);
    bar->transform()->SetParent(Collection()->transform(), false);
    bar->transform()->SetLocalScale({lineWidth, lineWidth, 1});
    if (auto* r = bar->GetComponent<platform::MeshRenderer>()) {
        r->SetSharedMaterial(material_);
        r->shadowCastingMode = platform::ShadowCastingMode::Off;
        r->receiveShadows = false;
        r->SetEnabled(false);
    }
    bar->SetLayer(ignoreLayer_);
    return bar;
}

platform::Text* MeasureLine_WorldCanvas::AddTextToCanvas(const std::string& text, GameObject* object) {
    auto* t = object->AddComponent<platform::Text>();
    t->text = text;
    t->font = "Arial";
    return t;
}

// Builds a world-space canvas with one text child, returning the canvas object and handing the
// text back through the reference. Deleting the canvas therefore removes the text too.
GameObject* MeasureLine_WorldCanvas::MakeLabel(const std::string& canvasName, const std::string& textName,
                                               Ref<platform::Text>& text) {
    GameObject* g = GameObject::Create(canvasName);
    auto* canvas = g->AddComponent<platform::Canvas>();
    canvas->renderMode = platform::RenderMode::WorldSpace;
    Transform* t = g->transform();
    t->SetParent(Collection()->transform(), false);
    t->SetLocalPosition({});
    const float k = 0.04f * canvasScale;
    t->SetLocalScale({k, k, k});
    GameObject* child = GameObject::Create(textName);
    child->AddComponent<platform::RectTransform>();
    child->transform()->SetParent(t, false);
    child->transform()->SetLocalPosition({});
    platform::Text* label = AddTextToCanvas("", child);
    label->alignment = platform::TextAnchor::MiddleCenter;
    // Overflow in both directions keeps a long number from being wrapped or cut at the edge of the
    // text's rectangle.
    label->horizontalOverflow = platform::HorizontalWrapMode::Overflow;
    label->verticalOverflow = platform::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    text = label;
    return g;
}

// Runs once, from the first OnEnable. The camera, layer and material come first because the bars
// and labels made below depend on them.
void MeasureLine_WorldCanvas::SetUp() {
    setUp_ = true;
    if (!mainCamera) mainCamera = platform::Camera::main();
    if (mainCamera) camTransform_ = mainCamera->transform();
    ignoreLayer_ = platform::LayerMask::NameToLayer("Ignore Raycast");
    // A negative index means the layer name was not found; index 2 is used instead.
    if (ignoreLayer_ < 0) ignoreLayer_ = 2;
    material_ = platform::Material::Create(platform::Shader::Find("Unlit/ColorML"));
    material_->SetColor(lineColor);
    for (int a = 0; a < kAxes; ++a) {
        bars_[a] = MakeBar(kBarNames[a]);
        shown_[a] = false;
    }
    RefreshTargets();
    RebuildTargetLines();
    builtTargets_ = targets_.size();
    for (int a : kLabelOrder) {
        canvases_[a] = MakeLabel(std::string("wCanvas_") + kLetters[a], std::string("uiText_") + kLetters[a], texts_[a]);
    }
    decimalPlaces = std::clamp(decimalPlaces, 0, 8);
    // These sizes still reach the bars and labels created above, because Update rewrites the bar
    // width and LateUpdate the scale and font size on each pass.
    if (InitSizeForVR) {
        lineWidth = 0.005f;
        canvasScale = 0.01f;
        textSize = 100;
    }
    // Starting past the interval makes the first LateUpdate choose label points at once instead of
    // waiting a full interval.
    trackTimer_ = trackIntervalForText + 1;
}

// Enabling again reuses the existing bars and labels, and Update shows whichever bars are due.
void MeasureLine_WorldCanvas::OnEnable() {
    if (!setUp_) SetUp();
}

// The bars and labels are not children of this object, so they would stay visible once the updates
// stop.
void MeasureLine_WorldCanvas::OnDisable() {
    for (auto& b : bars_) ShowBar(b.get(), false);
    for (auto& b : targetBars_) ShowBar(b.get(), false);
    for (auto& t : texts_)
        if (t) t->text = "";
    for (auto& t : linkTexts_)
        if (t) t->text = "";
}

void MeasureLine_WorldCanvas::OnDestroy() {
    for (auto& b : bars_)
        if (b) Destroy(b.get());
    for (auto& b : targetBars_)
        if (b) Destroy(b.get());
    for (auto& c : canvases_)
        if (c) Destroy(c.get());
    // A link label's canvas is the parent of its text, so the parent is destroyed and takes the
    // text along. A text without a parent is destroyed by itself.
    for (auto& t : linkTexts_)
        if (t) Destroy(t->gameObject()->transform()->parent() ? t->gameObject()->transform()->parent()->gameObject()
                                                                : t->gameObject());
    linkTexts_.clear();
}

// Keeps a working list without empty references; the public targetObjects list is left as it is.
void MeasureLine_WorldCanvas::RefreshTargets() {
    targets_.clear();
    for (auto& t : targetObjects)
        if (t) targets_.push_back(t);
}

// The bar, length, visibility and label point lists share one index with targets_, so they are
// emptied and resized together. With no targets they all stay empty.
void MeasureLine_WorldCanvas::RebuildTargetLines() {
    for (auto& b : targetBars_)
        if (b) Destroy(b.get());
    targetBars_.clear();
    targetLength_.clear();
    targetShown_.clear();
    targetLabelPoint_.clear();
    if (targets_.empty()) return;
    for (auto& t : targets_) targetBars_.emplace_back(MakeBar(gameObject()->name() + "_To_" + t->name() + "_line"));
    targetLength_.assign(targets_.size(), 0);
    targetShown_.assign(targets_.size(), 0);
    targetLabelPoint_.assign(targets_.size(), Vector3());
}

// Casts from the anchor to the first hit, then back from that hit towards the object. If the way
// back meets this object or one of its children, the line starts at that surface instead of the
// anchor: an anchor at x = 1, a wall at 5 and a face at 1.2 give 3.8, not 4. When nothing is hit
// within maxDistance it returns false and leaves bar and length alone.
bool MeasureLine_WorldCanvas::Measure(Vector3 from, Vector3 dir, GameObject* bar, float& length) {
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(from, dir, hit, maxDistance, layerMask.value)) return false;
    Vector3 p = hit.point;
    Vector3 q = from;
    platform::RaycastHit back;
    if (platform::Physics::Raycast(p, -dir, back, maxDistance, layerMask.value) && back.collider &&
        FindParentUpwards(back.collider->transform(), transform()))
        q = back.point;
    PlaceBar(bar, p, q, length);
    return true;
}

void MeasureLine_WorldCanvas::MeasureAxis(int a) {
    GameObject* bar = bars_[a].get();
    GameObject* anchor = anchors_[a].get();
    if (!bar || !anchor) return;
    Transform* t = anchor->transform();
    // Taken from the anchor's own axes, so the lines turn with the object and do not stay on the
    // world axes.
    const Vector3 dirs[] = {t->right(), -t->right(), t->up(), -t->up(), t->forward(), -t->forward()};
    shown_[a] = Measure(t->position(), dirs[a], bar, length_[a]);
    if (!shown_[a]) ShowBar(bar, false);
}

void MeasureLine_WorldCanvas::MeasureTarget(size_t i) {
    GameObject* bar = targetBars_[i].get();
    GameObject* target = targets_[i].get();
    if (!bar || !target || !pivot_) return;
    const Vector3 from = pivot_->transform()->position();
    const Vector3 to = target->transform()->position();
    // With blocking on, the line ends at the first collider on the way, which need not belong to
    // the target. With it off, the line runs straight from pivot to target position and no ray is
    // cast.
    if (canBeBlock) {
        targetShown_[i] = Measure(from, (to - from).normalized(), bar, targetLength_[i]);
        if (!targetShown_[i]) ShowBar(bar, false);
        return;
    }
    PlaceBar(bar, to, from, targetLength_[i]);
    targetShown_[i] = 1;
}

void MeasureLine_WorldCanvas::Update() {
    if (!setUp_) return;
    material_->SetColor(lineColor);
    // Applies the current width before measuring. The z scale of 1 is a placeholder that PlaceBar
    // replaces with the length for the lines that are shown.
    for (auto& b : bars_)
        if (b) b->transform()->SetLocalScale({lineWidth, lineWidth, 1});
    for (auto& b : targetBars_)
        if (b) b->transform()->SetLocalScale({lineWidth, lineWidth, 1});
    RefreshTargets();
    // Bars are matched to targets by index, so only a changed count calls for new ones. If one
    // target is swapped for another, the existing bar simply follows the new one.
    if (targets_.size() != builtTargets_) {
        RebuildTargetLines();
        builtTargets_ = targets_.size();
    }
    // Must come before the target lines are measured, since they start at the pivot.
    if (pivot_) pivot_->transform()->SetLocalPosition(pivotBias);
    for (int a = 0; a < kAxes; ++a) {
        if (Flag(*this, a)) {
            MeasureAxis(a);
        } else {
            ShowBar(bars_[a].get(), false);
            shown_[a] = false;
        }
    }
    for (size_t i = 0; i < targetBars_.size(); ++i) {
        if (ShowTargetLine) {
            MeasureTarget(i);
        } else {
            ShowBar(targetBars_[i].get(), false);
            targetShown_[i] = 0;
        }
    }
    // Publishing only on a change keeps an instance from overwriting, on each frame, a unit chosen
    // through another instance.
    if (metricOrImperial != seenUnit_) {
        StaticMetricOrImperial = metricOrImperial;
        seenUnit_ = metricOrImperial;
    }
}

// True when the point lies in the half-space ahead of the camera; a positive dot product means an
// angle below 90 degrees. Without a camera it is false, which leaves the labels blank.
bool MeasureLine_WorldCanvas::InFront(Vector3 point) const {
    if (!camTransform_) return false;
    return Vector3::Dot(camTransform_->forward(), (point - camTransform_->position()).normalized()) > 0;
}

void MeasureLine_WorldCanvas::LateUpdate() {
    if (!setUp_) return;
    for (auto& t : texts_)
        if (t) {
            t->color = textColor;
            t->fontSize = textSize;
        }
    // Repeated here because the field is public and can be changed after SetUp.
    decimalPlaces = std::clamp(decimalPlaces, 0, 8);
    RefreshTargets();
    if (targets_.size() != builtTargets_) {
        RebuildTargetLines();
        builtTargets_ = targets_.size();
    }
    // Link labels are not kept between frames: the previous ones are destroyed with their canvases
    // here and the visible ones are made anew below.
    for (auto& t : linkTexts_)
        if (t && t->gameObject()->transform()->parent()) Destroy(t->gameObject()->transform()->parent()->gameObject());
    linkTexts_.clear();

    bool track = false;
    // Without a split distance a label sits at the middle of its bar. Otherwise it goes to the
    // point of the bar nearest the camera, recomputed only once per trackIntervalForText and kept
    // in between.
    if (splitDistanceForText <= 0) {
        for (int a = 0; a < kAxes; ++a)
            if (bars_[a]) labelPoint_[a] = bars_[a]->transform()->position();
        for (size_t i = 0; i < targetBars_.size(); ++i)
            if (targetBars_[i]) targetLabelPoint_[i] = targetBars_[i]->transform()->position();
    } else {
        if (trackTimer_ < trackIntervalForText) trackTimer_ += platform::Time::deltaTime();
        if (trackTimer_ >= trackIntervalForText) {
            trackTimer_ = 0;
            track = true;
            Transform* cam = camTransform_.get();
            for (int a = 0; a < kAxes; ++a)
                if (Flag(*this, a) && shown_[a] && bars_[a])
                    labelPoint_[a] = NearCamPosition(bars_[a]->transform(), cam, splitDistanceForText);
            for (size_t i = 0; i < targetBars_.size(); ++i)
                if (targetShown_[i] && targetBars_[i])
                    targetLabelPoint_[i] = NearCamPosition(targetBars_[i]->transform(), cam, splitDistanceForText);
        }
    }
    (void)track;
    const float k = 0.04f * canvasScale;
    const platform::Quaternion camRotation = camTransform_ ? camTransform_->rotation() : platform::Quaternion::identity();
    for (int a = 0; a < kAxes; ++a) {
        if (!texts_[a] || !canvases_[a]) continue;
        // A label that is off, has no hit or lies behind the camera gets empty text; its canvas
        // stays for later use.
        if (Flag(*this, a) && shown_[a] && InFront(labelPoint_[a])) {
            texts_[a]->text = NumberToPlaceString(length_[a], decimalPlaces);
            Transform* c = canvases_[a]->transform();
            c->SetPosition(labelPoint_[a]);
            // Taking over the camera's rotation keeps the text upright and readable from any
            // viewing angle.
            c->SetRotation(camRotation);
            c->SetLocalScale({k, k, k});
        } else {
            texts_[a]->text = "";
        }
    }
    for (size_t i = 0; i < targetBars_.size(); ++i) {
        if (!ShowTargetLine || !targetShown_[i] || !targetBars_[i] || !InFront(targetBars_[i]->transform()->position()))
            continue;
        Ref<platform::Text> text;
        GameObject* canvas = MakeLabel("wCanvas_Link", "uiText_Link", text);
        text->color = textColor;
        text->fontSize = textSize;
        text->text = NumberToPlaceString(targetLength_[i], decimalPlaces);
        canvas->transform()->SetPosition(targetLabelPoint_[i]);
        canvas->transform()->SetRotation(camRotation);
        linkTexts_.push_back(text);
    }
}

// Builds a pattern with the wanted number of zeros and converts at 0.2 metres per scene unit. A
// length of 10 with two places is 2 metres, shown as 2.00m, 6.56ft or 78.74in; the decimal sign
// follows the current culture. Negative places count as zero.
std::string MeasureLine_WorldCanvas::NumberToPlaceString(float number, int places) const {
    std::string format = "0.";
    format.append(static_cast<size_t>(std::max(places, 0)), '0');
    float metres = number * 0.2f;
    const char* suffix = "m";
    float value = metres;
    if (StaticMetricOrImperial == MetricOrImperial::Foot) {
        value = metres * 3.28084f;
        suffix = "ft";
    } else if (StaticMetricOrImperial == MetricOrImperial::Inches) {
        value = metres * 3.28084f * 12;
        suffix = "in";
    }
    return platform::Culture::Current().Format(static_cast<double>(value), format) + suffix;
}

// Tries points spaced d apart along the bar and returns the one nearest the camera. The number of
// points is made odd so that one falls on the middle: length 10 with d = 2 gives offsets 4, 2, 0,
// -2, -4, while length 8 rounds to 4, drops to 3 and gives 2, 0, -2. Bars of two steps or fewer
// use the middle.
Vector3 MeasureLine_WorldCanvas::NearCamPosition(Transform* bar, Transform* cam, float d) {
    if (!bar) return {};
    if (d <= 0 || !cam) return bar->position();
    // The z scale is the bar's length, as written by PlaceBar.
    const int n = static_cast<int>(std::nearbyint(bar->localScale().z / d));
    if (n <= 2) return bar->position();
    const int k = n % 2 == 1 ? n : n - 1;
    const Vector3 forward = bar->forward();
    Vector3 best;
    float bestDistance = 0;
    for (int i = 0; i < k; ++i) {
        Vector3 p = bar->position() + forward * ((static_cast<float>(k - 1) / 2 - static_cast<float>(i)) * d);
        // Squared distances are enough for a comparison and save the square root. On a tie the
        // earlier point, further along forward, is kept.
        float dist = (p - cam->position()).sqrMagnitude();
        if (i == 0 || dist < bestDistance) {
            best = p;
            bestDistance = dist;
        }
    }
    return best;
}

// The child itself counts as a match, so a collider directly on the measured object is accepted
// too.
bool MeasureLine_WorldCanvas::FindParentUpwards(Transform* child, Transform* parent) {
    for (Transform* t = child; t; t = t->parent())
        if (t == parent) return true;
    return false;
}

bool MeasureLine_WorldCanvas::IsExistTarget(MeasureLine_WorldCanvas* component, GameObject* obj) {
    if (!component) return false;
    for (auto& t : component->targetObjects)
        if (t.get() == obj) return true;
    return false;
}

// Drops earlier entries for the object before appending it, so it is listed once and moves to the
// end.
void MeasureLine_WorldCanvas::AddTarget(MeasureLine_WorldCanvas* component, GameObject* obj) {
    if (!component) return;
    std::vector<Ref<GameObject>> kept;
    for (auto& t : component->targetObjects)
        if (t.get() != obj) kept.push_back(t);
    kept.emplace_back(obj);
    component->targetObjects = std::move(kept);
}

void MeasureLine_WorldCanvas::DelTarget(MeasureLine_WorldCanvas* component, GameObject* target) {
    if (!component || component->targetObjects.empty()) return;
    auto& list = component->targetObjects;
    // Removes the first match only, which is enough for a list filled through AddTarget.
    auto it = std::find_if(list.begin(), list.end(), [target](const Ref<GameObject>& t) { return t.get() == target; });
    if (it != list.end()) list.erase(it);
}

namespace {
MeasureLine_WorldCanvas* NewLineOwner(GameObject* g, bool initSizeForVR, bool canBeBlock) {
    auto* m = g->AddComponent<MeasureLine_WorldCanvas>();
    // An object that gets the component only to hold links shows no axis lines of its own.
    m->AxisX_P = m->AxisX_N = m->AxisY_P = m->AxisY_N = m->AxisZ_P = m->AxisZ_N = false;
    m->InitSizeForVR = initSizeForVR;
    m->canBeBlock = canBeBlock;
    return m;
}
}  // namespace

// A link is stored on one of the two objects only. An existing component on obj1 is preferred,
// then one on obj2, and a new one is made on obj1 only if neither has any.
void MeasureLine_WorldCanvas::AddLine(GameObject* obj1, GameObject* obj2, bool initSizeForVR, bool canBeBlock,
                                      bool onSurface) {
    if (!obj1 || !obj2) return;
    auto* c1 = obj1->GetComponent<MeasureLine_WorldCanvas>();
    auto* c2 = obj2->GetComponent<MeasureLine_WorldCanvas>();
    // Checks both directions, since either object may hold the link. Returning here also keeps a
    // repeated pair from being entered in the surface table again.
    if (c1 && c2 && (IsExistTarget(c1, obj2) || IsExistTarget(c2, obj1))) return;
    if (c1) AddTarget(c1, obj2);
    else if (c2) AddTarget(c2, obj1);
    else AddTarget(NewLineOwner(obj1, initSizeForVR, canBeBlock), obj2);
    if (onSurface) AddSurfaceLinks(obj1, obj2);
}

// The first call only remembers the object as the start; a later call links that start to the new
// target.
void MeasureLine_WorldCanvas::DrawLine(GameObject* newTarget, bool initSizeForVR, bool canBeBlock, bool onSurface) {
    if (!newTarget) return;
    if (!staticTarget) {
        if (!newTarget->GetComponent<MeasureLine_WorldCanvas>()) NewLineOwner(newTarget, initSizeForVR, canBeBlock);
        staticTarget = newTarget;
        return;
    }
    if (onSurface) {
        Transform* p = newTarget->transform()->parent();
        // In surface mode the picks are markers parented to a surface. Two markers under one
        // parent would measure a surface against itself, so the new marker is destroyed. Markers
        // without a parent are not treated as sharing one.
        if (p && p == staticTarget->transform()->parent()) {
            Destroy(newTarget);
            return;
        }
    } else if (newTarget == staticTarget.get()) {
        return;
    }
    AddLine(staticTarget.get(), newTarget, initSizeForVR, canBeBlock, onSurface);
}

// In surface mode the arguments are the surfaces themselves, not the markers, because
// DelSurfaceLinks builds its key from their own ids. Otherwise the link is removed from both
// sides, as either may hold it.
void MeasureLine_WorldCanvas::DeleteLine(GameObject* obj1, GameObject* obj2, bool onSurface) {
    if (onSurface) {
        DelSurfaceLinks(obj1, obj2);
        return;
    }
    if (obj1) DelTarget(obj1->GetComponent<MeasureLine_WorldCanvas>(), obj2);
    if (obj2) DelTarget(obj2->GetComponent<MeasureLine_WorldCanvas>(), obj1);
}

namespace {
// A null object becomes "0", so a marker without a parent still yields a usable key.
std::string Id(GameObject* g) {
    return g ? std::to_string(g->GetInstanceID()) : "0";
}
GameObject* ParentOf(GameObject* g) {
    return g && g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr;
}
}  // namespace

// Files the marker pair under the ids of their parents. With parents 12 and 34 the first link
// creates "12_34"; a later one drawn from 34 to 12 misses "34_12", finds "12_34" and joins the
// same list.
void MeasureLine_WorldCanvas::AddSurfaceLinks(GameObject* child0, GameObject* child1) {
    const std::string a = Id(ParentOf(child0)) + "_" + Id(ParentOf(child1));
    const std::string b = Id(ParentOf(child1)) + "_" + Id(ParentOf(child0));
    LinkedObjects link{child0, child1};
    if (auto it = surfaceLinks.find(a); it != surfaceLinks.end()) it->second.push_back(link);
    else if (auto jt = surfaceLinks.find(b); jt != surfaceLinks.end()) jt->second.push_back(link);
    else surfaceLinks[a].push_back(link);
}

// Destroys the markers of all links between the two surfaces, in whichever order the pair was
// stored, and then drops the entry. An unknown pair changes nothing.
void MeasureLine_WorldCanvas::DelSurfaceLinks(GameObject* obj0, GameObject* obj1) {
    const std::string a = Id(obj0) + "_" + Id(obj1);
    const std::string b = Id(obj1) + "_" + Id(obj0);
    auto it = surfaceLinks.find(a);
    if (it == surfaceLinks.end()) it = surfaceLinks.find(b);
    if (it == surfaceLinks.end()) return;
    for (auto& link : it->second) {
        if (link.obj0) Destroy(link.obj0.get());
        if (link.obj1) Destroy(link.obj1.get());
    }
    surfaceLinks.erase(it);
}
