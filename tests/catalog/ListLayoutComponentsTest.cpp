/*
 * Runs the catalogue's two content-sizing components on a bare engine and reads back the sizes and
 * positions they give. The fixture builds a content rectangle and its children, a test adds the
 * component under test, then steps frames so it can measure them. The kiosk flag is static state
 * shared by the whole process, so it is set per case and cleared after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "catalog/ListLayoutComponents.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace {

class ListLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { Assets::ModuleConfiguration::KIOSK_Mod = false; }

    platform::RectTransform* Content(platform::Vector2 size) {
        auto* rect = platform::GameObject::Create("Content")->AddComponent<platform::RectTransform>();
        rect->SetSizeDelta(size);
        return rect;
    }
    platform::RectTransform* AddChild(platform::RectTransform* content, platform::Vector2 size, bool active = true) {
        auto* rect = platform::GameObject::Create("Card")->AddComponent<platform::RectTransform>();
        rect->SetParent(content, false);
        rect->SetSizeDelta(size);
        // An arbitrary offset, so a child only ends on its row if the component moved it there.
        rect->SetAnchoredPosition({37, 11});
        rect->gameObject()->SetActive(active);
        return rect;
    }

    platform::Engine engine;
};

// The length along the list is computed, and the other side keeps the content's own 300 or 50. In
// vertical kiosk mode six children give 6 / 3 = 2 counted ones, so 10 + 20 = 30.
TEST_F(ListLayoutTest, ContentHelperSumsTheActiveChildren) {
    struct Case {
        const char* name;
        bool horizontal;
        bool kiosk;
        std::vector<float> lengths;
        std::vector<bool> active;
        platform::Vector2 expected;
    } cases[] = {
        {"vertical, middle one off", false, false, {40, 60, 80}, {true, false, true}, {300, 120}},
        {"vertical kiosk: the first third", false, true, {10, 20, 30, 40, 50, 60}, {}, {300, 30}},
        {"horizontal", true, false, {40, 60, 80}, {true, true, false}, {100, 50}},
        {"horizontal kiosk counts all", true, true, {40, 60, 80}, {}, {180, 50}},
        {"vertical, no children", false, false, {}, {}, {300, 0}},
        {"horizontal, no children", true, false, {}, {}, {0, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Assets::ModuleConfiguration::KIOSK_Mod = c.kiosk;
        platform::RectTransform* content = Content({300, 50});
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            // The cross side is 999, so a helper that summed or copied the wrong axis would miss
            // the expected size by far.
            platform::Vector2 size =
                c.horizontal ? platform::Vector2{c.lengths[i], 999} : platform::Vector2{999, c.lengths[i]};
            // An empty active list means that every child is on; otherwise it needs one entry per
            // length.
            AddChild(content, size, c.active.empty() || c.active[i]);
        }
        // The direction is set before the first frame is stepped, so the measurement sees it.
        content->gameObject()->AddComponent<ContentHelper>()->Horizontal = c.horizontal;
        engine.StepFrames(2, 1.f / 60);
        EXPECT_EQ(content->sizeDelta(), c.expected);
        platform::Object::Destroy(content->gameObject());
        engine.Step(1.f / 60);
    }
}

TEST_F(ListLayoutTest, VerticalOnlineCatalogListPutsEveryChildOnItsRow) {
    platform::RectTransform* content = Content({300, 50});
    std::vector<platform::RectTransform*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(AddChild(content, {90, 33}, i != 1));
    content->gameObject()->AddComponent<OnlineCatalogContentHelper>();
    engine.StepFrames(2, 1.f / 60);
    // Rows have a fixed pitch of 40 whatever the child's height of 33, and the switched-off child
    // 1 keeps its row: 5 * 40 = 200. The width changes from 300 to 164.
    EXPECT_EQ(content->sizeDelta(), (platform::Vector2{164, 200}));
    for (int i = 0; i < 5; ++i) {
        // Each child is centred in its row: row 0 at -20, row 4 at -20 - 160 = -180.
        EXPECT_EQ(rows[i]->anchoredPosition(), (platform::Vector2{0, -20.f - 40.f * i})) << i;
        EXPECT_EQ(rows[i]->GetSiblingIndex(), i);
    }

    platform::RectTransform* empty = Content({300, 50});
    empty->gameObject()->AddComponent<OnlineCatalogContentHelper>();
    auto* horizontal = Content({300, 50});
    AddChild(horizontal, {70, 10});
    AddChild(horizontal, {30, 10}, false);
    horizontal->gameObject()->AddComponent<OnlineCatalogContentHelper>()->Horizontal = true;
    engine.StepFrames(2, 1.f / 60);
    EXPECT_EQ(empty->sizeDelta(), (platform::Vector2{164, 0}));
    // Horizontally the real widths count and the switched-off 30 is left out, which leaves 70; the
    // height stays 50.
    EXPECT_EQ(horizontal->sizeDelta(), (platform::Vector2{70, 50}));
}

}  // namespace
