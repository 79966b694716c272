#pragma once
// Where the catalog content lives and which optional modules are on. The addresses come
// from the application's configuration when first used (and again on Reset); at run
// time only SetBaseUrl and the flags change anything.
#include <string>
#include <string_view>

namespace Assets {

class MorvelaConfiguration {
public:
    // The suffix of every package address formed from a package name.
    static constexpr const char* PackageSuffix = ".mpk";

    // The augmented-reality designer is in use.
    static inline bool ARMode = false;
    // Keeps the routines' diagnostic lines (reply texts, ids, card names) out of the log.
    static inline bool INCREASE_PERFORMANCE = true;
    // The picture browser starts in the device's camera folder.
    static inline bool AndroidMode = false;

    // The configured content base address, kept when SetBaseUrl moves the catalog:
    // translations, augmented-reality packages and the mail routines' list stay there.
    static const std::string& DOWNLOAD_LOCATION();

    // Takes the catalog lists, package lists and package locations from url, stored as
    // given: relative paths are appended without a separator.
    static void SetBaseUrl(std::string url);
    // The content server address the augmented-reality list and packages are read from.
    static void SetDownloadLocation(std::string url);
    static const std::string& GetBaseURL();
    static const std::string& GetPreviewURL();

    static std::string ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION();
    static std::string ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION();

    // url + "?p=" + a number drawn uniformly from 1 to 999, so that no cache between the
    // device and the server answers with an old copy.
    static std::string URLAntiCacheRandomizer(std::string_view url);

    // Every field back to its initial value, the addresses from the configuration now
    // installed.
    static void Reset();
};

class ModuleConfiguration {
public:
    static inline bool LanguageModule = true;
    static inline bool KIOSK_Mod = false;
    // True while the offer screen is the target.
    static inline bool OFFER_Scene = false;
    static inline bool Photo_Upload = true;
};

}  // namespace Assets
