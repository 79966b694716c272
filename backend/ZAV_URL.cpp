/*
 * Turns one process-wide selection into a backend address. baseURL() reads the selection and the
 * current configuration on every call, so a change made through SetSelectedBaseURL affects
 * addresses built afterwards, not those already handed out.
 */
#include "backend/ZAV_URL.h"

#include <stdexcept>

#include "backend/AppConfiguration.h"

namespace ZAV::Integration {

ZAV_URL::UrlType ZAV_URL::_urlType = ZAV_URL::UrlType::Development;

// The indexes 0 to 3 follow the order of UrlType's values; reordering the presets would redirect
// requests.
std::string ZAV_URL::productURL() { return app::AppConfiguration::Current().backendPresets[0]; }
std::string ZAV_URL::testURL() { return app::AppConfiguration::Current().backendPresets[1]; }
std::string ZAV_URL::devEnvURL() { return app::AppConfiguration::Current().backendPresets[2]; }
std::string ZAV_URL::localDevURL() { return app::AppConfiguration::Current().backendPresets[3]; }

std::string ZAV_URL::baseURL() {
    switch (_urlType) {
        case UrlType::Production: return productURL();
        case UrlType::TestServer: return testURL();
        case UrlType::Development: return devEnvURL();
        case UrlType::LocalDevEnv: return localDevURL();
    }
    // Reached only by a value outside the enumerators, such as static_cast<UrlType>(4).
    throw std::runtime_error("baseURL could not detected!");
}

ZAV_URL::UrlType ZAV_URL::SelectedBaseURL() { return _urlType; }

void ZAV_URL::SetSelectedBaseURL(UrlType type) { _urlType = type; }

}  // namespace ZAV::Integration
