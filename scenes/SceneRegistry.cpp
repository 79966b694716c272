#include "scenes/SceneRegistry.h"

#include "scenes/ARDesignScene.h"
#include "scenes/DesignScene.h"
#include "scenes/LanguageScreenScene.h"
#include "scenes/LoginScene.h"
#include "scenes/OfferScene.h"

namespace scenes {

void RegisterScenes(platform::SceneManager& s) {
    s.Register(kLanguageScreen, "LanguageScreen", BuildLanguageScreen);
    s.Register(kLoginScene, "ZAVLoginScene", BuildLoginScene);
    s.Register(2, kDesignScene, BuildDesignScene);
    s.Register(3, kARDesignScene, BuildARDesignScene);
    s.Register(4, "OfferScene", BuildOfferScene);
    // The kiosk is the room designer whose controller opens on a default room.
    s.Register(5, kKioskDesignScene, BuildDesignScene);
    s.Register(6, "MorvelaLogin", [](platform::Scene&) {});
    s.Register(7, "SplashScreen", BuildSplashScreen);
    s.Register(8, "MorvelaSettings", BuildSettingsScreen);
}

}  // namespace scenes
