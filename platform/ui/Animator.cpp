/*
 * Slides a rectangle between two positions as a named bool changes. SetBool sets the target,
 * Update moves progress_ towards it by the frame time, and Place turns progress_ into a position,
 * 0 being closed and 1 open.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
    if (hasSlide() && seconds_ == 0 && name == slideParameter_) {
        progress_ = value ? 1.f : 0.f;
        Place();
    }
}

void Animator::SetSlide(std::string parameter, Vector2 closedPosition, Vector2 openPosition, float seconds) {
    if (parameter.empty()) throw std::invalid_argument("a slide needs a parameter name");
    slideParameter_ = std::move(parameter);
    closed_ = closedPosition;
    open_ = openPosition;
    seconds_ = std::max(seconds, 0.f);
    // Starts closed even if the parameter is already true; later Update calls then open it.
    progress_ = 0;
    Place();
}

bool Animator::IsInTransition() const {
    // The exact comparison works because Update clamps progress_ to the target.
    return hasSlide() && progress_ != (GetBool(slideParameter_) ? 1.f : 0.f);
}

void Animator::Update() {
    if (!IsInTransition()) return;
    float target = GetBool(slideParameter_) ? 1.f : 0.f;
    // With 0.5 seconds and a 0.1 second frame the step is 0.2; with no duration one step covers
    // the whole way.
    float step = seconds_ > 0 ? Time::deltaTime() / seconds_ : 1.f;
    progress_ = target > progress_ ? std::min(target, progress_ + step) : std::max(target, progress_ - step);
    Place();
}

void Animator::Place() {
    RectTransform* rect = EnsureRectTransform(gameObject());
    // At the ends exactly the poses given, whatever rounding the steps left.
    Vector2 at = progress_ <= 0 ? closed_ : progress_ >= 1 ? open_ : closed_ * (1 - progress_) + open_ * progress_;
    rect->SetAnchoredPosition(at);
}

}  // namespace platform
