#pragma once
// A catalog tree: the root carries no record; categories, sub-categories and items hang
// below it as the lists arrange them. Children keep the order in which they were added.
// findNode answers from an index held by the tree's root, giving the same node as a
// depth-first walk (node before children, children in order) would.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/CatalogRecords.h"
#include "platform/core/GameObject.h"

namespace platform {
class Culture;
}

class MorvelaTreeNode {
public:
    using Text = std::optional<std::string>;
    using NodeRecord = Assets::HOQIntegration::DataModel::Node;
    using ObjectRecord = Assets::HOQIntegration::DataModel::NodeObject;
    using Template = platform::Ref<platform::GameObject>;

    MorvelaTreeNode(Text id, Template card);
    MorvelaTreeNode(Text id, Template card, std::shared_ptr<NodeRecord> record);
    MorvelaTreeNode(Text id, Template card, std::shared_ptr<ObjectRecord> record);
    ~MorvelaTreeNode();
    MorvelaTreeNode(const MorvelaTreeNode&) = delete;
    MorvelaTreeNode& operator=(const MorvelaTreeNode&) = delete;

    Text ID;
    Template morvelaLibraryItem;
    std::shared_ptr<NodeRecord> Node;
    std::shared_ptr<ObjectRecord> NodeObject;

    MorvelaTreeNode* Parent() const { return parent_; }
    // The children in the order they were added, each with the key it is stored under.
    const std::vector<std::pair<std::string, std::shared_ptr<MorvelaTreeNode>>>& Children() const {
        return children_;
    }
    auto begin() const { return children_.begin(); }
    auto end() const { return children_.end(); }
    std::size_t Count() const { return children_.size(); }

    // Puts item under this node: under its ID, else (taken, or no ID) an object entry
    // under ID + SecondID; when that is taken too, or for any other node, not at all.
    void Add(std::shared_ptr<MorvelaTreeNode> item);
    // The child under key; a fresh node "Unknown", added nowhere, when there is none.
    std::shared_ptr<MorvelaTreeNode> GetChild(std::string_view key) const;

    // First node of n's subtree, depth-first, whose ID or record's ID_EN equals s
    // (exact; a missing text equals only a missing text).
    static MorvelaTreeNode* findNode(const MorvelaTreeNode* n, const Text& s);
    static MorvelaTreeNode* findNodeURL(const MorvelaTreeNode* n, const Text& s);
    static MorvelaTreeNode* findTextureNodeURL(const MorvelaTreeNode* n, const Text& s);
    static MorvelaTreeNode* findNodeWithChard(const MorvelaTreeNode* n, const Text& s);

    // Leaves of n's subtree, walked with a stack: the last child of each node first.
    // The searches match a leaf's ID and its record's Name, ID_EN and Name_EN as
    // ContainsCaseInsensitive does. A tree's root keeps its leaves' texts folded, in the
    // walk's order, for the culture of the last search: they are folded again when the
    // culture changes or the tree does, a leaf's alone when its record is replaced; a
    // record's texts are not edited in place once its node is in a tree.
    static std::vector<MorvelaTreeNode*> getAllItems(const MorvelaTreeNode* n);
    static std::vector<MorvelaTreeNode*> searchObjectNode(const MorvelaTreeNode* n, const Text& s);
    static std::vector<MorvelaTreeNode*> searchTextureNode(const MorvelaTreeNode* n, const Text& s);
    static std::vector<MorvelaTreeNode*> searchTextureNodeChard(const MorvelaTreeNode* n, const Text& s);

    // Both present and source holds text, letter case ignored by the current culture.
    static bool ContainsCaseInsensitive(const Text& source, const Text& text);

private:
    struct Index;
    struct Folded;
    // The searched texts folded by the culture, each behind a byte that UTF-8 never
    // holds; empty when the node has none of them.
    std::string FoldedTexts(bool texture, const platform::Culture& culture) const;
    static std::vector<MorvelaTreeNode*> Search(const MorvelaTreeNode* n, const Text& s, bool texture);
    void Changed();
    MorvelaTreeNode* Root();
    const MorvelaTreeNode* Root() const;
    void Register(MorvelaTreeNode* node);
    void Unregister(MorvelaTreeNode* node);
    // True when a stands before b in depth-first order.
    static bool Before(const MorvelaTreeNode* a, const MorvelaTreeNode* b);
    static bool IsWithin(const MorvelaTreeNode* node, const MorvelaTreeNode* ancestor);
    void Renumber();

    std::vector<std::pair<std::string, std::shared_ptr<MorvelaTreeNode>>> children_;
    std::unordered_map<std::string, std::size_t> keys_;
    MorvelaTreeNode* parent_ = nullptr;
    std::size_t position_ = 0;
    std::unique_ptr<Index> index_;
    mutable std::unique_ptr<Folded> folded_;  // a root's folded leaves
};
