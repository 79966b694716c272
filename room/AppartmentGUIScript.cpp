/*
 * Switches the screen between the sketch and the 3D room by hiding both object lists and then
 * showing the wanted one. ChangeMode records the choice in DesignMode, and Update reads that flag
 * to set the bottom panel again on each frame while the 3D view is on.
 */
#include "room/AppartmentGUIScript.h"

#include "editor/GUIScript.h"
#include "projects/Repository.h"

namespace {

void SetAlpha(platform::Image* image, float alpha) {
    if (!image) return;
    image->color.a = alpha;
}

void ShowAll(const std::vector<platform::Ref<platform::GameObject>>& list, bool on) {
    for (auto& g : list)
        if (g) g->SetActive(on);
}

}  // namespace

void AppartmentGUIScript::CloseAll() {
    ShowAll(Mode3DObjects, false);
    ShowAll(ModeDesignObjects, false);
}

void AppartmentGUIScript::ChangeMode(bool to3D) {
    CloseAll();
    if (to3D) {
        SetAlpha(_3DButton.get(), 1.f);
        SetAlpha(_2DButton.get(), 130.f / 255.f);
        ShowAll(Mode3DObjects, true);
        DesignMode = true;
        // Without a store the user counts as working in a project.
        Repository* store = Repository::Find();
        bool inProject = !store || store->State().Project;
        if (SaveRoom) SaveRoom->SetActive(inProject);
        // inProject can be false only when a store was found, so testing it first keeps a null
        // store from being dereferenced here.
        if (SaveRoomNonProject) SaveRoomNonProject->SetActive(!inProject && !store->State().SkipScene);
    } else {
        SetAlpha(_3DButton.get(), 130.f / 255.f);
        SetAlpha(_2DButton.get(), 1.f);
        ShowAll(ModeDesignObjects, true);
        DesignMode = false;
    }
}

void AppartmentGUIScript::Update() {
    if (!DesignMode) return;
    if (platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS"))
        if (auto* gui = scripts->GetComponent<GUIScript>()) gui->ChangeBottomPanel(2);
}
