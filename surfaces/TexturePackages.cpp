// Texture records: their fallbacks and cached mark, the material package download, and
// applying the material to a wall, the floor or a product part.
#include <cmath>

#include "catalog/MorvelaConfiguration.h"
#include "catalog/PreviewCache.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::Ref;

namespace {

const platform::Color kCachedColour(0.96862745f, 0.57254905f, 0.11372549f, 1);

::GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
}

// Replaces only a text that is present but empty; an absent one stays absent. With from holding
// "A12", a text of "" becomes "A12", while nullopt stays nullopt.
void Fallback(std::optional<std::string>& text, const std::optional<std::string>& from) {
    if (text && text->empty()) text = from;
}

// Gives -1 when there is no GUIScript to ask, so a material can still be applied without the
// design screen.
float Bump() {
    ::GUIScript* g = Gui();
    return g ? g->ChangeBumpValue() : -1;
}

}  // namespace

// Fills empty display fields from their alternative fields. The kodu settled here matters beyond
// display: it is the key under which the "cached" mark is read and written.
void TextureProperties::Awake() {
    Fallback(Kartela, KartelaKodu);
    Fallback(kodu, MalzemeKodu);
    Fallback(MalzemeKisaMetin, MalzemeAdi);
    Fallback(rengi, Renk);
    Fallback(dokuAdi, MalzemeAdi);
    Fallback(turu, KumasTipi);
}

void TextureProperties::Start() {
    isActiveMine = true;
    // A card's button opens its detail panel.
    if (auto* button = gameObject()->GetComponentInChildren<platform::Button>(true)) {
        // The listener holds a Ref, not this, because the button may still be pressed after the
        // record is gone.
        platform::Ref<TextureProperties> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OpenTextureDetailPanel();
        });
    }
}

// Restores the colour that a finished download gives the card's name, from the mark stored under
// kodu. Only direct children called "textureName" are looked at.
void TextureProperties::OnEnable() {
    if (!kodu || platform::StoredSettings::Instance().GetString(*kodu) != "cached") return;
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->GetChild(i)->gameObject();
        if (child->name() == "textureName")
            if (auto* t = child->GetComponent<platform::Text>()) t->color = kCachedColour;
    }
}

std::string TextureProperties::PackageAddress() const {
    const std::string a = MaterialAddress.value_or("");
    if (a.find("http") != std::string::npos)
        return a.starts_with("http://") || a.starts_with("https://") ? a : std::string();
    // Separators and ".." are refused so that a name can only add a single path segment below the
    // download location.
    if (a.empty() || a.find('/') != std::string::npos || a.find('\\') != std::string::npos ||
        a.find("..") != std::string::npos)
        return {};
    return Assets::MorvelaConfiguration::ASSETBUNDLE_TEXTURE_DOWNLOAD_LOCATION() + a +
           Assets::MorvelaConfiguration::PackageSuffix;
}

// When a package holds several materials the last one wins; when it holds none the earlier
// material stays. kumas changes only if the material's main texture is a Texture2D, so a preview
// picture survives otherwise.
void TextureProperties::TakeMaterials(const platform::AssetPackage& package) {
    for (const auto& m : package.materials()) material = m;
    if (material)
        if (auto t = std::dynamic_pointer_cast<platform::Texture2D>(material->mainTexture())) kumas = t;
}

void TextureProperties::CheckTextureIsDownloaded() { StartRoutine(DownloadAndCache(true)); }

void TextureProperties::DownloadTexture() { StartRoutine(DownloadAndCache(false)); }

void TextureProperties::FixedUpdate() {
    if (!DownloadPreview) return;
    auto* rect = GetComponent<platform::RectTransform>();
    if (!rect) return;
    // The band is the height of the screen: the side panel's list stands higher than the
    // lowest 650 units, so a band that low would leave its first rows without pictures.
    const platform::Vector2 at = platform::RectTransformUtility::WorldToScreenPoint(
        nullptr, rect->TransformPoint(platform::Vector3(rect->rect().center())));
    // Leaving the band sets the timer back to zero, so the wait must be one unbroken stay; fast
    // scrolling past a card loads nothing.
    if (!(at.y > 0.f && at.y < static_cast<float>(platform::Camera::screenHeight()))) {
        Timer = 0;
        return;
    }
    Timer += platform::Engine::Current().fixedDeltaTime();
    // With the default 0.75 and a fixed step of 0.02 s, for example, 37 steps give 0.74 and the
    // 38th, at 0.76, starts the load.
    if (Timer <= TimeToDownload) return;
    // Cleared before the load starts, so later steps don't start it again, even if the load fails.
    DownloadPreview = false;
    DownloadPreviewImage(PreviewURL.value_or(""), gameObject());
}

void TextureProperties::DownloadPreviewImage(std::string id, GameObject* item) {
    StartRoutine(DownloadPreviewImageCoroutine(std::move(id), Ref<GameObject>(item)));
}

platform::Routine<> TextureProperties::DownloadPreviewImageCoroutine(std::string id, Ref<GameObject> item) {
    co_await catalog::DownloadPreviewImage(id, item, [item](std::shared_ptr<platform::Texture2D> picture) {
        if (!item) return;
        // A loaded material's own picture stays: the fabric lists match parts by it.
        if (auto* r = item->GetComponent<TextureProperties>(); r && !r->material) r->kumas = std::move(picture);
    });
}

// Fetches the package, polling once per frame, then takes its materials, marks the card as cached
// and hands the material to GUIScript. Every way out must call close, or the loading session stays
// open.
platform::Routine<> TextureProperties::DownloadAndCache(bool showLoadingPanel) {
    ::GUIScript* gui = Gui();
    // The design screen may disappear while the routine is suspended, so later uses go through
    // this Ref and test it first.
    Ref<::GUIScript> guiRef(gui);
    // Without the panel there is no cancel button, so nothing can cancel the session.
    auto session = gui && showLoadingPanel ? gui->OpenLoadingSession() : std::make_shared<::GUIScript::DownloadToken>();
    auto close = [&] {
        if (guiRef && showLoadingPanel) guiRef->CloseLoadingSession(session);
    };
    const std::string address = PackageAddress();
    if (address.empty()) {
        close();
        platform::Log::Warning("Doku paketinin adresi kullanılamaz: " + MaterialAddress.value_or(""));
        co_return;
    }
    auto fetch = platform::AssetCache::Get().Fetch(address, Version);
    float elapsed = 0;
    // An in-game texture starts as failed: the loop is skipped, the fetch is aborted and the
    // session closed without a message.
    bool failed = InGameTexture;
    while (!failed && !fetch->IsDone()) {
        if (showLoadingPanel && guiRef && guiRef->LoadingPanel)
            if (platform::Transform* p = guiRef->LoadingPanel->transform()->Find("LoadingProcess"))
                if (auto* t = p->gameObject()->GetComponent<platform::Text>())
                    t->text = "%" + std::to_string(static_cast<int>(std::nearbyint(fetch->Progress() * 100)));
        // The limit is measured in summed frame times. Running out of time and cancelling both end
        // quietly: no warning, no cached mark and no ClickTexture.
        if (elapsed > timeout) {
            failed = true;
            break;
        }
        elapsed += platform::Engine::Current().deltaTime();
        if (session->cancelled) {
            failed = true;
            break;
        }
        co_await platform::WaitForNextFrame{};
    }
    if (failed) {
        fetch->Abort();
        close();
        co_return;
    }
    if (!fetch->Error().empty()) {
        close();
        // An error text containing "already" is not treated as a failure: materials are taken from
        // the package if the fetch has one, and the material is passed on without writing the
        // cached mark.
        if (fetch->Error().find("already") != std::string::npos) {
            if (fetch->Package()) TakeMaterials(*fetch->Package());
            if (guiRef) guiRef->ClickTexture(material);
        } else {
            std::string error = fetch->Error();
            if (guiRef && guiRef->NoInternetConnection) guiRef->NoInternetConnection->SetActive(true);
            // The connection notice stays up for three seconds. The design screen can go away
            // meanwhile, hence the second test of guiRef.
            co_await platform::WaitForSeconds{3};
            if (guiRef && guiRef->NoInternetConnection) guiRef->NoInternetConnection->SetActive(false);
            platform::Log::Warning(error);
        }
        co_return;
    }
    if (auto package = fetch->Package()) {
        // The materials must be taken before the package is unloaded; the record then keeps them
        // through its own shared pointers.
        TakeMaterials(*package);
        package->Unload(false);
        platform::AssetCache::CollectGarbage();
    }
    fetch.reset();
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->GetChild(i)->gameObject();
        // The mark is stored inside this loop, so only a card with a "textureName" child is
        // remembered as cached.
        if (child->name() != "textureName") continue;
        if (auto* t = child->GetComponent<platform::Text>()) t->color = kCachedColour;
        platform::StoredSettings::Instance().SetString(kodu.value_or(""), "cached");
        platform::StoredSettings::Instance().Save();
    }
    if (guiRef) guiRef->ClickTexture(material);
    close();
}

// Changes each direct child that has a renderer, and the target itself when it is a wall, has
// "floor" in its name or has no children. A product part with two rendered children thus changes
// those two only, while a wall with the same children changes all three. The enclosing product, if
// there is one, takes MaterialAddress as its rengi.
void TextureProperties::ApplyTexture(GameObject* target, const std::shared_ptr<platform::Material>& mat) {
    if (!target || !mat) return;
    if (auto* product = target->GetComponentInParent<ObjectProperties>(true))
        product->rengi = MaterialAddress;
    platform::Transform* t = target->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (child->GetComponent<platform::Renderer>()) MaterialConvertion::ChangeMaterial(child, mat, Bump());
    }
    if (target->CompareTag("Wall") || target->name().find("floor") != std::string::npos || t->childCount() == 0)
        MaterialConvertion::ChangeMaterial(target, mat, Bump());
}

// Applies at once when the material is held, in-game or in a loaded package. This immediate path
// leaves MaterialChanged alone; the waiting form writes it.
void TextureProperties::DownloadApplySelectedTextureToObject(GameObject* target) {
    if (!InGameTexture && !material) {
        const std::string address = PackageAddress();
        auto loaded = address.empty() ? nullptr : platform::AssetCache::Get().FindLoaded(address);
        if (loaded) {
            TakeMaterials(*loaded);
        } else {
            // Not in memory: the package may still be on its way, so wait for it.
            StartRoutine(DownloadApplySelectedTextureToObjectCoroutine(target));
            return;
        }
    }
    ApplyTexture(target, material);
    if (::GUIScript* gui = Gui()) {
        gui->ClickTexture(material);
        if (gui->LoadingPanel) gui->LoadingPanel->SetActive(false);
    }
}

platform::Routine<> TextureProperties::DownloadApplySelectedTextureToObjectCoroutine(GameObject* targetObject) {
    // The target may be destroyed during the download, so the raw pointer is turned into a Ref
    // before the first wait.
    Ref<GameObject> target(targetObject);
    if (!InGameTexture) {
        const std::string address = PackageAddress();
        if (address.empty()) {
            platform::Log::Warning("Doku paketinin adresi kullanılamaz: " + MaterialAddress.value_or(""));
            co_return;
        }
        auto fetch = platform::AssetCache::Get().Fetch(address, Version);
        // Unlike DownloadAndCache, this wait has no time limit, progress text or cancel check of
        // its own.
        co_await fetch;
        // After a failure other than "already" the routine still goes on, and applies a material
        // only if the record has gained one by then.
        if (!fetch->Error().empty()) {
            if (fetch->Error().find("already") != std::string::npos) {
                if (fetch->Package()) TakeMaterials(*fetch->Package());
            } else {
                platform::Log::Warning(fetch->Error());
            }
        } else if (auto package = fetch->Package()) {
            TakeMaterials(*package);
            package->Unload(false);
        }
    }
    if (!target || !material) co_return;
    ApplyTexture(target.get(), material);
    auto* changed = target->GetComponent<MaterialChanged>();
    if (!changed) changed = target->AddComponent<MaterialChanged>();
    // The one code a look is stored under: the package name, as the drop records it.
    changed->materialURL = MaterialAddress;
    if (::GUIScript* gui = Gui()) {
        gui->ClickTexture(material);
        if (gui->LoadingPanel) gui->LoadingPanel->SetActive(false);
    }
}
