// The record reader behind a backend reply: a reply is read as an envelope, its "Result"
// as records of several shapes. A record that was read is written and read again to the
// same text, and the reader refuses only with its own error (any other exception, or a
// crash, is a fault).
#include <vector>

#include "backend/ReplyEnvelope.h"
#include "backend/records/PeopleRecords.h"
#include "backend/records/ProductRecords.h"
#include "backend/records/ProjectRecords.h"
#include "backend/records/RoomObjectRecords.h"
#include "platform/json/RecordJson.h"
#include "tests/fuzz/FuzzCheck.h"

using ZAV::Integration::ReplyEnvelope;
namespace json = platform::json;

namespace {

template <class T>
void ReadsAndRoundTrips(const ReplyEnvelope& reply) {
    std::string error;
    std::optional<T> record = reply.ResultAs<T>(&error);
    if (!record) {
        FUZZ_CHECK(!error.empty(), "a refused result without a reason");
        return;
    }
    const std::string text = json::ToText(*record);
    auto again = json::TryFromText<T>(text, &error);
    FUZZ_CHECK(again.has_value(), "a written record is refused: " + error + " in " + text);
    FUZZ_CHECK(json::ToText(*again) == text, "a record changed on its way through its text: " + text);
    // The envelope's own reading of the same text agrees.
    auto wrapped = ReplyEnvelope::FromText(R"({"StatusCode":200,"Result":)" + text + "}");
    FUZZ_CHECK(wrapped && wrapped->ResultAs<T>(), "a written record is refused inside an envelope");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    auto reply = ReplyEnvelope::FromText(text, &error);
    if (!reply) {
        FUZZ_CHECK(!error.empty(), "a refused reply without a reason");
        return 0;
    }
    (void)reply->ResultText();
    (void)reply->ErrorMessage();
    if (!reply->HasResult()) return 0;
    ReadsAndRoundTrips<ZAV::Data::Customer>(*reply);
    ReadsAndRoundTrips<ZAV::Data::ProjectDTO>(*reply);
    ReadsAndRoundTrips<std::vector<ZAV::Data::CustomerRoom>>(*reply);
    ReadsAndRoundTrips<std::vector<Assets::HOQIntegration::DataModel::Product>>(*reply);
    ReadsAndRoundTrips<ZAV::Data::DesignObjectDTO>(*reply);
    return 0;
}
