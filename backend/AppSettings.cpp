#include "backend/AppSettings.h"

namespace ZAV::Data {

std::unique_ptr<AppSettings> AppSettings::instance_;

AppSettings& AppSettings::Settings() { return instance_ ? *instance_ : LoadSettings(); }

AppSettings& AppSettings::LoadSettings() {
    instance_ = std::make_unique<AppSettings>();
    return *instance_;
}

}  // namespace ZAV::Data
