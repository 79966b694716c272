// GUIDs: the text form in and out, random ones, ordering, and GUID members of records.
#include "platform/data/Guid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/json/JsonGuid.h"
#include "platform/json/RecordJson.h"

namespace {

using platform::Guid;
using namespace platform::json;

// Parsing accepts mixed case but the written form is always the same, so text that went through a
// Guid can be compared as a string.
TEST(GuidTest, TextIsReadInEitherCaseAndWrittenInLowerCase) {
    const Guid g = Guid::Parse("3F2504E0-4f89-11D3-9a0C-0305E82C3301");
    EXPECT_EQ(g.ToString(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_EQ(Guid::Parse(g.ToString()), g);
    // The bytes stand in the order of the digits.
    EXPECT_EQ(g.ToBytes()[0], 0x3F);
    // Together with the first byte, this rules out a layout that swaps the bytes within the
    // leading groups or reverses the whole.
    EXPECT_EQ(g.ToBytes()[15], 0x01);

    EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(Guid::Empty.IsEmpty());
    EXPECT_EQ(Guid::Parse("00000000-0000-0000-0000-000000000000"), Guid::Empty);
    EXPECT_FALSE(g.IsEmpty());
    // One set bit in the last byte is enough to be non-empty, so IsEmpty has to look at all
    // sixteen bytes.
    EXPECT_FALSE(Guid::Parse("00000000-0000-0000-0000-000000000001").IsEmpty());
}

// Both entry points must agree on what is malformed: TryParse returns an empty optional, Parse
// throws std::invalid_argument. The check after the loop gives its length explicitly, and its
// literal is split so that the final 1 is not read as part of the NUL escape.
TEST(GuidTest, MalformedTextIsRefused) {
    // Several entries keep the right length of 36 bytes, such as the moved dash and the
    // underscores, so a check of the length alone would let them through.
    const char* cases[] = {
        "",
        "3f2504e0-4f89-11d3-9a0c-0305e82c330",    // a digit short
        "3f2504e0-4f89-11d3-9a0c-0305e82c33011",  // a digit over
        "3f2504e04f8911d39a0c0305e82c3301",       // no dashes
        "3f2504e0-4f8911d3-9a0c-0305e82c3301-",   // a dash moved
        "3f2504e0_4f89_11d3_9a0c_0305e82c3301",   // other separators
        "3f2504e0-4f89-11d3-9a0c-0305e82c330g",   // not hexadecimal
        "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}",  // braces
        " 3f2504e0-4f89-11d3-9a0c-0305e82c3301",  // blanks
        "3f2504e0-4f89-11d3-9a0c-0305e82c3301 ",
        "3f2504e0-4f89-11d3-9a0c 0305e82c3301",
        "+f2504e0-4f89-11d3-9a0c-0305e82c3301",   // a sign where a digit belongs
        "3f2504e0-4f89-11d3-9a0c-0305e82c3ı1",    // a non-ASCII letter in the right length
        "3f2504e0-4f89-11d3-9a0c-0305e82c3301\n",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(Guid::TryParse(text).has_value()) << '"' << text << '"';
        EXPECT_THROW(Guid::Parse(text), std::invalid_argument) << '"' << text << '"';
    }
    // The embedded NUL, which a C string would hide.
    EXPECT_FALSE(Guid::TryParse(std::string_view("3f2504e0-4f89-11d3-9a0c-0305e82c33\0" "1", 36)));
}

TEST(GuidTest, NewGuidsAreRandomVersionFourAndDistinct) {
    // Uses the hash and equality of Guid, so the loop exercises both along with the generator.
    std::unordered_set<Guid> seen;
    for (int i = 0; i < 1000; ++i) {
        const Guid g = Guid::NewGuid();
        const std::string text = g.ToString();
        // Two groups of eight and four digits and two dashes come first, so index 14 is the first
        // digit of the third group.
        EXPECT_EQ(text[14], '4') << text;                           // version
        // Index 19 opens the fourth group. Its two top bits are fixed to 10, which leaves 8, 9, a
        // or b as the digit.
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;  // variant
        EXPECT_EQ(Guid::Parse(text), g);
        // The second member is false if the value was already present. With 122 random bits, a
        // repeat within 1000 values points to a broken generator, not to chance.
        EXPECT_TRUE(seen.insert(g).second) << text;
    }
}

TEST(GuidTest, OrderAndHashFollowTheText) {
    // In order, these are the all-zero GUID, the one ending in 1, then those with a digit set in
    // the fourth, second and first group, and the one starting with ffffffff.
    std::vector<std::string> texts = {
        "ffffffff-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000001",
        "0000000a-0000-0000-0000-000000000000", "00000000-0001-0000-0000-000000000000",
        "00000000-0000-0000-0100-000000000000", "00000000-0000-0000-0000-000000000000",
    };
    std::vector<Guid> guids;
    for (const auto& t : texts) guids.push_back(Guid::Parse(t));
    // Strings and GUIDs are sorted separately and then compared pairwise. This works because the
    // text is lower case with dashes in fixed places, and in ASCII the digits come before the
    // letters.
    std::sort(texts.begin(), texts.end());
    std::sort(guids.begin(), guids.end());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(guids[i].ToString(), texts[i]);

    const Guid upper = Guid::Parse("A0000000-0000-0000-0000-0000000000FF");
    const Guid lower = Guid::Parse("a0000000-0000-0000-0000-0000000000ff");
    EXPECT_EQ(upper, lower);
    // Equal values must hash alike or hashed containers would keep both. The pair checked next has
    // its single 1 at the end of a different half, so a hash that merely XORed the halves would
    // make them collide.
    EXPECT_EQ(std::hash<Guid>{}(upper), std::hash<Guid>{}(lower));
    // GUIDs differing in one half only still hash apart.
    EXPECT_NE(std::hash<Guid>{}(Guid::Parse("00000000-0000-0000-0000-000000000001")),
              std::hash<Guid>{}(Guid::Parse("00000000-0000-0001-0000-000000000000")));
    // Three values go in, but the two spellings are one GUID, which leaves two.
    EXPECT_EQ((std::set<Guid>{upper, lower, Guid::Empty}.size()), 2u);
}

// ---- GUID members of records ----

struct Link {
    // Cannot express absence: a record without this member simply keeps the empty GUID.
    Guid Id;
    // Tells "no parent" from "a parent that is the empty GUID", a difference that survives both
    // writing and reading.
    std::optional<Guid> Parent;
    std::vector<Guid> Others;
    // The table is built once, on first use, and shared through the reference. Members are written
    // in the order in which they are added here.
    static const RecordTable<Link>& JsonFields() {
        static const auto table =
            RecordTable<Link>().Add("Id", &Link::Id).Add("Parent", &Link::Parent).Add("Others", &Link::Others);
        return table;
    }
};

TEST(GuidTest, RecordsWriteGuidsAsLowerCaseTextAndLeaveTheEmptyOneOut) {
    const Guid g = Guid::Parse("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    // Compact leaves out an empty Id and a Parent without a value, yet writes an empty list as [].
    // A Parent that does hold the empty GUID counts as a value and is written. AllMembers writes
    // everything, with null for the missing Parent.
    struct Case {
        const char* name;
        Link link;
        WriteMode mode;
        const char* expected;
    } cases[] = {
        {"empty GUIDs left out", {}, WriteMode::Compact, R"({"Others":[]})"},
        {"a GUID as lower-case text", {g, std::nullopt, {}}, WriteMode::Compact,
         R"({"Id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301","Others":[]})"},
        {"an optional holding the empty GUID is written; list entries always are",
         {Guid::Empty, Guid::Empty, {Guid::Empty, g}}, WriteMode::Compact,
         R"({"Parent":"00000000-0000-0000-0000-000000000000","Others":["00000000-0000-0000-0000-000000000000",)"
         R"("3f2504e0-4f89-11d3-9a0c-0305e82c3301"]})"},
        {"every member", {}, WriteMode::AllMembers,
         R"({"Id":"00000000-0000-0000-0000-000000000000","Parent":null,"Others":[]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.link, c.mode), c.expected) << c.name;
}

TEST(GuidTest, RecordsReadGuidsInEitherCaseAndRefuseOtherTextWithThePath) {
    // The first record spells its member names in lower case and gives null for the optional; the
    // second has no Id at all.
    const auto links = ListFromText<Link>(R"([
        {"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "parent": null},
        {"Parent": "00000000-0000-0000-0000-000000000000", "Others": ["3f2504e0-4f89-11d3-9a0c-0305e82c3301"]}
    ])");
    // Must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].Id.ToString(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_FALSE(links[0].Parent.has_value());
    EXPECT_TRUE(links[1].Id.IsEmpty());
    ASSERT_TRUE(links[1].Parent.has_value());
    EXPECT_TRUE(links[1].Parent->IsEmpty());
    EXPECT_EQ(links[1].Others.at(0), links[0].Id);

    // The path counts from zero: in the third row the first list entry is good and the second is
    // empty text, which gives [0].Others[1]. Null is refused for Id, although the optional Parent
    // accepts it.
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"([{}, {"Id": "3f2504e0-4f89-11d3-9a0c-0305e82c330"}])", "[1].Id"},
        {R"([{"Parent": "not a guid"}])", "[0].Parent"},
        {R"([{"Others": ["3f2504e0-4f89-11d3-9a0c-0305e82c3301", ""]}])", "[0].Others[1]"},
        {R"([{"Id": 12345}])", "[0].Id"},
        {R"([{"Id": null}])", "[0].Id"},
        {R"([{"Id": {"a": 1}}])", "[0].Id"},
    };
    for (const auto& c : cases) {
        try {
            ListFromText<Link>(c.json);
            // Reached only if the bad text was read without an exception, which would otherwise
            // pass unnoticed.
            ADD_FAILURE() << "read " << c.json;
        } catch (const JsonError& e) {
            EXPECT_EQ(e.Path(), c.path) << c.json;
        }
    }
    // The variant that does not throw reports through this string, which has to name the member,
    // what was expected and the text it found.
    std::string error;
    EXPECT_FALSE(TryFromText<Link>(R"({"Id":"3F2504E0-4F89-11D3-9A0C-0305E82C33XY"})", &error));
    EXPECT_NE(error.find("Id: expected a GUID"), std::string::npos) << error;
    EXPECT_NE(error.find("3F2504E0-4F89-11D3-9A0C-0305E82C33XY"), std::string::npos) << error;
}

}  // namespace
