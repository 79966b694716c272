#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"

namespace platform {

class GameObject;
class Engine;

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // A root object of that name kept from an earlier scene: builders wire to it
    // instead of making a second one.
    static GameObject* FindKept(const std::string& name);

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Completes when the new scene is in place.
class SceneLoadOperation : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    float Progress() const override { return progress_; }
    int buildIndex() const { return buildIndex_; }

private:
    friend class SceneManager;
    friend class Engine;
    int buildIndex_ = -1;
    bool done_ = false;
    float progress_ = 0.f;
    int framesLeft_ = 2;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    void Register(int buildIndex, std::string name, Builder builder);
    bool Has(int buildIndex) const;
    int IndexOf(const std::string& name) const;  // -1 if unknown
    std::string NameOf(int buildIndex) const;
    int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

    // Takes effect at the end of the current frame.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    // The switch happens a few frames later; the operation reports progress and done.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);

    Scene& GetActiveScene() const;
    bool HasPendingLoad() const { return pending_ >= 0; }

    // Raised after a scene was built: build number and name.
    Event<int, const std::string&> sceneLoaded;

private:
    friend class Engine;
    struct Entry {
        int buildIndex;
        std::string name;
        Builder builder;
    };
    const Entry* Find(int buildIndex) const;
    Engine* engine_ = nullptr;
    std::vector<Entry> scenes_;
    int pending_ = -1;
    std::vector<std::shared_ptr<SceneLoadOperation>> async_;
};

}  // namespace platform
