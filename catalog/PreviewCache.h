#pragma once
// Preview pictures of catalog entries: fetched once from the preview address, kept in
// "<data folder>/onizleme/<id>" and flagged "Preview" + id, then read from the device.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture.h"

namespace catalog {

// An id that can name a file of the cache folder: not empty, no "/", "\" or "..".
bool IsPlainPreviewId(std::string_view id);

// Shows the preview of id on the raw picture of the card's child "Texture" (from the
// device when flagged, else from the server) and hands it to shown. A picture is kept
// and flagged only once it decodes; a failed fetch leaves the card's template picture.
platform::Routine<> DownloadPreviewImage(std::string id, platform::Ref<platform::GameObject> card,
                                         std::function<void(std::shared_ptr<platform::Texture2D>)> shown = {});

}  // namespace catalog
