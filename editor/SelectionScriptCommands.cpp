/*
 * Lets scripts select products and drop textures or colours on them by simulated touches. The drag
 * commands share one path: the target is resolved and projected to a screen point by
 * ScreenPointOf, LookOf notes its look, the UI driver drags a card or swatch from its CentreOf
 * point, and LookOf is asked again. An unchanged look is reported as a failure. The target is held
 * in a Ref across the drag, because frames run during it and may destroy the object.
 */
#include "editor/SelectionScriptCommands.h"

#include "editor/GUIScript.h"
#include "platform/core/ScriptRunner.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "products/CatalogProduct.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/TextureCardDrag.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;
using platform::ScriptContext;
using platform::ScriptResult;
using platform::Vector2;

namespace editor {

namespace {

using Args = std::vector<std::string>;

GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<GUIScript>() : nullptr;
}

TouchControl* Touch() {
    GameObject* g = GameObject::Find("SceneObjects");
    return g ? g->GetComponent<TouchControl>() : nullptr;
}

// Names match exactly, case included: "Duvar" is found, "duvar" gives nullopt, which drag-texture
// answers with its usage text.
std::optional<DokuEnum> Kind(const std::string& name) {
    static const std::pair<const char*, DokuEnum> kinds[] = {{"Hepsi", DokuEnum::Hepsi}, {"Duvar", DokuEnum::Duvar},
                                                             {"Zemin", DokuEnum::Zemin}, {"Nesne", DokuEnum::Nesne},
                                                             {"Kapi", DokuEnum::Kapi},   {"Pencere", DokuEnum::Pencere}};
    for (const auto& [n, k] : kinds)
        if (name == n) return k;
    return std::nullopt;
}

// The index at is that of an optional last argument. When the list ends before it, 1.5 stands and
// nothing is parsed: drag-swatch with only a PATH has size 1 and at 1, so the result is true with
// 1.5 seconds. False means the argument was given but could not be parsed.
bool Seconds(const Args& a, size_t at, double& seconds) {
    seconds = 1.5;
    return a.size() <= at || platform::ScriptRunner::ParseSeconds(a[at], seconds);
}

// The object must have a RectTransform, as the result is not tested. Using the centre of the rect,
// taken from local to world space, keeps the point in the middle whatever the pivot is.
Vector2 CentreOf(GameObject* uiObject) {
    // Layout is brought up to date first, because the object may have been created or shown just
    // before and its rect could be stale.
    platform::Canvas::ForceUpdateCanvases();
    platform::RectTransform* rt = platform::GetRectTransform(uiObject);
    return platform::RectTransformUtility::WorldToScreenPoint(nullptr,
                                                              rt->TransformPoint(platform::Vector3(rt->rect().center())));
}

// Gives "none" without a touch control, a selection or an ObjectProperties on it, and "?" for a
// selected product that has no code. tap-object prints this text and expect-selected compares with
// it, so changing either word changes what scripts see.
std::string SelectedCode() {
    TouchControl* t = Touch();
    GameObject* s = t ? t->selectedObject.get() : nullptr;
    auto* r = s ? s->GetComponent<ObjectProperties>() : nullptr;
    return r ? r->kodu.value_or("?") : std::string("none");
}

// Reduces an object's look to a text that can be compared before and after a drop. A colour counts
// only when all three channels are set and then wins over the material address, for example
// "colour 255 0 0". No MaterialChanged and one with neither value both read "unchanged". The
// object must not be null.
std::string LookOf(GameObject* g) {
    auto* m = g->GetComponent<MaterialChanged>();
    if (!m) return "unchanged";
    if (m->colorStringRed && m->colorStringGreen && m->colorStringBlue)
        return "colour " + *m->colorStringRed + " " + *m->colorStringGreen + " " + *m->colorStringBlue;
    return m->materialURL.value_or("unchanged");
}

}  // namespace

// A null object is accepted and gives nullopt, like a missing main camera. Only the depth is
// tested at the end, so a point in front of the camera but beyond the screen edges is still
// returned.
std::optional<Vector2> ScreenPointOf(GameObject* object) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam || !object) return std::nullopt;
    // The origin can lie away from the visible shape, so it is only the fallback for an object
    // with neither collider nor renderer.
    platform::Vector3 centre = object->transform()->position();
    if (auto* c = object->GetComponent<platform::Collider>()) centre = c->bounds().center;
    else if (auto* r = object->GetComponent<platform::Renderer>()) centre = r->bounds().center;
    platform::Vector3 p = cam->WorldToScreenPoint(centre);
    if (p.z <= 0) return std::nullopt;
    return Vector2{p.x, p.y};
}

void RegisterSelectionScriptCommands() {
    platform::ScriptRunner::RegisterGlobalCommand("tap-object", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: tap-object PATH");
        GameObject* target = products::ResolveScriptTarget(a[0]);
        if (!target) return ScriptResult::Fail("no object at " + a[0]);
        auto at = ScreenPointOf(target);
        if (!at) return ScriptResult::Fail(a[0] + " is not in view");
        platform::UiDriver driver(c);
        if (auto r = driver.Press(*at); !r.ok) return r;
        // One frame runs so the selection can follow the press before SelectedCode reads it.
        c.RunFrames(1);
        c.out << "selected " << SelectedCode() << "\n";
        return ScriptResult::Ok();
    });
    // Where a person at a window would put the pointer to reach the object.
    platform::ScriptRunner::RegisterGlobalCommand("print-screen-point", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: print-screen-point PATH");
        GameObject* target = products::ResolveScriptTarget(a[0]);
        if (!target) return ScriptResult::Fail("no object at " + a[0]);
        auto at = ScreenPointOf(target);
        if (!at) return ScriptResult::Fail(a[0] + " is not in view");
        // The casts drop the fraction, so 512.9 prints as 512.
        c.out << a[0] << " at " << static_cast<int>(at->x) << " " << static_cast<int>(at->y) << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("expect-selected", [](ScriptContext&, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: expect-selected CODE|none");
        // No frame is run here: the selection is compared as the previous command left it.
        const std::string now = SelectedCode();
        return now == a[0] ? ScriptResult::Ok() : ScriptResult::Fail("selected is " + now);
    });
    platform::ScriptRunner::RegisterGlobalCommand("drag-texture", [](ScriptContext& c, const Args& a) {
        double seconds = 0;
        // The fourth argument is read only when it exists. A shorter list leaves kind empty and
        // ends in the usage text below.
        auto kind = a.size() >= 4 ? Kind(a[3]) : std::nullopt;
        if (a.size() < 5 || a.size() > 6 || !kind || !Seconds(a, 5, seconds))
            return ScriptResult::Fail("usage: drag-texture PACKAGE CODE CARD KIND PATH [SECONDS]");
        GameObject* target = products::ResolveScriptTarget(a[4]);
        if (!target) return ScriptResult::Fail("no object at " + a[4]);
        auto to = ScreenPointOf(target);
        if (!to) return ScriptResult::Fail(a[4] + " is not in view");
        GameObject* ui = GameObject::Find("InGameUI");
        if (!ui) return ScriptResult::Fail("no design screen");
        GameObject* card = GameObject::Create("TextureCard " + a[1]);
        auto* rect = card->AddComponent<platform::RectTransform>();
        rect->SetParent(ui->transform(), false);
        // With anchors and pivot at the lower left, the card spans 20 to 160 across and 420 to 560
        // up in the parent's units. CentreOf therefore starts the drag from 90, 490 in those
        // units.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({140, 140});
        rect->SetAnchoredPosition({20, 420});
        card->AddComponent<platform::Image>();
        // The record is filled in completely before the card is made draggable and its download
        // starts, so both work on finished values.
        auto* record = card->AddComponent<TextureProperties>();
        record->MaterialAddress = a[0];
        record->kodu = a[1];
        record->KartelaKodu = a[2];
        record->Dokular = *kind;
        record->Version = 1;
        surfaces::MakeTextureCardDraggable(card);
        // The card's package is loaded before the finger goes down, as for a cached card.
        record->DownloadTexture();
        if (!c.RunUntil([record] { return record->material != nullptr; }, 30)) {
            // The card exists only for this command, so it is also removed when the package does
            // not load in time.
            platform::Object::Destroy(card);
            return ScriptResult::Fail("the texture package " + a[0] + " did not load");
        }
        // The drag starts with no tasiyici set and with touch control enabled, whatever state the
        // screen was in before.
        if (GUIScript* gui = Gui()) gui->tasiyici = nullptr;
        if (TouchControl* touch = Touch()) touch->SetEnabled(true);
        platform::Ref<GameObject> targetRef(target);
        // Taken as a string before the drag, so the later comparison does not depend on the
        // component, which the drop may add or change.
        const std::string before = LookOf(target);
        platform::UiDriver driver(c);
        ScriptResult r = driver.Drag(CentreOf(card), *to, static_cast<float>(seconds));
        // Destroyed before r is examined, so a failed drag does not leave the card on the screen
        // either.
        platform::Object::Destroy(card);
        c.RunFrames(1);
        if (!r.ok) return r;
        if (!targetRef) return ScriptResult::Fail(a[4] + " went away");
        // Success is judged by the look alone, so the drop has to change the text: a target
        // already showing the same material address counts as not having taken it.
        if (LookOf(targetRef.get()) == before) return ScriptResult::Fail(a[4] + " did not take " + a[1]);
        c.out << "dropped " << a[1] << " on " << a[4] << ": " << LookOf(targetRef.get()) << "\n";
        return ScriptResult::Ok();
    });
    // A catalog texture card as a person uses it: a tap on its picture loads the package
    // (the loading panel shows until it is there), then the card is dragged onto the target.
    platform::ScriptRunner::RegisterGlobalCommand("drag-card", [](ScriptContext& c, const Args& a) {
        double seconds = 0;
        if (a.size() < 3 || a.size() > 4 || !Seconds(a, 3, seconds))
            return ScriptResult::Fail("usage: drag-card LIST CAPTION PATH [SECONDS]");
        GameObject* list = platform::UiDriver::Resolve(a[0]);
        if (!list) return ScriptResult::Fail("no list at " + a[0]);
        GameObject* card = nullptr;
        // The loop ends at the first match, so when two cards share a caption the one earlier in
        // the list is used.
        for (int i = 0; i < list->transform()->childCount() && !card; ++i) {
            GameObject* g = list->transform()->GetChild(i)->gameObject();
            platform::Transform* caption = g->transform()->Find("Text");
            std::string text;
            // Cards about to be destroyed or not active are passed over, since they cannot be
            // pressed. The caption pointer is tested before TextOf uses it, and the text must
            // equal the argument exactly.
            if (!g->IsDestroyRequested() && g->activeInHierarchy() && caption && g->GetComponent<TextureProperties>() &&
                platform::UiDriver::TextOf(caption->gameObject(), text) && text == a[1])
                card = g;
        }
        if (!card) return ScriptResult::Fail("no texture card captioned '" + a[1] + "' under " + a[0]);
        platform::Transform* face = card->transform()->Find("Texture");
        if (!face) return ScriptResult::Fail("the card '" + a[1] + "' has no picture to press");
        GameObject* target = products::ResolveScriptTarget(a[2]);
        if (!target) return ScriptResult::Fail("no object at " + a[2]);
        platform::Ref<GameObject> cardRef(card), faceRef(face->gameObject()), targetRef(target);
        auto* record = card->GetComponent<TextureProperties>();
        platform::UiDriver driver(c);
        if (auto r = driver.ClickObject(face->gameObject()); !r.ok) return r;
        GUIScript* gui = Gui();
        // cardRef is tested first because record lives on the card; if the card is destroyed while
        // waiting, the condition stays false and record is not read. The loading panel must also
        // be gone, as the drag begins on the screen. Without a GUIScript or a panel, the material
        // alone decides.
        auto loaded = [&] {
            return cardRef && record->material && !(gui && gui->LoadingPanel && gui->LoadingPanel->activeInHierarchy());
        };
        if (!c.RunUntil(loaded, 30)) return ScriptResult::Fail("the texture of '" + a[1] + "' did not load");
        auto to = ScreenPointOf(target);
        if (!to) return ScriptResult::Fail(a[2] + " is not in view");
        const std::string before = LookOf(target);
        ScriptResult r = driver.Drag(CentreOf(faceRef.get()), *to, static_cast<float>(seconds));
        c.RunFrames(1);
        if (!r.ok) return r;
        if (!targetRef) return ScriptResult::Fail(a[2] + " went away");
        if (LookOf(targetRef.get()) == before) return ScriptResult::Fail(a[2] + " did not take " + a[1]);
        c.out << "dropped " << a[1] << " on " << a[2] << ": " << LookOf(targetRef.get()) << "\n";
        return ScriptResult::Ok();
    });
    // The palette's swatch as the wheel, the opacity slider or the typed values left it,
    // dragged onto the object; the palette must be open on the screen.
    platform::ScriptRunner::RegisterGlobalCommand("drag-swatch", [](ScriptContext& c, const Args& a) {
        double seconds = 0;
        if (a.empty() || a.size() > 2 || !Seconds(a, 1, seconds))
            return ScriptResult::Fail("usage: drag-swatch PATH [SECONDS]");
        GameObject* swatch = platform::UiDriver::Resolve("InGameUI/RightPanel/ColorPalettePanel/ColorItem");
        // The swatch must be visible as well as present, because the drag begins at its place on
        // the screen. Unlike drag-colour, this command does not open the palette itself.
        if (!swatch || !platform::UiDriver::IsVisible(swatch)) return ScriptResult::Fail("the colour palette is not open");
        GameObject* target = products::ResolveScriptTarget(a[0]);
        if (!target) return ScriptResult::Fail("no object at " + a[0]);
        auto to = ScreenPointOf(target);
        if (!to) return ScriptResult::Fail(a[0] + " is not in view");
        platform::Ref<GameObject> targetRef(target);
        const std::string before = LookOf(target);
        platform::UiDriver driver(c);
        ScriptResult r = driver.Drag(CentreOf(swatch), *to, static_cast<float>(seconds));
        c.RunFrames(1);
        if (!r.ok) return r;
        if (!targetRef) return ScriptResult::Fail(a[0] + " went away");
        if (LookOf(targetRef.get()) == before) return ScriptResult::Fail(a[0] + " did not take the colour");
        c.out << "dropped colour on " << a[0] << ": " << LookOf(targetRef.get()) << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("drag-colour", [](ScriptContext& c, const Args& a) {
        double seconds = 0;
        if (a.size() < 4 || a.size() > 5 || !Seconds(a, 4, seconds))
            return ScriptResult::Fail("usage: drag-colour R G B PATH [SECONDS]");
        GameObject* target = products::ResolveScriptTarget(a[3]);
        if (!target) return ScriptResult::Fail("no object at " + a[3]);
        auto to = ScreenPointOf(target);
        if (!to) return ScriptResult::Fail(a[3] + " is not in view");
        GUIScript* gui = Gui();
        GameObject* scripts = GameObject::Find("SCRIPTS");
        auto* palette = scripts ? scripts->GetComponent<ColorPaletteScript>() : nullptr;
        // The palette script and the GUIScript are both looked up on the "SCRIPTS" object; all
        // three pieces are needed to open and close the panel below.
        if (!gui || !palette || !gui->colorPalettePanelGO) return ScriptResult::Fail("no colour palette");
        gui->OpenRightPanel();
        gui->colorPalettePanelGO->SetActive(true);
        palette->isPanelOpen = true;
        // The freshly opened panel gets one frame to become live before the driver types into its
        // fields.
        c.RunFrames(1);
        platform::UiDriver driver(c);
        const std::string panel = "InGameUI/RightPanel/ColorPalettePanel/";
        // Each value goes as given into the field of that name, so 255 for R is typed into
        // "InGameUI/RightPanel/ColorPalettePanel/R". Nothing is checked for range here.
        for (auto [field, value] : {std::pair{"R", a[0]}, {"G", a[1]}, {"B", a[2]}})
            if (auto r = driver.Type(panel + field, value); !r.ok) return r;
        if (auto r = driver.Click(panel + "ApplyRGB"); !r.ok) return r;
        // Resolved after ApplyRGB was clicked, so the drag carries the colour just applied.
        GameObject* swatch = platform::UiDriver::Resolve(panel + "ColorItem");
        if (!swatch) return ScriptResult::Fail("no colour swatch");
        platform::Ref<GameObject> targetRef(target);
        const std::string before = LookOf(target);
        ScriptResult r = driver.Drag(CentreOf(swatch), *to, static_cast<float>(seconds));
        // The steps that opened the palette are undone before r is examined, so a failed drag
        // closes it too.
        palette->isPanelOpen = false;
        gui->colorPalettePanelGO->SetActive(false);
        gui->CloseRightPanel();
        c.RunFrames(1);
        if (!r.ok) return r;
        if (!targetRef) return ScriptResult::Fail(a[3] + " went away");
        if (LookOf(targetRef.get()) == before) return ScriptResult::Fail(a[3] + " did not take the colour");
        c.out << "dropped colour on " << a[3] << ": " << LookOf(targetRef.get()) << "\n";
        return ScriptResult::Ok();
    });
}

}  // namespace editor
