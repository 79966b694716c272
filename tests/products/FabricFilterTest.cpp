// The fabric filter of a product with its own fabric list: selecting it by a tap limits the
// catalog's texture list to a copy of the whole tree rooted at "Top" that holds only the
// listed fabrics and the categories above them; the filter button gives the whole tree back.
#include <gtest/gtest.h>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaTreeNode.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;

namespace {

using Tree = std::shared_ptr<MorvelaTreeNode>;

Tree NodeOf(MorvelaTreeNode* parent, const std::string& id, const std::string& chard = "") {
    auto record = std::make_shared<MorvelaTreeNode::NodeRecord>();
    record->ID = id;
    record->ID_EN = id + "-EN";
    if (!chard.empty()) record->ChardCode = chard;
    auto n = std::make_shared<MorvelaTreeNode>(id, platform::Ref<GameObject>(), record);
    parent->Add(n);
    return n;
}

std::vector<std::string> Ids(const MorvelaTreeNode& n) {
    std::vector<std::string> out;
    for (const auto& [key, child] : n.Children()) out.push_back(child->ID.value_or(""));
    return out;
}

class FabricFilterTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        // The whole texture tree: fabrics of swatch card A under two sub-categories of
        // one top-level category, B under one of them and straight under the top level.
        whole_ = std::make_shared<MorvelaTreeNode>(std::nullopt, platform::Ref<GameObject>());
        Tree fabrics = NodeOf(whole_.get(), "KUMAS");
        Tree velvet = NodeOf(fabrics.get(), "KADIFE");
        NodeOf(velvet.get(), "K1", "A");
        NodeOf(velvet.get(), "K2", "B");
        Tree linen = NodeOf(fabrics.get(), "KETEN");
        NodeOf(linen.get(), "L1", "A");
        NodeOf(fabrics.get(), "DIRECT", "B");
        Tree wood = NodeOf(whole_.get(), "AHSAP");
        Tree solid = NodeOf(wood.get(), "MASIF");
        NodeOf(solid.get(), "W1", "C");
        Catalog()->MorvelaTextureLibraryTree = whole_;
        Catalog()->InstantiateTextureCatalog();
        Step(1);
        sofa_ = Place("koltuk_01", "KLT-001", FloorCentre().x - 1, FloorCentre().z);
        ASSERT_NE(sofa_, nullptr);
        Touch()->DeselectObject();
        Step(2);
        auto* r = sofa_->GetComponent<ObjectProperties>();
        r->objeyeAitKumaslarFiltresi = true;
        r->objeyeAitKumaslar = std::vector<std::string>{"A", "A", "B"};
    }
    static CatalogActivationSystem* Catalog() {
        return GameObject::Find("SCRIPTS")->GetComponent<CatalogActivationSystem>();
    }
    std::vector<std::string> Cards() {
        std::vector<std::string> out;
        GameObject* content = Catalog()->textureContentGO.get();
        for (int i = 0; i < content->transform()->childCount(); ++i) {
            GameObject* card = content->transform()->GetChild(i)->gameObject();
            if (card->IsDestroyRequested()) continue;
            std::string text;
            platform::UiDriver::TextOf(card->transform()->Find("Text")->gameObject(), text);
            out.push_back(text);
        }
        return out;
    }
    void TapSofa() {
        ASSERT_TRUE(Ui().Press(PointOf(sofa_)).ok);
        Step(2);
    }

    Tree whole_;
    GameObject* sofa_ = nullptr;
};

TEST_F(FabricFilterTest, SelectingTheProductShowsOnlyItsFabricsUnderTop) {
    TapSofa();
    ASSERT_EQ(Touch()->selectedObject.get(), sofa_);
    const MorvelaTreeNode* top = Catalog()->MorvelaTextureLibraryTree.get();
    ASSERT_NE(top, whole_.get());
    EXPECT_EQ(top->ID, "Top");
    // The two sub-categories become top-level cards, the top-level category goes; a
    // fabric straight under the top level stands at the top itself. A swatch card listed
    // twice brings its fabrics once. The search walks the last child first, so the linen
    // of card A comes before its velvet.
    EXPECT_EQ(Ids(*top), (std::vector<std::string>{"KETEN", "KADIFE", "DIRECT"}));
    EXPECT_EQ(Ids(*top->GetChild("KADIFE")), (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(Ids(*top->GetChild("KETEN")), (std::vector<std::string>{"L1"}));
    EXPECT_EQ(top->GetChild("KADIFE")->GetChild("K1")->Node, whole_->GetChild("KUMAS")->GetChild("KADIFE")->GetChild("K1")->Node);
    Step(1);
    EXPECT_EQ(Cards(), (std::vector<std::string>{"KETEN", "KADIFE", "DIRECT"}));
    EXPECT_EQ(Catalog()->texturesNavigationText->text, "Top");
    EXPECT_TRUE(Shows("InGameUI/FilterButton"));
    // The whole tree is left as it was.
    EXPECT_EQ(Ids(*whole_), (std::vector<std::string>{"KUMAS", "AHSAP"}));
    EXPECT_EQ(Ids(*whole_->GetChild("KUMAS")), (std::vector<std::string>{"KADIFE", "KETEN", "DIRECT"}));

    // Deselecting keeps the filter; the filter button ends it.
    Touch()->DeselectObject();
    Step(1);
    EXPECT_EQ(Catalog()->MorvelaTextureLibraryTree->ID, "Top");
    ASSERT_TRUE(Ui().Click("InGameUI/FilterButton").ok);
    Step(1);
    EXPECT_EQ(Catalog()->MorvelaTextureLibraryTree, whole_);
    EXPECT_EQ(Cards(), (std::vector<std::string>{"KUMAS", "AHSAP"}));
    EXPECT_FALSE(Shows("InGameUI/FilterButton"));
}

TEST_F(FabricFilterTest, AListMatchingNothingLeavesAnEmptyCatalogAndTheButton) {
    sofa_->GetComponent<ObjectProperties>()->objeyeAitKumaslar = std::vector<std::string>{"YOK"};
    TapSofa();
    Step(1);
    EXPECT_TRUE(Cards().empty());
    EXPECT_TRUE(Shows("InGameUI/FilterButton"));
    // A product without its own list leaves the catalog alone.
    ASSERT_TRUE(Ui().Click("InGameUI/FilterButton").ok);
    Touch()->DeselectObject();
    Step(1);
    sofa_->GetComponent<ObjectProperties>()->objeyeAitKumaslarFiltresi = false;
    TapSofa();
    EXPECT_EQ(Catalog()->MorvelaTextureLibraryTree, whole_);
}

}  // namespace
