#pragma once
// Image sizes, page sizes and the backend's image paths.
#include <memory>
#include <vector>

namespace ZAV::Data {

class AppSettings {
public:
    // The one instance, made by LoadSettings on the first read.
    static AppSettings& Settings();
    // Always makes a fresh instance and keeps it.
    static AppSettings& LoadSettings();

    int MaxImageHeight() const { return 1200; }
    int MaxImageWidht() const { return 1200; }
    int MaxThumbHeight() const { return 240; }
    int MaxThumbWidht() const { return 240; }
    // A new array on every read, so a caller's changes never reach the next one.
    std::vector<int> PageSizeArray() const { return {10, 20, 50, 100}; }

    struct Urls {
        static constexpr const char* BigImageUpload = "/Files/BigImageUpload";
        static constexpr const char* ImageUpload = "/Files/ImageUpload";
        static constexpr const char* ProjectImages = "/ProjectFiles/Images";
        static constexpr const char* ThumbImages = "/ProjectFiles/Thumbs";
        static constexpr const char* TempUploads = "/TempUploads";
        static constexpr const char* NoImage = "/images/img-not-found.jpg";
        static constexpr const char* NoImageThumb = "/images/img-not-found-thumb.jpg";
    };

private:
    static std::unique_ptr<AppSettings> instance_;
};

}  // namespace ZAV::Data
