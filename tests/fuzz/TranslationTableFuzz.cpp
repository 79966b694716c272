// A translation table's fields as a translation package carries them, read by the
// package's component reader and started on a small screen: a table is either refused
// with a reason or read; once started it writes into a screen text the value of the last
// row whose keyword is that text's name, or, when it has too few values in its language,
// leaves every caption as it was; a lookup gives the first row's value; and the fields
// written back through the field table read again to the same table.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/Translation.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/json/RecordJson.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/PackageSupport.h"

namespace json = platform::json;

namespace {

// Screen texts named as the seeds' keywords, one of them a child holder, one hidden.
constexpr const char* kNames[] = {"tHall", "tKitchen", "Hol", "", "t Hall", "tHALL"};
constexpr const char* kCaption = "caption";

struct Screen {
    platform::GameObject* root = nullptr;
    platform::GameObject* package = nullptr;
    std::vector<platform::Text*> texts;  // parallel to kNames
    platform::Text* nested = nullptr;     // the text under the holder "tKitchen2"
    platform::InputField* language = nullptr;
};

Screen MakeScreen() {
    Screen s;
    s.root = platform::GameObject::Create("InGameUI");
    for (const char* name : kNames) {
        auto* g = platform::GameObject::Create(name);
        g->transform()->SetParent(s.root->transform());
        auto* text = g->AddComponent<platform::Text>();
        text->text = kCaption;
        s.texts.push_back(text);
    }
    s.texts[2]->gameObject()->SetActive(false);
    auto* holder = platform::GameObject::Create("tKitchen2");
    holder->transform()->SetParent(s.root->transform());
    auto* inner = platform::GameObject::Create("Label");
    inner->transform()->SetParent(holder->transform());
    s.nested = inner->AddComponent<platform::Text>();
    s.nested->text = kCaption;
    auto* input = platform::GameObject::Create("LanguageInput");
    input->transform()->SetParent(s.root->transform());
    s.language = input->AddComponent<platform::InputField>();
    s.package = platform::GameObject::Create("TranslationPackage");
    return s;
}

const std::vector<std::string>* ValuesOf(const Translation& t) {
    if (t.TargetLanguage == "TR") return &t.Turkish;
    if (t.TargetLanguage == "EN") return &t.English;
    if (t.TargetLanguage == "DE") return &t.German;
    if (t.TargetLanguage == "RU") return &t.Russian;
    return nullptr;
}

// What a text shows once the table has started: the value of the last row whose keyword
// names the text's object or its holder, an object without a text of its own (the texts
// here are held by the screen root "InGameUI" or by "tKitchen2").
std::string Expected(const Translation& t, std::initializer_list<std::string_view> names, bool usable) {
    std::string shown = kCaption;
    if (!usable) return shown;
    const auto& values = *ValuesOf(t);
    for (std::size_t i = 0; i < t.UniqueHeaders.size(); ++i)
        for (std::string_view name : names)
            if (t.UniqueHeaders[i] == name) shown = values[i];
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Engine& engine = fuzz::PackageEngine();
    const platform::ComponentRegistry::Entry* entry = platform::ComponentRegistry::Find("Translation");
    FUZZ_CHECK(entry != nullptr, "the translation table is not a package component");
    json::Value fields;
    try {
        fields = json::Parse(fuzz::Text(data, size));
    } catch (const json::JsonError&) {
        return 0;
    }
    Screen screen = MakeScreen();
    auto* holder = platform::GameObject::Create("Translation");
    holder->transform()->SetParent(screen.package->transform());
    auto* table = holder->AddComponent<Translation>();
    bool read = true;
    try {
        json::ReadContext ctx;
        entry->read(*table, fields, ctx);
    } catch (const json::JsonError& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "a refused table without a reason");
        read = false;
    }
    if (read) {
        // The same fields read into a second table, and written back, give one table.
        const std::string written = json::ToText(*table);
        auto again = json::TryFromText<json::Value>(written);
        FUZZ_CHECK(again.has_value(), "a written table is no JSON: " + written);
        Translation copy;
        json::ReadContext ctx;
        entry->read(copy, *again, ctx);
        FUZZ_CHECK(json::ToText(copy) == written, "a table changed on its way through its text: " + written);

        engine.Step(1.f / 60);  // the table starts
        FUZZ_CHECK(table->hasStarted(), "the table did not start");
        const std::vector<std::string>* values = ValuesOf(*table);
        const bool usable = values && values->size() >= table->UniqueHeaders.size();
        FUZZ_CHECK(table->LanguageValues == (values ? *values : std::vector<std::string>()),
                   "the table took the values of another language");
        for (std::size_t i = 0; i < screen.texts.size(); ++i)
            FUZZ_CHECK(screen.texts[i]->text == Expected(*table, {kNames[i], "InGameUI"}, usable),
                       std::string("the text '") + kNames[i] + "' shows '" + screen.texts[i]->text + "'");
        FUZZ_CHECK(screen.nested->text == Expected(*table, {"tKitchen2", "Label"}, usable),
                   "the holder's text shows '" + screen.nested->text + "'");
        // The language input is written while the rows are applied.
        const bool applied = usable && !table->UniqueHeaders.empty();
        FUZZ_CHECK(screen.language->text() == (applied ? table->TargetLanguage : std::string()),
                   "the language input shows '" + screen.language->text() + "'");
        for (const char* keyword : {"tHall", "tKitchen", "", "missing"}) {
            std::string first;
            for (std::size_t i = 0; i < table->UniqueHeaders.size(); ++i)
                if (table->UniqueHeaders[i] == keyword) {
                    first = i < table->LanguageValues.size() ? table->LanguageValues[i] : std::string();
                    break;
                }
            FUZZ_CHECK(table->FindTranslationAndReturn(keyword) == first,
                       std::string("the lookup of '") + keyword + "' is not the first row's value");
        }
        FUZZ_CHECK(Translation::Find() == table, "the placed table is not found");
    }
    platform::Object::Destroy(screen.root);
    platform::Object::Destroy(screen.package);
    engine.Step(1.f / 60);
    return 0;
}
