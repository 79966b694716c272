// Texture cards and colour swatches dragged onto the room through the UI driver against
// the devserver's demo content: which surface takes which card, the wall rules, the
// history's old codes, hand-set tiling, the floor's quarter turn, the eyedropper, the
// colour palette and the limits of one gesture.
#include <gtest/gtest.h>

#include "editor/ApplicationHistoryStack.h"
#include "editor/GUIScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "products/ObjectProperties.h"
#include "products/TouchControl.h"
#include "room/ObjectGestures.h"
#include "surfaces/ColorPaletteScript.h"
#include "surfaces/TextureProperties.h"
#include "tests/support/FurnishedRoomFixture.h"

using platform::Color;
using platform::Color32;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// Card kinds as the plain ints that TextureCard takes. In the acceptance table below, kHepsi
// passes on product body, wall and floor alike, the others only on their own surface, and fabric
// slots ignore the kind.
constexpr int kHepsi = 0, kDuvar = 1, kZemin = 2, kNesne = 3, kKapi = 4, kPencere = 5;

// An empty result means either no MaterialChanged component or one without a stored URL. A test
// that must tell the two apart has to check the component itself.
std::string Look(GameObject* g) {
    auto* m = g->GetComponent<MaterialChanged>();
    return m && m->materialURL ? *m->materialURL : "";
}

// Each test starts with a sofa that has fabric slots, a table without them and nothing selected.
// Screen points come from the camera's view, so moving the furniture can change what a drop hits
// first.
class TextureDropTest : public testsupport::FurnishedRoomFixture {
protected:
    void Configure(devserver::DevServerOptions& o) override {
        // Package names such as keten_bej are looked up in the content folder of the build
        // directory, so the names used in the tests must exist there.
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
    }
    void SetUp() override {
        // The base set-up goes first because FloorCentre and Place work on the room it provides.
        FurnishedRoomFixture::SetUp();
        Vector3 c = FloorCentre();
        // One list of accepted swatch cards per fabric slot: the seat "Govde" gets KRT-100 and
        // KRT-200, split by the semicolon, and the back "Arkalik" only KRT-100. The acceptance
        // cases depend on this difference.
        sofa_ = Place("koltuk_01", "KLT-001", c.x - 3, c.z + 2, {"KRT-100;KRT-200", "KRT-100"});
        table_ = Place("sehpa_01", "SHP-001", c.x + 5, c.z - 3);
        // A fatal failure inside SetUp makes gtest skip the test body, so the tests use both
        // products without checking them again.
        ASSERT_NE(sofa_, nullptr);
        ASSERT_NE(table_, nullptr);
        Touch()->DeselectObject();
        Step(2);
    }
    // The result of Find is dereferenced at once, so the name must be that of an existing child of
    // the product.
    GameObject* Part(GameObject* product, const char* name) { return product->transform()->Find(name)->gameObject(); }
    // The far wall behind the room's centre as the camera sees it.
    GameObject* FarWall() {
        // Compares the distance of each wall's position from the camera and keeps the greatest. On
        // a tie the first one found stays, and with no walls the result is null.
        Vector3 c = FloorCentre();
        platform::Camera* cam = platform::Camera::main();
        Vector3 from = cam->transform()->position();
        GameObject* best = nullptr;
        float bestDistance = 0;
        for (GameObject* w : Walls()) {
            float d = Vector3::Distance(w->transform()->position(), from);
            // Leaves out a wall whose position is exactly the floor's centre.
            if (Vector3::Distance(w->transform()->position(), c) > 0 && d > bestDistance) {
                bestDistance = d;
                best = w;
            }
        }
        return best;
    }
    // Makes a new card for each drop. A test that has to set something on the card before the
    // drag, such as hand-set tiling, builds the card itself and calls DragCardTo.
    void Drop(const std::string& package, const std::string& code, const std::string& card, int kind, Vector2 at) {
        DragCardTo(TextureCard(package, code, card, kind), at);
    }
    ApplicationHistoryStack* History() {
        return GameObject::Find("ApplicationHistory")->GetComponent<ApplicationHistoryStack>();
    }
    GameObject* sofa_ = nullptr;
    GameObject* table_ = nullptr;
};

// The rows run in order on the same room, so looks pile up: the refused second row must still find
// keten_bej on the seat from the first. The back accepts KRT-10 because that text occurs inside
// its KRT-100; codes are matched as substrings, not as whole entries.
TEST_F(TextureDropTest, SurfacesTakeOnlyTheKindsAndSwatchCardsTheyAccept) {
    // The table top stands in for a product body.
    GameObject* body = Part(table_, "Tabla");
    // The layer is what makes the table top count as a product body. Its rows expect the object
    // kind and the any kind to be taken and the wall kind to be refused.
    body->SetLayer(9);
    GameObject* floor = GameObject::Find("floor");
    struct Case {
        const char* what;
        // A function rather than a pointer, so the target is looked up when its row runs.
        std::function<GameObject*()> target;
        const char* package;
        const char* material;
        const char* card;
        int kind;
        bool takes;
    } cases[] = {
        // Fabric slots: the swatch card must occur in the slot's list; the kind is not read.
        {"seat, listed card", [&] { return Part(sofa_, "Govde"); }, "keten_bej", "KTN-BEJ", "KRT-200", kPencere, true},
        {"seat, unlisted card", [&] { return Part(sofa_, "Govde"); }, "kadife_bordo", "KDF-BORDO", "KRT-300", kHepsi, false},
        {"back, card of the other slot", [&] { return Part(sofa_, "Arkalik"); }, "keten_bej", "KTN-BEJ", "KRT-200", kNesne, false},
        {"back, code inside a listed one", [&] { return Part(sofa_, "Arkalik"); }, "kadife_bordo", "KDF-BORDO", "KRT-10", kNesne, true},
        {"seat, no swatch card", [&] { return Part(sofa_, "Govde"); }, "ceviz", "CEVIZ", "", kHepsi, false},
        // Product body.
        {"body, object kind", [&] { return body; }, "ceviz", "CEVIZ", "", kNesne, true},
        {"body, wall kind", [&] { return body; }, "boya_mavi", "DVR-MAVI", "", kDuvar, false},
        {"body, any kind", [&] { return body; }, "kadife_bordo", "KDF-BORDO", "", kHepsi, true},
        // Walls.
        {"wall, floor kind", [&] { return FarWall(); }, "parke_mese", "PRK-MESE", "", kZemin, false},
        {"wall, door kind", [&] { return FarWall(); }, "boya_krem", "DVR-KREM", "", kKapi, false},
        {"wall, wall kind", [&] { return FarWall(); }, "boya_mavi", "DVR-MAVI", "", kDuvar, true},
        {"wall, any kind", [&] { return FarWall(); }, "boya_krem", "DVR-KREM", "", kHepsi, true},
        // Floor.
        {"floor, wall kind", [&] { return floor; }, "boya_mavi", "DVR-MAVI", "", kDuvar, false},
        {"floor, window kind", [&] { return floor; }, "tul_beyaz", "TUL-BEYAZ", "", kPencere, false},
        {"floor, floor kind", [&] { return floor; }, "parke_mese", "PRK-MESE", "", kZemin, true},
        {"floor, any kind", [&] { return floor; }, "parke_ceviz", "PRK-CEVIZ", "", kHepsi, true},
    };
    const Vector3 c = FloorCentre();
    for (const Case& k : cases) {
        GameObject* target = k.target();
        ASSERT_NE(target, nullptr) << k.what;
        // Read before the drop, because a refused card must leave the earlier look in place, which
        // need not be empty.
        const std::string before = Look(target);
        // The floor is aimed at (+2, -6) from its centre, away from the sofa at (-3, +2) and the
        // table at (+5, -3), so that the ray meets no furniture. Other targets are aimed at
        // directly.
        Vector2 at = target == floor ? FloorPoint(c.x + 2, c.z - 6) : PointOf(target);
        Drop(k.package, k.material, k.card, k.kind, at);
        // A look is stored under its package name.
        EXPECT_EQ(Look(target), k.takes ? std::string(k.package) : before) << k.what;
        if (k.takes) {
            auto* r = target->GetComponent<platform::Renderer>();
            // The renderer may show an instance whose name has a suffix after a space, so only the
            // part before the first space is compared. A name without a space stays whole, since
            // find then returns npos. This is the material's name, unlike the package name checked
            // above.
            EXPECT_EQ(r->sharedMaterial()->name.substr(0, r->sharedMaterial()->name.find(' ')), k.material) << k.what;
        }
        // The release always ends the drag.
        EXPECT_EQ(Gui()->tasiyici, nullptr) << k.what;
        // Checked after refused drops too: a selection, preview count or disabled touch control
        // left over from one row would carry into the next drag.
        EXPECT_EQ(Gui()->selectedTextureGO.get(), nullptr) << k.what;
        EXPECT_EQ(Gui()->index, 0) << k.what;
        EXPECT_TRUE(Touch()->enabled()) << k.what;
    }
}

// Both drops go to the same screen point. Only the tag of the near wall changes between them, so
// the tag alone decides whether the wall lets the card through or takes it.
TEST_F(TextureDropTest, NearWallGivesWayAndACustomWallBehindTakesTheTexture) {
    // Along the wall nearest the camera, rays to the seat pass the wall's box first.
    GameObject* seat = Part(sofa_, "Govde");
    const Vector3 c = FloorCentre();
    std::vector<platform::RaycastHit> hits;
    Vector2 at;
    // Each call refreshes both at and hits, and the code after the search uses the values of the
    // last call. The ray uses the GUI's own layer mask, so it sees what a drop would see. The hits
    // are sorted here because the test needs the nearest one in front.
    auto sortedHits = [&] {
        at = PointOf(seat);
        hits = platform::Physics::RaycastAll(platform::Camera::main()->ScreenPointToRay({at.x, at.y, 0}),
                                             platform::Physics::Infinity, Gui()->icerdekiLayerlar);
        std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
        // Two hits at least, with a wall on layer 10 in front: with fewer there would be nothing
        // behind the wall to receive the card.
        return hits.size() >= 2 && hits.front().collider->gameObject()->layer() == 10;
    };
    bool found = false;
    // Tries up to ten places, dz from -9 to -4.5 in steps of 0.5, and stops at the first that
    // fits. The sofa stays there for both drops.
    for (float dz = -9.f; dz < -4.f && !found; dz += 0.5f) {
        sofa_->transform()->SetPosition({c.x, -3, c.z + dz});
        found = sortedHits();
    }
    ASSERT_TRUE(found);
    Drop("keten_bej", "KTN-BEJ", "KRT-200", kNesne, at);
    EXPECT_EQ(Look(seat), "keten_bej");
    // The wall was the first hit, yet it must end without a look: the card went through it to the
    // seat.
    EXPECT_EQ(Look(hits.front().collider->gameObject()), "");

    // Made a custom wall (layer 10, not tagged "Wall"), the same near wall takes a drop
    // aimed at the seat: the walk over all hits brings it back.
    GameObject* behind = hits.front().collider->gameObject();
    behind->SetTag("CustomRoomWall");
    const float scaleX = behind->transform()->localScale().x;
    // This card names no swatch card, so the seat behind could not take it in any case.
    Drop("boya_mavi", "DVR-MAVI", "", kDuvar, at);
    EXPECT_EQ(Look(behind), "boya_mavi");
    EXPECT_EQ(Look(seat), "keten_bej");
    // The paint's own tiling (1, 1) follows the wall's x scale; y is times 1.96.
    auto m = behind->GetComponent<platform::Renderer>()->sharedMaterial();
    // For a wall with an x scale of 4, for example, the expected tiling would be 1 * 4 by 1 *
    // 1.96, that is (4, 1.96).
    EXPECT_NEAR(m->mainTextureScale().x, scaleX, 1e-3);
    EXPECT_NEAR(m->mainTextureScale().y, 1.96f, 1e-3);
}

// One drop on one wall has to reach all of them and leave an undo entry for each, so that every
// wall can be undone.
TEST_F(TextureDropTest, ApplyToAllWallsPaintsEveryWallWithAHistoryEntryEach) {
    Gui()->ApplyToAllWalls = true;
    // The count before the drop marks where the new entries begin. With 5 older entries and 4
    // walls the stack must hold 9, and the new ones are at indexes 5 to 8.
    const size_t entries = History()->undoStack.size();
    Drop("boya_mavi", "DVR-MAVI", "", kDuvar, PointOf(FarWall()));
    const auto walls = Walls();
    ASSERT_GE(walls.size(), 4u);
    for (GameObject* w : walls) EXPECT_EQ(Look(w), "boya_mavi") << w->name();
    ASSERT_EQ(History()->undoStack.size(), entries + walls.size());
    for (size_t i = entries; i < History()->undoStack.size(); ++i) {
        EXPECT_EQ(History()->undoStack[i].kind, "AddMaterial");
        // These walls had no stored look yet, so the old code is the name of the material they
        // started with.
        EXPECT_EQ(History()->undoStack[i].OldMaterialCode, "WallMaterial");
        EXPECT_EQ(History()->undoStack[i].NewMaterialCode, "boya_mavi");
    }
}

TEST_F(TextureDropTest, HistoryKeepsThePartsPreviousLookSoUndoCanBringItBack) {
    GameObject* seat = Part(sofa_, "Govde");
    // Taken before the first drop, since the material is replaced by it and the name is needed
    // later as the expected old code.
    const std::string original = seat->GetComponent<platform::Renderer>()->sharedMaterial()->name;
    Drop("keten_bej", "KTN-BEJ", "KRT-200", kNesne, PointOf(seat));
    Drop("kadife_lacivert", "KDF-LACIVERT", "KRT-100", kNesne, PointOf(seat));
    Drop("boya_krem", "DVR-KREM", "", kDuvar, PointOf(FarWall()));
    // The three drops are the last three entries, so they are counted from the back and older
    // entries do not matter.
    auto& undo = History()->undoStack;
    ASSERT_GE(undo.size(), 3u);
    const auto& first = undo[undo.size() - 3];
    const auto& second = undo[undo.size() - 2];
    const auto& wall = undo.back();
    // Before any drop the part has no stored code, so the history falls back on the material's
    // name without its suffix. From the second drop on, the old code is the stored package name.
    EXPECT_EQ(first.OldMaterialCode, original.substr(0, original.find(' ')));
    EXPECT_EQ(first.NewMaterialCode, "keten_bej");
    // The seat's code as the first drop stored it: one convention for old and new.
    EXPECT_EQ(second.OldMaterialCode, "keten_bej");
    EXPECT_EQ(second.NewMaterialCode, "kadife_lacivert");
    // The target is the whole sofa, not the seat, so the entry needs child indexes to say which
    // part was changed.
    EXPECT_EQ(second.target.get(), sofa_);
    EXPECT_FALSE(second.ChildIndexes.empty());
    EXPECT_EQ(wall.OldMaterialCode, "WallMaterial");
    // The product remembers its last fabric.
    EXPECT_EQ(sofa_->GetComponent<ObjectProperties>()->rengi, "kadife_lacivert");
}

// Undo and redo of drops put back what the seat showed and keep the product's colour code
// equal to it: a fabric a drop put on comes back from its package, the model's own look
// from the history.
TEST_F(TextureDropTest, UndoAndRedoOfDropsPutTheLooksBackUnderOneCode) {
    GameObject* seat = Part(sofa_, "Govde");
    auto* record = sofa_->GetComponent<ObjectProperties>();
    // Reads what the renderer really shows, while Look reads the stored code. The same fabric is
    // KTN-BEJ here and keten_bej there, and the test requires both to move together.
    auto shown = [&] {
        const std::string n = seat->GetComponent<platform::Renderer>()->sharedMaterial()->name;
        return n.substr(0, n.find(' '));
    };
    const std::string original = shown();
    Drop("keten_bej", "KTN-BEJ", "KRT-200", kNesne, PointOf(seat));
    Drop("kadife_lacivert", "KDF-LACIVERT", "KRT-100", kNesne, PointOf(seat));
    ASSERT_EQ(shown(), "KDF-LACIVERT");
    struct Case {
        const char* key;
        const char* material;
        const char* code;
    } steps[] = {
        {"Z", "KTN-BEJ", "keten_bej"},
        {"Z", original.c_str(), nullptr},
        {"Y", "KTN-BEJ", "keten_bej"},
        {"Y", "KDF-LACIVERT", "kadife_lacivert"},
    };
    // Two undos go from lacquered state back to the model's own look, then two redos go forward
    // again, so each step relies on the one before it.
    for (const Case& c : steps) {
        SCOPED_TRACE(std::string(c.key) + " " + c.material);
        const std::string key = c.key;
        if (key == "Z") History()->Undo();
        else History()->Redo();
        // A fabric may have to be loaded from its package again, so the material is waited for,
        // and the codes are read only two steps after it shows.
        ASSERT_TRUE(Until([&] { return shown() == c.material; }));
        Step(2);
        // A null code marks the step that returns to the model's own look, which belongs to no
        // package.
        if (c.code) {
            EXPECT_EQ(Look(seat), c.code);
            EXPECT_EQ(record->rengi, c.code);
        } else {
            // The model's own look: no stored code on the part, the product's code names
            // that material.
            EXPECT_EQ(Look(seat), "");
            EXPECT_EQ(record->rengi, original);
        }
    }
}

TEST_F(TextureDropTest, BumpTextThatIsNoNumberChangesNothing) {
    GameObject* wall = FarWall();
    auto* r = wall->GetComponent<platform::Renderer>();
    // Keeps the material itself, so the later comparison is by identity and would notice even a
    // replacement with the same name.
    const auto before = r->sharedMaterial();
    const size_t entries = History()->undoStack.size();
    // The field is read while the tiling panel shows.
    Gui()->OpenRightPanel();
    Gui()->tilingSliderPanelGO->SetActive(true);
    Step(1);
    GameObject::Find("BumpValue")->GetComponent<platform::InputField>()->SetText("abc");
    Drop("boya_mavi", "DVR-MAVI", "", kDuvar, PointOf(wall));
    EXPECT_EQ(r->sharedMaterial(), before);
    // Checks for the component rather than an empty look: the refused drop must not even have
    // added one.
    EXPECT_EQ(wall->GetComponent<MaterialChanged>(), nullptr);
    EXPECT_EQ(History()->undoStack.size(), entries);

    // Empty text is not an error like "abc". It reads as -1, and the same drop then goes through,
    // which shows that the text alone had stopped it.
    GameObject::Find("BumpValue")->GetComponent<platform::InputField>()->SetText("");
    EXPECT_EQ(Gui()->ChangeBumpValue(), -1);
    Drop("boya_mavi", "DVR-MAVI", "", kDuvar, PointOf(wall));
    EXPECT_EQ(Look(wall), "boya_mavi");
}

// The tiling factor is a tenth of the slider value: 25 gives 2.5 and 5 gives 0.5. At 10 the factor
// is 1 but the caption keeps the "2.50" of the row before, so the order of the rows matters.
// Offsets are used unscaled.
TEST_F(TextureDropTest, HandSetTilingFollowsTheSlidersAndCaptions) {
    GUIScript* g = Gui();
    g->tilingSliderPanelGO->SetActive(true);
    struct Case {
        float slider;
        float factor;
        const char* caption;
    } cases[] = {{25, 2.5f, "2.50"}, {10, 1.f, "2.50"}, {5, 0.5f, "0.50"}};
    GameObject* wall = FarWall();
    for (const Case& k : cases) {
        g->tilingSlider->SetValue(k.slider);
        EXPECT_EQ(g->sliderValueText->text, k.caption) << k.slider;
        g->offsetXSlider->SetValue(3);
        EXPECT_EQ(g->sliderXValueText->text, "3.0");
        // A new card per row, because the hand-set switch belongs to the card and must be on
        // before the drag begins.
        GameObject* card = TextureCard("boya_mavi", "DVR-MAVI", "", kDuvar);
        card->GetComponent<TextureProperties>()->useTilingToggle = true;
        DragCardTo(card, PointOf(wall));
        auto m = wall->GetComponent<platform::Renderer>()->sharedMaterial();
        // The package's wall paint is tiled (1, 1).
        EXPECT_NEAR(m->mainTextureScale().x, k.factor, 1e-4) << k.slider;
        EXPECT_NEAR(m->mainTextureOffset().x, 3, 1e-4);
        EXPECT_EQ(m->color(), Color::white());
    }
}

TEST_F(TextureDropTest, QuarterTurnOfTheFloorPicture) {
    using C = Color32;
    // The red value serves only to tell the six pixels apart.
    const C a{1, 0, 0, 255}, b{2, 0, 0, 255}, c{3, 0, 0, 255}, d{4, 0, 0, 255}, e{5, 0, 0, 255}, f{6, 0, 0, 255};
    // [a b c / d e f], row 0 first, gives rows [d a], [e b], [f c].
    EXPECT_EQ(GUIScript::rotateTextureGrid({a, b, c, d, e, f}, 3, 2), (std::vector<C>{d, a, e, b, f, c}));
    EXPECT_EQ(GUIScript::rotateTextureGrid({a}, 1, 1), (std::vector<C>{a}));

    GameObject* floor = GameObject::Find("floor");
    // The same material is read again after the turn, so RotateFloor has to change it in place
    // rather than give the floor another one.
    auto m = floor->GetComponent<platform::Renderer>()->material();
    auto before = std::dynamic_pointer_cast<platform::Texture2D>(m->mainTexture());
    // Unequal tiling and a picture that is not square make the swap of the axes visible: (3, 1)
    // must become (1, 3), and 3 by 2 pixels must become 2 by 3.
    m->SetMainTextureScale({3, 1});
    auto pic = std::make_shared<platform::Texture2D>(3, 2, platform::TextureFormat::RGBA32, false);
    pic->SetPixels32({a, b, c, d, e, f});
    m->SetMainTexture(pic);
    Gui()->RotateFloor();
    auto turned = std::dynamic_pointer_cast<platform::Texture2D>(m->mainTexture());
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->width(), 2);
    EXPECT_EQ(turned->height(), 3);
    EXPECT_EQ(turned->GetPixels32(), (std::vector<C>{d, a, e, b, f, c}));
    EXPECT_EQ(m->mainTextureScale(), Vector2(1, 3));
}

// The new tiling is the old one times new size over original size, with the original in metres and
// the new size in centimetres. A width of 1 m set to 150 gives 2 * 1.5 = 3; a height of 0.5 m set
// to 200 gives 1 * 4 = 4. A zero size or zero tiling leaves the values as they are.
TEST_F(TextureDropTest, ResizedWallProductRetilesFromItsOwnTilingAndNeverToZeroOrInfinity) {
    GameObject* product = GameObject::Create("Tablo");
    auto* wall = product->AddComponent<OnWall>();
    product->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(std::make_shared<platform::Material>(
        platform::Shader::Find("Standard")));
    auto m = product->GetComponent<platform::Renderer>()->material();
    auto* gestures = GameObject::Find("Main Camera")->GetComponent<ObjectGestures>();
    GUIScript* g = Gui();
    struct Case {
        Vector3 original;
        Vector2 tiling;
        bool width;
        Vector2 expected;
    } cases[] = {
        {{1, 0.5f, 0.1f}, {2, 1}, true, {3, 1}},      // 100 cm to 150 cm
        {{1, 0.5f, 0.1f}, {2, 1}, false, {2, 4}},     // 50 cm to 200 cm
        {{0, 0, 0}, {2, 1}, true, {2, 1}},            // no basis size
        {{1, 0.5f, 0.1f}, {0, 0}, true, {0, 0}},      // no basis tiling
    };
    for (const Case& k : cases) {
        wall->originalSize = k.original;
        m->SetMainTextureScale(k.tiling);
        // Exactly one of the two flags is on, and only that axis may change, although the size
        // passed below holds both a new width and a new height.
        gestures->IsObjectWidth = k.width;
        gestures->IsObjectHeight = !k.width;
        g->ObjectLastSize = GUIScript::IntVector(150, 200, 10);
        g->ChangeObjectTailingProperties(product);
        EXPECT_NEAR(m->mainTextureScale().x, k.expected.x, 1e-4);
        EXPECT_NEAR(m->mainTextureScale().y, k.expected.y, 1e-4);
    }
    // The flags sit on the camera's gesture component, so the resize mode is switched off again at
    // the end.
    gestures->IsObjectWidth = gestures->IsObjectHeight = false;
}

TEST_F(TextureDropTest, EyedropperTakesAMaterialThatOnlyWallsAccept) {
    GUIScript* g = Gui();
    ASSERT_TRUE(Ui().Click("InGameUI/MaterialPickButton").ok);
    // The next press picks the material of what it touches: the floor.
    const Vector3 c = FloorCentre();
    // A floor point at (+6, +4) from the centre, away from both products, so that the press picks
    // the floor's material and not a product's.
    ASSERT_TRUE(Ui().Press(FloorPoint(c.x + 6, c.z + 4)).ok);
    ASSERT_NE(g->MaterialPicked, nullptr);
    const std::string picked = g->MaterialPicked->name;
    auto* image = g->MaterialPickButton->GetComponent<platform::Image>();
    EXPECT_EQ(image->color, Color::white());

    GameObject* wall = FarWall();
    // After a pick, the button itself is dragged like a texture card.
    DragCardTo(g->MaterialPickButton.get(), PointOf(wall));
    // A picked material has no card: its name (without the instance suffix) is its code.
    EXPECT_EQ(Look(wall), picked.substr(0, picked.find(' ')));
    GameObject* seat = Part(sofa_, "Govde");
    DragCardTo(g->MaterialPickButton.get(), PointOf(seat));
    // The picked material brings no swatch card code, so the seat's slot refuses it.
    EXPECT_EQ(Look(seat), "");

    // A selection resets the picker.
    ASSERT_TRUE(Ui().Press(PointOf(sofa_)).ok);
    Step(1);
    EXPECT_EQ(g->MaterialPicked, nullptr);
    EXPECT_EQ(image->color, Color(0.4862745f, 0.4862745f, 0.4862745f, 0.28235295f));
}

// 23 rounds pass the ten slots more than twice, so both the first overflow and a repeated one are
// covered for the texture preview and for the palette's.
TEST_F(TextureDropTest, OneGestureNeverIndexesPastItsTenPreviews) {
    GUIScript* g = Gui();
    GameObject* card = TextureCard("boya_mavi", "DVR-MAVI", "", kDuvar);
    ColorPaletteScript* palette = Palette();
    GameObject* swatch = palette->ColorItemRawImg->gameObject();
    for (int i = 0; i < 23; ++i) {
        g->TexturePreview(card);
        palette->TexturePreview(swatch);
        EXPECT_GE(g->index, 1);
        EXPECT_LE(g->index, GUIScript::kPreviewSlots);
        EXPECT_LE(palette->index, ColorPaletteScript::kPreviewSlots);
    }
    // The count comes one step later, so that copies removed during the loop are gone from the
    // children.
    Step(1);
    // The oldest copies went: at most ten of each are left.
    int previews = 0;
    for (const auto& child : GameObject::Find("InGameUI")->children())
        if (child->name() == card->name() || child->name().find("ColorItem") != std::string::npos) ++previews;
    // With ten slots this is 1 + 2 * 10 = 21: the card itself, which has the same name as its
    // copies, ten copies of it and ten of the swatch.
    EXPECT_EQ(previews, 1 + 2 * GUIScript::kPreviewSlots);
    // A press on the sky meets no surface, yet its release must still clear the copies of both
    // previews and set both counters to zero. Only the card remains.
    ASSERT_TRUE(Ui().Press(SkyPoint()).ok);
    Step(1);
    EXPECT_EQ(g->index, 0);
    EXPECT_EQ(palette->index, 0);
    previews = 0;
    for (const auto& child : GameObject::Find("InGameUI")->children())
        if (child->name() == card->name() || child->name().find("ColorItem") != std::string::npos) ++previews;
    EXPECT_EQ(previews, 1);
}

// Deriving from the drop fixture reuses its set-up and helpers; gtest does not run the base
// fixture's tests again for this class.
class ColourPaletteTest : public TextureDropTest {
protected:
    // The palette lies inside the right panel, so that is opened first. The palette's own open
    // flag is set by hand as well, since showing the panel object here does not go through a
    // button.
    void OpenPalette() {
        Gui()->OpenRightPanel();
        Gui()->colorPalettePanelGO->SetActive(true);
        Palette()->isPanelOpen = true;
        Step(1);
    }
    void ClosePalette() {
        Palette()->isPanelOpen = false;
        Gui()->colorPalettePanelGO->SetActive(false);
        Gui()->CloseRightPanel();
        Step(1);
    }
    // Takes text, not numbers, so that input such as "1a" can be tried. The fields count only once
    // ApplyRGB is clicked. A failed assertion here leaves just this helper, and the calling test
    // goes on.
    void TypeColour(const char* r, const char* g, const char* b) {
        const std::string panel = "InGameUI/RightPanel/ColorPalettePanel/";
        ASSERT_TRUE(Ui().Type(panel + "R", r).ok);
        ASSERT_TRUE(Ui().Type(panel + "G", g).ok);
        ASSERT_TRUE(Ui().Type(panel + "B", b).ok);
        ASSERT_TRUE(Ui().Click(panel + "ApplyRGB").ok);
    }
    void DragSwatchTo(Vector2 to) {
        DragCardTo(Palette()->ColorItemRawImg->gameObject(), to);
    }
    // Empty when no colour was stored. Only the red text is checked, so green and blue must have
    // been stored along with it.
    static std::string Texts(GameObject* g) {
        auto* m = g->GetComponent<MaterialChanged>();
        if (!m || !m->colorStringRed) return "";
        return *m->colorStringRed + " " + *m->colorStringGreen + " " + *m->colorStringBlue;
    }
};

// The expected colours carry over from row to row: the two refused inputs keep the swatch at 255 0
// 34, and the lighting row changes the light to 10 20 30 while the swatch still keeps that colour.
TEST_F(ColourPaletteTest, TypedColourGoesToTheSwatchOrInLightingModeToTheLights) {
    OpenPalette();
    struct Case {
        const char *r, *g, *b;
        bool lighting;
        Color32 swatch, light;
    } cases[] = {
        {"255", "0", "34", false, {255, 0, 34, 255}, {255, 255, 255, 255}},
        {"300", "0", "34", false, {255, 0, 34, 255}, {255, 255, 255, 255}},  // not a byte: nothing changes
        {"1a", "0", "0", false, {255, 0, 34, 255}, {255, 255, 255, 255}},
        {"10", "20", "30", true, {255, 0, 34, 255}, {10, 20, 30, 255}},
    };
    for (const Case& k : cases) {
        Gui()->ChangeLightColor = k.lighting;
        TypeColour(k.r, k.g, k.b);
        EXPECT_EQ(Color32::FromColor(Palette()->ColorItemRawImg->color), k.swatch) << k.r;
        EXPECT_EQ(Color32::FromColor(Palette()->LightColorRawImg->color), k.light) << k.r;
    }
    Gui()->ChangeLightColor = false;
}

TEST_F(ColourPaletteTest, WheelFeedsTheFieldsAndSwatchOnlyWhilePickingIsOn) {
    OpenPalette();
    ColorPaletteScript* p = Palette();
    // Sets the wheel's current colour directly, without pressing on the wheel.
    p->colorRouletteImg->color = Color32(12, 200, 7, 255).ToColor();
    p->opacitySlider->SetValue(0.5f);
    Step(1);
    // A step has passed with a colour on the wheel, but picking is off, so the field must still be
    // empty.
    EXPECT_EQ(p->rIF->text(), "");
    p->PalettenSecAktifAyarla(true);
    Step(1);
    EXPECT_EQ(p->rIF->text(), "12");
    EXPECT_EQ(p->gIF->text(), "200");
    EXPECT_EQ(p->bIF->text(), "7");
    // The alpha comes from the opacity slider, not from the wheel's colour, which is fully opaque.
    EXPECT_NEAR(p->ColorItemRawImg->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(p->ColorItemRawImg->color.g, 200 / 255.f, 1e-4);
    p->PalettenSecAktifAyarla(false);
    p->colorRouletteImg->color = Color32(99, 99, 99, 255).ToColor();
    Step(1);
    // With picking off again the field keeps 12 although the wheel now shows 99.
    EXPECT_EQ(p->rIF->text(), "12");
}

TEST_F(ColourPaletteTest, SwatchColoursAWallAllWallsOrAPartButNothingOverThePalette) {
    OpenPalette();
    TypeColour("255", "0", "34");
    GameObject* wall = FarWall();
    GameObject* seat = Part(sofa_, "Govde");

    // Released over the palette itself: nothing coloured, the copies gone.
    DragSwatchTo(UiPoint(Palette()->rIF->gameObject()));
    // The wall is still without a colour, and the counter and carried copy are checked as well,
    // because a release over the palette must end the gesture like any other.
    EXPECT_EQ(Texts(wall), "");
    EXPECT_EQ(Palette()->index, 0);
    EXPECT_EQ(Palette()->tasiyici.get(), nullptr);

    DragSwatchTo(PointOf(wall));
    EXPECT_EQ(Texts(wall), "255 0 34");
    EXPECT_EQ(Color32::FromColor(wall->GetComponent<platform::Renderer>()->sharedMaterial()->color()),
              Color32(255, 0, 34, 255));
    EXPECT_TRUE(wall->GetComponent<MaterialChanged>()->Changed);

    // A fabric slot takes a colour without any swatch card code; the card lists apply to textures
    // only.
    DragSwatchTo(PointOf(seat));
    EXPECT_EQ(Texts(seat), "255 0 34");

    TypeColour("10", "20", "30");
    // Set after the single-wall drop, so that the first colour reached one wall and the second has
    // to reach them all.
    Gui()->ApplyToAllWalls = true;
    DragSwatchTo(PointOf(wall));
    for (GameObject* w : Walls()) EXPECT_EQ(Texts(w), "10 20 30") << w->name();
    // Painting all walls must stop at walls: the seat keeps its earlier colour.
    EXPECT_EQ(Texts(seat), "255 0 34");
    EXPECT_TRUE(Touch()->enabled());
    ClosePalette();
}

}  // namespace
