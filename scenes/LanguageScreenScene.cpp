/*
 * Builds three small screens from code: the language choice, the splash picture and the settings.
 * In the language choice a click on a card goes first to the LanguageSettings component on the
 * canvas, which resets the choice, and then to that card's CardSelector, which holds the texts to
 * show in that language. The continue and exit buttons call LanguageSettings as well. The language
 * and settings screens each make their own translation package before their components.
 */
#include "scenes/LanguageScreenScene.h"

#include "app/CardSelector.h"
#include "app/LanguageSettings.h"
#include "app/Localization.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::Ref;
using namespace ui;

void MakeTranslationPackage() {
    GameObject* package = GameObject::Create("TranslationPackage");
    auto* localization = package->AddComponent<Localization>();
    // The component refers to the very object it sits on, so whoever reaches it also reaches the
    // package object.
    localization->TranslationPackage = package;
}

struct LanguageCard {
    const char* code;
    const char* name;     // the language in itself
    const char* prompt;   // the question above the cards in that language
    const char* proceed;  // the continue button in that language
};

// The order here is the order on screen, left to right. With x starting at 270 and a step of 360
// the cards stand at 270, 630, 990 and 1350; the last ends at 1650, which leaves the same 270 at
// the right of 1920. A fifth would start at 1710 and run past the edge.
constexpr LanguageCard kCards[] = {
    {"TR", "Türkçe", "Lütfen dil seçiniz", "Devam"},
    {"EN", "English", "Please choose a language", "Continue"},
    {"DE", "Deutsch", "Bitte wählen Sie eine Sprache", "Weiter"},
    {"RU", "Русский", "Пожалуйста, выберите язык", "Далее"},
};

}  // namespace

void BuildLanguageScreen(platform::Scene&) {
    GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    MakeTranslationPackage();
    GameObject* canvas = MakeCanvas("LanguageCanvas", 0);
    auto* background = canvas->AddComponent<platform::Image>();
    background->raycastTarget = false;

    GameObject* panel = MakeFill(canvas, "LanguagePanel", false);
    platform::Text* prompt = MakeLabel(panel, "LanguageOptions", {460, 760, 1000, 100}, "Dil / Language", 44);
    platform::Button* proceed = MakeButton(panel, "ContinueButton", {760, 200, 400, 110}, "Devam");
    // The lookup relies on MakeButton giving its button a child named "Text" and makes no null
    // check. All four cards receive this one label, so whichever is chosen can change the continue
    // caption.
    auto* proceedText = proceed->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>();

    auto selected = build::SolidSprite({40, 120, 230, 255}, "Selected");
    auto unselected = build::SolidSprite({255, 255, 255, 255}, "UnSelected");
    auto* screen = canvas->AddComponent<LanguageSettings>();
    Ref<LanguageSettings> screenRef(screen);
    float x = 270;
    for (const auto& c : kCards) {
        platform::Button* card = MakeButton(panel, std::string("Language_") + c.code, {x, 420, 300, 200}, c.name);
        GameObject* checked = MakeRect(card->gameObject(), "Checked", {120, 20, 60, 60}, true);
        auto* selector = card->gameObject()->AddComponent<CardSelector>();
        selector->Checked = checked;
        selector->Selected = selected;
        selector->UnSelected = unselected;
        selector->Language = c.code;
        selector->LanguageOptions = prompt;
        selector->ButtonText = proceedText;
        selector->optionText = c.prompt;
        selector->buttonText = c.proceed;
        Ref<CardSelector> selectorRef(selector);
        // One card is ticked at a time.
        card->onClick.AddListener([screenRef, selectorRef] {
            // The reset comes first, since it clears the choice; after SelectCard it would undo
            // the tick just made. Both handles are tested, so a late click does nothing.
            if (!screenRef || !selectorRef) return;
            screenRef->ResetLanguage();
            selectorRef->SelectCard();
        });
        screen->LanguageButtons.emplace_back(card->gameObject());
        x += 360;
    }
    proceed->onClick.AddListener([screenRef] {
        if (screenRef) screenRef->ContinueButtonSelected();
    });

    GameObject* loading = MakeFill(canvas, "Loading");
    platform::Text* loadingText = MakeLabel(loading, "LoadingText", {560, 480, 800, 120}, "Yükleniyor / Loading", 44);
    GameObject* exit = MakeFill(canvas, "ApplicationExitPanel");
    MakeLabel(exit, "Question", {560, 600, 800, 100}, "Uygulamadan çıkmak istiyor musunuz?", 36);
    MakeButton(exit, "YesButton", {660, 420, 280, 90}, "Evet")->onClick.AddListener([screenRef] {
        if (screenRef) screenRef->ApplicationQuit();
    });
    MakeButton(exit, "NoButton", {980, 420, 280, 90}, "Hayır")->onClick.AddListener([screenRef] {
        if (screenRef) screenRef->CloseApplicationExitPanel();
    });
    // Hidden from the start and made last, so once shown it lies over the cards.
    exit->SetActive(false);

    // Background and loading picture each come in a portrait and a landscape form, so the
    // component holds both and needs no new sprite when the screen turns.
    screen->backgroundPortrait = build::SolidSprite({235, 230, 222, 255}, "BackgroundPortrait");
    screen->backgroundLandscape = build::SolidSprite({222, 228, 235, 255}, "BackgroundLandscape");
    screen->loadingPortrait = build::SolidSprite({250, 250, 250, 255}, "LoadingPortrait");
    screen->loadingLandscape = build::SolidSprite({245, 245, 250, 255}, "LoadingLandscape");
    screen->Loading = loading;
    screen->LoadingText = loadingText;
    screen->ApplicationExitPanel = exit;
}

void BuildSplashScreen(platform::Scene&) {
    GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    GameObject* canvas = MakeCanvas("SplashCanvas", 0);
    canvas->AddComponent<platform::Image>()->sprite = build::SolidSprite({235, 230, 222, 255}, "Splash");
    MakeLabel(canvas, "Title", {560, 480, 800, 120}, "MORVELA", 72);
    canvas->AddComponent<SplashScreenScript>();
}

void BuildSettingsScreen(platform::Scene&) {
    GameObject::Create("Main Camera")->AddComponent<platform::Camera>();
    MakeTranslationPackage();
    GameObject* canvas = MakeCanvas("SettingsCanvas", 0);
    GameObject* panel = MakeFill(canvas, "LanguagePanel");
    MakeLabel(panel, "Title", {560, 760, 800, 100}, "Dil / Language", 44);
    auto* settings = canvas->AddComponent<MorvelaSettings>();
    settings->CurrentLanguage = MakeLabel(panel, "CurrentLanguage", {760, 520, 400, 100}, "", 44);
    Ref<MorvelaSettings> ref(settings);
    MakeButton(panel, "CloseButton", {760, 300, 400, 100}, "Kapat")->onClick.AddListener([ref] {
        if (ref) ref->QuitSettings();
    });
}

}  // namespace scenes
