/*
 * Reads a GUID member from its text and fails the read when the text does not parse.
 */
#include "platform/json/JsonGuid.h"

namespace platform::json {

void JsonType<Guid>::Read(const Value& v, Guid& out, ReadContext& ctx) {
    const std::string text = ReadText(v, ctx);
    if (auto g = Guid::TryParse(text)) {
        out = *g;
        return;
    }
    std::string detail = "expected a GUID (8-4-4-4-12 hexadecimal digits), got ";
    // Quoting at most 60 bytes keeps a long text from swelling the message.
    AppendQuoted(detail, std::string_view(text).substr(0, 60));
    ctx.Fail(std::move(detail));
}

}  // namespace platform::json
