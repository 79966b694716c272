/*
 * Installs a configuration that points at a test content server and checks the addresses and
 * switches that follow from it, the effect of moving the catalog, and the range of the anti-cache
 * query. The settings are static and shared by the whole process, so the fixture saves the
 * application configuration before each test and installs it again afterwards. That also clears
 * what a test changed through SetBaseUrl, since installing a configuration resets the catalog
 * address.
 */
#include <gtest/gtest.h>

#include <set>

#include "backend/AppConfiguration.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/culture/Regex.h"

using Assets::ModuleConfiguration;
using Assets::MorvelaConfiguration;

namespace {

class ContentConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything can fail, because TearDown runs even after a failed ASSERT in
        // SetUp and would otherwise install an empty object.
        saved_ = app::AppConfiguration::Current();
        // Starting from the defaults keeps options of the running process out of the expected
        // values.
        app::AppConfiguration c = app::AppConfiguration::Defaults();
        std::string error;
        ASSERT_TRUE(c.ApplyOption("--content", "https://icerik.test", &error)) << error;
        app::AppConfiguration::Install(c);
    }
    void TearDown() override { app::AppConfiguration::Install(saved_); }
    app::AppConfiguration saved_;

    // The option names only the server; the path behind it is added by the configuration.
    const std::string base_ = "https://icerik.test/pre/Quarlin/furnitureapp_2018/";
    const std::string preview_ = "https://icerik.test/pre/Quarlin/onizleme/";
};

TEST_F(ContentConfigurationTest, StartsFromTheConfiguredAddresses) {
    EXPECT_EQ(MorvelaConfiguration::GetBaseURL(), base_);
    EXPECT_EQ(MorvelaConfiguration::GetPreviewURL(), preview_);
    EXPECT_EQ(MorvelaConfiguration::DOWNLOAD_LOCATION(), base_);
    EXPECT_EQ(MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION(), base_ + "standartpaketler/url/nesne/");
    EXPECT_EQ(MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION(), base_ + "standartpaketler/url/doku/");
    // Compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(MorvelaConfiguration::PackageSuffix, ".mpk");
    EXPECT_FALSE(MorvelaConfiguration::ARMode);
    EXPECT_TRUE(MorvelaConfiguration::INCREASE_PERFORMANCE);
    EXPECT_FALSE(MorvelaConfiguration::AndroidMode);
    EXPECT_TRUE(ModuleConfiguration::LanguageModule);
    EXPECT_FALSE(ModuleConfiguration::KIOSK_Mod);
    EXPECT_FALSE(ModuleConfiguration::OFFER_Scene);
    EXPECT_TRUE(ModuleConfiguration::Photo_Upload);
}

// A brand's catalog moves the catalog and its packages; translations, augmented-reality
// packages and previews stay on the configured server.
TEST_F(ContentConfigurationTest, SetBaseUrlMovesOnlyTheCatalog) {
    MorvelaConfiguration::SetBaseUrl("https://marka.test/katalog/");
    EXPECT_EQ(MorvelaConfiguration::GetBaseURL(), "https://marka.test/katalog/");
    EXPECT_EQ(MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION(),
              "https://marka.test/katalog/standartpaketler/url/nesne/");
    EXPECT_EQ(MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION(),
              "https://marka.test/katalog/standartpaketler/url/doku/");
    EXPECT_EQ(MorvelaConfiguration::DOWNLOAD_LOCATION(), base_);
    EXPECT_EQ(MorvelaConfiguration::GetPreviewURL(), preview_);

    // Stored as given: without a final "/" the paths are joined to it directly.
    MorvelaConfiguration::SetBaseUrl("https://marka.test/k");
    EXPECT_EQ(MorvelaConfiguration::GetBaseURL(), "https://marka.test/k");
    EXPECT_EQ(MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION(), "https://marka.test/kstandartpaketler/url/nesne/");

    // A new configuration puts everything back.
    MorvelaConfiguration::ARMode = true;
    // The same configuration is installed again, so the reset comes from the installing itself and
    // not from a changed value.
    app::AppConfiguration::Install(app::AppConfiguration::Current());
    EXPECT_EQ(MorvelaConfiguration::GetBaseURL(), base_);
    EXPECT_FALSE(MorvelaConfiguration::ARMode);
}

TEST_F(ContentConfigurationTest, AntiCacheQueryIsAWholeNumberFromOneTo999) {
    const std::string url = base_ + "standartpaketler/version.txt";
    // The first digit excludes 0 and leading zeros, and at most two more digits exclude 1000.
    platform::Regex form("^\\?p=[1-9][0-9]{0,2}$");
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        std::string out = MorvelaConfiguration::URLAntiCacheRandomizer(url);
        ASSERT_EQ(out.substr(0, url.size()), url);
        std::string query = out.substr(url.size());
        ASSERT_TRUE(form.IsMatch(query)) << query;
        // Skips the three characters "?p=".
        seen.insert(std::stoi(query.substr(3)));
    }
    // The set is sorted, so its ends are the smallest and largest number drawn. With an even draw,
    // 5000 tries miss all of 1 to 10 with a chance of about e^-50 and reach about 992 of the 999
    // values, so the limits leave ample room for chance.
    EXPECT_GE(*seen.begin(), 1);
    EXPECT_LE(*seen.begin(), 10);
    EXPECT_LE(*seen.rbegin(), 999);
    EXPECT_GE(*seen.rbegin(), 990);
    EXPECT_GT(seen.size(), 900u);
}

}  // namespace
