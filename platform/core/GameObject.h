#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

class GameObject final : public Object {
public:
    // A new object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    // An object outside every scene (a template or package asset): no lifecycle
    // callbacks run on it; the caller owns it.
    static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
    // Makes a detached root the last child of this detached object (how templates get
    // their children). Refused, returning null, when either is in a scene or the child
    // already has a parent.
    GameObject* AddDetachedChild(std::unique_ptr<GameObject> child);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l & 31; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool IsDetached() const { return scene_ == nullptr; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // "A/B/C" of names from the root.
    std::string HierarchyPath() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponentInstance(std::unique_ptr<Component> c);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Global lookups among active objects of the loaded scenes, in hierarchy order (the
    // active scene's roots and their subtrees in pre-order, then the kept objects). An
    // object destroyed this frame is still found until the frame ends.
    // "A/B/C" names C whose parent is B whose parent is A; a leading "/" anchors A at a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Every object of that name, active or not, in hierarchy order.
    static std::vector<GameObject*> FindAllNamed(std::string_view name, bool includeInactive);
    // Whether a comes before b in hierarchy order.
    static bool HierarchyBefore(const GameObject* a, const GameObject* b);

    // Shared by the Instantiate overloads.
    static GameObject* InstantiateImpl(const GameObject& original, Transform* parent, bool keepWorld,
                                       const Vector3* position, const Quaternion* rotation);

    // Pre-order walk of this object and its descendants.
    template <class F>
    void ForEachInHierarchy(F&& f, bool includeInactive = true);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend void DontDestroyOnLoad(GameObject*);
    GameObject(std::string name);
    GameObject(const GameObject& src);  // shallow: name, tag, layer, active flag
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src);
    void SetSceneRecursive(Scene* s);
    void RefreshActive();
    void RecomputeActiveSilently();
    // Moves this object under a new parent (null: a root of the given scene).
    void Reattach(GameObject* newParent, Scene* rootScene, int siblingIndex);
    std::unique_ptr<GameObject> DetachFromOwner();
    void ReplaceTransform(std::unique_ptr<Transform> t);
    // The list that owns this object: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>* OwnerList() const;
    static void Renumber(std::vector<std::unique_ptr<GameObject>>& list, size_t from);
    // Tells the components that follow the world pose (see Component::TracksPose).
    void PoseChanged();
    void CountPoseTracker(const Component* c, int delta);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dying_ = false;
    bool removing_ = false;     // leaves its owner list with the current destruction batch
    bool indexed_ = false;      // in the engine's name and tag indexes
    uint32_t siblingIndex_ = 0; // position in the owner list, kept exact
    uint32_t nameSlot_ = 0, tagSlot_ = 0;  // positions in the index buckets
    int poseTrackers_ = 0;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Instantiate: a deep copy of the object, its children and every component's fields.
// References inside the copied subtree point at the copies; others are kept. The copy
// is named after the source with "(Clone)" and placed in the active scene.
GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);

// Keeps a root object (and its subtree) across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// Every component of type T on active objects of the loaded scenes, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- implementation of the templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_base_of_v<Transform, T>) {
        // A transform type replaces the object's transform, keeping its pose and children.
        auto t = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = t.get();
        ReplaceTransform(std::move(t));
        return raw;
    } else {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(AddComponentInstance(std::move(c)));
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class F>
void GameObject::ForEachInHierarchy(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInHierarchy(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_ || IsDetached()) {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const GameObject* g) -> void {
        if (!includeInactive && !g->activeInHierarchy_ && !g->IsDetached()) return;
        for (auto& c : g->components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : g->children_) self(self, ch.get());
    };
    walk(walk, this);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* g = this; g; g = g->parent_) {
        if (!includeInactive && !g->activeInHierarchy_ && !g->IsDetached()) continue;
        if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

std::vector<Component*> AllSceneComponents();

namespace detail {
// Whether a component is a T, worked out once per dynamic type: a dynamic_cast that fails
// compares type names all the way up, and a scan of every component each frame paid that
// for each one. Each thread keeps its own answers.
template <class T>
T* CastByType(Component* c) {
    thread_local std::unordered_map<const std::type_info*, bool> isT;
    const std::type_info* type = &typeid(*c);
    auto it = isT.find(type);
    if (it == isT.end()) it = isT.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    return it->second ? dynamic_cast<T*>(c) : nullptr;
}
}  // namespace detail

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : AllSceneComponents())
        if (auto* t = detail::CastByType<T>(c))
            if (includeInactive || c->gameObject()->activeInHierarchy()) out.push_back(t);
    return out;
}

template <class T, class>
T* Instantiate(const T& original, Transform* parent, bool worldSpace) {
    const GameObject* src = original.gameObject();
    GameObject* copy = parent ? Instantiate(*src, parent, worldSpace) : Instantiate(*src);
    // Same position among the components of the same type.
    auto srcList = src->GetComponents<T>();
    auto dstList = copy->GetComponents<T>();
    for (size_t i = 0; i < srcList.size() && i < dstList.size(); ++i)
        if (srcList[i] == &original) return dstList[i];
    return nullptr;
}

}  // namespace platform
