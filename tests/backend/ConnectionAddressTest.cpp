/*
 * Checks how the selected backend type becomes an address, and what a settings reload does to
 * instances already handed out. The address tests install four known presets and then move the
 * selection in ZAV_URL, which picks among them. Selection and configuration are process-wide, so
 * the fixture puts both back after a test. The settings tests need no fixture: they compare the
 * addresses of the instances that Settings() and LoadSettings() return.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/AppConfiguration.h"
#include "backend/AppSettings.h"
#include "backend/ZAV_URL.h"

using ZAV::Integration::ZAV_URL;

namespace {

class ConnectionAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before Install replaces it, because TearDown has to put this very configuration
        // back.
        saved_ = app::AppConfiguration::Current();
        app::AppConfiguration c = app::AppConfiguration::Defaults();
        c.backendPresets = {"https://prod.test", "https://test.test", "https://dev.test:8443", "https://localhost:44301"};
        app::AppConfiguration::Install(c);
    }
    void TearDown() override {
        // The selection outlives the test. Left at LocalDevEnv or at the invalid 4, it would break
        // tests that expect to start at Development.
        ZAV_URL::SetSelectedBaseURL(ZAV_URL::UrlType::Development);
        app::AppConfiguration::Install(saved_);
    }
    app::AppConfiguration saved_;
};

TEST_F(ConnectionAddressTest, SelectionStartsAtDevelopmentAndPicksItsPreset) {
    EXPECT_EQ(ZAV_URL::SelectedBaseURL(), ZAV_URL::UrlType::Development);
    EXPECT_EQ(ZAV_URL::baseURL(), "https://dev.test:8443");
    EXPECT_EQ(ZAV_URL::baseURL() + ZAV_URL::LOGIN, "https://dev.test:8443/token");

    struct Case {
        ZAV_URL::UrlType type;
        int number;
        const char* address;
    } cases[] = {
        {ZAV_URL::UrlType::Production, 0, "https://prod.test"},
        {ZAV_URL::UrlType::TestServer, 1, "https://test.test"},
        {ZAV_URL::UrlType::Development, 2, "https://dev.test:8443"},
        {ZAV_URL::UrlType::LocalDevEnv, 3, "https://localhost:44301"},
    };
    for (const auto& c : cases) {
        ZAV_URL::SetSelectedBaseURL(c.type);
        EXPECT_EQ(static_cast<int>(ZAV_URL::SelectedBaseURL()), c.number);
        EXPECT_EQ(ZAV_URL::baseURL(), c.address);
    }
    // LocalDevEnv is still selected from the last case, so the production address shows that
    // productURL does not follow the selection.
    EXPECT_EQ(ZAV_URL::productURL(), "https://prod.test");
    EXPECT_EQ(ZAV_URL::localDevURL(), "https://localhost:44301");
}

TEST_F(ConnectionAddressTest, SelectionOutsideThePresetsFails) {
    // The presets have indexes 0 to 3, so 4 is the first number past them. Selecting it raises
    // nothing here; the error comes when the address is read.
    ZAV_URL::SetSelectedBaseURL(static_cast<ZAV_URL::UrlType>(4));
    try {
        (void)ZAV_URL::baseURL();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "baseURL could not detected!");
    }
}

TEST(ConnectionAppSettingsTest, OneInstanceAndAFreshPageSizeArrayOnEveryRead) {
    auto& settings = ZAV::Data::AppSettings::Settings();
    EXPECT_EQ(&settings, &ZAV::Data::AppSettings::Settings());
    auto sizes = settings.PageSizeArray();
    EXPECT_EQ(sizes, (std::vector<int>{10, 20, 50, 100}));
    // Changes the caller's array; the next read must still begin with 10.
    sizes[0] = 99;
    EXPECT_EQ(settings.PageSizeArray()[0], 10);

    auto& fresh = ZAV::Data::AppSettings::LoadSettings();
    EXPECT_EQ(&fresh, &ZAV::Data::AppSettings::Settings());
}

// A reload makes a fresh instance; what callers hold of the earlier one stays readable.
TEST(ConnectionAppSettingsTest, ReferencesTakenBeforeAReloadStayGood) {
    const auto& before = ZAV::Data::AppSettings::Settings();
    const auto& fresh = ZAV::Data::AppSettings::LoadSettings();
    const auto& again = ZAV::Data::AppSettings::LoadSettings();
    EXPECT_NE(&before, &fresh);
    // Different addresses show that a reload builds a new object instead of refilling the old one
    // in place.
    EXPECT_NE(&fresh, &again);
    EXPECT_EQ(&again, &ZAV::Data::AppSettings::Settings());
    for (const auto* s : {&before, &fresh}) {
        EXPECT_EQ(s->MaxImageHeight(), 1200);
        EXPECT_EQ(s->MaxImageWidht(), 1200);
        EXPECT_EQ(s->MaxThumbHeight(), 240);
        EXPECT_EQ(s->MaxThumbWidht(), 240);
        EXPECT_EQ(s->PageSizeArray(), (std::vector<int>{10, 20, 50, 100}));
    }
}

}  // namespace
