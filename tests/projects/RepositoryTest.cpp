/*
 * Starts the real app and checks the lifetime of the object named "Repository": the login scene
 * makes one, its components work on one shared state, it outlives scene loads together with its
 * canvas, and logging out replaces it with a blank one. The fixture lets a test begin only when
 * the store has started. From there the tests reach it through Repository::Find() and State(),
 * change values to see whether they survive, and count objects by name to catch duplicates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LoginScript.h"
#include "app/PanelHandler.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "tests/support/AppFixture.h"

namespace {

class RepositoryTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Has to come before StartApp, so that the setting is in place when the app starts.
        StoreSettings({{"Dil", "TR"}});
        StartApp();
        ASSERT_TRUE(WaitFor([] {
            // Find() can give null while the app is still coming up, so the pointer is tested
            // before hasStarted() is asked.
            Repository* store = Repository::Find();
            return store && store->hasStarted();
        }));
    }
    // Lists the Repository and PreProcessor components in the order the object holds them. Other
    // components are passed over, so adding one does not break the comparison, but a changed order
    // among these does.
    std::vector<std::string> ComponentTypes(const platform::GameObject* g) {
        std::vector<std::string> out;
        for (const auto& c : g->components())
            if (dynamic_cast<Repository*>(c.get()) || dynamic_cast<PreProcessor*>(c.get()))
                out.push_back(c->TypeName());
        return out;
    }
    void LoadAndWait(const std::string& scene) {
        // The wait below goes by name, so asking for the scene that is already active would end it
        // at once.
        Engine().Scenes().LoadScene(scene);
        ASSERT_TRUE(WaitFor([&] { return Engine().ActiveScene().name() == scene; }));
        Context().RunFrames(2);
    }
};

TEST_F(RepositoryTest, TheLoginSceneMakesOneStoreWhoseComponentsShareOneState) {
    auto stores = platform::GameObject::FindAllNamed("Repository", true);
    ASSERT_EQ(stores.size(), 1u);
    platform::GameObject* store = stores[0];
    EXPECT_EQ(ComponentTypes(store),
              (std::vector<std::string>{"RoomRepository", "WallRepository", "MorvelaObjectRepository",
                                        "RoomDesignRepository", "PreProcessor"}));
    // Asking for the base class has to give the RoomRepository, the first part in the order
    // checked above.
    EXPECT_NE(dynamic_cast<RoomRepository*>(store->GetComponent<Repository>()), nullptr);
    for (Repository* part : store->GetComponents<Repository>()) {
        EXPECT_TRUE(part->enabled());
        // Compares addresses, not contents: parts holding equal copies of the state would fail
        // here.
        EXPECT_EQ(&part->State(), &Repository::Find()->State()) << part->TypeName();
    }
    store->GetComponent<WallRepository>()->State().SkipScene = true;
    EXPECT_TRUE(store->GetComponent<RoomDesignRepository>()->State().SkipScene);

    const RepositoryState& s = Repository::Find()->State();
    EXPECT_EQ(s.RepositoryObject.get(), store);
    EXPECT_TRUE(s.Project);
    EXPECT_EQ(s.GroupedObjectURL, "NotDownloadable");
    EXPECT_EQ(s.Anonymous, app::AppConfiguration::Current().anonymousCustomerId);
    EXPECT_FALSE(s.User);
    EXPECT_FALSE(s.Projects.has_value());
    EXPECT_EQ(s.SelectedRoom, nullptr);
    // (The catalog start-up it begins is the catalog tests' subject.)

    // Kept across loads, with the user details; a second call makes nothing.
    EXPECT_EQ(store->scene(), &Engine().PersistentScene());
    EXPECT_EQ(platform::GameObject::Find("LoginUserDetails")->scene(), &Engine().PersistentScene());
    platform::GameObject::Find("LoginPanel")->GetComponent<LoginScript>()->InitiateRepository();
    EXPECT_EQ(platform::GameObject::FindAllNamed("Repository", true).size(), 1u);
}

TEST_F(RepositoryTest, TheStoreAndItsCanvasOutliveSceneLoadsAndTheCanvasShowsOnlyInTheLoginScene) {
    Repository* store = Repository::Find();
    platform::GameObject* canvas = store->RepoCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->scene(), &Engine().PersistentScene());
    // A fresh state has no selected room and User is false, so finding these values after the
    // loads shows that the state itself was carried over.
    store->State().SelectedRoom = std::make_shared<ZAV::Data::CustomerRoomDTO>();
    store->State().SelectedRoom->Id = 42;
    store->State().User = true;

    // A scene with a "RepoCanvas" of its own: that one goes, the store's is hidden.
    Engine().Scenes().Register(2, "Non_AR_Morvela",
                               [](platform::Scene&) { platform::GameObject::Create("RepoCanvas"); });
    LoadAndWait("Non_AR_Morvela");
    // The second argument makes the search include inactive objects; the canvas is found although
    // the next line expects it switched off.
    EXPECT_EQ(platform::GameObject::FindAllNamed("RepoCanvas", true), std::vector<platform::GameObject*>{canvas});
    EXPECT_FALSE(canvas->activeSelf());
    ASSERT_EQ(Repository::Find(), store);
    EXPECT_EQ(store->State().SelectedRoom->Id, 42);

    LoadAndWait("ZAVLoginScene");
    EXPECT_EQ(platform::GameObject::FindAllNamed("Repository", true).size(), 1u);
    EXPECT_EQ(platform::GameObject::FindAllNamed("RepoCanvas", true), std::vector<platform::GameObject*>{canvas});
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(Repository::Find(), store);
    EXPECT_TRUE(store->State().User);
    EXPECT_FALSE(IsVisible("LoginPanel/LoadingAndError"));
}

TEST_F(RepositoryTest, LogoutEndsTheStoreAndTheNextLoginSceneStartsAFreshOne) {
    Repository* store = Repository::Find();
    store->State().SkipScene = true;
    store->State().User = true;
    store->State().Projects.emplace();
    // These references turn false once their objects are destroyed, which raw pointers could not
    // show. They must be taken before LogOut.
    platform::Ref<platform::GameObject> old(store->gameObject());
    platform::Ref<platform::GameObject> oldCanvas(store->RepoCanvas());

    platform::GameObject::Find("LoginPanel")->GetComponent<PanelHandler>()->LogOut();
    // The old store is still found until the end of this frame.
    ASSERT_TRUE(WaitFor([&old] {
        Repository* s = Repository::Find();
        return s && s->gameObject() != old.get() && s->hasStarted();
    }));
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldCanvas);
    const RepositoryState& fresh = Repository::Find()->State();
    EXPECT_FALSE(fresh.SkipScene);
    EXPECT_FALSE(fresh.User);
    EXPECT_FALSE(fresh.Projects.has_value());
    EXPECT_EQ(platform::GameObject::FindAllNamed("RepoCanvas", true).size(), 1u);
    EXPECT_EQ(platform::GameObject::FindAllNamed("LoginUserDetails", true).size(), 1u);
}

}  // namespace
