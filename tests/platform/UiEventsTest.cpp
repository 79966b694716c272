/*
 * Checks which object receives each pointer event, and in what order, when touches are injected
 * into overlapping UI. Probe components append "name:event" to one shared log, and the tests
 * compare the whole log, so an extra, missing or misplaced event fails. The fixture lays out boxes
 * by screen coordinates, and Tap plays a press and a release over two frames. Other tests cover
 * event triggers, buttons, raycast order, selection and canvases placed in the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

// Global because probes are created by AddComponent, which is given no log to write to. It
// outlives each fixture, so SetUp clears it, and tests clear it again between steps.
std::vector<std::string> gLog;

// Records every pointer event it gets, as "name:event".
class Probe : public UIBehaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler {
    // By implementing all the handler interfaces, a probe can be the target of a press, a drag and
    // a drop alike, and no event passes it by to reach a parent.
    PLATFORM_COMPONENT(Probe)
public:
    void Note(const char* e) { gLog.push_back(name() + ":" + e); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};

class UiEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        InputInjector::SetScreenSize(800, 600);
        canvas = MakeCanvas("Canvas", 0);
    }
    Canvas* MakeCanvas(const char* name, int order) {
        auto* c = GameObject::Create(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // An image covering [x0, x1] x [y0, y1] on the screen.
    GameObject* Box(const char* name, GameObject* parent, float x0, float y0, float x1, float y1) {
        GameObject* g = GameObject::Create(name);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetParent(parent->transform(), false);
        rt->SetAnchors({}, {});
        rt->SetPivot({0, 0});
        // The parent's lower-left corner on the screen is its pivot point w plus its rect's
        // origin, and the anchored position is measured from that corner. For the 800 by 600
        // canvas this is (400, 300) + (-400, -300) = (0, 0), so a box at (100, 100) gets (100,
        // 100). Inside a parent box that starts at (100, 100), x0 = 120 gives 20.
        Vector2 origin = GetRectTransform(parent)->rect().position();
        Vector3 w = parent->transform()->TransformPoint({0, 0, 0});
        // Parents here are unscaled and axis-aligned: place by screen offset.
        rt->SetAnchoredPosition(Vector2{x0 - w.x, y0 - w.y} - origin);
        rt->SetSizeDelta({x1 - x0, y1 - y0});
        g->AddComponent<Image>();
        return g;
    }
    void Frame() { engine.Step(1.f / 60); }
    // The press and the release need a frame each. The first frame brings enter and down, the
    // second up, click and exit, since a lifted touch is no longer over anything.
    void Tap(Vector2 p) {
        InputInjector::TouchBegan(0, p);
        Frame();
        InputInjector::TouchEnded(0, p);
        Frame();
    }
    Engine engine;
    Canvas* canvas = nullptr;
};
using V = std::vector<std::string>;

}  // namespace

TEST_F(UiEventsTest, TheTopmostTargetTakesTheClick) {
    GameObject* root = canvas->gameObject();
    // The boxes overlap from 200 to 300 on both axes. Front is the later sibling and so lies on
    // top there, while (150, 150) is in Back alone.
    Box("Back", root, 100, 100, 300, 300)->AddComponent<Probe>();
    Box("Front", root, 200, 200, 400, 400)->AddComponent<Probe>();
    Tap({250, 250});
    EXPECT_EQ(gLog, (V{"Front:enter", "Front:down", "Front:up", "Front:click", "Front:exit"}));

    gLog.clear();
    Tap({150, 150});
    EXPECT_EQ(gLog, (V{"Back:enter", "Back:down", "Back:up", "Back:click", "Back:exit"}));

    // A canvas of a higher order is on top whatever the hierarchy says.
    gLog.clear();
    Canvas* popup = MakeCanvas("Popup", 5);
    Box("Sheet", popup->gameObject(), 0, 0, 800, 600)->AddComponent<Probe>();
    // Moves the first canvas behind the popup in sibling order, which would put it on top if
    // siblings decided. The sorting order of 5 must win.
    canvas->transform()->SetAsLastSibling();
    Tap({250, 250});
    EXPECT_EQ(gLog, (V{"Sheet:enter", "Sheet:down", "Sheet:up", "Sheet:click", "Sheet:exit"}));
}

TEST_F(UiEventsTest, HiddenOrDisabledThingsReceiveNothing) {
    GameObject* root = canvas->gameObject();
    Box("Back", root, 0, 0, 800, 600)->AddComponent<Probe>();
    GameObject* panel = Box("Panel", root, 100, 100, 500, 500);
    Box("Ok", panel, 200, 200, 300, 300)->AddComponent<Probe>();
    // Hiding the panel hides its child too, so Ok gets nothing although it was not switched off
    // itself.
    panel->SetActive(false);
    Tap({250, 250});
    EXPECT_EQ(gLog, (V{"Back:enter", "Back:down", "Back:up", "Back:click", "Back:exit"}));

    // A graphic that is not a raycast target lets the pointer through to what is below.
    gLog.clear();
    panel->SetActive(true);
    panel->GetComponent<Image>()->raycastTarget = false;
    // Both images lie under the touch, so both must let it through before it can reach Back.
    GameObject::Find("Panel/Ok")->GetComponent<Image>()->raycastTarget = false;
    Tap({250, 250});
    EXPECT_EQ(gLog, (V{"Back:enter", "Back:down", "Back:up", "Back:click", "Back:exit"}));

    gLog.clear();
    // Disabling the canvas component is enough to silence everything under it, though the objects
    // stay active.
    canvas->SetEnabled(false);
    Tap({250, 250});
    EXPECT_TRUE(gLog.empty());
}

TEST_F(UiEventsTest, EventsGoToTheNearestHandlingParent) {
    GameObject* card = Box("Card", canvas->gameObject(), 100, 100, 300, 300);
    card->AddComponent<Probe>();
    Box("Picture", card, 120, 120, 200, 200);  // an image without handlers
    // The touch hits Picture, which handles nothing, so the events climb to Card and carry its
    // name.
    Tap({150, 150});
    EXPECT_EQ(gLog, (V{"Card:enter", "Card:down", "Card:up", "Card:click", "Card:exit"}));
}

TEST_F(UiEventsTest, DragBeginsOnlyPastTheThreshold) {
    Box("Source", canvas->gameObject(), 0, 0, 400, 600)->AddComponent<Probe>();
    Box("Target", canvas->gameObject(), 400, 0, 800, 600)->AddComponent<Probe>();
    EventSystem* es = EventSystem::current();
    // The distances below are chosen for this threshold, so the test stops here if it differs.
    ASSERT_EQ(es->pixelDragThreshold, 10);

    InputInjector::TouchBegan(0, {100, 100});
    Frame();
    // Drops the enter and down of the press, leaving only what the moves cause.
    gLog.clear();
    InputInjector::TouchMoved(0, {105, 100});
    Frame();
    EXPECT_TRUE(gLog.empty()) << "5 pixels is still a press";
    // The offset (6, 8) has length 10, exactly the threshold, so reaching it is enough. Begin and
    // the first drag arrive in the same frame.
    InputInjector::TouchMoved(0, {106, 108});  // 10 pixels from the press
    Frame();
    EXPECT_EQ(gLog, (V{"Source:begin", "Source:drag"}));
    gLog.clear();
    InputInjector::TouchMoved(0, {600, 100});
    Frame();
    InputInjector::TouchEnded(0, {600, 100});
    Frame();
    // Enter and exit follow the pointer, but drag, up and end stay with Source, where the press
    // began. Target gets the drop before Source hears the end. There is no click, as the release
    // is over another object.
    EXPECT_EQ(gLog, (V{"Source:exit", "Target:enter", "Source:drag", "Source:up", "Target:drop", "Source:end",
                       "Target:exit"}));

    // A press that wobbles under the threshold is still a click.
    gLog.clear();
    InputInjector::TouchBegan(0, {100, 100});
    Frame();
    // The offset (7, 3) is about 7.6 pixels long, so no drag starts and the release still clicks.
    InputInjector::TouchMoved(0, {107, 103});
    Frame();
    InputInjector::TouchEnded(0, {107, 103});
    Frame();
    EXPECT_EQ(gLog, (V{"Source:enter", "Source:down", "Source:up", "Source:click", "Source:exit"}));
}

TEST_F(UiEventsTest, TriggerEntriesReplacedInCodeFireAndOldOnesDoNot) {
    GameObject* close = Box("Close", canvas->gameObject(), 100, 100, 200, 200);
    auto* trigger = close->AddComponent<EventTrigger>();
    trigger->AddEntry(EventTriggerType::PointerClick, [](BaseEventData&) { gLog.push_back("old click"); });
    trigger->AddEntry(EventTriggerType::PointerDown, [](BaseEventData&) { gLog.push_back("old down"); });
    Tap({150, 150});
    EXPECT_EQ(gLog, (V{"old down", "old click"}));

    gLog.clear();
    EventTrigger::Entry entry;
    entry.eventID = EventTriggerType::PointerDown;
    entry.callback.AddListener([](BaseEventData& d) {
        // Callbacks receive the base type. The cast to a reference throws if the event is not a
        // pointer event, so an entry like this suits pointer events only.
        auto& p = dynamic_cast<PointerEventData&>(d);
        gLog.push_back("new down at " + std::to_string(static_cast<int>(p.position.x)));
    });
    // Assigning the list replaces both old entries at once. The new one listens for the press
    // alone, so the click at the end of the tap logs nothing.
    trigger->triggers = {entry};
    Tap({150, 150});
    EXPECT_EQ(gLog, (V{"new down at 150"}));

    // Copied to another control, the entries fire there too.
    gLog.clear();
    auto* other = Box("Other", canvas->gameObject(), 300, 300, 400, 400)->AddComponent<EventTrigger>();
    other->triggers = trigger->triggers;
    Tap({350, 350});
    EXPECT_EQ(gLog, (V{"new down at 350"}));

    gLog.clear();
    // Two ways to silence a trigger: this one loses its entries, while the other keeps them and is
    // disabled.
    trigger->triggers.clear();
    other->SetEnabled(false);
    Tap({150, 150});
    Tap({350, 350});
    EXPECT_TRUE(gLog.empty());
}

TEST_F(UiEventsTest, ButtonsClickOnlyWhenInteractable) {
    int clicks = 0;
    auto* ok = Box("Ok", canvas->gameObject(), 100, 100, 200, 200)->AddComponent<Button>();
    ok->onClick.AddListener([&] { ++clicks; });
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    ok->interactable = false;
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    // Made interactable again first, so that the missing click can only be due to the removed
    // listener.
    ok->interactable = true;
    ok->onClick.RemoveAllListeners();
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, RaycastAllListsEverythingUnderAPointTopmostFirst) {
    GameObject* panel = Box("TexturesPanel", canvas->gameObject(), 0, 0, 400, 400);
    Box("Swatch", panel, 50, 50, 100, 100);
    Box("Elsewhere", panel, 200, 200, 300, 300);
    Canvas* top = MakeCanvas("Top", 1);
    Box("Tooltip", top->gameObject(), 60, 60, 70, 70);
    std::vector<std::string> names;
    // At (65, 65) the tooltip comes first through its canvas's higher order, then the swatch, then
    // the panel it is drawn over. Elsewhere starts at 200 and is not listed.
    for (auto& r : EventSystem::current()->RaycastAll({65, 65})) names.push_back(r.gameObject->name());
    EXPECT_EQ(names, (V{"Tooltip", "Swatch", "TexturesPanel"}));
}

TEST_F(UiEventsTest, PressingSelectsAndDownNavigationFindsTheNextField) {
    GameObject* form = canvas->gameObject();
    auto* user = Box("User", form, 100, 400, 300, 440)->AddComponent<InputField>();
    auto* pass = Box("Password", form, 100, 300, 300, 340)->AddComponent<InputField>();
    auto* note = Box("Note", form, 100, 200, 300, 240)->AddComponent<InputField>();
    // This field is the only one lower than Note. Since it is not interactable, navigation skips
    // it and Note has no neighbour below.
    Box("Off", form, 500, 100, 700, 140)->AddComponent<InputField>()->interactable = false;
    std::vector<std::string> ended;
    user->onEndEdit.AddListener([&](const std::string& t) { ended.push_back("user:" + t); });

    // One tap both selects the field and opens it for typing.
    Tap({200, 420});
    EventSystem* es = EventSystem::current();
    EXPECT_EQ(es->currentSelectedGameObject(), user->gameObject());
    EXPECT_TRUE(user->isFocused());
    EXPECT_EQ(user->FindSelectableOnDown(), pass);
    EXPECT_EQ(pass->FindSelectableOnDown(), note);
    EXPECT_EQ(note->FindSelectableOnDown(), nullptr);

    InputInjector::TypeText("ali");
    Frame();
    EXPECT_EQ(user->text(), "ali");

    // A press on nothing drops the selection, which ends the edit.
    Tap({700, 550});
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(user->isFocused());
    // The edit ends once, and the listener receives the text typed so far.
    EXPECT_EQ(ended, (V{"user:ali"}));

    es->SetSelectedGameObject(pass->gameObject());
    EXPECT_EQ(es->currentSelectedGameObject(), pass->gameObject());
}

TEST_F(UiEventsTest, WorldSpaceCanvasesAreHitThroughTheCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});
    auto* world = GameObject::Create("SelectedCanvas")->AddComponent<Canvas>();
    world->renderMode = RenderMode::WorldSpace;
    world->rectTransform()->SetSizeDelta({2, 2});
    world->transform()->SetPosition({0, 0, 0});  // it was made on the screen, as every canvas is
    GameObject* info = GameObject::Create("Info");
    auto* rt = info->AddComponent<RectTransform>();
    rt->SetParent(world->transform(), false);
    rt->SetAnchors({0, 0}, {1, 1});
    // Anchors at opposite corners with no extra size make Info fill the 2 by 2 canvas, which spans
    // about 348 to 452 across the screen around (400, 300).
    rt->SetSizeDelta({});
    info->AddComponent<Image>();
    info->AddComponent<Probe>();

    Tap({400, 300});
    EXPECT_EQ(gLog, (V{"Info:enter", "Info:down", "Info:up", "Info:click", "Info:exit"}));
    // 1 unit at 10 units away with a 60-degree view is about 52 pixels: (470, 300) misses.
    gLog.clear();
    Tap({470, 300});
    EXPECT_TRUE(gLog.empty());

    // Seen from behind it takes nothing; a screen-space element over it takes the press.
    world->transform()->SetEulerAngles({0, 180, 0});
    Tap({400, 300});
    EXPECT_TRUE(gLog.empty());
    // The canvas is turned to face the camera again so that Info could take the touch. Only then
    // does the toolbar's log show which of the two wins.
    world->transform()->SetEulerAngles({0, 0, 0});
    Box("Toolbar", canvas->gameObject(), 350, 250, 450, 350)->AddComponent<Probe>();
    Tap({400, 300});
    EXPECT_EQ(gLog, (V{"Toolbar:enter", "Toolbar:down", "Toolbar:up", "Toolbar:click", "Toolbar:exit"}));
}
