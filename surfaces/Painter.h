#pragma once
// The photo mask painter on "Main Camera". While the room photo is locked behind the room,
// a screen-sized mask (FrontImage, over the 3D view) brings parts of the photo back in
// front of the products: it starts transparent, the brush restores the photo's pixels
// into it block by block, the eraser fades them out again and reset clears it. The photo
// mode's painter button opens and closes it. The textures stay 8-bit; a stroke segment
// uploads only the block of the mask it changed.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Slider.h"
#include "surfaces/Drawer.h"

class Painter : public platform::Component {
    PLATFORM_COMPONENT(Painter)
public:
    enum class Tool { None = 0, Line = 1, Brush = 2, Eraser = 3, Vector = 4 };
    using Tex = std::shared_ptr<platform::Texture2D>;

    // The room photo as shown on "BackgroundImage", and the photo the empty mask is made of.
    Tex BackgroundImage, TransparentBackGround;
    // Screen-sized: the empty mask (the photo with every alpha 0) and the opaque photo.
    Tex sourceBaseTex, sourceBaseTex2;
    // The working mask, shown by FrontImage.
    Tex baseTex;

    platform::Ref<platform::GameObject> FrontImage;
    platform::Ref<platform::GameObject> Cursor;
    std::shared_ptr<platform::Sprite> CursorCircle, CursorRect;
    platform::Ref<platform::Slider> SliderLineWidth, SliderLineHardness;
    platform::Ref<platform::GameObject> EraserButton, ResetButton;

    Tool tool = Tool::Brush;
    Samples AntiAlias = Samples::Samples4;
    platform::Color col = platform::Color::white();
    // Mask pixels; dragStart (0, 0) means no stroke.
    platform::Vector2 dragStart, dragEnd, preDrag;
    float SliderValue = 0;
    bool stopPainter = false;
    // The painter is open.
    bool PainterMode = false;
    // The painter has started once; never cleared.
    bool Activated = false;

    void OpenClosePainter(platform::GameObject* button);
    void ChangeTool(platform::GameObject* button);
    void ResetImage();
    void OpenPainter();
    void StopPainter();
    void Brush(platform::Vector2 p1, platform::Vector2 p2);
    void Eraser(platform::Vector2 p1, platform::Vector2 p2);

    // The picture in the bytes scaled to the screen; null when they are no picture.
    Tex LoadPNG(std::span<const std::uint8_t> bytes);
    // The same for a file of the data folder; nothing calls it.
    Tex LoadPNG(const std::string& fileName);
    // A width x height texture whose pixel (x, y) is the source's bilinear sample at (x / width, y / height).
    static Tex ScaleTexture(const platform::Texture2D& source, int width, int height);
    void SetTexture2(const Tex& texture);
    static void SetTextureTransparent(platform::Texture2D& texture);
    // The three screen-sized textures made again from BackgroundImage and TransparentBackGround.
    void PrepareTextures();

    // The mask point of a screen touch point; clamped to the mask for the stroke's end.
    platform::Vector2 MaskPoint(platform::Vector2 touch, bool clamp) const;

    void Start() override;
    void Update() override;

private:
    void ShowTools(bool on);
    void Upload(const Drawer::Block& block);
};

// A loader for trying the painter out: when it starts it gives the Painter on its own
// object the pictures of two files of the data folder, unscaled, as the empty mask's photo
// and the brush's source. The design scene carries none.
class LoadImage : public platform::Component {
    PLATFORM_COMPONENT(LoadImage)
public:
    std::string url = "file:///C:/test.png";
    std::string url2 = "file:///C:/test2.jpeg";
    // The picture of <data folder>/<fileName>; null when there is no such picture.
    std::shared_ptr<platform::Texture2D> LoadPNG(const std::string& fileName);
    void Start() override;
};
