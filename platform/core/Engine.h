#pragma once
// The frame loop. One Engine exists at a time (tests make a fresh one each).
// A frame: the clock advances; begin-frame subsystems (input, web polling); pending
// Starts; zero or more fixed steps (FixedUpdate, subsystem steps such as triggers,
// routines waiting for a physics step); Update; routines resume; LateUpdate;
// end-of-frame routines, pending destruction, then a requested scene switch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {

namespace detail {
struct RoutineEntry;
}

// Engine-wide services (physics world, input, event system) living as long as the
// engine and called at fixed points of the frame, in ascending order.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual int Order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep() {}
    virtual void AfterUpdate() {}
    virtual void AfterLateUpdate() {}
    virtual void EndFrame() {}
    // A root object of the active scene is about to go with a scene switch.
    virtual void OnSceneUnloading() {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // Runs one frame of dt seconds (unscaled).
    void Step(float dt);
    void StepFrames(int frames, float dt);

    // Clock.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    long long frameCount() const { return frame_; }
    long long fixedStepCount() const { return fixedSteps_; }
    bool inFixedStep() const { return inFixed_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    SceneManager& Scenes() { return scenes_; }
    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }

    template <class T>
    T& GetSubsystem() {
        auto it = subsystems_.find(typeid(T));
        if (it != subsystems_.end()) return static_cast<T&>(*it->second);
        auto p = std::make_unique<T>();
        T& ref = *p;
        AddSubsystem(typeid(T), std::move(p));
        return ref;
    }
    template <class T>
    T* FindSubsystem() {
        auto it = subsystems_.find(typeid(T));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // A routine owned by no component (ends only when it returns or is stopped).
    RoutineHandle StartRoutine(Routine<> r) { return StartRoutineFor(nullptr, std::move(r)); }
    RoutineHandle StartRoutineFor(Component* owner, Routine<> r);
    void StopRoutinesOf(const Component* owner);
    size_t RunningRoutineCount() const;

    // The application asked to quit.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Destruction (see Object::Destroy).
    void RequestDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);

    // Name and tag indexes, kept by GameObject. Named and Tagged list the objects of a
    // name or tag in the order they took it (any order among them is the caller's to make).
    void IndexObject(GameObject* g);
    void UnindexObject(GameObject* g);
    void NameChanged(GameObject* g, const std::string& oldName);
    void TagChanged(GameObject* g, const std::string& oldTag);
    const std::vector<GameObject*>* Named(std::string_view name) const;
    const std::vector<GameObject*>* Tagged(std::string_view tag) const;
    // 0 for the active scene, 1 for the kept objects, 2 outside both: the order of scenes
    // in the hierarchy.
    int SceneRank(const Scene* s) const;

    // Components of objects in scenes, in creation order (with holes until compaction).
    const std::vector<Component*>& SceneComponents() const { return components_; }

    // Lifecycle plumbing used by GameObject and Component.
    void OnComponentEntered(Component* c);
    void OnComponentActivation(Component* c, bool nowActive);

    // The routine now running (null outside routines); used by the coroutine awaiters.
    detail::RoutineEntry* runningRoutine() const { return running_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class RoutineHandle;
    friend void detail::StopOwnedRoutines(Component*);
    friend void detail::WaitNextFrame(std::coroutine_handle<>);
    friend void detail::WaitSeconds(std::coroutine_handle<>, double, bool);
    friend void detail::WaitFixedStep(std::coroutine_handle<>);
    friend void detail::WaitEndOfFrame(std::coroutine_handle<>);
    friend void detail::WaitPredicate(std::coroutine_handle<>, std::function<bool()>&&, bool);
    friend void detail::WaitOperation(std::coroutine_handle<>, const AsyncOperation*,
                                      std::shared_ptr<const AsyncOperation>&&);

    // The lists a suspended routine waits in, by the phase of the frame that resumes it.
    enum RoutineList : uint8_t { kFrameList, kFixedList, kEndList, kListCount, kNoList = kListCount };
    struct RoutineQueue {
        std::vector<detail::RoutineEntry*> items;  // in start order unless unsorted
        bool unsorted = false;
        bool busy = false;   // being resumed from: no compaction now
        size_t dead = 0;     // stopped entries still in items
        size_t polled = 0;   // entries waiting on a predicate or an operation
        uint64_t lastSeq = 0;
    };
    // Name or tag -> objects, with holes left by removals until the bucket is compacted.
    struct IndexBucket {
        std::vector<GameObject*> items;
        size_t live = 0;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, IndexBucket, StringHash, std::equal_to<>>;

    void AddSubsystem(std::type_index t, std::unique_ptr<Subsystem> s);
    void RunStarts();
    void RunFixedSteps();
    template <void (Component::*Fn)()>
    void RunCallbacks(const std::vector<Component*>& list, const char* what);
    void ResumeFrameRoutines();
    void ResumeListed(RoutineList which);
    void Resume(detail::RoutineEntry* e);
    void Enqueue(detail::RoutineEntry* e, RoutineList which);
    bool Ready(detail::RoutineEntry& e) const;
    bool PollReady(detail::RoutineEntry& e) const;
    void EndAfterResume(detail::RoutineEntry& e);
    void FinishEntry(detail::RoutineEntry& e);
    void ReleaseEntry(detail::RoutineEntry& e);
    void CompactQueue(RoutineList which);
    void EndFrame();
    void ProcessDestroyQueue();
    void SwitchScene(int buildIndex);
    void DestroyGameObjectNow(GameObject* g);
    void DestroyRoots(Scene& s);
    bool BeginDestroy(GameObject* g);
    void FinishDestroy(std::vector<Ref<GameObject>>& doomed);
    void DestroyComponentNow(Component* c);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void RunCallback(Component* c, void (Component::*fn)(), const char* what);
    void CompactComponents();
    void StopEntry(detail::RoutineEntry& e);
    static void UnlinkOwner(detail::RoutineEntry& e);
    static void AddToIndex(Index& index, const std::string& key, GameObject* g, uint32_t GameObject::*slot);
    static void RemoveFromIndex(Index& index, const std::string& key, GameObject* g, uint32_t GameObject::*slot);
    static const std::vector<GameObject*>* Listed(Index& index, std::string_view key, uint32_t GameObject::*slot);

    static Engine* current_;

    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
    float fixedDeltaTime_ = 0.02f, timeScale_ = 1.f;
    long long frame_ = 0, fixedSteps_ = 0;
    bool inFixed_ = false, inEndOfFrame_ = false;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;

    SceneManager scenes_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;

    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> orderedSubsystems_;

    // Every registered component, and those overriding each per-frame callback, in
    // creation order; destroyed ones leave holes until the end of the frame.
    std::vector<Component*> components_;
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    bool componentsHaveHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    bool buildingScene_ = false;
    std::vector<Ref<Component>> deferredAwake_;

    std::vector<std::pair<Ref<Object>, double>> delayedDestroy_;
    std::vector<Ref<Object>> destroyQueue_;

    mutable Index byName_;
    mutable Index byTag_;

    // Routines: the engine owns every entry (routines_, unordered); the queues point at them.
    std::vector<std::shared_ptr<detail::RoutineEntry>> routines_;
    RoutineQueue queues_[kListCount];
    std::vector<detail::RoutineEntry*> resuming_;  // a spare buffer for the queue being resumed
    detail::RoutineEntry* running_ = nullptr;
    uint64_t nextRoutineSeq_ = 1;
    size_t liveRoutines_ = 0;
};

// Clock access for components.
namespace Time {
inline float deltaTime() { return Engine::Current().deltaTime(); }
inline float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
inline float time() { return static_cast<float>(Engine::Current().time()); }
inline double timeAsDouble() { return Engine::Current().time(); }
inline float unscaledTime() { return static_cast<float>(Engine::Current().unscaledTime()); }
inline float realtimeSinceStartup() { return static_cast<float>(Engine::Current().unscaledTime()); }
inline float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
inline long long frameCount() { return Engine::Current().frameCount(); }
}  // namespace Time

}  // namespace platform
