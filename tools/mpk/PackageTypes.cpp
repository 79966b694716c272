#include "tools/mpk/PackageTypes.h"

#include <optional>
#include <string>
#include <vector>

#include "app/PackageTypes.h"
#include "platform/assets/ComponentRegistry.h"

namespace mpk {

namespace {

// Stands in for the translation table component until the application has its own;
// it has the table's package fields, so packages built now stay readable.
class Translation : public platform::Component {
    PLATFORM_COMPONENT(Translation)
public:
    std::vector<std::string> UniqueHeaders;
    std::vector<std::string> Turkish;
    std::vector<std::string> English;
    std::vector<std::string> German;
    std::vector<std::string> Russian;
    std::optional<std::string> TargetLanguage;

    static const platform::json::RecordTable<Translation>& JsonFields() {
        static const auto table = platform::json::RecordTable<Translation>()
                                      .Add("UniqueHeaders", &Translation::UniqueHeaders)
                                      .Add("Turkish", &Translation::Turkish)
                                      .Add("English", &Translation::English)
                                      .Add("German", &Translation::German)
                                      .Add("Russian", &Translation::Russian)
                                      .Add("TargetLanguage", &Translation::TargetLanguage);
        return table;
    }
};

}  // namespace

void RegisterPackageTypes() {
    using platform::ComponentRegistry;
    app::RegisterPackageComponentTypes();
    ComponentRegistry::Register<Translation>("Translation");
}

}  // namespace mpk
