#pragma once
// Who logged in last; kept across scene loads until the home screen's logout.
#include <string>

#include "platform/core/Component.h"

class LoginUserDetails : public platform::Component {
    PLATFORM_COMPONENT(LoginUserDetails)
public:
    std::string UserName;
    std::string Password;
    std::string UserMailAddress;
};
