// Rebuilding the selected design in the design scene: the room, the wall looks, every
// product with its pose, parts and group members, the floor texture and the background photo.
#include <algorithm>
#include <random>

#include "backend/ZAV_URL.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/data/DateTime.h"
#include "platform/json/RecordJson.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "products/ObjectProperties.h"
#include "projects/DesignAddresses.h"
#include "projects/UnplacedProducts.h"
#include "projects/Repository.h"
#include "room/AppBuilder.h"
#include "room/Appartment.h"
#include "room/AppartmentGUIScript.h"
#include "room/TBOrbit.h"
#include "catalog/MorvelaTreeNode.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/MeasureLine_WorldCanvas.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using ZAV::Data::DesignObjectDTO;

namespace {

// Gives a number from 0 to 9999, both ends included. The generator is seeded once, at the first
// call, and then shared by all callers here.
int RandomNumber() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 9999)(generator);
}

::GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<::GUIScript>() : nullptr;
}

// Looked up by name at each use instead of being kept, because the room may be replaced or removed
// while a load routine waits.
Appartment* Shell() {
    GameObject* g = GameObject::Find("InAppartment");
    return g ? g->GetComponent<Appartment>() : nullptr;
}

std::string Language() { return platform::StoredSettings::Instance().GetString("Dil"); }

void ShowProgress(RepositoryState& s, bool on) {
    if (s.UploadPanel) s.UploadPanel->SetActive(on);
}

void SetProgressText(RepositoryState& s, const std::string& text) {
    if (s.UploadMessage) s.UploadMessage->text = text;
}

}  // namespace

namespace designio {

// The holder is a scene object that belongs to the caller, who destroys it once the texture has
// been applied.
GameObject* MakeTextureHolder(const std::string& code) {
    GameObject* holder = ::GUIScript::GetTexture(code);
    holder->SetName("Texture " + code);
    // A code the catalog does not know is tried as a package of its own.
    auto* t = holder->GetComponent<TextureProperties>();
    if (!t->kodu) {
        t->kodu = code;
        t->Version = 1;
    }
    return holder;
}

std::string ProductPackageAddress(const std::string& productUrl) {
    if (productUrl.find("http") != std::string::npos) return IsWebAddress(productUrl) ? productUrl : std::string();
    return Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() + productUrl +
           Assets::MorvelaConfiguration::PackageSuffix;
}

// Position 0 as the search start makes this a test of the beginning of the text, and it is
// case-sensitive.
bool IsWebAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

std::optional<std::string> BackendPicturePath(const std::optional<std::string>& path) {
    // "/img/a.jpg" is accepted; "", "img/a.jpg" and "//host/a.jpg" are not. The last would be read
    // as naming another host.
    if (!path || path->empty() || (*path)[0] != '/' || (path->size() > 1 && (*path)[1] == '/')) return std::nullopt;
    return ZAV::Integration::ZAV_URL::baseURL() + *path;
}

// For "m/sofa/2/x" the slashes are at 1, 6 and 8, so the group is "sofa" and the index 2; whatever
// follows a third slash is ignored. Fewer than two slashes give none.
std::optional<GroupMemberAddress> ParseGroupMemberAddress(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    const std::string& s = *url;
    const auto first = s.find('/');
    if (first == std::string::npos) return std::nullopt;
    const auto second = s.find('/', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const auto third = s.find('/', second + 1);
    std::string index = s.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    // Nine digits are at most 999999999, which fits a 32-bit int, so std::stoi below cannot
    // overflow. With the digit check it cannot meet a sign or a letter either.
    if (index.empty() || index.size() > 9) return std::nullopt;
    for (char c : index)
        if (c < '0' || c > '9') return std::nullopt;
    return GroupMemberAddress{s.substr(first + 1, second - first - 1), std::stoi(index)};
}

}  // namespace designio

// Rebuilds the design in a fixed order: room, wall looks, products, floor, photo. Each stage needs
// objects of an earlier one or the scene they stand in. After a wait the routine ends quietly if
// the repository is gone.
platform::Routine<> Repository::LoadProject() {
    platform::Ref<Repository> self(this);
    RepositoryState& s = State();
    if (GameObject* sketch = GameObject::Find("SketchAppartment")) s.AppBuilder = sketch->GetComponent<::AppBuilder>();
    if (GameObject* ui = GameObject::Find("InGameUI"))
        if (auto* modes = ui->GetComponent<AppartmentGUIScript>()) modes->ChangeMode(true);
    // Holding shared pointers keeps this room and design alive through the waits, even if the
    // selection changes meanwhile.
    auto room = s.SelectedRoom;
    auto design = s.SelectedDesign;
    Appartment* shell = Shell();
    if (room && room->CustomerRoomWalls && !room->CustomerRoomWalls->empty() && shell) {
        // The first wall's height counts for the whole room and is stored in thousandths: 2600
        // gives 2.6, and 0 falls back to 2.8. It has to be set before LoadRoom is called below.
        const std::int32_t h = room->CustomerRoomWalls->front().Height;
        shell->height = h == 0 ? 2.8f : static_cast<float>(h) / 1000.f;
    }
    if (auto* rooms = GetComponent<RoomRepository>()) rooms->LoadRoom();
    // The design's own looks and products come whichever catalog is active: the catalog
    // choice picks the catalog's cards, not what the design holds.
    {
        if (room && room->CustomerRoomWalls) {
            // A copy, because the loop waits in between and the reference to the current record
            // must stay valid if the room's own list changes.
            const auto walls = *room->CustomerRoomWalls;
            for (size_t i = 0; i < walls.size(); ++i) {
                Appartment* app = Shell();
                // Stored walls and walls of the room are paired by position in their lists, so the
                // saved order must be kept.
                platform::Ref<GameObject> wall(app ? app->GetWallByIndex(static_cast<int>(i)) : nullptr);
                const auto& record = walls[i];
                // Without a stored look the wall is passed over completely, its texture code
                // included.
                if (!wall || !record.ObjectText || record.ObjectText->empty()) continue;
                std::string error;
                auto look = platform::json::TryFromText<ZAV::Data::ObjectText_RoomWall>(*record.ObjectText, &error);
                if (!look) {
                    platform::Log::Warning("wall look not read: " + error);
                    continue;
                }
                // The code "WallTexture" marks a wall with a picture of its own, loaded from the
                // look; other codes go through the texture download.
                if (record.TextureCode.value_or("") == "WallTexture") co_await LoadWallImage(*look, wall.get());
                else co_await DownloadRoomWallTexturesAndCache(record, wall.get());
                if (!self || !wall) co_return;
                // A colour needs all three channels; with one missing the wall keeps its texture
                // untinted.
                if (look->WClrR.value_or("").empty() || look->WClrG.value_or("").empty() || look->WClrB.value_or("").empty())
                    continue;
                auto* changed = wall->GetComponent<MaterialChanged>();
                if (!changed) changed = wall->AddComponent<MaterialChanged>();
                // The texts are recorded before they are checked, so a channel such as "300" is
                // kept with the wall although it is not painted.
                changed->colorStringRed = look->WClrR;
                changed->colorStringGreen = look->WClrG;
                changed->colorStringBlue = look->WClrB;
                auto r = designio::ParseByte(*look->WClrR), g = designio::ParseByte(*look->WClrG),
                     b = designio::ParseByte(*look->WClrB);
                if (!r || !g || !b) continue;
                // Runs after the texture step, so the tint goes on the material the wall carries
                // by then.
                if (auto* renderer = wall->GetComponent<platform::Renderer>())
                    if (renderer->sharedMaterial())
                        renderer->material()->SetColor(platform::Color32(*r, *g, *b, 255).ToColor());
            }
        }
        // Waited for to the end, so the floor and the photo start after the last product.
        co_await LoadObjects();
        if (!self) co_return;
    }
    const std::string floorCode = design ? design->FloorTextureCode.value_or("") : "";
    // For these two codes and for an empty one nothing is downloaded, and the floor stays as the
    // room was built.
    if (!floorCode.empty() && floorCode != "Yatak04" && floorCode != "FloorGrid") {
        Appartment* app = Shell();
        platform::Ref<GameObject> floor(app ? app->GetFloor() : nullptr);
        platform::Ref<GameObject> holder(designio::MakeTextureHolder(floorCode));
        auto* texture = holder->GetComponent<TextureProperties>();
        if (floor && texture->MaterialAddress && !texture->MaterialAddress->empty()) {
            holder->SetActive(true);
            // The design keeps the one code a look is stored under, whatever an older save wrote.
            if (design) design->FloorTextureCode = texture->MaterialAddress;
            co_await texture->DownloadApplySelectedTextureToObjectCoroutine(floor.get());
        }
        // Done before the test of the repository, so the helper object does not remain in the
        // scene when the routine ends here. It also covers a holder that had nothing to download.
        if (holder) platform::Object::Destroy(holder.get());
        if (!self) co_return;
    }
    if (design && design->RoomDesignImages)
        for (const auto& image : *design->RoomDesignImages)
            if (image.Notes.value_or("") == "R3D") {
                co_await LoadBackgroundImage(image);
                if (!self) co_return;
            }
    // Reached after all stages; a load cut short by the loss of the repository does not set it.
    designLoadDone_ = true;
}

// Places the products one at a time and the group members afterwards, since members are parts of
// group packages that the loop must have placed first.
platform::Routine<> Repository::LoadObjects() {
    platform::Ref<Repository> self(this);
    RepositoryState& s = State();
    // A copy, since the selected design can be replaced while a download is awaited.
    const std::vector<DesignObjectDTO> entries =
        s.SelectedDesign && s.SelectedDesign->CustomerRoomProducts ? *s.SelectedDesign->CustomerRoomProducts
                                                                   : std::vector<DesignObjectDTO>();
    const std::string language = Language();
    std::vector<DesignObjectDTO> members;
    // Emptied at the start, so that after the load it holds this design's failed products and none
    // of an earlier one.
    designio::UnplacedProducts().clear();
    ShowProgress(s, true);
    int n = 1;
    const std::string total = std::to_string(entries.size());
    for (const auto& entry : entries) {
        const std::string url = entry.ProductUrl.value_or("");
        if (entry.ProductUrl && url.find(s.GroupedObjectURL) == std::string::npos) {
            const std::string title = entry.ProductTitle && !entry.ProductTitle->empty() ? *entry.ProductTitle
                                                                                         : entry.ProductCode.value_or("");
            SetProgressText(s, language == "TR" ? std::to_string(n) + "/" + total + " " + title + " indiriliyor."
                                                : std::to_string(n) + "/" + total + " Downloading " + title);
            co_await DownloadAndCache(entry);
            if (!self) co_return;
        } else {
            members.push_back(entry);
        }
        // Members count too, though they show no text. With four entries, the second a member, the
        // display runs 1/4, 3/4, 4/4.
        ++n;
    }
    // Skipped when the design has no member lines, in which case the groups keep their members as
    // the package has them.
    if (!members.empty()) ArrangeGroupedObjects(members);
    ShowProgress(s, false);
    // The AR view shows the design without the tools for editing it, so their buttons are switched
    // off by name; a name not found is passed over.
    if (s.ARMode) {
        if (GameObject* button = GameObject::Find("RoomPanel/SaveRoomButtonTL")) button->SetActive(false);
        for (const char* name : {"SwitchDesignMode", "SizeWidthChangeButton", "SizeHeightChangeButton", "CopyButton 1",
                                 "MirrorButton 1", "GroupingButton", "RotateLeft90Button", "RotateRight90Button",
                                 "SHButton", "DeleteObjectButton", "ObjectsButton", "ScenesButton", "ResetViewButton",
                                 "TopViewButton"})
            if (GameObject* g = GameObject::Find(name)) g->SetActive(false);
    }
}

// Downloads one product, places it and then dresses its parts. The entry is taken by value because
// it has to outlive the waits, and keep refers to this copy.
platform::Routine<> Repository::DownloadAndCache(DesignObjectDTO entry) {
    // A product that cannot be placed stays the design's: the next save sends it back.
    auto keep = [&entry] { designio::UnplacedProducts().push_back(entry); };
    if (!entry.ProductUrl || entry.ProductUrl->empty()) {
        keep();
        co_return;
    }
    platform::Ref<Repository> self(this);
    ::GUIScript* gui = Gui();
    platform::Ref<::GUIScript> guiRef(gui);
    auto session = gui ? gui->OpenLoadingSession() : nullptr;
    // The screen may be gone after a wait, hence the test of the reference. Clearing the session
    // makes a second call harmless.
    auto close = [&] {
        if (guiRef && session) guiRef->CloseLoadingSession(session);
        session.reset();
    };
    const std::string address = designio::ProductPackageAddress(*entry.ProductUrl);
    if (address.empty()) {
        close();
        platform::Log::Warning("product address refused: " + *entry.ProductUrl);
        keep();
        co_return;
    }
    auto& cache = platform::AssetCache::Get();
    auto fetch = cache.Fetch(address, 1);
    co_await fetch;
    if (!self) co_return;
    // An error text containing "already" stands for a package that is loaded at this moment, not
    // for a failure. The load goes on with the package if the fetch carries one.
    const bool already = !fetch->Error().empty() && fetch->Error().find("already") != std::string::npos;
    if (!fetch->Error().empty() && !already) {
        close();
        platform::Log::Warning(fetch->Error());
        keep();
        co_return;
    }
    platform::Ref<GameObject> placed;
    if (fetch->Package()) placed = InstantiateRoomObj(entry, *fetch->Package());
    close();
    // Covers a missing package as well as one from which no usable product came.
    if (!placed) keep();
    // A package that was loaded before this load stays as its owner left it.
    if (fetch->Package() && !already) fetch->Package()->Unload(false);
    fetch.reset();
    platform::AssetCache::CollectGarbage();
    if (!placed || !entry.CustomerRoomProductTextures) co_return;
    RepositoryState& s = State();
    for (const auto& part : *entry.CustomerRoomProductTextures) {
        if (!placed) co_return;
        const std::string address = part.MaterialAddress.value_or("");
        // Parts are found by the element name they were saved under; one the model no longer has
        // is passed over.
        platform::Transform* at = part.ElementName ? placed->transform()->Find(*part.ElementName) : nullptr;
        if (!at) continue;
        platform::Ref<GameObject> target(at->gameObject());
        // The shared wall material is put on at once, without a download. The mark "WallTexture"
        // in materialURL is what this branch looks for at the next load.
        if (address.find("WallTexture") != std::string::npos) {
            if (!s.WallMaterial) continue;
            MaterialConvertion::ChangeMaterial(target.get(), s.WallMaterial, -1);
            auto* changed = target->GetComponent<MaterialChanged>();
            if (!changed) changed = target->AddComponent<MaterialChanged>();
            changed->materialURL = "WallTexture";
            changed->Changed = true;
            continue;
        }
        if (address.empty()) continue;
        // The code is the part before the first space: "K12 Red" gives "K12". Without a space the
        // search returns npos and the whole address is taken.
        platform::Ref<GameObject> holder(designio::MakeTextureHolder(address.substr(0, address.find(' '))));
        holder->SetActive(true);
        co_await holder->GetComponent<TextureProperties>()->DownloadApplySelectedTextureToObjectCoroutine(target.get());
        if (!self) co_return;
        // The part and the holder can both disappear during the download, so each is tested by
        // itself before use.
        if (target) {
            auto* changed = target->GetComponent<MaterialChanged>();
            if (!changed) changed = target->AddComponent<MaterialChanged>();
            // Stored from now on under the package name the code resolved to.
            if (holder) changed->materialURL = holder->GetComponent<TextureProperties>()->MaterialAddress;
            changed->Changed = true;
            if (s.ARMode && placed) placed->SetActive(false);
        }
        if (holder) {
            holder->SetActive(false);
            platform::Object::Destroy(holder.get());
        }
    }
}

// Takes the first object tagged "SceneObject", or the first object at all when none has the tag. A
// null result tells DownloadAndCache to keep the entry as unplaced.
GameObject* Repository::InstantiateRoomObj(const DesignObjectDTO& entry, const platform::AssetPackage& package) {
    std::shared_ptr<GameObject> model;
    for (const auto& object : package.objects())
        if (object->tag() == "SceneObject") {
            model = object;
            break;
        }
    if (!model && !package.objects().empty()) model = package.objects().front();
    if (!model) return nullptr;
    GameObject* obj = platform::Instantiate(*model);
    if (!obj) return nullptr;
    // Comes before the test below, because for most packages the record is what the catalog
    // supplies; a model left without one cannot serve as a product and is removed.
    FindObjectInCatalogAssignProperties(obj, entry.ProductUrl.value_or(""));
    if (!obj->GetComponent<ObjectProperties>()) {
        platform::Object::DestroyImmediate(obj);
        return nullptr;
    }
    // The name is the link to the saved line: WriteSavedIds looks products up by it, and member
    // addresses name their group by it.
    obj->SetName(entry.ClientObjectId.value_or(""));
    const platform::Vector3 scale = entry.GetLocalScale();
    if (auto* wall = obj->GetComponent<OnWall>()) {
        designio::SetWallLineId(*wall, std::to_string(entry.Id));
        wall->turu = "1";
        wall->urunSayfaURL = entry.ProductUrl;
        wall->ObjectRepeatingMode = true;
        wall->UniqueID = std::to_string(RandomNumber());
    } else if (auto* record = obj->GetComponent<ObjectProperties>()) {
        record->turu = std::to_string(entry.Id);
        record->UniqueID = std::to_string(RandomNumber());
        platform::Transform* t = obj->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            if (auto* member = child->GetComponent<ObjectProperties>()) {
                // The index counts all children, including those without a record. With children
                // frame, chair, chair and records on the chairs, these get 1 and 2 and become
                // "chair1" and "chair2". Saved member addresses refer to this index, so the child
                // order of a package must not change.
                member->GroupedObjectIndex = i;
                child->SetName(child->name() + std::to_string(i));
            }
        }
    }
    platform::Transform* t = obj->transform();
    t->SetPosition(entry.PositionToVector());
    t->SetLocalScale(scale);
    // Angles are stored in thousandths: 90000 becomes 90.
    t->SetEulerAngles({entry.RotationX / 1000.f, entry.RotationY / 1000.f, entry.RotationZ / 1000.f});
    if (GameObject* start = GameObject::Find("SceneObjects/StartScene")) t->SetParent(start->transform(), true);
    // Set a second time because attaching to the parent with the world pose kept may recompute the
    // local scale. TakeShownSize below also needs the final value.
    t->SetLocalScale(scale);
    // Its size is what it shows at the stored scale: the package's own size figure need
    // not match its model's scale.
    if (auto* wall = obj->GetComponent<OnWall>()) wall->TakeShownSize();
    // A loaded product stands where it was saved, as a placed one does.
    if (auto* record = obj->GetComponent<ObjectProperties>()) record->positioned = true;

    PrepareProductParts(obj);
    return obj;
}

// Goes through the direct children and adjusts see-through materials and shadow projectors. The
// two checks are independent, so one child can get both.
void Repository::PrepareProductParts(GameObject* obj) {
    if (!obj) return;
    platform::Transform* t = obj->transform();
    ::GUIScript* gui = Gui();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        auto* renderer = child->GetComponent<platform::MeshRenderer>();
        const std::string materialName = renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->name : std::string();
        // Asked before "glass", so a material whose name contains both words is treated here.
        if (renderer && materialName.find("cam") != std::string::npos) {
            auto m = renderer->material();
            // These settings work as a set for premultiplied transparency: blend factors, keyword
            // and draw order have to agree, and depth writing is off so that what lies behind is
            // still drawn.
            m->SetFloat("_Mode", 3);
            m->SetInt("_SrcBlend", 1);
            m->SetInt("_DstBlend", 10);
            m->SetInt("_ZWrite", 0);
            m->DisableKeyword("_ALPHATEST_ON");
            m->DisableKeyword("_ALPHABLEND_ON");
            m->EnableKeyword("_ALPHAPREMULTIPLY_ON");
            m->SetRenderQueue(3000);
        } else if (renderer && materialName.find("glass") != std::string::npos) {
            // Held from before the exchange, because the gloss value at the end of this branch
            // goes to this material and not to the one ChangeMaterial leaves on the part.
            auto before = renderer->sharedMaterial();
            MaterialConvertion::ChangeMaterial(child, before, -1);
            auto* probe = child->GetComponent<platform::ReflectionProbe>();
            if (!probe) probe = child->AddComponent<platform::ReflectionProbe>();
            probe->mode = platform::ReflectionProbeMode::Custom;
            // The probe shows the screen's prepared cube map instead of rendering the room;
            // without a screen it has no picture.
            probe->customBakedTexture = gui ? gui->CubeMap : nullptr;
            probe->size = {5, 5, 5};
            probe->hdr = false;
            probe->shadowDistance = 0;
            probe->cullingMask = 0;
            before->SetFloat("_Glossiness", 0.6f);
        }
        if (auto* projector = child->GetComponent<platform::Projector>()) {
            if (projector->material && gui && gui->ShadowMaterial) {
                // Works on a copy, so the new shader and name do not reach other products that use
                // the same projector material.
                auto shadow = std::make_shared<platform::Material>(*projector->material);
                shadow->SetShader(gui->ShadowMaterial->shader());
                shadow->name = projector->material->name + std::to_string(RandomNumber());
                projector->material = shadow;
            }
            if (auto* record = obj->GetComponent<ObjectProperties>()) {
                record->ShadowedObject = true;
                // Remembers which child casts the shadow. With several projectors the last one is
                // recorded.
                record->ChildIndex = i;
            }
            // A product loaded while shadows are switched off must start with its shadow hidden.
            if (gui && gui->ShadowToggle && !gui->ShadowToggle->isOn()) child->SetActive(false);
        }
    }
}

// The main library has precedence over the other one. Null means that neither knows the name or
// that there is no repository.
MorvelaTreeNode* Repository::GetSceneObject(const std::string& packageName) {
    Repository* store = Find();
    if (!store) return nullptr;
    const std::optional<std::string> name(packageName);
    if (MorvelaTreeNode* node = MorvelaTreeNode::findNodeURL(store->State().MorvelaObjectLibraryTree.get(), name))
        return node;
    return GetSceneOtherObject(packageName);
}

MorvelaTreeNode* Repository::GetSceneOtherObject(const std::string& packageName) {
    Repository* store = Find();
    if (!store) return nullptr;
    return MorvelaTreeNode::findNodeURL(store->State().MorvelaOtherObjectLibraryTree.get(),
                                        std::optional<std::string>(packageName));
}

// Replaces the package's record with one filled from the catalog. For a name the catalog does not
// know nothing changes, and a record that came with the package stays.
void Repository::FindObjectInCatalogAssignProperties(GameObject* placed, const std::string& packageName) {
    if (!placed) return;
    MorvelaTreeNode* node = GetSceneObject(packageName);
    if (!node || !node->NodeObject) return;
    // A wall product's own record is the one the room reads; it keeps it as it is.
    if (placed->GetComponent<OnWall>()) return;
    // The catalog's record takes the place of any the package carried.
    if (auto* own = placed->GetComponent<ObjectProperties>()) platform::Object::DestroyImmediate(own);
    // A reference into the catalog, not a copy: the fabric text changed below is changed for the
    // catalog entry as well.
    auto& r = *node->NodeObject;
    auto* p = placed->AddComponent<ObjectProperties>();
    p->objeninIsmi = r.Name;
    p->kodu = r.ID;
    p->urunSayfaURL = r.ObjectURL;
    p->Layer = r.Layer;
    p->positioned = true;
    p->objeyeAitKumaslarYeniSistemAktif = r.TextureFilterActivate;
    if (r.GroupedObject) {
        p->GroupedObject = true;
        // A group without a list gets an empty one, so RemoveFromGroupedObject finds a list to
        // work on.
        p->GroupedObjects = r.GroupedObjects.value_or(std::vector<std::string>{});
    }
    if (r.TextureFilterActivate) {
        std::string text = r.Textures.value_or("");
        // Both separators are accepted: "A1;B2,C3" becomes "A1,B2,C3" and then three codes. An
        // empty text gives a list with one empty code.
        std::replace(text.begin(), text.end(), ';', ',');
        r.Textures = text;
        std::vector<std::string> codes;
        for (std::size_t from = 0;;) {
            const std::size_t comma = text.find(',', from);
            codes.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        p->objeyeAitKumaslar = std::move(codes);
    }
    p->objeyeAitKumaslarFiltresi = r.TextureFilter;
    p->teklifeDahilEdilecekMi = r.IncludeToProposal;
    // The slots are in the order of TextureFields, so entry i goes to slot i. The loop stops at
    // the shorter of the two, and remaining slots keep their initial value.
    std::optional<std::string>* slots[] = {
        &p->kumasAtilabilir_KumasIsımleri,  &p->kumasAtilabilir1_KumasIsımleri, &p->kumasAtilabilir2_KumasIsımleri,
        &p->kumasAtilabilir3_KumasIsımleri, &p->kumasAtilabilir4_KumasIsımleri, &p->kumasAtilabilir5_KumasIsımleri,
        &p->kumasAtilabilir6_KumasIsımleri, &p->kumasAtilabilir7_KumasIsımleri, &p->kumasAtilabilir8_KumasIsımleri,
        &p->kumasAtilabilir9_KumasIsımleri};
    const auto fields = r.TextureFields();
    for (std::size_t i = 0; i < 10 && i < fields.size(); ++i) *slots[i] = fields[i];
    placed->AddComponent<MeasureLine_WorldCanvas>()->SetEnabled(false);
}

// Moves group members to their saved places and takes out those the design does not list. If
// "sofa" has members 0, 1 and 2 and the saved addresses end in "sofa/0" and "sofa/2", member 1 is
// removed. The parent's name and GroupedObjectIndex must already be set, as InstantiateRoomObj
// does.
void Repository::ArrangeGroupedObjects(const std::vector<DesignObjectDTO>& members) {
    for (GameObject* object : GameObject::FindGameObjectsWithTag("SceneObject")) {
        platform::Transform* parentT = object->transform()->parent();
        auto* group = parentT ? parentT->gameObject()->GetComponent<ObjectProperties>() : nullptr;
        auto* record = object->GetComponent<ObjectProperties>();
        if (!group || !group->GroupedObject || !record) continue;
        bool matched = false;
        for (const auto& entry : members) {
            auto address = designio::ParseGroupMemberAddress(entry.ProductUrl);
            if (!address || address->group != parentT->gameObject()->name() || address->index != record->GroupedObjectIndex)
                continue;
            record->turu = std::to_string(entry.Id);
            object->transform()->SetPosition(entry.PositionToVector());
            matched = true;
        }
        if (!matched) DestroyObject(object);
    }
}

// Acts on members of a group and leaves other objects alone, so a call for a product that stands
// by itself has no effect.
void Repository::DestroyObject(GameObject* member) {
    if (!member) return;
    platform::Transform* parentT = member->transform()->parent();
    auto* group = parentT ? parentT->gameObject()->GetComponent<ObjectProperties>() : nullptr;
    if (!group || !group->GroupedObject) return;
    // Read before the destruction, because the group's list is cleared by this code afterwards.
    const std::string code = member->GetComponent<ObjectProperties>()
                                 ? member->GetComponent<ObjectProperties>()->kodu.value_or("")
                                 : std::string();
    platform::Object::Destroy(member);
    RemoveFromGroupedObject(parentT->gameObject(), code);
}

void Repository::RemoveFromGroupedObject(GameObject* group, const std::string& code) {
    auto* record = group ? group->GetComponent<ObjectProperties>() : nullptr;
    if (!record || !record->GroupedObjects) return;
    auto& list = *record->GroupedObjects;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == code) {
            // Takes out one occurrence, as a group may hold the same product twice: K1, K1, K2
            // without one K1 is K1, K2. The break is also needed because erasing invalidates the
            // iterator.
            list.erase(it);
            break;
        }
    // An emptied group is handed to DestroyObject in turn, which removes it when it is itself a
    // member of another group; nested groups are cleared outwards this way.
    if (list.empty()) DestroyObject(group);
}

// Loads the photo into the background control in any case, but shows it and moves the camera only
// when the design was not changed after the photo was taken.
platform::Routine<> Repository::LoadBackgroundImage(Assets::HOQIntegration::DataModel::AddDesignImageViewModel image) {
    platform::Ref<Repository> self(this);
    auto address = designio::BackendPicturePath(image.ImageUrl);
    if (!address) {
        platform::Log::Warning("background photo path refused: " + image.ImageUrl.value_or(""));
        co_return;
    }
    auto request = platform::WebRequest::Get(*address);
    co_await request;
    if (!self) co_return;
    auto picture = designio::DecodePicture(*request);
    if (!picture) {
        platform::Log::Warning("background photo not loaded: " + *address);
        co_return;
    }
    ::GUIScript* screen = Gui();
    GameObject* background = screen && screen->BackgroundImage ? screen->BackgroundImage.get() : GameObject::Find("BackgroundImage");
    if (!background) co_return;
    auto* raw = background->GetComponent<platform::RawImage>();
    if (!raw) raw = background->AddComponent<platform::RawImage>();
    raw->texture = picture;
    // Only the picture control waits for the photo mode, which enables it: with its object
    // switched off the photo would never show.
    raw->SetEnabled(false);
    if (!background->activeSelf()) background->SetActive(true);
    const auto& culture = platform::Culture::Current();
    // The picture's title carries its date. The design's date goes through the same text form, so
    // both are compared to the second.
    auto taken = designio::ReadDate(image.Title.value_or(""), culture);
    std::optional<platform::DateParts> changed;
    if (State().SelectedDesign) changed = designio::RoundTripDate(State().SelectedDesign->ModifyDate, culture);
    platform::Log::Info("Resim Kayıt Tarihi  :   " + (taken ? culture.ToGeneralString(*taken) : image.Title.value_or("")));
    platform::Log::Info("Son Kayıt Tarihi  :   " + (changed ? culture.ToGeneralString(*changed) : std::string()));
    // Saved with the design, the photo carries the design's own second: not older counts.
    if (!taken || !changed || designio::Later(*changed, *taken)) co_return;
    ::GUIScript* gui = Gui();
    if (gui) {
        gui->ActivateBackground();
        gui->LockUnlockImage();
    }
    if (GameObject* camera = GameObject::Find("Main Camera")) {
        if (auto* orbit = camera->GetComponent<TBOrbit>()) {
            orbit->LockUnlockView();
            // The orbit is switched off before the pose is set, so it cannot turn the camera away
            // from the viewpoint the photo belongs to.
            orbit->SetEnabled(false);
        }
        // These values are used as stored, unlike the product angles, which are divided by 1000.
        camera->transform()->SetLocalPosition({image.PositionX, image.PositionY, image.PositionZ});
        camera->transform()->SetLocalEulerAngles({image.RotateX, image.RotateY, image.RotateZ});
    }
}

namespace designio {

// "0", "007" and "255" are accepted; "", "256", "-1" and " 7" are not. The limit of three
// characters keeps the sum at 999 or less, so it cannot overflow.
std::optional<std::uint8_t> ParseByte(const std::string& text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

std::shared_ptr<platform::Texture2D> DecodePicture(const platform::WebRequest& request) {
    // The status is tested in addition to the error text, so the page sent with a 404 is not tried
    // as a picture.
    if (!request.Error().empty() || request.ResponseCode() >= 400 || request.Bytes().empty()) return nullptr;
    auto picture = platform::Texture2D::Create(2, 2);
    if (!picture->LoadImage(request.Bytes())) return nullptr;
    return picture;
}

std::optional<platform::DateParts> ReadDate(const std::string& text, const platform::Culture& culture) {
    // The culture's form is tried first and wins when a text could be read both ways. The ISO
    // branch sets the last field to 0, which drops fractions of a second.
    if (auto parts = culture.ParseGeneral(text)) return parts;
    if (auto iso = platform::DateTime::TryParseIso(text))
        return platform::DateParts{iso->Year(), iso->Month(), iso->Day(), iso->Hour(), iso->Minute(), iso->Second(), 0};
    return std::nullopt;
}

// Gives none when the culture cannot read back what it wrote, and the caller must then treat the
// date as unknown.
std::optional<platform::DateParts> RoundTripDate(const platform::DateTime& d, const platform::Culture& culture) {
    const platform::DateParts parts{d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second(), 0};
    return culture.ParseGeneral(culture.ToGeneralString(parts));
}

bool Later(const platform::DateParts& a, const platform::DateParts& b) {
    auto key = [](const platform::DateParts& p) {
        // Tuples compare from the left, so the year decides first and the millisecond last. Equal
        // dates are not later.
        return std::tuple(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond);
    };
    return key(a) > key(b);
}

// One list for the whole program, created at the first call and returned by reference: LoadObjects
// empties it, DownloadAndCache adds to it, and a save can read it to send the entries back.
std::vector<DesignObjectDTO>& UnplacedProducts() {
    static std::vector<DesignObjectDTO> products;
    return products;
}

std::optional<std::string> WallLineId(const OnWall& wall) { return wall.DesignLineId; }
void SetWallLineId(OnWall& wall, std::string id) { wall.DesignLineId = std::move(id); }

}  // namespace designio
