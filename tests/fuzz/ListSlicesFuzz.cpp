// Long lists read a slice per frame: for any text, a root list and a reply's "Result" list
// read in slices of a few bytes give the records, or the refusal, of a reading at once
// (which may take a text that is no JSON where the reading in slices refuses it).
#include <optional>
#include <string>
#include <vector>

#include "backend/ReplyEnvelope.h"
#include "platform/core/Engine.h"
#include "platform/json/ListSlices.h"
#include "tests/fuzz/FuzzCheck.h"

namespace json = platform::json;
using ZAV::Integration::ReplyEnvelope;

namespace {

struct Entry {
    std::optional<std::string> Name;
    int Count = 0;
    std::vector<int> Tags;
    static const json::RecordTable<Entry>& JsonFields() {
        static const auto table = json::RecordTable<Entry>()
                                      .Add("Name", &Entry::Name)
                                      .Add("Count", &Entry::Count)
                                      .Add("Tags", &Entry::Tags);
        return table;
    }
};

platform::Engine& FuzzEngine() {
    static platform::Engine* engine = new platform::Engine();  // lives as long as the process
    return *engine;
}

template <class T>
platform::Routine<> Keep(platform::Routine<T> routine, std::optional<T>* out) {
    out->emplace(co_await std::move(routine));
}

template <class T>
T Run(platform::Routine<T> routine) {
    std::optional<T> out;
    FuzzEngine().StartRoutine(Keep(std::move(routine), &out));
    for (int i = 0; !out && i < 1 << 20; ++i) FuzzEngine().Step(1.f / 60);
    FUZZ_CHECK(out.has_value(), "a read in slices never ended");
    return std::move(*out);
}

// The reading at once skips the values it does not need without looking into them, so it
// takes some texts that are no JSON; the reading in slices may refuse those, never others.
bool WellFormed(const std::string& text) {
    try {
        (void)json::Parse(text);
        return true;
    } catch (const json::JsonError&) {
        return false;
    }
}

void Same(const std::optional<std::vector<Entry>>& sliced, const std::string& slicedError,
          const std::optional<std::vector<Entry>>& once, const std::string& onceError, const std::string& text,
          const char* what) {
    if (sliced) {
        FUZZ_CHECK(once.has_value(), std::string(what) + ": taken in slices, refused at once: " + onceError);
        FUZZ_CHECK(json::ToText(*sliced) == json::ToText(*once), std::string(what) + ": other records");
        return;
    }
    FUZZ_CHECK(!slicedError.empty(), std::string(what) + ": refused without a reason");
    if (once) FUZZ_CHECK(!WellFormed(text), std::string(what) + ": a well-formed text refused in slices: " + slicedError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    std::string onceError;
    const auto once = json::TryFromText<std::vector<Entry>>(text, &onceError);
    std::string replyError;
    std::optional<std::vector<Entry>> reply;
    if (auto envelope = ReplyEnvelope::FromText(text, &replyError)) reply = envelope->ResultAs<std::vector<Entry>>(&replyError);
    for (std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        const auto root = Run(json::ListFromTextOverFrames<Entry>(text, slice));
        Same(root.list, root.error, once, onceError, text, "a root list");
        const auto result = Run(ReplyEnvelope::ResultListOverFrames<Entry>(text, slice));
        Same(result.list, result.error, reply, replyError, text, "a reply's list");
    }
    return 0;
}
