/*
 * Checks the conversion between C++ records and JSON text in both directions. Each record lists
 * its members in a table returned by JsonFields; ToText walks that table to write, and FromText,
 * TryFromText, ListFromText, FromJson and FromValue use it to read. The small records at the top
 * supply the member kinds, and most tests are tables of input and exact expected text or error.
 * Further down, two JsonType specialisations show how a type the library does not know joins in,
 * and Holder uses one of them to start a read inside another read.
 */
#include "platform/json/RecordJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::Decimal;
using namespace platform::json;

// ---- Small test records ----

struct Base {
    // Starts as true, so a fresh record writes it, and a reply that lacks the key leaves it true.
    bool RespondJson = true;
    static const RecordTable<Base>& JsonFields() {
        // Built on the first call and shared by later ones. The order of the Add calls is the
        // order of the keys in the output, which the expected texts depend on.
        static const auto table = RecordTable<Base>().Add("RespondJson", &Base::RespondJson);
        return table;
    }
};

enum class Role { None = 0, Clerk = 102 };

// Holds one member of nearly every kind. The plain ones are left out of compact output at their
// zero value, while the optionals are left out only when they hold nothing, so an optional 0 and
// an absent value stay distinct.
struct Contact : Base {
    std::optional<std::string> Name, Phone;
    int Count = 0;
    bool Active = false;
    Decimal Balance;
    DateTime Since;
    std::optional<int> Floor;
    std::optional<Decimal> Discount;
    std::optional<std::vector<std::string>> Notes;
    float Score = 0;
    double Weight = 0;
    Role Kind = Role::None;
    static const RecordTable<Contact>& JsonFields() {
        // DerivedFrom takes over the base's fields ahead of the ones added here, which is why
        // RespondJson comes first in the expected texts.
        static const auto table = RecordTable<Contact>::DerivedFrom<Base>()
                                      .Add("Name", &Contact::Name)
                                      .Add("Phone", &Contact::Phone)
                                      .Add("Count", &Contact::Count)
                                      .Add("Active", &Contact::Active)
                                      .Add("Balance", &Contact::Balance)
                                      .Add("Since", &Contact::Since)
                                      .Add("Floor", &Contact::Floor)
                                      .Add("Discount", &Contact::Discount)
                                      .Add("Notes", &Contact::Notes)
                                      .Add("Score", &Contact::Score)
                                      .Add("Weight", &Contact::Weight)
                                      .Add("Kind", &Contact::Kind);
        return table;
    }
};

struct Wall : Base {
    int Height = 0;
    std::optional<std::string> TextureCode;
    int SceneInstance = 0;  // an engine link, never in JSON
    static const RecordTable<Wall>& JsonFields() {
        // SceneInstance is named but given no member pointer, so the table has nothing to write
        // from or read into for it.
        static const auto table = RecordTable<Wall>::DerivedFrom<Base>()
                                      .Add("Height", &Wall::Height)
                                      .Add("TextureCode", &Wall::TextureCode)
                                      .NeverSerialised("SceneInstance");
        return table;
    }
};

struct Item : Base {
    Decimal Price, Quantity;
    // Multiplied anew on each call, so there is no stored value a reply could change. The scales
    // add up in the product: 12.5 * 2 gives 25.0.
    Decimal ExtendedPrice() const { return Price * Quantity; }
    int Revision = 0;  // the writer's own counter: sent, never taken from a reply
    static const RecordTable<Item>& JsonFields() {
        // Shows both kinds of computed member: ExtendedPrice is added as a method, Revision as an
        // ordinary field marked with FieldFlags::Computed. Both are written and neither is read.
        static const auto table = RecordTable<Item>::DerivedFrom<Base>()
                                      .Add("Price", &Item::Price)
                                      .Add("Quantity", &Item::Quantity)
                                      .Add("ExtendedPrice", &Item::ExtendedPrice)
                                      .Add("Revision", &Item::Revision, FieldFlags::Computed);
        return table;
    }
};

// Sets an optional list beside plain ones. Absent Walls leave no key, whereas Selected, Codes and
// Label appear in compact output even when empty. Codes is a set, so it comes out sorted and
// without duplicates.
struct Room : Base {
    int Id = 0;
    std::optional<std::string> Description;
    std::optional<std::vector<Wall>> Walls;
    std::vector<int> Selected;
    std::set<int> Codes;
    std::string Label;  // plain text: never absent
    static const RecordTable<Room>& JsonFields() {
        static const auto table = RecordTable<Room>::DerivedFrom<Base>()
                                      .Add("Id", &Room::Id)
                                      .Add("Description", &Room::Description)
                                      .Add("Walls", &Room::Walls)
                                      .Add("Selected", &Room::Selected)
                                      .Add("Codes", &Room::Codes)
                                      .Add("Label", &Room::Label);
        return table;
    }
};

// Project points to Staff and Staff back to Project, so one of them has to be declared ahead. A
// shared_ptr member can do with the incomplete type.
struct Staff;

struct Project : Base {
    int Id = 0;
    std::optional<std::string> CustomerName;
    std::optional<std::string> CreateDate;  // text here, a date-time in ProjectCard
    std::vector<Room> Rooms;
    std::shared_ptr<Staff> Owner;
    Project() { Rooms = {}; }
    static const RecordTable<Project>& JsonFields() {
        static const auto table = RecordTable<Project>::DerivedFrom<Base>()
                                      .Add("Id", &Project::Id)
                                      .Add("CustomerName", &Project::CustomerName)
                                      .Add("CreateDate", &Project::CreateDate)
                                      .Add("Rooms", &Project::Rooms)
                                      .Add("Owner", &Project::Owner);
        return table;
    }
};

// Has no Base, so its JSON carries no RespondJson. Together with Project::Owner the list below can
// close a ring of shared_ptrs, which the writer must not follow forever and which must be broken
// by hand to free the records.
struct Staff {
    std::optional<std::string> Id;
    std::vector<std::shared_ptr<Project>> Projects;
    static const RecordTable<Staff>& JsonFields() {
        static const auto table =
            RecordTable<Staff>().Add("Id", &Staff::Id).Add("Projects", &Staff::Projects);
        return table;
    }
};

// Declares members of the base's names again: JSON sees only these.
struct ProjectCard : Project {
    std::optional<std::string> CustomerName;
    DateTime CreateDate;
    static const RecordTable<ProjectCard>& JsonFields() {
        // Adding a name the base table already has replaces that entry in its old place:
        // CustomerName and CreateDate still come before Rooms in the output. The new entry may
        // have another type, as CreateDate does.
        static const auto table = RecordTable<ProjectCard>::DerivedFrom<Project>()
                                      .Add("CustomerName", &ProjectCard::CustomerName)
                                      .Add("CreateDate", &ProjectCard::CreateDate);
        return table;
    }
};

// Plain text and a flag without a base, for the fixed order writer, which has to put out each key
// even when the value is empty or false.
struct WallLook {
    std::string WClrR, WClrG, WClrB, WImgFileServerId;
    bool WImgBgMode = false;
    static const RecordTable<WallLook>& JsonFields() {
        static const auto table = RecordTable<WallLook>()
                                      .Add("WClrR", &WallLook::WClrR)
                                      .Add("WClrG", &WallLook::WClrG)
                                      .Add("WClrB", &WallLook::WClrB)
                                      .Add("WImgFileServerId", &WallLook::WImgFileServerId)
                                      .Add("WImgBgMode", &WallLook::WImgBgMode);
        return table;
    }
};

// ---- Writer ----

struct WriteCase {
    const char* name;
    // Builds its own record on each call, so the cases cannot affect one another.
    std::function<std::string()> write;
    const char* expected;
};

TEST(RecordJsonTest, CompactWriterGoldenTable) {
    const WriteCase cases[] = {
        {"a fresh record writes only RespondJson", [] { return ToText(Contact{}); }, R"({"RespondJson":true})"},
        {"empty text is written, absent text is not",
         [] {
             Contact c;
             c.Name = "";
             return ToText(c);
         },
         R"({"RespondJson":true,"Name":""})"},
        {"defaults are left out: 0, false, 0.00, the zero date-time",
         [] {
             Contact c;
             // Zero is judged by value and not by digits, so the three decimal places do not get
             // it written.
             c.Balance = Decimal::Parse("0.000");
             c.Count = 0;
             c.Active = false;
             c.Since = DateTime(1, 1, 1);
             c.Score = 0.0f;
             return ToText(c);
         },
         R"({"RespondJson":true})"},
        {"optionals are written when they hold a value, 0 included",
         [] {
             // The same zeros as in the case before, but held by optionals. The value is present,
             // so it is written, and the decimal keeps its two places as 0.00.
             Contact c;
             c.Floor = 0;
             c.Discount = Decimal::Parse("0.00");
             c.Notes = std::vector<std::string>{};
             return ToText(c);
         },
         R"({"RespondJson":true,"Floor":0,"Discount":0.00,"Notes":[]})"},
        {"values keep their form",
         [] {
             Contact c;
             c.Count = -3;
             c.Active = true;
             c.Balance = Decimal::Parse("1.50");
             c.Since = DateTime::ParseIso("2024-03-05T10:20:30");
             // Has to come out as 0.1. Widening the float to a double and printing that in full
             // would give 0.10000000149 instead.
             c.Score = 0.1f;
             c.Weight = 19.99;
             // Enums go out as their number, here 102, and not as their name.
             c.Kind = Role::Clerk;
             return ToText(c);
         },
         R"({"RespondJson":true,"Count":-3,"Active":true,"Balance":1.50,"Since":"2024-03-05T10:20:30","Score":0.1,"Weight":19.99,"Kind":102})"},
        {"a decimal from a float is written as its digits",
         [] {
             Contact c;
             // The literal is the float nearest to 19.99. FromFloat has to settle on the short
             // decimal and not carry over the binary remainder.
             c.Balance = Decimal::FromFloat(19.989999771f);
             return ToText(c);
         },
         R"({"RespondJson":true,"Balance":19.99})"},
        {"a flag set false by a reply is left out",
         [] {
             Contact c;
             // The comparison is with false, the zero value of a bool, and not with the true the
             // record starts with.
             c.RespondJson = false;
             return ToText(c);
         },
         R"({})"},
        {"Turkish letters unescaped, only what JSON needs escaped",
         [] {
             Contact c;
             c.Name = "Çocuk Odası \"ğüşİı\" \\ \n\t\x01/";
             return ToText(c);
         },
         R"({"RespondJson":true,"Name":"Çocuk Odası \"ğüşİı\" \\ \n\t\u0001/"})"},
        {"bytes that are not UTF-8 never reach the output",
         [] {
             Contact c;
             // 0xff can never start a UTF-8 sequence and 0xc3 lacks its second byte. Each is
             // replaced by U+FFFD, the bytes EF BF BD in the expected text, so the result has two
             // of them.
             c.Name = "a\xff\xc3";
             return ToText(c);
         },
         "{\"RespondJson\":true,\"Name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
        {"computed members are written like the others",
         [] {
             Item i;
             i.Quantity = 2;
             i.Price = Decimal::Parse("12.5");
             i.Revision = 4;
             return ToText(i);
         },
         R"({"RespondJson":true,"Price":12.5,"Quantity":2,"ExtendedPrice":25.0,"Revision":4})"},
        {"a computed member at 0 is left out",
         [] {
             Item i;
             // Quantity stays 0, so the product is 0 as well and both keys drop out.
             i.Price = Decimal::Parse("12.5");
             return ToText(i);
         },
         R"({"RespondJson":true,"Price":12.5})"},
        {"never-serialised members are not written",
         [] {
             Wall w;
             // Not zero on purpose: a zero would be left out anyway and the case would prove
             // nothing.
             w.SceneInstance = 42;
             w.Height = 2800;
             return ToText(w);
         },
         R"({"RespondJson":true,"Height":2800})"},
        {"an empty list is [], an absent one left out; plain text and lists always written",
         [] {
             Room r;
             // The optional holds an empty list, which is a value, so the key is written as [].
             // The contrast is the fresh Room in the next case but one, where Walls would have no
             // key at all.
             r.Walls = std::vector<Wall>{};
             r.Codes = {3, 1};
             return ToText(r);
         },
         R"({"RespondJson":true,"Walls":[],"Selected":[],"Codes":[1,3],"Label":""})"},
        {"nested records follow the same rules",
         [] {
             Room r;
             // The first wall stays fresh and shows its RespondJson. The second has the flag
             // cleared and a height set, so it shrinks to the height alone.
             r.Walls = std::vector<Wall>(2);
             (*r.Walls)[1].Height = 2500;
             (*r.Walls)[1].RespondJson = false;
             return ToText(r);
         },
         R"({"RespondJson":true,"Walls":[{"RespondJson":true},{"Height":2500}],"Selected":[],"Codes":[],"Label":""})"},
        {"a shadowing member replaces the base one",
         [] {
             ProjectCard p;
             // The qualified names reach the hidden base members. They are filled with other
             // values so that a writer picking the base entry would be noticed.
             p.Project::CustomerName = "base";
             p.CustomerName = "own";
             p.Project::CreateDate = "not written";
             // The Utc kind shows up as the trailing Z; the Unspecified date-time in the earlier
             // case has none.
             p.CreateDate = DateTime(2024, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc);
             return ToText(p);
         },
         R"({"RespondJson":true,"CustomerName":"own","CreateDate":"2024-01-02T03:04:05Z","Rooms":[]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.write(), c.expected) << c.name;
}

TEST(RecordJsonTest, ReferenceLoopsAreSkipped) {
    auto staff = std::make_shared<Staff>();
    staff->Id = "s1";
    auto project = std::make_shared<Project>();
    project->Id = 7;
    project->Owner = staff;
    // Closes the ring: staff lists project, and project's Owner is staff. Where the output is cut
    // depends on the record the writing starts from.
    staff->Projects.push_back(project);

    // The owner of the project is the staff being written: left out, writing goes on.
    EXPECT_EQ(ToText(*staff), R"({"Id":"s1","Projects":[{"RespondJson":true,"Id":7,"Rooms":[]}]})");
    // From the project, the loop closes at the list entry.
    EXPECT_EQ(ToText(*project), R"({"RespondJson":true,"Id":7,"Rooms":[],"Owner":{"Id":"s1","Projects":[]}})");
    // In this mode absent members become null, but a record that closes a loop is still dropped
    // from its list and not replaced by null.
    EXPECT_EQ(ToText(*project, WriteMode::AllMembers),
              R"({"RespondJson":true,"Id":7,"CustomerName":null,"CreateDate":null,"Rooms":[],"Owner":{"Id":"s1","Projects":[]}})");

    // The same record twice, not on one path, is no loop.
    Staff two;
    // The loop check looks at the records currently open from the root down to here, not at all
    // records seen so far. The first copy is finished when the second starts, so both are written
    // in full.
    two.Projects = {project, project};
    project->Owner = nullptr;
    EXPECT_EQ(ToText(two), R"({"Projects":[{"RespondJson":true,"Id":7,"Rooms":[]},{"RespondJson":true,"Id":7,"Rooms":[]}]})");
    staff->Projects.clear();  // break the ownership cycle
}

TEST(RecordJsonTest, AllMembersAndFixedOrderWriters) {
    // Nothing is left out in this mode: absent optionals become null, numbers 0, and the unset
    // date-time its zero value in year 1.
    EXPECT_EQ(ToText(Contact{}, WriteMode::AllMembers),
              R"({"RespondJson":true,"Name":null,"Phone":null,"Count":0,"Active":false,"Balance":0,)"
              R"("Since":"0001-01-01T00:00:00","Floor":null,"Discount":null,"Notes":null,"Score":0,"Weight":0,"Kind":0})");
    EXPECT_EQ(ToText(WallLook{}, WriteMode::FixedOrder),
              R"({"WClrR":"","WClrG":"","WClrB":"","WImgFileServerId":"","WImgBgMode":false})");
    Item i;
    i.Quantity = 2;
    EXPECT_EQ(ToText(i, WriteMode::AllMembers), R"({"RespondJson":true,"Price":0,"Quantity":2,"ExtendedPrice":0,"Revision":0})");
}

// ---- Reader ----

TEST(RecordJsonTest, ReaderMatchesKeysExactlyThenWithoutCase) {
    // The keys differ from the table in case but still match, and the unknown one is skipped with
    // everything nested in it.
    auto c = FromText<Contact>(R"({"name":"Ada","PHONE":"555","count":4,"Unknown":{"deep":[1,{"x":null}]},"kind":102})");
    EXPECT_EQ(c.Name, "Ada");
    EXPECT_EQ(c.Phone, "555");
    EXPECT_EQ(c.Count, 4);
    EXPECT_EQ(c.Kind, Role::Clerk);
    EXPECT_TRUE(c.RespondJson);  // missing: the constructor's value

    // The exact key wins wherever it stands.
    EXPECT_EQ(FromText<Contact>(R"({"count":1,"Count":2})").Count, 2);
    EXPECT_EQ(FromText<Contact>(R"({"Count":2,"count":1})").Count, 2);
}

TEST(RecordJsonTest, ReaderMapsNullToAbsent) {
    // Null clears an optional. A plain text or list has no absent state, so below it becomes
    // empty, while a plain number refuses null, as the error table in WrongTypesNameTheFieldPath
    // shows.
    auto c = FromText<Contact>(R"({"Name":null,"Floor":null,"Notes":null,"Discount":null})");
    EXPECT_FALSE(c.Name.has_value());
    EXPECT_FALSE(c.Floor.has_value());
    EXPECT_FALSE(c.Notes.has_value());
    EXPECT_FALSE(c.Discount.has_value());

    auto r = FromText<Room>(R"({"Walls":null,"Label":null,"Selected":null})");
    EXPECT_FALSE(r.Walls.has_value());
    EXPECT_EQ(r.Label, "");
    EXPECT_TRUE(r.Selected.empty());

    auto p = FromText<Project>(R"({"Owner":null,"Rooms":null})");
    EXPECT_EQ(p.Owner, nullptr);
    EXPECT_TRUE(p.Rooms.empty());
}

TEST(RecordJsonTest, ReaderFillsEveryKindOfMember) {
    // Balance has 28 decimal places, far more than a double can hold, so it must be read from its
    // digits. Count accepts 3.0 because the fraction is zero; 3.5 is an error.
    auto c = FromText<Contact>(
        R"({"Active":true,"Balance":0.1234567890123456789012345678,"Since":"2024-03-05T10:20:30",)"
        R"("Floor":0,"Discount":19.990,"Notes":["a","b"],"Score":19.99,"Weight":1e-3,"Count":3.0})");
    EXPECT_TRUE(c.Active);
    EXPECT_EQ(c.Balance.ToString(), "0.1234567890123456789012345678");
    EXPECT_EQ(c.Since.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(c.Since.ToIsoString(), "2024-03-05T10:20:30");
    EXPECT_EQ(c.Floor, 0);
    EXPECT_EQ(c.Discount->ToString(), "19.990");
    EXPECT_EQ(c.Notes, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.Score, 19.99f);
    EXPECT_EQ(c.Weight, 1e-3);
    EXPECT_EQ(c.Count, 3);

    // Beyond 64-bit integers, still exact.
    EXPECT_EQ(FromText<Contact>(R"({"Balance":79228162514264337593543950335})").Balance.ToString(),
              "79228162514264337593543950335");

    auto p = FromText<Project>(
        R"({"Id":7,"Owner":{"Id":"s1"},"Rooms":[{"Id":1,"Walls":[{"Height":2800,"SceneInstance":5}],)"
        R"("Selected":[4,5],"Codes":[3,1,3]}]})");
    // The ASSERT lines stop the test before a missing owner, room or wall is dereferenced below.
    ASSERT_NE(p.Owner, nullptr);
    EXPECT_EQ(p.Owner->Id, "s1");
    ASSERT_EQ(p.Rooms.size(), 1u);
    ASSERT_TRUE(p.Rooms[0].Walls.has_value());
    EXPECT_EQ((*p.Rooms[0].Walls)[0].Height, 2800);
    EXPECT_EQ((*p.Rooms[0].Walls)[0].SceneInstance, 0);  // never read
    EXPECT_EQ(p.Rooms[0].Selected, (std::vector<int>{4, 5}));
    // The text holds 3, 1, 3; the set keeps one 3 and sorts.
    EXPECT_EQ(p.Rooms[0].Codes, (std::set<int>{1, 3}));

    // Computed members are not read; a shadowing member takes the value.
    auto i = FromText<Item>(R"({"ExtendedPrice":99,"Price":2,"Revision":5})");
    // The 99 is ignored and the method multiplies what was read: Price 2 times the untouched
    // Quantity 0.
    EXPECT_EQ(i.ExtendedPrice(), Decimal(0));
    EXPECT_EQ(i.Price, Decimal(2));
    EXPECT_EQ(i.Revision, 0);
    auto card = FromText<ProjectCard>(R"({"CustomerName":"own","CreateDate":"2024-01-02T03:04:05Z"})");
    EXPECT_EQ(card.CustomerName, "own");
    // The value went to the member declared in ProjectCard alone, so the hidden base member of the
    // same name stays absent.
    EXPECT_FALSE(card.Project::CustomerName.has_value());
    EXPECT_FALSE(card.Project::CreateDate.has_value());
    EXPECT_EQ(card.CreateDate.Kind(), DateTimeKind::Utc);
}

TEST(RecordJsonTest, WrongTypesNameTheFieldPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // An error starts with the path to the failing value, built from member names and list
    // positions counted from 0, so Rooms[2] is the third room. When the root itself has the wrong
    // type there is no path, and the message starts at once.
    const Case cases[] = {
        {R"({"Rooms":[{},{},{"Walls":[{"Height":"x"}]}]})", "Rooms[2].Walls[0].Height: expected number, got string"},
        {R"({"Id":3.5})", "Id: expected a whole number, got 3.5"},
        {R"({"Id":3000000000})", "Id: number 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"Id":null})", "Id: expected number, got null"},
        {R"({"Rooms":{}})", "Rooms: expected array, got object"},
        {R"({"Rooms":[1]})", "Rooms[0]: expected object, got number"},
        {R"({"Owner":{"Projects":[{"CustomerName":true}]}})", "Owner.Projects[0].CustomerName: expected string, got boolean"},
        {R"({"RespondJson":1})", "RespondJson: expected boolean, got number"},
        {R"([])", "expected object, got array"},
    };
    for (const auto& c : cases) {
        try {
            FromText<Project>(c.json);
            // Reached only when FromText returns, which means the bad text was accepted.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), c.error) << c.json;
        }
    }
    // Here the errors come back through TryFromText, which returns nothing and fills the string.
    // Range depends on the target member: 1e39 would fit a double but not the float Score, and
    // 1e40 is too large for a decimal.
    const Case contactCases[] = {
        {R"({"Since":"yesterday"})", R"(Since: expected an ISO 8601 date-time, got "yesterday")"},
        {R"({"Since":5})", "Since: expected date-time text, got number"},
        {R"({"Balance":"1,5"})", "Balance: expected number, got string"},
        {R"({"Balance":1e40})", "Balance: number 1e40 is out of range for a decimal"},
        {R"({"Score":1e39})", "Score: number 1e39 is out of range"},
        {R"({"Notes":[{}]})", "Notes[0]: expected string, got object"},
    };
    for (const auto& c : contactCases) {
        std::string error;
        EXPECT_FALSE(TryFromText<Contact>(c.json, &error).has_value()) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    std::string error;
    EXPECT_FALSE(TryFromText<Contact>(R"({"Name":)", &error));
    EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
    // Nesting that would exhaust the stack is refused: by the tree parser, and by the
    // reader where records nest in records.
    std::string deep = R"({"Notes":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    // The reader expects text at Notes[0] and gives up on the second bracket, long before depth
    // matters. Parse has no target type to compare with, so it runs on until its depth limit.
    EXPECT_FALSE(TryFromText<Contact>(deep, &error));
    EXPECT_EQ(error, "Notes[0]: expected string, got array");  // the reader stops at the first misfit
    try {
        Parse(deep);
        ADD_FAILURE() << "a tree 5000 levels deep";
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
    std::string owners;
    // Each round opens three levels, two objects and a list, so 2000 rounds make 6000 and the
    // limit of 512 is passed in round 171. Every level fits its record type, so no type error can
    // end the read earlier.
    for (int i = 0; i < 2000; ++i) owners += R"({"Owner":{"Projects":[)";
    for (int i = 0; i < 2000; ++i) owners += "]}}";
    EXPECT_FALSE(TryFromText<Project>(owners, &error));
    EXPECT_EQ(error, "JSON nested deeper than 512 levels");
}

// Every text that is not JSON is refused as such, whether it ends early, goes on after
// its value or breaks the grammar inside a value the reader reads.
TEST(RecordJsonTest, MalformedTextsAreRefused) {
    // The grammar goes before the types: 12abc for Name is malformed and not a wrong type. A raw
    // byte that is not UTF-8 is refused here, although the writer replaces such bytes.
    const char* texts[] = {
        "",
        "   ",
        R"({"Name":"Ada")",
        R"({"Name":"Ada"} x)",
        R"({"Name":"Ada"}})",
        R"({"Name":"Ada"} {})",
        R"({"Name" "Ada"})",
        R"({"Name":"Ada",})",
        R"({"Count":01})",
        R"({"Count":1.})",
        R"({"Count":-})",
        R"({"Count":1e})",
        R"({"Count":0x10})",
        R"({"Name":12abc})",
        R"({"Name":"a\qb"})",
        "{\"Name\":\"a\xff\"}",
        R"({"Active":tru})",
        R"({"Name":nul})",
        R"({"Notes":["a",]})",
        R"({"Notes":["a" "b"]})",
    };
    for (const char* text : texts) {
        std::string error;
        EXPECT_FALSE(TryFromText<Contact>(text, &error).has_value()) << text;
        EXPECT_NE(error.find("malformed JSON"), std::string::npos) << text << " -> " << error;
        // The tree parser must refuse the same texts as the record reader, so the two cannot drift
        // apart.
        EXPECT_THROW(Parse(text), JsonError) << text;
    }
}

// A key that differs only in case is read at once; an exact key further on overwrites it,
// and an error of the first counts only when no exact key comes.
TEST(RecordJsonTest, ExactKeyWinsInOnePass) {
    struct Case {
        const char* json;
        // Expected members after a successful read. They are not looked at when error is set.
        int count;
        std::size_t rooms;
        const char* error;
    };
    // Between two keys that both differ in case the later one decides, with its value or its
    // error. Messages use the name from the table, Count, and not the spelling in the text. In the
    // last row the exact Count fails, and its error is reported although the one from rooms came
    // first.
    const Case cases[] = {
        {R"({"count":"x","Count":2})", 2, 0, nullptr},
        {R"({"Count":2,"count":"x"})", 2, 0, nullptr},
        {R"({"count":1,"COUNT":3})", 3, 0, nullptr},
        {R"({"count":"x"})", 0, 0, "Count: expected number, got string"},
        {R"({"count":1,"COUNT":"x"})", 0, 0, "Count: expected number, got string"},
        // A failure deep inside the first, then the rest of the object still read.
        {R"({"rooms":[{"walls":[{"height":"x"},{"height":5}]}],"count":4,"Rooms":[{},{}]})", 4, 2, nullptr},
        {R"({"rooms":[{"walls":[{"height":1},{"height":"x"}]}],"count":4})", 0, 0,
         "Rooms[0].Walls[1].Height: expected number, got string"},
        {R"({"rooms":[{"walls":[{"height":"x"}]}],"Count":"y"})", 0, 0, "Count: expected number, got string"},
    };
    // Pairs a number with a list of nested records, so that a failed first attempt can be shallow
    // or several levels deep.
    struct Counted {
        int Count = 0;
        std::vector<Room> Rooms;
        static const RecordTable<Counted>& JsonFields() {
            static const auto table = RecordTable<Counted>().Add("Count", &Counted::Count).Add("Rooms", &Counted::Rooms);
            return table;
        }
    };
    for (const auto& c : cases) {
        std::string error;
        auto r = TryFromText<Counted>(c.json, &error);
        if (c.error) {
            EXPECT_FALSE(r.has_value()) << c.json;
            EXPECT_EQ(error, c.error) << c.json;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.json << ": " << error;
        EXPECT_EQ(r->Count, c.count) << c.json;
        EXPECT_EQ(r->Rooms.size(), c.rooms) << c.json;
    }
}

// The backend's peers write ids and amounts either as numbers or as text.
TEST(RecordJsonTest, NumbersAndTextConvertAsThePeersWriteThem) {
    struct Case {
        const char* json;
        const char* name;        // expected Name, or null
        const char* balance;     // expected Balance text, or null
        int count;
        const char* error;       // expected error, or null
    };
    // A number read into text keeps its characters, so 12.50, 1e3 and -0 are not normalised. Text
    // read into a number must be a JSON number from end to end: spaces, a plus sign, a comma or
    // nothing at all give a type error. "12.5" passes that test and then fails because Count is
    // whole. Booleans are not turned into text.
    const Case cases[] = {
        {R"({"Name":4711})", "4711", nullptr, 0, nullptr},
        {R"({"Name":12.50})", "12.50", nullptr, 0, nullptr},
        {R"({"Name":-3})", "-3", nullptr, 0, nullptr},
        {R"({"Name":1e3})", "1e3", nullptr, 0, nullptr},
        {R"({"Name":-0})", "-0", nullptr, 0, nullptr},
        {R"({"Name": 4711 })", "4711", nullptr, 0, nullptr},
        {R"({"Name":18446744073709551615})", "18446744073709551615", nullptr, 0, nullptr},
        {R"({"Name":123456789012345678901234567890})", "123456789012345678901234567890", nullptr, 0, nullptr},
        {R"({"Count":"-0"})", nullptr, nullptr, 0, nullptr},
        {R"({"Balance":"79228162514264337593543950335"})", nullptr, "79228162514264337593543950335", 0, nullptr},
        {R"({"Count":123456789012345678901234567890})", nullptr, nullptr, 0,
         "Count: number 123456789012345678901234567890 is out of range (-2147483648 to 2147483647)"},
        {R"({"Count":"12"})", nullptr, nullptr, 12, nullptr},
        {R"({"Count":"-7"})", nullptr, nullptr, -7, nullptr},
        {R"({"Balance":"12.50"})", nullptr, "12.50", 0, nullptr},
        {R"({"Count":" 12 "})", nullptr, nullptr, 0, "Count: expected number, got string"},
        {R"({"Count":"12,5"})", nullptr, nullptr, 0, "Count: expected number, got string"},
        {R"({"Count":"+12"})", nullptr, nullptr, 0, "Count: expected number, got string"},
        {R"({"Count":""})", nullptr, nullptr, 0, "Count: expected number, got string"},
        {R"({"Count":"12.5"})", nullptr, nullptr, 0, "Count: expected a whole number, got 12.5"},
        {R"({"Count":"0x10"})", nullptr, nullptr, 0, "Count: expected number, got string"},
        {R"({"Name":true})", nullptr, nullptr, 0, "Name: expected string, got boolean"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto r = TryFromText<Contact>(c.json, &error);
        if (c.error) {
            EXPECT_FALSE(r.has_value()) << c.json;
            EXPECT_EQ(error, c.error) << c.json;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.json << ": " << error;
        if (c.name) {
            EXPECT_EQ(r->Name.value_or("<absent>"), c.name) << c.json;
        }
        if (c.balance) {
            EXPECT_EQ(r->Balance.ToString(), c.balance) << c.json;
        }
        // Checked for each row that reads without error; rows about other members expect the
        // initial 0.
        EXPECT_EQ(r->Count, c.count) << c.json;
    }
}

TEST(RecordJsonTest, ListsTreesAndRoundTrips) {
    // For a text whose root is a list. The elements are read like nested records, so the key in
    // the wrong case still matches.
    auto walls = ListFromText<Wall>(R"([{"Height":1},{"height":2,"RespondJson":false}])");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[1].Height, 2);
    EXPECT_FALSE(walls[1].RespondJson);

    auto tree = nlohmann::json::parse(R"({"Result":{"Name":"Ada","Balance":19.99,"Count":2}})");
    // The tree already holds 19.99 as a double, yet the decimal has to come out with its short
    // digits.
    auto c = FromJson<Contact>(tree["Result"]);
    EXPECT_EQ(c.Name, "Ada");
    EXPECT_EQ(c.Balance.ToString(), "19.99");

    // A reply envelope: the payload found by name, its decimals still exact.
    Value reply = Parse(R"({"Version":"1","result":{"Balance":0.1234567890123456789012345678}})");
    // Find ignores case as the record reader does, so "Result" gets the key "result". A key that
    // is not there gives null, as the last check shows.
    const Value* result = reply.Find("Result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(FromValue<Contact>(*result).Balance.ToString(), "0.1234567890123456789012345678");
    EXPECT_EQ(reply.Find("Missing"), nullptr);

    Contact full;
    full.Name = "Ömer";
    full.Balance = Decimal::Parse("-12.340");
    full.Since = DateTime::ParseIso("2023-12-31T23:59:59.5Z");
    full.Floor = 0;
    full.Notes = std::vector<std::string>{"x"};
    full.Score = 1.25f;
    std::string text = ToText(full);
    auto back = FromText<Contact>(text);
    // Comparing the two texts covers all written members at once. The scale and the kind are
    // checked by themselves below: -12.340 must keep its three places, and the Z must come back as
    // Utc.
    EXPECT_EQ(ToText(back), text);
    EXPECT_EQ(back.Balance.Scale(), 3);
    EXPECT_EQ(back.Since.Kind(), DateTimeKind::Utc);
}

// ---- A member type plugged in from outside ----

struct SceneLink {
    // 0 stands for no link, which IsDefault below relies on to leave the member out.
    int id = 0;
};

}  // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// that encloses its template. It also has to come before Placed, whose table uses it.
template <>
struct platform::json::JsonType<SceneLink> : JsonTypeDefaults {
    static void Read(const Value& v, SceneLink& out, ReadContext& ctx) {
        // The limits 0 to 1000 make the cast to int lossless. Passing ctx on lets a range error
        // carry the path, as in Links[1].
        out.id = static_cast<int>(ReadSigned(v, ctx, 0, 1000));
    }
    static void Write(const SceneLink& l, Writer& w) { w.Int(l.id); }
    static bool IsDefault(const SceneLink& l) { return l.id == 0; }
};

namespace {

// Uses the link both alone and in a list, since the one specialisation has to serve for the member
// and for list elements.
struct Placed {
    SceneLink Link;
    std::vector<SceneLink> Links;
    static const RecordTable<Placed>& JsonFields() {
        static const auto table = RecordTable<Placed>().Add("Link", &Placed::Link).Add("Links", &Placed::Links);
        return table;
    }
};

// A member holding a JSON text of its own, read while the outer text is being read.
struct Embedded {
    Contact contact;
};

}  // namespace

// Unlike the one for SceneLink, this Read takes a Cursor and pulls the value from the running
// parse, without a Value tree in between.
template <>
struct platform::json::JsonType<Embedded> : JsonTypeDefaults {
    static void Read(Cursor c, Embedded& out, ReadContext& ctx) {
        const Scalar s = c.ReadScalar();
        if (s.type != Value::Type::String) ctx.WrongType("string", s.type);
        // Starts a second read while the first is only halfway through. The outer one still has
        // members to come, so the inner one must not disturb its parser.
        out.contact = FromText<Contact>(s.text);
    }
    // The inner record goes out as a text value, so its quotes are escaped once more in the outer
    // JSON.
    static void Write(const Embedded& e, Writer& w) { w.String(ToText(e.contact)); }
};

namespace {

// In the test's text Walls comes after Inner, so reading it correctly shows that the outer read
// survived the inner one.
struct Holder {
    Embedded Inner;
    std::vector<Wall> Walls;
    static const RecordTable<Holder>& JsonFields() {
        static const auto table = RecordTable<Holder>().Add("Inner", &Holder::Inner).Add("Walls", &Holder::Walls);
        return table;
    }
};

TEST(RecordJsonTest, NestedAndLargeReadsStandAlone) {
    // Small texts share one parser per thread; a text read inside another gets its own.
    auto h = FromText<Holder>(R"({"Inner":"{\"Name\":\"Ada\",\"Count\":3}","Walls":[{"Height":2800}]})");
    EXPECT_EQ(h.Inner.contact.Name, "Ada");
    EXPECT_EQ(h.Inner.contact.Count, 3);
    ASSERT_EQ(h.Walls.size(), 1u);
    EXPECT_EQ(h.Walls[0].Height, 2800);

    // A text of several megabytes has a parser of its own too.
    std::string big = R"({"Inner":"{}","Walls":[)";
    for (int i = 0; i < 100000; ++i) big += (i ? "," : "") + std::string(R"({"Height":)") + std::to_string(i) + "}";
    big += "]}";
    // The 100000 walls take about 1.69 million bytes, well above 2^20 = 1048576. The check keeps
    // the text from quietly becoming a small one if the loop is changed.
    ASSERT_GT(big.size(), std::size_t{1} << 20);
    auto large = FromText<Holder>(big);
    ASSERT_EQ(large.Walls.size(), 100000u);
    EXPECT_EQ(large.Walls[99999].Height, 99999);
    EXPECT_EQ(FromText<Holder>(R"({"Walls":[{"Height":1}]})").Walls[0].Height, 1);  // the shared one still works
}

TEST(RecordJsonTest, RegisteredTypesPlugIn) {
    Placed p;
    // Link has id 0 and is dropped through IsDefault, while the empty list is still written, as
    // for lists of built-in types.
    EXPECT_EQ(ToText(p), R"({"Links":[]})");
    p.Link.id = 9;
    p.Links = {{1}, {2}};
    EXPECT_EQ(ToText(p), R"({"Link":9,"Links":[1,2]})");
    auto back = FromText<Placed>(R"({"link":9,"Links":[1,2]})");
    EXPECT_EQ(back.Link.id, 9);
    EXPECT_EQ(back.Links.size(), 2u);
    std::string error;
    // The range given in SceneLink's Read appears in the message, and the position in the list is
    // put in front of it.
    EXPECT_FALSE(TryFromText<Placed>(R"({"Links":[1,2000]})", &error));
    EXPECT_EQ(error, "Links[1]: number 2000 is out of range (0 to 1000)");
}

}  // namespace
