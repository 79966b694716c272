/*
 * Keeps the table of registered scenes and records requests to switch between them; no scene is
 * built or swapped here. LoadScene leaves a build number in pending_, while LoadSceneAsync queues
 * an operation in async_, both open to Engine as a friend. Scene names are turned into build
 * numbers first, so the overloads taking a name end in the ones taking a number.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
// Defined here, where GameObject is a complete type, because destroying the unique_ptrs in roots_
// needs its destructor.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::FindKept(const std::string& name) {
    Engine* e = Engine::TryCurrent();
    // Without a current engine there is no persistent scene to search, so the answer is the same
    // as for an unknown name.
    if (!e) return nullptr;
    for (auto& r : e->PersistentScene().roots_)
        if (r->name() == name && !r->IsDestroyRequested()) return r.get();
    return nullptr;
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) {
            // A number registered again replaces its entry in place, so Find has at most one
            // match. Names are not checked: of two equal ones, IndexOf returns the one stored
            // first.
            s = {buildIndex, std::move(name), std::move(builder)};
            return;
        }
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

bool SceneManager::Has(int buildIndex) const { return Find(buildIndex) != nullptr; }

int SceneManager::IndexOf(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.name == name) return s.buildIndex;
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) const {
    const Entry* e = Find(buildIndex);
    return e ? e->name : std::string();
}

void SceneManager::LoadScene(int buildIndex) {
    if (!Has(buildIndex)) {
        Log::Error("LoadScene: no scene with build number " + std::to_string(buildIndex));
        return;
    }
    // There is one slot, so a second request made before the switch replaces the first.
    pending_ = buildIndex;
}

void SceneManager::LoadScene(const std::string& name) {
    int idx = IndexOf(name);
    if (idx < 0) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    LoadScene(idx);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex_ = buildIndex;
    if (!Has(buildIndex)) {
        Log::Error("LoadSceneAsync: no scene with build number " + std::to_string(buildIndex));
        // The caller still gets an operation, already done, so waiting on it ends at once. It
        // never enters async_.
        op->done_ = true;
        op->progress_ = 1.f;
        return op;
    }
    async_.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int idx = IndexOf(name);
    if (idx < 0) {
        Log::Error("LoadSceneAsync: no scene named '" + name + "'");
        auto op = std::make_shared<SceneLoadOperation>();
        op->done_ = true;
        op->progress_ = 1.f;
        return op;
    }
    return LoadSceneAsync(idx);
}

Scene& SceneManager::GetActiveScene() const { return engine_->ActiveScene(); }

}  // namespace platform
