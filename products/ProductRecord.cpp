// The product record's own steps: start, the picture's per-frame turn, destruction, the
// copy from a catalog entry to a package's model and the dimension text.
#include <cmath>

#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/culture/Culture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "products/ObjectProperties.h"

using platform::GameObject;

namespace {

// Folds both separators into one, so "K1;K2,K3" becomes "K1,K2,K3" and a later Split on the comma
// sees three codes.
std::string Commas(std::string s) {
    for (char& c : s)
        if (c == ';') c = ',';
    return s;
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result is never an empty list. The loop runs one step past the last character so that the
// end of the text closes the final piece.
std::vector<std::string> Split(const std::string& s, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == at) {
            parts.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    return parts;
}

// Accepts a bare name such as "sofa12" and refuses an empty one, "a/b" or "a..b", because
// PackageAddress glues the name straight onto the download location.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

// Runs for placed products and catalog cards alike. The first half settles the record's own data;
// the half after the button check applies only to objects that have buttons below them.
void ObjectProperties::Start() {
    EnsureInstanceId();
    // A unit price of 0 counts as not set and falls back to the first list price.
    if (birimFiyat == 0) birimFiyat = fiyat1;
    if (objeyeAitKumaslarVirgul && !objeyeAitKumaslarVirgul->empty())
        objeyeAitKumaslarVirgul = Commas(*objeyeAitKumaslarVirgul);
    // A placed group prepares its direct children's fabric lists here. Members without the
    // new-system flag keep the list they already have.
    if (gameObject()->CompareTag("SceneObject") && GroupedObject) {
        for (int i = 0; i < transform()->childCount(); ++i) {
            auto* member = transform()->GetChild(i)->gameObject()->GetComponent<ObjectProperties>();
            if (!member || !member->objeyeAitKumaslarYeniSistemAktif) continue;
            std::string text = Commas(member->objeyeAitKumaslarVirgul.value_or(""));
            member->objeyeAitKumaslarVirgul = text;
            member->objeyeAitKumaslar = Split(text, ',');
        }
    }
    if (GameObject* scripts = GameObject::Find("SCRIPTS")) GUIScript = scripts->GetComponent<::GUIScript>();
    offerActive = true;
    if (auto* body = GetComponent<platform::Rigidbody>()) body->SetFreezeRotation(true);

    auto buttons = gameObject()->GetComponentsInChildren<platform::Button>(true);
    // No buttons means this is not a card, so the press handling and preview below are skipped.
    if (buttons.empty()) return;
    // A catalog card.
    if (gameObject()->tag().find("Other") == std::string::npos) {
        if (Assets::ModuleConfiguration::OFFER_Scene) {
            buttons.front()->gameObject()->SetActive(false);
        } else {
            platform::Ref<ObjectProperties> self(this);
            // The listener can outlive the record, so it holds a Ref and tests it at the press
            // instead of capturing a bare this.
            buttons.front()->onClick.AddListener([self] {
                if (self) self->OpenObjectDetailsPanelFromExternalSystem();
            });
        }
    }
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->GetChild(i)->gameObject();
        if (child->name() == "Texture") {
            // The list that made the card has hooked its press to the same placing
            // already; a second entry would place the product twice.
            auto* listed = child->GetComponent<platform::EventTrigger>();
            if (!listed || listed->triggers.empty()) trigger = child->AddComponent<platform::EventTrigger>();
        } else if (child->name() == "Text")
            if (auto* t = child->GetComponent<platform::EventTrigger>()) platform::Object::Destroy(t);
    }
    // Set when the "Texture" child had no press entry yet. The press goes through the editor
    // script when Start found one on "SCRIPTS"; otherwise the record downloads its own model.
    if (trigger) {
        platform::Ref<ObjectProperties> self(this);
        trigger->AddEntry(platform::EventTriggerType::PointerClick, [self](platform::BaseEventData&) {
            if (!self) return;
            if (auto* gui = dynamic_cast<::GUIScript*>(self->GUIScript.get())) gui->InstantiateObject(self.get());
            else self->DownloadObject(self.get());
        });
    }
    if (onizlemesi)
        if (auto* raw = gameObject()->GetComponentInChildren<platform::RawImage>(true)) raw->texture = onizlemesi;
}

void ObjectProperties::Update() {
    // Applies only to records on the "resim" layer that have been positioned; an unset layer
    // compares unequal and leaves as well.
    if (Layer != std::optional<std::string>("resim") || !positioned) return;
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    platform::Quaternion own = transform()->rotation();
    platform::Quaternion view = cam->transform()->rotation();
    transform()->SetRotation(platform::Quaternion(own.x, view.y, own.z, view.w));
}

// Gives up the model before asking the cache to unload. The model is destroyed at once, and both
// the pointer and the hold are cleared first, because a reference still held here could keep its
// assets in use during the unload.
void ObjectProperties::OnDestroy() {
    if (!objeninKendisi && !modelHold_) return;
    // Only an object that belongs to a scene is destroyed; for one without a scene just the
    // reference is dropped.
    if (objeninKendisi && objeninKendisi->scene()) platform::Object::DestroyImmediate(objeninKendisi.get());
    objeninKendisi = nullptr;
    modelHold_.reset();
    platform::AssetCache::Get().UnloadUnusedAssets();
}

// Fills the record of a loaded model from this entry, adding the record if the model has none. An
// existing OnWall component gets its own copy of the name, the place-to-point flag and the page
// address; it is never added here. A new field that must survive placing has to be added to this
// list.
void ObjectProperties::CopyEntryToModel(GameObject& modelObject) const {
    auto* target = modelObject.GetComponent<ObjectProperties>();
    if (!target) target = modelObject.AddComponent<ObjectProperties>();
    OnWall* wall = modelObject.GetComponent<OnWall>();
    target->onizlemesi = onizlemesi;
    target->markaAdi = markaAdi;
    target->objeninIsmi = objeninIsmi;
    if (wall) {
        wall->objeninIsmi = objeninIsmi;
        wall->PlaceToPoint = PlaceToPoint;
    }
    target->model = model;
    target->Layer = Layer;
    target->kodu = kodu;
    target->rengi = rengi;
    target->turu = turu;
    target->urunSayfaURL = urunSayfaURL;
    target->aciklamasi = aciklamasi;
    target->objeyeAitKumaslarYeniSistemAktif = objeyeAitKumaslarYeniSistemAktif;
    // Under the new system the separated text is the source, so "K1;K2" arrives as the list K1,
    // K2; otherwise the ready list is copied. The text itself is then cleared on the copy, which
    // leaves the list as the only form.
    if (objeyeAitKumaslarYeniSistemAktif)
        target->objeyeAitKumaslar = Split(Commas(objeyeAitKumaslarVirgul.value_or("")), ',');
    else
        target->objeyeAitKumaslar = objeyeAitKumaslar;
    target->objeyeAitKumaslarVirgul.reset();
    target->objeyeAitKumaslarFiltresi = objeyeAitKumaslarFiltresi;
    target->teklifeDahilEdilecekMi = teklifeDahilEdilecekMi;
    // Copied as it stands: a 0 is replaced by fiyat1 when the copy's own Start runs.
    target->birimFiyat = birimFiyat;
    target->fiyat1 = fiyat1;
    target->Price = Price;
    target->SalesPrice = SalesPrice;
    target->fiyat2 = fiyat2;
    target->fiyat3 = fiyat3;
    target->fiyat4 = fiyat4;
    target->fiyat5 = fiyat5;
    target->URL1 = URL1;
    target->WallDesignObjectId = WallDesignObjectId;
    target->URL2 = URL2;
    target->PlaceToPoint = PlaceToPoint;
    target->kumasAtilabilir_KumasIsımleri = kumasAtilabilir_KumasIsımleri;
    target->kumasAtilabilir1_KumasIsımleri = kumasAtilabilir1_KumasIsımleri;
    target->kumasAtilabilir2_KumasIsımleri = kumasAtilabilir2_KumasIsımleri;
    target->kumasAtilabilir3_KumasIsımleri = kumasAtilabilir3_KumasIsımleri;
    target->kumasAtilabilir4_KumasIsımleri = kumasAtilabilir4_KumasIsımleri;
    target->kumasAtilabilir5_KumasIsımleri = kumasAtilabilir5_KumasIsımleri;
    target->kumasAtilabilir6_KumasIsımleri = kumasAtilabilir6_KumasIsımleri;
    target->kumasAtilabilir7_KumasIsımleri = kumasAtilabilir7_KumasIsımleri;
    target->kumasAtilabilir8_KumasIsımleri = kumasAtilabilir8_KumasIsımleri;
    target->kumasAtilabilir9_KumasIsımleri = kumasAtilabilir9_KumasIsımleri;
    if (GroupedObject) {
        target->GroupedObject = true;
        target->GroupedObjects = GroupedObjects.value_or(std::vector<std::string>{});
        platform::Transform* t = modelObject.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            auto* member = child->GetComponent<ObjectProperties>();
            if (!member) continue;
            // The index is the child's position among all children, so children without a record
            // leave gaps: records at positions 0 and 2 get 0 and 2. The same number is appended to
            // the name, "Chair" at 2 becoming "Chair2", so a second run on the same model would
            // append it again.
            member->GroupedObjectIndex = i;
            child->SetName(child->name() + std::to_string(i));
        }
    }
    if (wall) wall->urunSayfaURL = urunSayfaURL;
}

// Reads "120x80X75" as 120, 80 and 75; pieces after the third are ignored. Sizes are stored as
// they are read, so "120x80" sets the first two, leaves the third alone and returns false.
bool ObjectProperties::ReadDimensions(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == 'X') c = 'x';
    auto pieces = Split(s, 'x');
    float* sizes[] = {&ölçüx, &ölçüy, &ölçüz};
    for (size_t i = 0; i < 3; ++i) {
        if (i >= pieces.size()) return false;
        auto value = platform::Culture::Invariant().ParseFloat(pieces[i]);
        if (!value) return false;
        *sizes[i] = *value;
    }
    return true;
}

// Takes the sizes from the collider with x and z exchanged and multiplied by 100: a box of 0.9,
// 0.75, 2.0 gives 200, 75, 90. Without a box collider the sizes stay unchanged.
void ObjectProperties::SizesFromCollider() {
    auto* box = GetComponent<platform::BoxCollider>();
    if (!box) return;
    platform::Vector3 size = box->size();
    ölçüx = std::nearbyint(size.z * 100);
    ölçüy = std::nearbyint(size.y * 100);
    ölçüz = std::nearbyint(size.x * 100);
}

// Yields a full web address unchanged, or builds one from a plain package name. Text that contains
// "http" without starting as a web address, an unset value and a name with path parts all give an
// empty string, which callers must treat as no package.
std::string ObjectProperties::PackageAddress() const {
    const std::string url = urunSayfaURL.value_or("");
    if (url.find("http") != std::string::npos)
        return url.starts_with("http://") || url.starts_with("https://") ? url : std::string();
    if (!IsPlainName(url)) return {};
    return Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() + url +
           Assets::MorvelaConfiguration::PackageSuffix;
}
