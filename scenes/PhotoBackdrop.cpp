/*
 * Draws the room photo behind the 3D room with a second, orthographic camera and a world-space
 * canvas. That camera renders first and clears to a colour; the main camera then clears depth
 * only, so the photo stays wherever the room draws nothing. A small component refits the canvas to
 * the screen every frame. GridLineTexture is independent of this and computes a line or frame
 * picture pixel by pixel.
 */
#include "scenes/PhotoBackdrop.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace scenes {

namespace {

// Keeps the backdrop's canvas as wide as the screen (the camera sees one unit of height),
// and its pictures out of the pointer's way, whoever put them there.
class PhotoBackdropFit : public platform::Component {
    PLATFORM_COMPONENT(PhotoBackdropFit)
public:
    platform::Ref<platform::Camera> view;
    void LateUpdate() override {
        if (!view) return;
        const float aspect = view->aspect();
        // The view is 2 * 0.5 = 1 unit high and aspect units wide, so the 1 x 1 canvas needs only
        // its x scaled: about 1.78 at 1920 x 1080.
        if (aspect > 0) transform()->SetLocalScale({aspect, 1, 1});
        for (auto* graphic : gameObject()->GetComponentsInChildren<platform::Graphic>(true))
            graphic->raycastTarget = false;
    }
};

}  // namespace

platform::GameObject* BuildPhotoBackdrop(platform::Camera* mainCamera, platform::Color background) {
    using platform::GameObject;
    GameObject* cameraObject = GameObject::Create("BackgroundCamera");
    // Far below the room, looking along +z at its canvas.
    cameraObject->transform()->SetPosition({0, -500, 0});
    auto* camera = cameraObject->AddComponent<platform::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 0.5f;
    camera->depth = mainCamera ? mainCamera->depth - 1 : -1;
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->cullingMask = 1 << kBackdropLayer;

    GameObject* canvasObject = GameObject::Create("BackgroundCanvas");
    canvasObject->SetLayer(kBackdropLayer);
    auto* canvas = canvasObject->AddComponent<platform::Canvas>();
    canvas->renderMode = platform::RenderMode::WorldSpace;
    canvas->worldCamera = camera;
    auto* rt = canvas->rectTransform();
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({1, 1});
    canvasObject->transform()->SetPosition({0, -500, 10});
    auto* fit = canvasObject->AddComponent<PhotoBackdropFit>();
    fit->view = camera;
    // Fits once right away, so the canvas has its width before the first LateUpdate.
    fit->LateUpdate();

    GameObject* picture = GameObject::Create("BackgroundImage");
    picture->SetLayer(kBackdropLayer);
    auto* prt = picture->AddComponent<platform::RectTransform>();
    picture->transform()->SetParent(canvasObject->transform(), false);
    prt->SetAnchors({0, 0}, {1, 1});
    prt->SetPivot({0.5f, 0.5f});
    prt->SetSizeDelta({0, 0});
    prt->SetAnchoredPosition({0, 0});

    if (mainCamera) {
        mainCamera->clearFlags = platform::CameraClearFlags::Depth;
        mainCamera->cullingMask &= ~(1 << kBackdropLayer);
    }
    return picture;
}

std::shared_ptr<platform::Texture2D> GridLineTexture(platform::Color32 line, platform::Color32 fill, int side,
                                                     int step, int width) {
    auto texture = platform::Texture2D::Create(side, side);
    std::vector<platform::Color32> pixels(static_cast<size_t>(side) * side);
    auto onLine = [&](int v) { return v % step < width || v % step >= step - width; };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels[static_cast<size_t>(y) * side + x] = onLine(x) || onLine(y) ? line : fill;
    texture->SetPixels32(pixels);
    return texture;
}

}  // namespace scenes
