#pragma once
// The undo and redo history on "ApplicationHistory". Only the placement entries are
// recorded so far; undoing them is not built yet.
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
    };
    std::vector<Entry> undo;
    std::vector<Entry> redo;

    // A finished move of a placed product.
    void Movement(platform::Transform*) {}
    // A product placed; a new entry empties the redo stack.
    void AddObject(platform::GameObject* placed, const std::string& code) {
        undo.push_back({"AddObject", placed, code});
        redo.clear();
    }
};
