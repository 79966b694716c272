// The looks of the room's walls from the selected room's wall records: a picture or a
// texture package, each waited for before the next wall.
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "projects/DesignAddresses.h"
#include "projects/Repository.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;

namespace {

MaterialChanged& LookRecord(GameObject& wall) {
    auto* changed = wall.GetComponent<MaterialChanged>();
    return changed ? *changed : *wall.AddComponent<MaterialChanged>();
}

}  // namespace

platform::Routine<> Repository::LoadWallImage(ZAV::Data::ObjectText_RoomWall look, GameObject* wallObject) {
    platform::Ref<Repository> self(this);
    platform::Ref<GameObject> wall(wallObject);
    RepositoryState& s = State();
    const std::string language = platform::StoredSettings::Instance().GetString("Dil");
    if (s.UploadPanel) s.UploadPanel->SetActive(true);
    if (s.UploadMessage) {
        if (language == "TR") s.UploadMessage->text = "Duvar Resmi indiriliyor";
        else if (language == "EN") s.UploadMessage->text = "Downloading wall texture.";
    }
    auto hide = [&] {
        if (self && State().UploadPanel) State().UploadPanel->SetActive(false);
    };
    auto address = designio::BackendPicturePath(look.WImgFileServerId);
    std::shared_ptr<platform::Texture2D> picture;
    std::vector<std::uint8_t> bytes;
    if (address) {
        auto request = platform::WebRequest::Get(*address);
        co_await request;
        if (!self) co_return;
        picture = designio::DecodePicture(*request);
        if (picture) bytes.assign(request->Bytes().begin(), request->Bytes().end());
    }
    if (!picture) {
        // The wall stays a picture wall without bytes: its next save keeps the stored
        // picture reference and uploads nothing.
        platform::Log::Warning("wall picture not loaded: " + look.WImgFileServerId.value_or(""));
        if (wall) LookRecord(*wall).materialURL = "WallTexture";
        hide();
        co_return;
    }
    // The picture import is closed while a design loads: found hidden too.
    for (GameObject* panel : GameObject::FindAllNamed("DirectoryPanel", true))
        if (auto* directory = panel->GetComponent<DirectoryHandler>()) {
            if (directory->FileTexture) {
                auto* raw = directory->FileTexture->GetComponent<platform::RawImage>();
                if (!raw) raw = directory->FileTexture->AddComponent<platform::RawImage>();
                raw->texture = picture;
                // Shown, as a picked one is: a preview whose picture is switched off takes no
                // finger, so it could not be dragged.
                raw->SetEnabled(true);
            }
            directory->WallTexture = bytes;
            // The loaded picture can be dragged onto another wall.
            directory->InitButton();
            break;
        }
    auto material = std::make_shared<platform::Material>(platform::Shader::Find("Legacy Shaders/Diffuse"));
    material->name = "WallTexture";
    material->SetColor(platform::Color32(202, 202, 202, 255).ToColor());
    material->SetMainTexture(picture);
    s.WallMaterial = material;
    if (wall) {
        MaterialConvertion::ChangeMaterial(wall.get(), s.WallMaterial, -1);
        auto& changed = LookRecord(*wall);
        changed.materialURL = "WallTexture";
        changed.WallImageCode = std::move(bytes);
    }
    hide();
}

platform::Routine<> Repository::DownloadRoomWallTexturesAndCache(ZAV::Data::RoomWallDTO record, GameObject* wallObject) {
    platform::Ref<Repository> self(this);
    platform::Ref<GameObject> wall(wallObject);
    if (record.TextureCode && wall) LookRecord(*wall).materialURL = record.TextureCode;
    const std::string code = record.TextureCode.value_or("");
    if (code.empty() || code == "Yatak04" || code == "WallTexture" || !wall) co_return;
    platform::Ref<GameObject> holder(designio::MakeTextureHolder(code));
    holder->SetActive(true);
    co_await holder->GetComponent<TextureProperties>()->DownloadApplySelectedTextureToObjectCoroutine(wall.get());
    if (holder) {
        holder->SetActive(false);
        platform::Object::Destroy(holder.get());
    }
}
