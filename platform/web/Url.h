#pragma once
// Percent-encoding of the pieces that callers splice into request addresses.
#include <string>
#include <string_view>

namespace platform {

class Url {
public:
    // One query value: everything but the unreserved characters (A-Z a-z 0-9 - . _ ~)
    // is written as %XX of its UTF-8 bytes, a blank as "%20".
    static std::string EscapeQueryValue(std::string_view text);
    // One path segment: as a query value, so "/", "?" and "#" never change the path.
    static std::string EscapePathSegment(std::string_view text);
    // One name or value of a URL-encoded form body: as a query value, but a blank as "+".
    static std::string EscapeFormComponent(std::string_view text);
};

}  // namespace platform
