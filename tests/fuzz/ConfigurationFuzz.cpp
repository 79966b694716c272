// The configuration reader: a refused text changes nothing and says where; a text that
// is taken, taken again, changes nothing more.
#include "backend/AppConfiguration.h"
#include "tests/fuzz/FuzzCheck.h"

using app::AppConfiguration;

namespace {

// Both checks below see a change only through the fields compared here; a setting left out of this
// list could change without either check noticing.
bool Same(const AppConfiguration& a, const AppConfiguration& b) {
    return a.backendPresets == b.backendPresets && a.contentBaseUrl == b.contentBaseUrl &&
           a.previewUrl == b.previewUrl && a.anonymousCustomerEmail == b.anonymousCustomerEmail &&
           a.anonymousCustomerId == b.anonymousCustomerId && a.smtp.account == b.smtp.account &&
           a.smtp.host == b.smtp.host && a.smtp.port == b.smtp.port && a.smtp.enableSSL == b.smtp.enableSSL &&
           a.smtp.user == b.smtp.user;
}

// Works on copies, so the base stays as it was and serves as the reference for a refusal.
void Check(const AppConfiguration& base, std::string_view text) {
    AppConfiguration config = base;
    std::string error;
    if (!config.ApplyText(text, "fuzz.json", &error)) {
        FUZZ_CHECK(Same(config, base), "a refused configuration changed something: " + error);
        // The prefix is the source name handed to ApplyText, so it has to match the second
        // argument above.
        FUZZ_CHECK(error.starts_with("fuzz.json: "), "a refusal that does not say where: " + error);
        return;
    }
    // The second application starts from the result of the first, not from the base. A reader that
    // appended to the presets instead of replacing them would end with a longer list here and
    // fail.
    AppConfiguration twice = config;
    FUZZ_CHECK(twice.ApplyText(text, "fuzz.json", &error), "a configuration taken once is refused the second time");
    FUZZ_CHECK(Same(twice, config), "taking a configuration again changed it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    Check(AppConfiguration::Defaults(), text);
    // Over a configuration that already differs from the built-in one everywhere.
    static const AppConfiguration changed = [] {
        // Built once, on the first input, and shared by later runs; Check takes it by const
        // reference and copies it.
        AppConfiguration c = AppConfiguration::Defaults();
        std::string error;
        c.ApplyText(R"({"contentBaseUrl": "https://icerik.example/k/", "previewUrl": "https://icerik.example/o/",
                        "anonymousCustomer": {"email": "misafir@example.com", "id": "77"},
                        "smtp": {"host": "posta.example", "port": 465, "enableSSL": false, "user": "u"}})",
                    "base", &error);
        c.ApplyOption("--backend", "https://arka.example", &error);
        return c;
    }();
    // A refusal that fell back to the built-in values would pass the check over the defaults, and
    // only shows over a base that differs from them.
    Check(changed, text);
    return 0;
}
