/*
 * Takes pointer input through a fixed path each frame: canvas rects and layouts are refreshed,
 * each pointer is hit-tested, and its press, hover and drag steps then send events to the object
 * found. The hit is stored in the pointer's data and the later steps read it there, so Hit must
 * come first. What has to outlive a frame, such as the pressed object, the drag target and the
 * hovered objects, stays in pointers_ under the pointer's id. The registries hold references that
 * are tested before use, since a component may be gone by then.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <functional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasCapture.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace platform {

using namespace ExecuteEvents;

EventSystem::EventSystem() : capture_(std::make_unique<CanvasCapture>(*this)) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() { return &Engine::Current().GetSubsystem<EventSystem>(); }

// ---- registries ----

namespace {
// A component already in the list keeps its place, so the list stays in order of first
// registration, which later settles ties between canvases.
void Add(std::vector<Ref<Component>>& list, Component* c) {
    for (auto& r : list)
        if (r.get() == c) return;
    list.emplace_back(c);
}
void Remove(std::vector<Ref<Component>>& list, Component* c) {
    // Entries whose component no longer exists are swept out on the same pass.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Component>& r) { return !r || r.get() == c; }),
               list.end());
}
}  // namespace

void EventSystem::RegisterCanvas(Canvas* c) { Add(canvases_, c); }
void EventSystem::UnregisterCanvas(Canvas* c) { Remove(canvases_, c); }
void EventSystem::RegisterSelectable(Selectable* s) { Add(selectables_, s); }
void EventSystem::UnregisterSelectable(Selectable* s) { Remove(selectables_, s); }
void EventSystem::RegisterLayoutController(Component* c) { Add(layouts_, c); }
void EventSystem::UnregisterLayoutController(Component* c) { Remove(layouts_, c); }

std::vector<Canvas*> EventSystem::RootCanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (auto* c = static_cast<Canvas*>(r.get()); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // The sort is stable, so canvases with equal sorting order stay in registration order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Selectable*> EventSystem::selectables() const {
    std::vector<Selectable*> out;
    for (auto& r : selectables_)
        if (auto* s = static_cast<Selectable*>(r.get()); s && s->isActiveAndEnabled()) out.push_back(s);
    return out;
}

void EventSystem::UpdateCanvases() {
    // Loops over a copy, because a component that registers or unregisters during the pass would
    // invalidate iterators into the member list.
    auto canvases = canvases_;
    for (auto& r : canvases)
        if (auto* c = static_cast<Canvas*>(r.get()); c && c->isActiveAndEnabled()) c->UpdateScreenRect();
    // Layouts come after the canvas rects, so that they work from the sizes just set.
    auto layouts = layouts_;
    for (auto& r : layouts)
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            if (auto* l = dynamic_cast<ILayoutController*>(c)) l->ApplyLayout();
}

// ---- hit testing ----

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 sp) const {
    struct Found {
        RaycastResult hit;
        bool overlay;
        int root;  // which canvas
    };
    std::vector<Found> found;
    // The depth count runs on from canvas to canvas. If two overlay canvases of equal sorting
    // order visit 3 and 2 objects, the first gets depths 0 to 2 and the second 3 and 4, so the
    // canvas registered later wins, in line with the drawing order.
    int depth = 0, rootIndex = 0;
    for (auto& r : canvases_) {
        auto* canvas = static_cast<const Canvas*>(r.get());
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        bool overlay = canvas->renderMode == RenderMode::ScreenSpaceOverlay;
        Camera* cam = canvas->eventCamera();
        // Without a camera there is no way to project the point onto a canvas that is not an
        // overlay.
        if (!overlay && !cam) continue;
        Ray ray = cam ? cam->ScreenPointToRay(Vector3(sp)) : Ray();
        int root = rootIndex++;
        // Pre-order over active objects is the drawing order: later means on top.
        std::function<void(GameObject*)> walk = [&](GameObject* g) {
            if (!g->activeInHierarchy()) return;
            // Returning here skips the whole subtree, so a disabled nested canvas hides all its
            // children from the pointer.
            if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return;
            RectTransform* rt = GetRectTransform(g);
            // A point outside the mask also rules out the mask's own graphic, as this test comes
            // before it is looked at.
            if (auto* m = g->GetComponent<Mask>(); m && m->enabled() && rt &&
                                                   !RectTransformUtility::RectangleContainsScreenPoint(*rt, sp, cam))
                return;
            int d = depth++;
            auto* gr = g->GetComponent<Graphic>();
            // A world-space graphic seen from behind is not hit.
            bool facing = !cam || Vector3::Dot(cam->transform()->forward(), g->transform()->forward()) > 0;
            if (gr && rt && facing && gr->isActiveAndEnabled() && gr->raycastTarget && gr->Raycast(sp, cam)) {
                Found f{{}, overlay, root};
                f.hit.gameObject = g;
                f.hit.sortingOrder = canvas->sortingOrder;
                f.hit.depth = d;
                f.hit.screenPosition = sp;
                f.hit.eventCamera = cam;
                RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, sp, cam, f.hit.worldPosition);
                // Uses the world point filled in just above; on a canvas without a camera the
                // distance stays 0.
                if (cam) f.hit.distance = Vector3::Distance(ray.origin, f.hit.worldPosition);
                found.push_back(f);
            }
            for (size_t i = 0; i < g->children().size(); ++i) walk(g->children()[i].get());
        };
        walk(canvas->gameObject());
    }
    // Screen-space canvases lie over the world; then the higher sorting order; inside
    // one canvas the later drawn; between world-space canvases the nearer.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.hit.sortingOrder != b.hit.sortingOrder) return a.hit.sortingOrder > b.hit.sortingOrder;
        if (a.root != b.root && !a.overlay && a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return a.hit.depth > b.hit.depth;
    });
    std::vector<RaycastResult> hits;
    hits.reserve(found.size());
    for (auto& f : found) hits.push_back(f.hit);
    return hits;
}

void EventSystem::Hit(PointerEventData& d) {
    auto hits = RaycastAll(d.position);
    // An empty list stores an invalid result, so last frame's target does not linger.
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// ---- selection ----

void EventSystem::SetSelectedGameObject(GameObject* g) {
    // Guards against a select or deselect handler that calls back in here: the inner call is
    // refused and the outer one completes.
    if (selecting_) {
        Log::Warning("SetSelectedGameObject: already selecting; '" + (g ? g->name() : std::string("none")) +
                     "' is not selected");
        return;
    }
    if (g == selected_.get()) return;
    selecting_ = true;
    BaseEventData data(this);
    Execute<IDeselectHandler>(selected_.get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Changed between the two events, so a deselect handler still reads the old object as selected
    // and a select handler reads the new one.
    selected_ = g;
    Execute<ISelectHandler>(g, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

// ---- pointer processing ----

PointerEventData& EventSystem::Pointer(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        it = pointers_.emplace(id, PointerEventData(this)).first;
        it->second.pointerId = id;
    }
    // A map keeps its elements in place, so this reference holds while other pointers are added.
    return it->second;
}

const PointerEventData* EventSystem::FindPointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::BeginFrame() {
    UpdateCanvases();
    auto* in = Engine::Current().FindSubsystem<InputSystem>();
    if (!in) return;
    if (!in->touches().empty()) {
        // Touches take over from the mouse: its entry is dropped without up or exit events, and
        // this branch returns before the mouse is read.
        pointers_.erase(-1);
        auto touches = in->touches();
        for (const Touch& t : touches) {
            bool pressed = t.phase == TouchPhase::Began;
            bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            PointerEventData& d = Pointer(t.fingerId);
            d.position = t.position;
            // A finger that has just landed has not moved, and a zero delta also keeps ProcessDrag
            // idle this frame.
            d.delta = pressed ? Vector2{} : t.deltaPosition;
            Hit(d);
            ProcessPress(d, pressed, released, true);
            if (released) {
                // A later touch with the same finger id starts from fresh data.
                pointers_.erase(t.fingerId);
            } else {
                ProcessMove(d);
                ProcessDrag(d);
            }
        }
        return;
    }
    // Fingers that vanished without an end (a new scene, a cleared queue) are let go.
    for (auto it = pointers_.begin(); it != pointers_.end();)
        it = it->first >= 0 ? pointers_.erase(it) : std::next(it);
    const auto& m = in->mouse();
    if (!m.present) return;
    PointerEventData& d = Pointer(-1);
    d.position = m.position;
    d.delta = m.delta;
    Hit(d);
    // Only button 0 is read, so the data's button keeps its default, Left.
    ProcessPress(d, m.down[0], m.up[0], false);
    ProcessMove(d);
    ProcessDrag(d);
}

// A second pass in the frame, for rects and layouts changed since BeginFrame.
void EventSystem::AfterLateUpdate() { UpdateCanvases(); }

// Presses, drags and hovers under way are forgotten without up, end or exit events.
void EventSystem::OnSceneUnloading() { pointers_.clear(); }

// Both flags can be set in one call; the press block runs first, so a tap within one frame still
// gives down, up and click.
void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool isTouch) {
    GameObject* over = d.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        // Set anew for each press; a potential-drag handler can clear it below to let this press
        // drag without the threshold.
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // A press elsewhere drops the selection; a selectable pressed selects itself.
        if (GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);
        // A landing finger gets its enter events before the down event, while the mouse waits for
        // ProcessMove.
        if (isTouch && d.pointerEnter.get() != over) HandlePointerExitAndEnter(d, over);

        GameObject* pressedGo =
            ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // An object that handles clicks but not presses is still recorded as pressed, or the
        // release could not click it.
        if (!pressedGo) pressedGo = GetEventHandler<IPointerClickHandler>(over);
        float now = static_cast<float>(Engine::Current().unscaledTime());
        // The time runs from press to press. Presses on one object at 1.0, 1.2 and 1.6 seconds
        // count 1, 2 and 1, as the last gap of 0.4 exceeds the limit.
        if (pressedGo && pressedGo == d.lastPress.get() && now - d.clickTime < kMultiClickSeconds) ++d.clickCount;
        else d.clickCount = 1;
        d.clickTime = now;
        d.pointerPress = pressedGo;
        d.rawPointerPress = over;
        d.pointerDrag = GetEventHandler<IDragHandler>(over);
        if (d.pointerDrag)
            Execute<IInitializePotentialDragHandler>(
                d.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (released) {
        Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // Looked up from the release point, so letting go over another child of the same button
        // still finds that button and clicks it.
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
        if (d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick)
            Execute<IPointerClickHandler>(d.pointerPress.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        else if (d.pointerDrag && d.dragging)
            ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
        d.eligibleForClick = false;
        if (d.pointerPress) d.lastPress = d.pointerPress;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        // Comes after any drop, and dragging is still true while the handler runs.
        if (d.pointerDrag && d.dragging)
            Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
        d.pointerDrag = nullptr;
        // A lifted finger leaves everything; the mouse stays where it is.
        HandlePointerExitAndEnter(d, isTouch ? nullptr : over);
    }
}

void EventSystem::ProcessMove(PointerEventData& d) { HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::ProcessDrag(PointerEventData& d) {
    if (!d.pointerDrag || d.delta.sqrMagnitude() <= 0) return;
    if (!d.dragging) {
        float t = static_cast<float>(pixelDragThreshold);
        // Compares squares to save a root: with a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag, while (6, 7) gives 85 and does not.
        bool start = !d.useDragThreshold || (d.position - d.pressPosition).sqrMagnitude() >= t * t;
        if (!start) return;
        Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // Once dragging, the press is over: the pressed object gets its release, no click.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
        Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // An object that is both pressed and dragged skips this block, so it can still be clicked
        // on release, and that click takes the place of the drop.
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

// Sends exits up the old chain and enters up the new one, both stopping below their nearest common
// parent. Moving from A to B under one panel exits A and enters B, and the panel hears nothing.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    if (!newEnter || !d.pointerEnter) {
        // Also reached when the entered object is gone: its remaining parents get their exits
        // here, and the new chain is then entered right up to its root.
        auto hovered = d.hovered;
        d.hovered.clear();
        for (auto& h : hovered)
            Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter.get() == newEnter) return;
    GameObject* common = nullptr;
    for (GameObject* a = d.pointerEnter.get(); a && !common; a = a->parent())
        for (GameObject* b = newEnter; b; b = b->parent())
            if (a == b) {
                common = a;
                break;
            }
    for (GameObject* t = d.pointerEnter.get(); t && t != common; t = t->parent()) {
        Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        d.hovered.erase(std::remove_if(d.hovered.begin(), d.hovered.end(),
                                       [&](const Ref<GameObject>& r) { return !r || r.get() == t; }),
                        d.hovered.end());
    }
    // Exit handlers above still saw the old object here; enter handlers below see the new one.
    d.pointerEnter = newEnter;
    for (GameObject* t = newEnter; t && t != common; t = t->parent()) {
        Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        // Added whether or not it handles enter, so that it can still receive an exit later.
        d.hovered.emplace_back(t);
    }
}

}  // namespace platform
