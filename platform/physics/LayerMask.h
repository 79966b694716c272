#pragma once
// Layer numbers and names. The engine's own layers are 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water" and 5 "UI"; the application's named layer "SceneObject"
// is 22, the user layer that its numbered layers (8 to 21, 23 and 29) leave free.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kSceneObjectLayer = 22;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // "" for a layer without a name.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(std::string_view first, Names... rest) {
        return GetMask({first, std::string_view(rest)...});
    }
};

}  // namespace platform
