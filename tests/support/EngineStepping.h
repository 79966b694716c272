#pragma once
// Steps an engine on the virtual clock while real web transfers finish. Waiting on
// sockets between frames is I/O, not sleeping: a frame runs as soon as data arrives.
#include <functional>

namespace platform {
class Engine;
}

namespace testsupport {

// Runs frames of dt until pred holds; false when timeoutMs of real time pass first.
bool StepUntil(platform::Engine& engine, const std::function<bool()>& pred, int timeoutMs = 20000,
               float dt = 1.f / 60);

}  // namespace testsupport
