// The design screen's save result message and its close button.
#include "app/Localization.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "projects/Repository.h"

using platform::GameObject;

// Picks the Turkish text for "TR", which is also the default when no Localization is found, and
// the English one for any other language. Without the interface object no message appears.
void GUIScript::ShowSaveResult(const char* turkish, const char* english) {
    std::string language = "TR";
    if (GameObject* package = GameObject::Find("SCRIPTS/TranslationPackage"))
        if (auto* localization = package->GetComponent<Localization>()) language = localization->DefaultLanguage;
    GameObject* ui = GameObject::Find("InGameUI");
    if (!ui) return;
    // Every panel of that name directly under the interface; nothing here hides it again.
    for (const auto& child : ui->children()) {
        if (child->name() != "SavedSuccessFullyPanel") continue;
        child->SetActive(true);
        if (auto* text = child->GetComponentInChildren<platform::Text>(true))
            text->text = language == "TR" ? turkish : english;
    }
}

void GUIScript::SavedSuccessfully() { ShowSaveResult("Kaydetme Başarılı", "Save Succesful"); }

void GUIScript::SavedUnSuccessfully() { ShowSaveResult("Kaydetme Başarısız", "Save Failed"); }

void GUIScript::WallsNotSaved() {
    ShowSaveResult("Duvarlar kaydedilemedi, tasarım kaydedilmedi.", "The walls could not be saved; the design was not saved.");
}

// Leaves for the login scene; the application itself keeps running.
void GUIScript::CloseApplication() {
    platform::Engine::Current().Scenes().LoadScene("ZAVLoginScene");
    if (Repository* store = Repository::Find()) {
        // The room shape choices are kept in the Repository's state, so they are reset here for
        // the next design.
        store->State().Rectengular = false;
        store->State().LRoom = false;
        store->State().ShowCase = false;
    }
    // A static flag that a scene change does not reset. Left true, InstantiateObject would go on
    // skipping its deselection step.
    Assets::ModuleConfiguration::OFFER_Scene = false;
}
