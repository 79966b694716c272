#pragma once
// Steps an engine on the virtual clock while real web transfers and mail sends finish.
// Waiting on sockets between frames is I/O, not sleeping: a frame runs as soon as data
// arrives. While work is under way the virtual clock holds until it moves on, so no
// virtual time limit runs out because the machine was slow to answer.
#include <functional>

namespace platform {
class Engine;
}

namespace testsupport {

// One frame of dt, first waiting (up to OutstandingWork::kBoundMs of real time) for a
// transfer or send under way to move on.
void StepFrame(platform::Engine& engine, float dt = 1.f / 60);

// Runs frames of dt until pred holds; false when timeoutMs of real time pass first. The
// time does not run out while work is under way, up to OutstandingWork::kBoundMs past it.
bool StepUntil(platform::Engine& engine, const std::function<bool()>& pred, int timeoutMs = 20000,
               float dt = 1.f / 60);

}  // namespace testsupport
