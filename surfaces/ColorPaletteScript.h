#pragma once
// The colour palette beside the design controller on "SCRIPTS": a colour from the wheel
// or typed as red, green and blue, with an opacity, dragged as a swatch onto a wall or a
// product part, or given to the room's lights in lighting mode.
#include <array>

#include "platform/core/GameObject.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"

class TouchControl;
class TBOrbit;

class ColorPaletteScript : public platform::Component {
    PLATFORM_COMPONENT(ColorPaletteScript)
public:
    static constexpr int kPreviewSlots = 10;

    // The carried swatch: its colour is the colour dropped.
    platform::Ref<platform::Graphic> tasiyici;
    platform::LayerMask icerdekiLayerlar;
    platform::Ref<TouchControl> touchControlScript;
    platform::Ref<TBOrbit> orbitScript;
    platform::Ref<platform::GameObject> InstantiatedPreviewImg;
    std::array<platform::Ref<platform::GameObject>, kPreviewSlots> InstantiatedPreviewImgArray;
    platform::Ref<platform::GameObject> InGameGUIGO;
    // The wheel's result: its colour is the colour being picked.
    platform::Ref<platform::Image> colorRouletteImg;
    platform::Ref<platform::RawImage> ColorItemRawImg;
    platform::Ref<platform::RawImage> LightColorRawImg;
    platform::Ref<platform::InputField> rIF, gIF, bIF;
    platform::Ref<platform::Slider> opacitySlider;
    std::int32_t index = 0;
    bool palettenSec = false;
    bool isPanelOpen = false;

    // The typed values (whole numbers 0..255) become the swatch's colour, or the lights'.
    void RGBUygula();
    void PalettenSecAktifAyarla(bool on) { palettenSec = on; }
    void ClickTexture(platform::Graphic* swatch);
    void TexturePreview(platform::GameObject* swatch);
    void GetColorFromWheel() {}

    void Update() override;

private:
    void Drop(platform::Vector2 pointer);
    void Colour(platform::GameObject* part, platform::Color colour);
    void EndGesture();
};
