/*
 * Keeps the catalog as a tree whose nodes share ownership of their children and point back to
 * their parent. Two caches hang on the root, each built when first needed: an index from text to
 * node behind findNode, and case-folded leaf texts behind Search. Add drops the folded texts,
 * enters new nodes in an existing index, and discards the index when a node is taken out of a
 * parent. The URL and code lookups use neither and walk the tree each time.
 */
#include "catalog/MorvelaTreeNode.h"

#include <algorithm>
#include <cstdint>

#include "platform/culture/Culture.h"

namespace {

bool Same(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

}  // namespace

struct MorvelaTreeNode::Index {
    // The texts a node answers to: its ID, its object record's and its texture record's
    // English key.
    enum Which : std::uint8_t { Id, ObjectKey, TextureKey };
    // One flat table of (hash, node, which text), probed linearly: no allocation per node
    // and no copy of its texts, which are read from the node to confirm a match. A text
    // shared by several nodes has one slot for each.
    struct Slot {
        std::size_t hash = 0;
        MorvelaTreeNode* node = nullptr;  // nullptr: free
        Which which = Id;
    };
    std::vector<Slot> slots;  // a power of two long, at most three quarters used
    std::size_t used = 0;
    // Nodes with a missing ID or English key.
    std::vector<MorvelaTreeNode*> missing;

    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    static const std::optional<std::string>* TextOf(const MorvelaTreeNode& n, Which which) {
        if (which == Id) return &n.ID;
        if (which == ObjectKey) return n.NodeObject ? &n.NodeObject->ID_EN : nullptr;
        return n.Node ? &n.Node->ID_EN : nullptr;
    }

    // The node must have the record that which names, as TextOf's result is dereferenced
    // unchecked.
    void Add(MorvelaTreeNode* n, Which which) {
        const std::optional<std::string>& text = *TextOf(*n, which);
        if (!text) {
            // Register adds one node's texts in succession, so looking at the last entry is enough
            // to list a node once.
            if (missing.empty() || missing.back() != n) missing.push_back(n);
            return;
        }
        // Grows before the slot is placed: with 64 slots, the 49th entry doubles the table. Free
        // slots therefore remain, and they are what ends the probing loops in Put and ForEach. The
        // first entry also grows the empty table, for which Put's mask would be meaningless.
        if ((used + 1) * 4 > slots.size() * 3) Grow();
        Put({Hash(*text), n, which});
    }
    void Put(const Slot& slot) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slot.hash & mask;
        while (slots[i].node) i = (i + 1) & mask;
        slots[i] = slot;
        ++used;
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        used = 0;
        // Entries are placed anew because the mask changes with the length; the stored hashes
        // spare reading the texts again.
        for (const Slot& slot : old)
            if (slot.node) Put(slot);
    }
    // Every node that answers to text (a node may come twice).
    template <class F>
    void ForEach(const std::optional<std::string>& text, F f) const {
        if (!text) {
            for (MorvelaTreeNode* n : missing) f(n);
            return;
        }
        if (slots.empty()) return;
        const std::size_t hash = Hash(*text), mask = slots.size() - 1;
        for (std::size_t i = hash & mask; slots[i].node; i = (i + 1) & mask) {
            if (slots[i].hash != hash) continue;
            const std::optional<std::string>* own = TextOf(*slots[i].node, slots[i].which);
            if (own && *own && **own == *text) f(slots[i].node);
        }
    }
};

struct MorvelaTreeNode::Folded {
    const platform::Culture* culture = nullptr;
    bool texture = false;
    struct Leaf {
        MorvelaTreeNode* node;
        const void* record;  // the record its texts were folded from
        std::string texts;
    };
    std::vector<Leaf> leaves;  // in the walk's order
};

MorvelaTreeNode::MorvelaTreeNode(Text id, Template card) : ID(std::move(id)), morvelaLibraryItem(std::move(card)) {}

MorvelaTreeNode::MorvelaTreeNode(Text id, Template card, std::shared_ptr<NodeRecord> record)
    : ID(std::move(id)), morvelaLibraryItem(std::move(card)), Node(std::move(record)) {}

MorvelaTreeNode::MorvelaTreeNode(Text id, Template card, std::shared_ptr<ObjectRecord> record)
    : ID(std::move(id)), morvelaLibraryItem(std::move(card)), NodeObject(std::move(record)) {}

// Defined here, where Index and Folded are complete types, as their owning pointers need for
// deletion.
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

// Runs on the root with index_ already made, since it is used unchecked.
void MorvelaTreeNode::Register(MorvelaTreeNode* node) {
    // Only the root's index is kept; a subtree brings its nodes along.
    auto one = [&](MorvelaTreeNode* n) {
        index_->Add(n, Index::Id);
        if (n->NodeObject) index_->Add(n, Index::ObjectKey);
        if (n->Node) index_->Add(n, Index::TextureKey);
        if (n != this) n->index_.reset();
    };
    if (node->children_.empty()) return one(node);  // a new leaf, as the start-up adds them
    std::vector<MorvelaTreeNode*> stack{node};
    while (!stack.empty()) {
        MorvelaTreeNode* n = stack.back();
        stack.pop_back();
        one(n);
        for (const auto& child : n->children_) stack.push_back(child.second.get());
    }
}

void MorvelaTreeNode::Unregister(MorvelaTreeNode*) {
    // Nodes are seldom taken out: the index is made again at the next lookup.
    index_.reset();
}

// Restores the rule that a child's position_, its place in children_ and the number stored under
// its key agree; an erase shifts the later siblings down by one.
void MorvelaTreeNode::Renumber() {
    keys_.clear();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i].second->position_ = i;
        keys_[children_[i].first] = i;
    }
}

// Appends item as the last child. Its key is its ID; when that is missing or taken, an item with
// an object record gets ID and SecondID joined, so a second "A1" with SecondID "7" is stored under
// "A17". Without an object record, or if the joined key is taken too, the item is not added.
void MorvelaTreeNode::Add(std::shared_ptr<MorvelaTreeNode> item) {
    if (!item) return;
    if (MorvelaTreeNode* old = item->parent_) {
        // Taken out of its former parent by the key of its ID, as the tree stores it.
        auto found = old->keys_.find(item->ID.value_or(""));
        if (found != old->keys_.end() && old->children_[found->second].second == item) {
            old->Root()->Unregister(item.get());
            old->Changed();
            old->children_.erase(old->children_.begin() + static_cast<std::ptrdiff_t>(found->second));
            old->Renumber();
        }
        item->parent_ = nullptr;
    }
    std::string key;
    if (!item->ID || !keys_.try_emplace(*item->ID, children_.size()).second) {
        if (!item->NodeObject) return;
        key = item->ID.value_or("") + item->NodeObject->SecondID.value_or("");
        if (!keys_.try_emplace(key, children_.size()).second) return;
    } else {
        key = *item->ID;
    }
    item->parent_ = this;
    item->position_ = children_.size();
    children_.emplace_back(std::move(key), item);
    // Folded texts are read only from a root, which item no longer is.
    item->folded_.reset();
    Changed();
    MorvelaTreeNode* root = Root();
    if (root->index_) root->Register(item.get());
}

// Does not return null: an unknown key yields a fresh node with ID "Unknown" that belongs to no
// tree.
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

// Compares positions from the root downwards: {0, 2} comes before {1}, and {1} before {1, 0}. Both
// nodes must share a root for this to mean anything.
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

// Returns the node a depth-first walk from n would meet first among those answering to s. The
// index yields candidates from the whole tree, which are cut down to n's subtree and compared by
// position. A missing s finds nodes with a missing ID or English key.
MorvelaTreeNode* MorvelaTreeNode::findNode(const MorvelaTreeNode* n, const Text& s) {
    if (!n) return nullptr;
    MorvelaTreeNode* root = const_cast<MorvelaTreeNode*>(n->Root());
    if (!root->index_) {
        root->index_ = std::make_unique<Index>();
        root->Register(root);
    }
    MorvelaTreeNode* best = nullptr;
    root->index_->ForEach(s, [&](MorvelaTreeNode* candidate) {
        if (candidate != best && IsWithin(candidate, n) && (!best || Before(candidate, best))) best = candidate;
    });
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

// Children are pushed first to last and popped last to first, so sibling leaves A, B, C come out
// as C, B, A. A starting node without children is itself a leaf.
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

// Two missing values compare equal, so a missing s finds the first node whose object record has no
// URL.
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

std::string MorvelaTreeNode::FoldedTexts(bool texture, const platform::Culture& culture) const {
    std::string texts;
    auto add = [&](const Text& text) {
        if (!text) return;
        // 0xFF starts no UTF-8 sequence, so a folded word never matches across two texts.
        texts += '\xFF';
        texts += culture.FoldCase(*text);
    };
    add(ID);
    if (texture && Node) add(Node->Name), add(Node->ID_EN), add(Node->Name_EN);
    if (!texture && NodeObject) add(NodeObject->Name), add(NodeObject->ID_EN), add(NodeObject->Name_EN);
    return texts;
}

// A parent that gains its first child stops being a leaf, so the whole list is dropped, not just
// extended.
void MorvelaTreeNode::Changed() {
    MorvelaTreeNode* root = Root();
    root->folded_.reset();
}

// Lists the leaves under n whose folded texts contain the folded word, in getAllItems order. The
// cache covers the whole tree whatever n is, but one culture and one record kind at a time:
// switching between object and texture searches builds it again.
std::vector<MorvelaTreeNode*> MorvelaTreeNode::Search(const MorvelaTreeNode* n, const Text& s, bool texture) {
    if (!s || !n) return {};
    const platform::Culture& culture = platform::Culture::Current();
    const MorvelaTreeNode* root = n->Root();
    std::unique_ptr<Folded>& folded = root->folded_;
    if (!folded || folded->culture != &culture || folded->texture != texture) {
        folded = std::make_unique<Folded>();
        folded->culture = &culture;
        folded->texture = texture;
        for (MorvelaTreeNode* leaf : getAllItems(root))
            folded->leaves.push_back({leaf, nullptr, std::string()});
    }
    // An empty word is found in every leaf that has any text; a leaf with none is never a result.
    const std::string word = culture.FoldCase(*s);
    std::vector<MorvelaTreeNode*> out;
    for (Folded::Leaf& leaf : folded->leaves) {
        const MorvelaTreeNode& x = *leaf.node;
        const void* record = texture ? static_cast<const void*>(x.Node.get()) : static_cast<const void*>(x.NodeObject.get());
        // Records are told apart by address, so one edited in place keeps its old folded texts
        // while the cache lives.
        if (leaf.record != record || leaf.texts.empty()) {
            // Folded at the first search after it came, or its record was replaced.
            leaf.record = record;
            leaf.texts = x.FoldedTexts(texture, culture);
        }
        // The walk up to n comes last, as only matching leaves need it.
        if (!leaf.texts.empty() && leaf.texts.find(word) != std::string::npos && (n == root || IsWithin(&x, n)))
            out.push_back(leaf.node);
    }
    return out;
}

std::vector<MorvelaTreeNode*> MorvelaTreeNode::searchObjectNode(const MorvelaTreeNode* n, const Text& s) {
    return Search(n, s, false);
}

std::vector<MorvelaTreeNode*> MorvelaTreeNode::searchTextureNode(const MorvelaTreeNode* n, const Text& s) {
    return Search(n, s, true);
}

// Compares exactly, and unlike Search takes a missing s as a value: it gives the leaves whose
// texture record has no code.
std::vector<MorvelaTreeNode*> MorvelaTreeNode::searchTextureNodeChard(const MorvelaTreeNode* n, const Text& s) {
    return Leaves(n, [&](const MorvelaTreeNode& x) { return x.Node && Same(x.Node->ChardCode, s); });
}

// A missing text on either side is no match, unlike in Same, where two missing ones are equal.
bool MorvelaTreeNode::ContainsCaseInsensitive(const Text& source, const Text& text) {
    if (!source || !text) return false;
    return platform::Culture::Current().ContainsIgnoreCase(*source, *text);
}
