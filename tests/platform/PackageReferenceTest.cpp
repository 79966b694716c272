// Components of a package that name other objects and components of the same package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/AssetFields.h"
#include "platform/assets/AssetPackage.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/PackageArchive.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Engine.h"
#include "platform/json/RecordJson.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/DevServerFixture.h"

using namespace platform;

namespace {

// Holds one reference of each kind the tests need: an object, an exact component type, two base
// types that several components fit, and its own type.
class Holder : public Component {
    PLATFORM_COMPONENT(Holder)
public:
    Ref<GameObject> area;
    Ref<Text> label;
    Ref<Graphic> picture;
    Ref<Component> any;
    Ref<Holder> twin;

    // The table is a function-local static, so it is built on the first call and shared
    // afterwards. The names given here are the keys used in manifests and in error texts, and the
    // written form lists the fields in this order, so reordering the Add calls changes the text
    // expected below.
    static const json::RecordTable<Holder>& JsonFields() {
        static const auto table = json::RecordTable<Holder>()
                                      .Add("area", &Holder::area)
                                      .Add("label", &Holder::label)
                                      .Add("picture", &Holder::picture)
                                      .Add("any", &Holder::any)
                                      .Add("twin", &Holder::twin);
        return table;
    }
};

// The view owns nothing; the vector has to stay alive and unchanged while it is in use.
std::span<const std::uint8_t> Span(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }

// A frame with labels (its holder names parts that come after it in the package) and a
// card, a second template whose references stay inside its own tree.
std::string Manifest(const std::string& frameFields) {
    // frameFields is spliced in as raw JSON, so it must be a complete object with its braces. That
    // lets a test put broken references on the frame's holder alone, while the holders on Labels
    // and Card stay valid.
    return R"({"objects":[
      {"name":"Frame","components":[{"type":"RefHolder","fields":)" +
           frameFields + R"(}],
       "children":[
         {"name":"Inside"},
         {"name":"Labels","components":[{"type":"RefHolder","fields":{"area":"","label":"Labels/Right"}}],
          "children":[
            {"name":"Left","components":[{"type":"Text","fields":{"text":"0.50m"}},{"type":"Image"}]},
            {"name":"Right","components":[{"type":"Text"}]}]}]},
      {"name":"Card","components":[{"type":"RefHolder","fields":{"area":"","label":"Caption"}}],
       "children":[{"name":"Caption","components":[{"type":"Text","fields":{"text":"Kanepe"}}]}]}]})";
}

// Mixes the accepted forms: a bare path, an object with a component name, and an object without
// one. Labels/Left carries a Text before an Image and both fit a Graphic, so the bare path of
// picture settles on the Text, while any has to name its component to reach the Image.
const char* kFrameFields = R"({"area":"Inside", "label":{"object":"Labels/Left","component":"Text"},
    "picture":"Labels/Left", "any":{"object":"Labels/Left","component":"Image"},
    "twin":{"object":"Labels"}})";

// Gives null for a path that leads nowhere, which PartComponent passes on instead of
// dereferencing.
GameObject* Part(const GameObject& g, const char* path) {
    Transform* t = g.transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

template <class T>
T* PartComponent(const GameObject& g, const char* path) {
    GameObject* p = Part(g, path);
    return p ? p->GetComponent<T>() : nullptr;
}

// Every reference of the frame's holders points into the frame tree `frame`.
void ExpectFrameWiredTo(const GameObject& frame) {
    // An ASSERT leaves only this helper; the calling test carries on after a failure here.
    auto* h = frame.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->area.get(), Part(frame, "Inside"));
    EXPECT_EQ(h->label.get(), PartComponent<Text>(frame, "Labels/Left"));
    // Without a component name: the first component of the field's type.
    EXPECT_EQ(h->picture.get(), PartComponent<Text>(frame, "Labels/Left"));
    EXPECT_EQ(h->any.get(), PartComponent<Image>(frame, "Labels/Left"));
    // twin gives only an object, so its component is found by the field's type, Holder.
    EXPECT_EQ(h->twin.get(), PartComponent<Holder>(frame, "Labels"));
    // Paths start at the top object, whichever object holds the reference; "" is the top.
    auto* inner = PartComponent<Holder>(frame, "Labels");
    EXPECT_EQ(inner->area.get(), &frame);
    EXPECT_EQ(inner->label.get(), PartComponent<Text>(frame, "Labels/Right"));
}

class PackageReferenceTest : public ::testing::Test {
protected:
    // The manifests know the class as "RefHolder", not by its C++ name. The name has to be
    // registered before a package is built or read, because an unknown component type is refused.
    void SetUp() override { ComponentRegistry::Register<Holder>("RefHolder"); }

    // Takes the full route: manifest on disk, package bytes, loaded package. A bad manifest makes
    // BuildPackage throw PackageError before anything is read. The directory's name appears as the
    // package's name in that error.
    std::shared_ptr<AssetPackage> Build(const std::string& manifest) {
        auto dir = temp_.Path() / "frame";
        temp_.Write("frame/package.json", manifest);
        auto bytes = BuildPackage(dir);
        return AssetPackage::Read(Span(bytes), "frame.mpk");
    }

    testsupport::TempDir temp_;
};

TEST_F(PackageReferenceTest, ReferencesResolveInTheTemplatesAndFollowEveryCopy) {
    Engine engine;
    auto pkg = Build(Manifest(kFrameFields));
    const GameObject& frame = *pkg->mainObject();
    ExpectFrameWiredTo(frame);
    // Card is the second top object, so its "Caption" is looked up below Card and not below the
    // main object.
    const GameObject& card = *pkg->objects()[1];
    EXPECT_EQ(card.GetComponent<Holder>()->label.get(), PartComponent<Text>(card, "Caption"));

    // Copies refer to their own parts, never to the templates.
    GameObject* a = pkg->Instantiate(frame);
    GameObject* b = pkg->Instantiate(frame);
    ExpectFrameWiredTo(*a);
    ExpectFrameWiredTo(*b);
    ExpectFrameWiredTo(frame);
    GameObject* cardCopy = pkg->Instantiate(card);
    // The template's area points at the template's own top object; in the copy the same reference
    // has to land on the copy's top object.
    EXPECT_EQ(cardCopy->GetComponent<Holder>()->area.get(), cardCopy);
    EXPECT_EQ(cardCopy->GetComponent<Holder>()->label->text, "Kanepe");
    EXPECT_NE(cardCopy->GetComponent<Holder>()->label.get(), PartComponent<Text>(card, "Caption"));

    // A copy of a part keeps what lies outside it, as for scene objects.
    GameObject* labels = pkg->Instantiate(*Part(frame, "Labels"));
    ASSERT_NE(labels, nullptr);
    // Labels is copied alone. Its area points at the frame, which is outside the copied tree, so
    // it still names the template; its label points at Right, which was copied along, so it moves
    // to the new Right.
    EXPECT_EQ(labels->GetComponent<Holder>()->area.get(), &frame);
    EXPECT_EQ(labels->GetComponent<Holder>()->label.get(), PartComponent<Text>(*labels, "Right"));

    // A copy whose part is destroyed reads the reference as gone.
    Object::Destroy(Part(*a, "Inside"));
    // Destroy only marks the object; the step carries it out. After that the reference in the
    // first copy tests false, while the second copy still has its own Inside.
    engine.Step(0.02f);
    EXPECT_FALSE(a->GetComponent<Holder>()->area);
    EXPECT_EQ(b->GetComponent<Holder>()->area.get(), Part(*b, "Inside"));
}

TEST_F(PackageReferenceTest, TheWrittenFormReadsBackToTheSameParts) {
    auto pkg = Build(Manifest(kFrameFields));
    // Writing turns live references back into paths and gives component references a component
    // name. The text therefore differs from the input: picture went in as a bare path and comes
    // out with "Text", and twin gains "RefHolder".
    std::string written = json::ToText(*pkg->mainObject()->GetComponent<Holder>());
    EXPECT_EQ(
        written,
        R"({"area":"Inside","label":{"object":"Labels/Left","component":"Text"},)"
        R"("picture":{"object":"Labels/Left","component":"Text"},)"
        R"("any":{"object":"Labels/Left","component":"Image"},"twin":{"object":"Labels","component":"RefHolder"}})");
    // The written text is fed back as the frame's fields, so the round trip is judged by the parts
    // reached, not by equal text.
    auto again = Build(Manifest(written));
    ExpectFrameWiredTo(*again->mainObject());
}

TEST_F(PackageReferenceTest, AReferenceThatNamesNothingFailsTheLoadAndTheBuild) {
    // Each row holds the fields for the frame's holder, the field path the error must name, and a
    // piece of the reason. A fault inside the object form is reported one level deeper, as in
    // "label.object".
    const struct {
        const char* fields;
        const char* field;
        const char* why;
    } cases[] = {
        {R"({"area":"Labels/Nope"})", "area", "no object \"Labels/Nope\" below \"Frame\""},
        // Paths do not leave the top object's own tree.
        {R"({"label":"Card/Caption"})", "label", "no object \"Card/Caption\" below \"Frame\""},
        {R"({"label":{"object":"Labels/Right","component":"Image"}})", "label",
         "object \"Frame/Labels/Right\" has no \"Image\""},
        {R"({"label":{"object":"Labels/Left","component":"Image"}})", "label", "\"Image\" on object "
                                                                               "\"Frame/Labels/Left\" does not fit"},
        {R"({"label":"Inside"})", "label", "object \"Frame/Inside\" has no component of the field's type"},
        {R"({"any":{"object":"Inside","component":"Nope"}})", "any", "the component type \"Nope\" is not registered"},
        {R"({"area":{"object":"Inside","component":"Text"}})", "area", "takes no component"},
        {R"({"label":{"objekt":"Labels/Left"}})", "label", "not \"objekt\""},
        {R"({"label":{"object":3}})", "label.object", "expected string, got"},
        {R"({"area":7})", "area", "expected object path"},
    };
    for (const auto& c : cases) {
        // The archive is packed directly, since BuildPackage would refuse these manifests; this
        // way the reader's own checks are reached.
        auto bytes = PackageArchive::Write({{"package.json", [&] {
                                                std::string m = Manifest(c.fields);
                                                return std::vector<std::uint8_t>(m.begin(), m.end());
                                            }()}});
        std::string error;
        EXPECT_EQ(AssetPackage::TryRead(Span(bytes), "frame.mpk", &error), nullptr) << c.fields;
        // The three pieces are searched for separately, so the wording between them may change
        // without breaking the test.
        for (const std::string& part : {std::string("object \"Frame\", component \"RefHolder\""),
                                       "field \"" + std::string(c.field) + "\"", std::string(c.why)})
            EXPECT_NE(error.find(part), std::string::npos) << c.fields << "\n" << error;
    }

    // The build refuses it, naming the package, object, component and field.
    try {
        // The throw has to come from inside Build; if it returns normally, the next line records
        // the failure.
        Build(Manifest(R"({"label":"Labels/Middle"})"));
        ADD_FAILURE() << "built a package with a dangling reference";
    } catch (const PackageError& e) {
        EXPECT_EQ(std::string(e.what()), "Package \"frame\": object \"Frame\", component \"RefHolder\": field "
                                         "\"label\": no object \"Labels/Middle\" below \"Frame\"");
    }
}

TEST_F(PackageReferenceTest, ReferencesAreReadOnlyFromPackages) {
    Holder h;
    json::ReadContext ctx;
    // A null reference needs nothing to resolve against, so it reads even with a plain context. A
    // path does need a package's object tree, so the same field throws once it holds text.
    EXPECT_NO_THROW(json::ReadRecord(Holder::JsonFields(), json::Parse(R"({"area":null})"), &h, ctx));
    try {
        json::ReadRecord(Holder::JsonFields(), json::Parse(R"({"area":"Inside"})"), &h, ctx);
        ADD_FAILURE() << "read a reference outside a package";
    } catch (const json::JsonError& e) {
        EXPECT_EQ(e.Path(), "area");
        EXPECT_NE(std::string(e.what()).find("read only from the components of packages"), std::string::npos);
    }
}

}  // namespace
