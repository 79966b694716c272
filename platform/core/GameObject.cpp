/*
 * Keeps the tree of game objects and moves objects through it: creation, cloning, reparenting,
 * activation and lookup. An object in the tree is owned by a unique_ptr in its parent's children_
 * or its scene's roots_, and siblingIndex_ mirrors its place in that list, so code that edits a
 * list renumbers it. An object may also live detached, with no scene_; the engine indexes it and
 * hears of its components when SetSceneRecursive first gives it a scene. Clones are therefore
 * built detached, linked and posed, and only then entered. Lookups start from the engine's name
 * and tag lists and use HierarchyBefore to put matches in tree order.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

void ApplyCloneFixups(detail::CloneContext& ctx);

// The transform goes straight into components_ as its first entry; the engine hears of it later,
// when the object enters a scene.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

// Copies only the object's own settings. Components, children and transform_ are filled in by
// CloneTree, and the copy counts as a root until it is linked, so its effective active state is
// just activeSelf_.
GameObject::GameObject(const GameObject& src)
    : Object(src), name_(src.name_), tag_(src.tag_), layer_(src.layer_), activeSelf_(src.activeSelf_),
      activeInHierarchy_(src.activeSelf_) {}

GameObject::~GameObject() {
    // Children first, then components, so no component sees a half-gone hierarchy.
    children_.clear();
    // Normally the engine let go of it already; not when it went with a subtree it joined
    // while that was being destroyed.
    if (Engine* e = (indexed_ || scene_) ? Engine::TryCurrent() : nullptr) {
        // Must come before components_ is cleared, while the component pointers handed to the
        // engine are still valid.
        e->UnindexObject(this);
        for (auto& c : components_) e->UnregisterComponent(c.get());
    }
    components_.clear();
}

GameObject* GameObject::Create(std::string name) {
    Engine& e = Engine::Current();
    auto g = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = g.get();
    Scene& s = e.ActiveScene();
    // The size before the push is the index the object is about to get. Linking comes before
    // SetSceneRecursive so that component callbacks find the object already in its place.
    raw->siblingIndex_ = static_cast<uint32_t>(s.roots_.size());
    s.roots_.push_back(std::move(g));
    raw->SetSceneRecursive(&s);
    return raw;
}

// The caller owns the result, and its components stay unannounced to the engine until the tree
// enters a scene.
std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

// Builds a tree outside every scene. The child is taken by value, so a refused one is destroyed
// with the parameter and the caller gets null.
GameObject* GameObject::AddDetachedChild(std::unique_ptr<GameObject> child) {
    bool cycle = false;
    // Climbs from this object to its root; meeting the child on the way means the link would close
    // a loop of owners.
    for (const GameObject* g = this; g && child; g = g->parent_) cycle = cycle || g == child.get();
    if (!child || scene_ || child->scene_ || child->parent_ || cycle) {
        Log::Warning("AddDetachedChild: only a detached root can go under a detached object");
        return nullptr;
    }
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->siblingIndex_ = static_cast<uint32_t>(children_.size());
    children_.push_back(std::move(child));
    raw->RecomputeActiveSilently();
    // A world pose cached while the child was a root no longer holds under a parent.
    raw->transform_->MarkDirty();
    return raw;
}

void GameObject::SetName(std::string n) {
    if (n == name_) return;
    // The old name is kept because the engine needs it to find the index entry to drop. Objects
    // outside a scene are not indexed, so they skip the call.
    std::string old = std::move(name_);
    name_ = std::move(n);
    if (scene_)
        if (auto* e = Engine::TryCurrent()) e->NameChanged(this, old);
}

void GameObject::SetTag(std::string t) {
    if (t == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    if (scene_)
        if (auto* e = Engine::TryCurrent()) e->TagChanged(this, old);
}

// Gives "A/B/C" for C under B under A, with no leading slash.
std::string GameObject::HierarchyPath() const {
    std::string p = name_;
    for (GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

// Changes only the object's own flag. Under an inactive parent the effective state stays false and
// no callback runs until the parent is activated.
void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

void GameObject::RefreshActive() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Children depend on this object only through activeInHierarchy_, so an unchanged value ends
    // the walk for the whole subtree.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine* e = scene_ ? Engine::TryCurrent() : nullptr;
    // Enabling runs parents first; disabling runs children first.
    if (e && now)
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Components that have not awoken yet are passed over, as are disabled ones.
            if (c->awoken_ && c->enabled_) e->OnComponentActivation(c, true);
        }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
    if (e && !now)
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->awoken_ && c->enabled_) e->OnComponentActivation(c, false);
        }
}

// Updates the flags without telling components, for trees whose components have not entered a
// scene yet.
void GameObject::RecomputeActiveSilently() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& ch : children_) ch->RecomputeActiveSilently();
}

// Only the step from no scene to a scene indexes the object and announces its components; a move
// between two scenes just changes the pointer. Parents enter before their children.
void GameObject::SetSceneRecursive(Scene* s) {
    Scene* old = scene_;
    Engine* e = Engine::TryCurrent();
    if (old != s) {
        if (e && old && !s) e->UnindexObject(this);
        scene_ = s;
        if (e && !old && s) {
            e->IndexObject(this);
            for (size_t i = 0; i < components_.size(); ++i) e->OnComponentEntered(components_[i].get());
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->SetSceneRecursive(s);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Keeps poseTrackers_ in step with the components that have tracksPose_ set.
    CountPoseTracker(raw, 1);
    // On a detached object this is left to SetSceneRecursive, which announces every component on
    // entry.
    if (scene_)
        if (auto* e = Engine::TryCurrent()) e->OnComponentEntered(raw);
    return raw;
}

// Swaps in another transform object while keeping the local pose and the slot in components_, so
// component order does not change.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->gameObject_ = this;
    Transform* raw = t.get();
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == old; });
    std::unique_ptr<Component> oldPtr = std::move(*it);
    *it = std::move(t);
    transform_ = raw;
    raw->MarkDirty();
    PoseChanged();  // the new transform may place the object differently
    if (scene_)
        if (auto* e = Engine::TryCurrent()) {
            e->OnComponentEntered(raw);
            oldPtr->gameObject_ = nullptr;
            // The old transform has already left components_, so ownership passes to the engine
            // here. Without a scene or an engine, oldPtr frees it on return.
            e->DestroyNow(oldPtr.release());
        }
}

// Copies components first, then children recursively, and returns a detached root. Nothing is
// registered and no lifecycle callback is requested here.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& src) {
    auto copy = std::unique_ptr<GameObject>(new GameObject(src));
    for (auto& c : src.components_) {
        auto cc = c->CloneComponent();
        cc->gameObject_ = copy.get();
        // The copy has to go through its own awake, enable and start, whatever stage the source
        // component had reached.
        cc->awoken_ = cc->started_ = cc->startQueued_ = cc->enabledCalled_ = false;
        // The copy holds no slot in the engine's component list yet.
        cc->registryIndex_ = -1;
        if (auto* t = dynamic_cast<Transform*>(cc.get())) {
            copy->transform_ = t;
            // The copied world pose belongs to the source's place in the tree, so it must be
            // computed again.
            t->worldDirty_ = true;
        }
        copy->CountPoseTracker(cc.get(), 1);
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : src.children_) {
        auto cc = CloneTree(*ch);
        cc->parent_ = copy.get();
        cc->siblingIndex_ = static_cast<uint32_t>(copy->children_.size());
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

// Returns the list holding this object's unique_ptr, or null for a detached root, which is owned
// by someone outside the tree.
std::vector<std::unique_ptr<GameObject>>* GameObject::OwnerList() const {
    if (parent_) return &parent_->children_;
    if (scene_) return &scene_->roots_;
    return nullptr;
}

// Entries before from have not moved, so only the tail is rewritten.
void GameObject::Renumber(std::vector<std::unique_ptr<GameObject>>& list, size_t from) {
    for (size_t i = from; i < list.size(); ++i) list[i]->siblingIndex_ = static_cast<uint32_t>(i);
}

void GameObject::CountPoseTracker(const Component* c, int delta) {
    if (c->tracksPose_) poseTrackers_ += delta;
}

void GameObject::PoseChanged() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->tracksPose_) components_[i]->OnWorldPoseChanged();
}

// Takes the object out of its list and hands over ownership; null means there was no list or the
// object was not in it. scene_ is left alone, and siblingIndex_ is out of date until the object is
// inserted again.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    std::vector<std::unique_ptr<GameObject>>* list = OwnerList();
    if (!list) return nullptr;
    size_t at = siblingIndex_;
    // The stored index is the fast path; a mismatch falls back to a search instead of removing the
    // wrong sibling.
    if (at >= list->size() || (*list)[at].get() != this) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
        if (it == list->end()) return nullptr;
        at = static_cast<size_t>(it - list->begin());
    }
    auto self = std::move((*list)[at]);
    list->erase(list->begin() + static_cast<long>(at));
    // Removing index 2 of 5 shifts entries 3 and 4 down to 2 and 3, so numbering restarts at the
    // gap.
    Renumber(*list, at);
    if (parent_) {
        for (auto& c : parent_->components_) c->OnTransformChildrenChanged();
    }
    parent_ = nullptr;
    return self;
}

// Moves the object with its subtree to a new owner. rootScene is used only when newParent is null,
// and a negative or too large siblingIndex means the end of the list.
void GameObject::Reattach(GameObject* newParent, Scene* rootScene, int siblingIndex) {
    GameObject* oldParent = parent_;
    auto self = DetachFromOwner();
    if (!self) {
        Log::Warning("SetParent: an object outside every scene keeps its owner; instantiate it instead");
        return;
    }
    std::vector<std::unique_ptr<GameObject>>& list = newParent ? newParent->children_ : rootScene->roots_;
    // The size is read after the detach, so it does not count the object itself when it returns to
    // the same list.
    if (siblingIndex < 0 || siblingIndex > static_cast<int>(list.size())) siblingIndex = static_cast<int>(list.size());
    list.insert(list.begin() + siblingIndex, std::move(self));
    Renumber(list, static_cast<size_t>(siblingIndex));
    parent_ = newParent;
    Scene* target = newParent ? newParent->scene_ : rootScene;
    if (target != scene_) {
        // Moving between the active and the kept scene keeps the lifecycle state.
        scene_ = nullptr;
        std::function<void(GameObject*)> set = [&](GameObject* g) {
            g->scene_ = target;
            for (auto& ch : g->children_) set(ch.get());
        };
        if (target) set(this);
    }
    // The pose is invalidated before RefreshActive, so enable and disable callbacks already see
    // the object under its new parent.
    transform_->MarkDirty();
    RefreshActive();
    if (oldParent != newParent) {
        for (auto& c : components_) c->OnTransformParentChanged();
        if (newParent)
            for (auto& c : newParent->components_) c->OnTransformChildrenChanged();
    }
}

// Clones, links, poses and then enters the copy. An explicit pos comes with rot, since both are
// dereferenced together.
GameObject* GameObject::InstantiateImpl(const GameObject& original, Transform* parent, bool keepWorld,
                                        const Vector3* pos, const Quaternion* rot) {
    Engine& e = Engine::Current();
    detail::CloneContext ctx;
    // The previous context is put back on success and on an exception, so a clone started inside
    // another one does not disturb it.
    detail::CloneContext* saved = detail::CloneContext::current;
    detail::CloneContext::current = &ctx;
    std::unique_ptr<GameObject> copy;
    try {
        copy = CloneTree(original);
    } catch (...) {
        detail::CloneContext::current = saved;
        throw;
    }
    detail::CloneContext::current = saved;
    // Runs once the whole tree is copied, so every cloned object exists by then.
    ApplyCloneFixups(ctx);

    GameObject* raw = copy.get();
    raw->name_ = original.name_ + "(Clone)";
    Vector3 worldPos = original.transform_->position();
    Quaternion worldRot = original.transform_->rotation();
    Vector3 worldScale = original.transform_->lossyScale();

    Scene* scene;
    // The copy is complete before it joins children_, so instantiating an object under itself does
    // not copy the copy.
    if (parent && parent->gameObject()->scene_) {
        GameObject* p = parent->gameObject();
        raw->parent_ = p;
        raw->siblingIndex_ = static_cast<uint32_t>(p->children_.size());
        p->children_.push_back(std::move(copy));
        scene = p->scene_;
    } else {
        if (parent) Log::Warning("Instantiate: the parent is outside every scene; the copy goes to the root");
        parent = nullptr;
        scene = &e.ActiveScene();
        raw->siblingIndex_ = static_cast<uint32_t>(scene->roots_.size());
        scene->roots_.push_back(std::move(copy));
    }
    Transform* t = raw->transform_;
    // A given pose wins; otherwise a root copy or keepWorld takes the original's world pose. With
    // a parent and keepWorld false, the cloned local values stay and are read relative to the new
    // parent.
    if (pos) {
        t->SetPosition(*pos);
        t->SetRotation(*rot);
    } else if (!parent || keepWorld) {
        t->SetPosition(worldPos);
        t->SetRotation(worldRot);
        if (parent) {
            Vector3 ps = parent->lossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            // World scale 6 under a parent of scale 2 gives local scale 3; a zero parent scale
            // skips the division and leaves 6.
            t->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        }
    }
    // Active flags must be right before SetSceneRecursive, because that is when the engine first
    // sees the components.
    raw->RecomputeActiveSilently();
    raw->SetSceneRecursive(scene);
    return raw;
}

GameObject* Instantiate(const GameObject& original) {
    return GameObject::InstantiateImpl(original, nullptr, true, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldSpace) {
    return GameObject::InstantiateImpl(original, parent, worldSpace, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return GameObject::InstantiateImpl(original, parent, true, &position, &rotation);
}

// Moves the whole tree containing obj, since only roots belong directly to a scene. Null, detached
// and already kept objects are ignored.
void DontDestroyOnLoad(GameObject* obj) {
    if (!obj || !obj->scene_) return;
    Engine& e = Engine::Current();
    GameObject* root = obj;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == &e.PersistentScene()) return;
    root->Reattach(nullptr, &e.PersistentScene(), -1);
}

namespace {
bool MatchesPath(const GameObject* g, std::string_view path, bool anchored) {
    // Walk the path backwards from the object through its parents.
    while (true) {
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!g || g->name() != last) return false;
        // For "A/B" this is reached at A, after B matched the object itself. An anchored path also
        // demands that A be a root.
        if (slash == std::string_view::npos) return !anchored || g->parent() == nullptr;
        path = path.substr(0, slash);
        g = g->parent();
    }
}
}  // namespace

// Strict ordering by depth-first position in the tree. It lifts the deeper object to the other's
// depth, then climbs both until they share a parent, and compares sibling indexes there. Root 0's
// child 3 thus comes before root 1's child 0, because the roots decide.
bool GameObject::HierarchyBefore(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    int da = 0, db = 0;
    for (const GameObject* g = a->parent_; g; g = g->parent_) ++da;
    for (const GameObject* g = b->parent_; g; g = g->parent_) ++db;
    // An ancestor comes before its descendants.
    for (; da > db; --da) {
        if (a->parent_ == b) return false;
        a = a->parent_;
    }
    for (; db > da; --db) {
        if (b->parent_ == a) return true;
        b = b->parent_;
    }
    while (a->parent_ != b->parent_) {
        a = a->parent_;
        b = b->parent_;
    }
    if (!a->parent_ && a->scene_ != b->scene_) {
        Engine* e = Engine::TryCurrent();
        int ra = e ? e->SceneRank(a->scene_) : 0, rb = e ? e->SceneRank(b->scene_) : 0;
        if (ra != rb) return ra < rb;
        // A last resort for scenes of equal rank; std::less gives pointers a consistent total
        // order, which sorting needs.
        return std::less<const Scene*>()(a->scene_, b->scene_);
    }
    return a->siblingIndex_ < b->siblingIndex_;
}

namespace {
void SortByHierarchy(std::vector<GameObject*>& v) {
    // Index order is usually hierarchy order already.
    if (!std::is_sorted(v.begin(), v.end(), GameObject::HierarchyBefore))
        std::sort(v.begin(), v.end(), GameObject::HierarchyBefore);
}
}  // namespace

// Looks up the last path segment in the name index, then checks the parents of each candidate.
// "/UI/Panel" is anchored and fetches objects named "Panel". Inactive objects are skipped, and the
// earliest match in the hierarchy wins.
GameObject* GameObject::Find(std::string_view path) {
    Engine* e = Engine::TryCurrent();
    if (!e || path.empty()) return nullptr;
    bool anchored = path.front() == '/';
    if (anchored) path.remove_prefix(1);
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto* list = e->Named(last);
    if (!list) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* g : *list) {
        if (!g->activeInHierarchy_) continue;
        // A bare name needs no walk, as the index already matched it; anchored, it must only be a
        // root.
        if (slash == std::string_view::npos ? (anchored && g->parent_) : !MatchesPath(g, path, anchored)) continue;
        if (!best || HierarchyBefore(g, best)) best = g;
    }
    return best;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    // One pass keeping the earliest object avoids sorting the whole list.
    GameObject* best = nullptr;
    if (const auto* list = e->Tagged(tag))
        for (GameObject* g : *list)
            if (g->activeInHierarchy_ && (!best || HierarchyBefore(g, best))) best = g;
    return best;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine* e = Engine::TryCurrent();
    if (!e) return out;
    if (const auto* list = e->Tagged(tag))
        for (GameObject* g : *list)
            if (g->activeInHierarchy_) out.push_back(g);
    SortByHierarchy(out);
    return out;
}

std::vector<GameObject*> GameObject::FindAllNamed(std::string_view name, bool includeInactive) {
    std::vector<GameObject*> out;
    Engine* e = Engine::TryCurrent();
    if (!e) return out;
    if (const auto* list = e->Named(name))
        for (GameObject* g : *list)
            if (includeInactive || g->activeInHierarchy_) out.push_back(g);
    SortByHierarchy(out);
    return out;
}

// Returns a separate list without the holes that destroyed components leave in the engine's.
std::vector<Component*> AllSceneComponents() {
    std::vector<Component*> out;
    if (Engine* e = Engine::TryCurrent())
        for (Component* c : e->SceneComponents())
            if (c) out.push_back(c);
    return out;
}

// ---- Transform's hierarchy operations, which need GameObject's insides ----

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    GameObject* g = gameObject();
    GameObject* np = p ? p->gameObject() : nullptr;
    if (np == g->parent_) return;
    if (p && p->IsChildOf(this)) {
        Log::Warning("SetParent: cannot put an object under its own descendant");
        return;
    }
    // The world pose is read before the move, because afterwards it would be computed from the new
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* rootScene = g->scene_;
    if (!np && !rootScene) {
        Log::Warning("SetParent: an object outside every scene keeps its owner");
        return;
    }
    g->Reattach(np, rootScene, -1);
    // Without this step the local values are kept, so the object shifts along with its new
    // parent's pose.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
}

int Transform::GetSiblingIndex() const {
    GameObject* g = gameObject();
    return g->OwnerList() ? static_cast<int>(g->siblingIndex_) : 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* g = gameObject();
    auto* list = g->parent_ ? &g->parent_->children_ : (g->scene_ ? &g->scene_->roots_ : nullptr);
    if (!list) return;
    int cur = GetSiblingIndex();
    int n = static_cast<int>(list->size());
    // The list contains at least this object, so the upper bound is never below zero.
    index = std::clamp(index, 0, n - 1);
    if (cur == index) return;
    auto self = std::move((*list)[cur]);
    list->erase(list->begin() + cur);
    // Index is the final position: moving 1 to 3 among five erases first, then inserts at 3, and
    // entries from 1 on are renumbered.
    list->insert(list->begin() + index, std::move(self));
    GameObject::Renumber(*list, static_cast<size_t>(std::min(cur, index)));
}

void Transform::SetAsLastSibling() {
    GameObject* g = gameObject();
    auto* list = g->parent_ ? &g->parent_->children_ : (g->scene_ ? &g->scene_->roots_ : nullptr);
    if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

void Transform::DetachChildren() {
    GameObject* g = gameObject();
    // Outside a scene SetParent refuses to make a root, so the loop below would never empty the
    // list.
    if (!g->scene_) return;
    while (!g->children_.empty()) g->children_.back()->transform()->SetParent(nullptr, true);
}

}  // namespace platform
