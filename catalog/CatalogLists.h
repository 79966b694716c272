#pragma once
// The store's catalog start-up: the version check, the three lists from the content
// server or the device cache, and their analysis into the category trees.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/MorvelaTreeNode.h"
#include "platform/core/Routine.h"

class Repository;

namespace catalog {

enum class ListKind { Texture, Object, OtherObject };

// One list of the start-up: where it lives on the server and on the device.
struct CatalogList {
    ListKind kind;
    const char* address;    // under the content base address
    const char* cacheFile;  // under the data folder
    const char* flag;       // stored 1 once the cache file holds the list
    const char* kindName;   // "Texture", "Object", "OtherObject"
};
const std::vector<CatalogList>& CatalogLists();
inline constexpr const char* kVersionAddress = "standartpaketler/version.txt";

// Where a list's analysis puts its entries.
struct TreeTarget {
    MorvelaTreeNode* tree = nullptr;
    MorvelaTreeNode::Template category;
    MorvelaTreeNode::Template item;
    std::vector<platform::Ref<platform::GameObject>>* orphans = nullptr;
};

// Reads the list text and inserts its entries: categories and sub-categories in list
// order, then the other entries sorted (textures by Name; objects by Order descending,
// then Name; other objects by ID), stably. A text that is not a list of entries inserts
// nothing and returns false with the reason in error.
bool JsonAnalyzer(std::string_view json, ListKind kind, const TreeTarget& target, std::string* error = nullptr);
// The same, with the list read a slice per frame, so that a long list does not stop the
// screen; the entries go into the target that `targetFor` gives once the whole list has
// read (none: nothing is inserted and the result is false). The reason of a refusal goes
// to *error.
platform::Routine<bool> JsonAnalyzerOverFrames(std::string json, ListKind kind,
                                               std::function<std::optional<TreeTarget>()> targetFor,
                                               std::shared_ptr<std::string> error);

// The records of one list in the order they go into their tree: categories and
// sub-categories in list order, then the others sorted by the side panel's keys
// (textures by the length of ID, then ID; objects and other objects by ID), stably.
// Only the member of the list's kind is filled.
struct OrderedRecords {
    std::vector<std::shared_ptr<Assets::HOQIntegration::DataModel::Node>> textures;
    std::vector<std::shared_ptr<Assets::HOQIntegration::DataModel::NodeObject>> objects;
};
// False, with the reason in error, for a text that is not a list of entries.
bool ReadInPanelOrder(std::string_view json, ListKind kind, OrderedRecords& out, std::string* error = nullptr);
// One record into its tree as the analysis puts it: a category under the root, a
// sub-category or item under its parent, else left out and logged (an item's template
// then joins the orphans).
void InsertRecord(const std::shared_ptr<Assets::HOQIntegration::DataModel::Node>& record, const TreeTarget& target);
void InsertRecord(const std::shared_ptr<Assets::HOQIntegration::DataModel::NodeObject>& record,
                  const TreeTarget& target);
// The store's target for a list: its tree, the card templates of its canvas, its orphans.
TreeTarget StoreTarget(Repository& store, ListKind kind);
const CatalogList& ListOf(ListKind kind);

// The store's start-up routine, run once per store. It makes the store's three trees and
// sets the store's KatalogDownloadIsFinished once every list it loads has finished,
// whether it arrived or failed.
platform::Routine<> DownloadCategories(Repository& store);

}  // namespace catalog
