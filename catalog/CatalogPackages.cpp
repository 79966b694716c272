// Catalog packages of the side panel: the choice between the standard catalog and a
// numbered one, the size check, the download of the card packages and their layout into
// the lists, and the restore of a downloaded catalog at the screen's start.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/ListWidgets.h"
#include "app/Localization.h"
#include "app/Translation.h"
#include "catalog/CatalogActivationSystem.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/StoredSettings.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;

namespace catalog {

namespace {

// The result is a view into the same characters, so it lasts no longer than the text it was cut
// from. A text of blanks alone comes back empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Accepts a number only if it fills the whole text apart from blanks around it: " 12\r\n" gives
// 12, while "12a", a blank text and a value too large for 32 bits give none. A minus sign is
// accepted, so callers that need zero or more must test for it.
std::optional<std::int32_t> Whole(std::string_view s) {
    s = Trim(s);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Keeps empty pieces: "a,,b" gives three entries and "a," gives two. An empty text gives one empty
// entry rather than none, which is what IsSingleEmptyEntry looks for.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        out.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

// Gives one result per comma-separated entry, in the same order, with an empty optional where an
// entry cannot be read, so positions still match the text. Unlike SplitList, an empty text gives
// an empty vector, so callers test for that before taking the first result.
std::vector<std::optional<PackageEntry>> ParsePackageList(std::string_view text) {
    std::vector<std::optional<PackageEntry>> out;
    if (text.empty()) return out;
    for (const std::string& entry : SplitList(text)) {
        std::string_view e = entry;
        std::size_t a = e.find('-');
        // Without a first dash there is no second one to look for, and the search is not started
        // from a wrapped position.
        std::size_t b = a == std::string_view::npos ? a : e.find('-', a + 1);
        if (b == std::string_view::npos) {
            out.emplace_back();
            continue;
        }
        // For "kapi-4-25" the dashes are at 4 and 6, so the version is the one character from 5
        // and the size is all from 7 on. Anything after a third dash falls into the size, which
        // then is no whole number, and the entry is refused.
        auto version = Whole(e.substr(a + 1, b - a - 1));
        auto size = Whole(e.substr(b + 1));
        // A nameless entry ("-0-2") names no package to fetch; a version or size below zero
        // ("b-1--1") is no package's.
        const bool nameless = e.substr(0, a).find_first_not_of(" \t\r\n") == std::string_view::npos;
        if (!version || !size || *version < 0 || *size < 0 || nameless) out.emplace_back();
        else out.push_back(PackageEntry{std::string(e.substr(0, a)), *version, *size});
    }
    return out;
}

// Only the ASCII digits pass, so signs, blanks, dots and slashes are refused, and so is an empty
// text. Leading zeros are kept and there is no limit on length, as the text is used as it is and
// not turned into a number.
bool IsCatalogNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace catalog

namespace {

// A panel that is not set or no longer exists is passed over, so callers can switch a whole group
// without testing each one.
void Show(const platform::Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

void SetText(const platform::Ref<platform::Text>& t, const std::string& text) {
    if (t) t->text = text;
}

// The side panel's tab buttons (objects, textures, scenes) of the design screen's
// controller on the panel's object, off while a restore lays the cards out.
void SwitchTabButtons(CatalogActivationSystem& panel, bool on) {
    // The lookup is on the panel's own object. Each part may be absent, and whichever buttons are
    // found are switched.
    auto* gui = panel.GetComponent<::GUIScript>();
    if (!gui) return;
    platform::Button* scenes = nullptr;
    if (gui->CatalogButtons)
        if (platform::Transform* t = gui->CatalogButtons->transform()->Find("ScenesButton"))
            scenes = t->gameObject()->GetComponent<platform::Button>();
    for (platform::Button* b : {gui->ObjectsCatButton.get(), gui->TextureCatButton.get(), scenes})
        if (b) b->interactable = on;
}

std::string Language() { return platform::StoredSettings::Instance().GetString("Dil"); }

// The shape SplitList gives an empty text: a list file or a stored setting with nothing in it.
bool IsSingleEmptyEntry(const std::vector<std::string>& list) { return list.size() == 1 && list[0].empty(); }

// Ties a card's tag to the container it goes in, the way it is localised and the child text that
// is recoloured when the card counts as cached. A null child name means that no text is
// recoloured.
struct TagRule {
    const char* tag;
    int list;  // 0 textures, 1 objects, 2 other objects, 3 scenes
    bool texture;  // localised as a texture entry, not as an object
    const char* coloured;
};
// Each tag here also has its array in CardArray. A tag added only here would still get its card
// laid out, but the card would be in no array. Among the texture tags only the content one is
// localised as a texture.
constexpr TagRule kTagRules[] = {
    {"CategoryItemTexture", 0, false, "textureName"},  {"SubCategoryItemTexture", 0, false, "textureName"},
    {"ContentItemTexture", 0, true, "textureName"},    {"CategoryItemObject", 1, false, "Text"},
    {"ContentItemObject", 1, false, "Text"},           {"SubCategoryItemObject", 1, false, "Text"},
    {"CategoryOtherItemObject", 2, false, "Text"},     {"ContentOtherItemObject", 2, false, "Text"},
    {"SubCategoryOtherItemObject", 2, false, "Text"},  {"ContentItemScene", 3, false, nullptr},
};

// Removes every occurrence, each 7 characters long, so "Door(Clone)(Clone)" becomes "Door". The
// plain name matters because the stored settings are looked up by card name.
std::string WithoutClone(std::string name) {
    for (std::size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    return name;
}

// The list contents laid out again from the top: the first active container of the tag.
void Relayout(const char* containerTag) {
    if (GameObject* g = GameObject::FindWithTag(containerTag))
        if (auto* layout = g->GetComponent<ResizeScrollRectContent>()) {
            // The count is set to zero before ResizeIt runs, so that the layout does not start
            // from the items counted last time.
            layout->activeItemCountInContent = 0;
            layout->ResizeIt();
        }
}

}  // namespace

// Copies the stored catalog name into the label on each call, so code that changes the setting
// need not touch the label.
void CatalogActivationSystem::Update() {
    if (katalogIsmiText) katalogIsmiText->text = platform::StoredSettings::Instance().GetString("katalogNumaram");
}

// Shows the choice between the catalogs together with the panel that goes over the controls;
// CloseFirstPanel hides the same two. The size is cleared so that a sum from an earlier check does
// not carry over.
void CatalogActivationSystem::OpenFirstPanel() {
    totalDownloadSize = 0;
    if (GameObject* scripts = GameObject::Find("SCRIPTS"))
        if (auto* gui = scripts->GetComponent<GUIScript>()) gui->CloseRightPanel();
    Show(firstStartPanel, true);
    Show(turnOffControlsPanelGO, true);
}

void CatalogActivationSystem::CloseFirstPanel() {
    Show(firstStartPanel, false);
    Show(turnOffControlsPanelGO, false);
}

void CatalogActivationSystem::BackToFirstPanel() {
    totalDownloadSize = 0;
    Show(catalogEntryPanel, false);
    Show(firstStartPanel, true);
}

void CatalogActivationSystem::CloseProgressCompletedPanel() {
    Show(turnOffControlsPanelGO, false);
    Show(progressCompletedPanel, false);
}

void CatalogActivationSystem::StandartModeClick() {
    // The stored value is 1 when the standard catalog is active and 2 for a numbered one, as
    // DownloadPackages and Restore write it. At 1 there is nothing to change and the click does
    // nothing.
    const int active = platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi");
    if (active == 1) return;
    Show(varolanKatalogSilinecekText, active == 2);
    Show(checkInternetText, false);
    Show(chectCatalogText, false);
    totalDownloadSize = 0;
    // Remembered until the user confirms: DownloadIzin hands it to DownloadPackages, where it
    // picks the folder on the server. CatalogModeClick sets it the other way.
    selectionModeIsStandartParam = true;
    StartRoutine(CheckStandardSize());
}

// Open whatever catalog is active: another number, or the same one again, may be chosen.
void CatalogActivationSystem::CatalogModeClick() {
    Show(checkInternetText, false);
    Show(chectCatalogText, false);
    totalDownloadSize = 0;
    Show(firstStartPanel, false);
    Show(catalogEntryPanel, true);
    selectionModeIsStandartParam = false;
}

// Checks the typed number and then asks the server for its list. A missing input field counts as
// an empty text and is refused as a wrong number.
void CatalogActivationSystem::CatalogNumberInputClick() {
    Show(varolanKatalogSilinecekText, platform::StoredSettings::Instance().GetInt("katalogAktiveEdildiMi") == 1);
    std::string n = catalogNumberInput ? catalogNumberInput->text() : std::string();
    // The number becomes part of an address: anything but digits is a wrong number.
    if (!catalog::IsCatalogNumber(n)) {
        catalogNumberIsTrue = false;
        Show(chectCatalogText, true);
        return;
    }
    platform::Ref<CatalogActivationSystem> self(this);
    // The lambda captures nothing on purpose: its parameters are copied into the routine's frame,
    // whereas captures would belong to the lambda object, which is gone once this statement ends
    // and before the routine has finished.
    StartRoutine([](platform::Ref<CatalogActivationSystem> self, std::string n) -> platform::Routine<> {
        co_await self->CheckCatalogSize(n);
        // The panel may have been destroyed during the wait, so it is tested before its result is
        // read. The number is stored only when the check has accepted it.
        if (self && self->catalogNumberIsTrue) {
            platform::StoredSettings::Instance().SetString("katalogNumaram", n);
            Show(self->catalogEntryPanel, false);
        }
    }(self, n));
}

// Fetches the standard package list, adds up its size and opens the confirmation. On a failed
// request or an empty list the confirmation stays closed and the connection text is shown.
platform::Routine<> CatalogActivationSystem::CheckStandardSize() {
    const std::string language = Language();
    auto request = platform::WebRequest::Get(Assets::MorvelaConfiguration::GetBaseURL() + "standartpaketler/standart.txt");
    co_await request;
    auto& settings = platform::StoredSettings::Instance();
    if (!request->Error().empty()) {
        // The list of the last successful check takes the place of the one that did not arrive.
        toDownloadFiles = catalog::SplitList(settings.GetString("wwwTextLocal"));
        Show(checkInternetText, true);
        co_return;
    }
    const std::string text = request->Text();
    toDownloadFiles = catalog::SplitList(text);
    // Kept for later starts as well: Restore reads this setting to know which packages to lay out.
    settings.SetString("wwwTextLocal", text);
    settings.Save();
    if (IsSingleEmptyEntry(toDownloadFiles)) {
        Show(checkInternetText, true);
        co_return;
    }
    totalDownloadSize = 0;
    // Entries that cannot be read add nothing: "a-1-20,bad,b-2-5" comes to 25 MB.
    for (const auto& entry : catalog::ParsePackageList(text))
        if (entry) totalDownloadSize += entry->sizeMb;
    Show(firstStartPanel, false);
    Show(AreYouSureToDownloadPanel, true);
    SetText(downloadSizeText, std::to_string(totalDownloadSize) + " MB");
    // A language other than these two leaves the text as it stands in the panel.
    if (language == "TR") SetText(updateinfotext, "Katalog İndirilecek. Emin Misiniz ?");
    else if (language == "EN") SetText(updateinfotext, "Catalog will be downloaded. Are You Sure?");
}

platform::Routine<> CatalogActivationSystem::CheckCatalogSize(std::string N) {
    // The result of an earlier check never stands for this one.
    catalogNumberIsTrue = false;
    // DownloadPackages builds its addresses from this number, so it is set together with the list
    // it belongs to.
    checkedCatalogNumber = N;
    const std::string language = Language();
    auto request = platform::WebRequest::Get(Assets::MorvelaConfiguration::GetBaseURL() + N + "/katalog.txt");
    co_await request;
    auto& settings = platform::StoredSettings::Instance();
    if (!request->Error().empty()) {
        // The wrong-number text is switched both ways here: shown when the error names 404, hidden
        // on any other failure, so it does not stand beside the connection text.
        Show(chectCatalogText, request->Error().find("404") != std::string::npos);
        // Any other failure is the connection's, not the number's.
        if (request->Error().find("404") == std::string::npos) {
            Show(checkInternetText, true);
            toDownloadFiles = catalog::SplitList(settings.GetString("wwwTextLocalCatalog"));
        }
        co_return;
    }
    const std::string text = request->Text();
    // Accepted for now because the request succeeded; an entry below that carries 404 takes it
    // back.
    catalogNumberIsTrue = true;
    toDownloadFiles = catalog::SplitList(text);
    settings.SetString("wwwTextLocalCatalog", text);
    settings.Save();
    if (IsSingleEmptyEntry(toDownloadFiles)) {
        Show(chectCatalogText, true);
        co_return;
    }
    totalDownloadSize = 0;
    // A server may answer a missing file with an ordinary page that speaks of 404 instead of an
    // error. Such a body is treated as a wrong number, and the sum so far is dropped.
    for (const std::string& entry : toDownloadFiles) {
        if (entry.find("404") != std::string::npos) {
            catalogNumberIsTrue = false;
            Show(chectCatalogText, true);
            totalDownloadSize = 0;
            co_return;
        }
        auto parsed = catalog::ParsePackageList(entry);
        // An entry holds no comma, so there is at most one result. An empty entry gives none at
        // all, which is why the vector is tested before its first element.
        if (!parsed.empty() && parsed[0]) totalDownloadSize += parsed[0]->sizeMb;
    }
    Show(firstStartPanel, false);
    Show(catalogEntryPanel, false);
    Show(AreYouSureToDownloadPanel, true);
    SetText(downloadSizeText, std::to_string(totalDownloadSize) + " MB");
    if (language == "TR") SetText(updateinfotext, "Katalog İndirilecek. Emin Misiniz ?");
    else if (language == "EN") SetText(updateinfotext, "Catalog will be downloaded. Are You Sure?");
    totalDownloadSize = 0;
}

// 1 starts the download and 0 goes back to the choice of catalog; other values do nothing.
void CatalogActivationSystem::DownloadIzin(std::int32_t izin) {
    if (izin == 1) {
        StartRoutine(DownloadPackages(selectionModeIsStandartParam));
        update = false;
    } else if (izin == 0) {
        Show(firstStartPanel, true);
        Show(AreYouSureToDownloadPanel, false);
    }
}

// Fetches one package, lays its objects out as cards and lets the package go. The error text
// belongs to the awaiting routine, whose frame stays alive until this one returns.
platform::Routine<bool> CatalogActivationSystem::FetchAndAlign(std::string url, std::int32_t version, std::string* error,
                                                               bool showProgress) {
    auto fetch = platform::AssetCache::Get().Fetch(url, version);
    auto progress = [&] {
        if (!showProgress) return;
        const float value = fetch->Progress() * 100.f;
        if (percentageSlider) percentageSlider->SetValue(value);
        // The slider's own value is read back, so the text agrees with what the slider shows.
        // Halves go to the even number in the default rounding mode: a progress of 0.125 gives
        // 12.5 and is shown as %12.
        const float shown = percentageSlider ? percentageSlider->value() : value;
        SetText(percentageText, "%" + std::to_string(static_cast<int>(std::nearbyint(shown))));
    };
    while (!fetch->IsDone()) {
        progress();
        co_await platform::WaitForNextFrame{};
    }
    co_await fetch;
    // A fetch that reports no error but brings no package is a failure too, so the error text can
    // be empty while the result is false.
    if (!fetch->Error().empty() || !fetch->Package()) {
        if (error) *error = fetch->Error();
        co_return false;
    }
    // The cards are copies, and they are made while the package is still loaded, since its objects
    // are the templates. Unloading comes after that and must not move ahead of it.
    AlignAllCatalogItems(fetch->Package()->objects());
    fetch->Package()->Unload(false);
    platform::AssetCache::CollectGarbage();
    // The loop above ends as soon as the fetch is done, without showing its last value, so the
    // progress is shown once more.
    progress();
    co_return true;
}

// Fetches the packages one after another in list order and stops at the first failure. The
// settings that mark a catalog as active are written only after all of them have arrived, so a
// broken download leaves them as they were.
platform::Routine<> CatalogActivationSystem::DownloadPackages(bool standard) {
    co_await platform::AssetCache::Get().WaitUntilReady();
    Show(AreYouSureToDownloadPanel, false);
    Show(progressPanel, true);
    SetText(totalPackageText, std::to_string(toDownloadFiles.size()));
    const std::string base = Assets::MorvelaConfiguration::GetBaseURL();
    // Copied before the long wait, so that checking another number meanwhile does not change the
    // addresses of this download.
    const std::string number = checkedCatalogNumber;
    int i = 0;
    // Runs over a copy, as a size check may replace the member while a package is awaited, which
    // would leave the loop with iterators into a freed list.
    for (const std::string& text : std::vector<std::string>(toDownloadFiles)) {
        auto parsed = catalog::ParsePackageList(text);
        const auto entry = parsed.empty() ? std::nullopt : parsed[0];
        // An entry that cannot be read is still tried: its name is the text up to the first dash,
        // or all of it if there is none, and its version is 0. So "kapi-x-5" is fetched as "kapi".
        const std::string name = entry ? entry->name : text.substr(0, text.find('-'));
        const std::string url = (standard ? base + "standartpaketler/" : base + number + "/") + name +
                                Assets::MorvelaConfiguration::PackageSuffix;
        SetText(currentPackageText, std::to_string(++i));
        if (!standard) platform::Log::Info(name + "+" + std::to_string(entry ? entry->sizeMb : 0));
        std::string error;
        if (!co_await FetchAndAlign(url, entry ? entry->version : 0, &error, true)) {
            Show(progressPanel, false);
            Show(firstStartPanel, true);
            Show(SunucuHatasiText, true);
            if (!standard) platform::Log::Warning("catalog package " + url + ": " + error);
            co_return;
        }
    }
    auto& settings = platform::StoredSettings::Instance();
    if (standard) AlignAllCatalogCards();
    Show(progressPanel, false);
    Show(progressCompletedPanel, true);
    AlignAllCatalogCards();
    settings.SetInt("katalogAktiveEdildiMi", standard ? 1 : 2);
    settings.SetString("katalogNumaram", standard ? std::string("Standart Katalog") : number);
    // Saved before the active scene is loaded again, because the stored values are what carries
    // the choice over into the new screen.
    settings.Save();
    auto& scenes = platform::Engine::Current().Scenes();
    scenes.LoadScene(platform::Engine::Current().ActiveScene().name());
}

// Finds the member array that collects cards of a tag, or null for an unknown tag. The pointer
// leads into this panel and lasts no longer than it does.
std::vector<platform::Ref<GameObject>>* CatalogActivationSystem::CardArray(std::string_view tag) {
    if (tag == "CategoryItemObject") return &categoryItemsObject;
    if (tag == "ContentItemObject") return &contentItemsObject;
    if (tag == "SubCategoryItemObject") return &subCategoryItemsObject;
    if (tag == "CategoryItemTexture") return &categoryItemsTexture;
    if (tag == "ContentItemTexture") return &contentItemsTexture;
    if (tag == "SubCategoryItemTexture") return &subCategoryItemsTexture;
    if (tag == "CategoryOtherItemObject") return &categoryOtherItemsObject;
    if (tag == "ContentOtherItemObject") return &contentOtherItemsObject;
    if (tag == "SubCategoryOtherItemObject") return &subCategoryOtherItemsObject;
    if (tag == "ContentItemScene") return &sceneItems;
    return nullptr;
}

// Turns the objects of one package into cards. Null and untagged objects are skipped, and so are
// those whose tag has no rule or whose container is not set. The translation component is
// optional: without it the cards keep the texts they came with.
void CatalogActivationSystem::AlignAllCatalogItems(const std::vector<std::shared_ptr<GameObject>>& bundles) {
    auto& settings = platform::StoredSettings::Instance();
    Localization* localization = nullptr;
    if (GameObject* g = GameObject::Find("SCRIPTS/TranslationPackage")) localization = g->GetComponent<Localization>();
    for (const auto& object : bundles) {
        if (!object) continue;
        if (!Assets::MorvelaConfiguration::INCREASE_PERFORMANCE) platform::Log::Info(object->name());
        if (object->tag() == "Untagged") continue;
        if (object->name() == "Translation") {
            // A package's own translation table joins the screen's tables in its language.
            if (localization && localization->TranslationPackage) {
                GameObject* table = platform::Instantiate(*object);
                // The copy gets the template's name without the clone mark, as the cards below do.
                table->SetName(WithoutClone(object->name()));
                if (auto* translation = table->GetComponent<Translation>())
                    translation->TargetLanguage = localization->DefaultLanguage;
                table->transform()->SetParent(localization->TranslationPackage->transform(), true);
            } else {
                platform::Log::Warning("catalog package translation table without a translation package: not used");
            }
        }
        for (const auto& rule : kTagRules) {
            if (object->tag() != rule.tag) continue;
            GameObject* content = rule.list == 0   ? textureContentGO.get()
                                  : rule.list == 1 ? objectContentGO.get()
                                  : rule.list == 2 ? otherObjectContentGO.get()
                                                   : sceneContentGO.get();
            if (!content) break;
            // The template itself takes the texts of the screen's language, so its copy has them.
            if (localization) {
                if (rule.texture) localization->LocalizeTexture(object.get());
                else localization->LocalizeObject(object.get());
            }
            GameObject* card = platform::Instantiate(*object, content->transform(), false);
            card->SetName(WithoutClone(object->name()));
            // A template may be inactive. Its copy is switched on because the search by tag in
            // AlignAllCatalogCards does not find hidden cards.
            card->SetActive(true);
            if (auto* array = CardArray(object->tag())) array->emplace_back(card);
            // The setting is looked up by the card's cleaned name. Only direct children are
            // searched for the text to recolour, and a scene card has none to look for.
            if (rule.coloured && settings.GetString(card->name()) == "cached")
                for (int c = 0; c < card->transform()->childCount(); ++c) {
                    GameObject* child = card->transform()->GetChild(c)->gameObject();
                    if (child->name() == rule.coloured)
                        if (auto* t = child->GetComponent<platform::Text>()) t->color = catalog::kCachedColour.ToColor();
                }
            break;
        }
    }
}

// Brings the lists to their closed state: categories visible, their sub-categories and contents
// hidden. Cards that are already hidden are not found, so they are left as they are. Scene cards
// have no levels and stay visible.
void CatalogActivationSystem::AlignAllCatalogCards() {
    auto level = [](const char* category, const char* content, const char* sub) {
        for (GameObject* g : GameObject::FindGameObjectsWithTag(content)) {
            g->SetActive(false);
            if (auto* t = g->GetComponent<TextureProperties>()) t->isActiveMine = true;
        }
        for (GameObject* g : GameObject::FindGameObjectsWithTag(sub)) {
            g->SetActive(false);
            if (auto* s = g->GetComponent<SubCategoryProperties>()) s->isActiveMine = true;
        }
        for (GameObject* g : GameObject::FindGameObjectsWithTag(category)) {
            g->SetActive(true);
            if (auto* c = g->GetComponent<CategoryProperties>()) c->isActiveMine = true;
        }
    };
    level("CategoryItemTexture", "ContentItemTexture", "SubCategoryItemTexture");
    level("CategoryItemObject", "ContentItemObject", "SubCategoryItemObject");
    // The card arrays are kept as the cards are laid out (hidden cards are found no more),
    // so the scene cards need no collecting here; their container is laid out first.
    Relayout("SceneContentContainer");
    // The containers are laid out after their cards have been hidden or shown, so that the layout
    // works on the new state.
    Relayout("ObjectContentContainer");
    Relayout("TextureContentContainer");
    level("CategoryOtherItemObject", "ContentOtherItemObject", "SubCategoryOtherItemObject");
    Relayout("OtherObjectContentContainer");
}

// Lays out a catalog that was downloaded before, from the package list kept in the settings,
// without asking the server for that list. After each wait the panel is tested first, since the
// screen may have closed in the meantime.
platform::Routine<> CatalogActivationSystem::Restore(bool standard) {
    platform::Ref<CatalogActivationSystem> self(this);
    auto& settings = platform::StoredSettings::Instance();
    std::vector<std::string> list = catalog::SplitList(settings.GetString(standard ? "wwwTextLocal" : "wwwTextLocalCatalog"));
    // Nothing was downloaded: the screen is left as it is.
    if (IsSingleEmptyEntry(list)) co_return;
    Show(FirstLoadingPanel, true);
    SwitchTabButtons(*this, false);
    co_await platform::AssetCache::Get().WaitUntilReady();
    if (!self) co_return;
    const std::string base = Assets::MorvelaConfiguration::GetBaseURL();
    // The number comes from the settings, because after a restart no number has been checked on
    // this screen.
    const std::string number = settings.GetString("katalogNumaram");
    for (const std::string& text : list) {
        auto parsed = catalog::ParsePackageList(text);
        const auto entry = parsed.empty() ? std::nullopt : parsed[0];
        const std::string name = entry ? entry->name : text.substr(0, text.find('-'));
        const std::string url = (standard ? base + "standartpaketler/" : base + number + "/") + name +
                                Assets::MorvelaConfiguration::PackageSuffix;
        platform::Log::Info(name + "+" + std::to_string(entry ? entry->sizeMb : 0));
        std::string error;
        // The first package that fails ends the restore. The cards already laid out stay, and the
        // stored mode is not written.
        if (!co_await FetchAndAlign(url, entry ? entry->version : 0, &error, false)) {
            // Not left behind a loading panel that nothing would take away.
            platform::Log::Warning("catalog package " + url + " not restored: " + error);
            // The log line above uses only the routine's own locals; from here on members are
            // needed, so the panel has to exist.
            if (!self) co_return;
            Show(FirstLoadingPanel, false);
            SwitchTabButtons(*this, true);
            co_return;
        }
        if (!self) co_return;
    }
    AlignAllCatalogCards();
    if (standard) {
        if (auto* gui = GetComponent<::GUIScript>()) gui->SetRightPanelToObjects();
        // Collected again: cards laid out since are added, destroyed ones dropped; hidden
        // cards stay, as the search would not find them.
        std::erase_if(sceneItems, [](const platform::Ref<GameObject>& g) { return !g || g->IsDestroyRequested(); });
        // The search also returns cards that AlignAllCatalogItems has already put in the array, so
        // each one is compared with those kept and only new ones are added.
        for (GameObject* g : GameObject::FindGameObjectsWithTag("ContentItemScene"))
            if (std::none_of(sceneItems.begin(), sceneItems.end(), [g](const auto& kept) { return kept.get() == g; }))
                sceneItems.emplace_back(g);
    }
    settings.SetInt("katalogAktiveEdildiMi", standard ? 1 : 2);
    settings.Save();
    SwitchTabButtons(*this, true);
    // Nothing else takes the panel away once the room is built, so the restore does.
    Show(FirstLoadingPanel, false);
    // Comes last, when every package is laid out and the panel and buttons are back. The early
    // exits above do not reach it.
    KatalogDownloadIsFinished = true;
}

// Both only choose the mode and pass on Restore's routine, so awaiting either is awaiting Restore
// itself.
platform::Routine<> CatalogActivationSystem::StandartModeCache() { return Restore(true); }
platform::Routine<> CatalogActivationSystem::CatalogModeCache() { return Restore(false); }
