/*
 * Keeps the start screens in step with the device's orientation: every frame Update picks the
 * portrait or landscape pictures, moves the home screen's slide show on and decides which turns
 * are allowed. The slide show keeps its timer and index across frames and turns. The remaining
 * methods start ProjectOperations routines on this component and return without waiting for them.
 */
#include "projects/WebServiceWrapper.h"

#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/ui/Image.h"
#include "projects/ProjectOperations.h"

namespace {

void ShowPicture(const platform::Ref<platform::GameObject>& g, const std::shared_ptr<platform::Sprite>& sprite) {
    if (!g) return;
    if (auto* image = g->GetComponent<platform::Image>()) image->sprite = sprite;
}

bool Shown(const platform::Ref<platform::GameObject>& g) { return g && g->activeSelf(); }

// Only upright portrait depends on the argument: both landscape directions stay allowed and
// upside-down portrait stays off.
void AllowTurning(bool portrait) {
    platform::Screen::SetAutorotateToPortrait(portrait);
    platform::Screen::SetAutorotateToPortraitUpsideDown(false);
    platform::Screen::SetAutorotateToLandscapeLeft(true);
    platform::Screen::SetAutorotateToLandscapeRight(true);
}

}  // namespace

void WebServiceWrapper::Awake() {
    platform::Screen::SetOrientation(platform::ScreenOrientation::AutoRotation);
    AllowTurning(true);
}

void WebServiceWrapper::Update() {
    // Any orientation other than Portrait counts as landscape here.
    const bool portrait = platform::Screen::orientation() == platform::ScreenOrientation::Portrait;
    const auto& background = portrait ? backgroundPortrait : backgroundLandscape;
    if (auto* image = GetComponent<platform::Image>()) image->sprite = background;
    for (const auto* g : {&LoginScreen, &LoginPanel, &RegisterScreen, &CreateProjectScreen}) ShowPicture(*g, background);
    // The two flags make the first slide appear once per turn: the branch below sets the current
    // orientation's flag and clears the other, so turning back triggers it again.
    bool& changed = portrait ? PortraitChanged : LandscapeChanged;
    const auto& slides = portrait ? PortraitSprites : LandscapeSprites;
    if (!changed) {
        if (!slides.empty()) ShowPicture(MvlHomeScreen, slides.front());
        changed = true;
        (portrait ? LandscapeChanged : PortraitChanged) = false;
    }
    ChangeMvlHomeScreenBackground(slides);
    const auto& splash = portrait ? splashBackgroundPortrait : splashBackgroundLandscape;
    ShowPicture(DesignScreen, splash);
    ShowPicture(LoadingScreen, splash);

    // These panels hold the screen in landscape while one is active. The check runs each frame, so
    // turning is allowed again on the first update after the last of them closes.
    if (Shown(AllProjectsPanel) || Shown(OfferPanel) || Shown(TaskPanel)) {
        platform::Screen::SetOrientation(platform::ScreenOrientation::LandscapeLeft);
        AllowTurning(false);
    } else {
        platform::Screen::SetOrientation(platform::ScreenOrientation::AutoRotation);
        AllowTurning(true);
    }
}

// currentBackground is the slide to show next. With three slides, 1 and 2 are shown in turn, then
// 3 is past the end, so the first is shown and the index returns to 1. The same index serves both
// lists, and the size test also covers a turn to a shorter list.
void WebServiceWrapper::ChangeMvlHomeScreenBackground(const std::vector<std::shared_ptr<platform::Sprite>>& sprites) {
    if (timer > changeTimer) {
        // An empty list has no picture to show; the index starts again all the same.
        if (currentBackground >= static_cast<std::int32_t>(sprites.size())) {
            if (!sprites.empty()) ShowPicture(MvlHomeScreen, sprites.front());
            currentBackground = 1;
        } else {
            ShowPicture(MvlHomeScreen, sprites[static_cast<std::size_t>(currentBackground)]);
            ++currentBackground;
        }
        timer = 0;
    }
    timer += platform::Engine::Current().deltaTime();
}

void WebServiceWrapper::ForgetPassword(const std::string& email) { StartRoutine(ProjectOperations::ForgetPassword(email)); }

void WebServiceWrapper::CreateProject() { StartRoutine(ProjectOperations::CreateProject()); }

void WebServiceWrapper::CreateAddress() { StartRoutine(ProjectOperations::CreateCustomerAddress()); }

void WebServiceWrapper::CreateCustomerAddressThenProject() {
    // A second call while the chain is still running is ignored, so a double tap does not create
    // the address and project twice.
    if (quickProject_.IsRunning()) return;
    quickProject_ = StartRoutine(ProjectOperations::AddQuickProject());
}
