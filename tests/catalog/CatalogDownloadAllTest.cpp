/*
 * Runs the catalog panel's download of all items against small lists written for each test, and
 * checks the messages, the package requests and when the panel closes. The fixture puts two
 * packages on the content server and leaves a third absent, so one run covers both success and
 * failure. A test writes its lists first, then opens the design screen, then starts the download,
 * because the panel works on the lists the store has read by then. Requests are taken from the
 * server's log in batches, so each check sees only what came since the previous one.
 */
#include <gtest/gtest.h>

#include "catalog/CatalogActivationSystem.h"
#include "platform/assets/AssetCache.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Text.h"
#include "scenes/DesignScene.h"
#include "catalog/MorvelaTreeNode.h"
#include "projects/Repository.h"
#include "tests/support/CatalogFixture.h"

namespace {

class CatalogDownloadAllTest : public testsupport::CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        WriteCatalog("standartpaketler/version.txt", "1");
        // Two demo packages as the content server holds them, and one that is missing.
        const std::filesystem::path demo = std::filesystem::path(MORVELA_BINARY_DIR) / "content/pre/Quarlin/furnitureapp_2018";
        for (const char* package : {"standartpaketler/url/nesne/koltuk_01.mpk", "standartpaketler/url/doku/keten_bej.mpk"}) {
            auto bytes = platform::DataFolder::ReadBytes(demo / package);
            ASSERT_TRUE(bytes) << package;
            WriteCatalog(package, std::string(bytes->begin(), bytes->end()));
        }
    }
    void WriteLists(bool withEntries) {
        // An ObjectURL names the package without folder or extension: koltuk_01 is requested as
        // url/nesne/koltuk_01.mpk. No file is written for yok, so that item is the one that fails.
        WriteCatalog("standartpaketler/nesneler.txt",
                     withEntries ? R"([{"ID": "C", "Type": "category"},
            {"ID": "K", "Name": "Koltuk", "Type": "item", "parent": "C", "ObjectURL": "koltuk_01", "Version": 1},
            {"ID": "Y", "Name": "Yok", "Type": "item", "parent": "C", "ObjectURL": "yok", "Version": 1}])"
                                 : "[]");
        WriteCatalog("standartpaketler/dokular.txt",
                     withEntries ? R"([{"ID": "C", "Type": "category"},
            {"ID": "T", "Name": "Keten", "Type": "textureItem", "parent": "C", "ObjectURL": "keten_bej", "Version": 1}])"
                                 : "[]");
        WriteCatalog("standartpaketler/diger.txt", "[]");
    }
    void OpenDesign() {
        StartStore();
        OpenDesignScene();
        panel_ = CatalogActivationSystem::Find();
        ASSERT_TRUE(panel_);
        // Drops the requests made while starting up, so that Packages reports the download run
        // alone.
        TakeContentRequests();
    }
    std::string Message() const { return panel_->DownloadMessage->text; }
    bool PanelShown() const { return panel_->DownloadPanel->activeSelf(); }
    // Empties the request log as it reads: a second call returns only newer requests. Other
    // content requests are dropped with it.
    std::vector<std::string> Packages() {
        std::vector<std::string> out;
        for (const auto& r : TakeContentRequests())
            if (r.find(".mpk") != std::string::npos) out.push_back(r);
        return out;
    }

    // Null until OpenDesign has found it in the scene; Message and PanelShown need it set.
    CatalogActivationSystem* panel_ = nullptr;
};

}  // namespace

TEST_F(CatalogDownloadAllTest, EveryLeafIsFetchedAndFailuresAreCounted) {
    WriteLists(true);
    OpenDesign();
    // No frame is stepped before the next checks: the call itself opens the panel and shows the
    // first item. The lists hold three items, so the total of 4 includes the root, which adds no
    // package request below.
    panel_->DownloadAllItems();
    EXPECT_TRUE(PanelShown());
    // Objects first (the last child first), then textures, then the other objects' root.
    EXPECT_EQ(Message(), "4 / 1\nYok\nİndiriliyor");
    // Matches only the start of the message, since a line with the failure count may follow it.
    ASSERT_TRUE(WaitFor([&] { return Message().find("İndirme tamamlandı") == 0; }));
    EXPECT_EQ(Message(), "İndirme tamamlandı\n1 indirilemedi");
    EXPECT_EQ(panel_->LastDownloadFailures(), 1);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Packages(), (std::vector<std::string>{"standartpaketler/url/nesne/yok.mpk",
                                                    "standartpaketler/url/nesne/koltuk_01.mpk",
                                                    "standartpaketler/url/doku/keten_bej.mpk"}));
    ASSERT_TRUE(WaitFor([&] { return !PanelShown(); }));
    // The cache entry is looked up by address and version, here the Version 1 given in the list.
    EXPECT_TRUE(std::filesystem::exists(platform::AssetCache::CachedFile(
        CatalogBase() + "standartpaketler/url/nesne/koltuk_01.mpk", 1)));

    // Again: both good packages come from the device cache, the missing one is asked for.
    panel_->DownloadAllItems();
    ASSERT_TRUE(WaitFor([&] { return !PanelShown(); }));
    EXPECT_EQ(Packages(), (std::vector<std::string>{"standartpaketler/url/nesne/yok.mpk"}));
}

TEST_F(CatalogDownloadAllTest, ACancelEndsTheRunAfterTheCurrentItem) {
    WriteLists(true);
    OpenDesign();
    panel_->DownloadAllItems();
    // Cancelled before a frame passes, yet the first item's package is still requested; the two
    // after it are not.
    panel_->CancelDownloadAllItems();
    EXPECT_EQ(Message(), "Cancelling Download");
    ASSERT_TRUE(WaitFor([&] { return !PanelShown(); }));
    EXPECT_EQ(Message(), "Cancelling Download");  // no completion message
    EXPECT_EQ(Packages(), (std::vector<std::string>{"standartpaketler/url/nesne/yok.mpk"}));

    // The next run starts with the flag clear and goes through.
    panel_->DownloadAllItems();
    ASSERT_TRUE(WaitFor([&] { return Message().find("İndirme tamamlandı") == 0; }));
    // The cancelled run got neither good package, so nothing comes from the cache and all three
    // are requested.
    EXPECT_EQ(Packages().size(), 3u);
}

TEST_F(CatalogDownloadAllTest, EmptyTreesFetchNothingAndCloseAfterASecond) {
    WriteLists(false);
    OpenDesign();
    panel_->DownloadAllItems();
    EXPECT_EQ(Message(), "İndirme tamamlandı");
    const double shown = Engine().time();
    ASSERT_TRUE(WaitFor([&] { return !PanelShown(); }));
    // The small tolerance allows for rounding in the summed frame times; the upper bound leaves
    // room for the frames around the one-second wait.
    EXPECT_GE(Engine().time() - shown, 1.0 - 1e-6);
    EXPECT_LT(Engine().time() - shown, 1.1);
    EXPECT_TRUE(Packages().empty());

    // A cancel during the completion wait shows its message until the panel closes.
    panel_->DownloadAllItems();
    panel_->CancelDownloadAllItems();
    // Two frames are far less than the wait, so they show that the cancel neither closes the panel
    // at once nor has its message overwritten.
    Step(2);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Message(), "Cancelling Download");
    ASSERT_TRUE(WaitFor([&] { return !PanelShown(); }));
}
