#pragma once
// The design screen's controller on "SCRIPTS", one per design scene; every other
// component finds it by that name. It holds the screen's panels, buttons, card templates
// and shared materials (set by the scene), its mode flags and the state of a texture
// drag; it starts the screen, keeps the layout in step with the orientation every frame,
// picks walls in wall-moving mode, hands a released drag on, and steps the zoom.
//
// Its operations are split over several files by what they serve: start-up, layout and
// the frame loop here; save results and exit; texture previews; the side panel; the
// selected product's resize mode; photo-background mode, wall moving, the free camera,
// hidden walls and the room-shape panels.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/core/Routine.h"
#include "platform/mail/SmtpClient.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

class TouchControl;
class TBOrbit;
class ObjectProperties;
class OfferSystem;

class GUIScript : public platform::Component {
    PLATFORM_COMPONENT(GUIScript)
public:
    // Sizes in whole centimetres.
    struct IntVector {
        IntVector(std::int32_t width, std::int32_t height, std::int32_t depth)
            : Width(width), Height(height), Depth(depth) {}
        std::int32_t Width, Height, Depth;
        float WidthToFloat() const { return static_cast<float>(Width); }
        float HeightToFloat() const { return static_cast<float>(Height); }
    };
    static constexpr int kPreviewSlots = 10;

    // ---- Shared with the other parts of the screen ----
    platform::Ref<platform::GameObject> LoadingPanel;
    bool CancelDownload = false;
    platform::Ref<platform::GameObject> NoInternetConnection;
    platform::Ref<platform::GameObject> UploadPanel;
    platform::Ref<platform::GameObject> UploadMessage;
    platform::Ref<platform::GameObject> ColidedObjectPanel;
    platform::Ref<platform::GameObject> InstantiatePanel;
    platform::Ref<platform::GameObject> InstantiatePanelImage;
    platform::Ref<platform::GameObject> Marker;
    std::shared_ptr<platform::GameObject> ObjectPrefab, ObjectCategoryPrefab, OtherObjectPrefab,
        OtherObjectCategoryPrefab, TexturePrefab, TextureCategoryPrefab;
    std::shared_ptr<platform::Texture> CubeMap;
    std::shared_ptr<platform::Material> ShadowMaterial;
    platform::Ref<platform::Toggle> ShadowToggle;
    std::shared_ptr<const platform::Shader> GlassMaterial;
    platform::Ref<platform::Text> ProjectNameText;
    platform::Ref<platform::Button> SaveAndCloseButton;
    platform::Ref<TouchControl> touchControlScript;
    platform::LayerMask icerdekiLayerlar;
    std::int32_t ObjectCount = 0;
    std::int32_t MarkerID = 1;
    float MovementSpeed = 0;
    bool BackgroundMode = false;
    bool GridMode = false;
    bool ApplyToAllWalls = false;
    bool ChangeLightColor = false;
    platform::Ref<platform::RawImage> LightColorRawImg;
    std::shared_ptr<platform::Material> tasiyici;
    platform::Ref<platform::GameObject> selectedTextureGO;
    platform::Ref<platform::GameObject> InstantiatedPreviewImg;
    std::array<platform::Ref<platform::GameObject>, kPreviewSlots> InstantiatedPreviewImgArray;
    std::int32_t index = 0;
    platform::Ref<platform::Toggle> useTilingToggle;
    platform::Ref<platform::GameObject> openedInfoTextureGO;
    platform::Ref<platform::GameObject> roomCreatePanel;
    platform::Ref<platform::Button> TextureButton;
    std::vector<platform::EventTrigger::Entry> TempButton;
    std::optional<IntVector> ObjectFirstSize, ObjectLastSize;
    std::int32_t hangimailSablonu = 0;
    bool isFirstScene = true;
    // Layer pairs 0..24 that the physics ignored when the screen started.
    std::array<std::array<bool, 31>, 31> CollisionMatrix{};
    platform::Ref<platform::GameObject> ApplicationExitPanel;

    // ---- Start-up and layout ----
    platform::Ref<platform::GameObject> ShowCaseButton, DetailedInfo, ObjectInfoPanel, ObjectInfo, ObjectCode;
    platform::Ref<platform::GameObject> PhotoButtonVertical, PhotoButtonHorizontal, OfferButton;
    platform::Ref<platform::GameObject> BackgroundModeButtonHorizontal, BackgroundModeButtonVertical;
    platform::Ref<platform::GameObject> RoomCreateVertical, RoomCreateHorizontal, FirstStartPanel;
    platform::Ref<platform::GameObject> ObjectsDetailPanel, ObjectsDetailPanelMask, Logo;
    platform::Ref<platform::Text> VersionText;
    platform::Ref<platform::GameObject> BottomPanel;
    platform::Ref<platform::GameObject> monoCamera;
    platform::Ref<platform::Slider> zoomSlider;
    std::shared_ptr<platform::Sprite> backgroundPortrait, backgroundLandscape, backgroundPortraitLoading,
        backgroundLandscapeLoading, sketchBottom, homeBottom;
    platform::Vector3 PhotoPosition, OfferPosition;
    bool isZooming = true;
    // 0 none, 1 in, 2 out; never reset.
    int zoomIn = 0;

    // ---- Texture drag, tiling and the material picker ----
    platform::Ref<platform::GameObject> InGameGUIGO;
    platform::Ref<platform::Slider> tilingSlider, offsetXSlider, offsetYSlider;
    platform::Ref<platform::Text> sliderValueText, sliderXValueText, sliderYValueText;
    std::shared_ptr<platform::Material> MaterialPicked;
    platform::Ref<platform::GameObject> MaterialPickButton;
    std::shared_ptr<platform::Sprite> BigColor;
    float smoothness = 0.99f;

    // ---- Side panel ----
    platform::Ref<platform::GameObject> rightPanelGO, maskPanelGO;
    platform::Ref<platform::GameObject> objectsPanelGO, otherObjectsPanelGO, texturesPanelGO, scenesPanelGO,
        colorPalettePanelGO, tilingSliderPanelGO;
    platform::Ref<platform::GameObject> CatalogButtons, RightPanelButtons;
    platform::Ref<platform::Button> ObjectButton;
    std::shared_ptr<platform::Sprite> ObjectSprite, TextureSprite;
    bool TextureOpen = false;
    platform::Ref<platform::Button> ObjectsCatButton, TextureCatButton, OtherObjectsCatButton, ColorPaletteButton;
    platform::Ref<platform::Text> texturesNavigationText, objectNavigationText;
    std::vector<platform::Ref<platform::GameObject>> ColorPickerButtons;
    platform::Ref<platform::GameObject> UpdatePanel;
    platform::Ref<platform::GameObject> FullScreenLibrary, FullScreenProductCatalog, FullScreenTextureCatalog,
        FullScreenOtherProductCatalog;
    platform::Ref<platform::GameObject> OldObjectsContent, OldTextureContent, OldOtherObjectsContent;

    // ---- Actions on the selected product ----
    platform::Ref<platform::GameObject> scene;
    platform::Ref<platform::GameObject> GroupingButton, GrupAndCopy;
    platform::Ref<platform::GameObject> AnimationPanel, AnimationPanelContent, AnimationObject;
    std::shared_ptr<platform::GameObject> AnimationCard;
    platform::Ref<platform::GameObject> howToUsePanel, turnOffControl, MovementPanel, SizeChangePanel, MovementButton,
        SizeChangeButton;
    platform::Ref<platform::GameObject> SimplePanel, DetailedPanel, SimplePanelButton, DetailedPanelButton;
    std::vector<platform::Ref<platform::Button>> ButtonList, ButtonListY;
    std::vector<std::shared_ptr<platform::Sprite>> ButtonImagesInside, ButtonImagesOutside, ButtonImagesInsideY,
        ButtonImagesOutsideY;

    // ---- Resize mode of the selected product ----
    platform::Ref<platform::Button> SizeWidthChangeButton, SizeHeightChangeButton;
    bool SizeChangeMod() const { return sizeChangeMod_; }
    void SetSizeChangeMod(bool on) { sizeChangeMod_ = on; }

    // ---- Photo background, wall moving, free camera, hidden walls, room shapes ----
    platform::Ref<platform::GameObject> BackgroundImage;
    std::vector<platform::Ref<platform::GameObject>> BackgroundModeButtons;
    platform::Ref<platform::GameObject> LoadPosition, SwitchTo2DButton, SwitchTo3DButton;
    platform::Ref<platform::GameObject> HideWallsButtons, TopViewButton, ResetViewButton, PainterModeButton, FrontImage;
    platform::Ref<platform::GameObject> MainCamera, Ceilling, Floor, Walls;
    std::shared_ptr<platform::Material> FloorGrid, WallsGrid, OutlineMat, Transparent, CeillingMat, FloorMat;
    std::vector<std::shared_ptr<platform::Material>> WallsMat;
    std::vector<std::string> WallsMatName;
    // The wall each saved look was taken from, one per look.
    std::vector<platform::Ref<platform::GameObject>> WallsMatOwner;
    bool WallMaterialsSaved = false;
    // Wall movement outside the photo mode: the floor's and ceiling's looks and the walls'
    // colours it found, given back when it ends (the pick tints walls white and red).
    std::shared_ptr<platform::Material> WallMovementFloorMat, WallMovementCeilingMat;
    std::vector<std::pair<platform::Ref<platform::GameObject>, platform::Color>> WallMovementColours;
    bool Locked = false;
    platform::Ref<platform::GameObject> WallMovementButton;
    platform::Vector3 TotalPositionChange;
    std::vector<platform::Ref<platform::GameObject>> InAppartmentObjects;
    bool FreeCameraModActive = false;
    platform::Ref<platform::GameObject> CardBoardMovementStick;
    bool hideWalls = false;
    platform::Ref<platform::GameObject> RectengularPanel, LPanel, GridnWalls, firstPanel, SketchPanel;
    platform::Ref<platform::GameObject> areYouSurePanelGO, NonProjectPanel;
    // The showcase template chosen for the switch; a template lives outside every scene.
    std::shared_ptr<platform::GameObject> sceneGO;

    // Start-up, layout and the frame loop.
    void ActivateObjectInfo();
    // 1: the sketch's bottom bar, 2: the 3D view's; anything else changes nothing.
    void ChangeBottomPanel(int mode);
    void ActivateLandscape() {}
    void DeActivateLandscape() {}
    void ZoomIn() { zoomIn = 1; }
    void ZoomOut() { zoomIn = 2; }
    void ZoomOK() { isZooming = true; }
    void ZoomNotOK() { isZooming = false; }
    void ZoomActivated() {}
    void ZoomDeactivated() {}
    void Zoom();

    // Save results and exit.
    void SavedSuccessfully();
    void SavedUnSuccessfully();
    // The wall step of a design save failed, so its design step was not sent.
    void WallsNotSaved();
    void CloseApplication();

    // ---- Settings, save, mail and exit panels ----
    platform::Ref<platform::GameObject> SettingsPanel, LanguagePanel, LightingPanel, areYouSureToExitPanel,
        SaveOptionPanel, SpecialSavePanel, ShowAndHidePanel, CameraPreview, mailsendreportPanel,
        mailsendreportPanelOffer, CameraConfigurationPanel;
    bool CameraConfigurationOpen = false;
    std::vector<platform::Ref<platform::Light>> DirectionalLights;
    platform::Ref<platform::Light> DirectionalLight2;
    platform::Ref<platform::Slider> LightValue1, LightValue2, MovementValue;
    platform::Ref<platform::Text> FirstLightSliderValue, SecondLightSliderValue, MovementSpeedSliderValue,
        AntiAliasingText;
    platform::Ref<platform::InputField> toMailInputField, toMailInputFieldOffer;
    // The fabric information panel of the selected product.
    platform::Ref<platform::GameObject> ObjectsTexturesPanel;
    // The renderer's multisample count, process-wide: 0, 2, 4 or 8.
    static int AntiAliasingCount;
    // The texts of a mail's report panel.
    static constexpr const char* kMailSending = "Mail Gönderiliyor...";
    static constexpr const char* kMailSent = "Mail Başarıyla Gönderildi.";
    static constexpr const char* kMailCheckAddress = "Lütfen Mail Adresini Kontrol Ediniz.";
    static constexpr const char* kMailNoFabrics = "Listelenecek Doku Bulunamadı.";
    static constexpr const char* kMailNoInternet = "Lütfen İnternet Bağlantınızı Kontrol Ediniz.";
    static constexpr const char* kMailFailed = "Mail Gönderilemedi: ";

    void ApplicationQuit();
    void CloseApplicationExitPanel();
    void YesToQuitApplication();
    void NoToQuitApplication();
    void LogMeOut();
    void OpenLanguageScene();
    void PlayVideo();
    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void OpenLanguagePanel();
    void CloseLanguagePanel();
    void OpenLightingPanel();
    void CloseLightingPanel();
    void ApplyLightingValues();
    void ChangeLightingText();
    void DefaultLightingSettings();
    void ChangeLightingColor();
    // The lights take the colour of LightColorRawImg.
    void ApplyLightingColor();
    // increase: one step up (0, 2, 4, 8), else one step down.
    void AntiAliasing(bool increase);
    void ChangeMovementSpeed();
    void ToggleShadow(bool on);
    // On: the pairs of layers 0..24 (without 10) as at start-up; off: all ignored.
    void ToggleCollision(bool on);
    void OpenSaveOptionPanel();
    void CloseSaveOptionPanel();
    void OpenSpecialSavePanel();
    void CloseSpecialSavePanel();
    // The report panel shows "sending", then the outcome once the server answered.
    void SendMail();
    void SendMailOffer();
    void SendMailOfferNow();
    platform::Routine<> SendMailOfferFresh(platform::Ref<OfferSystem> offer);
    void CloseMailSendReportPanel();
    void CloseMailSendReportPanelOffer();
    void OpenShowAndHidePanel();
    void CloseShowAndHidePanel();
    void TakePhotoFromDeviceCamera();
    void ToggleCameraConfiguration(platform::GameObject* button);
    void OpenObjectsTexturesPanel();
    // Hides the fabric panel, destroys its items and empties the fabric list.
    void CloseObjectsTexturesPanel();
    // The last mail begun here, for callers that wait for its outcome.
    std::shared_ptr<platform::MailSend> LastMailSend;

    // Texture drag: the floating preview of a card, and what the release does with it.
    void TexturePreview(platform::GameObject* card);
    // The drop rules: the surface under the pointer takes the carried material when its
    // layer accepts the dragged card's kind or swatch card.
    void DropTexture(platform::Vector2 pointer);
    void applyTexture(const platform::RaycastHit& hit);
    // Converts the target's material(s), keeps their look records and records the change.
    void ApplySelectedTexture(platform::GameObject* target, std::shared_ptr<platform::Material> source,
                              class TextureProperties* record);
    // A texture holder filled from the store's texture tree for a saved code: the package
    // name of an entry, or what earlier saves wrote, its texture code or swatch-card code.
    // A code no entry knows is kept as the holder's package name.
    static platform::GameObject* GetTexture(const std::string& code);
    // The store's texture entry for a saved code as GetTexture reads it, or null.
    static class MorvelaTreeNode* FindSavedTexture(const std::string& code);
    // Re-tiles a resized wall product along the resized axis by the size ratio.
    void ChangeObjectTailingProperties(platform::GameObject* product);
    void RotateFloor();
    // Source pixel (row y, column x) goes to index x * h + (h - 1 - y).
    static std::vector<platform::Color32> rotateTextureGrid(const std::vector<platform::Color32>& pixels, int w, int h);
    void SetSliderValueText();
    void SetSliderXValueText();
    void SetSliderYValueText();
    void SetUseTilingToggle();
    void PickMaterialSelectedObject(platform::GameObject* button);
    platform::Routine<> GetMaterial();
    void ClearPickMaterial();

    // Side panel.
    void CloseRightPanel();
    void SwitchButtons();
    void SetRightPanelToObjects();
    void SetRightPanelToTextures();
    void SetRightPanelToScenes();
    void SetRightPanelToColorPalette(bool Lighting);
    void ChangeCategory();
    void SelectedButton();
    void SetRightPanelToDefaults();
    void BackCategoryTexture();
    void BackCategoryObject();
    void BackCategoryOtherObject();
    // Tree searches into the texture, product and accessory lists.
    void SearchTexture(platform::Text* searchCriteria);
    void SearchObject(platform::Text* searchCriteria);
    void SearchOtherObject(platform::Text* searchCriteria);
    // Both present and toCheck within source, letter case ignored by the current culture.
    static bool ContainsCaseInsensitive(const std::optional<std::string>& source,
                                        const std::optional<std::string>& toCheck);
    void OpenFullScreenLibrary();
    void SortProductsBy_KIOSMod();
    void SortTexturesBy_KIOSMod();
    void SortOtherItemsBy_KIOSMod();
    void SearchSelectedFullLibrary();
    // The loading overlay's cancel: stops the download it shows and hides it.
    void CancelDownloading();
    void CloseDetailPanel();
    void CheckForUpdate();

    // Actions on the selected product.
    void perspectiveButton();
    void DeleteObject();
    void DestroyObject(platform::GameObject* Obj);
    void RemoveFromGroupedObject(platform::GameObject* Parent, const std::string& ProductCode);
    // 0 turns by +45 degrees, any other value by -45.
    void Rotate90(std::int32_t direction);
    void OpenHowToUsePanel();
    void CloseHowToUsePanel();
    void InfoPanelHandler(bool Movement);
    void DetailedInfoPanel();
    void CloseObjectDetailPanel();
    void OpenAnimations();
    void CloseAnimations();
    void CloseColidedObjectPanel();
    void DeleteColidedObject();
    void ChangeCollidedObjectPanel(bool SimpleView);
    void ChangeButtonIcons(bool Inside);
    void ChangeButtonIconsY(bool Inside);
    void CloseGroupAndCopyPanel();

    // Resize mode.
    void SizeChangeModFunction(platform::GameObject* pressedButton);
    void DeactivateSizeChange();


    // Photo background, wall moving, free camera, hidden walls, room shapes.
    void ActivateBackground();
    // Enters the mode at the present view with the photo locked; nothing while in it.
    void ChangePosition();
    // Transparent room with the painter button (locked) or grid look (unlocked); the
    // orbit camera's own lock is its callers' business.
    void LockUnlockImage();
    void DeactivateBackground();
    void deactivateLoadPositionButton();
    void activateLoadPositionButton();
    void Visible3DWallMovement();
    void UnVisible3DWallMovement();
    void Convert2Dto3DBackgroundMode();
    void Convert3Dto2DBackgroundMode();
    void Activate3DWallMovement();
    void Deactivate3DWallMovement();
    void FreeCameraModeActivate();
    void FreeCameraModeDisable();
    // The button tints itself; without one (the kiosk start) no tint is written.
    void HideWalls(platform::GameObject* button);
    void OpenRectengularRoomPanel();
    void CloseRectengularRoomPanel();
    void OpenLRoomPanel();
    void CloseLRoomPanel();
    void ChangeRoomPanels();
    void CloseRoomPanels();
    void OpenRoomCreatePanel();
    void BackToRoomCreate();
    // Showcase switch: the question, then the chosen template replaces the shown scene.
    void OpenAreYouSurePanel(std::shared_ptr<platform::GameObject> sceneTemplate);
    void CloseAreYouSurePanel();
    void ChangeScene();

    // ---- Placing products and handing textures over ----
    // One showing of the loading overlay for one download; its cancel stops that
    // download only.
    struct DownloadToken {
        bool cancelled = false;
    };
    // Shows LoadingPanel for a new download.
    std::shared_ptr<DownloadToken> OpenLoadingSession();
    // Hides LoadingPanel once no download shows it any more.
    void CloseLoadingSession(const std::shared_ptr<DownloadToken>& token);
    // The overlay's cancel button: stops the download shown last; with none showing it
    // changes nothing, so it can never fail a later download.
    void CancelDownloadPressed();
    // A press on a product card: starts the card record's download and placing.
    void InstantiateObject(ObjectProperties* card);
    void OpenRightPanel();
    void SetRightPanelToOtherObjects();
    void CloseFullScreenLibrary();
    void OpenInstantiatePanel();
    void CloseInstantiatePanel();
    void OpenColidedObjectPanel();
    // The bump value of material conversions: the "BumpValue" field's number, -1 (a
    // material's own) when it is missing or empty. ReadBumpValue gives none for a text
    // that is not a number, and a drop then changes nothing.
    float ChangeBumpValue() const { return ReadBumpValue().value_or(-1); }
    std::optional<float> ReadBumpValue() const;
    void SetBumpValue(float value) { bumpValue_ = value; }
    // A texture's material becomes the carried material of the texture drag.
    void ClickTexture(std::shared_ptr<platform::Material> material);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    enum class CatalogList { Texture, Object, OtherObject };
    void BackCategory(CatalogList list);
    void Search(CatalogList list, platform::Text* searchCriteria);
    void FillFullScreenCatalog(platform::GameObject* catalog, platform::GameObject* source, bool products);
    void ShowSubPanel(platform::GameObject* shown);
    std::vector<std::shared_ptr<DownloadToken>> loadingSessions_;
    float bumpValue_ = -1;
    void Layout();
    void PickWall();
    void ReleasePointer();
    TBOrbit* Orbit() const;
    void GridLook(bool saveLooks);
    void RestoreLooks();
    // The walls root that outlives this frame: a rebuild's old root, destroyed this frame,
    // is still found by name first until the frame ends.
    static platform::GameObject* WallsRoot();
    void ShowSaveResult(const char* turkish, const char* english);
    platform::Routine<> ActivateBackgroundDelayed();
    platform::Routine<> PositioningRoom();
    platform::Routine<> FreeCameraModDelayActive();
    platform::Routine<> SendMailRoutine(bool offer);

    bool sizeChangeMod_ = false;
    // The selected product's size when the resize mode started.
    std::optional<IntVector> sizeBeforeResize_;
    void SetPickedLook(platform::GameObject* button, const std::shared_ptr<platform::Material>& picked);
};
