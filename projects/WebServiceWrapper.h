#pragma once
// On the home screen's canvas "RepoCanvas": the tablet's orientation policy for the
// login and home screens (landscape while a wide panel is open), the portrait and
// landscape backgrounds and the home panel's slideshow, four controls forwarded to the
// project and account requests, and the catalog's six card templates.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"

class WebServiceWrapper : public platform::Component {
    PLATFORM_COMPONENT(WebServiceWrapper)
public:
    std::shared_ptr<platform::Sprite> backgroundPortrait;
    std::shared_ptr<platform::Sprite> backgroundLandscape;
    std::shared_ptr<platform::Sprite> splashBackgroundPortrait;
    std::shared_ptr<platform::Sprite> splashBackgroundLandscape;
    // Objects with an image whose picture follows the orientation.
    platform::Ref<platform::GameObject> LoginScreen;
    platform::Ref<platform::GameObject> LoginPanel;
    platform::Ref<platform::GameObject> RegisterScreen;
    // Carries the slideshow.
    platform::Ref<platform::GameObject> MvlHomeScreen;
    platform::Ref<platform::GameObject> DesignScreen;
    platform::Ref<platform::GameObject> LoadingScreen;
    platform::Ref<platform::GameObject> CreateProjectScreen;
    // While one of them is shown the screen stays in landscape.
    platform::Ref<platform::GameObject> AllProjectsPanel;
    platform::Ref<platform::GameObject> OfferPanel;
    platform::Ref<platform::GameObject> TaskPanel;
    std::vector<std::shared_ptr<platform::Sprite>> LandscapeSprites;
    std::vector<std::shared_ptr<platform::Sprite>> PortraitSprites;
    bool PortraitChanged = false;
    bool LandscapeChanged = false;
    // The catalog's card templates: items and categories of products, other objects and textures.
    platform::Ref<platform::GameObject> ObjectPrefab;
    platform::Ref<platform::GameObject> ObjectCategoryPrefab;
    platform::Ref<platform::GameObject> OtherObjectPrefab;
    platform::Ref<platform::GameObject> OtherObjectCategoryPrefab;
    platform::Ref<platform::GameObject> TexturePrefab;
    platform::Ref<platform::GameObject> TextureCategoryPrefab;
    // The next slide, the time since the last change and the slide interval.
    std::int32_t currentBackground = 1;
    float timer = 0;
    float changeTimer = 4;

    void ForgetPassword(const std::string& email);
    void CreateProject();
    void CreateAddress();
    // The new-project form's create button: the quick project. A second press while it
    // is being made is ignored.
    void CreateCustomerAddressThenProject();
    // One slideshow step on the list.
    void ChangeMvlHomeScreenBackground(const std::vector<std::shared_ptr<platform::Sprite>>& sprites);

    void Awake() override;
    void Update() override;

private:
    platform::RoutineHandle quickProject_;
};
