/*
 * Builds product cards from catalog records, presses them, and registers the script commands that
 * place, await and texture products. A card is a GameObject whose ObjectProperties record carries
 * everything the press needs. PressProductCard hands that record to the GUIScript on "SCRIPTS", or
 * lets the record download itself. place-product gets its card from CardFor, presses it and lets
 * frames run until FindPlacedProduct sees the result. The commands keep no state of their own: a
 * later one finds an earlier one's product in the scene by its code, and cards for reuse wait
 * under the "PlacingCards" object.
 */
#include "products/CatalogProduct.h"

#include "editor/GUIScript.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptRunner.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiDriver.h"
#include "products/ObjectProperties.h"
#include "projects/Repository.h"
#include "catalog/MorvelaTreeNode.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::ScriptContext;
using platform::ScriptResult;

namespace products {

// Fills a new card's record from the entry. An entry without an ID still gives a card, named
// "Card" and with no code in its record; a null parent leaves the card where Create put it.
GameObject* MakeProductCard(const Assets::HOQIntegration::DataModel::NodeObject& e, GameObject* parent) {
    GameObject* card = GameObject::Create(e.ID.value_or("Card"));
    if (parent) card->transform()->SetParent(parent->transform(), false);
    // press-card looks the children up by the names "Texture" and "Text" and skips a card that
    // lacks either, so the names must stay the same in both places.
    GameObject* picture = GameObject::Create("Texture");
    picture->transform()->SetParent(card->transform(), false);
    picture->AddComponent<platform::RawImage>();
    GameObject* caption = GameObject::Create("Text");
    caption->transform()->SetParent(card->transform(), false);
    auto* rec = card->AddComponent<ObjectProperties>();
    const std::string dil = platform::StoredSettings::Instance().GetString("Dil");
    // The English name wins when the language is not "TR" and that name is not empty: with "EN",
    // Name "Masa" and Name_EN "Table" the card reads "Table"; with "TR", or with an empty Name_EN,
    // it reads "Masa". press-card compares this caption, so its CAPTION argument depends on the
    // language setting.
    rec->objeninIsmi = dil != "TR" && e.Name_EN && !e.Name_EN->empty() ? e.Name_EN : e.Name;
    caption->AddComponent<platform::Text>()->text = rec->objeninIsmi.value_or("");
    rec->kodu = e.ID;
    rec->urunSayfaURL = e.ObjectURL;
    rec->PreviewURL = e.PreviewURL;
    rec->Version = e.Version;
    rec->Layer = e.Layer;
    rec->DownloadPreview = true;
    rec->PlaceToPoint = e.PlaceToPoint;
    rec->teklifeDahilEdilecekMi = e.IncludeToProposal;
    rec->GroupedObject = e.GroupedObject;
    rec->GroupedObjects = e.GroupedObjects.value_or(std::vector<std::string>{});
    // When this test fails the record keeps its default fabric fields, even if the entry carries
    // fabric lists.
    if (e.TextureFilter) {
        rec->objeyeAitKumaslarFiltresi = e.TextureFilter;
        rec->objeyeAitKumaslarYeniSistemAktif = e.TextureFilterActivate;
        rec->objeyeAitKumaslarVirgul = e.Textures;
        rec->kumasAtilabilir_KumasIsımleri = e.TextureField0;
        rec->kumasAtilabilir1_KumasIsımleri = e.TextureField1;
        rec->kumasAtilabilir2_KumasIsımleri = e.TextureField2;
        rec->kumasAtilabilir3_KumasIsımleri = e.TextureField3;
        rec->kumasAtilabilir4_KumasIsımleri = e.TextureField4;
        rec->kumasAtilabilir5_KumasIsımleri = e.TextureField5;
        rec->kumasAtilabilir6_KumasIsımleri = e.TextureField6;
        rec->kumasAtilabilir7_KumasIsımleri = e.TextureField7;
        rec->kumasAtilabilir8_KumasIsımleri = e.TextureField8;
        rec->kumasAtilabilir9_KumasIsımleri = e.TextureField9;
    }
    return card;
}

// A null card, or one without a record, is ignored without a message. The direct download also
// serves a "SCRIPTS" object that has no GUIScript.
void PressProductCard(GameObject* card) {
    auto* rec = card ? card->GetComponent<ObjectProperties>() : nullptr;
    if (!rec) return;
    GameObject* scripts = GameObject::Find("SCRIPTS");
    if (auto* gui = scripts ? scripts->GetComponent<GUIScript>() : nullptr) gui->InstantiateObject(rec);
    else rec->DownloadObject(rec);
}

GameObject* FindPlacedProduct(const std::string& code) {
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        auto* r = g->GetComponent<ObjectProperties>();
        // An object already asked to be destroyed counts as gone, although the tag lookup may
        // still list it. When several placed products share the code, the first one listed is
        // returned.
        if (r && !r->objeninKendisi && r->kodu == code && g->scene() && !g->IsDestroyRequested()) return g;
    }
    return nullptr;
}

namespace {

// Returns a card ready to press: one made earlier when code, package and version agree, otherwise
// a new one. A request that names fabric lists gets a new card each time, with its own lists.
GameObject* CardFor(const std::string& package, const std::string& code, int version,
                    const std::vector<std::string>& fabrics) {
    GameObject* holder = GameObject::Find("PlacingCards");
    if (!holder) {
        holder = GameObject::Create("PlacingCards");
        holder->SetActive(false);
    }
    for (int i = 0; i < holder->transform()->childCount(); ++i) {
        GameObject* c = holder->transform()->GetChild(i)->gameObject();
        auto* r = c->GetComponent<ObjectProperties>();
        if (r && r->kodu == code && r->urunSayfaURL == package && r->Version == version && fabrics.empty()) return c;
    }
    Assets::HOQIntegration::DataModel::NodeObject entry;
    // The catalog's own entry when the code is in the object catalog: its names, preview and
    // offer flag, as a card pressed in the catalog would carry them.
    Repository* store = Repository::Find();
    auto tree = store ? store->State().MorvelaObjectLibraryTree : nullptr;
    // No repository, no tree and no such code all end in a null node, and the entry is then built
    // from the arguments alone.
    MorvelaTreeNode* node = tree ? MorvelaTreeNode::findNode(tree.get(), code) : nullptr;
    const bool inCatalog = node && node->NodeObject;
    // A copy, so the changes below do not reach the catalog's own entry. The package and version
    // of the script replace the catalog's.
    if (inCatalog) entry = *node->NodeObject;
    entry.ID = code;
    if (!inCatalog) entry.Name = code;
    entry.ObjectURL = package;
    entry.Version = version;
    // The fabric lists of the entry's slots, as a catalog entry with its own filter has them.
    std::optional<std::string>* fields[] = {&entry.TextureField0, &entry.TextureField1, &entry.TextureField2,
                                            &entry.TextureField3, &entry.TextureField4, &entry.TextureField5,
                                            &entry.TextureField6, &entry.TextureField7, &entry.TextureField8,
                                            &entry.TextureField9};
    // List i goes to slot i: two lists fill TextureField0 and TextureField1, and the other slots
    // keep what the catalog entry had. Lists beyond the tenth are dropped.
    for (size_t i = 0; i < fabrics.size() && i < std::size(fields); ++i) *fields[i] = fabrics[i];
    // Given lists switch the filter on; a code outside the catalog without lists gets it off; a
    // catalog entry without lists keeps its own value.
    if (!fabrics.empty() || !inCatalog) entry.TextureFilter = !fabrics.empty();
    // The product's own fabric list: the swatch cards of all its slots.
    if (!fabrics.empty()) {
        std::string all;
        // The separator is added once there is text before it: "A", "B" gives "A;B", and an empty
        // first list followed by "B" gives "B" with no leading semicolon.
        for (const std::string& f : fabrics) all += (all.empty() ? "" : ";") + f;
        entry.Textures = all;
        entry.TextureFilterActivate = true;
    }
    // The demo catalog's products are all offered.
    if (!inCatalog) entry.IncludeToProposal = true;
    return MakeProductCard(entry, holder);
}

// The whole text must be a number: for "12cm" stof reads 2 of 4 characters, so the result is
// false, though out is already 12. Text with no number or one out of range makes stof throw, which
// also ends as false.
bool Number(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// A missing argument is valid and means version 1; one that is present must pass the parser.
bool Version(const std::vector<std::string>& a, size_t at, int& version) {
    version = 1;
    return a.size() <= at || platform::ScriptRunner::ParseFrameCount(a[at], version);
}

// Until the placed product's placement check has ended; then its position is printed.
ScriptResult WaitUntilPlaced(ScriptContext& c, const std::string& code, float seconds) {
    // Looks the product up again at each check and holds no pointer between frames, since it may
    // appear or vanish during the wait.
    auto positioned = [&] {
        GameObject* p = FindPlacedProduct(code);
        auto* r = p ? p->GetComponent<ObjectProperties>() : nullptr;
        return r && r->positioned;
    };
    if (!c.RunUntil(positioned, seconds)) return ScriptResult::Fail("the product was not placed");
    // The lookup needs no null check here: the condition that ended the wait includes finding the
    // product.
    platform::Vector3 at = FindPlacedProduct(code)->transform()->position();
    c.out << "placed " << code << " at " << at.x << " " << at.y << " " << at.z << "\n";
    return ScriptResult::Ok();
}

}  // namespace

// For "product:K12/Door/Handle" the 8 characters of the prefix go, the first slash splits the
// rest, and part "Door/Handle" is sought under product "K12". A code therefore cannot contain a
// slash. Without a slash substr takes the whole rest as the code. Null means that the product or
// the part was not found.
GameObject* ResolveScriptTarget(const std::string& path) {
    if (path.starts_with("product:")) {
        std::string rest = path.substr(8);
        size_t slash = rest.find('/');
        GameObject* product = FindPlacedProduct(rest.substr(0, slash));
        if (!product || slash == std::string::npos) return product;
        platform::Transform* part = product->transform()->Find(rest.substr(slash + 1));
        return part ? part->gameObject() : nullptr;
    }
    return platform::UiDriver::Resolve(path);
}

void RegisterProductScriptCommands() {
    using Args = std::vector<std::string>;
    platform::ScriptRunner::RegisterGlobalCommand("place-product", [](ScriptContext& c, const Args& a) {
        float x = 0, y = 0;
        int version = 1;
        // The size tests come first, so a[2] and a[3] exist when they are parsed. The upper limit
        // of 15 is four required arguments, the version and ten fabric lists.
        if (a.size() < 4 || a.size() > 15 || !Number(a[2], x) || !Number(a[3], y) || !Version(a, 4, version))
            return ScriptResult::Fail("usage: place-product PACKAGE CODE X Y [VERSION [FABRICS0 ... FABRICS9]]");
        std::vector<std::string> fabrics(a.size() > 5 ? a.begin() + 5 : a.end(), a.end());
        GameObject* card = CardFor(a[0], a[1], version, fabrics);
        // The wall under the point, taken before the new product stands in the way.
        platform::Camera* cam = platform::Camera::main();
        platform::RaycastHit hit;
        // The point 0 0 means "no particular wall" for a wall product; a product that needs a tap
        // is still tapped there.
        const bool aimed = x != 0 || y != 0;
        const bool wallAt = aimed && cam && platform::Physics::Raycast(cam->ScreenPointToRay({x, y, 0}), hit) &&
                            hit.collider && hit.collider->gameObject()->CompareTag("Wall");
        PressProductCard(card);
        // A wall product needs no tap: it snaps onto the wall the camera faces.
        auto onWall = [&] {
            GameObject* p = FindPlacedProduct(a[1]);
            return p && p->GetComponent<OnWall>();
        };
        // The press ends in one of two ways: the panel shows and a tap is awaited, or the product
        // has an OnWall component and needs none. Both are looked up afresh at each check.
        auto tapWaiting = [&] {
            GameObject* panel = platform::UiDriver::Resolve("InGameUI/InstantiatePanel");
            return (panel && panel->activeInHierarchy()) || onWall();
        };
        if (!c.RunUntil(tapWaiting, 30)) return ScriptResult::Fail("the product was not ready to place");
        if (onWall()) {
            // It snaps onto the wall the camera faces; for a point other than 0 0 the
            // camera looks towards the wall under that point while it snaps, so it lands
            // on that wall and not on one that may be too narrow for it.
            if (aimed && !wallAt) return ScriptResult::Fail("no wall at " + a[2] + " " + a[3]);
            // From here on aimed implies wallAt, so the camera and the hit are known to be there
            // and are used below without a check.
            const platform::Quaternion look = cam ? cam->transform()->rotation() : platform::Quaternion{};
            if (aimed) {
                platform::Vector3 d = hit.point - cam->transform()->position();
                // Flattened so the camera turns towards the wall without tilting: from (0, 1.6, 0)
                // to a hit at (3, 2.5, 4) the direction is (3, 0, 4). A point straight above or
                // below leaves a zero vector, which has no direction, and the camera then stays as
                // it is.
                d.y = 0;
                if (d.sqrMagnitude() > 0) cam->transform()->SetRotation(platform::Quaternion::LookRotation(d, {0, 1, 0}));
            }
            c.RunFrames(2);
            // Turned back before the result is checked, so a failed placement leaves the script's
            // view unchanged too.
            if (aimed) cam->transform()->SetRotation(look);
            // No wall behind its snap point: it took itself away again.
            if (!FindPlacedProduct(a[1])) return ScriptResult::Fail("no wall took " + a[1]);
            return WaitUntilPlaced(c, a[1], 5);
        }
        platform::UiDriver driver(c);
        if (auto r = driver.Press({x, y}); !r.ok) return r;
        return WaitUntilPlaced(c, a[1], 5);
    });
    platform::ScriptRunner::RegisterGlobalCommand("press-card", [](ScriptContext& c, const Args& a) {
        if (a.size() != 2) return ScriptResult::Fail("usage: press-card LIST CAPTION");
        GameObject* list = platform::UiDriver::Resolve(a[0]);
        if (!list) return ScriptResult::Fail("no list at " + a[0]);
        // Goes through the direct children only and clicks the first whose caption matches
        // exactly. The command returns the click's result without waiting for a product;
        // expect-placed does that.
        for (int i = 0; i < list->transform()->childCount(); ++i) {
            GameObject* card = list->transform()->GetChild(i)->gameObject();
            platform::Transform* caption = card->transform()->Find("Text");
            platform::Transform* face = card->transform()->Find("Texture");
            std::string text;
            if (card->IsDestroyRequested() || !caption || !face || !platform::UiDriver::TextOf(caption->gameObject(), text) ||
                text != a[1])
                continue;
            platform::UiDriver driver(c);
            return driver.ClickObject(face->gameObject());
        }
        return ScriptResult::Fail("no card captioned '" + a[1] + "' under " + a[0]);
    });
    platform::ScriptRunner::RegisterGlobalCommand("expect-placed", [](ScriptContext& c, const Args& a) {
        float seconds = 0;
        // Written as a negated range so that "nan", which stof accepts, is refused: both
        // comparisons are false for it, whereas testing for seconds < 0 or seconds > 3600 would
        // let it through.
        if (a.size() != 2 || !Number(a[1], seconds) || !(seconds >= 0 && seconds <= 3600))
            return ScriptResult::Fail("usage: expect-placed CODE SECONDS");
        return WaitUntilPlaced(c, a[0], seconds);
    });
    platform::ScriptRunner::RegisterGlobalCommand("apply-texture", [](ScriptContext& c, const Args& a) {
        int version = 1;
        if (a.size() < 4 || !Version(a, 4, version))
            return ScriptResult::Fail("usage: apply-texture PACKAGE CODE CARD PATH [VERSION]");
        GameObject* target = ResolveScriptTarget(a[3]);
        if (!target) return ScriptResult::Fail("no object at " + a[3]);
        GameObject* holder = GameObject::Create("Texture " + a[1]);
        auto* t = holder->AddComponent<TextureProperties>();
        t->MaterialAddress = a[0];
        t->kodu = a[1];
        t->KartelaKodu = a[2];
        t->Version = version;
        t->StartRoutine(t->DownloadApplySelectedTextureToObjectCoroutine(target));
        // The target may be destroyed while the routine runs. The Ref then tests false, so the
        // wait runs out and the command fails instead of reading a dead object.
        platform::Ref<GameObject> ref(target);
        auto applied = [&] {
            auto* m = ref ? ref->GetComponent<MaterialChanged>() : nullptr;
            return m && m->materialURL;
        };
        if (!c.RunUntil(applied, 30)) return ScriptResult::Fail("the texture was not applied to " + a[3]);
        // Put on by hand, as a drop would: the design save keeps such parts.
        if (a[3].rfind("product:", 0) == 0) ref->GetComponent<MaterialChanged>()->Changed = true;
        c.out << "applied " << a[1] << " to " << a[3] << " as " << ref->GetComponent<MaterialChanged>()->materialURL.value_or("")
              << "\n";
        return ScriptResult::Ok();
    });
}

}  // namespace products
