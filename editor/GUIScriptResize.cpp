// The width and height resize mode of a selected wall product: the first press of a
// resize button starts it (the orbit camera's pinch then resizes the product), the
// second measures the product and ends it.
#include <cmath>

#include "editor/GUIScript.h"
#include "platform/gestures/DragRecognizer.h"
#include "platform/physics/Collider.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "room/ObjectGestures.h"
#include "room/TBOrbit.h"

using platform::GameObject;

namespace {

// Null for a missing camera as well as for a missing component, so callers need one test.
ObjectGestures* Gestures(GameObject* camera) { return camera ? camera->GetComponent<ObjectGestures>() : nullptr; }

void Tint(const platform::Ref<platform::Button>& button, platform::Color c) {
    if (!button) return;
    if (auto* image = button->GetComponent<platform::Image>()) image->color = c;
}

void Tint(GameObject* button, platform::Color c) {
    if (!button) return;
    if (auto* image = button->GetComponent<platform::Image>()) image->color = c;
}

// Switches the drag recogniser on SceneObjects, so that a finger does not move products while one
// is being resized.
void EnableDragging(bool on) {
    if (GameObject* objects = GameObject::Find("SceneObjects"))
        if (auto* drag = objects->GetComponent<platform::DragRecognizer>()) drag->SetEnabled(on);
}

// Scene units (5 to the metre) as whole centimetres, through metres rounded to 3 decimals.
std::int32_t Centimetres(float units) {
    // The cast cuts off what remains below a centimetre: 4.5 units are 0.9 m and give 90, while
    // 4.567 units become 0.913 m and give 91.
    double metres = platform::Mathf::RoundHalfEven(static_cast<double>(units) / 5.0, 3);
    return static_cast<std::int32_t>(metres * 100.0);
}

}  // namespace

// SizeChangeMod() tells the first press from the second. The first sets the gesture flags and
// stores the starting size; the second measures again, passes the result on and restores normal
// handling.
void GUIScript::SizeChangeModFunction(GameObject* pressedButton) {
    GameObject* camera = MainCamera ? MainCamera.get() : GameObject::Find("Main Camera");
    ObjectGestures* gestures = Gestures(camera);
    TBOrbit* orbit = Orbit();
    // The product the gestures already hold comes first, so the second press ends the resize on
    // the product it began with. The selection is the fallback.
    GameObject* product = gestures && gestures->Object ? gestures->Object.get() : nullptr;
    if (!product) {
        TouchControl* touch = touchControlScript.get();
        if (!touch)
            if (GameObject* objects = GameObject::Find("SceneObjects")) touch = objects->GetComponent<TouchControl>();
        if (touch) product = touch->selectedObject.get();
    }

    if (!SizeChangeMod()) {
        if (gestures) {
            gestures->IsObjectSelected = true;
            // The axis is recognised by comparing object names, so the two resize buttons must
            // have different names.
            const std::string pressed = pressedButton ? pressedButton->name() : std::string();
            gestures->IsObjectWidth = SizeWidthChangeButton && pressed == SizeWidthChangeButton->gameObject()->name();
            gestures->IsObjectHeight = SizeHeightChangeButton && pressed == SizeHeightChangeButton->gameObject()->name();
        }
        // Dragging and the orbit component stay off until DeactivateSizeChange turns them on
        // again.
        EnableDragging(false);
        if (orbit) orbit->SetEnabled(false);
        Tint(pressedButton, platform::Color::green());
        if (gestures) gestures->Object = product;
        // The pinch sets an absolute scale: start from the product's own, so the first
        // pinch does not collapse it.
        if (orbit && product && gestures) {
            platform::Vector3 scale = product->transform()->localScale();
            if (gestures->IsObjectWidth) orbit->ObjectSizeRatio = scale.x;
            else if (gestures->IsObjectHeight) orbit->ObjectSizeRatio = scale.y;
        }
        sizeBeforeResize_.reset();
        if (product)
            if (auto* box = product->GetComponent<platform::BoxCollider>()) {
                // Bounds lie along the world axes, so at a yaw of 90 or 270 the product's width is
                // found on z. A product of 5 x 10 x 1 units turned by 90 has bounds 1 x 10 x 5,
                // and swapping x and z gives 100, 200, 20 as when unturned.
                platform::Vector3 size = box->bounds().size();
                int yaw = platform::Mathf::TruncToInt(product->transform()->eulerAngles().y);
                bool turned = yaw == 90 || yaw == 270;
                sizeBeforeResize_ = IntVector(Centimetres(turned ? size.z : size.x), Centimetres(size.y),
                                              Centimetres(turned ? size.x : size.z));
            }
        SetSizeChangeMod(true);
        return;
    }

    if (product)
        if (auto* box = product->GetComponent<platform::BoxCollider>()) {
            // Measured with the same axis swap as at the first press, so both sizes can be
            // compared axis by axis.
            platform::Vector3 size = box->bounds().size();
            int yaw = platform::Mathf::TruncToInt(product->transform()->eulerAngles().y);
            bool turned = yaw == 90 || yaw == 270;
            ObjectLastSize = IntVector(Centimetres(turned ? size.z : size.x), Centimetres(size.y),
                                       Centimetres(turned ? size.x : size.z));
        }
    // Wall products also report their height above the floor again, as the resize may have changed
    // it.
    if (product)
        if (product->GetComponent<OnWall>())
            if (GameObject* scripts = GameObject::Find("SCRIPTS"))
                if (auto* functions = scripts->GetComponent<ObjectFunctionalities>())
                    functions->heightChanged(ObjectFunctionalities::HeightAboveFloor(product));
    SetSizeChangeMod(false);
    // Must run while both measurements exist: sizeBeforeResize_ is dropped on the next line and
    // ObjectLastSize inside DeactivateSizeChange.
    ChangeObjectTailingProperties(product);
    sizeBeforeResize_.reset();
    DeactivateSizeChange();
    if (orbit) orbit->ObjectSizeRatio = 0;
    Tint(pressedButton, platform::Color::white());
}

// Undoes what the first press set up and can be called without a second press; in that case
// nothing is measured. Missing parts are skipped, so the rest is still restored.
void GUIScript::DeactivateSizeChange() {
    GameObject* camera = MainCamera ? MainCamera.get() : GameObject::Find("Main Camera");
    if (ObjectGestures* gestures = Gestures(camera)) {
        gestures->IsObjectSelected = false;
        gestures->IsObjectWidth = false;
        gestures->IsObjectHeight = false;
        // Cleared so that the next resize starts from the current selection and not from this
        // product.
        gestures->Object = nullptr;
    }
    if (TBOrbit* orbit = Orbit()) orbit->SetEnabled(true);
    EnableDragging(true);
    Tint(SizeWidthChangeButton, platform::Color::white());
    Tint(SizeHeightChangeButton, platform::Color::white());
    SetSizeChangeMod(false);
    ObjectLastSize.reset();
}
