// User-interface cards shipped in packages: their controls, pictures and the operations
// their clicks are bound to by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/AssetPackage.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/PackageArchive.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/DevServerFixture.h"

using namespace platform;

namespace {

// The source root comes in through a macro that the build has to define for this target.
const std::filesystem::path kSources = std::filesystem::path(MORVELA_SOURCE_DIR) / "tests/platform/data/packages";

std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }

// One recorded run of an operation. The sender is kept as a bare pointer and compared by identity
// only; withEvent tells whether the caller passed event data.
struct Call {
    std::string operation;
    Component* sender;
    bool withEvent;
};
// Kept at file level because the registered probes are not tied to one fixture object: they write
// here from whichever test is running. SetUp empties it, so the counts start at zero for each
// test.
std::vector<Call> calls;

// The lambda captures the name by value; the string built for the argument in SetUp's loop is gone
// when the operation runs.
void RegisterProbe(const std::string& name) {
    ComponentRegistry::RegisterOperation(name, [name](Component& sender, BaseEventData* data) {
        calls.push_back({name, &sender, data != nullptr});
    });
}

class PackageUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        // These names have to be known before a card is built or loaded, because an unregistered
        // operation makes both fail.
        for (const char* op : {"Test.OpenCard", "Test.PressTexture", "Test.ClickTexture"}) RegisterProbe(op);
    }

    // Puts together a source directory from the stored manifest and a picture made on the spot.
    // The picture is 4 by 2, hence the 8 colours, and its file name without the extension is the
    // name the texture is later found by.
    std::filesystem::path CardSources() {
        auto dir = temp_.Path() / "card";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(kSources / "card/package.json", dir / "package.json");
        auto png = image::EncodePng(4, 2, std::vector<Color32>(8, Color32{200, 120, 40, 255}), false);
        temp_.Write("card/picture.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        return dir;
    }

    testsupport::TempDir temp_;
};

TEST_F(PackageUiTest, ACardFromItsSourcesLoadsWithItsControlsAndPictures) {
    auto bytes = BuildPackage(CardSources());
    auto pkg = AssetPackage::Read(Span(bytes), "card.mpk");
    GameObject& card = *pkg->mainObject();
    EXPECT_EQ(card.tag(), "ContentItemObject");

    auto* rect = GetRectTransform(&card);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta(), Vector2(300, 100));
    auto* textureRect = GetRectTransform(card.transform()->Find("Texture")->gameObject());
    ASSERT_NE(textureRect, nullptr);
    EXPECT_EQ(textureRect->anchorMax(), Vector2(0.5f, 1));
    // The card is 300 wide and the right anchor sits at 0.5, so 300 * 0.5 = 150.
    EXPECT_EQ(textureRect->rect().width, 150);  // half of its parent

    // Pictures come from the package's textures.
    auto picture = pkg->FindTexture("picture");
    auto* image = card.GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    // Compares the texture itself, not its contents: the sprite and the RawImage below must both
    // share the texture the package holds.
    EXPECT_EQ(image->sprite->texture(), picture);
    // The sprite covers the whole 4 by 2 picture.
    EXPECT_EQ(image->sprite->rect().width, 4);
    EXPECT_EQ(image->sprite->rect().height, 2);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    auto* raw = card.transform()->Find("Texture")->gameObject()->GetComponent<RawImage>();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->texture, picture);
    // A negative height has to come through loading unchanged.
    EXPECT_EQ(raw->uvRect.height, -1);
    EXPECT_EQ(card.transform()->Find("Text")->gameObject()->GetComponent<Text>()->text, "Kanepe");

    auto* button = card.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The button's target is a reference inside the package and must resolve to the Image on the
    // same object.
    EXPECT_EQ(button->targetGraphic.get(), image);
    EXPECT_EQ(button->onClick.Count(), 1u);
    auto* trigger = card.transform()->Find("Texture")->gameObject()->GetComponent<EventTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->triggers.size(), 2u);
    EXPECT_EQ(trigger->triggers[0].eventID, EventTriggerType::PointerDown);
    EXPECT_EQ(trigger->triggers[1].eventID, EventTriggerType::PointerClick);
    // One entry may hold several operations: the click entry has two, which the click test below
    // sees run one after the other.
    EXPECT_EQ(trigger->triggers[1].callback.Count(), 2u);

    // The description is made from the bytes, not from the loaded objects, and lists an object's
    // component types in their order.
    std::string text = DescribePackage(Span(bytes), "card.mpk");
    EXPECT_NE(text.find("[Image, Button]"), std::string::npos) << text;
    EXPECT_NE(text.find("[RawImage, EventTrigger]"), std::string::npos) << text;
}

TEST_F(PackageUiTest, ClicksOnCopiedCardsCallTheRegisteredOperationsWithTheCopies) {
    Engine engine;
    InputInjector::SetScreenSize(800, 600);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto bytes = BuildPackage(CardSources());
    auto pkg = AssetPackage::Read(Span(bytes), "card.mpk");
    GameObject* first = pkg->Instantiate(*pkg->mainObject(), canvas->transform());
    GameObject* second = pkg->Instantiate(*pkg->mainObject(), canvas->transform());
    // Both copies start with the template's name; distinct names let the driver's paths pick out
    // one of them.
    first->SetName("First");
    second->SetName("Second");
    // The cards are 100 high, so moving the second by 150 leaves a gap of 50 and neither covers
    // the other when clicked.
    GetRectTransform(second)->SetAnchoredPosition({0, -150});
    engine.Step(1.f / 60);

    UiDriver ui(engine);
    // The click lands on the Text child, yet the card's Button answers. Its sender must be the
    // button of this copy, and a button's operation gets no event data.
    auto ok = ui.Click("Canvas/Second/Text");
    ASSERT_TRUE(ok.ok) << ok.message;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "Test.OpenCard");
    EXPECT_EQ(calls[0].sender, second->GetComponent<Button>());
    EXPECT_FALSE(calls[0].withEvent);

    // The picture area's entries run in their order, for their own event kinds only;
    // the card's button under it hears nothing.
    calls.clear();
    ok = ui.Click("Canvas/First/Texture");
    ASSERT_TRUE(ok.ok) << ok.message;
    auto* trigger = first->transform()->Find("Texture")->gameObject()->GetComponent<EventTrigger>();
    // Three calls come from one click: the PointerDown entry gives the first, and the two
    // operations of the PointerClick entry give the others in their listed order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, "Test.PressTexture");
    EXPECT_EQ(calls[1].operation, "Test.ClickTexture");
    EXPECT_EQ(calls[2].operation, "Test.PressTexture");
    for (const auto& c : calls) {
        EXPECT_EQ(c.sender, trigger);
        EXPECT_TRUE(c.withEvent);
    }

    // The template keeps its own binding.
    calls.clear();
    // Invoked directly, without the driver. The copies were bound to their own buttons, and that
    // must not have changed the sender of the template's binding.
    pkg->mainObject()->GetComponent<Button>()->onClick.Invoke();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sender, pkg->mainObject()->GetComponent<Button>());
}

TEST_F(PackageUiTest, AnOperationNotRegisteredFailsTheLoadAndTheBuild) {
    // The error names the exact element with a zero-based index: in the first row the good name is
    // at 0, so the fault is reported at onClick[1].
    const struct {
        const char* fields;
        const char* type;
        const char* error;
    } cases[] = {
        {R"({"onClick":["Test.OpenCard","Test.Nope"]})", "Button",
         "field \"onClick[1]\": no operation named \"Test.Nope\" is registered"},
        {R"({"triggers":[{"eventID":"PointerUp","callback":["Test.Nope"]}]})", "EventTrigger",
         "field \"triggers[0].callback[0]\": no operation named \"Test.Nope\" is registered"},
        {R"({"triggers":[{"eventID":"PointerHover","callback":[]}]})", "EventTrigger",
         "field \"triggers[0].eventID\": unknown event \"PointerHover\""},
        {R"({"triggers":[{"callback":["Test.OpenCard"]}]})", "EventTrigger",
         "field \"triggers[0]\": the entry has no eventID"},
        {R"({"onClick":"Test.OpenCard"})", "Button", "field \"onClick\": expected array of operation names"},
    };
    for (const auto& c : cases) {
        std::string manifest = std::string(R"({"objects":[{"name":"Card","components":[{"type":")") + c.type +
                               R"(","fields":)" + c.fields + "}]}]}";
        // Packed directly to reach the reader's check; the same manifest then goes through a
        // source directory so that the builder has to refuse it as well.
        auto bytes =
            PackageArchive::Write({{"package.json", std::vector<std::uint8_t>(manifest.begin(), manifest.end())}});
        std::string error;
        EXPECT_EQ(AssetPackage::TryRead(Span(bytes), "card.mpk", &error), nullptr) << manifest;
        EXPECT_NE(error.find(std::string("object \"Card\", component \"") + c.type + "\": " + c.error),
                  std::string::npos)
            << error;
        // Every round writes to the same path, so each build sees the manifest of its own case.
        temp_.Write("bad/package.json", manifest);
        EXPECT_THROW(BuildPackage(temp_.Path() / "bad"), PackageError) << manifest;
    }
}

}  // namespace
