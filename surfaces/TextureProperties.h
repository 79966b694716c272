#pragma once
// The texture record carried by every texture card and texture holder, and the look
// record of a part whose material or colour was changed. The record downloads its
// material package and applies the material to walls, floors and product parts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/json/RecordTable.h"
#include "platform/assets/AssetPackage.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

// The surfaces a texture is meant for.
enum class DokuEnum : std::int32_t {
    Hepsi = 0,
    Duvar = 1,
    Zemin = 2,
    Nesne = 3,
    Kapi = 4,
    Pencere = 5,
};

class TextureProperties : public platform::Component {
    PLATFORM_COMPONENT(TextureProperties)
public:
    TextureProperties() = default;
    TextureProperties(const TextureProperties&) = default;

    std::optional<std::string> enAltKategorisi;
    // The texture's material, from its package or set in the scene.
    std::shared_ptr<platform::Material> material;
    // The card's preview picture, or the main texture of the loaded material.
    std::shared_ptr<platform::Texture2D> kumas;
    // Seconds the package download may take.
    float timeout = 20;
    // The material is part of the application: no package is read.
    bool InGameTexture = false;
    std::optional<std::string> markaAdi;
    std::optional<std::string> Sezon;
    // Swatch-card code, matched against the fabric lists of product parts.
    std::optional<std::string> KartelaKodu;
    std::optional<std::string> MalzemeKodu;
    std::optional<std::string> MalzemeAdi;
    std::optional<std::string> Kullanim;
    std::optional<std::string> KumasTipi;
    std::optional<std::string> Renk;
    std::optional<std::string> En;
    std::optional<std::string> icerik;
    std::optional<std::string> YikamaBilgisi;
    std::optional<std::string> serisi;
    std::optional<std::string> dokuAdi;
    // Texture code; the key of the "cached" mark.
    std::optional<std::string> kodu;
    std::optional<std::string> turu;
    std::optional<std::string> aciklamasi;
    std::optional<std::string> urunSayfaURL;
    float defaultTilingDegeri = 0;
    bool useTilingToggle = false;
    // The card is active in the catalog lists.
    bool isActiveMine = false;
    // The preview picture is still to be loaded.
    bool DownloadPreview = false;
    // Material package: a package name, or a whole address when it contains "http".
    std::optional<std::string> MaterialAddress;
    std::optional<std::string> PreviewURL;
    std::optional<std::string> Kartela;
    std::optional<std::string> Malzeme;
    std::optional<std::string> MalzemeKisaMetin;
    std::optional<std::string> DesenTarzi;
    std::optional<std::string> Etiket;
    std::optional<std::string> rengi;
    // Package version for the versioned package cache.
    std::int32_t Version = 0;
    DokuEnum Dokular = DokuEnum::Hepsi;
    platform::Ref<platform::GameObject> CachedMaterial;
    // Seconds a card must stay on screen before its preview loads.
    float TimeToDownload = 0.75f;
    float Timer = 0;
    std::int32_t Kategori = 0;

    // The package address of MaterialAddress, or "" when it may not be used.
    std::string PackageAddress() const;
    // Shows the loading panel (with its progress and cancel) while the package loads.
    void CheckTextureIsDownloaded();
    // The same download, without the loading panel.
    void DownloadTexture();
    platform::Routine<> DownloadAndCache(bool showLoadingPanel = true);
    // Puts the preview picture of id on the item's child "Texture" and makes it the
    // item's kumas: from the device when kept there, else from the preview address.
    void DownloadPreviewImage(std::string id, platform::GameObject* item);
    platform::Routine<> DownloadPreviewImageCoroutine(std::string id, platform::Ref<platform::GameObject> item);
    // Applies the material at once when it is loaded or the package cached; otherwise
    // waits for the download as the waiting form does.
    void DownloadApplySelectedTextureToObject(platform::GameObject* target);
    platform::Routine<> DownloadApplySelectedTextureToObjectCoroutine(platform::GameObject* target);
    void ApplyTexture(platform::GameObject* target, const std::shared_ptr<platform::Material>& mat);
    // Opens the detail panel "TextureDetailPanel" on this record, then downloads its package.
    void OpenTextureDetailPanel();
    // Opens the texture's product page in the browser.
    void GoToURL();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    // A card that stays in the visible band for TimeToDownload loads its preview once.
    void FixedUpdate() override;

    static const platform::json::RecordTable<TextureProperties>& JsonFields();

private:
    void TakeMaterials(const platform::AssetPackage& package);
};

// What was put on a wall, floor or product part.
class MaterialChanged : public platform::Component {
    PLATFORM_COMPONENT(MaterialChanged)
public:
    // Texture code, swatch-card code, material name, or "WallTexture" for an imported picture.
    std::optional<std::string> materialURL;
    std::optional<std::string> objectCode;
    std::optional<std::string> objectPart;
    // Changed by the user: the design save keeps such parts.
    bool Changed = false;
    // A colour put on the part, each channel the decimal text of a byte; absent until then.
    std::optional<std::string> colorStringRed;
    std::optional<std::string> colorStringGreen;
    std::optional<std::string> colorStringBlue;
    // Bytes of an imported picture put on a wall.
    std::optional<std::vector<std::uint8_t>> WallImageCode;
};

// Per-language texts of a texture card; one component type per language.
struct TextureCardTexts {
    std::optional<std::string> serisi;
    std::optional<std::string> dokuAdi;
    std::optional<std::string> kodu;
    std::optional<std::string> rengi;
    std::optional<std::string> turu;
    std::optional<std::string> aciklamasi;
};

class TexturePropertiesEN : public platform::Component, public TextureCardTexts {
    PLATFORM_COMPONENT(TexturePropertiesEN)
public:
    static const platform::json::RecordTable<TexturePropertiesEN>& JsonFields();
};

class TexturePropertiesDE : public platform::Component, public TextureCardTexts {
    PLATFORM_COMPONENT(TexturePropertiesDE)
public:
    static const platform::json::RecordTable<TexturePropertiesDE>& JsonFields();
};

class TexturePropertiesRU : public platform::Component, public TextureCardTexts {
    PLATFORM_COMPONENT(TexturePropertiesRU)
public:
    static const platform::json::RecordTable<TexturePropertiesRU>& JsonFields();
};
