/*
 * Checks when scene loads take effect and what survives them. SetUp registers two scenes by index,
 * name and a builder function that creates their objects, and records each sceneLoaded event. The
 * tests request a load and then step the engine, because the switch happens at the end of a frame
 * and not in the call.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace platform;

namespace {
class Marker : public Component {
    PLATFORM_COMPONENT(Marker)
public:
    bool sawNeighbourInAwake = false;
    // Neighbour is created after this component is added, so finding it here means that Awake
    // waits until the scene's builder has finished.
    void Awake() override { sawNeighbourInAwake = GameObject::Find("Neighbour") != nullptr; }
};

class SceneTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::pair<int, std::string>> loaded;
    void SetUp() override {
        engine.Scenes().Register(0, "LanguageScreen", [](Scene&) {
            GameObject::Create("Lang")->AddComponent<Marker>();
            GameObject::Create("Neighbour");
        });
        engine.Scenes().Register(1, "ZAVLoginScene", [](Scene&) {
            // Wires to a kept object instead of making a second one.
            if (!Scene::FindKept("Repository")) DontDestroyOnLoad(GameObject::Create("Repository"));
            GameObject::Create("LoginPanel");
        });
        // Keeps index and name in order of arrival, so a test can also see a load reported twice.
        engine.Scenes().sceneLoaded.Subscribe([this](int i, const std::string& n) { loaded.push_back({i, n}); });
    }
};
}  // namespace

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrame) {
    engine.Scenes().LoadScene("LanguageScreen");
    EXPECT_EQ(GameObject::Find("Lang"), nullptr);
    engine.Step(0.01f);
    ASSERT_NE(GameObject::Find("Lang"), nullptr);
    EXPECT_TRUE(GameObject::Find("Lang")->GetComponent<Marker>()->sawNeighbourInAwake);
    EXPECT_EQ(loaded, (std::vector<std::pair<int, std::string>>{{0, "LanguageScreen"}}));
    EXPECT_EQ(engine.ActiveScene().name(), "LanguageScreen");
    EXPECT_EQ(engine.ActiveScene().buildIndex(), 0);
}

TEST_F(SceneTest, KeptObjectsSurviveAndAreNeverDuplicated) {
    engine.Scenes().LoadScene(1);
    engine.Step(0.01f);
    // A Ref tests false once its object is destroyed, so it can be checked after the scene
    // changes.
    Ref<GameObject> repo(GameObject::Find("Repository"));
    ASSERT_TRUE(repo);
    engine.Scenes().LoadScene(0);
    engine.Step(0.01f);
    EXPECT_TRUE(repo);
    EXPECT_EQ(GameObject::Find("LoginPanel"), nullptr);
    engine.Scenes().LoadScene(1);
    engine.Step(0.01f);
    // The second visit to scene 1 ran its builder again; finding the kept object there stopped it
    // from making another.
    EXPECT_EQ(GameObject::FindAllNamed("Repository", true).size(), 1u);
    EXPECT_EQ(GameObject::Find("Repository"), repo.get());
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenSwitches) {
    auto op = engine.Scenes().LoadSceneAsync("ZAVLoginScene");
    EXPECT_FALSE(op->IsDone());
    engine.Step(0.01f);
    // An asynchronous load takes one frame more than a plain one: the first step only moves the
    // progress, the second switches and completes it.
    EXPECT_FALSE(op->IsDone());
    EXPECT_GT(op->Progress(), 0.f);
    EXPECT_EQ(GameObject::Find("LoginPanel"), nullptr);
    engine.Step(0.01f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.f);
    EXPECT_NE(GameObject::Find("LoginPanel"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotASwitch) {
    engine.Scenes().LoadScene(0);
    engine.Step(0.01f);
    engine.Scenes().LoadScene("Nowhere");
    engine.Step(0.01f);
    EXPECT_EQ(engine.ActiveScene().name(), "LanguageScreen");
    // An unknown index gives back an operation that is already done, so a routine waiting for it
    // would not hang.
    EXPECT_TRUE(engine.Scenes().LoadSceneAsync(42)->IsDone());
}
