/*
 * Sets up selecting and editing products in a design scene: gestures on the scene objects, the
 * product toolbar, side buttons, the eyedropper and the colour palette. AddSelectionParts makes
 * the controls and stores them in TouchControl, GUIScript and ColorPaletteScript, through which
 * they are used later. It needs a TouchControl on sceneObjects, a "SCRIPTS" object with a palette,
 * and the tiling and colour panels under "RightPanel" beforehand. The listeners keep Ref handles
 * and test their targets, so a press after a target has gone does nothing.
 */
#include "scenes/SelectionParts.h"

#include "editor/GUIScript.h"
#include "platform/gestures/DragRecognizer.h"
#include "products/ObjectProperties.h"
#include "platform/gestures/ScreenRaycaster.h"
#include "platform/gestures/TapRecognizer.h"
#include "platform/gestures/TwistRecognizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "products/ProductDragToMove.h"
#include "products/TouchControl.h"
#include "room/TBOrbit.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/ColorWheel.h"
#include "surfaces/TextureCardDrag.h"

namespace scenes {

using platform::Color32;
using platform::GameObject;
using platform::Ref;

namespace {

// Placed products, their bodies and fabric slots, and products that keep their height.
constexpr int kProductLayers = (1 << 8) | (1 << 9) | (((1 << 10) - 1) << 11) | (1 << 23);
// The product mask above covers layers 8, 9, 11 to 20 and 23: (1 << 10) - 1 is ten set bits, moved
// up by 11. This one adds layers 10 and 29.
constexpr int kRoomLayers = kProductLayers | (1 << 10) | (1 << 29);

GameObject* Hide(GameObject* g) {
    g->SetActive(false);
    return g;
}

// Leaves an object without an Image as it is, and returns the object so that calls can be nested
// with Hide.
GameObject* Coloured(GameObject* g, Color32 c) {
    if (auto* image = g->GetComponent<platform::Image>()) image->color = c.ToColor();
    return g;
}

// A gesture may hit a part deep inside a product, so this climbs from g itself through its parents
// to the nearest object tagged "SceneObject". It returns null for a null g or when nothing on the
// way up has the tag.
GameObject* FindProduct(GameObject* g) {
    for (platform::Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->CompareTag("SceneObject")) return t->gameObject();
    return nullptr;
}

}  // namespace

void AddSelectionParts(GameObject* ui, GameObject* sceneObjects, GUIScript* g, TBOrbit* orbit) {
    auto* touch = sceneObjects->GetComponent<TouchControl>();
    Ref<TouchControl> touchRef(touch);

    // Taps find products; drags move the product they start on; twists turn the selection.
    // A tap on the floor or on the product being placed is no tap on nothing; the walls
    // let it through, as the near ones stand between the camera and the room.
    sceneObjects->AddComponent<platform::ScreenRaycaster>()->layerMask = kProductLayers | (1 << 29) | (1 << 21);
    sceneObjects->AddComponent<platform::TapRecognizer>();
    auto* drag = sceneObjects->AddComponent<platform::DragRecognizer>();
    // The object that was hit gets no message, as it may be just a part of a product; the listener
    // below finds the product and calls its component directly.
    drag->sendMessageToSelection = false;
    drag->onGesture.AddListener([](platform::Gesture& gesture) {
        // Null when the gesture is of another kind. The wall branch passes the gesture on as it
        // came, while the move branch needs the drag itself and checks for it.
        auto* d = dynamic_cast<platform::DragGesture*>(&gesture);
        GameObject* product = FindProduct(gesture.selection.get());
        // Only the selected product follows the finger.
        // A wall product follows the finger along the walls instead.
        if (auto* wall = product ? product->GetComponent<OnWall>() : nullptr) {
            wall->OnGestureMessage("OnDrag", gesture);
            // Ends here so that a wall product that also has a TBDragToMove is not moved twice by
            // one drag.
            return;
        }
        auto* move = product ? product->GetComponent<TBDragToMove>() : nullptr;
        if (move && d && move->selected) move->OnDrag(*d);
    });
    auto* twist = sceneObjects->AddComponent<platform::TwistRecognizer>();
    twist->sendMessageToSelection = false;
    // The twist script is looked up at every gesture and not captured, so the twist goes to
    // whichever script TouchControl holds at that moment, wherever the fingers are.
    twist->onGesture.AddListener([touchRef](platform::Gesture& gesture) {
        auto* t = dynamic_cast<platform::TwistGesture*>(&gesture);
        if (touchRef && touchRef->twistScript && t) touchRef->twistScript->OnTwist(*t);
    });
    // Starts switched off; TouchControl receives the recognizer below and can enable it from
    // there.
    twist->SetEnabled(false);
    touch->orbitScript = orbit;
    touch->twistRecognizerScript = twist;
    touch->ignoredLayers = kRoomLayers;

    // The product toolbar along the top.
    GameObject* bar = Hide(Coloured(ui::MakeRect(ui, "ustbar", {240, 980, 1500, 100}, true), {52, 55, 64, 230}));
    // Buttons are 130 wide, so x steps of 140 leave gaps of 10: the first ends at 140 and the next
    // starts at 150.
    auto button = [&](const std::string& name, float x, const std::string& caption) {
        platform::Button* b = ui::MakeButton(bar, name, {x, 10, 130, 80}, caption);
        Coloured(b->gameObject(), {95, 98, 110, 255});
        // A press on the toolbar is no press on the room.
        auto* trigger = b->gameObject()->AddComponent<platform::EventTrigger>();
        // This entry and the release entry below belong together: each press calls OnGUIDisable
        // and its release calls OnGUIEnable, so a change to one needs the same change to the
        // other.
        trigger->AddEntry(platform::EventTriggerType::PointerDown, [touchRef](platform::BaseEventData&) {
            if (touchRef) touchRef->OnGUIDisable();
        });
        trigger->AddEntry(platform::EventTriggerType::PointerUp, [touchRef](platform::BaseEventData&) {
            if (touchRef) touchRef->OnGUIEnable();
        });
        return b;
    };
    touch->deleteButton = button("deleteButton", 10, "Sil")->gameObject();
    touch->rotateLeftButton = button("rotateLeftButton", 150, "Sola")->gameObject();
    touch->rotateRightButton = button("rotateRightButton", 290, "Sağa")->gameObject();
    platform::Button* vertical = button("Y_AxisMovementButton", 430, "Dikey");
    touch->Y_AxisMovementButton = vertical->gameObject();
    // The button hands its own object to the handler; it is held as a Ref because a plain pointer
    // could outlive the button.
    vertical->onClick.AddListener([touchRef, v = Ref<GameObject>(vertical->gameObject())] {
        if (touchRef) touchRef->YAxisMovementActivationDeactivation(v.get());
    });
    touch->CopyButton = button("CopyButton", 570, "Kopyala")->gameObject();
    touch->AnimationButton = button("AnimationButton", 710, "Animasyon")->gameObject();
    touch->ChangeSizeButton = button("ChangeSizeButton", 850, "Boyut")->gameObject();
    // Sits at the same x = 850 as ChangeSizeButton, just as the next two share x = 990. All four
    // are hidden below, and showing both of a pair at once would draw one over the other.
    touch->SizeWidthChangeButton = button("SizeWidthChangeButton", 850, "En")->gameObject();
    touch->SizeHeightChangeButton = button("SizeHeightChangeButton", 990, "Boy")->gameObject();
    touch->GroundClearencePlaceToPoint = button("GroundClearencePlaceToPoint", 990, "Yerden")->gameObject();
    touch->Iicon = button("Iicon", 1130, "i")->gameObject();
    touch->UrunText = ui::MakeLabel(bar, "UrunText", {1270, 10, 220, 80}, "", 24);
    // Has the same rectangle as UrunText and is made after it, so it covers that text while shown.
    touch->TopObjectInfo = Hide(ui::MakeRect(bar, "TopObjectInfo", {1270, 10, 220, 80}, true));
    for (const char* name : {"ChangeSizeButton", "SizeWidthChangeButton", "SizeHeightChangeButton",
                             "GroundClearencePlaceToPoint", "AnimationButton", "TopObjectInfo"})
        Hide(ui::Child(bar, name));
    touch->ChangeSizeButtons = {touch->SizeWidthChangeButton, touch->SizeHeightChangeButton};
    touch->ustbar = bar;
    touch->infoButton = Coloured(ui::MakeButton(ui, "infoButton", {20, 160, 140, 80}, "Bilgi")->gameObject(),
                                 {95, 98, 110, 255});
    // Beside the side buttons while nothing is selected in the 3D view: the show-and-hide
    // panel and the room creation.
    {
        // The braces keep this handle apart from the second one named screen, declared further
        // down in the same function.
        Ref<GUIScript> screen(g);
        platform::Button* showAndHide = ui::MakeButton(ui, "ShowAndHideicon", {340, 180, 90, 80}, "Göster");
        showAndHide->onClick.AddListener([screen] {
            if (screen) screen->OpenShowAndHidePanel();
        });
        touch->ShowAndHideicon = Hide(Coloured(showAndHide->gameObject(), {95, 98, 110, 255}));
        platform::Button* roomCreate = ui::MakeButton(ui, "roomcreateButton", {440, 180, 90, 80}, "Oda");
        roomCreate->onClick.AddListener([screen] {
            if (screen) screen->OpenRoomCreatePanel();
        });
        // Not stored in TouchControl, unlike the button before it, so its name "roomcreateButton"
        // is what leads back to it.
        Hide(Coloured(roomCreate->gameObject(), {95, 98, 110, 255}));
    }
    touch->ProjectInformation = ui::MakeLabel(ui, "ProjectInformation", {240, 140, 800, 40}, "", 22);
    GameObject* custom = ui::MakeRect(ui, "CustomImage", {1640, 860, 120, 100});
    auto* customImage = custom->AddComponent<platform::RawImage>();
    // Stays disabled while there is no picture to show.
    customImage->SetEnabled(false);
    touch->CustomImage = customImage;

    // The bump field and the eyedropper; the tiling sliders are the texture detail panel's.
    Ref<GUIScript> screen(g);
    ui::MakeInput(ui::Child(ui, "RightPanel/TilingSliderPanel"), "BumpValue", {330, 10, 100, 30}, "");
    g->BigColor = build::SolidSprite({124, 124, 124, 255}, "BigColor");
    // Left of the side panel's bar: over the open panel it would hide the colour wheel's
    // middle and the cards' captions.
    platform::Button* pick = ui::MakeButton(ui, "MaterialPickButton", {1270, 880, 90, 90}, "");
    g->MaterialPickButton = pick->gameObject();
    pick->onClick.AddListener([screen, b = Ref<GameObject>(pick->gameObject())] {
        if (screen) screen->PickMaterialSelectedObject(b.get());
    });

    // The colour palette.
    GameObject* scripts = GameObject::Find("SCRIPTS");
    auto* palette = scripts->GetComponent<ColorPaletteScript>();
    GameObject* panel = ui::Child(ui, "RightPanel/ColorPalettePanel");
    // Read from the controller at this moment, so the controller needs its layers set before this
    // function runs.
    palette->icerdekiLayerlar = g->icerdekiLayerlar;
    palette->touchControlScript = touch;
    palette->orbitScript = orbit;
    palette->InGameGUIGO = ui;
    // The wheel, with its result swatch in a corner the disc leaves free.
    GameObject* wheel = ui::MakeRect(panel, "ColorRoulette", {70, 480, 300, 300});
    wheel->AddComponent<platform::RawImage>()->texture = ColorWheel::MakePicture(256);
    GameObject* picked = ui::MakeRect(wheel, "ColorRouletteResult", {240, 0, 60, 60}, true);
    // Lets presses on the swatch through to the wheel beneath it.
    picked->GetComponent<platform::Image>()->raycastTarget = false;
    palette->colorRouletteImg = picked->GetComponent<platform::Image>();
    auto* wheelControl = wheel->AddComponent<ColorWheel>();
    // The wheel and the palette hold the same swatch image, so a colour put there by either one
    // shows for both.
    wheelControl->result = palette->colorRouletteImg;
    wheelControl->palette = palette;
    GameObject* swatch = ui::MakeRect(panel, "ColorItem", {20, 340, 120, 120});
    palette->ColorItemRawImg = swatch->AddComponent<platform::RawImage>();
    GameObject* light = ui::MakeRect(panel, "LightColor", {160, 340, 120, 120});
    palette->LightColorRawImg = light->AddComponent<platform::RawImage>();
    // The controller and the palette share this one picture control as well; replacing it means
    // updating both.
    g->LightColorRawImg = palette->LightColorRawImg;
    palette->rIF = ui::MakeInput(panel, "R", {20, 260, 120, 60}, "R");
    palette->gIF = ui::MakeInput(panel, "G", {160, 260, 120, 60}, "G");
    palette->bIF = ui::MakeInput(panel, "B", {300, 260, 120, 60}, "B");
    palette->opacitySlider = ui::MakeSlider(panel, "OpacitySlider", {20, 200, 400, 40}, 0, 1, 1);
    // Turned off before the value is set again, since a start value such as 0.5 would be rounded
    // to one of the ends while the slider still works in whole numbers.
    palette->opacitySlider->SetWholeNumbers(false);
    palette->opacitySlider->SetValueWithoutNotify(1);
    // While the opacity is being set the swatch follows the wheel's colour with it.
    {
        auto* held = palette->opacitySlider->gameObject()->AddComponent<platform::EventTrigger>();
        Ref<ColorPaletteScript> p(palette);
        held->AddEntry(platform::EventTriggerType::PointerDown, [p](platform::BaseEventData&) {
            if (p) p->PalettenSecAktifAyarla(true);
        });
        held->AddEntry(platform::EventTriggerType::PointerUp, [p](platform::BaseEventData&) {
            if (p) p->PalettenSecAktifAyarla(false);
        });
    }
    Ref<ColorPaletteScript> paletteRef(palette);
    // No colour is passed along: the palette already has the three input fields as rIF, gIF and
    // bIF, assigned above.
    ui::MakeButton(panel, "ApplyRGB", {20, 120, 200, 60}, "Uygula")->onClick.AddListener([paletteRef] {
        if (paletteRef) paletteRef->RGBUygula();
    });
    surfaces::MakeColourSwatchDraggable(swatch);
}

}  // namespace scenes
