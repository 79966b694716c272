/*
 * Draws text on a 400 by 200 screen and judges the layout by its ink, the bounding box of the
 * pixels that are not black. In the fixture, Rect places an object, Label puts white text on it,
 * Shot captures the screen and InkOf measures the capture. Rows count upwards from the bottom, so
 * the top of a line is its maxY. Whatever is still under the canvas appears in the next capture,
 * so tests destroy a label before they measure another. Where two setups should look the same,
 * whole captures are compared instead of boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/render/FontFace.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Where a capture differs from the black screen.
struct Ink {
    // The starting values are reversed extremes, so the first inked pixel replaces all four. With
    // no ink, width and height are meaningless negative numbers, so check any() first. Both ends
    // are inclusive: columns 100 to 124 are 25 wide.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

class UiTextCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputInjector::SetScreenSize(400, 200);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // With anchors and pivot at zero, the size delta is the full size and the position is the
    // lower-left corner. SetPosition takes screen coordinates even for a nested rect: the password
    // test passes {100, 50} for both the box and the text inside it.
    GameObject* Rect(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent->transform(), false);
        rt->SetAnchors({}, {});
        rt->SetPivot({});
        rt->SetSizeDelta(size);
        rt->SetPosition({at.x, at.y, 0});
        return g;
    }
    // A white label in the rect (100, 50) .. (300, 150) unless told otherwise.
    Text* Label(const std::string& s, int size = 20, TextAnchor anchor = TextAnchor::UpperLeft,
                Vector2 at = {100, 50}, Vector2 rectSize = {200, 100}) {
        Text* t = Rect("Label", canvas, at, rectSize)->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = anchor;
        t->color = Color::white();
        return t;
    }
    static std::vector<Color32> Shot() { return ScreenCapture::CaptureScreenshotAsTexture()->GetPixels32(); }
    static Ink InkOf(const std::vector<Color32>& px) {
        Ink ink;
        // The loop bounds and the row stride repeat the size given to SetScreenSize in SetUp;
        // change them together.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                Color32 c = px[static_cast<size_t>(y) * 400 + x];
                // One nonzero channel is enough, so faint antialiased edges count as ink. That is
                // one reason the tests allow a few pixels of tolerance.
                if (c.r == 0 && c.g == 0 && c.b == 0) continue;
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
        return ink;
    }
    Ink InkOfLabel(const std::string& s, int size = 20, TextAnchor anchor = TextAnchor::UpperLeft) {
        Text* t = Label(s, size, anchor);
        Ink ink = InkOf(Shot());
        // Removes the label so that the next measurement sees only its own text.
        GameObject::DestroyImmediate(t->gameObject());
        return ink;
    }

    Engine engine;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST(FontFaceTest, TheFontHasEveryTurkishLetter) {
    FontFace* face = FontFace::Default();
    ASSERT_NE(face, nullptr) << "install fonts-dejavu-core";
    // Index 0 is the font's missing glyph, so any other index means the letter can be drawn.
    for (char32_t c : DecodeUtf8("şŞğĞıİöÖüÜçÇ")) EXPECT_NE(face->GlyphIndex(c), 0) << static_cast<uint32_t>(c);
    EXPECT_EQ(face->GlyphIndex(0xE000), 0) << "a private-use point has no glyph";
}

TEST_F(UiTextCaptureTest, TheAlignmentPlacesTheLineInTheRect) {
    // Rect (100, 50) .. (300, 150); "Hb" at 20 px: its ink is about 15 px high and 25 wide.
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left / upper, 1 centre, 2 right / lower
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Ink ink = InkOfLabel("Hb", 20, c.anchor);
        ASSERT_TRUE(ink.any());
        const double across[] = {static_cast<double>(ink.minX), (ink.minX + ink.maxX) / 2.0, static_cast<double>(ink.maxX)};
        // The rect covers columns 100 to 299, so a right-aligned line ends at 299, not 300. Three
        // pixels allow for the blank space beside the letters.
        const double wantAcross[] = {100, 200, 299};
        EXPECT_NEAR(across[c.column], wantAcross[c.column], 3);
        // The line is ascent plus descent high; capitals reach a little below the ascent.
        const double up[] = {static_cast<double>(ink.maxY), (ink.minY + ink.maxY) / 2.0, static_cast<double>(ink.minY)};
        // A line is 23 px high. At the top it fills 127 to 150 with capitals reaching about 146;
        // at the bottom it fills 50 to 73 with the baseline near 55, above the descent. Centred,
        // 15 px of ink sits around 100.5.
        const double wantUp[] = {146, 100.5, 55};
        EXPECT_NEAR(up[c.row], wantUp[c.row], 3);
    }
}

TEST_F(UiTextCaptureTest, SizeAndColourAreTheLabels) {
    Ink small = InkOfLabel("H", 20), big = InkOfLabel("H", 40);
    // Heights are whole pixels, so doubling the size gives a ratio close to 2 rather than exactly
    // 2.
    EXPECT_NEAR(static_cast<double>(big.height()) / small.height(), 2.0, 0.15);

    Text* t = Label("H", 40);
    t->color = Color(1, 0, 0, 1);
    auto px = Shot();
    EXPECT_NE(std::find(px.begin(), px.end(), Color32(255, 0, 0, 255)), px.end()) << "the stems take the colour";
    t->color = Color(1, 0, 0, 0.5f);
    px = Shot();
    // The maximum picks out a fully covered pixel, since edge pixels are darker. Half of 255 is
    // 127.5, which rounds to 128.
    uint8_t reddest = 0;
    for (Color32 c : px) reddest = std::max(reddest, c.r);
    EXPECT_EQ(reddest, 128) << "half transparent over black";
}

TEST_F(UiTextCaptureTest, WrappingKeepsLinesInsideTheRectAndOverflowDoesNot) {
    const std::string words = "one two three four five six seven";
    Text* t = Label(words);
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    Ink wrapped = InkOf(Shot());
    EXPECT_LE(wrapped.maxX, 300);
    // One line of ink stays under 25 px; a second adds 23 px, which takes the height past 30.
    EXPECT_GT(wrapped.height(), 30) << "two lines at least";

    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    Ink overflowing = InkOf(Shot());
    EXPECT_GT(overflowing.maxX, 300);
    EXPECT_LT(overflowing.height(), 25) << "one line";

    // A word wider than the rect breaks between its letters.
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->text = "Kullanıcıadıgirilmedi";
    // The left edge stays at 100, so the narrowed rect ends at 160. The word has no blank to wrap
    // at.
    GetRectTransform(t->gameObject())->SetSizeDelta({60, 100});
    Ink broken = InkOf(Shot());
    EXPECT_LE(broken.maxX, 160);
    EXPECT_GT(broken.height(), 30);
}

TEST_F(UiTextCaptureTest, TruncationShowsOnlyTheLinesThatFit) {
    // Lines are 23 px at size 20: a 50 px rect holds two.
    Text* t = Label("A\nB\nC", 20, TextAnchor::UpperLeft, {100, 50}, {200, 50});
    t->verticalOverflow = VerticalWrapMode::Truncate;
    auto threeCut = Shot();
    t->text = "A\nB";
    // Two lines need 46 of the 50 px and three would need 69. Equal captures show that dropping
    // the third line leaves the first two where they were.
    EXPECT_EQ(Shot(), threeCut) << "the third line is left out";
    EXPECT_GE(InkOf(threeCut).minY, 50);

    t->text = "A\nB\nC";
    t->verticalOverflow = VerticalWrapMode::Overflow;
    // The lines hang from the top at 100, so the third fills 31 to 54 and its letter reaches below
    // the rect's lower edge at 50.
    EXPECT_LT(InkOf(Shot()).minY, 50) << "the third line hangs below the rect";

    t->verticalOverflow = VerticalWrapMode::Truncate;
    GetRectTransform(t->gameObject())->SetSizeDelta({200, 15});
    EXPECT_FALSE(InkOf(Shot()).any()) << "no line fits";
}

TEST_F(UiTextCaptureTest, TurkishLettersKeepTheirMarks) {
    // Each letter against its base: the dot or breve above, the cedilla below.
    struct Case {
        const char* letter;
        const char* base;
        bool above;
    } cases[] = {
        {"İ", "I", true}, {"i", "ı", true}, {"ğ", "g", true}, {"ö", "o", true}, {"ü", "u", true},
        {"Ö", "O", true}, {"Ü", "U", true}, {"ş", "s", false}, {"Ş", "S", false}, {"ç", "c", false},
        {"Ç", "C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // At size 40 a mark is several pixels high, enough to tell it from antialiasing.
        Ink letter = InkOfLabel(c.letter, 40), base = InkOfLabel(c.base, 40);
        ASSERT_TRUE(letter.any());
        if (c.above) {
            // A mark above must raise the top by more than two rows while the bottom stays within
            // one, so a letter that merely moved or grew does not pass. The cedilla cases mirror
            // this.
            EXPECT_GT(letter.maxY, base.maxY + 2);
            EXPECT_NEAR(letter.minY, base.minY, 1);
        } else {
            EXPECT_LT(letter.minY, base.minY - 2);
            EXPECT_NEAR(letter.maxY, base.maxY, 1);
        }
    }
    // The literal is split because "b" is a hex digit and would otherwise join the \xFF escape.
    // The byte 0xFF does not occur in valid UTF-8.
    EXPECT_TRUE(InkOfLabel("a\xFF" "b").any()) << "bad bytes show as a replacement, the rest still draws";
}

TEST_F(UiTextCaptureTest, APasswordShowsStarsOnTheScreen) {
    Text* stars = Label("******");
    auto expected = Shot();
    GameObject::DestroyImmediate(stars->gameObject());

    GameObject* box = Rect("Password", canvas, {100, 50}, {200, 100});
    auto* field = box->AddComponent<InputField>();
    // Rect, size and colour repeat those of the star label, because whole captures are compared.
    // The six characters set below must give six stars.
    Text* shown = Rect("Text", box, {100, 50}, {200, 100})->AddComponent<Text>();
    shown->fontSize = 20;
    shown->color = Color::white();
    field->textComponent = shown;
    field->contentType = InputField::ContentType::Password;
    field->SetText("gizli1");
    EXPECT_EQ(Shot(), expected);
}

TEST_F(UiTextCaptureTest, MasksCutTextAndTurnedTextStaysTurned) {
    GameObject* view = Rect("Viewport", canvas, {100, 50}, {40, 100});
    // The mask's own image would be drawn white and counted as ink, so it cuts the text without
    // being shown.
    view->AddComponent<Mask>()->showMaskGraphic = false;
    view->AddComponent<Image>();
    Text* t = Rect("Label", view, {100, 50}, {200, 100})->AddComponent<Text>();
    t->text = "WWWWWWWW";
    t->fontSize = 20;
    t->color = Color::white();
    Ink cut = InkOf(Shot());
    ASSERT_TRUE(cut.any());
    // The viewport covers columns 100 to 139; eight wide letters would run far beyond it.
    EXPECT_LE(cut.maxX, 139);

    GameObject::DestroyImmediate(view);
    // Turned a quarter about its lower-left corner, the line runs upwards.
    Text* turned = Label("WWWWW", 20, TextAnchor::MiddleCenter, {150, 20}, {200, 100});
    Ink upright = InkOf(Shot());
    // The turn about (150, 20) makes the rect cover x 50 to 150 and y 20 to 220. The line is
    // centred near y = 120, so it stays within the 200 rows although the rect does not.
    GetRectTransform(turned->gameObject())->SetLocalEulerAngles({0, 0, 90});
    Ink sideways = InkOf(Shot());
    ASSERT_TRUE(sideways.any());
    EXPECT_GT(upright.width(), upright.height());
    EXPECT_GT(sideways.height(), sideways.width());
    EXPECT_NEAR(sideways.height(), upright.width(), 3);
}
