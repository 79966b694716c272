/*
 * Runs the application against small translation packages built for the test and checks which
 * captions appear. A test writes a package and a list naming it into the folder the test server
 * serves, stores a language, starts the application and waits for the tables to start before
 * reading texts. Package, list and language must therefore be in place before the start. The
 * request log and the captured log then show what was downloaded and what was reported. The last
 * two tests need no package: they check the language companions of catalog entries, the language
 * store and the role names.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/LocalizedTrStrings.h"
#include "app/Localization.h"
#include "app/SaveAndLoad.h"
#include "app/Translation.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Log.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/AppFixture.h"

namespace {

// Ends with a slash because file names are appended directly. The same text is used below the
// content folder on disk and below "/content/" in request paths, so both change together.
const std::string kLocation = "pre/Quarlin/furnitureapp_2018/";

// One line of a table: the keyword is either the name of a scene object or a plain lookup key,
// followed by its value in the four languages.
struct Row {
    const char* keyword;
    const char* tr;
    const char* en;
    const char* de;
    const char* ru;
};

// The table of the tests: a button, a hidden label, an object whose direct child is a
// text, and lookup keywords (one listed twice).
const std::vector<Row> kRows = {
    {"HomeButton", "Anasayfa", "Start page", "Startseite", "Главная"},
    {"CreateProjectTitle", "PROJE", "PROJECT", "PROJEKT", "ПРОЕКТ"},
    {"TopMask", "arama", "search", "Suche", "поиск"},
    {"tHall", "Hol", "Hall", "Flur", "Прихожая"},
    {"tBedroom", "Yatak", "Bed", "Bett", "Спальня"},
    {"tHall", "Hol 2", "Hall 2", "Flur 2", "Прихожая 2"},
};

// Adds the package and list writers to the application fixture, along with a start that returns
// once the translation tables are ready.
class LocalizationTest : public testsupport::AppFixture {
protected:
    // Builds a translation package into the content folder; `cut` drops that many values
    // from the English list.
    void MakePackage(const std::string& name, const std::vector<Row>& rows, std::size_t cut = 0) {
        // The five lists are parallel: position i of a language list belongs to position i of
        // UniqueHeaders. The loop below pushes to all five for each row to keep them aligned.
        nlohmann::json fields = {{"UniqueHeaders", nlohmann::json::array()}, {"Turkish", nlohmann::json::array()},
                                 {"English", nlohmann::json::array()},       {"German", nlohmann::json::array()},
                                 {"Russian", nlohmann::json::array()}};
        for (const auto& r : rows) {
            fields["UniqueHeaders"].push_back(r.keyword);
            fields["Turkish"].push_back(r.tr);
            fields["English"].push_back(r.en);
            fields["German"].push_back(r.de);
            fields["Russian"].push_back(r.ru);
        }
        // Values go from the end, so the keywords before them stay aligned. With the six rows of
        // kRows and a cut of 1, English keeps five values for six keywords. The cut must not
        // exceed the number of rows, as erasing from an empty list fails.
        for (std::size_t i = 0; i < cut; ++i) fields["English"].erase(fields["English"].size() - 1);
        // The package holds one object with a single Translation component. The object's name
        // matters: the first test expects the placed table's object to be called "Translation".
        nlohmann::json package = {
            {"objects",
             {{{"name", "Translation"}, {"components", {{{"type", "Translation"}, {"fields", fields}}}}}}}};
        auto source = temp_.Path() / ("source-" + name);
        std::filesystem::create_directories(source);
        temp_.Write("source-" + name + "/package.json", package.dump());
        std::filesystem::create_directories(contentDir_ / (kLocation + "standartpaketler"));
        platform::BuildPackageFile(source, contentDir_ / (kLocation + "standartpaketler/" + name + ".mpk"));
    }
    // The text is a comma-separated list of name-version entries. Opening the stream truncates the
    // file, so a second call replaces the list, which is how a test publishes a new version.
    void WriteList(const std::string& text) {
        std::filesystem::create_directories(contentDir_ / kLocation);
        std::ofstream(contentDir_ / (kLocation + "translation.txt"), std::ios::binary) << text;
    }
    // The path as the server sees it in a request, not the file on disk; it is compared with the
    // server's request log.
    std::string PackagePath(const std::string& name) const {
        return "/content/" + kLocation + "standartpaketler/" + name + ".mpk";
    }
    // Gives an empty list while the TranslationPackage object does not exist yet, so it can be
    // polled from the first frame of a start.
    std::vector<Translation*> Tables() const {
        std::vector<Translation*> out;
        if (auto* package = platform::GameObject::Find("TranslationPackage"))
            for (Translation* t : package->GetComponentsInChildren<Translation>(true)) out.push_back(t);
        return out;
    }
    // Starts in the login scene with the stored language and waits until `count` tables
    // have started.
    bool StartAndWaitForTables(const char* language, std::size_t count = 1) {
        // Stored before the start, so that the language is already there when the application
        // reads its settings.
        StoreSettings({{"Dil", language}});
        StartApp();
        return WaitFor([&] {
            // Fetched anew at each poll, since tables appear while the application runs. More
            // tables than `count` also pass, so a test that needs an exact number checks it
            // afterwards.
            auto tables = Tables();
            if (Engine().ActiveScene().name() != "ZAVLoginScene" || tables.size() < count) return false;
            for (Translation* t : tables)
                if (!t->hasStarted()) return false;
            return true;
        });
    }
};

// Starts the application once per language on the same package and compares the captions with that
// language's column.
TEST_F(LocalizationTest, TheTableWritesTheStoredLanguageIntoShownAndHiddenTexts) {
    MakePackage("ceviri", kRows);
    WriteList("ceviri-1");
    struct Case {
        const char* language;
        const char* home;
        const char* title;
        const char* search;
        const char* hall;
    } cases[] = {
        {"TR", "Anasayfa", "PROJE", "arama", "Hol"},
        {"EN", "Start page", "PROJECT", "search", "Hall"},
        {"DE", "Startseite", "PROJEKT", "Suche", "Flur"},
        {"RU", "Главная", "ПРОЕКТ", "поиск", "Прихожая"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(StartAndWaitForTables(c.language));
        ASSERT_EQ(Tables().size(), 1u);
        Translation* table = Tables()[0];
        EXPECT_EQ(table->gameObject()->name(), "Translation");
        EXPECT_EQ(table->TargetLanguage, c.language);
        EXPECT_EQ(TextAt("RepoCanvas/TopMask/HomeButton/Text"), c.home);
        // Hidden objects are translated too.
        EXPECT_FALSE(IsVisible("RepoCanvas/CreateProjectPanel"));
        EXPECT_EQ(TextAt("RepoCanvas/CreateProjectPanel/CreateProjectTitle"), c.title);
        // An object without a text passes the value to its direct children that have one only.
        EXPECT_EQ(TextAt("RepoCanvas/TopMask/SearchMessages"), c.search);
        // LogOutButton has no row in kRows, so its caption stays as the scene has it in each of
        // the languages.
        EXPECT_EQ(TextAt("RepoCanvas/TopMask/LogOutButton/Text"), "Çıkış");
        EXPECT_EQ(Translation::Find()->FindTranslationAndReturn("tHall"), c.hall);
    }
    // Exact, case-sensitive lookups; a keyword listed twice gives its first value.
    Translation* ru = Translation::Find();
    // The last pass of the loop was Russian, so this table answers in Russian. A keyword that is
    // not found, including one that differs only in case, gives an empty string.
    EXPECT_EQ(ru->FindTranslationAndReturn("tBedroom"), "Спальня");
    EXPECT_EQ(ru->FindTranslationAndReturn("thall"), "");
    EXPECT_EQ(ru->FindTranslationAndReturn("tKitchen"), "");
    EXPECT_EQ(ru->FindTranslationAndReturn(""), "");
}

TEST_F(LocalizationTest, ThePackageIsFetchedOncePerVersionAndEveryListedPackageIsPlaced) {
    MakePackage("ceviri", kRows);
    MakePackage("ek", {{"LogOutButton", "Kapat", "Quit", "Ende", "Выход"}});
    // The version may have blanks around it.
    WriteList("ceviri-1,ek- 3 ");
    ASSERT_TRUE(StartAndWaitForTables("EN", 2));
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/LogOutButton/Text"), "Quit");
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/HomeButton/Text"), "Start page");
    EXPECT_EQ(RequestsTo(PackagePath("ceviri")).size(), 1u);
    EXPECT_EQ(RequestsTo(PackagePath("ek")).size(), 1u);
    // The list is asked for with one slash after the content location.
    for (const auto& r : Server().Requests()) EXPECT_EQ(r.path.find("//"), std::string::npos) << r.path;

    // Another start: both from the device's cache.
    ASSERT_TRUE(StartAndWaitForTables("EN", 2));
    // The request log runs on across starts, so a count still at 1 means that the second start
    // fetched nothing.
    EXPECT_EQ(RequestsTo(PackagePath("ceviri")).size(), 1u);
    EXPECT_EQ(RequestsTo(PackagePath("ek")).size(), 1u);
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/LogOutButton/Text"), "Quit");

    // A new version is downloaded again.
    WriteList("ceviri-2,ek-3");
    ASSERT_TRUE(StartAndWaitForTables("EN", 2));
    // One request for version 1 and one for version 2. The package file itself did not change; the
    // number in the list alone causes the download. The other package stays at 1 because "ek- 3 "
    // and "ek-3" name the same version.
    EXPECT_EQ(RequestsTo(PackagePath("ceviri")).size(), 2u);
    EXPECT_EQ(RequestsTo(PackagePath("ek")).size(), 1u);
}

// A scene that goes while its package fetch finishes leaves the package loaded; the next
// scene's fetch of that address is refused as loaded already, and the table still goes up.
TEST_F(LocalizationTest, APackageLeftLoadedIsStillPlaced) {
    MakePackage("ceviri", kRows);
    WriteList("ceviri-1");
    // The start is done by hand here, because the package has to be loaded between the start and
    // the wait for the table.
    StoreSettings({{"Dil", "EN"}});
    StartApp();
    std::ifstream file(contentDir_ / (kLocation + "standartpaketler/ceviri.mpk"), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    // Loaded under the address the application's own fetch uses; under another address the two
    // would not collide and the case would not arise.
    ASSERT_NE(platform::AssetCache::Get().Load(
                  bytes, Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + "standartpaketler/ceviri.mpk", &error),
              nullptr)
        << error;
    platform::LogCapture log;
    ASSERT_TRUE(WaitFor([&] { return Tables().size() == 1 && Tables()[0]->hasStarted(); }));
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/HomeButton/Text"), "Start page");
    EXPECT_FALSE(log.Contains("WWW download had an error")) << log.Joined();
}

// The bad entries stand before the good one in the list, so these cases also show that a bad entry
// does not stop the ones after it.
TEST_F(LocalizationTest, BadTablesAndEntriesLeaveTheCaptionsAndAreReportedOnce) {
    struct Case {
        const char* name;
        const char* list;
        const char* language;
        std::size_t cut;        // English values missing
        std::size_t tables;     // placed
        const char* logged;     // in exactly one log line
        const char* home;       // the home button afterwards
    } cases[] = {
        {"short English list", "ceviri-1", "EN", 1, 1, "values in 'EN' for 6 keywords", "Ana Sayfa"},
        {"unknown language", "ceviri-1", "FR", 0, 1, "no values for the language 'FR'", "Ana Sayfa"},
        {"entry without a dash", "bozuk,ceviri-1", "EN", 0, 1, "'bozuk'", "Start page"},
        {"version not a number", "ceviri-x1,ceviri-1", "EN", 0, 1, "'ceviri-x1'", "Start page"},
        {"missing package", "yok-1,ceviri-1", "EN", 0, 1, "WWW download had an error:", "Start page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the entry ceviri-1 but not its content. Without this, the short English
        // list of the first case could be served again from the device and spoil the later ones
        // that expect "Start page".
        std::filesystem::remove_all(DataDir() / "packages");
        MakePackage("ceviri", kRows, c.cut);
        WriteList(c.list);
        // Capturing begins before the start, because the reports are written while the tables
        // load.
        platform::LogCapture log;
        ASSERT_TRUE(StartAndWaitForTables(c.language, c.tables));
        RunFor(0.2);
        Translation* table = Translation::Find();
        ASSERT_NE(table, nullptr);
        // A second translation on top of the one at the start: a problem reported on each run
        // would give two lines and fail the count below.
        table->StartTranslationManually();
        std::size_t lines = 0;
        for (const auto& line : log.Lines())
            if (line.text.find(c.logged) != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1u) << log.Joined();
        // "Ana Sayfa" is the scene's own caption, while the table's Turkish value is "Anasayfa".
        // The difference tells an untouched caption from one translated into Turkish.
        EXPECT_EQ(TextAt("RepoCanvas/TopMask/HomeButton/Text"), c.home);
    }
}

TEST_F(LocalizationTest, WithoutAListTheCaptionsStayAndNoTableIsFound) {
    StoreSettings({{"Dil", "EN"}});
    StartApp();
    ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == "ZAVLoginScene"; }));
    // Leaves time for a late table to appear, so that the null result below means more than being
    // early.
    RunFor(0.5);
    EXPECT_EQ(Translation::Find(), nullptr);
    EXPECT_EQ(TextAt("RepoCanvas/TopMask/HomeButton/Text"), "Ana Sayfa");
    auto* localization = platform::GameObject::Find("TranslationPackage")->GetComponent<Localization>();
    EXPECT_EQ(localization->DefaultLanguage, "EN");
}

TEST_F(LocalizationTest, CatalogEntriesTakeTheTextsOfTheirLanguageCompanion) {
    StartApp();
    struct Case {
        const char* language;
        const char* product;  // objeninIsmi afterwards
        const char* productCode;
        const char* texture;  // dokuAdi afterwards
    } cases[] = {
        {"TR", "Koltuk", "K-1", "Keten"},
        {"EN", "Sofa", "K-1", "Linen"},
        {"DE", "Sofa DE", "K-1", "Leinen"},
        // Russian product texts are not applied; Russian texture texts are.
        {"RU", "Koltuk", "K-1", "Лён"},
        {"FR", "Koltuk", "K-1", "Keten"},
    };
    // Localizing overwrites the entry's own texts, so each case builds a new product and texture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        platform::GameObject* product = platform::GameObject::Create("Koltuk");
        auto* properties = product->AddComponent<ObjectProperties>();
        properties->objeninIsmi = "Koltuk";
        properties->kodu = "K-1";
        auto* en = product->AddComponent<ObjectPropertiesEN>();
        en->objeninIsmi = "Sofa";
        en->kodu = "";  // empty: the Turkish code stays
        product->AddComponent<ObjectPropertiesDE>()->objeninIsmi = "Sofa DE";
        product->AddComponent<ObjectPropertiesRU>()->objeninIsmi = "Диван";

        platform::GameObject* texture = platform::GameObject::Create("Keten");
        texture->AddComponent<TextureProperties>()->dokuAdi = "Keten";
        texture->AddComponent<TexturePropertiesEN>()->dokuAdi = "Linen";
        texture->AddComponent<TexturePropertiesDE>()->dokuAdi = "Leinen";
        texture->AddComponent<TexturePropertiesRU>()->dokuAdi = "Лён";

        // A separate component with its language set directly, so the cases do not depend on the
        // stored settings or on another start.
        auto* localization = platform::GameObject::Create("Localization")->AddComponent<Localization>();
        localization->DefaultLanguage = c.language;
        localization->LocalizeObject(product);
        localization->LocalizeTexture(texture);
        // Null entries must be accepted without effect; the checks below still find the texts set
        // just before.
        localization->LocalizeObject(nullptr);
        localization->LocalizeTexture(nullptr);
        EXPECT_EQ(properties->objeninIsmi.value_or(""), c.product);
        EXPECT_EQ(properties->kodu.value_or(""), c.productCode);
        EXPECT_EQ(texture->GetComponent<TextureProperties>()->dokuAdi.value_or(""), c.texture);
    }
}

TEST_F(LocalizationTest, TheLanguageStoreAndTheRoleNames) {
    SaveAndLoad store;
    store.Load();
    EXPECT_FALSE(store.savedLanguage);
    store.Save("DE");
    // Read back from the settings file, which shows that Save writes through to disk and not just
    // to memory.
    EXPECT_EQ(SettingsOnDisk()->GetString("Dil"), "DE");
    store.Load();
    ASSERT_TRUE(store.savedLanguage);
    EXPECT_EQ(store.savedLanguage->Language, "DE");
    // An empty stored language leaves the loaded one as it was.
    platform::StoredSettings::Instance().SetString("Dil", "");
    store.Load();
    EXPECT_EQ(store.savedLanguage->Language, "DE");

    using ZAV::Data::LocalizedTrStrings;
    // Codes without a role, here 3 and 0, share one fallback text.
    struct Case {
        int code;
        const char* text;
    } roles[] = {{1, "Admin"},         {2, "Saha Planlama"},    {10, "Merkez Şube Çalışanı"}, {11, "Çağrı Merkezi"},
                 {101, "Mağaza Yöneticisi"}, {102, "Mağaza Çalışanı"}, {201, "Montajcı"},
                 {202, "Ölçücü"},      {3, "Tanımlanamadı"},    {0, "Tanımlanamadı"}};
    for (const auto& r : roles) EXPECT_EQ(LocalizedTrStrings::ToLocalString(r.code), r.text) << r.code;
    // The enum overloads must agree with the numeric codes: these three give the texts of 102, 201
    // and 11.
    EXPECT_EQ(LocalizedTrStrings::ToLocalString(ZAV::Data::StoreEmployeeType::StoreClerk), "Mağaza Çalışanı");
    EXPECT_EQ(LocalizedTrStrings::ToLocalString(ZAV::Data::FieldEmployeeType::Fitter), "Montajcı");
    EXPECT_EQ(LocalizedTrStrings::ToLocalString(ZAV::Data::EmployeeType::CallCenter), "Çağrı Merkezi");
}

}  // namespace
