/*
 * Fetches a comma-separated package list from the content server, downloads each listed package
 * and hangs copies of its main object under TranslationPackage with the current language written
 * into their tables. Start sets this going only with the language module on, and the list routine
 * then starts one download routine per entry, so the packages arrive in no fixed order.
 * LocalizeObject and LocalizeTexture stand apart from that chain: they overwrite the texts of a
 * single catalog entry from the companion component that fits DefaultLanguage, so that member has
 * to be set before they are called.
 */
#include "app/Localization.h"

#include <charconv>

#include "app/SaveAndLoad.h"
#include "app/Translation.h"
#include "catalog/CategoryCards.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/web/WebRequest.h"
#include "products/ObjectProperties.h"
#include "surfaces/TextureProperties.h"

namespace {

// The result is a view into the caller's characters, so it lives no longer than they do. Text made
// only of blanks gives an empty view; the empty() tests come first because front() and back() need
// at least one character.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// An absent value and an empty one both count as "no translation": the target then keeps the text
// it had, so a half-filled companion changes only the fields it fills.
void TakeNonEmpty(std::optional<std::string>& target, const std::optional<std::string>& value) {
    if (value && !value->empty()) target = value;
}

}  // namespace

void Localization::Start() {
    if (Assets::ModuleConfiguration::LanguageModule) {
        StartRoutine(AnalyseTranslationFile());
        SaveAndLoad store;
        store.Load();
        // With nothing stored, DefaultLanguage keeps the value it already had.
        if (store.savedLanguage) DefaultLanguage = store.savedLanguage->Language;
    } else if (platform::Engine::Current().Scenes().GetActiveScene().name() == "LanguageSettings") {
        platform::Engine::Current().Scenes().LoadScene("MorvelaLogin");
    }
}

void Localization::SaveLanguage(const platform::Text& text) { SaveLanguage(text.text); }

// DefaultLanguage is not touched here; a saved language reaches it through the Load in Start.
void Localization::SaveLanguage(const std::string& language) { SaveAndLoad().Save(language); }

std::string Localization::TranslationListAddress() {
    // The location ends with "/": one slash, not the two that appending "/translation.txt" gives.
    return Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + "translation.txt";
}

// "Sofa-3,Bed-12-x, ,Lamp" gives Sofa with 3 and Bed with 12: the version ends at a second dash
// and what follows it is ignored. The blank entry is dropped without a report, while "Lamp" goes
// to rejected, which may be null when the caller does not want the report.
std::vector<Localization::ListEntry> Localization::ReadTranslationList(std::string_view text,
                                                                       std::vector<std::string>* rejected) {
    std::vector<ListEntry> entries;
    std::size_t start = 0;
    // The <= gives an empty remainder, as after a closing comma, one pass of its own. The last
    // entry sets start to size + 1, which is what ends the loop.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view entry = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        std::size_t dash = entry.find('-');
        // A dash at position 0 would mean an empty name, so "-3" is refused.
        bool ok = dash != std::string_view::npos && dash > 0;
        ListEntry parsed;
        if (ok) {
            parsed.name = std::string(entry.substr(0, dash));
            std::string_view rest = entry.substr(dash + 1);
            // Without a second dash find gives npos and substr takes the whole rest. For "Bed--3"
            // the second dash comes at once, the number is empty and the entry is refused, so a
            // negative version cannot get through.
            std::string_view number = TrimBlanks(rest.substr(0, rest.find('-')));
            auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed.version);
            // from_chars stops at the first character that is not a digit and reports an overflow
            // as an error, so the end test is what refuses "3a" while the error test refuses a
            // number too large for the version.
            ok = !number.empty() && error == std::errc() && end == number.data() + number.size();
        }
        if (ok) entries.push_back(std::move(parsed));
        else if (rejected && !TrimBlanks(entry).empty()) rejected->emplace_back(entry);
    }
    return entries;
}

platform::Routine<> Localization::AnalyseTranslationFile() {
    auto request = platform::WebRequest::Get(TranslationListAddress());
    co_await request;
    if (!request->Error().empty()) co_return;
    std::vector<std::string> rejected;
    std::vector<ListEntry> entries = ReadTranslationList(request->Text(), &rejected);
    if (!rejected.empty()) {
        std::string list;
        for (const auto& r : rejected) list += (list.empty() ? "'" : ", '") + r + "'";
        platform::Log::Warning("translation list entries without a name and version skipped: " + list);
    }
    // The name is moved into a by-value parameter, because the download goes on after this routine
    // and its entries are gone.
    for (auto& entry : entries) StartRoutine(DownloadAssetBundleTranslation(std::move(entry.name), entry.version));
}

platform::Routine<> Localization::DownloadAssetBundleTranslation(std::string fileName, std::int32_t packageVersion) {
    const std::string address = Assets::MorvelaConfiguration::DOWNLOAD_LOCATION() + "standartpaketler/" + fileName +
                                Assets::MorvelaConfiguration::PackageSuffix;
    auto fetch = platform::AssetCache::Get().Fetch(address, packageVersion);
    co_await fetch;
    // A package left loaded (a scene that went while its fetch finished) is used as it is.
    const bool loadedAlready = fetch->Package() && fetch->Error().find("already") != std::string::npos;
    if (!fetch->Error().empty() && !loadedAlready) {
        platform::Log::Warning("WWW download had an error:" + fetch->Error());
        co_return;
    }
    const auto& package = fetch->Package();
    platform::GameObject* main = package->mainObject();
    // The main object is what gets copied, and TranslationPackage is tested only now, after the
    // wait, since the copies need it as their parent.
    if (main && TranslationPackage) {
        for (const auto& object : package->objects()) {
            // Objects of this name act as a count: each one found gives one more copy of the main
            // object, not a copy of itself.
            if (object->name() != "Translation") continue;
            platform::GameObject* clone = package->Instantiate(*main);
            if (!clone) continue;
            std::string name = clone->name();
            // "(Clone)" has 7 characters: "Table(Clone)" becomes "Table".
            if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
            clone->SetName(name);
            if (auto* table = clone->GetComponent<Translation>())
                if (auto* owner = TranslationPackage->GetComponent<Localization>())
                    table->TargetLanguage = owner->DefaultLanguage;
            clone->transform()->SetParent(TranslationPackage->transform(), true);
        }
    }
    package->Unload(false);
    platform::AssetCache::CollectGarbage();
}

void Localization::LocalizeObject(platform::GameObject* entry) {
    if (!entry) return;
    // A card with a category or sub-category holder is named as one, not as a product.
    if (entry->GetComponent<CategoryProperitesEN>() || entry->GetComponent<CategoryPropertiesDE>()) {
        catalog::LocalizeCategory(entry, DefaultLanguage);
        return;
    }
    if (entry->GetComponent<SubCategoryPropertiesEN>() || entry->GetComponent<SubCategoryPropertiesDE>()) {
        catalog::LocalizeSubCategory(entry, DefaultLanguage);
        return;
    }
    auto* properties = entry->GetComponent<ObjectProperties>();
    const ProductCardTexts* texts = nullptr;
    if (DefaultLanguage == "EN") texts = entry->GetComponent<ObjectPropertiesEN>();
    else if (DefaultLanguage == "DE") texts = entry->GetComponent<ObjectPropertiesDE>();
    // A language without a companion type here, or an entry without the companion, leaves the
    // entry with its own texts.
    if (!texts || !properties) return;
    TakeNonEmpty(properties->aciklamasi, texts->aciklamasi);
    TakeNonEmpty(properties->kodu, texts->kodu);
    TakeNonEmpty(properties->objeninIsmi, texts->objeninIsmi);
    TakeNonEmpty(properties->turu, texts->turu);
}

// Works as LocalizeObject does for products, but knows "RU" as well and has no category cards to
// sort out first.
void Localization::LocalizeTexture(platform::GameObject* entry) {
    if (!entry) return;
    auto* properties = entry->GetComponent<TextureProperties>();
    const TextureCardTexts* texts = nullptr;
    if (DefaultLanguage == "EN") texts = entry->GetComponent<TexturePropertiesEN>();
    else if (DefaultLanguage == "DE") texts = entry->GetComponent<TexturePropertiesDE>();
    else if (DefaultLanguage == "RU") texts = entry->GetComponent<TexturePropertiesRU>();
    if (!texts || !properties) return;
    TakeNonEmpty(properties->aciklamasi, texts->aciklamasi);
    TakeNonEmpty(properties->kodu, texts->kodu);
    TakeNonEmpty(properties->dokuAdi, texts->dokuAdi);
    TakeNonEmpty(properties->rengi, texts->rengi);
    TakeNonEmpty(properties->turu, texts->turu);
    TakeNonEmpty(properties->serisi, texts->serisi);
}
