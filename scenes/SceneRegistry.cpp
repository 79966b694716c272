/*
 * Connects the application's scenes and script commands to the code that serves them.
 * RegisterScenes gives the scene manager a number, a name and a builder for each scene, and
 * RegisterScriptCommands calls the registration function of each subsystem in turn. Neither builds
 * a scene itself.
 */
#include "scenes/SceneRegistry.h"

#include "scenes/ARDesignScene.h"
#include "scenes/DesignScene.h"
#include "scenes/LanguageScreenScene.h"
#include "scenes/LoginScene.h"
#include "scenes/OfferScene.h"

#include "editor/CopyScriptCommands.h"
#include "editor/EditScriptCommands.h"
#include "editor/HistoryScriptCommands.h"
#include "editor/PhotoScriptCommands.h"
#include "editor/SelectionScriptCommands.h"
#include "platform/ui/UiDriver.h"
#include "products/CatalogProduct.h"
#include "projects/DesignScriptCommands.h"
#include "projects/Showcases.h"
#include "sales/offer/OfferScriptCommands.h"
#include "surfaces/PainterScriptCommands.h"

namespace scenes {

void RegisterScenes(platform::SceneManager& s) {
    // These two numbers come from constants in the application's startup header, so the literal
    // numbers 2 to 8 below have to stay clear of them.
    s.Register(kLanguageScreen, "LanguageScreen", BuildLanguageScreen);
    s.Register(kLoginScene, "ZAVLoginScene", BuildLoginScene);
    s.Register(2, kDesignScene, BuildDesignScene);
    s.Register(3, kARDesignScene, BuildARDesignScene);
    s.Register(4, "OfferScene", BuildOfferScene);
    // The kiosk is the room designer whose controller opens on a default room.
    s.Register(5, kKioskDesignScene, BuildDesignScene);
    // The builder is empty: the number and name can be used, but the scene gets no objects from
    // it.
    s.Register(6, "MorvelaLogin", [](platform::Scene&) {});
    s.Register(7, "SplashScreen", BuildSplashScreen);
    s.Register(8, "MorvelaSettings", BuildSettingsScreen);
}

void RegisterScriptCommands() {
    platform::RegisterUiDriverCommands();
    products::RegisterProductScriptCommands();
    designio::RegisterDesignScriptCommands();
    RegisterDesignCommands();
    editor::RegisterSelectionScriptCommands();
    editor::RegisterCopyScriptCommands();
    editor::RegisterHistoryScriptCommands();
    editor::RegisterPhotoScriptCommands();
    editor::RegisterEditScriptCommands();
    sales::RegisterOfferScriptCommands();
    showcase::RegisterShowCaseScriptCommands();
    surfaces::RegisterPainterScriptCommands();
}

}  // namespace scenes
