#pragma once
// The store's pre-loader: fills the package cache with the packages a room's designs
// use while the user looks at them, and loads a scene in the background behind the
// login scene's loading overlay. It lives on the store object, so its routines outlast
// the scene that started them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ZAV::Data {
class CustomerRoomDTO;
}

enum class DownloadType { Texture = 0, Object = 1 };

class PreProcessor : public platform::Component {
    PLATFORM_COMPONENT(PreProcessor)
public:
    // From the start of a background scene load until it has completed.
    bool loading = false;
    // Pre-cache downloads started and not yet ended, whatever their outcome.
    std::int32_t DownloadStackSize = 0;

    // Starts caching one package and returns at once.
    void Download(std::optional<std::string> address, DownloadType type);
    // A product package by name (under the product location) or whole address ("http").
    platform::Routine<> DownloadAndCache(std::optional<std::string> name);
    // A texture package by code or whole address; an empty code does nothing.
    platform::Routine<> DownloadAndCacheTexture(std::optional<std::string> code);

    // Starts DownloadRoom and returns at once.
    void DownloadAllRoomData(std::shared_ptr<ZAV::Data::CustomerRoomDTO> room);
    // Every package of the room's designs, one after the other (the walls' textures once
    // per design), then the designer; without a room nothing is loaded.
    platform::Routine<> DownloadRoom(std::shared_ptr<ZAV::Data::CustomerRoomDTO> room);

    // Starts LoadLevel and returns at once.
    void LoadLevelAsync(const std::string& sceneName);
    // Loads the scene in the background; in every frame of the load in which the login
    // overlay is hidden it shows it with its loading panel (an overlay already up is
    // left as it is), and it hides the overlay when the load is done.
    platform::Routine<> LoadLevel(std::string sceneName);

private:
    platform::Routine<> Cache(std::string address, std::int32_t version = 1);
};
