#pragma once
// The tap selection on "SceneObjects": the one component that decides which placed
// product is selected. A tap on a product selects it (its drag and twist come alive, it
// is tinted, the camera stops turning, the toolbar shows from the next frame); a second
// tap, a tap on nothing or a press on empty space deselects; a press or tap on a
// raycast target of the interface leaves the selection alone. Outside resize mode a tap
// on another product only ends the current selection.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/gestures/Gesture.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class TBOrbit;
class TBDragToMove;
class TBTwistToRotate;
class GUIScript;
class MorvelaTreeNode;

class TouchControl : public platform::Component, public platform::IGestureMessageHandler {
    PLATFORM_COMPONENT(TouchControl)
public:
    // True when an interface element that takes presses lies under the screen point.
    static bool OverUserInterface(platform::Vector2 at);
    platform::Ref<platform::GameObject> selectedObject;
    bool IsObjectSelected = false;
    platform::Ref<TBOrbit> orbitScript;
    platform::Ref<platform::Component> twistRecognizerScript;
    platform::Ref<TBTwistToRotate> twistScript;
    platform::Ref<TBDragToMove> dragScript;
    platform::Ref<platform::GameObject> selectedCanvas;
    // Layers of the per-frame pointer-press ray.
    platform::LayerMask ignoredLayers;
    // Layers the distance lines of placed products measure against.
    platform::LayerMask MeasureLayers;
    bool onGUIEnabled = true;
    bool guiDokundum = false;
    bool Y_AxisMovement = false;

    // The toolbar, set by the scene.
    platform::Ref<platform::GameObject> deleteButton, rotateRightButton, rotateLeftButton, infoButton,
        SizeWidthChangeButton, SizeHeightChangeButton, CopyButton, AnimationButton, ChangeSizeButton, TopObjectInfo,
        Y_AxisMovementButton, GroundClearencePlaceToPoint, ustbar, ShowAndHideicon, Iicon, FilterButton;
    platform::Ref<platform::RawImage> CustomImage;
    platform::Ref<platform::Text> UrunText;
    platform::Ref<platform::Text> ProjectInformation;
    std::vector<platform::Ref<platform::GameObject>> ChangeSizeButtons, DistanceIcons;

    // The preference that records whether a product is selected.
    static constexpr const char* kSelectedPreference = "IsObjectSelected";

    void OnTap(platform::TapGesture& gesture);
    // The fabric filter of a product with its own fabric list: the texture catalog shows
    // a copy of the store's texture tree, rooted at "Top", holding only the listed fabrics
    // and the categories above them; FreeFilter gives the catalog the whole tree back.
    void FilterTextures();
    int CreateTree(MorvelaTreeNode* node, MorvelaTreeNode* into);
    void InstantiateTextureCatalog(std::shared_ptr<MorvelaTreeNode> tree);
    void FreeFilter();
    void DeselectObject();
    void YAxisMovementActivationDeactivation(platform::GameObject* button);
    void OnGUIDisable() {
        onGUIEnabled = false;
        guiDokundum = true;
    }
    void OnGUIEnable() { onGUIEnabled = true; }

    void OnGestureMessage(const std::string& eventName, platform::Gesture& gesture) override;
    void Awake() override;
    void Update() override;

private:
    void Select(platform::GameObject* product, bool directHit);
    void ToolbarStep();
    void PressCheck();
    GUIScript* Gui() const;
    platform::Ref<GUIScript> gui_;
    std::shared_ptr<MorvelaTreeNode> WholeTextureTree();
    std::shared_ptr<MorvelaTreeNode> wholeTextureTree_;
};
