/*
 * Runs backend replies through ReplyEnvelope, from the HTTP exchange down to single members of the
 * result. Most tests script a reply on the development server, fetch it with a real request, and
 * turn it into an envelope with FromRequest. They then read the result as a record, a list or
 * plain text. FromText skips the request and parses a text directly, which also serves for the
 * body of a refused request. Failures come back as an empty optional with the reason in the error
 * string.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "backend/ReplyEnvelope.h"
#include "platform/json/RecordJson.h"
#include "platform/web/WebRequest.h"
#include "tests/support/DevServerFixture.h"

using testsupport::RunUntilDone;
using ZAV::Integration::ReplyEnvelope;

namespace {

// Smallest record the mapper can fill: two texts and a number, tied to their JSON names by the
// table below.
struct Person {
    std::string Id;
    std::string FirstName;
    int Age = 0;
    static const platform::json::RecordTable<Person>& JsonFields() {
        // Built on the first call and kept for the rest of the run, so the returned reference
        // stays valid.
        static const auto table = platform::json::RecordTable<Person>()
                                      .Add("Id", &Person::Id)
                                      .Add("FirstName", &Person::FirstName)
                                      .Add("Age", &Person::Age);
        return table;
    }
};

// Wraps raw JSON as a successful reply: "42" ends up as "Result":42. An empty argument leaves the
// member out altogether, which differs from passing "null".
std::string Envelope(const std::string& result) {
    return R"({"Version":"1.0","StatusCode":"200","ErrorMessage":"")" +
           (result.empty() ? std::string() : ",\"Result\":" + result) + "}";
}

class ConnectionEnvelopeTest : public testsupport::DevServerFixture {
protected:
    // The reply as a backend request receives it: the server answers path with body.
    std::shared_ptr<platform::WebRequest> Fetch(const std::string& path, std::string body, int status = 200) {
        // The handler runs later, when the request arrives, so it captures body and status by
        // value.
        Server().Api().Get(
            path,
            [body, status](devserver::ApiCall&) {
                devserver::Reply r;
                r.status = status;
                r.body = body;
                return r;
            },
            devserver::Access::Anonymous);
        auto request = platform::WebRequest::Get(Url(path));
        // Waits for completion only. A reply with an error status also completes, so callers check
        // the outcome themselves.
        EXPECT_TRUE(RunUntilDone(*request));
        return request;
    }
};

TEST_F(ConnectionEnvelopeTest, RecordResultIsMappedByNameWithoutRegardToCase) {
    // The keys differ from the table's in case, and "Unknown" has no entry there; neither may stop
    // the mapping.
    auto request = Fetch("/api/test/record", Envelope(R"({"ID":"7","firstname":"Çağla","AGE":41,"Unknown":[1]})"));
    std::string error;
    auto reply = ReplyEnvelope::FromRequest(*request, &error);
    ASSERT_TRUE(reply.has_value()) << error;
    auto person = reply->ResultAs<Person>(&error);
    ASSERT_TRUE(person.has_value()) << error;
    EXPECT_EQ(person->Id, "7");
    EXPECT_EQ(person->FirstName, "Çağla");
    EXPECT_EQ(person->Age, 41);
}

TEST_F(ConnectionEnvelopeTest, ListResultKeepsReplyOrder) {
    auto request = Fetch("/api/test/list", Envelope(R"([{"Id":"2"},{"Id":"1","FirstName":null}])"));
    auto reply = ReplyEnvelope::FromRequest(*request);
    ASSERT_TRUE(reply.has_value());
    auto people = reply->ResultAs<std::vector<Person>>();
    ASSERT_TRUE(people.has_value());
    ASSERT_EQ(people->size(), 2u);
    EXPECT_EQ((*people)[0].Id, "2");
    EXPECT_EQ((*people)[1].Id, "1");
    // A null for a plain text member reads as empty text, not as a failure.
    EXPECT_EQ((*people)[1].FirstName, "");
}

TEST_F(ConnectionEnvelopeTest, BareResultsReadAsText) {
    struct Case {
        const char* result;
        bool present;
        const char* text;
    } cases[] = {
        {"42", true, "42"},
        {"-3", true, "-3"},
        {"19.990", true, "19.990"},
        {R"("a1b2-ç")", true, "a1b2-ç"},
        {"true", true, "true"},
        {"null", false, ""},
        {"", false, ""},  // no "Result" member at all
    };
    // Gives each case a path of its own, so a route registered for an earlier case cannot answer a
    // later one.
    int n = 0;
    for (const auto& c : cases) {
        auto request = Fetch("/api/test/bare" + std::to_string(n++), Envelope(c.result));
        auto reply = ReplyEnvelope::FromRequest(*request);
        ASSERT_TRUE(reply.has_value()) << c.result;
        // A null result and a missing one look the same to callers: HasResult is false and the
        // text is empty. "19.990" keeps its last zero, so numbers are not reformatted on the way.
        EXPECT_EQ(reply->HasResult(), c.present) << c.result;
        EXPECT_EQ(reply->ResultText(), c.text) << c.result;
    }
}

TEST_F(ConnectionEnvelopeTest, MissingResultLeavesTheCallersRecordAlone) {
    auto request = Fetch("/api/test/none", Envelope(""));
    auto reply = ReplyEnvelope::FromRequest(*request);
    ASSERT_TRUE(reply.has_value());
    std::string error;
    // The envelope itself parses; the failure comes when a record is asked for. The caller gets an
    // empty optional, not a default Person to mistake for data.
    EXPECT_FALSE(reply->ResultAs<Person>(&error).has_value());
    EXPECT_EQ(error, "the reply has no \"Result\"");
}

TEST_F(ConnectionEnvelopeTest, ResultOfTheWrongShapeNamesTheMember) {
    // "Age" is a number in the record, and "forty" cannot be read as one. The error has to name
    // the member so that a bad reply can be traced.
    auto request = Fetch("/api/test/shape", Envelope(R"({"Id":"1","Age":"forty"})"));
    auto reply = ReplyEnvelope::FromRequest(*request);
    ASSERT_TRUE(reply.has_value());
    std::string error;
    EXPECT_FALSE(reply->ResultAs<Person>(&error).has_value());
    EXPECT_NE(error.find("Age"), std::string::npos) << error;
}

TEST_F(ConnectionEnvelopeTest, ErrorStatusIsAFailureWhoseTextStillCarriesTheMessage) {
    auto request = Fetch("/api/test/refused", R"({"Version":"1.0","StatusCode":"406","ErrorMessage":"Bu e-posta kayıtlı.","Result":null})",
                         406);
    std::string error;
    EXPECT_FALSE(ReplyEnvelope::FromRequest(*request, &error).has_value());
    EXPECT_NE(error.find("406"), std::string::npos) << error;
    // The envelope passes on the request's own error text unchanged, so both places report the
    // same reason.
    EXPECT_EQ(error, request->Error());

    // The sign-up reads the message of a refused request from its text.
    auto refused = ReplyEnvelope::FromText(request->Text());
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->ErrorMessage(), "Bu e-posta kayıtlı.");
}

TEST_F(ConnectionEnvelopeTest, NetworkFailureAndNonJsonRepliesFail) {
    devserver::Fault drop;
    // With this set, the server drops the connection instead of answering, so there is no status
    // and no body to read.
    drop.drop = true;
    Server().ScriptFault("/api/test/dropped", drop);
    auto dropped = platform::WebRequest::Get(Url("/api/test/dropped"));
    ASSERT_TRUE(RunUntilDone(*dropped));
    std::string error;
    EXPECT_FALSE(ReplyEnvelope::FromRequest(*dropped, &error).has_value());
    EXPECT_FALSE(error.empty());

    for (const char* body : {"<html>Bad gateway</html>", "[1,2]", ""}) {
        // The body's length makes the path unique: 24, 5 and 0 characters give text24, text5 and
        // text0.
        auto request = Fetch(std::string("/api/test/text") + std::to_string(std::strlen(body)), body);
        error.clear();
        EXPECT_FALSE(ReplyEnvelope::FromRequest(*request, &error).has_value()) << body;
        // HTML, an array and an empty body arrive with status 200, so it is the parse that must
        // refuse them: an envelope has to be a JSON object.
        EXPECT_NE(error.find("the reply is not"), std::string::npos) << error;
    }
}

TEST(ConnectionEnvelopeTextTest, MemberValuesAsText) {
    auto reply = ReplyEnvelope::FromText(
        R"({"Result":{"Id":12,"Big":18446744073709551615,"Roles":["User"],"Phone":null,"Nested":{"a":[1,"x"]}}})");
    ASSERT_TRUE(reply.has_value());
    const auto* result = reply->Result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ReplyEnvelope::AsText(result->Find("Id")), "12");
    // This is 2^64 - 1, too large for a signed 64-bit number and not exact as a double; the digits
    // must survive.
    EXPECT_EQ(ReplyEnvelope::AsText(result->Find("Big")), "18446744073709551615");
    EXPECT_EQ(ReplyEnvelope::AsText(result->Find("Phone")), "");
    // The result of a failed Find can go straight into AsText, which gives empty text, as it does
    // for null.
    EXPECT_EQ(ReplyEnvelope::AsText(result->Find("Missing")), "");
    // An object comes back as compact JSON text with its inner values intact.
    EXPECT_EQ(ReplyEnvelope::AsText(result->Find("Nested")), R"({"a":[1,"x"]})");
    // The text has no "ErrorMessage"; the accessor gives empty text instead of failing.
    EXPECT_EQ(reply->ErrorMessage(), "");
}

}  // namespace
