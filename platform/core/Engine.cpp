#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/Log.h"

namespace platform {

namespace detail {
struct RoutineEntry {
    Engine* engine = nullptr;
    Ref<Component> owner;
    bool hasOwner = false;
    Routine<> root;
    std::coroutine_handle<> leaf;
    WaitSpec wait;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

void SuspendCurrent(WaitSpec spec, std::coroutine_handle<> leaf) { Engine::Current().Suspend(std::move(spec), leaf); }

bool OperationDone(const AsyncOperation* op) noexcept {
    try {
        return op == nullptr || op->IsDone();
    } catch (...) {
        return true;
    }
}

WaitAwaiter PromiseBase::await_transform(WaitForSeconds w) {
    WaitAwaiter a{{WaitSpec::Kind::Seconds}};
    a.spec.deadline = w.seconds;
    return a;
}
WaitAwaiter PromiseBase::await_transform(WaitForSecondsRealtime w) {
    WaitAwaiter a{{WaitSpec::Kind::RealSeconds}};
    a.spec.deadline = w.seconds;
    return a;
}
}  // namespace detail

bool RoutineHandle::IsRunning() const { return entry_ && !entry_->finished; }

void RoutineHandle::Stop() const {
    if (entry_ && !entry_->finished && entry_->engine) entry_->engine->StopEntry(*entry_);
}

Engine* Engine::current_ = nullptr;

Engine& Engine::Current() {
    if (!current_) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *current_;
}

Engine* Engine::TryCurrent() { return current_; }

Engine::Engine() {
    if (current_) throw std::logic_error("only one Engine may exist at a time");
    current_ = this;
    scenes_.engine_ = this;
    active_ = std::make_unique<Scene>(-1, "");
    persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
}

Engine::~Engine() {
    // Routine frames first: their locals may refer to objects.
    auto routines = std::move(routines_);
    for (auto& r : routines) {
        r->finished = true;
        r->root = Routine<>();
    }
    for (Scene* s : {active_.get(), persistent_.get()}) {
        while (!s->roots_.empty()) DestroyGameObjectNow(s->roots_.back().get());
    }
    orderedSubsystems_.clear();
    subsystems_.clear();
    current_ = nullptr;
}

void Engine::AddSubsystem(std::type_index t, std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    subsystems_[t] = std::move(s);
    auto it = std::upper_bound(orderedSubsystems_.begin(), orderedSubsystems_.end(), raw,
                               [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
    orderedSubsystems_.insert(it, raw);
}

// ---- frame loop ----

void Engine::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::Step(float dt) {
    ++frame_;
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;

    auto subsystems = orderedSubsystems_;
    for (auto* s : subsystems) s->BeginFrame();
    RunStarts();
    RunFixedSteps();

    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) RunCallback(c, &Component::Update, "Update");
    }
    for (auto* s : subsystems) s->AfterUpdate();
    ResumeRoutines(detail::WaitSpec::Kind::NextFrame);

    n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) RunCallback(c, &Component::LateUpdate, "LateUpdate");
    }
    for (auto* s : subsystems) s->AfterLateUpdate();
    EndFrame();
}

void Engine::RunStarts() {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when it becomes active
        c->started_ = true;
        RunCallback(c, &Component::Start, "Start");
    }
}

void Engine::RunFixedSteps() {
    constexpr int kMaxStepsPerFrame = 10;
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && steps < kMaxStepsPerFrame) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
        inFixed_ = true;
        fixedTime_ += fixedDeltaTime_;
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->isActiveAndEnabled()) RunCallback(c, &Component::FixedUpdate, "FixedUpdate");
        }
        auto subsystems = orderedSubsystems_;
        for (auto* s : subsystems) s->FixedStep();
        ++fixedSteps_;
        inFixed_ = false;
        ResumeRoutines(detail::WaitSpec::Kind::FixedStep);
    }
    if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;  // a long stall does not snowball
}

void Engine::RunCallback(Component* c, void (Component::*fn)(), const char* what) {
    try {
        (c->*fn)();
    } catch (const std::exception& ex) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on '" +
                   (c->gameObject() ? c->gameObject()->name() : std::string("?")) + "' failed: " + ex.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " failed");
    }
}

void Engine::EndFrame() {
    inEndOfFrame_ = true;
    ResumeRoutines(detail::WaitSpec::Kind::EndOfFrame);
    auto subsystems = orderedSubsystems_;
    for (auto* s : subsystems) s->EndFrame();

    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (time_ + 1e-9 >= delayedDestroy_[i].second) {
            if (Object* o = delayedDestroy_[i].first.get()) {
                o->destroyRequested_ = true;
                destroyQueue_.push_back(o);
            }
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    ProcessDestroyQueue();

    int target = scenes_.pending_;
    scenes_.pending_ = -1;
    std::vector<std::shared_ptr<SceneLoadOperation>> finishing;
    for (auto it = scenes_.async_.begin(); it != scenes_.async_.end();) {
        auto& op = *it;
        if (--op->framesLeft_ <= 0) {
            target = op->buildIndex_;
            finishing.push_back(op);
            it = scenes_.async_.erase(it);
        } else {
            op->progress_ = std::min(0.9f, op->progress_ + 0.45f);
            ++it;
        }
    }
    if (target >= 0) SwitchScene(target);
    for (auto& op : finishing) {
        op->progress_ = 1.f;
        op->done_ = true;
    }
    CompactComponents();
    inEndOfFrame_ = false;
}

void Engine::SwitchScene(int buildIndex) {
    const SceneManager::Entry* entry = scenes_.Find(buildIndex);
    if (!entry) return;
    auto subsystems = orderedSubsystems_;
    for (auto* s : subsystems) s->OnSceneUnloading();
    while (!active_->roots_.empty()) DestroyGameObjectNow(active_->roots_.back().get());
    ProcessDestroyQueue();
    active_ = std::make_unique<Scene>(entry->buildIndex, entry->name);
    std::string name = entry->name;
    SceneManager::Builder builder = entry->builder;

    // Awake runs once the whole scene is built, so it can find its neighbours.
    buildingScene_ = true;
    try {
        if (builder) builder(*active_);
    } catch (const std::exception& ex) {
        Log::Error("building scene '" + name + "' failed: " + ex.what());
    }
    buildingScene_ = false;
    auto deferred = std::move(deferredAwake_);
    deferredAwake_.clear();
    for (auto& ref : deferred)
        if (Component* c = ref.get()) OnComponentEntered(c);
    scenes_.sceneLoaded.Invoke(buildIndex, name);
}

// ---- lifecycle plumbing ----

void Engine::OnComponentEntered(Component* c) {
    if (c->registryIndex_ < 0) {
        c->registryIndex_ = static_cast<int>(components_.size());
        components_.push_back(c);
    }
    if (buildingScene_) {
        deferredAwake_.push_back(c);
        return;
    }
    Ref<Component> ref(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        RunCallback(c, &Component::Awake, "Awake");
    }
    if (ref && c->isActiveAndEnabled()) OnComponentActivation(c, true);
}

void Engine::OnComponentActivation(Component* c, bool nowActive) {
    if (nowActive) {
        if (c->enabledCalled_) return;
        c->enabledCalled_ = true;
        Ref<Component> ref(c);
        RunCallback(c, &Component::OnEnable, "OnEnable");
        if (ref && !c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.push_back(ref);
        }
    } else {
        if (!c->enabledCalled_) return;
        c->enabledCalled_ = false;
        RunCallback(c, &Component::OnDisable, "OnDisable");
    }
}

// ---- destruction ----

void Engine::RequestDestroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay > 0.f) {
        delayedDestroy_.push_back({Ref<Object>(obj), time_ + delay});
        return;
    }
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    destroyQueue_.push_back(Ref<Object>(obj));
}

void Engine::ProcessDestroyQueue() {
    // Destruction callbacks may ask for more destruction: run until none is left.
    for (int round = 0; !destroyQueue_.empty() && round < 64; ++round) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue)
            if (Object* o = ref.get()) DestroyNow(o);
    }
}

void Engine::DestroyNow(Object* obj) {
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(g);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (!c->gameObject_) {
            // An orphan, such as a replaced transform: it leaves the component list too.
            if (c->registryIndex_ >= 0) {
                components_[c->registryIndex_] = nullptr;
                c->registryIndex_ = -1;
                componentsHaveHoles_ = true;
            }
            delete c;
            return;
        }
        if (dynamic_cast<Transform*>(c)) {
            Log::Warning("a transform cannot be destroyed; destroy its object instead");
            return;
        }
        DestroyComponentNow(c);
    } else {
        Log::Warning("assets are released by their owner, not destroyed");
    }
}

void Engine::DestroyGameObjectNow(GameObject* g) {
    if (g->dying_) return;
    std::vector<GameObject*> order;
    g->ForEachInHierarchy([&](GameObject* x) { order.push_back(x); }, true);
    for (GameObject* x : order) x->dying_ = true;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (size_t i = 0; i < (*it)->components_.size(); ++i) {
            Component* c = (*it)->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                RunCallback(c, &Component::OnDisable, "OnDisable");
            }
        }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (size_t i = 0; i < (*it)->components_.size(); ++i) {
            Component* c = (*it)->components_[i].get();
            StopRoutinesOf(c);
            if (c->awoken_) {
                c->awoken_ = false;
                RunCallback(c, &Component::OnDestroy, "OnDestroy");
            }
        }
    for (GameObject* x : order) {
        if (x->scene_) UnindexObject(x);
        for (auto& c : x->components_)
            if (c->registryIndex_ >= 0) {
                components_[c->registryIndex_] = nullptr;
                c->registryIndex_ = -1;
                componentsHaveHoles_ = true;
            }
    }
    auto owned = g->DetachFromOwner();
    if (!owned) {
        // A template root belongs to its owner; it only loses its callbacks' state.
        for (GameObject* x : order) x->dying_ = false;
        Log::Warning("'" + g->name() + "' is outside every scene and stays with its owner");
        return;
    }
    owned.reset();
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    Ref<Component> ref(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        RunCallback(c, &Component::OnDisable, "OnDisable");
    }
    StopRoutinesOf(c);
    if (ref && c->awoken_) {
        c->awoken_ = false;
        RunCallback(c, &Component::OnDestroy, "OnDestroy");
    }
    if (!ref) return;
    if (c->registryIndex_ >= 0) {
        components_[c->registryIndex_] = nullptr;
        c->registryIndex_ = -1;
        componentsHaveHoles_ = true;
    }
    auto& list = g->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::CompactComponents() {
    if (!componentsHaveHoles_) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r)
        if (Component* c = components_[r]) {
            c->registryIndex_ = static_cast<int>(w);
            components_[w++] = c;
        }
    components_.resize(w);
    componentsHaveHoles_ = false;
}

// ---- name and tag indexes ----

namespace {
void EraseFrom(std::unordered_map<std::string, std::vector<GameObject*>>& map, const std::string& key,
               GameObject* g) {
    auto it = map.find(key);
    if (it == map.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), g), v.end());
    if (v.empty()) map.erase(it);
}
}  // namespace

void Engine::IndexObject(GameObject* g) {
    byName_[g->name()].push_back(g);
    byTag_[g->tag()].push_back(g);
}
void Engine::UnindexObject(GameObject* g) {
    EraseFrom(byName_, g->name(), g);
    EraseFrom(byTag_, g->tag(), g);
}
void Engine::NameChanged(GameObject* g, const std::string& oldName) {
    EraseFrom(byName_, oldName, g);
    byName_[g->name()].push_back(g);
}
void Engine::TagChanged(GameObject* g, const std::string& oldTag) {
    EraseFrom(byTag_, oldTag, g);
    byTag_[g->tag()].push_back(g);
}
const std::vector<GameObject*>* Engine::Named(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &it->second;
}
const std::vector<GameObject*>* Engine::Tagged(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    return it == byTag_.end() ? nullptr : &it->second;
}

// ---- routines ----

RoutineHandle Engine::StartRoutineFor(Component* owner, Routine<> r) {
    if (!r.valid()) return {};
    auto e = std::make_shared<detail::RoutineEntry>();
    e->engine = this;
    e->hasOwner = owner != nullptr;
    e->owner = owner;
    e->leaf = r.handle();
    e->root = std::move(r);
    routines_.push_back(e);
    Resume(e);
    return RoutineHandle(e);
}

void Engine::Suspend(detail::WaitSpec spec, std::coroutine_handle<> leaf) {
    auto& e = runningRoutine_;
    if (!e) {
        Log::Error("a routine waited without being started by a component or the engine");
        return;
    }
    spec.frame = frame_;
    spec.fixedStep = fixedSteps_;
    if (spec.kind == detail::WaitSpec::Kind::Seconds) spec.deadline += time_;
    if (spec.kind == detail::WaitSpec::Kind::RealSeconds) spec.deadline += unscaledTime_;
    e->wait = std::move(spec);
    e->leaf = leaf;
}

void Engine::Resume(const std::shared_ptr<detail::RoutineEntry>& e) {
    if (e->finished || e->running) return;
    auto saved = runningRoutine_;
    runningRoutine_ = e;
    e->running = true;
    e->wait = {};
    e->leaf.resume();
    e->running = false;
    runningRoutine_ = saved;
    if (e->root.done()) {
        auto& promise = e->root.handle().promise();
        if (promise.exception) {
            try {
                std::rethrow_exception(promise.exception);
            } catch (const std::exception& ex) {
                Log::Error(std::string("routine failed: ") + ex.what());
            } catch (...) {
                Log::Error("routine failed");
            }
        }
        e->finished = true;
        e->root = Routine<>();
    } else if (e->stopRequested) {
        e->finished = true;
        e->root = Routine<>();
    } else if (e->wait.kind == detail::WaitSpec::Kind::None) {
        // Suspended on something the scheduler does not know: try again next frame.
        e->wait.kind = detail::WaitSpec::Kind::NextFrame;
        e->wait.frame = frame_;
    }
}

void Engine::ResumeRoutines(detail::WaitSpec::Kind phase) {
    using K = detail::WaitSpec::Kind;
    std::vector<std::shared_ptr<detail::RoutineEntry>> ready;
    for (auto& e : routines_) {
        if (e->finished || e->running) continue;
        if (e->hasOwner && !e->owner) {
            StopEntry(*e);
            continue;
        }
        const auto& w = e->wait;
        bool go = false;
        if (phase == K::FixedStep) {
            go = w.kind == K::FixedStep && fixedSteps_ > w.fixedStep;
        } else if (phase == K::EndOfFrame) {
            go = w.kind == K::EndOfFrame;
        } else {
            switch (w.kind) {
                case K::NextFrame: go = frame_ > w.frame; break;
                case K::Seconds: go = frame_ > w.frame && time_ + 1e-9 >= w.deadline; break;
                case K::RealSeconds: go = frame_ > w.frame && unscaledTime_ + 1e-9 >= w.deadline; break;
                case K::Operation: go = detail::OperationDone(w.operation); break;
                case K::Predicate:
                    if (frame_ > w.frame) {
                        try {
                            go = !w.predicate || w.predicate();
                        } catch (...) {
                            go = true;
                        }
                    }
                    break;
                default: break;
            }
        }
        if (go) ready.push_back(e);
    }
    for (auto& e : ready) Resume(e);
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e->finished; }),
                    routines_.end());
}

void Engine::StopEntry(detail::RoutineEntry& e) {
    if (e.finished) return;
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    e.finished = true;
    e.root = Routine<>();
}

void Engine::StopRoutinesOf(const Component* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto e = routines_[i];
        if (e->hasOwner && !e->finished && e->owner.get() == owner) StopEntry(*e);
    }
}

size_t Engine::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (!e->finished) ++n;
    return n;
}

}  // namespace platform
