// A 16 MiB project list reply, and a project detail of the same size, read a slice per
// frame: the longest frame's work while it is read, against simdjson parsing the whole text
// at once (the bare library, no records) and against the whole reading at once into
// records, as a reply was read before. Times are
// the CPU time of the benchmark's thread, taken frame by frame.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "backend/ReplyEnvelope.h"
#include "backend/records/IntegrationRecords.h"
#include "backend/records/ProjectRecords.h"
#include "catalog/CatalogLists.h"
#include "catalog/MorvelaTreeNode.h"
#include "platform/culture/Culture.h"
#include "platform/storage/DataFolder.h"
#include "platform/core/Engine.h"
#include "projects/ProjectCards.h"

namespace {

using Assets::HOQIntegration::DataModel::ProjectSummary;
using ZAV::Integration::ReplyEnvelope;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The reference rows: simdjson parsing the whole text into its own document, no records.
void BareParse(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    for (auto _ : state) {
        const double start = ThreadSeconds();
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc)) state.SkipWithError("not JSON");
        benchmark::DoNotOptimize(doc);
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

// The frame a reply took before: the whole result read at once into its records.
template <class Result>
void ReadAtOnce(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        const double start = ThreadSeconds();
        auto reply = ReplyEnvelope::FromText(text);
        auto result = reply ? reply->ResultAs<Result>() : std::nullopt;
        if (!result) state.SkipWithError("not read");
        benchmark::DoNotOptimize(result);
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

// The project list envelope as the backend sends it, just under 16 MiB.
const std::string& ProjectListText() {
    static const std::string text = [] {
        constexpr std::size_t kSize = (std::size_t{16} << 20) - 4096;
        std::string out = R"({"Version":"1.0","StatusCode":200,"ErrorMessage":null,"Result":[)";
        for (int i = 0;; ++i) {
            std::string entry = std::string(i ? "," : "") + R"({"Id":")" + std::to_string(1000 + i) +
                                R"(","ProjectCode":"31231231","ProjectName":"Quarlin_Bahçe Evi )" + std::to_string(i) +
                                R"(","ProjectStatusId":1,"StoreId":3,"ProjectDescription":"Salon ve iki yatak odası, \"keten\" perdeler","CustomerAddressId":)" +
                                std::to_string(i) +
                                R"(,"CreateDate":"2026-03-05T10:20:30.123","CreatorId":"11","ModifyNr":2,"ModifyDate":"2026-04-01T08:00:00","ModifierId":null,"CustomerId":"c-)" +
                                std::to_string(i) +
                                R"(","SalesRepId":"11","ObjState":1,"ProjectOwner":"Ece Kara","ProjectOwnerType":1,"CustomerName":"Ece Kara","CustomerPhone":"05321234567","CustomerMail":"ece@kara.com.tr"})";
            if (out.size() + entry.size() + 2 > kSize) break;
            out += entry;
        }
        out += "]}";
        return out;
    }();
    return text;
}

template <class T>
platform::Routine<> Keep(platform::Routine<T> routine, std::optional<T>* out) {
    out->emplace(co_await std::move(routine));
}

// Each frame's work while a routine reads: the frames, the longest, which frame it was, and
// their sum.
struct FrameTimes {
    std::size_t frames = 0, longestAt = 0;
    double longest = 0, total = 0;
    void Count(benchmark::State& state) const {
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["whole_read_ms"] = total * 1e3;
        state.counters["longest_ms"] = longest * 1e3;
        state.counters["longest_at"] = static_cast<double>(longestAt);
    }
};

// The routine started in one frame and stepped on frame by frame until it has its result,
// each frame's work timed; the iteration's time is the longest frame.
template <class T>
std::optional<T> ReadOverFrames(benchmark::State& state, platform::Engine& engine, platform::Routine<T> routine,
                                FrameTimes& times) {
    std::optional<T> result;
    double start = ThreadSeconds();
    engine.StartRoutine(Keep(std::move(routine), &result));
    double end = ThreadSeconds();
    times = {1, 0, end - start, end - start};
    while (!result) {
        start = ThreadSeconds();
        engine.Step(1.f / 60);
        end = ThreadSeconds();
        if (end - start > times.longest) {
            times.longest = end - start;
            times.longestAt = times.frames;
        }
        times.total += end - start;
        ++times.frames;
    }
    state.SetIterationTime(times.longest);
    return result;
}

// The read started in one frame and stepped on frame by frame; each frame's work timed.
void BM_ProjectList16MiBLongestFrameReadInSlices(benchmark::State& state) {
    const std::string& text = ProjectListText();
    platform::Engine engine;
    FrameTimes times;
    std::size_t records = 0;
    for (auto _ : state) {
        auto read = ReadOverFrames(state, engine, ReplyEnvelope::ResultListOverFrames<ProjectSummary>(text), times);
        if (!read->list) state.SkipWithError(read->error.c_str());
        else records = read->list->size();
        benchmark::DoNotOptimize(read);
    }
    times.Count(state);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_ProjectList16MiBLongestFrameReadInSlices)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: simdjson parsing the whole text into its own document, no records.
void BM_ProjectList16MiBReferenceBareParse(benchmark::State& state) { BareParse(state, ProjectListText()); }
BENCHMARK(BM_ProjectList16MiBReferenceBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame a reply took before: the whole list read at once into records.
void BM_ProjectList16MiBReadAtOnce(benchmark::State& state) { ReadAtOnce<std::vector<ProjectSummary>>(state, ProjectListText()); }
BENCHMARK(BM_ProjectList16MiBReadAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond);

// A project detail as the backend sends it, just under 16 MiB: rooms with their walls and
// designs, a design's placed objects in its text.
const std::string& ProjectDetailText() {
    static const std::string text = [] {
        constexpr std::size_t kSize = (std::size_t{16} << 20) - 4096;
        std::string out = R"({"Version":"1.0","StatusCode":200,"ErrorMessage":null,"Result":{"Id":1,"ProjectCode":"31231231",)"
                          R"("ProjectName":"Quarlin_Bahçe Evi","ProjectStatusId":1,"StoreId":3,"CustomerAddressId":1,)"
                          R"("CustomerId":"c-1","SalesRepId":"11","ProjectImages":[],"CustomerRooms":[)";
        const std::string tail = R"(],"RoomDesigns":null,"Employee":{"Id":11,"Name":"Ece Kara"}}})";
        for (int r = 0;; ++r) {
            const std::string id = std::to_string(10 + r);
            std::string room = std::string(r ? "," : "") + R"({"Id":)" + id + R"(,"Description":"Salon \")" + id +
                               R"(\"","CustomerAddressId":1,"RoomTypeId":2,"ProjectId":1,"CreateDate":"2026-03-05T10:20:30.123",)"
                               R"("CreatorId":"11","ModifyNr":2,"ModifyDate":"2026-04-01T08:00:00","CeilingTextureCode":"Tavan01",)"
                               R"("FloorTextureCode":"Parke03","CustomerRoomWalls":[)";
            for (int w = 0; w < 6; ++w)
                room += std::string(w ? "," : "") + R"({"Id":)" + std::to_string(w + 1) + R"(,"WallId":)" + std::to_string(w + 1) +
                        R"(,"CustomerRoomId":)" + id + R"(,"DisplayOrder":)" + std::to_string(w) +
                        R"(,"Width":420,"Height":260,"PositionX":125,"PositionY":0,"PositionZ":-325,"TextureCode":"Duvar07","ModifyNr":1})";
            room += R"(],"RoomDesigns":[)";
            for (int d = 0; d < 8; ++d)
                room += std::string(d ? "," : "") + R"({"Id":)" + std::to_string(r * 8 + d) + R"(,"Title":"Tasarım )" +
                        std::to_string(d) + R"(","ProjectId":1,"CustomerRoomId":)" + id +
                        R"(,"DesignTypeId":1,"ImageUrl":"/Uploads/design/)" + std::to_string(r * 8 + d) +
                        R"(.png","IsAgreed":false,"FloorTextureCode":"Yatak04","Description":"Keten perdeler, \"bej\" koltuk [2]",)"
                        R"("Notes":"{\"objects\":[{\"code\":\"keten_bej\",\"x\":1.25,\"z\":-2.5},{\"code\":\"koltuk_3\",\"x\":0,\"z\":0}]}",)"
                        R"("CreateDate":"2026-03-05T10:20:30","CreatorId":"11","ModifyNr":0})";
            room += "]}";
            if (out.size() + room.size() + tail.size() > kSize) break;
            out += room;
        }
        return out + tail;
    }();
    return text;
}

// The detail read as a project is opened: its rooms a slice per frame, the rest at once.
void BM_ProjectDetail16MiBLongestFrameReadInSlices(benchmark::State& state) {
    const std::string& text = ProjectDetailText();
    platform::Engine engine;
    FrameTimes times;
    std::size_t rooms = 0;
    for (auto _ : state) {
        auto read = ReadOverFrames(
            state, engine, ReplyEnvelope::ResultRecordOverFrames(text, "CustomerRooms", &ZAV::Data::Project::CustomerRooms),
            times);
        if (!read->record || !read->record->CustomerRooms) state.SkipWithError(read->error.c_str());
        else rooms = read->record->CustomerRooms->size();
        benchmark::DoNotOptimize(read);
    }
    times.Count(state);
    state.counters["rooms"] = static_cast<double>(rooms);
}
BENCHMARK(BM_ProjectDetail16MiBLongestFrameReadInSlices)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: simdjson parsing the whole detail into its own document, no records.
void BM_ProjectDetail16MiBReferenceBareParse(benchmark::State& state) { BareParse(state, ProjectDetailText()); }
BENCHMARK(BM_ProjectDetail16MiBReferenceBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame a detail took before: the whole record read at once.
void BM_ProjectDetail16MiBReadAtOnce(benchmark::State& state) { ReadAtOnce<ZAV::Data::Project>(state, ProjectDetailText()); }
BENCHMARK(BM_ProjectDetail16MiBReadAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond);

// The object catalog list, just under 16 MiB: categories, sub-categories and items naming
// their parents, as the catalog benchmark makes its lists.
const std::string& ObjectListText() {
    static const std::string text = [] {
        constexpr std::size_t kSize = (std::size_t{16} << 20) - 4096;
        std::mt19937 random(7);
        constexpr int kCategories = 1000, kSubs = 5000;
        std::string out = "[";
        auto entry = [&](const std::string& body) {
            if (out.size() + body.size() + 4 > kSize) return false;
            if (out.size() > 1) out += ",\n";
            out += "{" + body + "}";
            return true;
        };
        for (int c = 0; c < kCategories; ++c)
            entry("\"ID\": \"CAT" + std::to_string(c) + "\", \"ID_EN\": \"CAT_EN" + std::to_string(c) +
                  "\", \"Name\": \"Kategori " + std::to_string(c) + "\", \"Type\": \"category\", \"PreviewURL\": \"p\"");
        for (int s = 0; s < kSubs; ++s)
            entry("\"ID\": \"SUB" + std::to_string(s) + "\", \"ID_EN\": \"SUB_EN" + std::to_string(s) + "\", \"parent\": \"CAT" +
                  std::to_string(random() % kCategories) + "\", \"Name\": \"Alt " + std::to_string(s) +
                  "\", \"Type\": \"subcategory\"");
        for (int i = kCategories + kSubs;; ++i) {
            const int parent = static_cast<int>(random() % kSubs);
            const std::string name = "Ürün " + std::to_string(random() % 100000);
            if (!entry("\"ID\": \"IT" + std::to_string(i) + "\", \"ID_EN\": \"IT_EN" + std::to_string(i) + "\", \"Name\": \"" +
                       name + "\", \"Name_EN\": \"Item\", \"parent\": \"" + (i % 2 ? "SUB" : "SUB_EN") + std::to_string(parent) +
                       "\", \"Type\": \"item\", \"ObjectURL\": \"pkg" + std::to_string(i) + "\", \"PreviewURL\": \"pv" +
                       std::to_string(i) + "\", \"Version\": 1, \"Order\": " + std::to_string(random() % 20) +
                       ", \"Layer\": \"0\""))
                break;
        }
        return out + "]";
    }();
    return text;
}

// The object list analysed into a fresh tree a slice per frame, as the catalog start-up
// reads a list from the server or the device.
void BM_ObjectList16MiBLongestFrameReadInSlices(benchmark::State& state) {
    const std::string& text = ObjectListText();
    platform::Culture::SetCurrent("tr-TR");
    platform::Engine engine;
    FrameTimes times;
    std::size_t entries = 0;
    for (auto _ : state) {
        auto tree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
        std::vector<platform::Ref<platform::GameObject>> orphans;
        catalog::TreeTarget target;
        target.tree = tree.get();
        target.orphans = &orphans;
        auto error = std::make_shared<std::string>();
        auto ok = ReadOverFrames(state, engine,
                                 catalog::JsonAnalyzerOverFrames(text, catalog::ListKind::Object,
                                                                 [&] { return std::optional(target); }, error),
                                 times);
        if (!*ok) state.SkipWithError(error->c_str());
        entries = tree->Count();
    }
    times.Count(state);
    state.counters["categories"] = static_cast<double>(entries);
    platform::Culture::SetCurrent("");
}
BENCHMARK(BM_ObjectList16MiBLongestFrameReadInSlices)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame that reads the object list's cache file from the device, before its slices.
void BM_ObjectList16MiBCacheFileRead(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "morvela-list-slices-bench.txt";
    std::ofstream(file, std::ios::binary) << ObjectListText();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        auto text = platform::DataFolder::ReadText(file);
        if (!text) state.SkipWithError("not read");
        benchmark::DoNotOptimize(text);
        state.SetIterationTime(ThreadSeconds() - start);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_ObjectList16MiBCacheFileRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: simdjson parsing the whole object list into its own document, no records.
void BM_ObjectList16MiBReferenceBareParse(benchmark::State& state) { BareParse(state, ObjectListText()); }
BENCHMARK(BM_ObjectList16MiBReferenceBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// After the project list is read: the summaries turned into list records and copied for the
// store, in the frame the last slice ends, as the list screen does (its cards not included).
void BM_ProjectList16MiBRecordsAndStoreCopyFrame(benchmark::State& state) {
    const auto summaries = ReplyEnvelope::FromText(ProjectListText())->ResultAs<std::vector<ProjectSummary>>();
    double records = 0, store = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>> list;
        for (const auto& summary : *summaries)
            list.push_back(std::make_shared<ZAV::Data::ProjectDTO>(*ZAV::Mapper::ProjectDetailCardMapper::MapToProjectDetailDTO(summary)));
        double end = ThreadSeconds();
        records = end - start;
        start = end;
        std::vector<ZAV::Data::ProjectDTO> copies;
        for (const auto& record : list) copies.push_back(*record);
        end = ThreadSeconds();
        store = end - start;
        benchmark::DoNotOptimize(copies);
        state.SetIterationTime(records + store);
    }
    state.counters["records_ms"] = records * 1e3;
    state.counters["store_ms"] = store * 1e3;
}
BENCHMARK(BM_ProjectList16MiBRecordsAndStoreCopyFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
