// What the backend records send and how they read replies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ReplyEnvelope.h"
#include "backend/records/IntegrationRecords.h"
#include "backend/records/PeopleRecords.h"
#include "backend/records/ProductRecords.h"
#include "backend/records/ProjectRecords.h"
#include "backend/records/RoomRecords.h"
#include "platform/core/Engine.h"
#include "platform/json/RecordJson.h"

namespace {

using namespace ZAV::Data;
namespace HOQ = Assets::HOQIntegration::DataModel;
using platform::DateTime;
using platform::Decimal;
using platform::json::FromText;

// One row of a write table: a label for failure output, a function that builds and writes a
// record, and the exact JSON expected.
struct WriteCase {
    const char* name;
    // A function rather than a ready text, so that a case can build its record in several steps
    // inside the table.
    std::function<std::string()> write;
    const char* expected;
};

// Compares whole texts, so member order, number scale and blanks count as much as the values.
void ExpectWrites(const std::vector<WriteCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(c.write(), c.expected) << c.name;
}

// The shared rule behind these rows: null, 0, false and the zero date are left out, while an
// optional that holds a value is written even if that value is empty or 0.
TEST(RecordJsonTest, RequestBodiesLeaveOutAbsentAndDefaultMembers) {
    ExpectWrites({
        {"a fresh customer writes only RespondJson", [] { return Customer().ToJSON(); }, R"({"RespondJson":true})"},
        {"an empty text is written, an absent one is not",
         [] {
             Customer c;
             // An engaged optional with empty text is written as "", which lets a caller blank a
             // field; the untouched members do not appear.
             c.FirstName = "";
             c.Email = "ayse@test";
             return c.ToJSON();
         },
         R"({"RespondJson":true,"FirstName":"","Email":"ayse@test"})"},
        {"a false flag is left out, Turkish letters stay as they are",
         [] {
             Customer c;
             // False is the default for a flag, so setting it leaves no trace in the request.
             c.Corporate = false;
             c.LastName = "Çağlayan Öztürk";
             return c.ToJSON();
         },
         R"({"RespondJson":true,"LastName":"Çağlayan Öztürk"})"},
        {"ToJSON sets RespondJson again",
         [] {
             Customer c;
             // The outermost record's flag is forced to true while writing, so this false does not
             // survive.
             c.RespondJson = false;
             return c.ToJSON();
         },
         R"({"RespondJson":true})"},
        {"decimals equal to 0 are left out whatever their scale, and so is a product equal to 0",
         [] {
             DesignObjectDTO d;
             // The comparison is by value, not by text: 0.000 and 0.00 both equal 0. The extended
             // price is 0.000 times 3, also 0, and goes too, which leaves just the quantity.
             d.Price = Decimal::Parse("0.000");
             d.SalesPrice = Decimal::Parse("0.00");
             d.Quantity = Decimal::Parse("3");
             return d.ToJSON();
         },
         R"({"RespondJson":true,"Quantity":3})"},
        {"a decimal keeps its scale; the extended price is written like any member",
         [] {
             DesignObjectDTO d;
             // The extended price comes from Price, not SalesPrice: 12.5 times 2 is 25.0, with the
             // scale of the price kept. The sales price keeps both its zeros as 15.00.
             d.Price = Decimal::Parse("12.5");
             d.SalesPrice = Decimal::Parse("15.00");
             d.Quantity = 2;
             return d.ToJSON();
         },
         R"({"RespondJson":true,"SalesPrice":15.00,"Price":12.5,"Quantity":2,"ExtendedPrice":25.0})"},
        {"the zero date-time is left out; a date-time without a zone is written without one",
         [] {
             RoomDesignDTO d;
             // Year 1, month 1, day 1 is the zero value, so CreateDate counts as unset and is left
             // out.
             d.CreateDate = DateTime(1, 1, 1);
             d.ModifyDate = DateTime::ParseIso("2024-05-06T07:08:09");
             return d.ToJSON();
         },
         R"({"RespondJson":true,"ModifyDate":"2024-05-06T07:08:09"})"},
        {"an optional number is written when it holds one, 0 included",
         [] {
             RoomDesignDTO d;
             // The optional now holds 0. A plain number would be left out here, but an optional is
             // left out only when it holds nothing.
             d.DesignTypeId = 0;
             return d.ToJSON();
         },
         R"({"RespondJson":true,"DesignTypeId":0})"},
        {"a design being created goes without Id; its emptied image list goes as []",
         [] {
             RoomDesignDTO d;
             d.Title = "Tasarım 1";
             // Makes the list present but empty, which is written as []. Without this call the
             // list would be absent and its key missing.
             d.RoomDesignImages.emplace();
             // One product with its constructor's values: the flag is true and everything else is
             // left out.
             d.CustomerRoomProducts.emplace(1);
             return d.ToJSON();
         },
         R"({"RespondJson":true,"Title":"Tasarım 1","RoomDesignImages":[],"CustomerRoomProducts":[{"RespondJson":true}]})"},
        {"a nested record keeps the RespondJson a reply gave it",
         [] {
             CustomerRoomDTO room;
             room.RoomType = std::make_shared<RoomTypeDTO>();
             room.RoomType->Id = 3;
             // Forcing the flag reaches only the outermost record. This nested false stays false
             // and is dropped as a default, while the fresh wall beside it writes its
             // constructor's true.
             room.RoomType->RespondJson = false;
             room.CustomerRoomWalls.emplace(1);
             return room.ToJSON();
         },
         R"({"RespondJson":true,"RoomType":{"Id":3},"CustomerRoomWalls":[{"RespondJson":true}]})"},
        {"a room sent for its wall save carries its designs and products, and nothing for absent members",
         [] {
             // The omission rules hold at each depth: the design and the product write just what
             // is set below, plus their flag.
             CustomerRoomDTO room;
             room.Id = 21;
             room.ProjectId = 4;
             room.RoomDesigns.emplace(1);
             (*room.RoomDesigns)[0].Id = 31;
             (*room.RoomDesigns)[0].CustomerRoomProducts.emplace(1);
             (*(*room.RoomDesigns)[0].CustomerRoomProducts)[0].ProductCode = "Koltuk01";
             (*(*room.RoomDesigns)[0].CustomerRoomProducts)[0].ObjState = 2;
             return room.ToJSON();
         },
         R"({"RespondJson":true,"Id":21,"ProjectId":4,"RoomDesigns":[{"RespondJson":true,"Id":31,)"
         R"("CustomerRoomProducts":[{"RespondJson":true,"ProductCode":"Koltuk01","ObjState":2}]}]})"},
        {"a wall at index 0: no DisplayOrder, Width, WallId, PositionY; the engine link and the look record stay out",
         [] {
             // Declared first, so it is destroyed last and outlives the wall and the scene object
             // made below.
             platform::Engine engine;
             RoomWallDTO w;
             // Position is scaled by 1000 into whole numbers: 1.0 becomes 1000 and 2.5 becomes
             // 2500. The middle value stays 0 and is therefore left out.
             w.MapPosition({1.0f, 0.0f, 2.5f});
             w.CustomerRoomId = 8;
             w.Height = 2800;
             // The look travels as JSON inside a text member, which is why its quotes appear
             // escaped in the expected output.
             w.ObjectText = ObjectText_RoomWall().ToJSON();
             w.ObjectTextRoomWall = std::make_shared<ObjectText_RoomWall>();
             w.SceneInstance = platform::GameObject::Create("0");
             return w.ToJSON();
         },
         R"({"RespondJson":true,"PositionX":1000,"PositionZ":2500,"CustomerRoomId":8,"Height":2800,)"
         R"("ObjectText":"{\"WClrR\":\"\",\"WClrG\":\"\",\"WClrB\":\"\",\"WImgFileServerId\":\"\",\"WImgBgMode\":false}"})"},
        {"a showcase preview image goes without the six camera members",
         [] {
             // The camera members are left unset, so the three assigned values and the flag make
             // up the whole body.
             HOQ::AddDesignImageViewModel i;
             i.RoomDesignId = 31;
             i.Title = "Vitrin";
             i.Notes = "Note";
             return i.ToJSON();
         },
         R"({"RespondJson":true,"RoomDesignId":31,"Title":"Vitrin","Notes":"Note"})"},
        {"a computed name is written",
         [] {
             CustomerDTO c;
             // The full name joins first and last name with a blank; with no last name set, the
             // blank remains at the end, as "Ada ".
             c.FirstName = "Ada";
             return c.ToJSON();
         },
         R"({"RespondJson":true,"FirstName":"Ada","FullName":"Ada "})"},
        {"the room copy request keeps its lower-case key",
         [] {
             HOQ::CopyRoomViewModel c;
             c.ProjectId = 4;
             c.RoomId = 9;
             // The member's spelling is the key's spelling on the wire, so renaming it would
             // change the request.
             c.description = "Salon kopya";
             return c.ToJSON();
         },
         R"({"RespondJson":true,"ProjectId":4,"RoomId":9,"description":"Salon kopya"})"},
        {"a camera photo goes without Notes",
         [] {
             HOQ::AddProjectImageViewModel p;
             p.ProjectId = 4;
             p.CustomerRoomId = 9;
             p.Title = "NoName";
             return p.ToJSON();
         },
         R"({"RespondJson":true,"ProjectId":4,"CustomerRoomId":9,"Title":"NoName"})"},
        {"the offer screen's customer has exactly its set members and no RespondJson",
         [] {
             // This record has no RespondJson member to force, unlike the other request records in
             // the table.
             HOQ::CustomerQel c;
             c.FirstName = "Ali";
             c.LastName = "Kaya";
             c.Email = "ali@test";
             c.Phone = "05321234567";
             c.PhoneMobile = "05321234567";
             c.Lang = "TR";
             return c.ToJSON();
         },
         R"({"FirstName":"Ali","LastName":"Kaya","Email":"ali@test","Phone":"05321234567","PhoneMobile":"05321234567","Lang":"TR"})"},
        {"a project card writes its own members in place of the base's, with their own types",
         [] {
             HOQ::ProjectSummaryDTO s;
             // The base has members of the same names holding text. They are filled with
             // recognisable values so that writing one of them would show in the output.
             s.ProjectDTO::CreateDate = "not sent";
             s.ProjectDTO::ProjectOwnerType = "7";
             // Unqualified names reach the derived record's own members, a real date-time and a
             // number. These take the keys, so the type is written as 2 and not as "7".
             s.CreateDate = DateTime::ParseIso("2024-03-01T10:00:00");
             s.ProjectOwnerType = 2;
             s.CustomerName = "Ayşe";
             return s.ToJSON();
         },
         R"({"RespondJson":true,"ProjectOwnerType":2,"CreateDate":"2024-03-01T10:00:00","CustomerName":"Ayşe","CustomerRooms":[]})"},
    });
}

TEST(RecordJsonTest, ToJsonThroughTheBaseWritesTheWholeRecord) {
    AddRoomViewModel room;
    room.Description = "Salon";
    // Callers may hold a record by its base; the call has to reach the derived record's writer, or
    // Description and the walls would be lost.
    BaseDTO& base = room;
    EXPECT_EQ(base.ToJSON(), R"({"RespondJson":true,"Description":"Salon","CustomerRoomWalls":[]})");
}

TEST(RecordJsonTest, NewRoomRequestAlwaysCarriesAnEmptyWallListAndNoCarriedOnlyMembers) {
    ExpectWrites({
        {"a fresh request", [] { return AddRoomViewModel().ToJSON(); }, R"({"RespondJson":true,"CustomerRoomWalls":[]})"},
        {"walls held are not sent",
         [] {
             AddRoomViewModel r;
             r.ProjectId = 12;
             r.Description = "Çocuk Odasi";
             r.CustomerAddressId = 4;
             r.RoomTypeId = 3;
             // The request holds two walls, but the expected list is empty: a new room goes out
             // without walls, with the key still present.
             r.CustomerRoomWalls.emplace(2);
             (*r.CustomerRoomWalls)[0].Height = 2800;
             return r.ToJSON();
         },
         R"({"RespondJson":true,"ProjectId":12,"Description":"Çocuk Odasi","CustomerAddressId":4,"RoomTypeId":3,"CustomerRoomWalls":[]})"},
    });

    // The project's room view record does the same with its own project id.
    ProjectRoomVM vm;
    // The room base and the view record both have a project id. They get different numbers, 9 and
    // 5, to show which one is written.
    vm.CustomerRoomDTO::ProjectId = 9;
    vm.ProjectId = 5;
    vm.CustomerRoomWalls.emplace(1);
    // Writing turns this back into true, as for the plain new-room request.
    vm.RespondJson = false;
    EXPECT_EQ(vm.ToJSON(), R"({"RespondJson":true,"ProjectId":5,"CustomerRoomWalls":[]})");
}

TEST(RecordJsonTest, ReferenceLoopsAreLeftOut) {
    auto project = std::make_shared<Project>();
    project->Id = 7;
    project->Employee = std::make_shared<Employee>();
    project->Employee->Id = "e1";
    // Closes the loop: the project points to its employee, whose list points back to the project.
    // A writer without a check would not end.
    project->Employee->Projects.emplace({project});

    // From the project the loop closes at the employee's list entry; from the employee at
    // the project's employee member. Writing goes on past the loop either way.
    EXPECT_EQ(project->ToJSON(), R"({"RespondJson":true,"Id":7,"Employee":{"Id":"e1","Projects":[]}})");
    // Starting from the employee, it is the project's Employee member that would repeat, so that
    // whole key disappears.
    EXPECT_EQ(platform::json::ToText(*project->Employee), R"({"Id":"e1","Projects":[{"RespondJson":true,"Id":7}]})");

    // One record twice, not on one path, is no loop.
    Employee twice;
    // The same project stands twice side by side. The loop check follows the path from the root,
    // not a set of records already seen, so both entries are written in full.
    twice.Projects.emplace({project, project});
    // Removes the way back to the project, so the expected text holds no loop and the employee has
    // no list to write.
    project->Employee->Projects.reset();
    EXPECT_EQ(platform::json::ToText(twice),
              R"({"Projects":[{"RespondJson":true,"Id":7,"Employee":{"Id":"e1"}},{"RespondJson":true,"Id":7,"Employee":{"Id":"e1"}}]})");
}

// This record turns the omission rules off: nulls, zeros and false are written, and its
// RespondJson keeps the value the caller gave it.
TEST(RecordJsonTest, SelectedProjectWritesEveryMember) {
    ProjectVM vm;
    vm.Id = 4;
    // A second CustomerName lives in the base. It must not appear, neither as the value nor as a
    // second key.
    vm.ProjectDTO::CustomerName = "hidden by the own member";
    vm.CustomerName = "Ayşe Yılmaz";
    // Two rooms are held, yet the expected text has SelectedRooms as an empty list.
    vm.SelectedRooms = std::vector<std::int32_t>{1, 2};
    vm.RespondJson = false;
    EXPECT_EQ(vm.ToJSON(),
              R"({"RespondJson":false,"Id":4,"ProjectCode":null,"ProjectName":null,"ProjectStatusId":0,"StoreId":0,)"
              R"("ProjectDescription":null,"StoreName":null,"ProjectStatusDescription":null,"Date":null,"Email":null,)"
              R"("ProjectOwner":null,"ProjectOwnerType":null,"CustomerPhone":null,"CustomerMail":null,"CreatorId":null,)"
              R"("CreateDate":null,"CustomerName":"Ayşe Yılmaz","CustomerAddressId":0,"CustomerId":null,)"
              R"("CustomerAddress":null,"CustomerRooms":[],"ProjectImages":null,"SelectedRooms":[],"AddressTitle":null})");

    // Nested records are written whole as well.
    vm.CustomerRooms->emplace_back();
    const std::string text = vm.ToJSON();
    EXPECT_NE(text.find(R"("CustomerRooms":[{"RespondJson":true,"Id":0,"Description":null,)"), std::string::npos) << text;
    // The zero date-time, left out in the other requests, is written here in full.
    EXPECT_NE(text.find(R"("CreateDate":"0001-01-01T00:00:00")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("RoomType":null,"CustomerRoomWalls":null,"RoomDesigns":null}])"), std::string::npos) << text;
}

TEST(RecordJsonTest, WallLookIsWrittenWholeInItsOwnOrder) {
    // A fresh look has empty texts and a false flag, and they are still written: the omission
    // rules do not apply to it.
    ObjectText_RoomWall plain;
    EXPECT_EQ(plain.ToJSON(), R"({"WClrR":"","WClrG":"","WClrB":"","WImgFileServerId":"","WImgBgMode":false})");

    ObjectText_RoomWall look;
    // Assigned in a different order from the one expected, to show that the order comes from the
    // record and not from the assignments.
    look.WImgFileServerId = "/File/download/77";
    look.WClrB = "12";
    look.WClrG = "0";
    look.WClrR = "255";
    EXPECT_EQ(look.ToJSON(), R"({"WClrR":"255","WClrG":"0","WClrB":"12","WImgFileServerId":"/File/download/77","WImgBgMode":false})");

    // Read back, and a null member reads as absent.
    auto back = FromText<ObjectText_RoomWall>(look.ToJSON());
    EXPECT_EQ(back.WClrR, "255");
    EXPECT_EQ(back.WImgFileServerId, "/File/download/77");
    // "wclrr" matches WClrR despite its case. Null replaces the constructor's empty text with an
    // absent value.
    auto withNull = FromText<ObjectText_RoomWall>(R"({"wclrr":null,"WImgBgMode":true})");
    EXPECT_FALSE(withNull.WClrR.has_value());
    // A key missing from the text leaves the member alone, so it keeps "" while its null neighbour
    // became absent.
    EXPECT_EQ(withNull.WClrG, "");
    EXPECT_TRUE(withNull.WImgBgMode);
}

TEST(RecordJsonTest, RoomReplyReadsKeysOfAnyCaseAndNulls) {
    // One reply with mixed-case keys, nulls, an unknown nested object and members that are written
    // or held but not read, so that one parse covers them together.
    const auto room = FromText<CustomerRoomDTO>(R"({
        "id": 5, "DESCRIPTION": "Salon", "roomTypeId": 2, "Notes": null, "RoomType": null, "ProjectImages": null,
        "Unknown": {"deep": [1, {"x": null}]},
        "customerRoomWalls": [{"positionX": 1000, "PositionY": 0, "positionz": 2500, "HEIGHT": 2800, "wallId": 3,
                               "respondJson": false, "SceneInstance": "s", "_ObjectTextRoomWall": {"WClrR": "1"}}],
        "RoomDesigns": [{"Id": 9, "modifyDate": "2024-05-06T07:08:09",
                         "CustomerRoomProducts": [{"productCode": "K1", "price": 19.990, "quantity": 2,
                                                   "ExtendedPrice": 999, "CustomerRoomProductTextures": null}]}]
    })");
    EXPECT_EQ(room.Id, 5);
    EXPECT_EQ(room.Description, "Salon");
    EXPECT_EQ(room.RoomTypeId, 2);
    EXPECT_FALSE(room.Notes.has_value());
    // For a member held by pointer, null in the reply means a null pointer; for an optional it
    // means no value.
    EXPECT_EQ(room.RoomType, nullptr);
    EXPECT_FALSE(room.ProjectImages.has_value());
    EXPECT_TRUE(room.RespondJson);  // missing: the constructor's value

    ASSERT_TRUE(room.CustomerRoomWalls.has_value());
    ASSERT_EQ(room.CustomerRoomWalls->size(), 1u);
    const RoomWallDTO& wall = (*room.CustomerRoomWalls)[0];
    EXPECT_EQ(wall.PositionX, 1000);
    EXPECT_EQ(wall.PositionZ, 2500);
    EXPECT_EQ(wall.Height, 2800);
    EXPECT_EQ(wall.WallId, 3);
    // The reply's false overrides the constructor's true, in contrast to the room above, whose
    // reply had no such key.
    EXPECT_FALSE(wall.RespondJson);
    // The link to the scene belongs to the running program; a "SceneInstance" in a reply is
    // skipped like an unknown key.
    EXPECT_FALSE(wall.SceneInstance);
    // The parsed look is likewise not taken from the reply, even though an object for it was
    // present.
    EXPECT_EQ(wall.ObjectTextRoomWall, nullptr);

    ASSERT_TRUE(room.RoomDesigns.has_value());
    const RoomDesignDTO& design = (*room.RoomDesigns)[0];
    EXPECT_EQ(design.ModifyDate, DateTime(2024, 5, 6, 7, 8, 9));
    const DesignObjectDTO& product = (*design.CustomerRoomProducts)[0];
    EXPECT_EQ(product.ProductCode, "K1");
    // The price is kept as decimal text would be, with its last zero; a double would have lost it.
    EXPECT_EQ(product.Price.ToString(), "19.990");
    // 19.990 times 2 gives 39.980, three places kept. The 999 in the reply has no effect.
    EXPECT_EQ(product.ExtendedPrice().ToString(), "39.980");  // computed, never read
    EXPECT_FALSE(product.CustomerRoomProductTextures.has_value());
}

TEST(RecordJsonTest, RepliesKeepConstructorValuesForMissingMembers) {
    // A project list entry starts with an empty room list; null makes it absent.
    const auto listed = FromText<ProjectDTO>(R"({"Id":1})");
    // Missing and null lead to different states here: a present, empty list against no list at
    // all. Code that reads the rooms has to allow for both.
    ASSERT_TRUE(listed.CustomerRooms.has_value());
    EXPECT_TRUE(listed.CustomerRooms->empty());
    EXPECT_FALSE(FromText<ProjectDTO>(R"({"customerRooms":null})").CustomerRooms.has_value());

    // A customer reply without "Phone" leaves it absent.
    auto customer = FromText<Customer>(R"({"Id":"c-7","firstname":"Ada","PHONEMOBILE":"0532"})");
    EXPECT_EQ(customer.Id, "c-7");
    EXPECT_EQ(customer.FirstName, "Ada");
    EXPECT_EQ(customer.PhoneMobile, "0532");
    EXPECT_FALSE(customer.Phone.has_value());

    // The project summary reads its date text and skips members it does not have.
    auto summary = FromText<HOQ::ProjectSummary>(
        R"({"Id":"12","CreateDate":"2024-03-01T10:00:00","ProjectOwnerType":2,"NotAMember":[1,2],"customerAddressId":null})");
    // The summary keeps its id as text, although a project's id is a number.
    EXPECT_EQ(summary.Id, "12");
    // The reply's text carries no zone; the hour is 10 and the omitted minutes and seconds are 0.
    EXPECT_EQ(summary.CreateDate, DateTime(2024, 3, 1, 10));
    EXPECT_EQ(summary.ProjectOwnerType, 2);
    EXPECT_FALSE(summary.CustomerAddressId.has_value());

    // The card record reads its own members; the base ones stay empty.
    auto card = FromText<HOQ::ProjectSummaryDTO>(R"({"CreateDate":"2024-03-01T10:00:00","customerName":"Ayşe"})");
    EXPECT_EQ(card.CreateDate, DateTime(2024, 3, 1, 10));
    EXPECT_EQ(card.CustomerName, "Ayşe");
    // Both records have a member for this key. Just the derived one is filled, so code that holds
    // the card as a ProjectDTO finds no date there.
    EXPECT_FALSE(card.ProjectDTO::CreateDate.has_value());
    EXPECT_FALSE(card.ProjectDTO::CustomerName.has_value());
}

// The project list reply is read twice, as projects (a number id) and as summaries (a
// text id); the backend writes the id either way.
TEST(RecordJsonTest, ProjectListSummaryReadsAsProjectsAndAsSummaries) {
    // The two entries deliberately differ in type: ids come as 4711 and "4712", customer ids as
    // "c-1" and 77, owner types as 0 and "2".
    const auto reply = ZAV::Integration::ReplyEnvelope::FromText(R"({"Version":"1.0","StatusCode":"200","ErrorMessage":"",
        "Result":[
          {"Id":4711,"ProjectCode":"P-4711","ProjectName":"Quarlin_Salon","ProjectStatusId":1,"CustomerId":"c-1",
           "CustomerAddressId":"12","ProjectOwner":"Ayşe Kaya","ProjectOwnerType":0,"CustomerName":"Ali Veli",
           "CustomerPhone":"05321234567","CustomerMail":"ali@test","CreateDate":"2024-03-01T10:00:00","CreatorId":"u-9"},
          {"Id":"4712","ProjectName":"Mutfak","CustomerId":77,"ProjectOwnerType":"2","CreateDate":"2024-03-02T11:30:00"}
        ]})");
    ASSERT_TRUE(reply.has_value());

    std::string error;
    // Text that is a number converts to a number member, and a number converts to a text member.
    // The list fails as a whole if one entry cannot be converted.
    const auto projects = reply->ResultAs<std::vector<Project>>(&error);
    ASSERT_TRUE(projects.has_value()) << error;
    ASSERT_EQ(projects->size(), 2u);
    EXPECT_EQ((*projects)[0].Id, 4711);
    EXPECT_EQ((*projects)[0].ProjectCode, "P-4711");
    EXPECT_EQ((*projects)[0].ProjectStatusId, 1);
    // The reply had "12" in quotes; the record's member is a number.
    EXPECT_EQ((*projects)[0].CustomerAddressId, 12);
    EXPECT_EQ((*projects)[0].CustomerId, "c-1");
    EXPECT_EQ((*projects)[1].Id, 4712);
    // The opposite direction: 77 without quotes becomes text.
    EXPECT_EQ((*projects)[1].CustomerId, "77");

    // Reads the same envelope a second time, so the first conversion must leave the result in
    // place.
    const auto summaries = reply->ResultAs<std::vector<HOQ::ProjectSummary>>(&error);
    ASSERT_TRUE(summaries.has_value()) << error;
    ASSERT_EQ(summaries->size(), 2u);
    // The number 4711 of the first entry is now text, while the second entry's "4712" needs no
    // conversion.
    EXPECT_EQ((*summaries)[0].Id, "4711");
    EXPECT_EQ((*summaries)[0].CustomerAddressId, 12);
    EXPECT_EQ((*summaries)[0].ProjectOwner, "Ayşe Kaya");
    EXPECT_EQ((*summaries)[0].ProjectOwnerType, 0);
    EXPECT_EQ((*summaries)[0].CustomerMail, "ali@test");
    EXPECT_EQ((*summaries)[0].CreateDate, DateTime(2024, 3, 1, 10));
    EXPECT_EQ((*summaries)[0].CreatorId, "u-9");
    EXPECT_EQ((*summaries)[1].Id, "4712");
    EXPECT_EQ((*summaries)[1].CustomerId, "77");
    // The quoted "2" fills an optional number.
    EXPECT_EQ((*summaries)[1].ProjectOwnerType, 2);
    EXPECT_EQ((*summaries)[1].CreateDate, DateTime(2024, 3, 2, 11, 30));

    // An id that is neither a number nor numeric text still fails, naming the entry.
    const auto broken = ZAV::Integration::ReplyEnvelope::FromText(R"({"Result":[{"Id":4711},{"Id":"47 12"}]})");
    // The envelope accepts this text, with just a "Result" in it; the bad id matters when the
    // entries are converted.
    ASSERT_TRUE(broken.has_value());
    EXPECT_FALSE(broken->ResultAs<std::vector<Project>>(&error).has_value());
    // "47 12" has a blank inside and so is no number. Entries count from 0, which makes the second
    // one [1].
    EXPECT_EQ(error, "Result: [1].Id: expected number, got string");
}

TEST(RecordJsonTest, ProductRepliesReadExactPricesAndMissingOptionals) {
    // Reads a bare array with no envelope around it. The second product has no price or
    // dimensions, and the first lacks the optional sales members.
    auto products = platform::json::ListFromText<HOQ::Product>(R"([
        {"Id": 133, "Title": "Berjer", "Code": "BRJ-01", "Price": 149.90, "Dimensions": "80X90X75",
         "url1": "https://a.test/1", "ProductTextures": [{"Id": 1, "DefaultTilling": 1.5, "ProductTextures": null}]},
        {"Id": 134, "SalesPrice": 99.5, "SalesType": "Adet", "Layer": 3, "URL2": "https://a.test/2"}
    ])");
    ASSERT_EQ(products.size(), 2u);
    // The scale is part of the value shown to users: 149.90 must not turn into 149.9.
    EXPECT_EQ(products[0].Price.ToString(), "149.90");
    EXPECT_EQ(products[0].Dimensions, "80X90X75");
    // A missing sales price stays absent, so callers can tell it from a price of 0.
    EXPECT_FALSE(products[0].SalesPrice.has_value());
    EXPECT_FALSE(products[0].SalesType.has_value());
    EXPECT_FALSE(products[0].Layer.has_value());
    ASSERT_TRUE(products[0].ProductTextures.has_value());
    // A fractional value inside a nested list is read as an exact decimal too.
    EXPECT_EQ((*products[0].ProductTextures)[0].DefaultTilling, Decimal::Parse("1.5"));
    EXPECT_EQ(products[1].SalesPrice, Decimal::Parse("99.5"));
    EXPECT_EQ(products[1].Layer, 3);
    // "URL2" fills url2: matching without regard to case also works when the record's name is the
    // lower-case one.
    EXPECT_EQ(products[1].url2, "https://a.test/2");
}

// The clerk record declares StoreId and Store again, hiding the base's members of the same names.
// The test shows which of the two a reply fills and what that means for the computed flag.
TEST(RecordJsonTest, EmployeeRepliesFillShadowingMembersAndNeverTheComputedFlag) {
    auto clerk = FromText<StoreEmployeeDTO>(
        R"({"EmployeeType":101,"StoreId":7,"Store":{"Id":7,"IsPricesVisible":true},"IsPricesVisible":true,"StoreName":"Kadıköy"})");
    // The reply sends the type as a number; 101 becomes the named value.
    EXPECT_EQ(clerk.EmployeeType, EmployeeType::StoreSupervisor);
    EXPECT_EQ(clerk.StoreId, 7);
    ASSERT_NE(clerk.Store, nullptr);
    // Reached through the base name, the hidden members still have their starting values: 0 and no
    // store.
    EXPECT_EQ(clerk.EmployeeDTO::StoreId, 0);
    EXPECT_EQ(clerk.EmployeeDTO::Store, nullptr);
    // The role test reads the base store, which the reply did not fill.
    EXPECT_FALSE(clerk.IsPricesVisible());
    EXPECT_EQ(clerk.StoreName, "Kadıköy");
}

}  // namespace
