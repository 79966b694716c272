#pragma once
// An ordered list of named text fields sent as a URL-encoded body.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Request headers by exact name.
using WebHeaders = std::map<std::string, std::string>;

class WWWForm {
public:
    void AddField(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

    // "name=value" pairs of the UTF-8 fields joined by "&", names and values escaped
    // (a blank becomes "+").
    std::string Data() const;
    // A new map on every call, so that a caller's changes never reach the form.
    WebHeaders Headers() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace platform
