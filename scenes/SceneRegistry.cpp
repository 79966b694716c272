#include "scenes/SceneRegistry.h"

namespace scenes {

void RegisterScenes(platform::SceneManager& s) {
    s.Register(kLanguageScreen, "LanguageScreen", [](platform::Scene&) {});
    s.Register(kLoginScene, "ZAVLoginScene", [](platform::Scene&) {});
    s.Register(2, "Non_AR_Morvela", [](platform::Scene&) {});
    s.Register(3, "Qel_Morvela", [](platform::Scene&) {});
    s.Register(4, "OfferScene", [](platform::Scene&) {});
    s.Register(5, "Non_AR_Morvela_KIOSK", [](platform::Scene&) {});
    s.Register(6, "MorvelaLogin", [](platform::Scene&) {});
}

}  // namespace scenes
