// The small rules the records carry: equality by product code, image addresses,
// price visibility and role tests, names.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/records/ImageUrl.h"
#include "backend/records/PeopleRecords.h"
#include "backend/records/RoomObjectRecords.h"
#include "backend/records/RoomRecords.h"

namespace {

using namespace ZAV::Data;

// Only the code is set and everything else keeps its default, so two records built here can differ
// in nothing but the code. The optional lets a test pass an absent code as well as an empty one.
DesignObjectDTO Design(std::optional<std::string> code) {
    DesignObjectDTO d;
    d.ProductCode = std::move(code);
    return d;
}

// The two records differ in type, Id and position and share only "A", yet they must be equal and
// hash alike: a hash lookup compares only records whose hashes agree, so equality without equal
// hashes would lose entries.
TEST(RecordRulesTest, RoomObjectsAreEqualByProductCodeOnly) {
    DesignObjectDTO a = Design("A");
    a.Id = 1;
    a.PositionX = 500;
    RoomObjectDTO sameCode;
    sameCode.ProductCode = "A";
    sameCode.Id = 2;

    EXPECT_TRUE(a.Equals(&sameCode));  // any kind of room object record
    EXPECT_TRUE(a == sameCode);
    EXPECT_EQ(a.GetHashCode(), sameCode.GetHashCode());
    EXPECT_FALSE(a.Equals(nullptr));
    const DesignObjectDTO lower = Design("a");
    EXPECT_FALSE(a.Equals(&lower));  // ordinal
    // Equals accepts a pointer to another kind of record, so it has to check the kind before it
    // compares codes.
    Customer other;
    EXPECT_FALSE(a.Equals(&other));

    const DesignObjectDTO absent1 = Design(std::nullopt);
    const DesignObjectDTO absent2 = Design(std::nullopt);
    // Two absent codes match each other, but an absent code does not match an empty one; treating
    // both as "no code" would break this.
    const DesignObjectDTO empty = Design("");
    EXPECT_TRUE(absent1.Equals(&absent2));
    EXPECT_FALSE(absent1.Equals(&empty));
    EXPECT_EQ(absent1.GetHashCode(), absent2.GetHashCode());
}

// The key stands in for a record in comparisons and hashing, so it follows the same rules: exact
// letter case, and absent equal only to absent.
TEST(RecordRulesTest, ProductCodeKeyMatchesRoomObjectRecords) {
    CustomKey key;
    key.ProductCode = "A";
    const DesignObjectDTO a = Design("A");
    const DesignObjectDTO lower = Design("a");
    Customer other;

    EXPECT_TRUE(key.Equals(a));
    // Through a base pointer the key must find out at run time that this is a room object record,
    // and then answer as it does for the reference.
    EXPECT_TRUE(key.Equals(static_cast<const BaseDTO*>(&a)));
    EXPECT_FALSE(key.Equals(lower));
    EXPECT_FALSE(key.Equals(nullptr));
    EXPECT_FALSE(key.Equals(&other));
    EXPECT_EQ(key.GetHashCode(), a.GetHashCode());

    CustomKey none;
    EXPECT_TRUE(none.Equals(Design(std::nullopt)));
    EXPECT_FALSE(none.Equals(Design("")));
}

// The stored path is appended as it is, with subfolders and the space in "oda 1.png" kept
// unescaped. An empty path and an absent one both give the placeholder picture.
TEST(RecordRulesTest, ImageAddresses) {
    struct Case {
        std::optional<std::string> imageUrl;
        const char* thumb;
        const char* full;
    } cases[] = {
        {"a.jpg", "/ProjectFiles/Thumbs/a.jpg", "/ProjectFiles/Images/a.jpg"},
        {"2024/05/oda 1.png", "/ProjectFiles/Thumbs/2024/05/oda 1.png", "/ProjectFiles/Images/2024/05/oda 1.png"},
        {"", "/images/img-not-found-thumb.jpg", "/images/img-not-found.jpg"},
        {std::nullopt, "/images/img-not-found-thumb.jpg", "/images/img-not-found.jpg"},
    };
    for (const auto& c : cases) {
        ProjectImage image;
        image.ImageUrl = c.imageUrl;
        EXPECT_EQ(ImageUrlExtension::GetThumbUrl(image), c.thumb);
        EXPECT_EQ(ImageUrlExtension::GetImageFullUrl(image), c.full);
        RoomDesignDTO design;
        design.ImageUrl = c.imageUrl;
        EXPECT_EQ(ImageUrlExtension::GetThumbUrl(design), c.thumb);
    }
}

std::shared_ptr<StoreDTO> StoreWithPrices(bool visible) {
    auto s = std::make_shared<StoreDTO>();
    s->IsPricesVisible = visible;
    return s;
}

// Role 10 sees prices even when its store hides them, while 101 follows the store's flag and sees
// none without a store. Role 0 without a store sees none either.
TEST(RecordRulesTest, PriceVisibilityByRoleAndStore) {
    struct Case {
        int role;
        std::shared_ptr<StoreDTO> store;
        bool visible;
    } cases[] = {
        {101, StoreWithPrices(true), true},   {101, StoreWithPrices(false), false}, {101, nullptr, false},
        {10, nullptr, true},                  {10, StoreWithPrices(false), true},   {1, nullptr, true},
        {11, nullptr, true},                  {202, StoreWithPrices(true), true},   {0, nullptr, false},
    };
    for (const auto& c : cases) {
        // A new employee for each row, because the first answer is kept and a shared one would
        // repeat the first row's result.
        EmployeeDTO e;
        e.EmployeeType = static_cast<EmployeeType>(c.role);
        e.Store = c.store;
        EXPECT_EQ(e.IsPricesVisible(), c.visible) << c.role;
    }

    // The first answer stays.
    EmployeeDTO clerk;
    clerk.EmployeeType = EmployeeType::StoreClerk;
    clerk.Store = StoreWithPrices(true);
    EXPECT_TRUE(clerk.IsPricesVisible());
    // Neither the new store nor the new role changes the answer, so both must be set before
    // IsPricesVisible is first called.
    clerk.Store = StoreWithPrices(false);
    clerk.EmployeeType = EmployeeType::Fitter;
    EXPECT_TRUE(clerk.IsPricesVisible());
}

// Roles are matched one by one, not by range: 103 sits next to 102 and still belongs to no group,
// and 2 is a field role although 1 is head office.
TEST(RecordRulesTest, RoleTestsKnowOnlyTheListedRoles) {
    struct Case {
        int role;
        bool headOffice, store, field;
    } cases[] = {
        {1, true, false, false},    {2, false, false, true},    {10, true, false, false},
        {11, true, false, false},   {101, false, true, false},  {102, false, true, false},
        {201, false, false, true},  {202, false, false, true},  {0, false, false, false},
        {103, false, false, false},
    };
    for (const auto& c : cases) {
        EmployeeDTO e;
        e.EmployeeType = static_cast<EmployeeType>(c.role);
        EXPECT_EQ(e.IsHeadOfficeEmployee(), c.headOffice) << c.role;
        EXPECT_EQ(e.IsStoreEmployee(), c.store) << c.role;
        EXPECT_EQ(e.IsFieldEmployee(), c.field) << c.role;
    }
}

TEST(RecordRulesTest, BrandLogoAndFullName) {
    EmployeeDTO e;
    EXPECT_EQ(e.GetBrandLogoUrl(), "/images/logo_keswa.png");
    // The built-in logo is only for an employee without a store; a store that has no logo gives
    // none. The address is read anew on each call, so setting it later shows at once.
    e.Store = std::make_shared<StoreDTO>();
    EXPECT_FALSE(e.GetBrandLogoUrl().has_value());  // the store's, absent included
    e.Store->BrandLogoUrl = "/brands/m.png";
    EXPECT_EQ(e.GetBrandLogoUrl(), "/brands/m.png");

    CustomerDTO c;
    // The space is added whether or not the names are there, so a lone first name keeps a trailing
    // space.
    EXPECT_EQ(c.FullName(), " ");
    c.FirstName = "Ada";
    EXPECT_EQ(c.FullName(), "Ada ");
    c.LastName = "Yılmaz";
    EXPECT_EQ(c.FullName(), "Ada Yılmaz");
}

}  // namespace
