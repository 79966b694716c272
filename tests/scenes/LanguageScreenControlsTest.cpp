// Every control of the language screen, walked and pressed through the UI driver: the
// table names each control with its operation and what it changes on the screen, and the
// walk finds no active control that the table leaves out.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/CardSelector.h"
#include "platform/ui/Selectable.h"
#include "tests/support/AppFixture.h"

using platform::GameObject;

namespace {

class LanguageScreenControlsTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartApp();
        Context().RunFrames(2);
    }
    // The path of every active control under the canvas, from the canvas.
    static std::set<std::string> ActiveControls(const char* canvas) {
        std::set<std::string> out;
        GameObject* root = GameObject::Find(canvas);
        if (!root) return out;
        for (auto* s : root->GetComponentsInChildren<platform::Selectable>()) {
            std::string path;
            for (platform::Transform* t = s->transform(); t && t != root->transform(); t = t->parent())
                path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
            out.insert(path);
        }
        return out;
    }
    bool Ticked(const char* code) const {
        GameObject* card = GameObject::Find(std::string("LanguagePanel/Language_") + code);
        return card && card->GetComponent<CardSelector>()->IsCardSelected;
    }
};

}  // namespace

TEST_F(LanguageScreenControlsTest, EveryControlDoesWhatItsOperationSays) {
    struct Row {
        const char* control;    // below "LanguageCanvas"
        const char* operation;  // what the press runs
        std::function<void()> before;
        std::function<bool()> changed;  // what shows afterwards
    };
    auto card = [this](const char* code, const char* proceed) {
        return [this, code, proceed] {
            return Ticked(code) && TextAt("LanguagePanel/ContinueButton/Text") == proceed;
        };
    };
    auto back = [this] {
        ASSERT_TRUE(Ui().Key("Escape").ok);
        Context().RunFrames(2);
    };
    const std::vector<Row> rows = {
        {"LanguagePanel/Language_EN", "LanguageSettings::ResetLanguage, CardSelector::SelectCard", nullptr,
         card("EN", "Continue")},
        {"LanguagePanel/Language_DE", "LanguageSettings::ResetLanguage, CardSelector::SelectCard", nullptr,
         card("DE", "Weiter")},
        {"LanguagePanel/Language_RU", "LanguageSettings::ResetLanguage, CardSelector::SelectCard", nullptr,
         [this] { return Ticked("RU") && !Ticked("DE"); }},
        {"LanguagePanel/Language_TR", "LanguageSettings::ResetLanguage, CardSelector::SelectCard", nullptr,
         card("TR", "Devam")},
        {"ApplicationExitPanel/NoButton", "LanguageSettings::CloseApplicationExitPanel", back,
         [this] { return !IsVisible("LanguageCanvas/ApplicationExitPanel") && !Engine().quitRequested(); }},
        {"ApplicationExitPanel/YesButton", "LanguageSettings::ApplicationQuit", back,
         [this] { return Engine().quitRequested(); }},
        // After the quit, a new start on the same device.
        {"LanguagePanel/ContinueButton", "LanguageSettings::ContinueButtonSelected",
         [this] {
             StartApp();
             Context().RunFrames(2);
         },
         [this] { return SettingsOnDisk()->GetString("Dil") == "TR" && Engine().ActiveScene().name() == "ZAVLoginScene"; }},
    };

    // The walk: every control the screen shows, and those of its exit question, has its row.
    std::set<std::string> listed;
    for (const Row& r : rows) listed.insert(r.control);
    std::set<std::string> shown = ActiveControls("LanguageCanvas");
    back();
    for (const std::string& c : ActiveControls("LanguageCanvas")) shown.insert(c);
    ASSERT_TRUE(Ui().Click("LanguageCanvas/ApplicationExitPanel/NoButton").ok);
    for (const std::string& c : shown) EXPECT_TRUE(listed.count(c)) << c << " has no row";
    for (const std::string& c : listed) EXPECT_TRUE(shown.count(c)) << c << " is not on the screen";

    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.control) + " -> " + r.operation);
        if (r.before) r.before();
        auto result = Ui().Click(std::string("LanguageCanvas/") + r.control);
        ASSERT_TRUE(result.ok) << result.message;
        Context().RunFrames(2);
        EXPECT_TRUE(r.changed());
    }
}
