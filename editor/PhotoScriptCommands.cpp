/*
 * Registers a read-only script command that finds the design screen's GUIScript and prints its
 * photo background state, failing when that screen is absent.
 */
#include "editor/PhotoScriptCommands.h"

#include "editor/GUIScript.h"
#include "platform/core/ScriptRunner.h"

namespace editor {

void RegisterPhotoScriptCommands() {
    platform::ScriptRunner::RegisterGlobalCommand(
        "print-background", [](platform::ScriptContext& c, const std::vector<std::string>& a) {
            if (!a.empty()) return platform::ScriptResult::Fail("usage: print-background");
            platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS");
            auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr;
            if (!gui) return platform::ScriptResult::Fail("no design screen");
            // Stays "none" unless the background object, its RawImage and a texture all exist. A
            // 1024 by 768 texture called room gives "room 1024x768", with " (hidden)" added when
            // the image is not active and enabled.
            std::string photo = "none";
            if (gui->BackgroundImage)
                if (auto* raw = gui->BackgroundImage->GetComponent<platform::RawImage>(); raw && raw->texture)
                    photo = raw->texture->name + " " + std::to_string(raw->texture->width()) + "x" +
                            std::to_string(raw->texture->height()) + (raw->isActiveAndEnabled() ? "" : " (hidden)");
            c.out << "photo mode " << (gui->BackgroundMode ? "on" : "off") << ", "
                  << (gui->Locked ? "locked" : "unlocked") << ", photo " << photo << "\n";
            return platform::ScriptResult::Ok();
        });
}

}  // namespace editor
