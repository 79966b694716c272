/*
 * Fits screen-space canvases to the screen and answers which canvas, scale and camera govern a
 * place in the object tree. Scale factor and event camera come from the topmost canvas among the
 * ancestors, and only that one is resized. Enabling a canvas registers it with the event system,
 * then fits it at once.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/ui/EventSystem.h"

namespace platform {

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root ? root->scaleFactor_ : scaleFactor_;
}

void Canvas::SetScaleFactor(float f) {
    if (f <= 0) return;
    scaleFactor_ = f;
    // The refit lets an enabled scaler choose again, so its factor replaces the one just set.
    UpdateScreenRect();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::WorldSpace) return nullptr;
    if (Camera* c = root->worldCamera.get()) return c;
    return Camera::main();
}

bool Canvas::isRootCanvas() const {
    GameObject* g = gameObject();
    if (!g) return true;
    for (GameObject* p = g->parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

// The walk goes on past the first canvas it meets, so the topmost wins; disabled canvases count
// too.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    if (GameObject* g = gameObject())
        for (GameObject* p = g->parent(); p; p = p->parent())
            if (auto* c = p->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

void Canvas::UpdateScreenRect() {
    if (!gameObject() || renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (auto* s = GetComponent<CanvasScaler>(); s && s->enabled()) {
        float f = s->ComputeScaleFactor(screen);
        // A zero, negative or non-finite result keeps the previous factor, as the size below is
        // divided by it.
        if (f > 0 && std::isfinite(f)) scaleFactor_ = f;
    }
    float f = scaleFactor_;
    RectTransform* rt = rectTransform();
    // Set only what differs, so an unchanged screen costs no re-layout.
    if (rt->localScale() != Vector3{f, f, f}) rt->SetLocalScale({f, f, f});
    if (rt->localRotation() != Quaternion::identity()) rt->SetLocalRotation(Quaternion::identity());
    if (rt->anchorMin() != Vector2{} || rt->anchorMax() != Vector2{}) rt->SetAnchors({}, {});
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    // At factor 2 a 1600x1200 screen gives a rect of 800x600 units, and the local scale of 2
    // brings it back to 1600x1200 pixels.
    if (rt->sizeDelta() != screen / f) rt->SetSizeDelta(screen / f);
    if (rt->anchoredPosition() != screen * 0.5f) rt->SetAnchoredPosition(screen * 0.5f);
}

void Canvas::ForceUpdateCanvases() {
    if (Engine::TryCurrent()) EventSystem::current()->UpdateCanvases();
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
    EventSystem::current()->RegisterCanvas(this);
    UpdateScreenRect();
}

void Canvas::OnDisable() {
    if (Engine::TryCurrent()) EventSystem::current()->UnregisterCanvas(this);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // Screen 1600x600 against reference 800x600 gives logs 1 and 0; match 0.5 blends them to 0.5,
    // a factor of about 1.41.
    return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
}

bool IsShownOnCanvas(const GameObject* g) {
    if (!g || !g->activeInHierarchy() || g->IsDestroyRequested()) return false;
    for (const GameObject* p = g; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

}  // namespace platform
