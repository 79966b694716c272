#pragma once
// Keys the application reads. Escape doubles as the device back key.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class KeyCode {
    None,
    Backspace, Tab, Return, Escape, Space, Delete,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Mouse0, Mouse1, Mouse2,
    Count
};

// "Escape", "LeftControl", "Z", "Alpha1", ...; names are matched without regard to case.
std::string KeyCodeName(KeyCode k);
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace platform
