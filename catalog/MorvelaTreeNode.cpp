#include "catalog/MorvelaTreeNode.h"

#include <algorithm>

#include "platform/culture/Culture.h"

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

bool Same(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

}  // namespace

struct MorvelaTreeNode::Index {
    // Nodes by the texts they answer to; those with a missing text apart.
    std::unordered_map<std::string, std::vector<MorvelaTreeNode*>, TextHash, std::equal_to<>> byKey;
    std::vector<MorvelaTreeNode*> missing;

    std::vector<MorvelaTreeNode*>& For(const std::optional<std::string>& text) {
        if (!text) return missing;
        auto found = byKey.find(std::string_view(*text));
        if (found != byKey.end()) return found->second;
        return byKey.emplace(*text, std::vector<MorvelaTreeNode*>{}).first->second;
    }
    const std::vector<MorvelaTreeNode*>* Find(const std::optional<std::string>& text) const {
        if (!text) return &missing;
        auto found = byKey.find(std::string_view(*text));
        return found == byKey.end() ? nullptr : &found->second;
    }
};

MorvelaTreeNode::MorvelaTreeNode(Text id, Template card) : ID(std::move(id)), morvelaLibraryItem(std::move(card)) {}

MorvelaTreeNode::MorvelaTreeNode(Text id, Template card, std::shared_ptr<NodeRecord> record)
    : ID(std::move(id)), morvelaLibraryItem(std::move(card)), Node(std::move(record)) {}

MorvelaTreeNode::MorvelaTreeNode(Text id, Template card, std::shared_ptr<ObjectRecord> record)
    : ID(std::move(id)), morvelaLibraryItem(std::move(card)), NodeObject(std::move(record)) {}

MorvelaTreeNode::~MorvelaTreeNode() = default;

MorvelaTreeNode* MorvelaTreeNode::Root() {
    MorvelaTreeNode* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

const MorvelaTreeNode* MorvelaTreeNode::Root() const {
    const MorvelaTreeNode* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void MorvelaTreeNode::Register(MorvelaTreeNode* node) {
    // Only the root's index is kept; a subtree brings its nodes along.
    std::vector<MorvelaTreeNode*> stack{node};
    while (!stack.empty()) {
        MorvelaTreeNode* n = stack.back();
        stack.pop_back();
        auto add = [&](const std::optional<std::string>& text) {
            auto& nodes = index_->For(text);
            if (nodes.empty() || nodes.back() != n) nodes.push_back(n);  // once per node
        };
        add(n->ID);
        if (n->NodeObject) add(n->NodeObject->ID_EN);
        if (n->Node) add(n->Node->ID_EN);
        if (n != this) n->index_.reset();
        for (const auto& child : n->children_) stack.push_back(child.second.get());
    }
}

void MorvelaTreeNode::Unregister(MorvelaTreeNode* node) {
    if (!index_) return;
    std::vector<MorvelaTreeNode*> stack{node};
    while (!stack.empty()) {
        MorvelaTreeNode* n = stack.back();
        stack.pop_back();
        for (auto& [key, nodes] : index_->byKey) std::erase(nodes, n);
        std::erase(index_->missing, n);
        for (const auto& child : n->children_) stack.push_back(child.second.get());
    }
}

void MorvelaTreeNode::Renumber() {
    keys_.clear();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i].second->position_ = i;
        keys_[children_[i].first] = i;
    }
}

void MorvelaTreeNode::Add(std::shared_ptr<MorvelaTreeNode> item) {
    if (!item) return;
    if (MorvelaTreeNode* old = item->parent_) {
        // Taken out of its former parent by the key of its ID, as the tree stores it.
        auto found = old->keys_.find(item->ID.value_or(""));
        if (found != old->keys_.end() && old->children_[found->second].second == item) {
            old->Root()->Unregister(item.get());
            old->children_.erase(old->children_.begin() + static_cast<std::ptrdiff_t>(found->second));
            old->Renumber();
        }
        item->parent_ = nullptr;
    }
    std::string key;
    if (item->ID && !keys_.contains(*item->ID)) {
        key = *item->ID;
    } else {
        if (!item->NodeObject) return;
        key = item->ID.value_or("") + item->NodeObject->SecondID.value_or("");
        if (keys_.contains(key)) return;
    }
    item->parent_ = this;
    item->position_ = children_.size();
    keys_.emplace(key, children_.size());
    children_.emplace_back(std::move(key), item);
    MorvelaTreeNode* root = Root();
    if (root->index_) root->Register(item.get());
}

std::shared_ptr<MorvelaTreeNode> MorvelaTreeNode::GetChild(std::string_view key) const {
    auto found = keys_.find(std::string(key));
    if (found != keys_.end()) return children_[found->second].second;
    return std::make_shared<MorvelaTreeNode>(std::string("Unknown"), Template());
}

bool MorvelaTreeNode::IsWithin(const MorvelaTreeNode* node, const MorvelaTreeNode* ancestor) {
    for (const MorvelaTreeNode* n = node; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

bool MorvelaTreeNode::Before(const MorvelaTreeNode* a, const MorvelaTreeNode* b) {
    auto path = [](const MorvelaTreeNode* n) {
        std::vector<std::size_t> p;
        for (; n->parent_; n = n->parent_) p.push_back(n->position_);
        std::reverse(p.begin(), p.end());
        return p;
    };
    // A node comes before its descendants, siblings in the order they were added.
    return path(a) < path(b);
}

MorvelaTreeNode* MorvelaTreeNode::findNode(const MorvelaTreeNode* n, const Text& s) {
    if (!n) return nullptr;
    MorvelaTreeNode* root = const_cast<MorvelaTreeNode*>(n->Root());
    if (!root->index_) {
        root->index_ = std::make_unique<Index>();
        root->Register(root);
    }
    const std::vector<MorvelaTreeNode*>* found = root->index_->Find(s);
    if (!found) return nullptr;
    MorvelaTreeNode* best = nullptr;
    for (MorvelaTreeNode* candidate : *found)
        if (IsWithin(candidate, n) && (!best || Before(candidate, best))) best = candidate;
    return best;
}

namespace {

template <class Match>
MorvelaTreeNode* FirstDepthFirst(const MorvelaTreeNode* n, Match match) {
    if (!n) return nullptr;
    if (match(*n)) return const_cast<MorvelaTreeNode*>(n);
    for (const auto& child : n->Children())
        if (MorvelaTreeNode* hit = FirstDepthFirst(child.second.get(), match)) return hit;
    return nullptr;
}

template <class Match>
std::vector<MorvelaTreeNode*> Leaves(const MorvelaTreeNode* n, Match match) {
    std::vector<MorvelaTreeNode*> out;
    if (!n) return out;
    std::vector<const MorvelaTreeNode*> stack{n};
    while (!stack.empty()) {
        const MorvelaTreeNode* top = stack.back();
        stack.pop_back();
        if (top->Count() > 0) {
            for (const auto& child : top->Children()) stack.push_back(child.second.get());
        } else if (match(*top)) {
            out.push_back(const_cast<MorvelaTreeNode*>(top));
        }
    }
    return out;
}

}  // namespace

MorvelaTreeNode* MorvelaTreeNode::findNodeURL(const MorvelaTreeNode* n, const Text& s) {
    return FirstDepthFirst(n, [&](const MorvelaTreeNode& x) { return x.NodeObject && Same(x.NodeObject->ObjectURL, s); });
}

MorvelaTreeNode* MorvelaTreeNode::findTextureNodeURL(const MorvelaTreeNode* n, const Text& s) {
    return FirstDepthFirst(n, [&](const MorvelaTreeNode& x) { return x.Node && Same(x.Node->ObjectURL, s); });
}

MorvelaTreeNode* MorvelaTreeNode::findNodeWithChard(const MorvelaTreeNode* n, const Text& s) {
    return FirstDepthFirst(n, [&](const MorvelaTreeNode& x) { return x.Node && Same(x.Node->ChardCode, s); });
}

std::vector<MorvelaTreeNode*> MorvelaTreeNode::getAllItems(const MorvelaTreeNode* n) {
    return Leaves(n, [](const MorvelaTreeNode&) { return true; });
}

std::vector<MorvelaTreeNode*> MorvelaTreeNode::searchObjectNode(const MorvelaTreeNode* n, const Text& s) {
    return Leaves(n, [&](const MorvelaTreeNode& x) {
        if (ContainsCaseInsensitive(x.ID, s)) return true;
        const auto* r = x.NodeObject.get();
        return r && (ContainsCaseInsensitive(r->Name, s) || ContainsCaseInsensitive(r->ID_EN, s) ||
                     ContainsCaseInsensitive(r->Name_EN, s));
    });
}

std::vector<MorvelaTreeNode*> MorvelaTreeNode::searchTextureNode(const MorvelaTreeNode* n, const Text& s) {
    return Leaves(n, [&](const MorvelaTreeNode& x) {
        if (ContainsCaseInsensitive(x.ID, s)) return true;
        const auto* r = x.Node.get();
        return r && (ContainsCaseInsensitive(r->Name, s) || ContainsCaseInsensitive(r->ID_EN, s) ||
                     ContainsCaseInsensitive(r->Name_EN, s));
    });
}

std::vector<MorvelaTreeNode*> MorvelaTreeNode::searchTextureNodeChard(const MorvelaTreeNode* n, const Text& s) {
    return Leaves(n, [&](const MorvelaTreeNode& x) { return x.Node && Same(x.Node->ChardCode, s); });
}

bool MorvelaTreeNode::ContainsCaseInsensitive(const Text& source, const Text& text) {
    if (!source || !text) return false;
    return platform::Culture::Current().ContainsIgnoreCase(*source, *text);
}
