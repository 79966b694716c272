/*
 * Translates between layer numbers 0 to 31 and names through one fixed table, and builds bit masks
 * from names.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace platform {

namespace {
const std::array<std::string_view, 32>& Names() {
    static const std::array<std::string_view, 32> names = [] {
        std::array<std::string_view, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[LayerMask::kSceneObjectLayer] = "SceneObject";
        return n;
    }();
    return names;
}
}  // namespace

// The empty name is refused first, as it would otherwise match the first unnamed slot, layer 3.
int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    return std::string(Names()[static_cast<size_t>(layer)]);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names) {
        // Layer 4 sets bit 4, so "Water" and "UI" together give 16 + 32 = 48.
        int l = NameToLayer(name);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

}  // namespace platform
