/*
 * Carries a picked or typed colour to a surface or to the lights. ClickTexture opens a gesture by
 * storing the swatch, TexturePreview adds a copy that Update moves after the pointer, and the
 * release runs Drop and then EndGesture. The stored swatch links these steps: without it a release
 * paints nothing. Lighting mode is read from the design controller, which is looked up afresh at
 * each use and may be absent.
 */
#include "surfaces/ColorPaletteScript.h"

#include <algorithm>
#include <charconv>

#include "editor/GUIScript.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "products/TouchControl.h"
#include "room/TBOrbit.h"
#include "surfaces/MaterialConvertion.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;

namespace {

constexpr int kWallLayer = 10;

GUIScript* Gui() {
    GameObject* scripts = GameObject::Find("SCRIPTS");
    return scripts ? scripts->GetComponent<GUIScript>() : nullptr;
}

// The whole text must be a number from 0 to 255: "12a" stops before the end, "256" is out of range
// and an empty field parses nothing, so each gives no value. That keeps a bad entry distinct from
// a real 0.
std::optional<std::uint8_t> Byte(const platform::Ref<platform::InputField>& field) {
    if (!field) return std::nullopt;
    const std::string& t = field->text();
    int v = -1;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || v < 0 || v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

int LayerOf(const platform::RaycastHit& h) { return h.collider ? h.collider->gameObject()->layer() : -1; }

}  // namespace

void ColorPaletteScript::RGBUygula() {
    auto r = Byte(rIF), g = Byte(gIF), b = Byte(bIF);
    // One bad field stops the whole change, so a half-typed colour is not applied.
    if (!r || !g || !b) return;
    const platform::Color colour = platform::Color32(*r, *g, *b, 255).ToColor();
    GUIScript* gui = Gui();
    if (gui && gui->ChangeLightColor) {
        if (LightColorRawImg) LightColorRawImg->color = colour;
        gui->ApplyLightingColor();
    } else if (ColorItemRawImg) {
        ColorItemRawImg->color = colour;
    }
}

void ColorPaletteScript::ClickTexture(platform::Graphic* swatch) {
    if (touchControlScript) touchControlScript->SetEnabled(false);
    if (TBOrbit* o = orbitScript.get()) {
        o->yawSensitivity = 0;
        o->pitchSensitivity = 0;
        o->allowPinchZoom = false;
        o->allowPanning = false;
    }
    tasiyici = swatch;
}

void ColorPaletteScript::TexturePreview(GameObject* swatch) {
    if (!swatch) return;
    platform::Transform* source = swatch->transform();
    GameObject* copy = platform::Instantiate(*swatch, source->position(), source->rotation());
    if (InGameGUIGO) copy->transform()->SetParent(InGameGUIGO->transform(), true);
    copy->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    // Update moves just this newest copy; the slots keep the earlier ones so that EndGesture can
    // destroy them.
    InstantiatedPreviewImg = copy;
    // More copies in one gesture than there are slots reuse the oldest one.
    if (index >= kPreviewSlots || index < 0) index = 0;
    // The eleventh copy finds index at 10, goes back to slot 0 and replaces the first copy there.
    auto& slot = InstantiatedPreviewImgArray[static_cast<size_t>(index)];
    if (slot) platform::Object::Destroy(slot.get());
    slot = copy;
    ++index;
}

void ColorPaletteScript::Update() {
    GUIScript* gui = Gui();
    if (palettenSec && isPanelOpen && colorRouletteImg) {
        const platform::Color32 c = platform::Color32::FromColor(colorRouletteImg->color);
        if (rIF) rIF->SetText(std::to_string(c.r));
        if (gIF) gIF->SetText(std::to_string(c.g));
        if (bIF) bIF->SetText(std::to_string(c.b));
        platform::Color working = colorRouletteImg->color;
        working.a = opacitySlider ? opacitySlider->value() : 1.f;
        if (gui && gui->ChangeLightColor) {
            if (LightColorRawImg) LightColorRawImg->color = working;
        } else if (ColorItemRawImg) {
            ColorItemRawImg->color = working;
        }
    }
    platform::InputSystem& input = platform::InputSystem::Get();
    if (InstantiatedPreviewImg) {
        platform::Transform* t = InstantiatedPreviewImg->transform();
        platform::Vector3 p = t->position();
        platform::Vector2 pointer = input.PointerPosition();
        // Each frame halves the remaining distance, so a copy 80 pixels off is 40 and then 20
        // away; its depth is kept.
        t->SetPosition(platform::Vector3::Lerp(p, {pointer.x, pointer.y, p.z}, 0.5f));
    }
    if (input.PointerWentUp()) {
        // Drop has to come first, since EndGesture clears the swatch whose colour it reads.
        Drop(input.PointerPosition());
        EndGesture();
    }
}

void ColorPaletteScript::Drop(platform::Vector2 pointer) {
    GameObject* ui = GameObject::Find("InGameUI");
    if (auto* events = platform::EventSystem::current(); events && ui)
        for (const auto& result : events->RaycastAll(pointer)) {
            GameObject* g = result.gameObject.get();
            // Letting go over the palette itself cancels the drop. The whole list of hits is
            // searched, so a control lying over the panel does not hide it.
            if (g && g->transform()->IsChildOf(ui->transform()) && g->name() == "ColorPalettePanel") return;
        }
    platform::Camera* cam = platform::Camera::main();
    if (!cam || !tasiyici) return;
    const platform::Ray ray = cam->ScreenPointToRay({pointer.x, pointer.y, 0});
    auto hits = platform::Physics::RaycastAll(ray, platform::Physics::Infinity, icerdekiLayerlar);
    if (hits.empty()) return;
    auto sorted = hits;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // With more than one hit, a nearest hit on the wall layer gives way to the next, so walls at 3
    // and 5 yield the one at 5; a lone wall stays the target.
    if (sorted.size() >= 2 && LayerOf(sorted.front()) == kWallLayer) sorted.erase(sorted.begin());
    // This choice stands when every hit is tagged "Wall"; the loop below walks the unsorted hits
    // and overrides it with one that is not.
    platform::RaycastHit target = sorted.front();
    // A part in front of a wall takes the colour: the last hit that is no wall wins.
    for (const auto& h : hits)
        if (!h.collider->gameObject()->CompareTag("Wall")) target = h;
    GameObject* surface = target.collider->gameObject();
    if (!surface->GetComponent<platform::Renderer>()) return;
    const platform::Color colour = tasiyici->color;
    GUIScript* gui = Gui();
    if (surface->CompareTag("Wall") && gui && gui->ApplyToAllWalls) {
        for (GameObject* wall : GameObject::FindGameObjectsWithTag("Wall")) Colour(wall, colour);
    } else {
        Colour(surface, colour);
    }
    tasiyici = nullptr;
}

void ColorPaletteScript::Colour(GameObject* part, platform::Color colour) {
    auto* r = part->GetComponent<platform::Renderer>();
    std::shared_ptr<platform::Material> m = r ? r->material() : nullptr;
    if (!m) return;
    m->SetColor(colour);
    // The component keeps red, green and blue as text on the part and is reused if present, so a
    // second drop overwrites the first. Alpha reaches the material but not this record.
    auto* look = part->GetComponent<MaterialChanged>();
    if (!look) look = part->AddComponent<MaterialChanged>();
    const platform::Color32 c = platform::Color32::FromColor(colour);
    look->colorStringRed = std::to_string(c.r);
    look->colorStringGreen = std::to_string(c.g);
    look->colorStringBlue = std::to_string(c.b);
    look->Changed = true;
    MaterialConvertion::ChangeMaterial(part, m, -1);
}

void ColorPaletteScript::EndGesture() {
    if (touchControlScript) touchControlScript->SetEnabled(true);
    // The newest copy also sits in a slot, so this loop destroys it too and its own reference
    // needs only clearing.
    for (auto& copy : InstantiatedPreviewImgArray) {
        if (copy) platform::Object::Destroy(copy.get());
        copy = nullptr;
    }
    InstantiatedPreviewImg = nullptr;
    index = 0;
    tasiyici = nullptr;
}
