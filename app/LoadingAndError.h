#pragma once
// The loading and error overlay of the login scene. Callers decide when it shows, what
// it says and how long it stays; the component only fills and switches its two panels.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class LoadingAndError : public platform::Component {
    PLATFORM_COMPONENT(LoadingAndError)
public:
    // The loading panel; its child "LoadingMessage" shows LoadingMessage.
    platform::Ref<platform::GameObject> Loading;
    // The error panel; its first text shows ErrorMessage.
    platform::Ref<platform::GameObject> Error;
    std::string ErrorMessage;
    // Kept until a caller sets another, also across DeActiveAll.
    std::string LoadingMessage;

    void LoadingPanelActive();
    void ErrorPanelActive();
    // Both panels and the overlay object itself hidden, ErrorMessage emptied.
    void DeActiveAll();
};

// The spinner of the loading panel: turns in twelfths of a turn, four a second, only
// while it is shown.
class LoadingAnimation : public platform::Component {
    PLATFORM_COMPONENT(LoadingAnimation)
public:
    float loadingTime = 0.f;
    void FixedUpdate() override;
};

// Only reports to the log.
class LoadingPanelCloser : public platform::Component {
    PLATFORM_COMPONENT(LoadingPanelCloser)
public:
    void Start() override;
    void Update() override;
};
