// The catalog's three lists (textures, objects, other objects) analysed into their
// category trees: a text is either refused with a reason and inserts nothing, or taken;
// the same text always gives the same tree.
#include <functional>
#include <memory>
#include <string>

#include "catalog/CatalogLists.h"
#include "catalog/MorvelaTreeNode.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/PackageSupport.h"

using catalog::ListKind;

namespace {

// Flattens a tree into text, one line per child in iteration order, indented one space per level,
// so that two trees can be compared as plain strings. A key "B" under "A" gives "A", then " B".
// The root's own key is not written, and only keys and nesting show: nothing else a node holds
// takes part in the comparison.
std::string Outline(const MorvelaTreeNode& node, int depth = 0) {
    std::string out;
    for (const auto& [key, child] : node) {
        out += std::string(static_cast<std::size_t>(depth), ' ') + key + "\n";
        out += Outline(*child, depth + 1);
    }
    return out;
}

struct Analysed {
    bool ok = false;
    std::string error, outline;
    std::size_t top = 0;
};

// Each call builds its own tree and orphan list, so no entries carry over between runs. The target
// holds plain pointers to these locals, which is why the result carries only copied text and a
// count.
Analysed Analyse(std::string_view text, ListKind kind) {
    auto tree = std::make_shared<MorvelaTreeNode>(std::string(), MorvelaTreeNode::Template());
    std::vector<platform::Ref<platform::GameObject>> orphans;
    catalog::TreeTarget target;
    target.tree = tree.get();
    target.orphans = &orphans;
    Analysed a;
    a.ok = catalog::JsonAnalyzer(text, kind, target, &a.error);
    a.outline = Outline(*tree);
    a.top = tree->Count();
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::PackageEngine();
    const std::string_view text = fuzz::Text(data, size);
    for (ListKind kind : {ListKind::Texture, ListKind::Object, ListKind::OtherObject}) {
        const Analysed first = Analyse(text, kind);
        if (!first.ok) {
            FUZZ_CHECK(!first.error.empty(), "a refused list without a reason");
            FUZZ_CHECK(first.top == 0, "a refused list inserted entries");
        }
        // The outlines must match for refused texts too, but the two error messages are not
        // compared.
        const Analysed second = Analyse(text, kind);
        FUZZ_CHECK(second.ok == first.ok && second.outline == first.outline, "one list gave two trees");
    }
    return 0;
}
