#pragma once
// Animation state driven by parameters. Headless, only the parameters are kept: a
// sliding panel's "Open" flag is read back by the code that toggles it.
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace platform {

class Animator : public Component {
    PLATFORM_COMPONENT(Animator)
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    // False for a parameter never set.
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }

private:
    std::map<std::string, bool> bools_;
};

}  // namespace platform
