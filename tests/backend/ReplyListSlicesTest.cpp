// A reply's "Result" list read a slice per frame: the records and the refusals that
// FromText and ResultAs give for the same text, whatever the slice and whatever the
// envelope around the list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/ReplyEnvelope.h"
#include "backend/records/IntegrationRecords.h"
#include "backend/records/ProjectRecords.h"
#include "platform/core/Engine.h"

using Assets::HOQIntegration::DataModel::ProjectSummary;
using ZAV::Integration::ReplyEnvelope;
namespace json = platform::json;

namespace {

template <class T>
platform::Routine<> Keep(platform::Routine<T> routine, std::optional<T>* out) {
    out->emplace(co_await std::move(routine));
}

json::ListRead<ProjectSummary> ReadOverFrames(platform::Engine& engine, const std::string& text, std::size_t slice) {
    std::optional<json::ListRead<ProjectSummary>> out;
    engine.StartRoutine(Keep(ReplyEnvelope::ResultListOverFrames<ProjectSummary>(text, slice), &out));
    for (int i = 0; !out && i < 100000; ++i) engine.Step(1.f / 60);
    EXPECT_TRUE(out.has_value());
    return out ? std::move(*out) : json::ListRead<ProjectSummary>();
}

}  // namespace

TEST(ReplyListSlicesTest, TheResultListReadsAsFromTextAndResultAsReadIt) {
    platform::Engine engine;
    const std::string a = R"({"Id":"1","ProjectName":"Quarlin_Ev, \"Bahçe\" [1]","ProjectStatusId":1,"CreateDate":"2026-03-05T10:20:30"})";
    const std::string b = R"({"Id":"2","CustomerName":"Ece","ProjectOwnerType":1})";
    const std::string cases[] = {
        R"({"Version":"1.0","StatusCode":200,"ErrorMessage":null,"Result":[)" + a + "," + b + "]}",
        R"({"Result":[]})",
        R"({"Version":"1.0","StatusCode":"200","ErrorMessage":null,"Result":[{"Id":"5000","ProjectName":"Quarlin_Ev \"0\", [kat]","ProjectStatusId":1,"ProjectDescription":"xx","CustomerAddressId":1,"CreateDate":"2026-03-05T10:20:30","CustomerId":"c0","ProjectOwner":"Selin Aydın","CustomerName":"Can Öz"}]})",
        R"({"Result":[ ] , "StatusCode":"200"})",
        R"({"Result":null})",
        R"({"StatusCode":200})",
        R"({"Result":{"Id":"1"}})",
        R"({"Result":"text"})",
        // Keys in other letter cases: the exact key wins, else the first that differs in case.
        R"({"result":[)" + a + "]}",
        R"({"result":[)" + a + R"(],"Result":[)" + b + "]}",
        R"({"result":[)" + a + R"(],"RESULT":[)" + b + "]}",
        R"({"result":[)" + a + R"(],"Result":null})",
        R"({"Result":[)" + a + R"(],"Result":[)" + b + "]}",
        R"({"Res\u0075lt":[)" + b + "]}",
        // Other members around the list, nested and with separators in their texts.
        R"({"Meta":{"Result":[1,2],"x":"],}"},"Result":[)" + b + R"(],"Tail":[[],{}]})",
        // Refused records: the path names the element in the whole list.
        R"({"Result":[)" + a + R"(,{"Id":"3","ProjectStatusId":"bir"}]})",
        R"({"Result":[1]})",
        // Refused texts.
        "<html>Bakım</html>",
        "",
        R"([{"Id":"1"}])",
        R"({"Result":[)" + a + ",]}",
        R"({"Result":[)" + a + "}",
        R"({"Result":[)" + a + R"(]} trailing)",
        R"({"Result":[)" + a + R"(] "x":1})",
        R"({"Result" [)" + a + "]}",
        // A fault of the text refuses the reply, also inside a list that is dropped.
        "{\"result\":[{\"Nam\x82\":\"folded\"}],\"Result\":[" + b + "]}",
        "{\"result\":[{\"ProjectStatusId\":\"x\"},{\"Nam\x82\":1}],\"Result\":[" + b + "]}",
        R"({"Result":[)" + a + "],}",
    };
    for (const std::string& text : cases) {
        std::string onceError;
        auto reply = ReplyEnvelope::FromText(text, &onceError);
        std::optional<std::vector<ProjectSummary>> once;
        if (reply) once = reply->ResultAs<std::vector<ProjectSummary>>(&onceError);
        for (std::size_t slice : {std::size_t{1}, std::size_t{5}, std::size_t{64}, json::kListSliceBytes}) {
            SCOPED_TRACE(text + " in slices of " + std::to_string(slice));
            auto read = ReadOverFrames(engine, text, slice);
            ASSERT_EQ(read.list.has_value(), once.has_value()) << read.error << " | " << onceError;
            if (once) {
                EXPECT_EQ(json::ToText(*read.list), json::ToText(*once));
            } else if (onceError.find("malformed") == std::string::npos) {
                EXPECT_EQ(read.error, onceError);
            } else {
                EXPECT_NE(read.error.find("the reply is not JSON"), std::string::npos) << read.error;
            }
        }
    }
}

namespace {

ReplyEnvelope::RecordRead<ZAV::Data::Project> DetailOverFrames(platform::Engine& engine, const std::string& text,
                                                               std::size_t slice) {
    std::optional<ReplyEnvelope::RecordRead<ZAV::Data::Project>> out;
    engine.StartRoutine(Keep(ReplyEnvelope::ResultRecordOverFrames(text, "CustomerRooms", &ZAV::Data::Project::CustomerRooms, slice), &out));
    for (int i = 0; !out && i < 100000; ++i) engine.Step(1.f / 60);
    EXPECT_TRUE(out.has_value());
    return out ? std::move(*out) : ReplyEnvelope::RecordRead<ZAV::Data::Project>();
}

}  // namespace

// A project detail whose rooms are read a slice per frame: the record and the refusal that
// FromText and ResultAs give, the rooms' refusals ordered among the other members' as a
// reading at once meets them.
TEST(ReplyListSlicesTest, TheDetailsRoomsReadAsFromTextAndResultAsReadThem) {
    platform::Engine engine;
    const std::string r1 = R"({"Id":10,"Description":"Salon, \"büyük\" [1]","RoomTypeId":2,"RoomDesigns":[{"Id":100,"Title":"a]},{"},{"Id":101}]})";
    const std::string r2 = R"({"Id":11,"Description":"Yatak","CustomerRoomWalls":[{"Id":1}],"RoomDesigns":null})";
    const std::string bad = R"({"Id":"on iki"})";
    const std::string head = R"({"Version":"1.0","StatusCode":200,"ErrorMessage":null,"Result":)";
    const std::string cases[] = {
        head + R"({"Id":1,"ProjectName":"Test Projesi","CustomerAddressId":1,"CustomerRooms":[)" + r1 + "," + r2 +
            R"(],"Employee":{"Id":3}}})",
        head + R"({"Id":1,"CustomerRooms":[]}})",
        head + R"({"Id":1,"CustomerRooms":null}})",
        head + R"({"Id":1}})",
        head + R"({"Id":1,"CustomerRooms":"x"}})",
        head + R"({"Id":1,"CustomerRooms":{"Id":1}}})",
        head + "null}",
        head + "[]}",
        head + R"("text"})",
        R"({"StatusCode":200})",
        // Keys in other letter cases, alone and twice (a record takes the last of those).
        head + R"({"customerRooms":[)" + r1 + "]}}",
        R"({"result":{"CustomerRooms":[)" + r1 + "]}}",
        head + R"({"customerrooms":[)" + r1 + R"(],"CustomerRooms":[)" + r2 + "]}}",
        head + R"({"CustomerRooms":[)" + r1 + R"(],"customerrooms":[)" + r2 + "]}}",
        head + R"({"customerrooms":[)" + r1 + R"(],"CUSTOMERROOMS":[)" + r2 + "]}}",
        head + R"({"CustomerRooms":[)" + r1 + R"(],"CustomerRooms":[)" + bad + "]}}",
        R"({"result":{"CustomerRooms":[)" + r1 + R"(]},"Result":{"CustomerRooms":[)" + r2 + "]}}",
        R"({"Result":{"CustomerRooms":[)" + r1 + R"(]},"result":{"CustomerRooms":[)" + bad + "]}}",
        head + R"({"Custom\u0065rRooms":[)" + r2 + "]}}",
        // The key deeper down, and separators inside texts, are not the list.
        R"({"Meta":{"CustomerRooms":[1]},"Result":{"Employee":{"CustomerRooms":[)" + bad +
            R"(]},"ProjectName":"\"CustomerRooms\":[","CustomerRooms":[)" + r2 + "]}}",
        // Refused rooms, and refusals of other members before and after them.
        head + R"({"Id":1,"CustomerRooms":[)" + r1 + "," + bad + "]}}",
        head + R"({"CustomerRooms":[1]}})",
        head + R"({"Id":"bir","CustomerRooms":[)" + bad + "]}}",
        head + R"({"CustomerRooms":[)" + bad + R"(],"Id":"bir"}})",
        head + R"({"customerRooms":[)" + bad + R"(],"Id":"bir"}})",
        head + R"({"id":"bir","CustomerRooms":[)" + bad + "]}}",
        head + R"({"id":"bir","CustomerRooms":[)" + r1 + "]}}",
        head + R"({"customerRooms":[)" + bad + R"(],"Id":1}})",
        // Refused texts.
        head + R"({"CustomerRooms":[)" + r1 + ",]}}",
        head + R"({"CustomerRooms":[)" + r1 + "}}",
        head + R"({"CustomerRooms":[)" + r1 + "]}} x",
        head + R"({"CustomerRooms":[)" + r1,
        head + "{\"CustomerRooms\":[{\"Description\":\"\xff\"}]}}",
        "<html>Bakım</html>",
    };
    for (const std::string& text : cases) {
        std::string onceError;
        auto reply = ReplyEnvelope::FromText(text, &onceError);
        std::optional<ZAV::Data::Project> once;
        if (reply) once = reply->ResultAs<ZAV::Data::Project>(&onceError);
        for (std::size_t slice : {std::size_t{1}, std::size_t{5}, std::size_t{64}, json::kListSliceBytes}) {
            SCOPED_TRACE(text + " in slices of " + std::to_string(slice));
            auto read = DetailOverFrames(engine, text, slice);
            ASSERT_EQ(read.record.has_value(), once.has_value()) << read.error << " | " << onceError;
            if (once) {
                EXPECT_EQ(json::ToText(*read.record), json::ToText(*once));
            } else if (onceError.find("malformed") == std::string::npos) {
                EXPECT_EQ(read.error, onceError);
            } else {
                EXPECT_NE(read.error.find("the reply is not JSON"), std::string::npos) << read.error;
            }
        }
    }
    // The rooms are read over frames, not with the record.
    auto read = DetailOverFrames(engine, cases[0], 64);
    ASSERT_TRUE(read.record && read.record->CustomerRooms);
    EXPECT_EQ(read.record->CustomerRooms->size(), 2u);
    EXPECT_GE(read.slices, 4u);
}
