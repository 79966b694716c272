/*
 * Holds one process-wide set of content addresses, copied from the application's configuration at
 * first use. The getters and setters work on that set. Installing a new configuration runs Reset,
 * which discards what the setters stored and copies the addresses afresh.
 */
#include "catalog/MorvelaConfiguration.h"

#include <random>

#include "backend/AppConfiguration.h"

namespace Assets {

namespace {

struct Addresses {
    std::string baseUrl;
    std::string previewUrl;
    std::string downloadLocation;

    static Addresses FromConfiguration() {
        const auto& c = app::AppConfiguration::Current();
        // The download location starts equal to the base address; SetBaseUrl later moves only the
        // latter.
        return {c.contentBaseUrl, c.previewUrl, c.contentBaseUrl};
    }
};

// Built on the first call, not at program start, so a configuration installed before that call is
// the one read.
Addresses& State() {
    static Addresses state = Addresses::FromConfiguration();
    return state;
}

// A new configuration puts the addresses and the switches back (this file defines the
// switches, so whoever uses them links this registration too).
const bool kResetOnInstall = [] {
    app::AppConfiguration::AddInstallListener([] { MorvelaConfiguration::Reset(); });
    return true;
}();

}  // namespace

const std::string& MorvelaConfiguration::DOWNLOAD_LOCATION() { return State().downloadLocation; }

void MorvelaConfiguration::SetBaseUrl(std::string url) { State().baseUrl = std::move(url); }

void MorvelaConfiguration::SetDownloadLocation(std::string url) { State().downloadLocation = std::move(url); }

const std::string& MorvelaConfiguration::GetBaseURL() { return State().baseUrl; }

const std::string& MorvelaConfiguration::GetPreviewURL() { return State().previewUrl; }

std::string MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() {
    // A base of "x/" gives "x/standartpaketler/url/nesne/"; the base has to bring its own final
    // slash.
    return State().baseUrl + "standartpaketler/url/nesne/";
}

std::string MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION() {
    return State().baseUrl + "standartpaketler/url/doku/";
}

std::string MorvelaConfiguration::URLAntiCacheRandomizer(std::string_view url) {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> draw(1, 999);
    return std::string(url) + "?p=" + std::to_string(draw(engine));
}

// The ModuleConfiguration flags are left as they are.
void MorvelaConfiguration::Reset() {
    State() = Addresses::FromConfiguration();
    ARMode = false;
    INCREASE_PERFORMANCE = true;
    AndroidMode = false;
}

}  // namespace Assets
