/*
 * Drives the UI controls with simulated touches, key presses and typed text, then checks the
 * values, events and visible parts that result. The fixture places controls at screen positions on
 * an 800 by 600 canvas. Its touch helpers inject one event and step the engine one frame, so an
 * expectation can follow straight after. Listeners append what they hear to local lists, which
 * shows the order of events and also that none came. The two text tests need no engine and check
 * the UTF-8 helpers from tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

// GoogleTest builds a new fixture for each test, so each test has its own Engine, constructed
// before SetUp creates the canvas.
class UiControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputInjector::SetScreenSize(800, 600);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    // A rect at a screen position (lower-left corner) and size, under the canvas or a parent.
    GameObject* Rect(const char* name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent ? parent : canvas->transform(), false);
        // Both anchors sit on the parent's lower-left corner, so the size delta is the full size.
        // With the pivot on the rect's own lower-left corner, SetPosition puts that corner at the
        // given screen point.
        rt->SetAnchors({}, {});
        rt->SetPivot({});
        rt->SetSizeDelta(size);
        rt->SetPosition({at.x, at.y, 0});
        return g;
    }
    // A control with an image to hit.
    template <class T>
    T* Make(const char* name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = Rect(name, at, size, parent);
        g->AddComponent<Image>();
        return g->AddComponent<T>();
    }
    Image* MakeImage(const char* name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
        return Rect(name, at, size, parent)->AddComponent<Image>();
    }
    void Frame() { engine.Step(1.f / 60); }
    // The touch stays down until Release is called with the same id, so Move calls in between act
    // as a drag.
    void Press(int id, Vector2 p) {
        InputInjector::TouchBegan(id, p);
        Frame();
    }
    void Move(int id, Vector2 p) {
        InputInjector::TouchMoved(id, p);
        Frame();
    }
    void Release(int id, Vector2 p) {
        InputInjector::TouchEnded(id, p);
        Frame();
    }
    Engine engine;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST(UiText, Utf16LengthsAndPrefixes) {
    struct Case {
        std::string text;
        size_t units;
        size_t cut;
        std::string prefix;
    };
    // Lengths and cuts count UTF-16 units, not bytes. A cut that falls inside a surrogate pair
    // drops the whole character: in "A", pair, "B", a cut of 2 gives "A" and a cut of 3 gives "A"
    // and the pair. A cut past the end returns the whole text. The literals are split before "B"
    // because B is a hex digit and would otherwise be read as part of the \x8B escape.
    const Case cases[] = {
        {"Koltuk", 6, 3, "Kol"},
        {"Çift kişilik", 12, 5, "Çift "},           // two-byte letters count one unit each
        {"A\xF0\x9F\x9B\x8B" "B", 4, 2, "A"},        // a character outside the basic plane counts two
        {"A\xF0\x9F\x9B\x8B" "B", 4, 3, "A\xF0\x9F\x9B\x8B"},
        {"", 0, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf16Length(c.text), c.units);
        EXPECT_EQ(Utf16Prefix(c.text, c.cut), c.prefix);
    }
    EXPECT_EQ(RemoveLastCodePoint("kişi"), "kiş");
    // The last letter takes two bytes here, and both must go or a broken sequence would remain.
    EXPECT_EQ(RemoveLastCodePoint("kiş"), "ki");
}

TEST(UiText, DecodesUtf8AndReplacesWhatIsNoCharacter) {
    struct Case {
        std::string text;
        std::u32string points;
    };
    // Each malformed sequence becomes a single U+FFFD, even when it spans two or three bytes, and
    // decoding goes on after it: the "b" behind \xFF survives. That literal is split because b is
    // a hex digit too.
    const Case cases[] = {
        {"Işık", U"Işık"},
        {"İğne çöp üzüm", U"İğne çöp üzüm"},
        {"\xE2\x82\xAC\xF0\x9F\x9B\x8B", U"\u20AC\U0001F6CB"},  // three and four bytes
        {"a\xFF" "b", U"a\uFFFDb"},                             // a byte that starts nothing
        {"\xC3", U"\uFFFD"},                                    // cut off
        {"\xC0\xAF", U"\uFFFD"},                               // an overlong form of "/"
        {"\xE0\x80\xAF", U"\uFFFD"},                            // overlong in three bytes
        {"\xED\xA0\x80", U"\uFFFD"},                            // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeUtf8(c.text), c.points);
    }
}

TEST_F(UiControlsTest, SliderKeepsItsValueInRangeAndFollowsThePointer) {
    auto* s = Make<Slider>("Zoom", {100, 100}, {200, 20});
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The value is still 0 and within the new range, so raising the maximum fires no event.
    s->SetMaxValue(100);
    s->SetValue(170);
    EXPECT_EQ(s->value(), 100);
    s->SetValue(-3);
    EXPECT_EQ(s->value(), 0);
    s->SetValue(0);  // no change, no event
    s->SetWholeNumbers(true);
    s->SetValue(42.6f);
    EXPECT_EQ(s->value(), 43);
    // Lowering the maximum below the value pulls it from 43 to 40, and this counts as a change
    // that listeners hear.
    s->SetMaxValue(40);
    EXPECT_EQ(s->value(), 40);
    EXPECT_EQ(heard, (std::vector<float>{100, 0, 43, 40}));

    // Pressing a quarter along sets a quarter of the range; dragging follows at once.
    Press(0, {150, 110});
    // The slider spans x 100 to 300 and the range is now 0 to 40, so x = 150 gives 50 / 200 * 40 =
    // 10, and x = 250 gives 30.
    EXPECT_EQ(s->value(), 10);
    Move(0, {250, 110});
    EXPECT_EQ(s->value(), 30);
    Release(0, {250, 110});
    s->interactable = false;
    Press(0, {150, 110});
    EXPECT_EQ(s->value(), 30);
}

TEST_F(UiControlsTest, ScrollbarStepsAndReportsChanges) {
    auto* bar = Make<Scrollbar>("Switch", {100, 100}, {100, 20});
    // Two steps leave only the values 0 and 1. 0.7 snaps to 1, 0.9 snaps to 1 again and is silent,
    // and 0.2 snaps to 0, so three calls give two events.
    bar->numberOfSteps = 2;
    bar->size = 0.5f;
    std::vector<float> heard;
    bar->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    bar->SetValue(0.7f);
    bar->SetValue(0.9f);
    bar->SetValue(0.2f);
    EXPECT_EQ(heard, (std::vector<float>{1, 0}));
    // The handle is half of the 100-pixel bar, so its centre can travel from 125 to 175. A press
    // at 190 lies beyond that and is held to 1.
    Press(0, {190, 110});  // the handle's centre follows the pointer to the end
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(UiControlsTest, ToggleFlipsOnAClick) {
    auto* t = Make<Toggle>("RememberMe", {100, 100}, {40, 40});
    auto* tick = MakeImage("Checkmark", {105, 105}, {30, 30}, t->transform());
    // The tick lies over the toggle, so it is taken out of hit testing and the touch lands on the
    // toggle's own image.
    tick->raycastTarget = false;
    t->graphic = tick;
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Press(0, {120, 120});
    Release(0, {120, 120});
    // One click turns the toggle off because it starts on. The tick is enabled and disabled along
    // with it.
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(tick->enabled());
    // Changes the state and the tick but calls no listener, so the list still holds just the
    // click's event.
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(tick->enabled());
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(UiControlsTest, InputFieldTakesTypingWhileOpen) {
    auto* field = Make<InputField>("EmailField", {100, 100}, {300, 40});
    auto* label = Rect("Text", {100, 100}, {300, 40}, field->transform())->AddComponent<Text>();
    auto* hint = MakeImage("Placeholder", {100, 100}, {300, 40}, field->transform());
    hint->raycastTarget = false;
    field->textComponent = label;
    field->placeholder = hint;
    field->characterLimit = 8;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    // Text typed while no field is open is dropped. It must not turn up later, when the field is
    // opened.
    InputInjector::TypeText("ignored");
    Frame();
    EXPECT_EQ(field->text(), "");

    Press(0, {150, 120});
    Release(0, {150, 120});
    ASSERT_TRUE(field->isFocused());
    // Typing reports one change per character: "a", "ay", "ayş", "ayşe". The backspace that
    // follows is therefore entry 4, "ayş".
    InputInjector::TypeText("ayşe");
    Frame();
    InputInjector::KeyPress(KeyCode::Backspace);
    InputInjector::TypeText("e@ornek.com");
    Frame();
    Frame();
    // "ayşe@orn" is 8 characters, though 9 bytes in UTF-8.
    EXPECT_EQ(field->text(), "ayşe@orn");  // the limit stops typing
    EXPECT_EQ(label->text, "ayşe@orn");
    EXPECT_FALSE(hint->enabled());
    EXPECT_EQ(changes.front(), "a");
    EXPECT_EQ(changes[3], "ayşe");
    EXPECT_EQ(changes[4], "ayş");
    InputInjector::KeyPress(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"ayşe@orn"});

    // A field that is not interactable does not open.
    field->interactable = false;
    field->ActivateInputField();
    EXPECT_FALSE(field->isFocused());
    // Setting the text from code works on a closed field as well, and emptying it brings the
    // placeholder back.
    field->SetText("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(UiControlsTest, ScrollRectDragsItsContentWithinTheViewport) {
    auto* view = Make<ScrollRect>("ProjectListPanel", {100, 100}, {200, 300});
    view->gameObject()->AddComponent<Mask>();
    auto* content = MakeImage("Content", {100, 100}, {200, 900}, view->transform());
    RectTransform* crt = content->rectTransform();
    // Content hangs from the viewport's top.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    // The anchors stretch across the viewport's top edge, so a width delta of 0 means the
    // viewport's 200, while 900 is the full height. That leaves 900 - 300 = 600 units to scroll,
    // with position 1 at the top and 0 at the bottom.
    crt->SetSizeDelta({0, 900});
    crt->SetAnchoredPosition({0, 0});
    view->content = crt;
    view->horizontal = false;
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-5f);

    std::vector<Vector2> heard;
    view->onValueChanged.AddListener([&](Vector2 p) { heard.push_back(p); });
    Press(0, {200, 200});
    // This move passes the drag threshold and becomes the drag's origin. The next one therefore
    // shifts the content by 400 - 260 = 140, not by the 200 since the press.
    Move(0, {200, 260});
    Move(0, {220, 400});
    // From where the drag began (past the threshold), vertically only.
    EXPECT_EQ(crt->anchoredPosition(), Vector2(0, 140));
    Move(0, {200, 2000});  // far past the end: clamped at the bottom of the content
    EXPECT_EQ(crt->anchoredPosition(), Vector2(0, 600));
    Release(0, {200, 2000});
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0, 1e-5f);
    EXPECT_FALSE(heard.empty());
    view->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(crt->anchoredPosition().y, 300, 1e-3f);

    // Content scrolled out of the viewport cannot be touched.
    auto* card = Make<Button>("Card", {100, 50}, {200, 40}, crt);
    int clicks = 0;
    card->onClick.AddListener([&] { ++clicks; });
    Press(0, {200, 70});
    Release(0, {200, 70});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiControlsTest, ClonedButtonsCallTheirOwnClone) {
    struct Counter : Component {
        PLATFORM_COMPONENT(Counter)
    public:
        int clicks = 0;
    };
    auto tmpl = GameObject::CreateDetached("CardTemplate");
    tmpl->AddComponent<RectTransform>()->SetSizeDelta({100, 40});
    tmpl->AddComponent<Image>();
    auto* counter = tmpl->AddComponent<Counter>();
    // The listener holds its counter through a Ref, and Instantiate must redirect that Ref to the
    // counter on the same clone. Were it left alone, a click on a clone would count on the
    // template.
    Ref<Counter> ref(counter);
    tmpl->AddComponent<Button>()->onClick.AddListener([ref] {
        if (ref) ++ref->clicks;
    });
    GameObject* a = Instantiate(*tmpl, canvas->transform(), false);
    GameObject* b = Instantiate(*tmpl, canvas->transform(), false);
    GetRectTransform(a)->SetPosition({100, 100, 0});
    GetRectTransform(b)->SetPosition({300, 100, 0});
    // The clones are 100 wide and stand 200 apart, so only b is under this touch.
    Press(0, {300, 100});
    Release(0, {300, 100});
    EXPECT_EQ(b->GetComponent<Counter>()->clicks, 1);
    EXPECT_EQ(a->GetComponent<Counter>()->clicks, 0);
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(UiControlsTest, ImageFillAndAnimatorFlags) {
    auto* img = MakeImage("Arc", {0, 0}, {10, 10});
    img->type = Image::Type::Filled;
    // Amounts outside 0 to 1 are held to the nearer end.
    img->SetFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount(), 1);
    img->SetFillAmount(-0.2f);
    EXPECT_EQ(img->fillAmount(), 0);
    EXPECT_TRUE(img->fillClockwise);

    auto* anim = img->gameObject()->AddComponent<Animator>();
    // A flag that was never set reads as false.
    EXPECT_FALSE(anim->GetBool("Open"));
    anim->SetBool("Open", true);
    EXPECT_TRUE(anim->GetBool("Open"));
}
