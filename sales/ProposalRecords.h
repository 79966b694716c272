#pragma once
// Proposals as the backend exchanges them: the body of a new proposal with its lines,
// the saved proposal, a proposal with its customer and line details, the entries of a
// proposal list and their creator. Written without "RespondJson".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/IntegrationRecords.h"
#include "backend/records/ProductRecords.h"
#include "platform/data/DateTime.h"
#include "platform/data/Decimal.h"
#include "platform/json/RecordJson.h"

namespace Assets::HOQIntegration::DataModel {

// A product option chosen for a line; carried only.
struct ProposalItemProductSelection {
    std::int32_t ProposalItemId = 0;
    std::int32_t CatalogPropertyId = 0;
    std::int32_t SelectionId = 0;
    std::optional<std::string> SelectionValue;
    std::optional<std::string> SelectionText;

    static const platform::json::RecordTable<ProposalItemProductSelection>& JsonFields();
};

// One line of a proposal as it is sent.
struct ProposalItem {
    std::int32_t Id = 0;
    std::int32_t ProposalId = 0;
    std::int32_t DisplayOrder = 0;
    std::int32_t ProductId = 0;
    std::int32_t Quantity = 0;
    // Unit list price and unit price after the line's discount.
    platform::Decimal Price;
    platform::Decimal SalesPrice;
    std::optional<std::string> SalesType;
    platform::Decimal TotalPrice;
    std::optional<std::string> CurrencyCode;
    std::optional<std::string> Notes;
    std::optional<std::vector<ProposalItemProductSelection>> ProposalItemProductSelections;

    static const platform::json::RecordTable<ProposalItem>& JsonFields();
};

// The body of a new proposal.
struct AddUpdateProposal {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> CustomerId;
    // Before and after the discount on the whole proposal.
    platform::Decimal TotalPrice;
    platform::Decimal TotalSalesPrice;
    std::optional<platform::DateTime> DueDate;
    std::optional<std::string> Code;
    std::optional<std::string> Description;
    std::optional<std::string> Notes;
    std::optional<std::vector<ProposalItem>> ProposalItems = std::vector<ProposalItem>();

    // Compact: null and default members left out, the line list always written.
    std::string ToJSON() const;

    static const platform::json::RecordTable<AddUpdateProposal>& JsonFields();
};

// A saved proposal, as the backend returns it.
struct Proposal {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> CustomerId;
    platform::Decimal TotalPrice;
    platform::Decimal TotalSalesPrice;
    platform::DateTime OrderDate;
    std::optional<platform::DateTime> DueDate;
    std::optional<std::string> Code;
    std::optional<std::string> Description;
    std::optional<std::string> Notes;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    std::optional<std::string> CreatorIp;
    std::int32_t ModifyNr = 0;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    std::optional<std::string> ModifierIp;
    bool IsApproved = false;
    std::optional<platform::DateTime> ApproveDate;
    std::optional<std::string> ApprovedUserId;
    std::optional<std::string> ApprovedUserIp;
    std::optional<std::vector<ProposalItem>> ProposalItems;

    static const platform::json::RecordTable<Proposal>& JsonFields();
};

// One line of a proposal with its product.
struct ProposalItemDetails {
    std::int32_t Id = 0;
    std::int32_t ProposalId = 0;
    std::int32_t DisplayOrder = 0;
    std::int32_t ProductId = 0;
    std::int32_t Quantity = 0;
    platform::Decimal Price;
    platform::Decimal SalesPrice;
    std::optional<std::string> SalesType;
    platform::Decimal TotalPrice;
    std::optional<std::string> CurrencyCode;
    std::optional<std::string> Notes;
    std::shared_ptr<ProductShortDetails> Product;
    std::optional<std::vector<ProposalItemProductSelection>> ProposalItemProductSelections;

    static const platform::json::RecordTable<ProposalItemDetails>& JsonFields();
};

// A proposal with its customer and detailed lines.
struct ProposalDetails {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> CustomerId;
    platform::Decimal TotalPrice;
    platform::Decimal TotalSalesPrice;
    platform::DateTime OrderDate;
    std::optional<platform::DateTime> DueDate;
    std::optional<std::string> Code;
    std::optional<std::string> Description;
    std::optional<std::string> Notes;
    platform::DateTime CreateDate;
    std::optional<std::string> CreatorId;
    platform::DateTime ModifyDate;
    std::optional<std::string> ModifierId;
    bool IsApproved = false;
    std::optional<platform::DateTime> ApproveDate;
    std::optional<std::string> ApprovedUserId;
    std::shared_ptr<CustomerShort> Customer;
    std::optional<std::vector<ProposalItemDetails>> ProposalItems;

    static const platform::json::RecordTable<ProposalDetails>& JsonFields();
};

// The staff member who made a proposal.
struct Creator {
    std::optional<std::string> Id;
    std::optional<std::string> Title;
    std::optional<std::string> Name;
    std::optional<std::string> FullName;

    static const platform::json::RecordTable<Creator>& JsonFields();
};

// One entry of a proposal list.
struct ProposalShortList {
    std::int32_t Id = 0;
    std::optional<std::string> Title;
    std::optional<std::string> CustomerId;
    platform::Decimal TotalPrice;
    platform::Decimal TotalSalesPrice;
    platform::DateTime OrderDate;
    std::optional<platform::DateTime> DueDate;
    std::optional<std::string> Code;
    // The key starts with a small letter; reading ignores letter case.
    bool isApproved = false;
    std::shared_ptr<CustomerShort> Customer;
    std::shared_ptr<Assets::HOQIntegration::DataModel::Creator> Creator;
    std::shared_ptr<Assets::HOQIntegration::DataModel::Store> Store;

    static const platform::json::RecordTable<ProposalShortList>& JsonFields();
};

}  // namespace Assets::HOQIntegration::DataModel
