#pragma once
// The frame loop. One Engine exists at a time (tests make a fresh one each).
// A frame: the clock advances; begin-frame subsystems (input, web polling); pending
// Starts; zero or more fixed steps (FixedUpdate, subsystem steps such as triggers,
// routines waiting for a physics step); Update; routines resume; LateUpdate;
// end-of-frame routines, pending destruction, then a requested scene switch.
#include <functional>
#include <memory>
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

    // Name and tag indexes, kept by GameObject.
    void IndexObject(GameObject* g);
    void UnindexObject(GameObject* g);
    void NameChanged(GameObject* g, const std::string& oldName);
    void TagChanged(GameObject* g, const std::string& oldTag);
    const std::vector<GameObject*>* Named(std::string_view name) const;
    const std::vector<GameObject*>* Tagged(std::string_view tag) const;

    // Components of objects in scenes, in creation order (with holes until compaction).
    const std::vector<Component*>& SceneComponents() const { return components_; }

    // Lifecycle plumbing used by GameObject and Component.
    void OnComponentEntered(Component* c);
    void OnComponentActivation(Component* c, bool nowActive);

    // Routine scheduling (used by the coroutine awaiters).
    void Suspend(detail::WaitSpec spec, std::coroutine_handle<> leaf);

private:
    friend class SceneManager;
    friend class GameObject;
    void AddSubsystem(std::type_index t, std::unique_ptr<Subsystem> s);
    void RunStarts();
    void RunFixedSteps();
    void ResumeRoutines(detail::WaitSpec::Kind phase);
    void Resume(const std::shared_ptr<detail::RoutineEntry>& e);
    void EndFrame();
    void ProcessDestroyQueue();
    void SwitchScene(int buildIndex);
    void DestroyGameObjectNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    void RunCallback(Component* c, void (Component::*fn)(), const char* what);
    void CompactComponents();
    void StopEntry(detail::RoutineEntry& e);
    friend class RoutineHandle;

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

    std::vector<Component*> components_;
    bool componentsHaveHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    bool buildingScene_ = false;
    std::vector<Ref<Component>> deferredAwake_;

    std::vector<std::pair<Ref<Object>, double>> delayedDestroy_;
    std::vector<Ref<Object>> destroyQueue_;

    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;

    std::vector<std::shared_ptr<detail::RoutineEntry>> routines_;
    std::shared_ptr<detail::RoutineEntry> runningRoutine_;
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
