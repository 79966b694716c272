/*
 * Puts a catalog entry's preview picture on its card, from the device when it can and from the
 * server otherwise. One routine takes the id through the name check, the stored flag, the cached
 * file and the download, and both sources go through the same decoding and showing helpers. Flag
 * and file belong together: the flag is set after the file is written, and a flagged file that
 * cannot be read or decoded is fetched again.
 */
#include "catalog/PreviewCache.h"

#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequest.h"

namespace catalog {

// A null character is refused too, since it would end the path early where the system takes a C
// string. Example: "a.b" passes, "a..b" does not.
bool IsPlainPreviewId(std::string_view id) {
    return !id.empty() && id.find('/') == std::string_view::npos && id.find('\\') == std::string_view::npos &&
           id.find("..") == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

namespace {

std::shared_ptr<platform::Texture2D> Decoded(std::span<const std::uint8_t> bytes) {
    auto picture = std::make_shared<platform::Texture2D>(2, 2);
    if (!picture->LoadImage(bytes)) return nullptr;
    return picture;
}

void Show(const platform::Ref<platform::GameObject>& card, const std::shared_ptr<platform::Texture2D>& picture,
          const std::function<void(std::shared_ptr<platform::Texture2D>)>& shown) {
    // The card may have been destroyed while the download ran; shown still gets the picture then.
    if (card) {
        if (platform::Transform* t = card->transform()->Find("Texture"))
            if (auto* raw = t->gameObject()->GetComponent<platform::RawImage>()) raw->texture = picture;
    }
    if (shown) shown(picture);
}

}  // namespace

platform::Routine<> DownloadPreviewImage(std::string id, platform::Ref<platform::GameObject> card,
                                         std::function<void(std::shared_ptr<platform::Texture2D>)> shown) {
    // The id becomes a file name: anything that could leave the folder is not used.
    if (!IsPlainPreviewId(id)) co_return;
    auto& settings = platform::StoredSettings::Instance();
    const auto folder = platform::DataFolder::Path() / "onizleme";
    const auto file = folder / id;
    const std::string flag = "Preview" + id;
    if (settings.GetBool(flag)) {
        if (auto bytes = platform::DataFolder::ReadBytes(file)) {
            if (auto picture = Decoded(*bytes)) {
                Show(card, picture, shown);
                co_return;
            }
        }
        // Flagged but gone or damaged: fetched again below.
    }
    // The address ends in ".jpg", while the cached file carries the bare id.
    const std::string url = Assets::MorvelaConfiguration::GetPreviewURL() + id + ".jpg";
    auto request = platform::WebRequest::Get(url);
    co_await request;
    if (!request->Error().empty()) {
        platform::Log::Info("URL : " + url + " Hata : " + request->Error());
        co_return;
    }
    auto picture = Decoded(request->Bytes());
    if (!picture) {
        platform::Log::Info("URL : " + url + " Hata : not a picture");
        co_return;
    }
    // Shown before it is stored, so a failed write costs another download next time but not the
    // picture now.
    Show(card, picture, shown);
    platform::DataFolder::CreateFolder(folder);
    if (platform::DataFolder::WriteBytes(file, request->Bytes())) {
        settings.SetBool(flag, true);
        settings.Save();
    }
}

}  // namespace catalog
