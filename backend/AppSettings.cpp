/*
 * Keeps each settings object it makes in one shared list whose last entry is current; the list
 * owns them by pointer, so its growth does not move them.
 */
#include "backend/AppSettings.h"

namespace ZAV::Data {

std::vector<std::unique_ptr<AppSettings>>& AppSettings::Instances() {
    static std::vector<std::unique_ptr<AppSettings>> instances;
    return instances;
}

AppSettings& AppSettings::Settings() {
    auto& instances = Instances();
    return instances.empty() ? LoadSettings() : *instances.back();
}

AppSettings& AppSettings::LoadSettings() {
    auto& instances = Instances();
    instances.push_back(std::make_unique<AppSettings>());
    return *instances.back();
}

}  // namespace ZAV::Data
