// The undo and redo history against the devserver's demo content, driven through the UI
// driver: placements, removals (re-created from their packages), moves and textures,
// left control with Z and Y, products sharing one ObjectID, presses during a re-creation.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/CatalogActivationSystem.h"
#include "catalog/MorvelaTreeNode.h"
#include "editor/ApplicationHistoryStack.h"
#include "platform/assets/AssetCache.h"
#include "platform/input/InputInjector.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "products/TouchControl.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Every test starts with one sofa placed and nothing selected. That placement is already recorded,
// so a test that presses Z more often than it has added records reaches the sofa's own record.
class HistoryTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        FurnishedRoomFixture::SetUp();
        history = GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
        // The sofa stands 3 left of the floor centre and 2 beyond it; tests that place a second
        // product use the opposite side, such as +3/-3 or +4/-3, which keeps the two apart.
        Vector3 c = FloorCentre();
        sofa = Place("koltuk_01", "KLT-001", c.x - 3, c.z + 2);
        ASSERT_NE(sofa, nullptr);
        Touch()->DeselectObject();
        Step(2);
    }
    // Control is held around the key press and released before the frame step. Nothing here waits
    // for a download, so a press that re-creates a product needs Settle() or Until() after it.
    void Press(const char* key, bool control = true) {
        if (control) platform::InputInjector::KeyDown(platform::KeyCode::LeftControl);
        ASSERT_TRUE(Ui().Key(key).ok);
        if (control) platform::InputInjector::KeyUp(platform::KeyCode::LeftControl);
        Step(1);
    }
    // Re-creating a product waits for its package, and busy stays true until then. When nothing
    // was started the wait ends at once. ASSERT_TRUE needs a void function and returns from this
    // helper only, not from the calling test.
    void Settle() {
        ASSERT_TRUE(Until([this] { return !history->busy; }));
        Step(2);
    }
    // Returns the products with this code that are really in the room. Records marked
    // objeninKendisi, objects without a scene and objects whose destruction is already requested
    // are left out; the last may still be found by tag after Destroy().
    static std::vector<GameObject*> Products(const std::string& code) {
        std::vector<GameObject*> out;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject"))
            if (auto* r = g->GetComponent<ObjectProperties>();
                r && r->kodu == code && !r->objeninKendisi && g->scene() && !g->IsDestroyRequested())
                out.push_back(g);
        return out;
    }
    // InstanceId tells two placed pieces apart; ObjectID is the same for two pieces of one
    // product.
    static std::uint64_t Instance(GameObject* g) { return g->GetComponent<ObjectProperties>()->InstanceId; }

    ApplicationHistoryStack* history = nullptr;
    GameObject* sofa = nullptr;
};

TEST_F(HistoryTest, PlaceUndoRedoRemovesAndRecreatesWithPoseAndIdentity) {
    ASSERT_FALSE(history->undoStack.empty());
    EXPECT_EQ(history->undoStack.back().kind, "AddObject");
    // The turn comes after the placement was recorded, so the 30 degrees expected after the redo
    // must come from the pose at the time of the undo, not from the one first recorded.
    sofa->transform()->SetLocalEulerAngles({0, 30, 0});
    const Vector3 at = sofa->transform()->localPosition();
    const Vector3 scale = sofa->transform()->localScale();
    // Pose and identities are copied now because the undo destroys the sofa, and its pointer must
    // not be used after that.
    const auto id = Instance(sofa);
    const auto objectId = sofa->GetComponent<ObjectProperties>()->ObjectID;
    // Selected on purpose: the undo has to clear a selection that points at the product it
    // removes.
    Touch()->selectedObject = sofa;

    Press("Z");
    Settle();
    EXPECT_TRUE(Products("KLT-001").empty());
    EXPECT_FALSE(Touch()->selectedObject);
    ASSERT_EQ(history->redoStack.size(), 1u);
    // An entry is named after what was just done, not after what it will do. Undoing the placement
    // removes the sofa and files "RemoveObject" for redo; the redo brings it back and files
    // "AddObject" for undo.
    EXPECT_EQ(history->redoStack.back().kind, "RemoveObject");

    // Redo downloads it again, also when the package left the device cache.
    platform::AssetCache::Get().UnloadUnusedAssets();
    Press("Y");
    Settle();
    // The product is looked up anew, since the redo builds another object. It has to carry the old
    // InstanceId, or older records could not find it.
    auto again = Products("KLT-001");
    ASSERT_EQ(again.size(), 1u);
    GameObject* back = again.front();
    EXPECT_LT(Vector3::Distance(back->transform()->localPosition(), at), 1e-3f);
    EXPECT_LT(Vector3::Distance(back->transform()->localScale(), scale), 1e-3f);
    EXPECT_NEAR(back->transform()->localEulerAngles().y, 30, 1e-2);
    EXPECT_EQ(Instance(back), id);
    EXPECT_EQ(back->GetComponent<ObjectProperties>()->ObjectID, objectId);
    EXPECT_TRUE(back->GetComponent<ObjectProperties>()->selectable);
    EXPECT_EQ(back->transform()->parent()->gameObject()->name(), "StartScene");
    ASSERT_FALSE(history->undoStack.empty());
    EXPECT_EQ(history->undoStack.back().kind, "AddObject");
    EXPECT_TRUE(history->redoStack.empty());

    // A second undo removes the re-created product.
    Press("Z");
    Settle();
    EXPECT_TRUE(Products("KLT-001").empty());
}

TEST_F(HistoryTest, UndoOfARemovalAndKeysWithoutControl) {
    // The record is made before Destroy(), because it takes the transform of an object that must
    // still exist.
    history->RemoveObject(sofa->transform(), "KLT-001");
    platform::Object::Destroy(sofa);
    Step(2);
    Press("Z", false);
    Settle();
    EXPECT_TRUE(Products("KLT-001").empty()) << "Z alone does nothing";
    // The undo button: the inverse lands only when the product is ready.
    history->Undo();
    EXPECT_TRUE(history->busy);
    // Undo() returns while the package is still loading. The redo entry appears only after the
    // product does, so both stacks can be checked in between.
    EXPECT_TRUE(history->redoStack.empty());
    Settle();
    ASSERT_EQ(Products("KLT-001").size(), 1u);
    ASSERT_EQ(history->redoStack.size(), 1u);
    EXPECT_EQ(history->redoStack.back().kind, "AddObject");
}

TEST_F(HistoryTest, PressesDuringARecreationAreIgnored) {
    Vector3 c = FloorCentre();
    GameObject* table = Place("sehpa_01", "SHP-001", c.x + 4, c.z - 3);
    ASSERT_NE(table, nullptr);
    // Counted after the table's placement and before its removal is recorded. The removal makes it
    // one more and its undo takes that one off, so the count must be the same again at the end.
    const size_t before = history->undoStack.size();
    history->RemoveObject(table->transform(), "SHP-001");
    platform::Object::Destroy(table);
    Step(2);
    // Presses of the buttons before the package is there: greyed, they do nothing.
    history->Undo();
    ASSERT_TRUE(history->busy);
    auto* undoButton = history->UndoButton->GetComponent<platform::Button>();
    auto* redoButton = history->RedoButton->GetComponent<platform::Button>();
    // Checked without a frame in between, so Undo() itself has to grey the buttons.
    EXPECT_FALSE(undoButton->interactable);
    EXPECT_FALSE(redoButton->interactable);
    // Had these two calls been carried out or queued, the undo would have taken the table's
    // placement off as well, and the counts below would differ.
    history->Undo();
    history->Redo();
    Settle();
    EXPECT_TRUE(undoButton->interactable);
    // Only the removal was undone: the sofa's placement is still on the undo stack.
    EXPECT_EQ(Products("KLT-001").size(), 1u);
    EXPECT_EQ(Products("SHP-001").size(), 1u);
    EXPECT_EQ(history->undoStack.size(), before);
    ASSERT_EQ(history->redoStack.size(), 1u);
    EXPECT_EQ(history->redoStack.back().ObjectCode, "SHP-001");
}

TEST_F(HistoryTest, TwoProductsWithOneObjectIDAreToldApart) {
    Vector3 c = FloorCentre();
    ASSERT_NE(Place("koltuk_01", "KLT-001", c.x + 3, c.z - 3), nullptr);
    auto both = Products("KLT-001");
    ASSERT_EQ(both.size(), 2u);
    // The order of the search result is not relied on; the second sofa is whichever is not the
    // first.
    GameObject* second = both[0] == sofa ? both[1] : both[0];
    ASSERT_EQ(second->GetComponent<ObjectProperties>()->ObjectID, sofa->GetComponent<ObjectProperties>()->ObjectID);
    ASSERT_NE(Instance(second), Instance(sofa));
    // The first sofa is removed and brought back; an older record about it (its object
    // gone) then acts on the re-created sofa, never on the second one.
    const auto secondId = Instance(second);
    // AddObject() serves only to build a genuine record about the first sofa. It is copied and
    // taken off again, so the stack is as before while "old" can be put back later.
    history->AddObject(sofa, "KLT-001");
    ApplicationHistoryStack::Entry old = history->undoStack.back();
    history->undoStack.pop_back();
    history->RemoveObject(sofa->transform(), "KLT-001");
    platform::Object::Destroy(sofa);
    Step(2);
    Press("Z");
    Settle();
    ASSERT_EQ(Products("KLT-001").size(), 2u);
    // Without its target the record can find the sofa only by its stored identity. ObjectID would
    // fit both sofas, so InstanceId has to decide. The count runs 2, 1 after the removal, 2 after
    // its undo and 1 after this record is undone.
    old.target = nullptr;
    history->undoStack.push_back(old);
    Press("Z");
    Settle();
    auto left = Products("KLT-001");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Instance(left.front()), secondId);
}

TEST_F(HistoryTest, MoveUndoRedoAndANewRecordEmptiesRedo) {
    const Vector3 from = sofa->transform()->localPosition();
    const Vector3 to = from + Vector3{1, 0, 0.5f};
    auto* drag = sofa->GetComponent<TBDragToMove>();
    ASSERT_NE(drag, nullptr);
    // Stands in for the start of a drag: Movement() takes no old position, so the undo target
    // comes from FirstPosition.
    drag->FirstPosition = from;
    sofa->transform()->SetLocalPosition(to);
    history->Movement(sofa->transform());
    Press("Z");
    // A move changes the existing object and needs no package, so a few frames are enough here
    // instead of Settle().
    Step(2);
    EXPECT_LT(Vector3::Distance(sofa->transform()->localPosition(), from), 1e-4f);
    ASSERT_EQ(history->redoStack.size(), 1u);
    // A tap releases without a move: the redo history stays.
    EXPECT_FALSE(history->MovedSinceDrag(sofa));
    Press("Y");
    Step(2);
    EXPECT_LT(Vector3::Distance(sofa->transform()->localPosition(), to), 1e-4f);
    Press("Z");
    Step(2);
    // Makes sure there is something to lose; the redo stack being empty after the next record
    // would otherwise prove nothing.
    ASSERT_FALSE(history->redoStack.empty());
    history->AddMaterial("a", "b", {0}, 0, sofa);
    EXPECT_TRUE(history->redoStack.empty());
}

TEST_F(HistoryTest, TextureUndoPutsTheOldPackageBack) {
    GameObject* part = sofa->transform()->Find("Govde")->gameObject();
    auto* renderer = part->GetComponent<platform::Renderer>();
    const auto all = sofa->GetComponentsInChildren<platform::Renderer>(false);
    // The index counts the renderers in the order GetComponentsInChildren() returns them, which is
    // how a record with a package texture names its parts. If the part were not in the list, the
    // index would equal the list's size and name nothing.
    const int index = static_cast<int>(std::find(all.begin(), all.end(), renderer) - all.begin());
    // The old code comes first and the new one second. The undo puts on the first, and the redo
    // entry then holds the two swapped.
    history->AddMaterial("kadife_lacivert", "keten_bej", {index}, 0, sofa);
    Press("Z");
    // Waits for the code on the part itself, since the texture arrives only after its package is
    // loaded.
    ASSERT_TRUE(Until([&] {
        auto* m = part->GetComponent<MaterialChanged>();
        return m && m->materialURL == std::string("kadife_lacivert");
    }));
    EXPECT_EQ(sofa->GetComponent<ObjectProperties>()->rengi, std::string("kadife_lacivert"));
    ASSERT_EQ(history->redoStack.size(), 1u);
    EXPECT_EQ(history->redoStack.back().OldMaterialCode, "keten_bej");
    EXPECT_EQ(history->redoStack.back().NewMaterialCode, "kadife_lacivert");
}

// The old texture's price category gives the unit price back: 1 to 5 name fiyat1 to fiyat5.
TEST_F(HistoryTest, UndoOfATextureChangeTakesThePriceOfTheOldTexturesCategory) {
    auto* record = sofa->GetComponent<ObjectProperties>();
    record->fiyat1 = 100;
    record->fiyat2 = 200;
    // Differs from both category prices, so a price that was never updated would be noticed.
    record->birimFiyat = 50;
    GameObject* part = sofa->transform()->Find("Govde")->gameObject();
    const auto all = sofa->GetComponentsInChildren<platform::Renderer>(false);
    const int index = static_cast<int>(
        std::find(all.begin(), all.end(), part->GetComponent<platform::Renderer>()) - all.begin());
    // The catalog panel's texture tree: a fabric of each price category.
    auto tree = std::make_shared<MorvelaTreeNode>(std::string("KUMAS"), nullptr);
    struct Listed {
        const char* id;
        const char* package;
        std::int32_t category;
    } listed[] = {{"KTN-BEJ", "keten_bej", 2}, {"KDF-LACIVERT", "kadife_lacivert", 1}, {"CEVIZ", "ceviz", 0}};
    for (const auto& l : listed) {
        // Hides the outer "record" inside this loop: this one is a catalog entry, the outer one
        // the product's properties.
        auto record = std::make_shared<MorvelaTreeNode::NodeRecord>();
        // The ID differs from the package name on purpose. History records hold the package name,
        // so the category must be found through ObjectURL.
        record->ID = l.id;
        record->ObjectURL = l.package;
        record->Category = l.category;
        tree->Add(std::make_shared<MorvelaTreeNode>(std::string(l.id), nullptr, record));
    }
    GameObject::Find("SCRIPTS")->GetComponent<CatalogActivationSystem>()->MorvelaTextureLibraryTree = tree;
    // The order of the cases matters, because the price carries over. Category 2 gives fiyat2,
    // 200; category 1 gives fiyat1, 100; category 0 then leaves that 100 in place, so "ceviz"
    // expects 100 and not the initial 50.
    struct Case {
        const char* code;
        float price;
    } cases[] = {{"keten_bej", 200}, {"kadife_lacivert", 100}, {"ceviz", 100}};  // category 0 keeps the price
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        history->AddMaterial(c.code, "ceviz", {index}, 0, sofa);
        Press("Z");
        // The previous case left another code in rengi, so this cannot be true before the undo has
        // landed. The price is read right after, which requires it to be set by then.
        ASSERT_TRUE(Until([&] { return record->rengi == std::optional<std::string>(c.code); }));
        EXPECT_FLOAT_EQ(record->birimFiyat, c.price);
    }
}

// A picture taken from the device goes back from its file, at once, onto the direct
// children the record names.
TEST_F(HistoryTest, UndoToAPictureFromTheDevicePutsItOnTheParts) {
    const auto path = platform::DataFolder::Path() / "kumas.png";
    const auto png = platform::image::EncodePng(4, 4, std::vector<platform::Color32>(16, {10, 200, 30, 255}), false);
    ASSERT_TRUE(platform::DataFolder::WriteBytes(path, png));
    platform::Transform* t = sofa->transform();
    // Here the index counts direct children, unlike the package textures above, whose index counts
    // renderers.
    int index = -1;
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == "Govde") index = i;
    ASSERT_GE(index, 0);
    history->AddMaterial(path.string(), "kadife_lacivert", {index}, 0, sofa);
    Press("Z");
    // No Settle() or Until() before this: the picture comes from a local file and has to be on the
    // part after the single frame of Press().
    auto* renderer = t->GetChild(index)->gameObject()->GetComponent<platform::Renderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->name, "test");
    ASSERT_TRUE(renderer->sharedMaterial()->mainTexture());
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture()->width(), 4);
    EXPECT_EQ(sofa->GetComponent<ObjectProperties>()->rengi, path.string());
    ASSERT_EQ(history->redoStack.size(), 1u);
    EXPECT_EQ(history->redoStack.back().OldMaterialCode, "kadife_lacivert");
}

TEST(MaterialAdjustments, GlassMirrorAndPlainParts) {
    // Declared first so that it exists before any object is created and outlives the local
    // pointers used below.
    platform::Engine engine;
    GameObject* product = GameObject::Create("Urun");
    auto* record = product->AddComponent<ObjectProperties>();
    // Starts as false so that the true expected at the end must have been set by
    // MaterialAdjustments().
    record->selectable = false;
    // Transparency and the reflection probe are separate outcomes: "cam_on" gets the first only,
    // "ayna" and "glass" the probe only, and "kumas" neither.
    struct Case { const char* material; bool transparent, probe; } cases[] = {
        {"cam_on", true, false}, {"ayna", false, true}, {"glass", false, true}, {"kumas", false, false}};
    for (const auto& c : cases) {
        GameObject* child = GameObject::Create(c.material);
        child->transform()->SetParent(product->transform(), false);
        auto m = platform::Material::Create(platform::Shader::Find("Standard"));
        m->name = c.material;
        child->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(m);
    }
    ApplicationHistoryStack::MaterialAdjustments(product);
    // Relies on the children being in the order they were attached, so child i belongs to
    // cases[i]. The bound of 4 has to grow with the table.
    for (int i = 0; i < 4; ++i) {
        GameObject* child = product->transform()->GetChild(i)->gameObject();
        auto m = child->GetComponent<platform::MeshRenderer>()->material();
        EXPECT_EQ(m->renderQueue() == 3000, cases[i].transparent) << cases[i].material;
        EXPECT_EQ(child->GetComponent<platform::ReflectionProbe>() != nullptr, cases[i].probe) << cases[i].material;
    }
    EXPECT_TRUE(record->selectable);
    EXPECT_TRUE(record->positioned);
}

}  // namespace
