#pragma once
// Image sizes, page sizes and the backend's image paths.
#include <memory>
#include <vector>

namespace ZAV::Data {

class AppSettings {
public:
    // The current instance, made by LoadSettings on the first read.
    static AppSettings& Settings();
    // Always makes a fresh instance and makes it the current one. Earlier instances live
    // on until the program ends, so a reference taken before a reload stays good.
    static AppSettings& LoadSettings();

    int MaxImageHeight() const { return maxImageHeight_; }
    int MaxImageWidht() const { return maxImageWidth_; }
    int MaxThumbHeight() const { return maxThumbHeight_; }
    int MaxThumbWidht() const { return maxThumbWidth_; }
    // A new array on every read, so a caller's changes never reach the next one.
    std::vector<int> PageSizeArray() const { return pageSizes_; }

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
    int maxImageHeight_ = 1200;
    int maxImageWidth_ = 1200;
    int maxThumbHeight_ = 240;
    int maxThumbWidth_ = 240;
    std::vector<int> pageSizes_{10, 20, 50, 100};

    // Every instance made, the current one last.
    static std::vector<std::unique_ptr<AppSettings>>& Instances();
};

}  // namespace ZAV::Data
