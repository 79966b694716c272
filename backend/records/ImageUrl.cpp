/*
 * Builds picture and thumbnail addresses: each method gives Join its own folder and fallback, and
 * Join picks the result.
 */
#include "backend/records/ImageUrl.h"

#include "backend/AppSettings.h"

namespace ZAV::Data {
namespace {

std::string Join(const char* folder, const std::optional<std::string>& imageUrl, const char* missing) {
    // The fallback is returned as it stands, without the folder in front, so it must be a complete
    // address itself.
    if (!imageUrl || imageUrl->empty()) return missing;
    return std::string(folder) + "/" + *imageUrl;
}

}  // namespace

std::string ImageUrlExtension::GetThumbUrl(const std::optional<std::string>& imageUrl) {
    return Join(AppSettings::Urls::ThumbImages, imageUrl, AppSettings::Urls::NoImageThumb);
}

std::string ImageUrlExtension::GetImageFullUrl(const std::optional<std::string>& imageUrl) {
    return Join(AppSettings::Urls::ProjectImages, imageUrl, AppSettings::Urls::NoImage);
}

}  // namespace ZAV::Data
