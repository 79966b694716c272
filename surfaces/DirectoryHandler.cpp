#include "surfaces/DirectoryHandler.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"

void DirectoryHandler::OpenDirectoryPanel(bool backgroundMode) {
    background = backgroundMode;
    platform::Ref<DirectoryHandler> self(this);
    platform::GalleryPick pick{"Select a PNG image", "image/png", 1024};
    auto permission = platform::Device::Current().PickPicture(pick, [self](std::optional<platform::PickedPicture> picked) {
        if (!self || !picked) return;
        if (!picked->picture) {
            platform::Log::Info("Couldn't load texture from " + picked->path);
            return;
        }
        self->ImagePicked(picked->picture, picked->path);
    });
    platform::Log::Info(std::string("Permission result: ") + platform::PermissionResultName(permission));
}

void DirectoryHandler::ImagePicked(std::shared_ptr<platform::Texture2D> picture, const std::string&) {
    platform::GameObject* target = background ? BackgroundTexture.get() : FileTexture.get();
    if (!target) return;
    if (background && !target->activeSelf()) target->SetActive(true);
    auto* raw = target->GetComponent<platform::RawImage>();
    if (!raw) raw = target->AddComponent<platform::RawImage>();
    raw->texture = std::move(picture);
    if (!background) raw->SetEnabled(true);
}
