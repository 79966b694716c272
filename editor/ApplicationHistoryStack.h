#pragma once
// The undo and redo history on "ApplicationHistory". Placement and texture entries are
// recorded so far; undoing them is not built yet.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

class ApplicationHistoryStack : public platform::Component {
    PLATFORM_COMPONENT(ApplicationHistoryStack)
public:
    struct Entry {
        std::string kind;
        platform::Ref<platform::GameObject> target;
        std::string code;
        // A texture put on a surface: the look it replaced and the new one, the parts'
        // positions among the owner's renderers, the product's id.
        std::string oldMaterialCode, newMaterialCode;
        std::vector<int> childIndexes;
        std::int32_t objectID = 0;
    };
    std::vector<Entry> undo;
    std::vector<Entry> redo;

    // A finished move of a placed product.
    void Movement(platform::Transform* moved) {
        if (!moved) return;
        undo.push_back({"Movement", moved->gameObject(), ""});
        redo.clear();
    }
    // A product placed; a new entry empties the redo stack.
    void AddObject(platform::GameObject* placed, const std::string& code) {
        undo.push_back({"AddObject", placed, code});
        redo.clear();
    }
    void AddMaterial(const std::string& oldMaterialCode, const std::string& newMaterialCode,
                     std::vector<int> childIndexes, std::int32_t objectID, platform::GameObject* sceneObject) {
        Entry e{"AddMaterial", sceneObject, newMaterialCode};
        e.oldMaterialCode = oldMaterialCode;
        e.newMaterialCode = newMaterialCode;
        e.childIndexes = std::move(childIndexes);
        e.objectID = objectID;
        undo.push_back(std::move(e));
        redo.clear();
    }
};
