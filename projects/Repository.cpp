/*
 * Gives the several store components of one object a single shared state and runs their store-wide
 * work on just the first of them. State() makes or adopts the shared state on first use, so it
 * works before Awake. The first component's Awake subscribes to scene loads, its Start keeps the
 * canvas and begins the catalog download, and OnDestroy ends the subscription. After that,
 * OnSceneLoaded tidies the canvas, wires the scene and may begin a showcase build.
 */
#include "projects/Repository.h"

#include "catalog/CatalogLists.h"

#include "backend/AppConfiguration.h"
#include "app/LoginScript.h"
#include "platform/core/Engine.h"
#include "projects/Showcases.h"
#include "projects/UnplacedProducts.h"

RepositoryState::RepositoryState() : Anonymous(app::AppConfiguration::Current().anonymousCustomerId) {}

// The catalog trees, the catalog-finished flag and started are left alone, so a later login on the
// same store does not download the catalog again.
void RepositoryState::ClearSession() {
    Projects.reset();
    SelectedProject.reset();
    SelectedRoom.reset();
    SelectedDesign.reset();
    User = false;
    ImagePath.clear();
    WallMaterial.reset();
}

// A copy shares the same state object, but its subscription number stays 0, so destroying the copy
// cannot end the original's subscription.
Repository::Repository(const Repository& other) : Component(other), state_(other.state_) {}

Repository* Repository::Find() {
    platform::GameObject* g = platform::GameObject::Find("Repository");
    return g ? g->GetComponent<Repository>() : nullptr;
}

RepositoryState& Repository::State() {
    if (!state_) {
        // GetComponent gives the first store component. If a WallRepository asks before the
        // RoomRepository ahead of it has a state, the RoomRepository makes one here and both then
        // point to it. The recursion is one level deep, because the first component finds itself.
        Repository* first = gameObject() ? GetComponent<Repository>() : nullptr;
        if (first && first != this) {
            first->State();
            state_ = first->state_;
        } else {
            state_ = std::make_shared<RepositoryState>();
        }
    }
    return *state_;
}

bool Repository::IsPrimary() const { return GetComponent<Repository>() == this; }

platform::GameObject* Repository::RepoCanvas() {
    RepositoryState& s = State();
    if (!s.canvas) s.canvas = platform::GameObject::Find("RepoCanvas");
    return s.canvas.get();
}

void Repository::DownloadCategories() { StartRoutine(catalog::DownloadCategories(*this)); }

void Repository::Awake() {
    // Comes before the primary check so that the secondary components bind to the shared state
    // too.
    State();
    if (!IsPrimary()) return;
    platform::Ref<Repository> self(this);
    sceneLoadedSubscription_ =
        platform::Engine::Current().Scenes().sceneLoaded.Subscribe([self](int buildIndex, const std::string& name) {
            if (self) self->OnSceneLoaded(buildIndex, name);
        });
}

void Repository::Start() {
    RepositoryState& s = State();
    if (!IsPrimary() || s.started) return;
    s.started = true;
    if (platform::GameObject* canvas = RepoCanvas()) platform::DontDestroyOnLoad(canvas);
    DownloadCategories();
}

void Repository::OnDestroy() {
    if (sceneLoadedSubscription_ == 0) return;
    // The engine may already be gone at shutdown, in which case there is nothing to unsubscribe
    // from.
    if (platform::Engine* engine = platform::Engine::TryCurrent())
        engine->Scenes().sceneLoaded.Unsubscribe(sceneLoadedSubscription_);
    sceneLoadedSubscription_ = 0;
}

void Repository::OnSceneLoaded(int, const std::string& name) {
    const bool loginScene = name == "ZAVLoginScene";
    platform::GameObject* canvas = RepoCanvas();
    // The kept canvas survives scene loads, so a scene that brings its own "RepoCanvas" would
    // leave two; the remembered one stays.
    for (platform::GameObject* other : platform::GameObject::FindAllNamed("RepoCanvas", true))
        if (other != canvas && !other->IsDestroyRequested()) platform::Object::Destroy(other);
    if (canvas) canvas->SetActive(loginScene);

    if (loginScene) {
        platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
        LoginScript* login = panel ? panel->GetComponent<LoginScript>() : nullptr;
        if (login && login->LoadingAndError) login->LoadingAndError->SetActive(false);
    }

    WireDesignScene();
    if (auto* products = GetComponent<MorvelaObjectRepository>()) products->GetAllProducts();

    // A picture picked in an earlier design scene is not this scene's picture.
    if (name == "Non_AR_Morvela") State().ImagePath.clear();
    // Nor are an earlier design's unplaced products this design's.
    if (name == "Non_AR_Morvela") designio::UnplacedProducts().clear();
    // A showcase is built once the design screen has started.
    if (name == "Non_AR_Morvela" && State().ShowCase && State().SelectedScene)
        if (auto* builder = GetComponent<ShowCaseBuilder>()) {
            platform::Ref<ShowCaseBuilder> b(builder);
            struct Later {
                // The reference is a parameter, so it is copied into the routine and stays valid
                // after this handler returns.
                static platform::Routine<> Run(platform::Ref<ShowCaseBuilder> b) {
                    co_await platform::WaitForNextFrame{};
                    // Its products take the catalog's records, so the catalog comes first.
                    co_await platform::WaitUntil{[] {
                        // Looked up anew on each check; a store that has gone ends the wait
                        // instead of blocking it forever.
                        Repository* store = Repository::Find();
                        return !store || store->State().KatalogDownloadIsFinished;
                    }};
                    if (b) b->ShowCaseStart();
                }
            };
            builder->StartRoutine(Later::Run(b));
        }
}
