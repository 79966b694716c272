#pragma once
// Resumable routines as C++20 coroutines. A routine is lazy and move-only; started
// through a component (or the engine) it runs at once up to its first wait, then is
// resumed by the engine's scheduler once its wait is over. Routines that co_await
// another routine resume as soon as that one returns, within the same step.
//
// Coroutine parameters are taken by value: never pass references that may not
// outlive the first wait, and do not write capturing lambdas as coroutines.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/core/AsyncOperation.h"

namespace platform {

template <class T = void>
class Routine;

// Wait instructions.
struct WaitForNextFrame {};
struct WaitForSeconds {
    float seconds;
};
// Real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

namespace detail {

struct RoutineEntry;

// What the innermost suspended coroutine of a started routine waits for.
struct WaitSpec {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Predicate, Operation };
    Kind kind = Kind::None;
    long long frame = 0;     // frame in which the wait began
    long long fixedStep = 0; // physics step count when it began
    double deadline = 0;
    std::function<bool()> predicate;
    std::shared_ptr<const AsyncOperation> heldOperation;
    const AsyncOperation* operation = nullptr;
};

// Records the wait of the routine now running; defined by the scheduler.
void SuspendCurrent(WaitSpec spec, std::coroutine_handle<> leaf);
bool OperationDone(const AsyncOperation* op) noexcept;

struct WaitAwaiter {
    WaitSpec spec;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> h) { SuspendCurrent(std::move(spec), h); }
    void await_resume() const noexcept {}
};

template <class T>
struct ChildAwaiter;

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto c = h.promise().continuation;
            return c ? c : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { exception = std::current_exception(); }

    WaitAwaiter await_transform(WaitForNextFrame) { return {{WaitSpec::Kind::NextFrame}}; }
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(WaitForFixedUpdate) { return {{WaitSpec::Kind::FixedStep}}; }
    WaitAwaiter await_transform(WaitForEndOfFrame) { return {{WaitSpec::Kind::EndOfFrame}}; }
    WaitAwaiter await_transform(WaitUntil w) {
        WaitAwaiter a{{WaitSpec::Kind::Predicate}};
        a.spec.predicate = std::move(w.predicate);
        return a;
    }
    WaitAwaiter await_transform(WaitWhile w) {
        WaitAwaiter a{{WaitSpec::Kind::Predicate}};
        a.spec.predicate = [p = std::move(w.predicate)] { return !p(); };
        return a;
    }
    // An operation already done continues at once; otherwise it is polled each frame.
    WaitAwaiter await_transform(const AsyncOperation& op) {
        WaitAwaiter a{{WaitSpec::Kind::Operation}};
        a.spec.operation = &op;
        a.ready = OperationDone(&op);
        return a;
    }
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    WaitAwaiter await_transform(const std::shared_ptr<Op>& op) {
        WaitAwaiter a{{WaitSpec::Kind::Operation}};
        a.spec.heldOperation = op;
        a.spec.operation = op.get();
        a.ready = !op || OperationDone(op.get());
        return a;
    }
    template <class T>
    ChildAwaiter<T> await_transform(Routine<T>&& child);
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Routine<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Routine<void> get_return_object();
    void return_void() {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Routine {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {

template <class T>
Routine<T> Promise<T>::get_return_object() {
    return Routine<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Routine<void> Promise<void>::get_return_object() {
    return Routine<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

template <class T>
struct ChildAwaiter {
    Routine<T> child;
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) {
        child.handle().promise().continuation = parent;
        return child.handle();
    }
    T await_resume() {
        if (!child.valid()) {
            if constexpr (std::is_void_v<T>) return;
            else return T{};
        }
        auto& p = child.handle().promise();
        if (p.exception) std::rethrow_exception(p.exception);
        if constexpr (!std::is_void_v<T>) return std::move(*p.value);
    }
};

template <class T>
ChildAwaiter<T> PromiseBase::await_transform(Routine<T>&& child) {
    return ChildAwaiter<T>{std::move(child)};
}

}  // namespace detail

// A started routine: tells whether it still runs, and stops it.
class RoutineHandle : public AsyncOperation {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    bool IsRunning() const;
    bool IsDone() const override { return !IsRunning(); }
    void Stop() const;
    bool operator==(const RoutineHandle& o) const { return entry_ == o.entry_; }
    const std::shared_ptr<detail::RoutineEntry>& entry() const { return entry_; }

private:
    std::shared_ptr<detail::RoutineEntry> entry_;
};

}  // namespace platform
