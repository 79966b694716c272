#pragma once
// Addresses of a record's picture and thumbnail on the backend.
#include <concepts>
#include <optional>
#include <string>

namespace ZAV::Data {

// A record with an image address.
template <class T>
concept IImageUrl = requires(const T& record) {
    { record.ImageUrl } -> std::convertible_to<const std::optional<std::string>&>;
};

class ImageUrlExtension {
public:
    // "/ProjectFiles/Thumbs/" and the address; the not-found thumbnail when it is absent or empty.
    static std::string GetThumbUrl(const IImageUrl auto& imgUrl) { return GetThumbUrl(imgUrl.ImageUrl); }
    // "/ProjectFiles/Images/" and the address; the not-found picture when it is absent or empty.
    static std::string GetImageFullUrl(const IImageUrl auto& imgUrl) { return GetImageFullUrl(imgUrl.ImageUrl); }

    static std::string GetThumbUrl(const std::optional<std::string>& imageUrl);
    static std::string GetImageFullUrl(const std::optional<std::string>& imageUrl);
};

}  // namespace ZAV::Data
