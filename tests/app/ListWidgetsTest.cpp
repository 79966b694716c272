/*
 * Checks the widgets that lists and forms are built from: card layouts, the combo box, the switch,
 * the round slider, shortened captions, timed feedback, skin colours, the grid and focus movement.
 * Each test builds its objects in code on the fixture's engine and then calls the widget directly
 * or steps frames until it acts. Widgets that set themselves up or work by time need those steps
 * before their result can be read. The current culture is shared beyond one test and is therefore
 * put back after each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/ListWidgets.h"
#include "platform/core/Engine.h"
#include "platform/culture/Culture.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "scenes/SceneBuilding.h"

namespace {

using platform::GameObject;
using platform::Vector2;

class ListWidgetsTest : public ::testing::Test {
protected:
    // One test switches the culture to en-US; without the reset, number texts in later tests would
    // depend on the order they run in.
    void TearDown() override { platform::Culture::SetCurrent(platform::Culture::Invariant()); }

    // Builds a content object with one card per flag. The index in a card's name keeps its first
    // place, so Order can show how a layout moved it.
    GameObject* Content(const std::vector<bool>& active) {
        GameObject* content = GameObject::Create("Content");
        content->AddComponent<platform::RectTransform>();
        for (size_t i = 0; i < active.size(); ++i) {
            GameObject* card = GameObject::Create("Card" + std::to_string(i));
            card->AddComponent<platform::RectTransform>()->SetParent(content->transform(), false);
            card->SetActive(active[i]);
        }
        return content;
    }
    static std::vector<std::string> Order(GameObject* content) {
        std::vector<std::string> names;
        for (const auto& child : content->children()) names.push_back(child->name());
        return names;
    }
    // Gives the y of the cards from the first child to the last; rows further down are more
    // negative.
    static std::vector<float> Rows(GameObject* content) {
        std::vector<float> rows;
        for (const auto& child : content->children())
            rows.push_back(platform::GetRectTransform(child.get())->anchoredPosition().y);
        return rows;
    }

    // A fixture is made anew for each test, so this engine exists before the test's first object
    // and no test sees another's engine.
    platform::Engine engine;
};

TEST_F(ListWidgetsTest, CardListsPutActiveCardsFirstOnFixedRows) {
    // Active cards move to the front and both groups keep their inner order: 1, 3, 4, then 0, 2.
    const std::vector<bool> mixed = {false, true, false, true, true};
    const std::vector<std::string> activeFirst = {"Card1", "Card3", "Card4", "Card0", "Card2"};
    struct Case {
        const char* name;
        std::vector<bool> cards;
        std::function<void(GameObject*)> layout;
        // The height counts active cards only: three rows of 45 give 135, of 250 give 750, of 60
        // give 180, and two of 100 give 200.
        Vector2 size;
        std::vector<std::string> order;
        // A card sits at its row's middle: with rows of 45 the first is at -22.5 and the next 45
        // lower at -67.5. Inactive cards get rows too, beyond the content's height. With a row
        // height of 100 the first stays at -22.5 and only the step changes, giving -122.5.
        std::vector<float> rows;
    } cases[] = {
        {"plain list", mixed, [](GameObject* c) { c->AddComponent<ResizeScrollRectContent>()->ResizeIt(); },
         {164, 135}, activeFirst, {-22.5f, -67.5f, -112.5f, -157.5f, -202.5f}},
        // The content is as tall as the rows it holds, so the last one can be scrolled to.
        {"detail list", mixed, [](GameObject* c) { c->AddComponent<ResizeScrollRectContentDetail>()->ResizeIt(); },
         {800, 750}, activeFirst, {-125, -375, -625, -875, -1125}},
        {"offer list", mixed, [](GameObject* c) { c->AddComponent<ResizeScrollRectContentOffer>()->ResizeIt(); },
         {600, 180}, activeFirst, {-30, -90, -150, -210, -270}},
        {"rows of 100", {true, true}, [](GameObject* c) { c->AddComponent<ResizeScrollRectContent>()->ResizeIt(100); },
         {164, 200}, {"Card0", "Card1"}, {-22.5f, -122.5f}},
        {"empty list", {}, [](GameObject* c) { c->AddComponent<ResizeScrollRectContent>()->ResizeIt(); },
         {164, 0}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* content = Content(c.cards);
        c.layout(content);
        EXPECT_EQ(platform::GetRectTransform(content)->sizeDelta(), c.size);
        EXPECT_EQ(Order(content), c.order);
        EXPECT_EQ(Rows(content), c.rows);
        // The counter is only used during a pass.
        auto* layout = content->GetComponent<CardListLayout>();
        EXPECT_EQ(layout->activeItemCountInContent, 0);
        // Inactive cards are counted here too: the mixed lists hold five, though three are active.
        EXPECT_EQ(layout->childs.size(), c.cards.size());
    }
}

TEST_F(ListWidgetsTest, ListBoxShowsTheChosenItemAndKeepsItsValue) {
    GameObject* canvas = scenes::ui::MakeCanvas("Canvas", 0);
    GameObject* box = scenes::ui::MakeRect(canvas, "Picker", {0, 0, 300, 60});
    GameObject* selection = scenes::ui::MakeButton(box, "SelectionButton", {0, 0, 300, 60}, "")->gameObject();
    scenes::ui::MakeLabel(selection, "tRoomType", {0, 0, 300, 60}, "Oda tipi seçiniz");
    GameObject* items = scenes::ui::MakeRect(box, "List-Items", {0, -200, 300, 200});
    GameObject* item = scenes::ui::MakeButton(items, "Item3", {0, 0, 300, 60}, "Çocuk Odası")->gameObject();
    // The value is kept apart from the caption the user reads, so a pick has to deliver both.
    item->AddComponent<ComboItemScript>()->Value = "3";
    auto* list = box->AddComponent<ListBox>();
    // The first frame lets the box set itself up; after it the items are closed and no value is
    // chosen.
    engine.Step(1.f / 60);

    EXPECT_FALSE(items->activeSelf());
    EXPECT_EQ(list->selectedValue, "");
    list->ShowListBox();
    EXPECT_TRUE(items->activeSelf());
    // A pick takes two calls: this one gets the caption and the next one the item that carries the
    // value.
    list->SelectItem(scenes::ui::Child(item, "Text")->GetComponent<platform::Text>());
    list->SelectedItemValue(item);
    EXPECT_FALSE(items->activeSelf());
    EXPECT_EQ(list->selection->text, "Çocuk Odası");
    EXPECT_EQ(list->selectedText, "Çocuk Odası");
    EXPECT_EQ(list->selectedValue, "3");
    // The call toggles: the first opens the list that the pick had closed, the second closes it
    // again.
    list->ShowListBox();
    list->ShowListBox();
    EXPECT_FALSE(items->activeSelf());
}

TEST_F(ListWidgetsTest, SwitchSliderAndShortenedText) {
    GameObject* bar = GameObject::Create("Switch");
    auto* scrollbar = bar->AddComponent<platform::Scrollbar>();
    GameObject* on = GameObject::Create("Text-ON");
    on->transform()->SetParent(bar->transform());
    GameObject* off = GameObject::Create("Text-OFF");
    off->transform()->SetParent(bar->transform());
    auto* toggle = bar->AddComponent<Switch>();
    engine.Step(1.f / 60);
    // The order of the values matters. 0.5 changes nothing, so it comes once after 1, where ON
    // stays shown, and once after 0, where OFF stays shown.
    for (auto [value, onShown, offShown] : {std::tuple{1.f, true, false}, {0.5f, true, false}, {0.f, false, true},
                                           {0.5f, false, true}}) {
        // Set without notifying, so that the direct call below is what the switch reacts to.
        scrollbar->SetValueWithoutNotify(value);
        toggle->OnChangeValue(*scrollbar);
        EXPECT_EQ(on->activeSelf(), onShown) << value;
        EXPECT_EQ(off->activeSelf(), offShown) << value;
    }

    // Fixes the decimal separator, since the label's "25.00" is written with the current culture.
    platform::Culture::SetCurrent("en-US");
    GameObject* slider = GameObject::Create("Slider");
    // This position is the centre from which the drags below are measured.
    slider->AddComponent<platform::RectTransform>()->SetPosition({100, 100, 0});
    auto* fill = GameObject::Create("Fill")->AddComponent<platform::Image>();
    auto* label = GameObject::Create("Label")->AddComponent<platform::Text>();
    GameObject* thumb = GameObject::Create("Thumb");
    auto* round = slider->AddComponent<Slider360>();
    round->foreground = fill;
    round->label = label;
    round->thumbSign = thumb;
    // Values are held within 0 and 1: 1.7 becomes 1 here, and -0.2 becomes 0 further down.
    round->SetValue(1.7f);
    EXPECT_EQ(round->value, 1.f);
    EXPECT_EQ(fill->fillAmount(), 1.f);
    round->percent = true;
    round->SetValue(-0.2f);
    EXPECT_EQ(round->value, 0.f);
    EXPECT_EQ(label->text, "00.00");
    round->SetValue(0.25f);
    EXPECT_EQ(label->text, "25.00");
    // A quarter of the full turn: 0.25 * 360 = 90.
    EXPECT_NEAR(thumb->transform()->localEulerAngles().z, 90.f, 1e-3f);
    // A drag holds a percentage and turns the thumb the other way.
    struct Drag {
        // Seen from the centre at (100, 100), the pointers lie to the right, below and to the
        // left. The share runs clockwise from the top, so they stand for 25, 50 and 75 percent.
        // The thumb turns to 360 - 90 = 270 for the first.
        Vector2 pointer;
        float value, fill, thumb;
    } drags[] = {{{200, 100}, 25, 0.25f, 270}, {{100, 0}, 50, 0.5f, 180}, {{0, 100}, 75, 0.75f, 90}};
    for (const auto& d : drags) {
        platform::PointerEventData data;
        data.position = d.pointer;
        round->OnDrag(data);
        EXPECT_NEAR(round->value, d.value, 1e-3f);
        EXPECT_NEAR(fill->fillAmount(), d.fill, 1e-4f);
        // Brings the angle into 0 to 360 first, so that -90 and 270 count as the same turn.
        EXPECT_NEAR(std::fmod(thumb->transform()->localEulerAngles().z + 360.f, 360.f), d.thumb, 1e-2f);
    }

    // The limit is on the kept letters: 31 are cut to 30 and get three dots, while exactly 30 stay
    // untouched.
    for (auto [length, shown] : {std::pair{31, std::string(30, 'a') + "..."}, {30, std::string(30, 'a')}}) {
        GameObject* g = GameObject::Create("Caption");
        g->AddComponent<platform::Text>()->text = std::string(static_cast<size_t>(length), 'a');
        g->AddComponent<GUIHelperScript>();
        engine.Step(1.f / 60);
        EXPECT_EQ(g->GetComponent<platform::Text>()->text, shown);
    }
}

TEST_F(ListWidgetsTest, FeedbackStaysThreeSecondsEachTimeItIsShown) {
    GameObject* message = GameObject::Create("Feedback");
    auto* hider = GameObject::Create("Hider")->AddComponent<ResponseFeedBackScript>();
    hider->ResponseFeedBack = message;
    // Steps until the engine's clock reaches the end, so it can run over by part of a 0.1 step.
    // The checks therefore keep clear of the three-second mark, at 2.7 and 3.7 seconds.
    auto runFor = [&](double seconds) {
        double end = engine.time() + seconds;
        while (engine.time() < end) engine.Step(0.1f);
    };
    runFor(2.7);
    EXPECT_TRUE(message->activeSelf());
    runFor(1.0);
    EXPECT_FALSE(message->activeSelf());
    // Shown long after the last hide: it still gets its three seconds.
    runFor(10);
    // By now the clock is far past three seconds, so a limit counted from the start would hide the
    // message at once. It has to be counted from this showing.
    message->SetActive(true);
    runFor(2.5);
    EXPECT_TRUE(message->activeSelf());
    runFor(1.0);
    EXPECT_FALSE(message->activeSelf());
}

TEST_F(ListWidgetsTest, SkinGridAndFocus) {
    GameObject* canvas = scenes::ui::MakeCanvas("Canvas", 0);
    auto* tinted = scenes::ui::MakeRect(canvas, "Tinted", {0, 0, 10, 10}, true)->GetComponent<platform::Image>();
    auto* kept = scenes::ui::MakeRect(canvas, "Kept", {20, 0, 10, 10}, true)->GetComponent<platform::Image>();
    kept->gameObject()->SetTag("IgnoreMasterColor");
    tinted->color = kept->color = platform::Color(0.1f, 0.2f, 0.3f, 0.4f);
    auto* shadow = tinted->gameObject()->AddComponent<platform::Shadow>();
    auto* skin = GameObject::Create("Skin")->AddComponent<MasterSkinManager>();
    // Set before the first frame, because the colours are applied during that Step.
    skin->masterImageColor = platform::Color(1, 0, 0, 1);
    engine.Step(1.f / 60);
    // The master colour replaces red, green and blue, but the image keeps its own alpha of 0.4.
    // The tagged image keeps all four.
    EXPECT_EQ(tinted->color, platform::Color(1, 0, 0, 0.4f));
    EXPECT_EQ(kept->color, platform::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(shadow->effectColor, platform::Color(0.5f, 0.5f, 0.5f, 0.5f));

    GameObject* gridObject = scenes::ui::MakeRect(canvas, "Grid", {0, 100, 1200, 600});
    gridObject->AddComponent<platform::GridLayoutGroup>();
    auto* grid = gridObject->AddComponent<DynamicGrid>();
    grid->OnRectTransformDimensionsChange();
    // Two columns in this orientation: 1200 / 2 = 600 wide, and 600 * 9 / 16 = 337.5 high.
    EXPECT_EQ(gridObject->GetComponent<platform::GridLayoutGroup>()->cellSize, (Vector2{600, 337.5f}));
    ASSERT_TRUE(platform::InputInjector::SetDeviceOrientation(platform::ScreenOrientation::Portrait));
    engine.Step(1.f / 60);
    grid->OnRectTransformDimensionsChange();
    // Portrait leaves one column over the full width: 1200 wide and 1200 * 9 / 16 = 675 high.
    EXPECT_EQ(gridObject->GetComponent<platform::GridLayoutGroup>()->cellSize, (Vector2{1200, 675}));

    auto* first = scenes::ui::MakeInput(canvas, "First", {100, 400, 300, 60}, "");
    auto* second = scenes::ui::MakeInput(canvas, "Second", {100, 300, 300, 60}, "");
    auto* navigator = canvas->AddComponent<InputNavigator>();
    engine.Step(1.f / 60);
    first->Select();
    navigator->ChangeInputField();
    EXPECT_EQ(platform::EventSystem::current()->currentSelectedGameObject(), second->gameObject());
    EXPECT_TRUE(second->isFocused());
    // The second field is the last one, so the focus stays there and does not wrap round to the
    // first.
    navigator->ChangeInputField();
    EXPECT_EQ(platform::EventSystem::current()->currentSelectedGameObject(), second->gameObject());
}

}  // namespace
