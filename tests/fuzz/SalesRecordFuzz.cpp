// The sales records of the offer and task screens read from a backend reply: a record
// that was read is written and read again to the same text, and the reader refuses only
// with its own error. The write check of a reply (WrittenValue) gives a value only for a
// reply that is no refusal.
#include <vector>

#include "backend/ReplyEnvelope.h"
#include "platform/json/RecordJson.h"
#include "sales/ProposalRecords.h"
#include "sales/TaskRecords.h"
#include "tests/fuzz/FuzzCheck.h"

using ZAV::Integration::ReplyEnvelope;
namespace json = platform::json;
namespace dm = Assets::HOQIntegration::DataModel;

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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    auto written = ReplyEnvelope::WrittenValue(text, &error);
    auto reply = ReplyEnvelope::FromText(text);
    if (written) {
        FUZZ_CHECK(reply && reply->Refusal().empty(), "a refusal taken as a written value");
        FUZZ_CHECK(!written->empty() && *written != "false", "an empty or false value taken as written");
    } else {
        FUZZ_CHECK(!error.empty(), "a write refused without a reason");
    }
    if (!reply || !reply->HasResult()) return 0;
    ReadsAndRoundTrips<dm::ProposalDetails>(*reply);
    ReadsAndRoundTrips<std::vector<dm::ProposalShortList>>(*reply);
    ReadsAndRoundTrips<dm::Proposal>(*reply);
    ReadsAndRoundTrips<std::vector<dm::Task>>(*reply);
    ReadsAndRoundTrips<std::vector<dm::EmployeeList>>(*reply);
    ReadsAndRoundTrips<std::vector<dm::TaskType>>(*reply);
    return 0;
}
