#pragma once
// Runs a routine on an owner component and keeps the value it produced, so a caller can
// wait on `coroutine` and read `result()` afterwards.
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

template <class T>
class CoroutineWithData {
public:
    CoroutineWithData(platform::Component& owner, platform::Routine<T> target)
        : result_(std::make_shared<std::optional<T>>()) {
        coroutine = owner.StartRoutine(Run(std::move(target), result_));
    }

    platform::RoutineHandle coroutine;
    // Empty until the routine has produced its value (or when it was stopped).
    const std::optional<T>& result() const { return *result_; }

private:
    static platform::Routine<> Run(platform::Routine<T> target, std::shared_ptr<std::optional<T>> out) {
        *out = co_await std::move(target);
    }
    std::shared_ptr<std::optional<T>> result_;
};
