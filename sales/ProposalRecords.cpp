/*
 * Ties the JSON keys of the proposal records to their C++ members. Each JsonFields builds a table
 * of keys and member pointers on its first call and hands out that same table from then on; the
 * tables need no order of calls. The records nest: a proposal holds its lines and a line holds its
 * chosen product options, so a key changed for a line or an option also changes the proposals that
 * hold it. ToJSON is the one step here that turns a record into text.
 */
#include "sales/ProposalRecords.h"

namespace Assets::HOQIntegration::DataModel {

using platform::json::RecordTable;

// ProposalItem and ProposalItemDetails both hold lists of this record, so a key changed here
// changes in the plain lines and in the detailed lines alike.
const RecordTable<ProposalItemProductSelection>& ProposalItemProductSelection::JsonFields() {
    using R = ProposalItemProductSelection;
    // The auto takes the finished chain by value, so the static owns its table and does not refer
    // to the temporary, which is gone when the statement ends. As a local static it is built under
    // the language's own guard when several threads arrive at once, and initialisers of other
    // statics can already call this method.
    static const auto table = RecordTable<R>()
                                  .Add("ProposalItemId", &R::ProposalItemId)
                                  .Add("CatalogPropertyId", &R::CatalogPropertyId)
                                  .Add("SelectionId", &R::SelectionId)
                                  .Add("SelectionValue", &R::SelectionValue)
                                  .Add("SelectionText", &R::SelectionText);
    // The reference stays valid until static objects are destroyed at program exit, so a caller
    // need not copy the table.
    return table;
}

// A member missing from this chain still compiles. A new field therefore needs both its
// declaration in the struct and an Add here, with the key spelled as the backend has it.
const RecordTable<ProposalItem>& ProposalItem::JsonFields() {
    using R = ProposalItem;
    // Nothing here recomputes TotalPrice from Quantity and SalesPrice, so code that changes one of
    // them has to set the total as well.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("ProposalId", &R::ProposalId)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("ProductId", &R::ProductId)
                                  .Add("Quantity", &R::Quantity)
                                  .Add("Price", &R::Price)
                                  .Add("SalesPrice", &R::SalesPrice)
                                  .Add("SalesType", &R::SalesType)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("CurrencyCode", &R::CurrencyCode)
                                  .Add("Notes", &R::Notes)
                                  .Add("ProposalItemProductSelections", &R::ProposalItemProductSelections);
    return table;
}

// The record goes to ToText as it stands, with nothing filled in or checked first. In a record
// with its starting values Id is 0, a default, while ProposalItems is an empty list and not
// nullopt, so it does not count as null.
std::string AddUpdateProposal::ToJSON() const { return platform::json::ToText(*this); }

// The order date and the creation, change and approval data of Proposal have no key here, so this
// body cannot carry them.
const RecordTable<AddUpdateProposal>& AddUpdateProposal::JsonFields() {
    using R = AddUpdateProposal;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("TotalSalesPrice", &R::TotalSalesPrice)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("Code", &R::Code)
                                  .Add("Description", &R::Description)
                                  .Add("Notes", &R::Notes)
                                  .Add("ProposalItems", &R::ProposalItems);
    return table;
}

// The lines are the same ProposalItem records that AddUpdateProposal sends, so they carry a
// ProductId but no product data.
const RecordTable<Proposal>& Proposal::JsonFields() {
    using R = Proposal;
    // OrderDate, CreateDate and ModifyDate are plain values, while DueDate and ApproveDate are
    // optional and must be tested before use.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("TotalSalesPrice", &R::TotalSalesPrice)
                                  .Add("OrderDate", &R::OrderDate)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("Code", &R::Code)
                                  .Add("Description", &R::Description)
                                  .Add("Notes", &R::Notes)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("CreatorIp", &R::CreatorIp)
                                  .Add("ModifyNr", &R::ModifyNr)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("ModifierIp", &R::ModifierIp)
                                  .Add("IsApproved", &R::IsApproved)
                                  .Add("ApproveDate", &R::ApproveDate)
                                  .Add("ApprovedUserId", &R::ApprovedUserId)
                                  .Add("ApprovedUserIp", &R::ApprovedUserIp)
                                  .Add("ProposalItems", &R::ProposalItems);
    return table;
}

// Has the keys of ProposalItem plus Product. The two structs are separate types with no common
// base, so a key meant for both has to be added to each by hand.
const RecordTable<ProposalItemDetails>& ProposalItemDetails::JsonFields() {
    using R = ProposalItemDetails;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("ProposalId", &R::ProposalId)
                                  .Add("DisplayOrder", &R::DisplayOrder)
                                  .Add("ProductId", &R::ProductId)
                                  .Add("Quantity", &R::Quantity)
                                  .Add("Price", &R::Price)
                                  .Add("SalesPrice", &R::SalesPrice)
                                  .Add("SalesType", &R::SalesType)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("CurrencyCode", &R::CurrencyCode)
                                  .Add("Notes", &R::Notes)
                                  .Add("Product", &R::Product)
                                  .Add("ProposalItemProductSelections", &R::ProposalItemProductSelections);
    return table;
}

// Differs from Proposal in more than the added Customer: CreatorIp, ModifyNr, ModifierIp and
// ApprovedUserIp have no member here, and the lines are ProposalItemDetails. Code that needs the
// change number has to work with a Proposal.
const RecordTable<ProposalDetails>& ProposalDetails::JsonFields() {
    using R = ProposalDetails;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("TotalSalesPrice", &R::TotalSalesPrice)
                                  .Add("OrderDate", &R::OrderDate)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("Code", &R::Code)
                                  .Add("Description", &R::Description)
                                  .Add("Notes", &R::Notes)
                                  .Add("CreateDate", &R::CreateDate)
                                  .Add("CreatorId", &R::CreatorId)
                                  .Add("ModifyDate", &R::ModifyDate)
                                  .Add("ModifierId", &R::ModifierId)
                                  .Add("IsApproved", &R::IsApproved)
                                  .Add("ApproveDate", &R::ApproveDate)
                                  .Add("ApprovedUserId", &R::ApprovedUserId)
                                  .Add("Customer", &R::Customer)
                                  .Add("ProposalItems", &R::ProposalItems);
    return table;
}

// ProposalShortList holds this record through a shared pointer that starts as null, so test the
// pointer before reading a name from it.
const RecordTable<Creator>& Creator::JsonFields() {
    using R = Creator;
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("Name", &R::Name)
                                  .Add("FullName", &R::FullName);
    return table;
}

// Inside this class Creator and Store mean the data members, which hide the types of the same
// names. That is why &R::Creator is a member pointer, and why the struct spells those types with
// their full namespace.
const RecordTable<ProposalShortList>& ProposalShortList::JsonFields() {
    using R = ProposalShortList;
    // An entry has totals but no ProposalItems, Description or Notes; code that needs the lines
    // has to use a Proposal or ProposalDetails.
    static const auto table = RecordTable<R>()
                                  .Add("Id", &R::Id)
                                  .Add("Title", &R::Title)
                                  .Add("CustomerId", &R::CustomerId)
                                  .Add("TotalPrice", &R::TotalPrice)
                                  .Add("TotalSalesPrice", &R::TotalSalesPrice)
                                  .Add("OrderDate", &R::OrderDate)
                                  .Add("DueDate", &R::DueDate)
                                  .Add("Code", &R::Code)
                                  .Add("isApproved", &R::isApproved)
                                  .Add("Customer", &R::Customer)
                                  .Add("Creator", &R::Creator)
                                  .Add("Store", &R::Store);
    return table;
}

}  // namespace Assets::HOQIntegration::DataModel
