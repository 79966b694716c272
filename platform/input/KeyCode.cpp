/*
 * Converts KeyCode values to names and back through one table indexed by the enum value.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace platform {

namespace {
// The order must match the enum. A name in the wrong place shifts those after it, and a missing
// one leaves a null entry at the end, which neither function below can handle.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space", "Delete",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "UpArrow", "DownArrow", "RightArrow", "LeftArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Mouse0", "Mouse1", "Mouse2",
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string KeyCodeName(KeyCode k) {
    auto i = static_cast<size_t>(k);
    // A value outside the table, KeyCode::Count included, reads as "None".
    return i < kNames.size() ? kNames[i] : "None";
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Starting at 1 means the text "None" is not accepted as a key.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (EqualsNoCase(name, kNames[i])) return static_cast<KeyCode>(i);
    if (EqualsNoCase(name, "Back")) return KeyCode::Escape;  // the device back key
    if (EqualsNoCase(name, "Enter")) return KeyCode::Return;
    return std::nullopt;
}

}  // namespace platform
