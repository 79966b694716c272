// Long lists read a slice per frame: for any text, a root list, a reply's "Result" list and
// the list inside a reply's "Result" record read in slices of a few bytes give the records,
// or the refusal, of a reading at once (which may take a text that is no JSON where the
// reading in slices refuses it); a refused record of a well-formed text, with its message.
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

// A record with its long list, as a project detail holds its rooms.
struct Holder {
    int Id = 0;
    std::optional<std::string> Name;
    std::optional<std::vector<Entry>> Items;
    static const json::RecordTable<Holder>& JsonFields() {
        static const auto table = json::RecordTable<Holder>()
                                      .Add("Id", &Holder::Id)
                                      .Add("Name", &Holder::Name)
                                      .Add("Items", &Holder::Items);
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

void SameRecord(const std::optional<Holder>& sliced, const std::string& slicedError, const std::optional<Holder>& once,
                const std::string& onceError, const std::string& text) {
    if (sliced) {
        FUZZ_CHECK(once.has_value(), "a reply's record: taken in slices, refused at once: " + onceError);
        // A text that is no JSON has no one right reading: the reading at once skips what it
        // does not need, the slices look into it; only a well-formed text must read the same.
        if (!WellFormed(text)) return;
        FUZZ_CHECK(json::ToText(*sliced) == json::ToText(*once), "a reply's record: other records");
        return;
    }
    FUZZ_CHECK(!slicedError.empty(), "a reply's record: refused without a reason");
    if (once || onceError.find("deeper than") != std::string::npos || !WellFormed(text)) {
        FUZZ_CHECK(!once || !WellFormed(text), "a reply's record: a well-formed text refused in slices: " + slicedError);
        return;
    }
    FUZZ_CHECK(slicedError == onceError, "a reply's record: refused with " + slicedError + ", at once with " + onceError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    std::string onceError;
    const auto once = json::TryFromText<std::vector<Entry>>(text, &onceError);
    std::string replyError;
    std::optional<std::vector<Entry>> reply;
    std::string recordError;
    std::optional<Holder> record;
    if (auto envelope = ReplyEnvelope::FromText(text, &replyError)) {
        reply = envelope->ResultAs<std::vector<Entry>>(&replyError);
        record = envelope->ResultAs<Holder>(&recordError);
    } else {
        recordError = replyError;
    }
    for (std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        const auto root = Run(json::ListFromTextOverFrames<Entry>(text, slice));
        Same(root.list, root.error, once, onceError, text, "a root list");
        const auto result = Run(ReplyEnvelope::ResultListOverFrames<Entry>(text, slice));
        Same(result.list, result.error, reply, replyError, text, "a reply's list");
        const auto nested = Run(ReplyEnvelope::ResultRecordOverFrames(text, "Items", &Holder::Items, slice));
        SameRecord(nested.record, nested.error, record, recordError, text);
    }
    return 0;
}
