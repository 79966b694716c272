// Long lists read a slice per frame: the same records and the same refusals as a
// reading at once, whatever the slice, and a list of megabytes from a real reply read
// over many frames while the frame loop goes on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/json/ListSlices.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

namespace json = platform::json;
using testsupport::DevServerFixture;
using testsupport::RunUntilDone;

namespace {

struct Entry {
    std::optional<std::string> Name;
    int Count = 0;
    platform::Decimal Price;
    std::vector<int> Tags;
    static const json::RecordTable<Entry>& JsonFields() {
        static const auto table = json::RecordTable<Entry>()
                                      .Add("Name", &Entry::Name)
                                      .Add("Count", &Entry::Count)
                                      .Add("Price", &Entry::Price)
                                      .Add("Tags", &Entry::Tags);
        return table;
    }
};

template <class T>
platform::Routine<> Keep(platform::Routine<T> routine, std::optional<T>* out) {
    out->emplace(co_await std::move(routine));
}

class Ticker : public platform::Component {
    PLATFORM_COMPONENT(Ticker)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Runs the routine on the engine a frame at a time; `frames`: the frames it took.
template <class T>
T RunToEnd(platform::Engine& engine, platform::Routine<T> routine, int* frames = nullptr) {
    std::optional<T> out;
    engine.StartRoutine(Keep(std::move(routine), &out));
    int n = 0;
    while (!out && n < 100000) {
        engine.Step(1.f / 60);
        ++n;
    }
    if (frames) *frames = n;
    EXPECT_TRUE(out.has_value());
    return out ? std::move(*out) : T();
}

struct AtOnce {
    std::optional<std::vector<Entry>> list;
    std::string error;
};

AtOnce ReadAtOnce(const std::string& text) {
    AtOnce a;
    a.list = json::TryFromText<std::vector<Entry>>(text, &a.error);
    return a;
}

}  // namespace

TEST(ListSlicesTest, EverySliceGivesTheRecordsAndRefusalsOfAReadingAtOnce) {
    platform::Engine engine;
    const std::string cases[] = {
        "[]",
        " \n[ ]\t",
        "null",
        R"([{"Name":"a","Count":1,"Price":"12.50","Tags":[1,2]}])",
        // Separators and quotes inside texts, escapes at a text's end, nesting.
        R"([ {"Name":"a,b]}\"[{","Count":2} , {"Name":"\\","Tags":[3]},{"Name":"x\\\"y,"},
            {"Name":"\u00e7\u011f ,]","Price":79228162514264337593543950335} ])",
        R"([{"Name":null},{},{"Count":-0},{"Tags":null}])",
        // Refused by the records: the path names the element in the whole list.
        R"([{"Count":1},{"Count":2},{"Count":"x"}])",
        R"([{"Count":1},{"Tags":[1,[2]]}])",
        R"([1,2])",
        R"({"Count":1})",
        R"("text")",
        // Refused as text.
        "",
        "   ",
        R"([{"Count":1},])",
        R"([,{"Count":1}])",
        R"([{"Count":1},,{"Count":2}])",
        R"([{"Count":1}{"Count":2}])",
        R"([{"Count":1})",
        R"([{"Count":1}] x)",
        R"([{"Count":1}] [])",
        R"([{"Count":1}})",
        R"([{"Name":"open]))",
        R"([{"Count":1]])",
        "[{\"Name\":\"\xff\"}]",
        R"([{"Count":1} 2])",
    };
    for (const std::string& text : cases) {
        const AtOnce once = ReadAtOnce(text);
        for (std::size_t slice : {std::size_t{1}, std::size_t{3}, std::size_t{16}, json::kListSliceBytes}) {
            SCOPED_TRACE(text + " in slices of " + std::to_string(slice));
            const json::ListRead<Entry> read = RunToEnd(engine, json::ListFromTextOverFrames<Entry>(text, slice));
            ASSERT_EQ(read.list.has_value(), once.list.has_value()) << read.error << " | " << once.error;
            if (once.list) {
                EXPECT_EQ(json::ToText(*read.list), json::ToText(*once.list));
            } else {
                EXPECT_FALSE(read.error.empty());
                // A record's refusal reads the same; a fault of the text may be worded otherwise.
                if (once.error.find("malformed") == std::string::npos) {
                    EXPECT_EQ(read.error, once.error);
                }
            }
        }
    }
}

using ListSlicesReplyTest = DevServerFixture;

// A list of several megabytes from a real reply: read over many frames, each a bounded
// slice, while the frame loop goes on, and equal to the list read at once.
TEST_F(ListSlicesReplyTest, ALongReplyIsReadOverManyFramesIntoTheSameRecords) {
    std::string body = "[";
    for (int i = 0; body.size() < (std::size_t{6} << 20); ++i) {
        if (i) body += ",\n ";
        body += R"({"Name":"Ürün \")" + std::to_string(i) + R"(\", kenar [1,2]","Count":)" + std::to_string(i) +
                R"(,"Price":")" + std::to_string(i) + R"(.75","Tags":[)" + std::to_string(i % 7) + "," +
                std::to_string(i % 11) + "]}";
    }
    body += "]";
    Server().ScriptFault("/big-list", {.status = 200, .body = body});
    auto request = platform::WebRequest::Get(Url("/big-list"));
    ASSERT_TRUE(RunUntilDone(*request));
    ASSERT_EQ(request->Error(), "");
    const std::string text = request->Text();
    ASSERT_EQ(text.size(), body.size());

    platform::Engine engine;
    auto* ticker = platform::GameObject::Create("ticker")->AddComponent<Ticker>();
    engine.Step(1.f / 60);
    const int before = ticker->updates;
    int frames = 0;
    const json::ListRead<Entry> read = RunToEnd(engine, json::ListFromTextOverFrames<Entry>(text), &frames);
    ASSERT_TRUE(read.list) << read.error;
    const AtOnce once = ReadAtOnce(text);
    ASSERT_TRUE(once.list);
    EXPECT_EQ(read.list->size(), once.list->size());
    EXPECT_EQ(json::ToText(*read.list), json::ToText(*once.list));
    // At least one slice per share of the text, one a frame, and a frame ran for each.
    EXPECT_GE(read.slices, text.size() / json::kListSliceBytes);
    EXPECT_GE(frames + 1, static_cast<int>(read.slices));
    EXPECT_EQ(ticker->updates - before, frames);
}
