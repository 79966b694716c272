#pragma once
// Small pieces shared by the design load and save: addresses taken from backend data,
// group-member package names, wall-look colours, downloaded pictures.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/culture/Culture.h"
#include "platform/data/DateTime.h"
#include "platform/render/Texture.h"
#include "platform/web/WebRequest.h"

class OnWall;

namespace designio {

// A model package address; a name containing "http" is used whole, and then only with
// the http or https scheme ("" when refused).
std::string ProductPackageAddress(const std::string& productUrl);
bool IsWebAddress(const std::string& address);
// Base address + path, only for a path below the base ("/..." but not "//...").
std::optional<std::string> BackendPicturePath(const std::optional<std::string>& path);

struct GroupMemberAddress {
    std::string group;
    int index = 0;
};
// "marker/group/index": the group object's name and the member's index.
std::optional<GroupMemberAddress> ParseGroupMemberAddress(const std::optional<std::string>& url);

// A colour channel text: a whole number 0..255.
std::optional<std::uint8_t> ParseByte(const std::string& text);

// The reply of a finished request as a picture: none on a transport error, an error
// status or bytes that are no picture.
std::shared_ptr<platform::Texture2D> DecodePicture(const platform::WebRequest& request);

// A date in the culture's general form, else ISO 8601; none when it is neither.
std::optional<platform::DateParts> ReadDate(const std::string& text, const platform::Culture& culture);
// The date as the culture writes it and reads it back (to the second).
std::optional<platform::DateParts> RoundTripDate(const platform::DateTime& date, const platform::Culture& culture);
bool Later(const platform::DateParts& a, const platform::DateParts& b);

// A texture holder for a saved code, resolved through the store's texture tree.
platform::GameObject* MakeTextureHolder(const std::string& code);


// The saved design line id of a wall product, kept in a field of its own.
std::optional<std::string> WallLineId(const OnWall& wall);
void SetWallLineId(OnWall& wall, std::string id);

}  // namespace designio
