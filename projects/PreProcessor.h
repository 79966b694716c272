#pragma once
// The store's pre-loader: loads a scene in the background behind the login scene's
// loading overlay. It lives on the store object, so its routines outlast the scene
// that started them.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class PreProcessor : public platform::Component {
    PLATFORM_COMPONENT(PreProcessor)
public:
    // From the start of a background scene load until it has completed.
    bool loading = false;

    // Starts LoadLevel and returns at once.
    void LoadLevelAsync(const std::string& sceneName);
    // Loads the scene in the background; in every frame of the load in which the login
    // overlay is hidden it shows it with its loading panel (an overlay already up is
    // left as it is), and it hides the overlay when the load is done.
    platform::Routine<> LoadLevel(std::string sceneName);
};
