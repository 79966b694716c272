#include "scenes/LanguageScreenScene.h"

#include "app/LanguageScreen.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

void BuildLanguageScreen(platform::Scene&) {
    using namespace ui;
    platform::GameObject* canvas = MakeCanvas("LanguageCanvas", 0);
    platform::GameObject* panel = MakeFill(canvas, "LanguagePanel");
    MakeLabel(panel, "Title", {560, 700, 800, 100}, "Dil / Language", 48);
    // Shown at start only when no language is stored.
    panel->SetActive(false);
    auto* screen = canvas->AddComponent<LanguageScreen>();
    screen->LanguagePanel = panel;
    platform::Ref<LanguageScreen> ref(screen);
    const char* codes[] = {"TR", "EN", "DE", "RU"};
    for (int i = 0; i < 4; ++i) {
        std::string code = codes[i];
        MakeButton(panel, code, {390.f + 300.f * static_cast<float>(i), 440, 240, 120}, code)
            ->onClick.AddListener([ref, code] {
                if (ref) ref->ChooseLanguage(code);
            });
    }
}

}  // namespace scenes
