/*
 * Checks the JSON form of proposal records in both directions: the body that an add or update
 * writes, and the list and detail records read from backend text. The two tests share no state.
 * Written bodies are mostly compared as parsed JSON, and as raw text only where the exact
 * characters matter, while reading covers nested records that may be missing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/json/RecordJson.h"
#include "sales/ProposalRecords.h"

namespace {

using namespace Assets::HOQIntegration::DataModel;

TEST(ProposalRecordsTest, ANewProposalCarriesOnlyWhatIsSet) {
    AddUpdateProposal empty;
    EXPECT_EQ(empty.ToJSON(), R"({"ProposalItems":[]})");

    AddUpdateProposal proposal;
    proposal.Title = "Lirvo Teklif";
    proposal.CustomerId = "31";
    proposal.TotalPrice = platform::Decimal::Parse("1500.50");
    // A default item stays in the array as {}, so the number and order of items survive even
    // though none of its fields is written.
    ProposalItem zero;
    ProposalItem line;
    line.ProductId = 133;
    line.Quantity = 2;
    line.Price = platform::Decimal::Parse("750.25");
    line.CurrencyCode = "TRY";
    proposal.ProposalItems = std::vector<ProposalItem>{zero, line};
    // Both sides are parsed before they are compared, so member order and spelling such as 1500.50
    // against 1500.5 make no difference.
    auto written = nlohmann::json::parse(proposal.ToJSON());
    EXPECT_EQ(written, nlohmann::json::parse(R"({"Title":"Lirvo Teklif","CustomerId":"31","TotalPrice":1500.50,
        "ProposalItems":[{},{"ProductId":133,"Quantity":2,"Price":750.25,"CurrencyCode":"TRY"}]})"));
    for (const char* key : {"Id", "DueDate", "Code", "Description", "Notes", "RespondJson", "TotalSalesPrice"})
        EXPECT_FALSE(written.contains(key)) << key;
    // Parsing would accept line breaks, so the raw text is searched to hold the body to one line.
    EXPECT_EQ(proposal.ToJSON().find('\n'), std::string::npos);
}

TEST(ProposalRecordsTest, ListEntriesReadWhatTheBackendSends) {
    auto list = platform::json::ListFromText<ProposalShortList>(R"([
        {"Id":301,"TotalPrice":1500.5,"TotalSalesPrice":0,"OrderDate":"2024-01-05T14:30:00","IsApproved":true,
         "Customer":{"FullName":"Can Öz"},"Creator":{"Id":"11","FullName":"Selin Aydın"},"Store":{"Id":1,"Name":"Test"},
         "Unknown":{"a":1}},
        {"Id":"302","OrderDate":"2024-02-06T09:15:00"}])");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Id, 301);
    EXPECT_TRUE(list[0].isApproved);
    EXPECT_EQ(list[0].TotalPrice, platform::Decimal::Parse("1500.5"));
    // Fatal on purpose: the lines below dereference all three nested records.
    ASSERT_TRUE(list[0].Customer && list[0].Creator && list[0].Store);
    EXPECT_EQ(list[0].Customer->FullName, "Can Öz");
    EXPECT_EQ(list[0].Creator->FullName, "Selin Aydın");
    EXPECT_EQ(list[0].Store->Name, "Test");
    // Missing nested records stay absent; a numeric text id reads as the number.
    EXPECT_EQ(list[1].Id, 302);
    EXPECT_FALSE(list[1].Customer);
    EXPECT_FALSE(list[1].Creator);
    EXPECT_FALSE(list[1].Store);

    auto details = platform::json::FromText<ProposalDetails>(R"({"Id":5,"TotalSalesPrice":10.5,
        "OrderDate":"2024-01-05T00:00:00","ProposalItems":[{"Quantity":3,"Product":{"Code":"KLT-01","Title":"Koltuk"}},
        {"Quantity":1}]})");
    ASSERT_TRUE(details.ProposalItems);
    ASSERT_EQ(details.ProposalItems->size(), 2u);
    EXPECT_EQ((*details.ProposalItems)[0].Product->Code, "KLT-01");
    EXPECT_FALSE((*details.ProposalItems)[1].Product);
}

}  // namespace
