/*
 * Runs the frame loop and, from it, the component lifecycle, destruction, scene switches, name and
 * tag lookups and the routine scheduler. Step moves a frame through fixed phases, and EndFrame
 * closes it by destroying queued objects, switching scenes and compacting lists. User code called
 * along the way may add or remove what is being walked, so component removals leave null holes and
 * stopped routines leave finished entries in their queue, both cleared later. Several paths hold a
 * Ref across a callback and test it afterwards, since the callback may destroy its own component.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/Log.h"

namespace platform {

namespace detail {
// The scheduler's state for one routine. The engine owns it through routines_ while the queues
// hold raw pointers, so a stopped entry must stay in routines_ until its queue has dropped it.
struct RoutineEntry {
    // Predicate and Operation come last: the kinds that are polled.
    enum class Kind : uint8_t { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Predicate, Operation };
    // Checked for every waiting routine in every frame: kept together.
    uint64_t seq = 0;  // start order
    // None while the routine runs; the wait function it calls next sets the kind that Resume then
    // queues it by.
    Kind kind = Kind::None;
    uint8_t list = 0;  // Engine::RoutineList it is in
    bool running = false;
    bool finished = false;
    // Set when a routine is stopped during its own run; its frame cannot be destroyed until it
    // suspends.
    bool stopRequested = false;
    bool negate = false;     // WaitWhile
    bool pollReady = false;  // a predicate's or operation's answer at the start of the phase
    long long frame = 0;      // frame in which the wait began
    long long fixedStep = 0;  // physics step count when it began
    double deadline = 0;
    // The coroutine to resume, which may be one nested in root; root owns the outermost frame and
    // decides when the routine is done.
    std::coroutine_handle<> leaf;
    Routine<> root;
    // Null once the engine is gone, which handles check before they stop anything.
    Engine* engine = nullptr;
    size_t slot = 0;  // in Engine::routines_
    // The owning component's routines form a list through their entries.
    Component* owner = nullptr;
    RoutineEntry* ownerPrev = nullptr;
    RoutineEntry* ownerNext = nullptr;
    std::function<bool()> predicate;
    // Shares ownership during the wait when the caller hands it over; polling goes through the
    // plain pointer below.
    std::shared_ptr<const AsyncOperation> heldOperation;
    const AsyncOperation* operation = nullptr;
};

namespace {
// The entry of the routine now running, with the leaf it will resume from; null (and an
// error) outside routines.
RoutineEntry* Waiting(std::coroutine_handle<> leaf, Engine*& engine) {
    engine = Engine::TryCurrent();
    RoutineEntry* e = engine ? engine->runningRoutine() : nullptr;
    if (!e) [[unlikely]] {
        Log::Error("a routine waited without being started by a component or the engine");
        return nullptr;
    }
    // Stored anew at each wait, as the coroutine that suspends may be another nested one than last
    // time.
    e->leaf = leaf;
    return e;
}
}  // namespace

void WaitNextFrame(std::coroutine_handle<> leaf) {
    Engine* engine;
    if (RoutineEntry* e = Waiting(leaf, engine)) {
        e->kind = RoutineEntry::Kind::NextFrame;
        // Ready wants a later frame than this one: a wait begun in frame 7 ends in frame 8 at the
        // earliest.
        e->frame = engine->frame_;
    }
}

void WaitSeconds(std::coroutine_handle<> leaf, double seconds, bool realtime) {
    Engine* engine;
    if (RoutineEntry* e = Waiting(leaf, engine)) {
        e->kind = realtime ? RoutineEntry::Kind::RealSeconds : RoutineEntry::Kind::Seconds;
        e->frame = engine->frame_;
        // Scaled waits follow time_ and stand still while timeScale_ is 0; realtime waits do not.
        // At time 2.0 a wait of 0.5 is due at 2.5.
        e->deadline = seconds + (realtime ? engine->unscaledTime_ : engine->time_);
    }
}

void WaitFixedStep(std::coroutine_handle<> leaf) {
    Engine* engine;
    if (RoutineEntry* e = Waiting(leaf, engine)) {
        e->kind = RoutineEntry::Kind::FixedStep;
        e->frame = engine->frame_;
        // The count goes up before the physics queue resumes, so a wait begun in FixedUpdate at
        // count 4 ends in that same step, at 5, while one begun by a resumed routine at 5 needs
        // the next step.
        e->fixedStep = engine->fixedSteps_;
    }
}

void WaitEndOfFrame(std::coroutine_handle<> leaf) {
    Engine* engine;
    if (RoutineEntry* e = Waiting(leaf, engine)) {
        // Ready accepts this kind at once. What stops a routine from looping within one frame is
        // that ResumeListed takes the queue whole, so a new wait lands in the queue for the next
        // frame.
        e->kind = RoutineEntry::Kind::EndOfFrame;
        e->frame = engine->frame_;
    }
}

void WaitPredicate(std::coroutine_handle<> leaf, std::function<bool()>&& predicate, bool negate) {
    Engine* engine;
    if (RoutineEntry* e = Waiting(leaf, engine)) {
        e->kind = RoutineEntry::Kind::Predicate;
        e->frame = engine->frame_;
        e->predicate = std::move(predicate);
        e->negate = negate;
    }
}

void WaitOperation(std::coroutine_handle<> leaf, const AsyncOperation* op, std::shared_ptr<const AsyncOperation>&& held) {
    Engine* engine;
    if (RoutineEntry* e = Waiting(leaf, engine)) {
        e->kind = RoutineEntry::Kind::Operation;
        e->frame = engine->frame_;
        e->operation = op;
        e->heldOperation = std::move(held);
    }
}

// A null operation, or one whose IsDone throws, counts as done, so that a routine is not left
// waiting for good.
bool OperationDone(const AsyncOperation* op) noexcept {
    try {
        return op == nullptr || op->IsDone();
    } catch (...) {
        return true;
    }
}

void StopOwnedRoutines(Component* owner) {
    while (RoutineEntry* e = owner->routines_) {
        // StopEntry returns early on a finished entry without unlinking it. The other branch
        // unlinks it here, as otherwise the same entry would stay at the head and the loop would
        // not end.
        if (e->engine && !e->finished) e->engine->StopEntry(*e);
        else Engine::UnlinkOwner(*e);
    }
}
}  // namespace detail

bool RoutineHandle::IsRunning() const { return entry_ && !entry_->finished; }

void RoutineHandle::Stop() const {
    if (entry_ && !entry_->finished && entry_->engine) entry_->engine->StopEntry(*entry_);
}

Engine* Engine::current_ = nullptr;

// For callers that cannot go on without an engine: it aborts rather than return. Code that may run
// outside an engine's lifetime uses TryCurrent and checks for null.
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
    // There is an active scene from the start, with index -1 until SwitchScene puts a built one in
    // its place.
    active_ = std::make_unique<Scene>(-1, "");
    persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
}

Engine::~Engine() {
    // Routine frames first: their locals may refer to objects.
    auto routines = std::move(routines_);
    // The entries live on in the local vector, so a stop issued from the destructor of a routine's
    // local finds no matching slot in ReleaseEntry and deletes nothing under the loop.
    routines_.clear();
    for (auto& r : routines) {
        UnlinkOwner(*r);
        // Handles can outlast the engine; finished and the null engine turn their Stop into a
        // no-op.
        r->finished = true;
        r->engine = nullptr;
        r->root = Routine<>();
    }
    for (auto& q : queues_) q.items.clear();
    liveRoutines_ = 0;
    // Objects go while the subsystems and current_ still exist, because OnDisable and OnDestroy
    // may call into both.
    for (Scene* s : {active_.get(), persistent_.get()}) DestroyRoots(*s);
    orderedSubsystems_.clear();
    subsystems_.clear();
    current_ = nullptr;
}

void Engine::AddSubsystem(std::type_index t, std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    subsystems_[t] = std::move(s);
    // upper_bound puts a subsystem behind those of equal order: with orders 0, 10, 20 a new 10
    // goes third, so ties run in the order they were added.
    auto it = std::upper_bound(orderedSubsystems_.begin(), orderedSubsystems_.end(), raw,
                               [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
    orderedSubsystems_.insert(it, raw);
}

int Engine::SceneRank(const Scene* s) const {
    if (s == active_.get()) return 0;
    if (s == persistent_.get()) return 1;
    return 2;
}

// ---- frame loop ----

void Engine::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// Advances the clocks, then runs the phases. Only time_ and deltaTime_ follow timeScale_: a dt of
// 0.02 at scale 0.5 adds 0.01 to time_ and 0.02 to unscaledTime_.
void Engine::Step(float dt) {
    ++frame_;
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;

    // A copy, because a callback may add a subsystem and so move the vector's storage during the
    // loop.
    auto subsystems = orderedSubsystems_;
    for (auto* s : subsystems) s->BeginFrame();
    // Comes before the physics steps and Update because RunCallbacks skips whatever has not
    // started.
    RunStarts();
    RunFixedSteps();
    RunCallbacks<&Component::Update>(updaters_, "Update");
    for (auto* s : subsystems) s->AfterUpdate();
    ResumeFrameRoutines();
    RunCallbacks<&Component::LateUpdate>(lateUpdaters_, "LateUpdate");
    for (auto* s : subsystems) s->AfterLateUpdate();
    EndFrame();
}

// Components added while the list runs wait for the next frame (they have not started).
// A component counts as active between its OnEnable and its OnDisable.
template <void (Component::*Fn)()>
void Engine::RunCallbacks(const std::vector<Component*>& list, const char* what) {
    // The length is fixed up front and slots are read by index, as additions may reallocate the
    // list. Removal only nulls a slot, and compaction waits for EndFrame, so the list does not
    // shrink meanwhile.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabledCalled_) continue;
        try {
            (c->*Fn)();
        } catch (...) {
            // Must be called inside this handler: with a null function RunCallback rethrows the
            // exception being handled in order to log it.
            RunCallback(c, nullptr, what);
        }
    }
}

void Engine::RunStarts() {
    // Taken whole, so a component that becomes active during these Start calls gets its own Start
    // in the next frame.
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the activity test; otherwise a component found inactive here could not be
        // queued again by its next OnEnable.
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
    // The small tolerance keeps rounding from losing a step that is just due. With a step of 0.02,
    // an accumulated 0.05 runs two steps and carries 0.01 over.
    while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_ && steps < kMaxStepsPerFrame) {
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
        inFixed_ = true;
        fixedTime_ += fixedDeltaTime_;
        RunCallbacks<&Component::FixedUpdate>(fixedUpdaters_, "FixedUpdate");
        auto subsystems = orderedSubsystems_;
        for (auto* s : subsystems) s->FixedStep();
        // Counted before the physics queue resumes, since Ready wants a count above the one noted
        // when the wait began.
        ++fixedSteps_;
        inFixed_ = false;
        ResumeListed(kFixedList);
    }
    // A one-second stall at a step of 0.02 runs 10 steps, or 0.2 seconds, and drops the other 0.8.
    // Any remainder is dropped too when exactly ten steps were due.
    if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;  // a long stall does not snowball
}

// Runs fn (unless null) and logs what it throws; with a null fn, logs the exception now
// being handled.
void Engine::RunCallback(Component* c, void (Component::*fn)(), const char* what) {
    try {
        if (fn) (c->*fn)();
        else throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on '" +
                   (c->gameObject() ? c->gameObject()->name() : std::string("?")) + "' failed: " + ex.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " failed");
    }
}

// The order matters: routines and subsystems still see the objects destroyed this frame,
// destruction is over before a scene switch, and compaction comes last, when no callback loop is
// walking the lists.
void Engine::EndFrame() {
    inEndOfFrame_ = true;
    ResumeListed(kEndList);
    auto subsystems = orderedSubsystems_;
    for (auto* s : subsystems) s->EndFrame();

    for (size_t i = 0; i < delayedDestroy_.size();) {
        // The deadline was set on time_, so delayed destruction slows down and pauses with
        // timeScale_.
        if (time_ + 1e-9 >= delayedDestroy_[i].second) {
            if (Object* o = delayedDestroy_[i].first.get()) {
                o->destroyRequested_ = true;
                destroyQueue_.push_back(o);
            }
            // The last item fills the gap, so i stays put to examine it next; the order of delayed
            // items is not kept.
            delayedDestroy_[i] = std::move(delayedDestroy_.back());
            delayedDestroy_.pop_back();
        } else {
            ++i;
        }
    }
    ProcessDestroyQueue();

    int target = scenes_.pending_;
    // Cleared before the switch, so a load requested by the new scene's builder or callbacks is
    // kept for the next frame.
    scenes_.pending_ = -1;
    std::vector<std::shared_ptr<SceneLoadOperation>> finishing;
    for (auto it = scenes_.async_.begin(); it != scenes_.async_.end();) {
        auto& op = *it;
        if (--op->framesLeft_ <= 0) {
            // A finishing background load overrides a plain request, and the last of several
            // finishing together wins.
            target = op->buildIndex_;
            finishing.push_back(op);
            it = scenes_.async_.erase(it);
        } else {
            // Progress rises by 0.45 a frame and holds at 0.9 until the switch is over, when it
            // becomes 1.
            op->progress_ = std::min(0.9f, op->progress_ + 0.45f);
            ++it;
        }
    }
    if (target >= 0) SwitchScene(target);
    // Marked done only after the switch, so a routine waiting on the load resumes with the new
    // scene in place. Operations whose target was overridden are completed too, which keeps their
    // waiters from hanging.
    for (auto& op : finishing) {
        op->progress_ = 1.f;
        op->done_ = true;
    }
    CompactComponents();
    inEndOfFrame_ = false;
}

// Replaces the active scene and leaves the persistent one alone. An unknown index changes nothing:
// the current scene stays.
void Engine::SwitchScene(int buildIndex) {
    const SceneManager::Entry* entry = scenes_.Find(buildIndex);
    if (!entry) return;
    auto subsystems = orderedSubsystems_;
    for (auto* s : subsystems) s->OnSceneUnloading();
    DestroyRoots(*active_);
    // Clears what the old scene's callbacks asked to destroy before the new scene exists.
    ProcessDestroyQueue();
    active_ = std::make_unique<Scene>(entry->buildIndex, entry->name);
    // Name and builder are copied because the builder and the callbacks below run user code that
    // may change the entry.
    std::string name = entry->name;
    SceneManager::Builder builder = entry->builder;

    // Awake runs once the whole scene is built, so it can find its neighbours.
    buildingScene_ = true;
    // After a logged failure the objects built so far stay in the scene and still get their Awake.
    try {
        if (builder) builder(*active_);
    } catch (const std::exception& ex) {
        Log::Error("building scene '" + name + "' failed: " + ex.what());
    }
    buildingScene_ = false;
    // Taken after buildingScene_ is cleared, so a component that one of these Awake calls adds
    // enters at once instead of joining the deferred list.
    auto deferred = std::move(deferredAwake_);
    deferredAwake_.clear();
    for (auto& ref : deferred)
        if (Component* c = ref.get()) OnComponentEntered(c);
    scenes_.sceneLoaded.Invoke(buildIndex, name);
}

// ---- lifecycle plumbing ----

void Engine::RegisterComponent(Component* c) {
    // A component added during a scene build comes through here twice, once when added and again
    // when its deferred Awake runs; the second call must not list it again.
    if (c->registryIndex_ >= 0) return;
    c->callbackMask_ = c->CallbackMask();
    c->registryIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
    auto add = [c](std::vector<Component*>& list, int& index) {
        // Each list's position is kept in the component, so UnregisterComponent can clear the slot
        // without a search.
        index = static_cast<int>(list.size());
        list.push_back(c);
    };
    if (c->callbackMask_ & detail::kUpdateBit) add(updaters_, c->updateIndex_);
    if (c->callbackMask_ & detail::kLateUpdateBit) add(lateUpdaters_, c->lateUpdateIndex_);
    if (c->callbackMask_ & detail::kFixedUpdateBit) add(fixedUpdaters_, c->fixedUpdateIndex_);
}

// Nulls the slots instead of erasing them: loops under way and the positions stored in other
// components stay correct until CompactComponents.
void Engine::UnregisterComponent(Component* c) {
    if (c->registryIndex_ < 0) return;
    auto drop = [this](std::vector<Component*>& list, int& index) {
        if (index < 0) return;
        list[static_cast<size_t>(index)] = nullptr;
        index = -1;
        componentsHaveHoles_ = true;
    };
    drop(components_, c->registryIndex_);
    drop(updaters_, c->updateIndex_);
    drop(lateUpdaters_, c->lateUpdateIndex_);
    drop(fixedUpdaters_, c->fixedUpdateIndex_);
}

void Engine::OnComponentEntered(Component* c) {
    RegisterComponent(c);
    if (buildingScene_) {
        deferredAwake_.push_back(c);
        return;
    }
    Ref<Component> ref(c);
    if (!c->awoken_) {
        // Set before the call, so that entering again from inside Awake does not run it twice.
        c->awoken_ = true;
        RunCallback(c, &Component::Awake, "Awake");
    }
    // Activity is tested after Awake, which may have destroyed the component, disabled it or
    // deactivated its object.
    if (ref && c->isActiveAndEnabled()) OnComponentActivation(c, true);
}

// enabledCalled_ pairs the two callbacks, so repeated reports of the same state do nothing. It is
// set before OnEnable runs: if that call disables the component, the nested report still finds it
// enabled and runs OnDisable.
void Engine::OnComponentActivation(Component* c, bool nowActive) {
    if (nowActive) {
        if (c->enabledCalled_) return;
        c->enabledCalled_ = true;
        Ref<Component> ref(c);
        RunCallback(c, &Component::OnEnable, "OnEnable");
        // Queued once even if it is switched off and on before its Start; RunStarts checks again
        // whether it is active.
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
    // The request flag stays unset during the delay, so an immediate request in the meantime still
    // takes effect.
    if (delay > 0.f) {
        delayedDestroy_.push_back({Ref<Object>(obj), time_ + delay});
        return;
    }
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    destroyQueue_.push_back(Ref<Object>(obj));
}

void Engine::ProcessDestroyQueue() {
    // Destruction callbacks may ask for more destruction: run until none is left. The
    // objects of one round leave their parents together, so a long list of siblings is
    // compacted once rather than once per object.
    std::vector<Ref<GameObject>> doomed;
    // The cap ends a chain of callbacks that keep requesting more destruction. What is left after
    // 64 rounds stays queued for the next call.
    for (int round = 0; !destroyQueue_.empty() && round < 64; ++round) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        doomed.clear();
        for (auto& ref : queue) {
            Object* o = ref.get();
            // Already gone, for instance as part of something destroyed earlier in this round.
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                // Objects only run their callbacks here and are deleted together by FinishDestroy;
                // components and the rest are dealt with on the spot.
                if (BeginDestroy(g)) doomed.emplace_back(g);
            } else {
                DestroyNow(o);
            }
        }
        FinishDestroy(doomed);
    }
}

void Engine::DestroyNow(Object* obj) {
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(g);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (!c->gameObject_) {
            // An orphan, such as a replaced transform: it leaves the component list too.
            UnregisterComponent(c);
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

// Runs the destruction callbacks of g's subtree and takes it out of the engine's lists;
// the objects stay in the hierarchy. False when g is going already or is a template root.
bool Engine::BeginDestroy(GameObject* g) {
    if (g->dying_) return false;
    std::vector<GameObject*> order;
    // The subtree is listed first, because the callbacks below may change the hierarchy.
    g->ForEachInHierarchy([&](GameObject* x) { order.push_back(x); }, true);
    // The whole subtree is marked before any callback, so a request to destroy part of it from
    // inside one returns at the check above.
    for (GameObject* x : order) x->dying_ = true;
    // Goes through the subtree in reverse of the visiting order. Every OnDisable runs before the
    // first OnDestroy, so OnDestroy finds the whole subtree disabled.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (size_t i = 0; i < (*it)->components_.size(); ++i) {
            // Fetched by index, with the size read again each time, because a callback may add to
            // this list.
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
            // OnDestroy runs only where Awake did, and clearing the flag first keeps it to one
            // call.
            if (c->awoken_) {
                c->awoken_ = false;
                RunCallback(c, &Component::OnDestroy, "OnDestroy");
            }
        }
    for (GameObject* x : order) {
        UnindexObject(x);
        for (auto& c : x->components_) UnregisterComponent(c.get());
    }
    if (!g->OwnerList()) {
        // A template root belongs to its owner; it only loses its callbacks' state.
        for (GameObject* x : order) x->dying_ = false;
        Log::Warning("'" + g->name() + "' is outside every scene and stays with its owner");
        return false;
    }
    return true;
}

// Last root first, so each leaves its list without moving the others.
void Engine::DestroyRoots(Scene& s) {
    while (!s.roots_.empty()) {
        GameObject* last = s.roots_.back().get();
        DestroyGameObjectNow(last);
        // DestroyGameObjectNow does nothing for a root that is already dying; without this pop it
        // would stay last and the loop would not end.
        if (!s.roots_.empty() && s.roots_.back().get() == last) s.roots_.pop_back();  // was going already
    }
}

void Engine::DestroyGameObjectNow(GameObject* g) {
    if (!BeginDestroy(g)) return;
    // Taken out of its owner's list before it is deleted, so destructors do not run in the middle
    // of a change to that list.
    auto owned = g->DetachFromOwner();
    owned.reset();
}

// Deletes objects whose callbacks BeginDestroy has already run. It notes list positions, compacts
// the lists, tells the parents and deletes last; no callback comes between noting and compacting,
// so the positions still hold.
void Engine::FinishDestroy(std::vector<Ref<GameObject>>& doomed) {
    using List = std::vector<std::unique_ptr<GameObject>>;
    struct Leaving {
        List* list;
        uint32_t index;
    };
    std::vector<Leaving> leaving;
    for (auto& ref : doomed) {
        GameObject* g = ref.get();
        // Deleted along with its dying parent; taking it out separately would be wasted work.
        if (!g || (g->parent_ && g->parent_->dying_)) continue;  // goes with its ancestor
        List* list = g->OwnerList();
        if (!list) continue;
        g->removing_ = true;
        leaving.push_back({list, g->siblingIndex_});
    }
    // Groups the entries by list with the lowest position first, so the first entry of each group
    // is where compaction starts. std::less gives unrelated pointers a consistent order, which a
    // plain comparison does not promise.
    std::sort(leaving.begin(), leaving.end(), [](const Leaving& a, const Leaving& b) {
        return a.list != b.list ? std::less<List*>()(a.list, b.list) : a.index < b.index;
    });
    // Each owner list is compacted once, from its first leaving object on.
    List gone;
    gone.reserve(leaving.size());
    std::vector<Ref<GameObject>> parents;
    for (size_t i = 0; i < leaving.size(); ++i) {
        if (i > 0 && leaving[i].list == leaving[i - 1].list) continue;
        List& list = *leaving[i].list;
        // Write position. If B and D leave A B C D E, it starts at 1, C moves to 1, E to 2, and
        // the list is cut to three.
        size_t w = leaving[i].index;
        if (GameObject* parent = list[w]->parent_) parents.emplace_back(parent);
        for (size_t r = w; r < list.size(); ++r) {
            if (list[r]->removing_) {
                // Parked rather than deleted, so destructors run only after all the lists are
                // whole again.
                gone.push_back(std::move(list[r]));
                continue;
            }
            if (w != r) list[w] = std::move(list[r]);
            list[w]->siblingIndex_ = static_cast<uint32_t>(w);
            ++w;
        }
        list.resize(w);
    }
    // Parents hear of it once every list is settled. They are held by Ref because one parent's
    // callback may destroy another.
    for (auto& ref : parents)
        if (GameObject* p = ref.get())
            for (size_t i = 0; i < p->components_.size(); ++i) p->components_[i]->OnTransformChildrenChanged();
    // Cleared so that nothing run during deletion climbs to the old parent.
    for (auto& g : gone) g->parent_ = nullptr;
    gone.clear();
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject_;
    Ref<Component> ref(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        RunCallback(c, &Component::OnDisable, "OnDisable");
    }
    StopRoutinesOf(c);
    // OnDisable, or a local destroyed with a stopped routine, may already have deleted the
    // component, hence the Ref test here and again after OnDestroy.
    if (ref && c->awoken_) {
        c->awoken_ = false;
        RunCallback(c, &Component::OnDestroy, "OnDestroy");
    }
    if (!ref) return;
    UnregisterComponent(c);
    auto& list = g->components_;
    // Searched for only now, since the callbacks may have shifted the list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Must come before the erase, which deletes c.
        g->CountPoseTracker(c, -1);
        list.erase(it);
    }
}

void Engine::CompactComponents() {
    if (!componentsHaveHoles_) return;
    // Closes the holes and keeps the order, so components go on being called in the order they
    // registered. For A, null, B, the component B moves to 1 and its stored index follows.
    auto compact = [](std::vector<Component*>& list, int Component::*index) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r)
            if (Component* c = list[r]) {
                c->*index = static_cast<int>(w);
                list[w++] = c;
            }
        list.resize(w);
    };
    compact(components_, &Component::registryIndex_);
    compact(updaters_, &Component::updateIndex_);
    compact(lateUpdaters_, &Component::lateUpdateIndex_);
    compact(fixedUpdaters_, &Component::fixedUpdateIndex_);
    componentsHaveHoles_ = false;
}

// ---- name and tag indexes ----

void Engine::AddToIndex(Index& index, const std::string& key, GameObject* g, uint32_t GameObject::*slot) {
    IndexBucket& b = index[key];
    g->*slot = static_cast<uint32_t>(b.items.size());
    b.items.push_back(g);
    ++b.live;
}

// The key must be the one the object was added under, which is why a rename passes the old name.
void Engine::RemoveFromIndex(Index& index, const std::string& key, GameObject* g, uint32_t GameObject::*slot) {
    auto it = index.find(key);
    if (it == index.end()) return;
    IndexBucket& b = it->second;
    size_t at = g->*slot;
    // A slot that does not hold this object is left alone, so a mismatched call cannot remove
    // another entry.
    if (at >= b.items.size() || b.items[at] != g) return;
    b.items[at] = nullptr;
    // An emptied bucket is erased, so Listed answers null for it. A larger one is squeezed early
    // once under half is live: 19 live of 40 triggers it, 20 does not.
    if (--b.live == 0) index.erase(it);
    // Holes are squeezed out when a lookup reads the bucket, or once they are most of it.
    else if (b.items.size() > 16 && b.live * 2 < b.items.size()) Listed(index, key, slot);
}

// Returns null, not an empty list, when nothing has the key. The result points into the bucket
// itself, so adding or removing objects under that key can change or invalidate it.
const std::vector<GameObject*>* Engine::Listed(Index& index, std::string_view key, uint32_t GameObject::*slot) {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    IndexBucket& b = it->second;
    // A live count below the size means holes; they are closed in place and each object's slot is
    // rewritten.
    if (b.live != b.items.size()) {
        size_t w = 0;
        for (GameObject* g : b.items)
            if (g) {
                g->*slot = static_cast<uint32_t>(w);
                b.items[w++] = g;
            }
        b.items.resize(w);
    }
    return &b.items;
}

void Engine::IndexObject(GameObject* g) {
    if (g->indexed_) return;
    g->indexed_ = true;
    AddToIndex(byName_, g->name(), g, &GameObject::nameSlot_);
    AddToIndex(byTag_, g->tag(), g, &GameObject::tagSlot_);
}
// Looks the object up by its current name and tag, so each change to either must go through
// NameChanged or TagChanged first.
void Engine::UnindexObject(GameObject* g) {
    if (!g->indexed_) return;
    g->indexed_ = false;
    RemoveFromIndex(byName_, g->name(), g, &GameObject::nameSlot_);
    RemoveFromIndex(byTag_, g->tag(), g, &GameObject::tagSlot_);
}
// Expects the object to carry its new name already; the old one is needed only to find the
// previous bucket.
void Engine::NameChanged(GameObject* g, const std::string& oldName) {
    if (!g->indexed_) return;
    RemoveFromIndex(byName_, oldName, g, &GameObject::nameSlot_);
    AddToIndex(byName_, g->name(), g, &GameObject::nameSlot_);
}
void Engine::TagChanged(GameObject* g, const std::string& oldTag) {
    if (!g->indexed_) return;
    RemoveFromIndex(byTag_, oldTag, g, &GameObject::tagSlot_);
    AddToIndex(byTag_, g->tag(), g, &GameObject::tagSlot_);
}
// Although const, this may squeeze the bucket and renumber the slots of its objects.
const std::vector<GameObject*>* Engine::Named(std::string_view name) const {
    return Listed(byName_, name, &GameObject::nameSlot_);
}
const std::vector<GameObject*>* Engine::Tagged(std::string_view tag) const {
    return Listed(byTag_, tag, &GameObject::tagSlot_);
}

// ---- routines ----
//
// A suspended routine waits in one of three queues, by the phase that resumes it: the
// frame queue (next frame, seconds, predicates, operations), the physics-step queue and
// the end-of-frame queue. A queue is kept in start order, so the routines ready in one
// phase resume in the order they were started. A phase takes its queue whole: a routine
// that waits again, or starts, while the phase runs waits for the next one.

void Engine::UnlinkOwner(detail::RoutineEntry& e) {
    // A second call returns here, so the stop and finish paths can both unlink.
    if (!e.owner) return;
    if (e.ownerPrev) e.ownerPrev->ownerNext = e.ownerNext;
    else e.owner->routines_ = e.ownerNext;
    if (e.ownerNext) e.ownerNext->ownerPrev = e.ownerPrev;
    e.owner = nullptr;
    e.ownerPrev = e.ownerNext = nullptr;
}

// Takes over the routine and runs it at once up to its first wait, before the caller has the
// handle. An invalid routine gives an empty handle.
RoutineHandle Engine::StartRoutineFor(Component* owner, Routine<> r) {
    if (!r.valid()) return {};
    auto entry = std::make_shared<detail::RoutineEntry>();
    detail::RoutineEntry* e = entry.get();
    e->engine = this;
    e->seq = nextRoutineSeq_++;
    e->list = kNoList;
    e->leaf = r.handle();
    e->root = std::move(r);
    if (owner) {
        e->owner = owner;
        // Added at the head, so stopping the routines of a component goes from the newest to the
        // oldest.
        e->ownerNext = owner->routines_;
        if (owner->routines_) owner->routines_->ownerPrev = e;
        owner->routines_ = e;
    }
    e->slot = routines_.size();
    routines_.push_back(entry);
    ++liveRoutines_;
    // A routine that never waits is finished and out of routines_ when this returns; the local
    // shared pointer keeps its entry alive for the handle.
    Resume(e);
    return RoutineHandle(std::move(entry));
}

inline void Engine::Resume(detail::RoutineEntry* e) {
    using Kind = detail::RoutineEntry::Kind;
    // The wait is over, so the predicate's captures and the share in the operation are let go
    // before the routine goes on.
    if (e->kind >= Kind::Predicate) [[unlikely]] {
        e->predicate = nullptr;
        e->heldOperation.reset();
        e->operation = nullptr;
    }
    // Resumes nest when a routine starts another. Restoring the outer entry lets its next wait be
    // recorded on it and not on the inner one.
    detail::RoutineEntry* saved = running_;
    running_ = e;
    e->running = true;
    // Stays None if the routine suspends without calling a wait function, which is detected below.
    e->kind = Kind::None;
    e->leaf.resume();
    e->running = false;
    running_ = saved;
    if (e->root.done() || e->stopRequested) [[unlikely]] {
        EndAfterResume(*e);
        return;
    }
    if (e->kind == Kind::NextFrame) [[likely]] {
        Enqueue(e, kFrameList);
    } else if (e->kind == Kind::FixedStep) {
        Enqueue(e, kFixedList);
    } else if (e->kind == Kind::EndOfFrame) {
        Enqueue(e, kEndList);
    } else {
        if (e->kind == Kind::None) {
            // Suspended on something the scheduler does not know: try again next frame.
            e->kind = Kind::NextFrame;
            // Stamped with this frame so that the retry does not happen before the next one.
            e->frame = frame_;
        }
        Enqueue(e, kFrameList);
    }
}

// A routine that returned, threw or was stopped while it ran.
void Engine::EndAfterResume(detail::RoutineEntry& e) {
    if (e.root.done()) {
        auto& promise = e.root.handle().promise();
        // Read before FinishEntry, which destroys the frame that holds the exception.
        if (promise.exception) {
            try {
                std::rethrow_exception(promise.exception);
            } catch (const std::exception& ex) {
                Log::Error(std::string("routine failed: ") + ex.what());
            } catch (...) {
                Log::Error("routine failed");
            }
        }
    }
    FinishEntry(e);
    ReleaseEntry(e);
}

inline void Engine::Enqueue(detail::RoutineEntry* e, RoutineList which) {
    RoutineQueue& q = queues_[which];
    // Sorting is put off until the queue is used, and only if needed: adding 3, 5 and then 4 sets
    // the flag, 3, 4, 5 does not.
    if (e->seq < q.lastSeq) q.unsorted = true;
    q.lastSeq = e->seq;
    q.items.push_back(e);
    e->list = which;
    // Lets ResumeListed skip the polling pass when nothing in the queue needs it.
    if (e->kind >= detail::RoutineEntry::Kind::Predicate) ++q.polled;
}

inline bool Engine::Ready(detail::RoutineEntry& e) const {
    using Kind = detail::RoutineEntry::Kind;
    if (e.kind == Kind::NextFrame) [[likely]]
        return frame_ > e.frame;
    // Both conditions count, so even a wait of zero seconds lasts until the next frame.
    if (e.kind == Kind::Seconds) return frame_ > e.frame && time_ + 1e-9 >= e.deadline;
    if (e.kind == Kind::RealSeconds) return frame_ > e.frame && unscaledTime_ + 1e-9 >= e.deadline;
    if (e.kind == Kind::FixedStep) return fixedSteps_ > e.fixedStep;
    if (e.kind == Kind::EndOfFrame) return true;
    return e.kind >= Kind::Predicate && PollReady(e);
}

bool Engine::PollReady(detail::RoutineEntry& e) const {
    using Kind = detail::RoutineEntry::Kind;
    // Has no frame check, unlike predicates: an operation already done lets a routine that began
    // waiting in Update go on in the same frame.
    if (e.kind == Kind::Operation) return detail::OperationDone(e.operation);
    if (frame_ <= e.frame) return false;
    try {
        // negate turns the test round: without it the wait ends when the predicate is true, with
        // it when it is false. An empty predicate ends the wait.
        return !e.predicate || e.predicate() != e.negate;
    } catch (...) {
        // A predicate that throws ends its wait instead of throwing again every frame.
        return true;
    }
}

namespace {
// Restores start order in a queue made of a few ordered runs.
void SortBySeq(std::vector<detail::RoutineEntry*>& v) {
    auto before = [](const detail::RoutineEntry* a, const detail::RoutineEntry* b) { return a->seq < b->seq; };
    // Start of each ascending run. For 1 4 7 2 5 that is 0 and 3, and the end, 5, is added below.
    std::vector<size_t> runs{0};
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i]->seq < v[i - 1]->seq) runs.push_back(i);
    // With many runs an ordinary sort takes over from the merging.
    if (runs.size() > 16) {
        std::sort(v.begin(), v.end(), before);
        return;
    }
    runs.push_back(v.size());
    auto at = [&v](size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
    // Each pass merges neighbouring runs in pairs until only the two outer bounds are left.
    while (runs.size() > 2) {
        std::vector<size_t> merged{0};
        size_t i = 2;
        for (; i < runs.size(); i += 2) {
            std::inplace_merge(at(runs[i - 2]), at(runs[i - 1]), at(runs[i]), before);
            merged.push_back(runs[i]);
        }
        // With bounds 0, 3, 5, 8 the first two runs merge and i reaches 4, the number of bounds,
        // so 8 is carried over and the next pass joins the rest.
        if (i == runs.size()) merged.push_back(runs.back());  // an odd run left over
        runs = std::move(merged);
    }
}
}  // namespace

void Engine::ResumeFrameRoutines() { ResumeListed(kFrameList); }

void Engine::ResumeListed(RoutineList which) {
    RoutineQueue& q = queues_[which];
    if (q.items.empty()) return;
    if (q.unsorted) SortBySeq(q.items);
    q.unsorted = false;
    std::vector<detail::RoutineEntry*> taken;
    taken.swap(resuming_);  // reuses the buffer of the last phase
    // From here the queue is empty, so whatever waits during the phase gathers in it for the next
    // one.
    taken.swap(q.items);
    const size_t polled = q.polled;
    q.polled = q.dead = 0;
    q.lastSeq = 0;
    // Keeps StopEntry from compacting the queue while this phase is refilling it.
    q.busy = true;
    // Whether a predicate or an operation holds is decided before any routine of the
    // phase resumes, so what one routine changes shows to the others in the next frame.
    using Kind = detail::RoutineEntry::Kind;
    if (polled > 0)
        for (detail::RoutineEntry* e : taken)
            if (!e->finished && e->kind >= Kind::Predicate) e->pollReady = PollReady(*e);
    for (detail::RoutineEntry* e : taken) {
        // Stopped while it waited, perhaps by a routine earlier in this phase. Its entry was kept
        // because the queue still pointed to it and can be given up now.
        if (e->finished) [[unlikely]] {
            ReleaseEntry(*e);
            continue;
        }
        if (e->kind >= Kind::Predicate ? e->pollReady : Ready(*e)) {
            Resume(e);
        } else {
            // Keeps its old sequence number. If a newer routine was queued before it in this
            // phase, Enqueue marks the queue for sorting.
            Enqueue(e, which);
        }
    }
    q.busy = false;
    taken.clear();
    resuming_.swap(taken);
}

void Engine::FinishEntry(detail::RoutineEntry& e) {
    if (e.finished) return;
    UnlinkOwner(e);
    // Set before the frame is destroyed, so a destructor in it that stops this same routine finds
    // nothing to do.
    e.finished = true;
    --liveRoutines_;
    e.predicate = nullptr;
    e.heldOperation.reset();
    e.root = Routine<>();
}

// Gives up the engine's share of a finished entry that no queue holds.
void Engine::ReleaseEntry(detail::RoutineEntry& e) {
    e.list = kNoList;
    size_t slot = e.slot;
    // A second release, or one during engine shutdown, finds another entry or none in the slot and
    // stops here.
    if (slot >= routines_.size() || routines_[slot].get() != &e) return;
    if (slot + 1 != routines_.size()) {
        // The last entry fills the gap and must learn its new slot, or its own release would miss.
        // This assignment may already delete e, so e is not touched again.
        routines_[slot] = std::move(routines_.back());
        routines_[slot]->slot = slot;
    }
    routines_.pop_back();  // may delete e
}

void Engine::CompactQueue(RoutineList which) {
    RoutineQueue& q = queues_[which];
    // Released only after the queue is rewritten, because a release may delete the entry.
    std::vector<detail::RoutineEntry*> dead;
    size_t w = 0;
    q.polled = 0;
    for (detail::RoutineEntry* e : q.items) {
        if (e->finished) {
            dead.push_back(e);
            continue;
        }
        if (e->kind >= detail::RoutineEntry::Kind::Predicate) ++q.polled;
        q.items[w++] = e;
    }
    q.items.resize(w);
    q.dead = 0;
    // Enqueue compares against the last entry kept, so the order check carries on correctly.
    q.lastSeq = q.items.empty() ? 0 : q.items.back()->seq;
    for (detail::RoutineEntry* e : dead) ReleaseEntry(*e);
}

void Engine::StopEntry(detail::RoutineEntry& e) {
    if (e.finished) return;
    UnlinkOwner(e);
    // Already unlinked from its owner, so a loop over the owner's routines moves on;
    // EndAfterResume finishes it once it suspends.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    FinishEntry(e);
    if (e.list < kListCount) {
        // Stays in its queue, which drops it when it next goes through it.
        RoutineQueue& q = queues_[e.list];
        // Compacts only when the dead are many and the majority: the 33rd dead entry in a queue of
        // 60 triggers it, in a queue of 80 it does not.
        if (++q.dead > 32 && q.dead * 2 > q.items.size() && !q.busy) CompactQueue(static_cast<RoutineList>(e.list));
    } else {
        ReleaseEntry(e);
    }
}

// StopEntry unlinks even a routine that is still running, so the head advances each time and the
// loop ends.
void Engine::StopRoutinesOf(const Component* owner) {
    if (!owner) return;
    while (detail::RoutineEntry* e = owner->routines_) StopEntry(*e);
}

// Counts routines started and not yet finished, including those that are waiting.
size_t Engine::RunningRoutineCount() const { return liveRoutines_; }

}  // namespace platform
