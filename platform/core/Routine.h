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

// The scheduler's side of the waits: each records what the routine now running waits for
// (defined with the engine). leaf is the innermost coroutine, the one to resume.
void WaitNextFrame(std::coroutine_handle<> leaf);
void WaitSeconds(std::coroutine_handle<> leaf, double seconds, bool realtime);
void WaitFixedStep(std::coroutine_handle<> leaf);
void WaitEndOfFrame(std::coroutine_handle<> leaf);
void WaitPredicate(std::coroutine_handle<> leaf, std::function<bool()>&& predicate, bool negate);
void WaitOperation(std::coroutine_handle<> leaf, const AsyncOperation* op, std::shared_ptr<const AsyncOperation>&& held);
bool OperationDone(const AsyncOperation* op) noexcept;

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { WaitNextFrame(h); }
    void await_resume() const noexcept {}
};
struct SecondsAwaiter {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { WaitSeconds(h, seconds, realtime); }
    void await_resume() const noexcept {}
};
struct FixedStepAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { WaitFixedStep(h); }
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { WaitEndOfFrame(h); }
    void await_resume() const noexcept {}
};
struct PredicateAwaiter {
    std::function<bool()> predicate;
    bool negate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { WaitPredicate(h, std::move(predicate), negate); }
    void await_resume() const noexcept {}
};
struct OperationAwaiter {
    const AsyncOperation* operation;
    std::shared_ptr<const AsyncOperation> held;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> h) { WaitOperation(h, operation, std::move(held)); }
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

    NextFrameAwaiter await_transform(WaitForNextFrame) { return {}; }
    SecondsAwaiter await_transform(WaitForSeconds w) { return {w.seconds, false}; }
    SecondsAwaiter await_transform(WaitForSecondsRealtime w) { return {w.seconds, true}; }
    FixedStepAwaiter await_transform(WaitForFixedUpdate) { return {}; }
    EndOfFrameAwaiter await_transform(WaitForEndOfFrame) { return {}; }
    PredicateAwaiter await_transform(WaitUntil w) { return {std::move(w.predicate), false}; }
    PredicateAwaiter await_transform(WaitWhile w) { return {std::move(w.predicate), true}; }
    // An operation already done continues at once; otherwise it is polled each frame.
    OperationAwaiter await_transform(const AsyncOperation& op) { return {&op, nullptr, OperationDone(&op)}; }
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    OperationAwaiter await_transform(const std::shared_ptr<Op>& op) {
        return {op.get(), op, !op || OperationDone(op.get())};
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
