/*
 * Gathers fields in the order added, duplicates kept, and writes them as a form body with the
 * matching content type.
 */
#include "platform/web/WWWForm.h"

#include "platform/web/Url.h"

namespace platform {

void WWWForm::AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string WWWForm::Data() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Empty only before the first pair, as each pair adds at least "=".
        if (!out.empty()) out += '&';
        out += Url::EscapeFormComponent(name);
        out += '=';
        out += Url::EscapeFormComponent(value);
    }
    return out;
}

WebHeaders WWWForm::Headers() const { return {{"Content-Type", "application/x-www-form-urlencoded"}}; }

}  // namespace platform
