#include "scenes/PainterParts.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/BuildHelpers.h"
#include "scenes/SceneBuilding.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Painter.h"

namespace scenes {

using platform::Color32;
using platform::GameObject;
using platform::Ref;

namespace {

GameObject* Hide(GameObject* g) {
    g->SetActive(false);
    return g;
}

platform::Slider* PainterSlider(GameObject* parent, const std::string& name, platform::Rect r, float min, float max,
                             float value) {
    platform::Slider* s = ui::MakeSlider(parent, name, r, min, max, value);
    s->gameObject()->GetComponent<platform::Image>()->color = Color32(60, 62, 70, 200).ToColor();
    return s;
}

}  // namespace

void AddPainterParts(GameObject* ui, GameObject* camera, GameObject* frontImage, GameObject* painterButton) {
    if (!frontImage->GetComponent<platform::EventTrigger>()) frontImage->AddComponent<platform::EventTrigger>();
    // Over the photo and the 3D view, under every control, so that a shown mask takes no
    // press meant for a button.
    // The photo itself may be drawn by a camera of its own behind the room; then the mask
    // is the lowest of the interface.
    if (platform::Transform* photo = ui->transform()->Find("BackgroundImage"))
        frontImage->transform()->SetSiblingIndex(photo->GetSiblingIndex() + 1);
    else
        frontImage->transform()->SetSiblingIndex(0);
    auto* painter = camera->GetComponent<Painter>();
    if (!painter) painter = camera->AddComponent<Painter>();
    // Enabled by the painter button, so it first starts on a shown photo.
    painter->SetEnabled(false);
    painter->FrontImage = frontImage;
    painter->CursorCircle = build::SolidSprite({255, 255, 255, 160}, "CursorCircle");
    painter->CursorRect = build::SolidSprite({255, 255, 255, 120}, "CursorRect");
    GameObject* cursor = Hide(ui::MakeRect(ui, "PainterCursor", {0, 0, 100, 100}, false));
    auto* cursorImage = cursor->AddComponent<platform::Image>();
    cursorImage->sprite = painter->CursorRect;
    cursorImage->raycastTarget = false;
    painter->Cursor = cursor;
    painter->SliderLineWidth = PainterSlider(ui, "SliderLineWidth", {1380, 980, 240, 40}, 1, 100, 20);
    painter->SliderLineHardness = PainterSlider(ui, "SliderLineHardness", {1380, 930, 240, 40}, 0, 1, 1);
    painter->SliderLineWidth->gameObject()->SetActive(false);
    painter->SliderLineHardness->gameObject()->SetActive(false);
    // The hardness slider reads 0..1 in tenths.
    painter->SliderLineHardness->SetWholeNumbers(false);
    platform::Button* eraser = ui::MakeButton(ui, "EraserButton", {1640, 960, 120, 70}, "Silgi");
    platform::Button* reset = ui::MakeButton(ui, "ResetButton", {1780, 960, 120, 70}, "Temizle");
    painter->EraserButton = Hide(eraser->gameObject());
    painter->ResetButton = Hide(reset->gameObject());
    Ref<Painter> ref(painter);
    eraser->onClick.AddListener([ref, button = Ref<GameObject>(eraser->gameObject())] {
        if (ref) ref->ChangeTool(button.get());
    });
    reset->onClick.AddListener([ref] {
        if (ref) ref->ResetImage();
    });
    if (auto* button = painterButton->GetComponent<platform::Button>())
        button->onClick.AddListener([ref, self = Ref<GameObject>(painterButton)] {
            if (ref) ref->OpenClosePainter(self.get());
        });
}

GameObject* MakeWallPicturePreview(GameObject* ui) {
    GameObject* preview = Hide(ui::MakeRect(ui, "FileTexture", {1640, 160, 120, 120}, false));
    preview->AddComponent<platform::RawImage>()->SetEnabled(false);
    preview->AddComponent<platform::EventTrigger>();
    return preview;
}

void AddPictureImport(GameObject* directory, GameObject* ui, GameObject* preview, GameObject* background) {
    auto* import = directory->GetComponent<DirectoryHandler>();
    if (!import) import = directory->AddComponent<DirectoryHandler>();
    import->FileTexture = preview;
    import->BackgroundTexture = background;
    import->DirectoryPanel = directory;
    // Where a failed import says why.
    ui::MakeLabel(ui, "Debug", {20, 1040, 600, 30}, "", 18)->raycastTarget = false;
    Ref<DirectoryHandler> importer(import);
    // Beside the photo mode's own pick: another picture in the mode of the last pick.
    if (platform::Transform* modeButtons = ui->transform()->Find("BackgroundModeButtons"))
        ui::MakeButton(modeButtons->gameObject(), "OtherPhotoButton", {-170, 0, 160, 100}, "Başka Fotoğraf")
            ->onClick.AddListener([importer] {
                if (importer) importer->GetBackgroundImageOptions();
            });
    // The folder browser's list with its back button; shown only with a browser.
    GameObject* browser = Hide(ui::MakeRect(ui, "FileBrowserPanel", {560, 190, 800, 700}, true));
    // The browser lays its entries out itself, down from the panel's top.
    auto* list = platform::GetRectTransform(ui::MakeRect(browser, "Content", {20, 120, 760, 560}));
    list->SetAnchors({0, 1}, {0, 1});
    list->SetPivot({0, 1});
    list->SetAnchoredPosition({20, -20});
    GameObject* entry = Hide(ui::MakeButton(browser, "Entry", {0, 0, 760, 96}, "")->gameObject());
    // Rows hang from the list's top, one under the other.
    auto* row = platform::GetRectTransform(entry);
    row->SetAnchors({0, 1}, {0, 1});
    row->SetPivot({0, 1});
    entry->transform()->Find("Text")->gameObject()->GetComponent<platform::Text>()->alignment =
        platform::TextAnchor::MiddleLeft;
    ui::MakeButton(browser, "BackButton", {20, 20, 240, 80}, "Geri")->onClick.AddListener([importer] {
        if (importer) importer->GoBackPreviousDirectory();
    });
}

}  // namespace scenes
