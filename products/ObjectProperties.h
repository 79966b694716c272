#pragma once
// The product record: carried by every catalog card, by the model of each downloaded
// product package and by every placed product; OnWall is its wall-mounted form.
// Texts may be empty or absent, every field starts at zero, false or absent unless it
// says otherwise. Downloading and placing run as routines on the card's record.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/gestures/Gesture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/data/Decimal.h"
#include "platform/gestures/GestureRecognizer.h"
#include "platform/json/RecordTable.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace Assets::HOQIntegration::DataModel {
struct Product;
}

class ObjectProperties : public platform::Component {
    PLATFORM_COMPONENT(ObjectProperties)
public:
    ObjectProperties() = default;
    ObjectProperties(const ObjectProperties&) = default;

    // Seconds a model package download may take.
    float timeout = 20;
    std::optional<std::string> enAltKategorisi;
    // Preview picture of the card, copied to the model.
    std::shared_ptr<platform::Texture2D> onizlemesi;
    // Display name.
    std::optional<std::string> objeninIsmi;
    // Random 0..9999 as text, appended to the entry's name to name a placed copy.
    std::optional<std::string> UniqueID;
    // On a catalog card: the model taken from the downloaded package. Absent on models
    // and placed products.
    platform::Ref<platform::GameObject> objeninKendisi;
    std::optional<std::string> markaAdi;
    std::optional<std::string> model;
    // Product code: the catalog node's ID.
    std::optional<std::string> kodu;
    // Code of the texture last applied to the product.
    std::optional<std::string> rengi;
    // Product type text; for a saved floor product the backend id of its design object.
    std::optional<std::string> turu;
    // Layer code: "0".."5" for the visibility filters, "resim" for a picture.
    std::optional<std::string> Layer;
    std::optional<std::string> aciklamasi;
    // Model package: a whole address when it contains "http", else a package name.
    std::optional<std::string> urunSayfaURL;
    // Product links from the backend's product (url1, url2); opened by the detail panel.
    std::optional<std::string> URL1;
    std::optional<std::string> URL2;
    // A saved wall product's design object id on the backend: kept apart from URL1 so that
    // the product information never overwrites it. Design load and save read and write it.
    std::optional<std::string> WallDesignObjectId;
    // The product's own fabric list.
    bool objeyeAitKumaslarFiltresi = false;
    bool objeyeAitKumaslarYeniSistemAktif = false;
    std::optional<std::string> objeyeAitKumaslarVirgul;
    std::optional<std::vector<std::string>> objeyeAitKumaslar;
    // Fabric lists of the product's fabric slots 0 to 9 (parts on layers 11 to 20).
    std::optional<std::string> kumasAtilabilir_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir1_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir2_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir3_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir4_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir5_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir6_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir7_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir8_KumasIsımleri;
    std::optional<std::string> kumasAtilabilir9_KumasIsımleri;
    // Taken into offers.
    bool teklifeDahilEdilecekMi = false;
    // Unit price in currencyCode.
    float birimFiyat = 0;
    // Price slots; fiyat1 holds the backend's sales price.
    float fiyat1 = 0;
    float fiyat2 = 0;
    float fiyat3 = 0;
    float fiyat4 = 0;
    float fiyat5 = 0;
    std::optional<std::string> currencyCode;
    // The backend's exact list and sales prices beside birimFiyat and fiyat1 (which keep
    // only 7 digits); absent until a backend product filled the record.
    std::optional<platform::Decimal> Price;
    std::optional<platform::Decimal> SalesPrice;
    bool downloadable = false;
    std::optional<std::string> SalesType;
    bool offerActive = false;
    // The list that takes the catalog cards found inside a model package.
    platform::Ref<platform::GameObject> textureContentGO;
    platform::Ref<platform::GameObject> objectContentGO;
    platform::Ref<platform::GameObject> sceneContentGO;
    // Starting to place it opens the group-and-copy panel.
    bool Gruplanabilir = false;
    // The copy most recently placed from this entry.
    platform::Ref<platform::GameObject> gameobj;
    std::optional<std::string> kategoriID;
    float indirimOrani = 0;
    float ölçüler = 0;
    // Size in centimetres: width, height, depth.
    float ölçüx = 0;
    float ölçüy = 0;
    float ölçüz = 0;
    // Backend product id.
    std::int32_t ProductId = 0;
    std::optional<std::string> kisaAciklama;
    float agirlik = 0;
    std::optional<std::string> sonKullanimTarihi;
    // The placement panel shows the product-information error.
    bool error = false;
    // Taps may select the product.
    bool selectable = true;
    // The pointer-event component on the card's "Texture" child.
    platform::Ref<platform::EventTrigger> trigger;
    // The product has a projector-shadow child, at ChildIndex.
    bool ShadowedObject = false;
    // Keep the tapped height instead of standing on the floor.
    bool PlaceToPoint = false;
    std::int32_t ChildIndex = 0;
    // Position of a member inside a ready-made product group.
    std::int32_t GroupedObjectIndex = 0;
    // Augmented-reality marker number.
    std::int32_t MarkerID = 0;
    // The model is a ready-made product group of the members GroupedObjects.
    bool GroupedObject = false;
    // Placed without a login, so without product information.
    bool GuestUser = false;
    std::optional<std::vector<std::string>> GroupedObjects;
    // The design controller on "SCRIPTS" (typed by the editor, which owns it).
    platform::Ref<platform::Component> GUIScript;
    // Package version for the versioned package cache.
    std::int32_t Version = 0;
    // The preview picture is still to be fetched.
    bool DownloadPreview = false;
    std::optional<std::string> PreviewURL;
    // Identity kept by the undo commands.
    std::int32_t ObjectID = 0;
    // Tells placed products apart where several share one ObjectID: a new number at every
    // start (copies included); the history gives a re-created product its old number.
    // Device-only: never in a record table.
    std::uint64_t InstanceId = 0;
    static std::uint64_t NextInstanceId();
    // Gives this record its own number unless it already has one (a copy's is its source's).
    std::uint64_t EnsureInstanceId();
    void AdoptInstanceId(std::uint64_t id) {
        InstanceId = id;
        idOwner_ = this;
    }
    // Ray mask of tap-to-place.
    platform::LayerMask icerdekiLayerlar;
    // Divisor of the wall push-out step.
    float colSize = 3;
    // Placement state.
    bool positioned = false;
    bool outsideRoom = false;
    bool collided = false;

    std::string GetLayer() const { return Layer.value_or(""); }

    // Loads the card's model package (or, in the offer scene, looks the product up) and
    // places the product. The argument is not used: the routine works on this record.
    void DownloadObject(ObjectProperties* ignored = nullptr);
    platform::Routine<> DownloadAndCache();
    // Places objProperty's model as the open scene places products.
    void InstantiateObject(ObjectProperties* objProperty);
    platform::Routine<> InstantiatePoint(ObjectProperties* objProperty);
    platform::Routine<> InstantiateObjectARMode(ObjectProperties* objProperty);
    // The timed placement check of gameobj.
    platform::Routine<> CheckForCollision();

    // Refreshes the record from the backend's product of its code (description, prices,
    // links, layer, short text, currency, id, preview address, sizes, sales type); ends
    // without a change when there is no login, on a transport error or an empty reply.
    platform::Routine<> ExternalSystemConnectionGameObject();
    // The fields a backend product gives an offer record; the name and code only when
    // asked, the preview address only with withPreview.
    void FillFromProduct(const Assets::HOQIntegration::DataModel::Product& p, bool withNameAndCode, bool withPreview);

    // ---- Product information from the backend and the detail panel ----
    // The details button: the routine below with details on.
    void OpenObjectDetailsPanelFromExternalSystem();
    // Details on: fills this record (the model's record only its sales price and type),
    // fetches the preview picture and opens the detail panel, showing the store's upload
    // panel meanwhile. Details off (place mode): fills this record and the model's, then
    // places the product, also after an error or without a login (then as a guest).
    platform::Routine<> ExternalSystemConnection(bool ObjectDetails);
    void FetchDataFromExternalSystem();
    // Fills this record and, when there is one, the model's; nothing without a login.
    platform::Routine<> ExternalSystemConnectionOnlyDataSync();
    // The offer screen's add: the search message meanwhile, then the offer line.
    platform::Routine<> OfferSceneExternalSystemConnection();
    // Fills and shows "ObjectsDetailPanel" from this record.
    void OpenObjectsDetailPanel();
    // An empty address does nothing; else onizlemesi becomes the downloaded picture.
    platform::Routine<> GetPreviewImage(std::string url);
    // The preview of id on instantGO's child "Texture" and in its record, via the device cache.
    platform::Routine<> DownloadPreviewImageCoroutine(std::string id, platform::Ref<platform::GameObject> instantGO);
    void GoToURL();
    void GoToURL2();
    // The backend product's fields as the information routines write them: the texts,
    // prices, links, layer, currency and id; the sizes; the sales price and type.
    void FillInformation(const Assets::HOQIntegration::DataModel::Product& p);
    void FillInformationSizes(const Assets::HOQIntegration::DataModel::Product& p);
    void FillInformationSales(const Assets::HOQIntegration::DataModel::Product& p);
    // The lazy card preview: once the card's lower-left corner is inside the list band.
    void FixedUpdate() override;

    // Fills a model's record from this catalog entry's record.
    void CopyEntryToModel(platform::GameObject& model) const;
    // Width, height and depth in centimetres from the backend's "120.5x80x45", read in
    // the invariant culture. False (fields before the bad piece set) when a piece is
    // missing or no number.
    bool ReadDimensions(std::string_view text);
    // Sizes from the model's box collider (x and z crosswise), for an empty dimension text.
    void SizesFromCollider();
    // The model package address of urunSayfaURL, or "" when it may not be used: a whole
    // address only with http or https, a package name only when it is a plain name.
    std::string PackageAddress() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Every physics step of a trigger contact, its first (the engine's enter) included.
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerStay(platform::Collider& other) override;

    static const platform::json::RecordTable<ObjectProperties>& JsonFields();

private:
    // The package's model lives outside the scene: the card keeps it alive.
    std::shared_ptr<platform::GameObject> modelHold_;
    bool startedWall_ = false;
    // Copied along with the record, so a copy sees its source here and takes a new number.
    const ObjectProperties* idOwner_ = nullptr;
    // The placement check moved the copy from layer 8 to 21.
    bool movedTo21_ = false;
    void HandOver(platform::GameObject& other);
};

// What a wall-mounted product needs of the room shell that holds it.
class WallHost {
public:
    virtual ~WallHost() = default;
    virtual void AddOnWall(class OnWall* product) = 0;
    virtual void RemoveFromWall(class OnWall* product) = 0;
    virtual platform::Ray PlacingRay() const = 0;
    // Room height in metres.
    virtual float RoomHeight() const = 0;
    virtual platform::Event<>& WallsRebuilt() = 0;
};

// A wall-mounted product or opening.
class OnWall : public ObjectProperties, public platform::IGestureMessageHandler {
    PLATFORM_COMPONENT(OnWall)
public:
    OnWall() = default;
    OnWall(const OnWall&) = default;

    platform::Vector3 position;
    std::int32_t ElementId = 0;
    // Current width (along the wall), height and depth in metres.
    platform::Vector3 size;
    // Size of the model at scale 1, in metres.
    platform::Vector3 originalSize;
    // An opening: cuts the wall behind it.
    bool needHole = false;
    // The wall pieces below and above an opening.
    std::array<platform::Ref<platform::GameObject>, 2> extraStaff;
    // Layers of the room's wall boxes.
    platform::LayerMask wallLayer;
    bool dragging = false;
    // The room shell the product belongs to (typed by the room model, which owns it).
    platform::Ref<platform::Component> app;
    // Labels of the four free distances.
    platform::Ref<platform::Text> distanceToLeft;
    platform::Ref<platform::Text> distanceToDown;
    platform::Ref<platform::Text> distanceToRight;
    platform::Ref<platform::Text> distanceToUp;
    // Dragging works only while this object exists and is active.
    platform::Ref<platform::GameObject> Inside;
    // Input fields of the model.
    platform::Ref<platform::InputField> Width;
    platform::Ref<platform::InputField> height;
    // Renderers shown, and the renderers of the product and its descendants.
    bool rend = true;
    std::vector<platform::Ref<platform::MeshRenderer>> renders;
    // Collision boxes on, and the boxes of the product and its descendants.
    bool col = true;
    std::vector<platform::Ref<platform::BoxCollider>> colliders;
    // Stands on the floor: snapping keeps its bottom edge there.
    bool fromBot = false;
    // Free distances in centimetres: to the wall's left and right ends, floor, ceiling.
    std::int32_t l = 0;
    std::int32_t r = 0;
    std::int32_t d = 0;
    std::int32_t u = 0;
    // Whether l, r, d and u were measured: a distance without its label is never
    // computed and is unknown rather than 0.
    bool leftMeasured = false;
    bool rightMeasured = false;
    bool downMeasured = false;
    bool upMeasured = false;
    bool DraggingStarted = false;
    bool DragginEnded = false;
    // Local position and Euler angles at the start of the latest drag.
    platform::Vector3 FirstPosition;
    platform::Vector3 FirstRotation;
    platform::Vector3 hit;
    // Skip the snap and cut of the start-up step.
    bool ObjectRepeatingMode = false;
    // Touching another product; the selection clears it and deselection sets it.
    bool colliding = false;
    // Id of the finger that started the current drag.
    std::optional<int> draggingFinger;
    platform::Ref<platform::GestureRecognizer> gestureRecognizer;
    // Roll about the wall's normal in degrees, kept across re-snaps.
    float zAngle = 0;
    // Backend id of the product's saved design line; absent before its first save.
    std::optional<std::string> DesignLineId;

    // Shows or hides the product and switches its box colliders; the room shell writes
    // it every frame, so an unchanged value returns at once.
    void SetRendering(bool value);
    bool rendering() const { return rend; }
    // Switches the colliders of the product's direct children only.
    void SetColliding(bool value);
    std::int32_t GetDistenceToLeft() const { return l; }
    std::int32_t GetDistenceToRight() const { return r; }
    std::int32_t GetDistenceToDown() const { return d; }
    std::int32_t GetDistenceToUp() const { return u; }
    void SetDistanceToLeft(float cm);
    void SetDistanceToRight(float cm);
    void SetDistanceToDown(float cm);
    // cm: from the floor to the product's top.
    void SetDistanceToUp(float cm);
    void SetDistanceHorizontal(float widthChangeCm);
    bool GetFromBot() const { return fromBot; }
    void SetFromBot(bool value) { fromBot = value; }
    void SetWidth(float width);
    void SetHeight(float h);
    void recalculateSize();
    bool draging() const { return dragging; }
    void SetDraging(bool value);

    // Snaps onto the wall the ray hits, inside its span, between floor and ceiling.
    void Move(const platform::Ray& ray);
    // Cuts the opening into the wall behind, or removes the product when no wall wider
    // than itself is there.
    void Placed();
    // Closes the wall behind an opening again.
    void Taken();
    void JoinWallPieces(platform::GameObject* a, float wa, platform::GameObject* b, float wb);
    // Measures all four free distances from the wall behind the product, labels or not;
    // false when no wall is behind it.
    bool MeasureDistances();
    // The product's extent along its own width, height and depth, in metres.
    platform::Vector3 MeasuredSize() const;
    // Its size becomes what it shows, to the millimetre, whatever its package's size says.
    void TakeShownSize();
    void wallChanged();
    WallHost* Host() const;

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnGestureMessage(const std::string& eventName, platform::Gesture& gesture) override;

    static const platform::json::RecordTable<OnWall>& JsonFields();

private:
    bool partsCollected_ = false;
    bool subscribed_ = false;
    int wallsSubscription_ = 0;
    void ShowDistances(float halfW, float x, float lx, float halfH, float y, float h, bool flipped, bool all = false);
    // The wall box behind the product (the probe of Placed), or null.
    platform::Transform* WallBehind() const;
};

// Per-language texts of a product card delivered in a catalog package; one component
// type per language.
struct ProductCardTexts {
    std::optional<std::string> objeninIsmi;
    std::optional<std::string> kodu;
    std::optional<std::string> turu;
    std::optional<std::string> aciklamasi;
};

class ObjectPropertiesEN : public platform::Component, public ProductCardTexts {
    PLATFORM_COMPONENT(ObjectPropertiesEN)
public:
    static const platform::json::RecordTable<ObjectPropertiesEN>& JsonFields();
};

class ObjectPropertiesDE : public platform::Component, public ProductCardTexts {
    PLATFORM_COMPONENT(ObjectPropertiesDE)
public:
    static const platform::json::RecordTable<ObjectPropertiesDE>& JsonFields();
};

class ObjectPropertiesRU : public platform::Component, public ProductCardTexts {
    PLATFORM_COMPONENT(ObjectPropertiesRU)
public:
    static const platform::json::RecordTable<ObjectPropertiesRU>& JsonFields();
};
