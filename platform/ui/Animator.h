#pragma once
// Animation controller with named boolean parameters. A controller may drive a slide of
// its object's rect between a closed and an open anchored position by one parameter:
// while the controller is enabled and its object active, the rect moves at an even pace
// toward the pose its parameter asks for (true: open), a whole trip taking the slide's
// time, and rests there. A disabled controller keeps its parameters and moves nothing,
// so a panel built with "Open" true and its controller disabled slides in when the
// controller is first enabled.
//
//   panel->AddComponent<Animator>()->SetSlide("Open", {0, -600}, {0, 0}, 0.25f);
//   animator->SetBool("Open", true);  // slides in over the next 0.25 s
//
// A slide of 0 s jumps: its rect is at the new pose as soon as the parameter is set.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class Animator : public Component {
    PLATFORM_COMPONENT(Animator)
public:
    // A slide of no length takes the pose its parameter asks for at once, enabled or not.
    void SetBool(const std::string& name, bool value);
    // False for a parameter never set.
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }

    // Puts the rect at the closed position at once.
    void SetSlide(std::string parameter, Vector2 closedPosition, Vector2 openPosition, float seconds);
    bool hasSlide() const { return !slideParameter_.empty(); }
    const std::string& slideParameter() const { return slideParameter_; }
    // 0 at the closed position, 1 at the open one.
    float slideProgress() const { return progress_; }
    // The rect is not yet at the pose its parameter asks for (a disabled controller
    // leaves it so).
    bool IsInTransition() const;

    void Update() override;

private:
    void Place();

    std::map<std::string, bool> bools_;
    std::string slideParameter_;
    Vector2 closed_, open_;
    float seconds_ = 0;
    float progress_ = 0;
};

}  // namespace platform
