#pragma once
// Small screen components that lists and forms carry: the vertical card-list layouter
// in three variants, the drop-down list box, the skin recolourer, the focus mover, the
// two-state switch, the radial slider, the 16:9 grid, the text shortener, the shared
// sprites, the feedback auto-hide, the face-the-camera component and an input probe.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBehaviour.h"

namespace platform {
class EventSystem;
}

// The layout pass of a vertical card list, on the list's content object: active cards
// first (each group keeping its order), a fixed row pitch from a first row, and the
// content sized to a fixed width and a height per active card.
class CardListLayout : public platform::Component {
public:
    // Counts during a pass; 0 between passes.
    std::int32_t activeItemCountInContent = 0;
    // Not used by the layout.
    platform::Ref<platform::GameObject> rootTransformForDetach;
    // The children, in layout order after a pass.
    std::vector<platform::Ref<platform::Transform>> childs;

protected:
    void Layout(float width, float heightPerActive, float rowPitch, float firstRow);
};

// Width 164, rows of 45 (or of a given height), the first at -22.5.
class ResizeScrollRectContent : public CardListLayout {
    PLATFORM_COMPONENT(ResizeScrollRectContent)
public:
    void ResizeIt() { ResizeIt(45); }
    // The first row stays at -22.5 whatever the height.
    void ResizeIt(std::int32_t rowHeight);
    void Start() override { ResizeIt(); }
};

// Width 800, rows 250 apart from -125; the content is as tall as its rows.
class ResizeScrollRectContentDetail : public CardListLayout {
    PLATFORM_COMPONENT(ResizeScrollRectContentDetail)
public:
    void ResizeIt();
    void Start() override { ResizeIt(); }
};

// Width 600, rows of 60 from -30.
class ResizeScrollRectContentOffer : public CardListLayout {
    PLATFORM_COMPONENT(ResizeScrollRectContentOffer)
public:
    void ResizeIt();
    void Start() override { ResizeIt(); }
};

// The value one item of a list box stands for.
class ComboItemScript : public platform::Component {
    PLATFORM_COMPONENT(ComboItemScript)
public:
    std::string Value;
};

// A drop-down list: the shown choice in "SelectionButton/tRoomType", the items under
// "List-Items" (hidden until the button opens them).
class ListBox : public platform::Component {
    PLATFORM_COMPONENT(ListBox)
public:
    platform::Ref<platform::Text> selection;
    platform::Ref<platform::GameObject> listBox;
    std::string selectedText;
    // The chosen item's value; "" until one is chosen.
    std::string selectedValue;

    void ShowListBox();
    // An item's caption becomes the choice; the list closes.
    void SelectItem(platform::Text* item);
    void SelectedItemValue(platform::GameObject* item);
    void Start() override;
};

// Gives every active image, text and shadow of the loaded scenes the skin's colours
// (their own alpha kept), except those tagged "IgnoreMasterColor".
class MasterSkinManager : public platform::Component {
    PLATFORM_COMPONENT(MasterSkinManager)
public:
    platform::Color masterImageColor{1, 1, 1, 1};
    platform::Color masterTextColor{0, 0, 0, 1};
    platform::Color masterTextShadowColor{0.5f, 0.5f, 0.5f, 1};
    bool realTimeUpdate = true;

    void UpdateColors();
    void Start() override { UpdateColors(); }
    void Update() override {
        if (realTimeUpdate) UpdateColors();
    }
};

// Logs what the primary pointer does; its gesture handlers do nothing but Double.
class InputBlock : public platform::Component {
    PLATFORM_COMPONENT(InputBlock)
public:
    bool pressed = false;
    void Update() override;
    void Tap() {}
    void Drag() {}
    void Swipe() {}
    void Pitch() {}
    void Double();
};

// Moves the focus to the control below the selected one, opening it when it is an input field.
class InputNavigator : public platform::Component {
    PLATFORM_COMPONENT(InputNavigator)
public:
    platform::EventSystem* system = nullptr;
    void ChangeInputField();
    void Start() override;
};

// Cuts a longer text on its object to CharacterCount units and "...".
class GUIHelperScript : public platform::Component {
    PLATFORM_COMPONENT(GUIHelperScript)
public:
    std::int32_t CharacterCount = 30;
    void Start() override;
};

// Shows "Text-OFF" at value 0 and "Text-ON" at value 1 of the scrollbar that carries it.
class Switch : public platform::Component {
    PLATFORM_COMPONENT(Switch)
public:
    platform::Ref<platform::GameObject> txt_ON;
    platform::Ref<platform::GameObject> txt_OFF;
    void OnChangeValue(const platform::Scrollbar& bar);
    void Start() override;
};

// A round slider: the foreground's fill shows the value, the thumb turns with it.
class Slider360 : public platform::UIBehaviour,
                  public platform::IBeginDragHandler,
                  public platform::IDragHandler,
                  public platform::IEndDragHandler {
    PLATFORM_COMPONENT(Slider360)
public:
    platform::Ref<platform::GameObject> thumbSign;
    platform::Ref<platform::Image> foreground;
    platform::Ref<platform::Text> label;
    std::string format = "{0:00.00}";
    bool percent = false;
    float value = 0;

    void SetValue(float v);
    void Start() override { SetValue(value); }
    void OnBeginDrag(platform::PointerEventData&) override {}
    void OnDrag(platform::PointerEventData& data) override;
    void OnEndDrag(platform::PointerEventData&) override {}
};

// Cells of 16:9: two columns in landscape-left, one otherwise, over the rect's width.
class DynamicGrid : public platform::UIBehaviour {
    PLATFORM_COMPONENT(DynamicGrid)
public:
    bool Landscape = false;
    bool OrientationChanged = false;
    void ChangeGridSize(float columns);
    void OnRectTransformDimensionsChange() override;
};

// The shared sprites; items 3 and 4 are the unticked and ticked marks of list cards.
class ResourceReference : public platform::Component {
    PLATFORM_COMPONENT(ResourceReference)
public:
    std::vector<std::shared_ptr<platform::Sprite>> Sprites;
    // The holder on "Resources", or null.
    static ResourceReference* Find();
};

// Hides ResponseFeedBack 3 s after it was shown.
class ResponseFeedBackScript : public platform::Component {
    PLATFORM_COMPONENT(ResponseFeedBackScript)
public:
    float timeLeft = 3;
    platform::Ref<platform::GameObject> ResponseFeedBack;
    void Update() override;

private:
    bool wasShown_ = false;
};

// Turns its object to look at the main camera every frame.
class LookAtMe : public platform::Component {
    PLATFORM_COMPONENT(LookAtMe)
public:
    void Update() override;
};

// The project list panel's component; it has no behaviour.
class ProjectsPanel : public platform::Component {
    PLATFORM_COMPONENT(ProjectsPanel)
};
