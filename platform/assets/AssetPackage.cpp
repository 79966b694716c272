/*
 * Builds a package of textures, meshes, materials and object trees from an archive's JSON
 * manifest, then hands out copies of the objects and tracks them until unload. Loading takes two
 * passes: the first makes the assets, the objects and their components, and queues each component
 * in pending_; the second reads the queued fields, resolving names through the loader as the
 * current PackageAssetScope. A fault raises a PackageError that names the package and the place in
 * the manifest, and the half-built package dies with the loader. The finished package keeps its
 * lists in manifest order, and Unload empties them once, leaving copies alive or destroying them.
 */
#include "platform/assets/AssetPackage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/assets/AssetFields.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/GltfMesh.h"
#include "platform/assets/PackageRegistry.h"
#include "platform/core/Log.h"
#include "platform/json/JsonValue.h"
#include "platform/physics/Collider.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Shader.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {

using json::JsonError;
using json::ReadContext;
using json::Value;

// The one manifest format accepted. Run compares for equality, so a lower number is refused just
// as a higher one is.
constexpr int kFormat = 1;
// Bounds the recursion of ReadObject. A top-level object has depth 0 and the test is depth > 64,
// so a chain may have 65 levels before it fails.
constexpr int kMaxDepth = 64;
// Counted over the whole package, children included, not per top-level object.
constexpr std::size_t kMaxObjects = 100000;

// Gives a null pointer for an unknown name. The maps that use it are declared with std::less<>,
// which is what lets a string_view be looked up without first building a std::string.
template <class Map>
typename Map::mapped_type FindIn(const Map& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Turns the manifest and the files of an archive into a package.
class PackageLoader final : public PackageAssetScope {
public:
    // Keeps only a reference to the archive, so the archive must outlive the loader; the options
    // are copied.
    PackageLoader(const PackageArchive& archive, std::string address, const PackageLoadOptions& options)
        : archive_(archive),
          options_(options),
          package_(std::make_shared<AssetPackage>(AssetPackage::Key{}, std::move(address))) {}

    // Works once per loader, because the package is moved out at the end. The order matters:
    // textures come before materials, which refer to them, and all assets come before the
    // component fields that may name them.
    std::shared_ptr<AssetPackage> Run() {
        const auto* manifestBytes = archive_.Find(kPackageManifest);
        if (!manifestBytes) Fail("", "it holds no " + std::string(kPackageManifest));
        // Must stay alive and unchanged until the last ReadFields call, since the entries in
        // pending_ point into this tree.
        Value root;
        try {
            root = json::Parse(
                std::string_view(reinterpret_cast<const char*>(manifestBytes->data()), manifestBytes->size()));
        } catch (const JsonError& e) {
            Fail(std::string(kPackageManifest), e.what());
        }
        if (root.GetType() != Value::Type::Object) Fail(std::string(kPackageManifest), "expected an object");
        CheckKeys(root, {"format", "name", "textures", "meshes", "materials", "objects"}, "the manifest");
        // A manifest without a format key is read as the current format.
        if (const Value* f = root.Find("format")) {
            int format = Get<int>(*f, "format");
            if (format != kFormat)
                Fail("", "it is of format " + std::to_string(format) + ", this app reads format " +
                             std::to_string(kFormat));
        }

        // Makes this loader the scope for name lookups during the rest of Run, so it has to be in
        // place before the first material or component field is read.
        PackageAssetScope::Use scope(*this);
        ForEach(root, "textures", [&](const Value& v, const std::string& where) { ReadTexture(v, where); });
        ForEach(root, "meshes", [&](const Value& v, const std::string& where) { ReadMesh(v, where); });
        ForEach(root, "materials", [&](const Value& v, const std::string& where) { ReadMaterial(v, where); });
        ForEach(root, "objects", [&](const Value& v, const std::string& where) {
            // The null top tells ReadObject that this object is itself the root of a tree; the
            // empty parent path makes its own name the start of the path used in messages.
            auto top = ReadObject(v, where, "", 0, nullptr);
            package_->objects_.push_back(std::shared_ptr<GameObject>(top.release()));
        });
        // Fields are read once every object exists, so a reference may name an object
        // that comes later in the package.
        for (const auto& p : pending_) ReadFields(p);
        // Leaves package_ null. Fail reads the address through package_, so no step that can fail
        // may come after this.
        return std::move(package_);
    }

    // PackageAssetScope
    std::shared_ptr<Material> FindMaterial(std::string_view name) const override { return FindIn(materials_, name); }
    std::shared_ptr<Mesh> FindMesh(std::string_view name) const override { return FindIn(meshes_, name); }
    std::shared_ptr<Texture2D> FindTexture(std::string_view name) const override { return FindIn(textures_, name); }
    // Prefers a sprite made earlier, then falls back to the texture of that name and makes a
    // sprite covering all of it: a 64 by 32 texture gives Rect(0, 0, 64, 32). The result is
    // cached, so two fields naming the same texture share one sprite. A failed creation is not
    // cached and would be tried again.
    std::shared_ptr<Sprite> FindSprite(std::string_view name) const override {
        if (auto s = FindIn(sprites_, name)) return s;
        auto tex = FindTexture(name);
        if (!tex) return nullptr;
        auto sprite = Sprite::Create(
            tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())), {0.5f, 0.5f});
        if (sprite) {
            sprite->name = tex->name;
            sprites_.emplace(std::string(name), sprite);
        }
        return sprite;
    }
    GameObject* ReferenceRoot() const override { return referenceRoot_; }

private:
    // Puts the address in front of each message, as in: Package "ui": textures[0] "wood": unknown
    // wrap mode "Tile". An empty place is left out together with its colon.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        std::string text = "Package " + Quoted(package_->address()) + ": ";
        if (!where.empty()) text += where + ": ";
        throw PackageError(PackageError::Kind::Invalid, text + what);
    }

    // Reads v as a T through the record machinery, reporting faults at `where`.
    template <class T>
    T Get(const Value& v, const std::string& where) const {
        // T must be default constructible, and its Read fills this value in place.
        T out{};
        try {
            ReadContext ctx;
            json::JsonType<T>::Read(v, out, ctx);
        } catch (const JsonError& e) {
            const std::string& p = e.Path();
            // Joins the place with the path inside the value. A path starting with a bracket is
            // appended directly, so "meshes[0].triangles" and "[3]" give "meshes[0].triangles[3]",
            // while a path "x" gets a dot before it.
            Fail(p.empty() ? where : where + (p.front() == '[' ? "" : ".") + p, e.Detail());
        }
        return out;
    }
    // The fallback stands in for a missing key only. A key that is present with a null value still
    // goes through Get, unlike in ForEach and Properties, which treat null as absent.
    template <class T>
    T GetOr(const Value& obj, std::string_view key, const std::string& where, T fallback) const {
        const Value* v = obj.Find(key);
        return v ? Get<T>(*v, where + "." + std::string(key)) : fallback;
    }
    std::string Name(const Value& obj, const std::string& where) const {
        const Value* v = obj.Find("name");
        if (!v) Fail(where, "it has no name");
        auto name = Get<std::string>(*v, where + ".name");
        if (name.empty()) Fail(where, "its name is empty");
        return name;
    }

    // Does nothing unless the options are strict, so a lenient load passes over unknown keys in
    // silence. Case is ignored in the comparison.
    void CheckKeys(const Value& obj, std::initializer_list<std::string_view> known, const std::string& where) const {
        if (!options_.strict) return;
        for (const auto& key : obj.Keys()) {
            bool ok = std::any_of(known.begin(), known.end(),
                                  [&](std::string_view k) { return json::EqualsIgnoreCase(k, key); });
            if (!ok) Fail(where, "unknown key " + Quoted(key));
        }
    }

    // Calls each with every item and its place, such as "textures[2]". A missing or null list
    // counts as empty, while any other non-array fails. Items are checked to be objects here, so
    // the readers can look up keys at once.
    template <class F>
    void ForEach(const Value& root, std::string_view key, F&& each) {
        const Value* list = root.Find(key);
        if (!list || list->IsNull()) return;
        if (list->GetType() != Value::Type::Array)
            Fail(std::string(key), "expected an array, got " + std::string(list->TypeName()));
        for (std::size_t i = 0; i < list->Items().size(); ++i) {
            std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            const Value& item = list->Items()[i];
            if (item.GetType() != Value::Type::Object)
                Fail(where, "expected an object, got " + std::string(item.TypeName()));
            each(item, where);
        }
    }

    // Returns a reference to bytes held by the archive, not a copy. The name is checked before the
    // lookup, and both a refused name and a missing entry end the load.
    const std::vector<std::uint8_t>& File(const Value& obj, const std::string& where) const {
        auto file = GetOr<std::string>(obj, "file", where, "");
        if (!IsSafeEntryName(file))
            Fail(where, "the file name " + Quoted(file) + " is not a plain path inside the package");
        const auto* bytes = archive_.Find(file);
        if (!bytes) Fail(where, "the package holds no file " + Quoted(file));
        return *bytes;
    }

    // Files an asset twice: in the map, which serves lookups by name while loading, and in the
    // package's list, which keeps manifest order. Both share one object. Duplicates are refused
    // within one kind only, so a texture and a mesh may share a name.
    template <class Map, class T>
    void Put(Map& map, std::vector<std::shared_ptr<T>>& list, std::string name, std::shared_ptr<T> asset,
             const std::string& where, const char* kind) {
        if (map.count(name)) Fail(where, "a second " + std::string(kind) + " named " + Quoted(name));
        list.push_back(asset);
        // The moves come last because the name is still needed for the duplicate check and its
        // message, and the asset for the list.
        map.emplace(std::move(name), std::move(asset));
    }

    void ReadTexture(const Value& v, const std::string& w) {
        CheckKeys(v, {"name", "file", "wrapMode", "filterMode", "anisoLevel"}, w);
        std::string name = Name(v, w);
        // From here on messages carry both index and name, for example: textures[0] "wood". Before
        // the name is read, only the index is available.
        std::string where = w + " " + Quoted(name);
        const auto& bytes = File(v, where);
        std::string why;
        auto image = image::Decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()), &why);
        if (!image) Fail(where, "not a readable PNG or JPEG picture (" + why + ")");
        // JPEG has no alpha channel, hence RGB24 for it and RGBA32 for the other case. The size is
        // set here, before the decoded pixels are moved in.
        auto tex = Texture2D::Create(image->width, image->height,
                                     image->isJpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32, false);
        tex->mutablePixels32() = std::move(image->pixels);
        tex->name = name;
        auto wrap = GetOr<std::string>(v, "wrapMode", where, "Repeat");
        if (wrap == "Repeat")
            tex->wrapMode = TextureWrapMode::Repeat;
        else if (wrap == "Clamp")
            tex->wrapMode = TextureWrapMode::Clamp;
        else if (wrap == "Mirror")
            tex->wrapMode = TextureWrapMode::Mirror;
        else
            Fail(where, "unknown wrap mode " + Quoted(wrap));
        auto filter = GetOr<std::string>(v, "filterMode", where, "Bilinear");
        if (filter == "Point")
            tex->filterMode = FilterMode::Point;
        else if (filter == "Bilinear")
            tex->filterMode = FilterMode::Bilinear;
        else if (filter == "Trilinear")
            tex->filterMode = FilterMode::Trilinear;
        else
            Fail(where, "unknown filter mode " + Quoted(filter));
        tex->anisoLevel = GetOr<int>(v, "anisoLevel", where, 1);
        // Comes last, so a texture with a bad setting is never filed under its name.
        Put(textures_, package_->textures_, name, tex, where, "texture");
    }

    void ReadMesh(const Value& v, const std::string& w) {
        CheckKeys(v, {"name", "file", "mesh", "vertices", "normals", "uv", "tangents", "triangles", "submeshes"}, w);
        std::string name = Name(v, w);
        std::string where = w + " " + Quoted(name);
        std::shared_ptr<Mesh> mesh;
        // The presence of the file key alone decides the source. Without it the mesh must come
        // from the arrays in the manifest, which InlineMesh checks.
        if (v.Find("file")) {
            if (v.Find("vertices")) Fail(where, "a mesh comes from a file or from arrays, not both");
            const auto& bytes = File(v, where);
            std::string why;
            mesh = gltf::ReadMesh(std::span<const std::uint8_t>(bytes.data(), bytes.size()),
                                  GetOr<std::string>(v, "mesh", where, ""), &why);
            if (!mesh) Fail(where, why);
        } else {
            mesh = InlineMesh(v, where);
        }
        // The manifest's name replaces whatever name the mesh got from its source, because
        // AssetPackage::FindMesh compares this field.
        mesh->name = name;
        Put(meshes_, package_->meshes_, name, mesh, where, "mesh");
    }

    // Cuts a flat number list into vectors of N components. With N = 2, six numbers give three
    // vectors, and component 1 of vector 2 is flat[2 * 2 + 1], the last number. A missing key
    // gives an empty result, which InlineMesh takes as "not supplied".
    template <class V, int N>
    std::vector<V> Tuples(const Value& obj, std::string_view key, const std::string& where) const {
        auto flat = GetOr<std::vector<float>>(obj, key, where, {});
        if (flat.size() % N != 0)
            Fail(where + "." + std::string(key), "expected a multiple of " + std::to_string(N) + " numbers");
        // Checked before the output is allocated, so the limit also bounds that second copy of the
        // data.
        if (flat.size() / N > static_cast<std::size_t>(gltf::kMaxVertices))
            Fail(where, "the mesh has too many vertices");
        std::vector<V> out(flat.size() / N);
        for (std::size_t i = 0; i < out.size(); ++i)
            for (int k = 0; k < N; ++k) {
                float f = flat[i * N + static_cast<std::size_t>(k)];
                if (!std::isfinite(f)) Fail(where + "." + std::string(key), "expected finite numbers");
                out[i][k] = f;
            }
        return out;
    }

    // Validates all arrays first and creates the mesh only afterwards. The checks rely on
    // vertices.size(), so they have to run before the vertices are moved into the mesh.
    std::shared_ptr<Mesh> InlineMesh(const Value& v, const std::string& where) const {
        if (!v.Find("vertices")) Fail(where, "a mesh needs a file or vertices");
        auto vertices = Tuples<Vector3, 3>(v, "vertices", where);
        auto normals = Tuples<Vector3, 3>(v, "normals", where);
        auto uv = Tuples<Vector2, 2>(v, "uv", where);
        auto tangents = Tuples<Vector4, 4>(v, "tangents", where);
        // An empty list passes, since normals, uv and tangents are optional. One that is supplied
        // must match the vertex count: four vertices need four uv pairs, that is eight numbers.
        auto sameCount = [&](std::size_t n, const char* key) {
            if (n && n != vertices.size()) Fail(where + "." + key, "expected one entry per vertex");
        };
        sameCount(normals.size(), "normals");
        sameCount(uv.size(), "uv");
        sameCount(tangents.size(), "tangents");
        std::vector<std::vector<int>> submeshes;
        if (v.Find("submeshes")) {
            if (v.Find("triangles")) Fail(where, "give triangles or submeshes, not both");
            submeshes = GetOr<std::vector<std::vector<int>>>(v, "submeshes", where, {});
        } else {
            // A plain triangle list becomes the only submesh, so the code below handles one form.
            // If the key is missing too, the mesh gets one submesh without triangles.
            submeshes.push_back(GetOr<std::vector<int>>(v, "triangles", where, {}));
        }
        // Reached only by a submeshes key holding an empty array, since the other branch adds one
        // list.
        if (submeshes.empty()) Fail(where + ".submeshes", "expected at least one list");
        std::size_t indices = 0;
        for (const auto& tris : submeshes) {
            indices += tris.size();
            if (tris.size() % 3 != 0) Fail(where, "a triangle list's length is not a multiple of 3");
            // With four vertices the valid indices are 0 to 3. The sign is tested first because a
            // negative int cast to size_t would turn into a huge number.
            for (int i : tris)
                if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
                    Fail(where,
                         "a triangle refers to vertex " + std::to_string(i) + " of " + std::to_string(vertices.size()));
        }
        if (indices > static_cast<std::size_t>(gltf::kMaxIndices)) Fail(where, "the mesh has too many triangles");
        auto mesh = Mesh::Create();
        bool recalc = normals.empty();
        mesh->SetVertices(std::move(vertices));
        if (!recalc) mesh->SetNormals(std::move(normals));
        if (!uv.empty()) mesh->SetUVs(std::move(uv));
        if (!tangents.empty()) mesh->SetTangents(std::move(tangents));
        // Set before the loop so that every submesh index passed to SetTriangles is within the
        // count.
        mesh->SetSubMeshCount(static_cast<int>(submeshes.size()));
        for (std::size_t i = 0; i < submeshes.size(); ++i)
            mesh->SetTriangles(std::move(submeshes[i]), static_cast<int>(i));
        // Has to follow SetTriangles: normals are worked out from the triangles, which the mesh
        // does not have until then.
        if (recalc) mesh->RecalculateNormals();
        return mesh;
    }

    // Reads each value of an object as a T and passes it to set with its key. Keys() and Items()
    // run in parallel, so index i names and holds the same entry. A missing or null object sets
    // nothing.
    template <class T, class F>
    void Properties(const Value& v, std::string_view key, const std::string& where, F&& set) const {
        const Value* props = v.Find(key);
        if (!props || props->IsNull()) return;
        std::string at = where + "." + std::string(key);
        if (props->GetType() != Value::Type::Object)
            Fail(at, "expected an object, got " + std::string(props->TypeName()));
        for (std::size_t i = 0; i < props->Keys().size(); ++i)
            set(props->Keys()[i], Get<T>(props->Items()[i], at + "." + props->Keys()[i]));
    }

    void ReadMaterial(const Value& v, const std::string& w) {
        CheckKeys(
            v,
            {"name", "shader", "color", "renderQueue", "textures", "floats", "ints", "colors", "vectors", "keywords"},
            w);
        std::string name = Name(v, w);
        std::string where = w + " " + Quoted(name);
        auto shaderName = GetOr<std::string>(v, "shader", where, "Standard");
        auto shader = Shader::Find(shaderName);
        if (!shader) {
            // An unknown shader ends a strict load. Otherwise it is logged and the material is
            // still made with the error shader, so objects naming this material can still find it.
            if (options_.strict) Fail(where, "unknown shader " + Quoted(shaderName));
            Log::Warning("Package " + Quoted(package_->address()) + ": " + where + ": unknown shader " +
                         Quoted(shaderName) + ", drawn with the error shader");
            shader = Shader::ErrorShader();
        }
        auto mat = Material::Create(shader);
        mat->name = name;
        if (const Value* c = v.Find("color")) mat->SetColor(Get<Color>(*c, where + ".color"));
        Properties<float>(v, "floats", where, [&](const std::string& k, float f) { mat->SetFloat(k, f); });
        Properties<int>(v, "ints", where, [&](const std::string& k, int i) { mat->SetInt(k, i); });
        Properties<Color>(v, "colors", where, [&](const std::string& k, Color c) { mat->SetColor(k, c); });
        Properties<Vector4>(v, "vectors", where, [&](const std::string& k, Vector4 x) { mat->SetVector(k, x); });
        if (const Value* t = v.Find("textures"); t && !t->IsNull()) {
            std::string at = where + ".textures";
            if (t->GetType() != Value::Type::Object) Fail(at, "expected an object, got " + std::string(t->TypeName()));
            for (std::size_t i = 0; i < t->Keys().size(); ++i) {
                const std::string& prop = t->Keys()[i];
                const Value& slot = t->Items()[i];
                std::string sat = at + "." + prop;
                if (slot.GetType() != Value::Type::Object)
                    Fail(sat, "expected an object, got " + std::string(slot.TypeName()));
                CheckKeys(slot, {"texture", "scale", "offset"}, sat);
                // A null or missing texture leaves the slot's texture alone, but the scale and
                // offset below still apply to that property.
                if (const Value* tex = slot.Find("texture"); tex && !tex->IsNull())
                    mat->SetTexture(prop, Get<std::shared_ptr<Texture2D>>(*tex, sat + ".texture"));
                if (const Value* s = slot.Find("scale")) mat->SetTextureScale(prop, Get<Vector2>(*s, sat + ".scale"));
                if (const Value* o = slot.Find("offset"))
                    mat->SetTextureOffset(prop, Get<Vector2>(*o, sat + ".offset"));
            }
        }
        if (const Value* k = v.Find("keywords"))
            mat->SetShaderKeywords(Get<std::vector<std::string>>(*k, where + ".keywords"));
        // Set only when given, so the material otherwise keeps the queue it already has.
        if (const Value* q = v.Find("renderQueue")) mat->SetRenderQueue(Get<int>(*q, where + ".renderQueue"));
        Put(materials_, package_->materials_, name, mat, where, "material");
    }

    // Keys that are missing leave the matching part of the transform untouched. Euler angles and a
    // quaternion are two ways to give the same rotation, so having both is an error rather than a
    // matter of order.
    void ReadTransform(const Value& v, Transform& t, const std::string& where) const {
        if (v.GetType() != Value::Type::Object) Fail(where, "expected an object, got " + std::string(v.TypeName()));
        CheckKeys(v, {"position", "euler", "rotation", "scale"}, where);
        if (const Value* p = v.Find("position")) t.SetLocalPosition(Get<Vector3>(*p, where + ".position"));
        const Value* e = v.Find("euler");
        const Value* q = v.Find("rotation");
        if (e && q) Fail(where, "give euler or rotation, not both");
        if (e) t.SetLocalRotation(Quaternion::Euler(Get<Vector3>(*e, where + ".euler")));
        if (q) {
            Quaternion r = Get<Quaternion>(*q, where + ".rotation");
            // The squared length is compared, so 1e-12 stands for a length of about 1e-6. Such a
            // value cannot be normalized meaningfully. Longer ones are scaled to unit length: (0,
            // 0, 2, 2) becomes about (0, 0, 0.707, 0.707), a quarter turn about z.
            if (r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w < 1e-12f)
                Fail(where + ".rotation", "a zero quaternion is no rotation");
            t.SetLocalRotation(r.normalized());
        }
        if (const Value* s = v.Find("scale")) t.SetLocalScale(Get<Vector3>(*s, where + ".scale"));
    }

    // Builds an object and, by recursion, its children, handing ownership to the caller. Each call
    // adds its own components before descending, so pending_ holds a parent's components ahead of
    // those of its children. The path, such as "Car/Wheel", is used in messages only.
    std::unique_ptr<GameObject> ReadObject(const Value& v, const std::string& where, const std::string& parentPath,
                                           int depth, GameObject* top) {
        if (depth > kMaxDepth) Fail(where, "objects are nested too deeply");
        // Counts before comparing, so object 100000 is accepted and the next one fails.
        if (++objectCount_ > kMaxObjects) Fail(where, "the package holds too many objects");
        CheckKeys(v, {"name", "tag", "layer", "active", "transform", "components", "children"}, where);
        std::string name = GetOr<std::string>(v, "name", where, "GameObject");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string at = "object " + Quoted(path);
        auto g = GameObject::CreateDetached(name);
        // The root of a tree is its own top. Children receive the same pointer, and it ends up in
        // each Pending entry as the root for references.
        if (!top) top = g.get();
        g->SetTag(GetOr<std::string>(v, "tag", at, "Untagged"));
        int layer = GetOr<int>(v, "layer", at, 0);
        if (layer < 0 || layer > 31) Fail(at, "layer " + std::to_string(layer) + " is not in 0..31");
        g->SetLayer(layer);
        g->SetActive(GetOr<bool>(v, "active", at, true));
        // Runs before the components, so a RectTransform added below takes over the pose that was
        // read here.
        if (const Value* t = v.Find("transform")) ReadTransform(*t, *g->transform(), at + ", transform");

        if (const Value* list = v.Find("components"); list && !list->IsNull()) {
            if (list->GetType() != Value::Type::Array) Fail(at, "components: expected an array");
            for (std::size_t i = 0; i < list->Items().size(); ++i) AddComponent(list->Items()[i], *g, *top, at, i);
        }
        if (const Value* list = v.Find("children"); list && !list->IsNull()) {
            if (list->GetType() != Value::Type::Array) Fail(at, "children: expected an array");
            for (std::size_t i = 0; i < list->Items().size(); ++i) {
                const Value& child = list->Items()[i];
                std::string cwhere = at + ", children[" + std::to_string(i) + "]";
                if (child.GetType() != Value::Type::Object) Fail(cwhere, "expected an object");
                // The parent takes over the child. The raw pointers already queued in pending_
                // stay valid, as ownership moves but the object does not.
                g->AddDetachedChild(ReadObject(child, cwhere, path, depth + 1, top));
            }
        }
        return g;
    }

    // A component waiting for its fields.
    struct Pending {
        // Not owned: the component belongs to its object, which the package's tree keeps alive
        // during the load.
        Component* component;
        const ComponentRegistry::Entry* entry;
        const Value* source;  // the component's entry in the manifest
        // Null when the entry has no fields or a null value there. The component then keeps its
        // defaults, but ReadFields still fits and enables it.
        const Value* fields;
        // Root of the tree the component is in, published as referenceRoot_ while its fields are
        // read.
        GameObject* top;
        std::string where;
    };

    // Makes the component now; its fields are read once every object exists.
    void AddComponent(const Value& c, GameObject& g, GameObject& top, const std::string& at, std::size_t index) {
        std::string where = at + ", components[" + std::to_string(index) + "]";
        if (c.GetType() != Value::Type::Object) Fail(where, "expected an object");
        CheckKeys(c, {"type", "enabled", "fields"}, where);
        const Value* type = c.Find("type");
        if (!type) Fail(where, "it has no type");
        // Once the type is known, messages name the component by type instead of by index.
        auto typeName = Get<std::string>(*type, where + ".type");
        where = at + ", component " + Quoted(typeName);
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
        if (!entry) Fail(where, "the component type " + Quoted(typeName) + " is not registered");
        const Value* fields = c.Find("fields");
        if (fields && !fields->IsNull() && fields->GetType() != Value::Type::Object)
            Fail(where, "fields: expected an object, got " + std::string(fields->TypeName()));
        if (fields && options_.strict)
            for (const auto& key : fields->Keys())
                if (!entry->KnowsField(key)) Fail(where, "unknown field " + Quoted(key));
        // Makes an instance before the kind is known, because its dynamic type decides the branch
        // below. For a RectTransform the instance serves only that test and is dropped; the
        // component used is the one EnsureRectTransform puts on the object.
        auto made = entry->create();
        if (!made) Fail(where, "the component type " + Quoted(typeName) + " made nothing");
        Component* comp;
        if (const Component& m = *made; dynamic_cast<const Transform*>(&m)) {
            // The object's transform turns into a rect, keeping its pose.
            if (typeid(m) != typeid(RectTransform))
                Fail(where, "only a RectTransform may take the place of an object's transform");
            if (GetRectTransform(&g)) Fail(where, "the object has a RectTransform already");
            comp = EnsureRectTransform(&g);
        } else {
            comp = g.AddComponentInstance(std::move(made));
        }
        // Queues the component even without fields, because ReadFields also applies the enabled
        // flag and the fitting.
        pending_.push_back({comp, entry, &c, fields && !fields->IsNull() ? fields : nullptr, &top, where});
    }

    // Second pass for one component: fields, then fitting to the mesh, then the enabled flag. It
    // runs after the whole object list is built. On a throw referenceRoot_ is left set, which does
    // no harm as the exception ends the load.
    void ReadFields(const Pending& p) {
        referenceRoot_ = p.top;
        if (p.fields) {
            try {
                ReadContext ctx;
                p.entry->read(*p.component, *p.fields, ctx);
            } catch (const JsonError& e) {
                // Names the field when the error carries a path; an error about the fields as a
                // whole has none.
                Fail(p.where, (e.Path().empty() ? std::string() : "field " + Quoted(e.Path()) + ": ") + e.Detail());
            } catch (const PackageError&) {
                // Passed on unchanged, since its message already names the package. This handler
                // has to stand before the one for std::exception, which would wrap that message a
                // second time.
                throw;
            } catch (const std::exception& e) {  // a reader of the application's that gave up
                Fail(p.where, e.what());
            }
        }
        referenceRoot_ = nullptr;
        FitToMesh(*p.component, p.fields);
        // Transforms are left out, as they are not switched on or off. Others default to enabled,
        // and the flag is applied only after the fields are in place.
        if (!dynamic_cast<Transform*>(p.component))
            p.component->SetEnabled(GetOr<bool>(*p.source, "enabled", p.where, true));
    }

    // A collider given no shape takes the object's mesh, as it would when added to the
    // object in an editor (copies of a template never fit themselves).
    static void FitToMesh(Component& c, const Value* fields) {
        // Tests for the key and not its value, so a key set to null counts as given. A box is
        // fitted only when both center and size are missing; giving just one leaves the other at
        // the component's own value.
        auto given = [&](std::string_view key) { return fields && fields->Find(key); };
        const auto* filter = c.gameObject()->GetComponent<MeshFilter>();
        // The conditional yields a temporary, whose life the const reference extends to the end of
        // the function.
        const auto& mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh) return;
        if (auto* box = dynamic_cast<BoxCollider*>(&c); box && !given("center") && !given("size")) {
            box->SetCenter(mesh->bounds().center);
            box->SetSize(mesh->bounds().size());
        } else if (auto* mc = dynamic_cast<MeshCollider*>(&c); mc && !given("mesh")) {
            mc->SetSharedMesh(mesh);
        }
    }

    const PackageArchive& archive_;
    PackageLoadOptions options_;
    std::shared_ptr<AssetPackage> package_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    // Mutable because FindSprite is const yet fills this cache. These sprites are not handed to
    // the package; they outlive the loader only through whoever took them.
    mutable std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::vector<Pending> pending_;
    // Non-null only while ReadFields reads a component's fields.
    GameObject* referenceRoot_ = nullptr;
    std::size_t objectCount_ = 0;
};

// ---- AssetPackage ----

AssetPackage::AssetPackage(Key, std::string address) : address_(std::move(address)) {}

AssetPackage::~AssetPackage() = default;

std::shared_ptr<AssetPackage> AssetPackage::Read(const PackageArchive& archive, std::string address,
                                                 const PackageLoadOptions& options) {
    return PackageLoader(archive, std::move(address), options).Run();
}

std::shared_ptr<AssetPackage> AssetPackage::Read(std::span<const std::uint8_t> bytes, std::string address,
                                                 const PackageLoadOptions& options) {
    PackageArchive archive;
    try {
        archive = PackageArchive::Read(bytes);
    } catch (const PackageError& e) {
        // Keeps the kind of the archive's error and adds the address, which the archive reader was
        // not given.
        throw PackageError(e.kind(), "Package " + Quoted(address) + " is damaged: " + e.what());
    }
    // The address is moved only here, because the handler above still needs it when reading fails.
    return Read(archive, std::move(address), options);
}

// Turns a PackageError into a null result. The two outputs are optional and written only on
// failure; on success they keep their old values. Other exceptions, such as std::bad_alloc, pass
// through.
std::shared_ptr<AssetPackage> AssetPackage::TryRead(std::span<const std::uint8_t> bytes, std::string address,
                                                    std::string* error, PackageError::Kind* kind) {
    try {
        return Read(bytes, std::move(address));
    } catch (const PackageError& e) {
        if (error) *error = e.what();
        if (kind) *kind = e.kind();
    }
    return nullptr;
}

// Searches top-level objects only, not their children. Loading does not refuse duplicate object
// names, so the first in manifest order wins. The package keeps ownership of the returned object.
GameObject* AssetPackage::FindObject(std::string_view name) const {
    for (const auto& g : objects_)
        if (g->name() == name) return g.get();
    return nullptr;
}

// Compares the material's present name, so renaming it after loading changes what is found here.
// After Unload the list is empty and the result is null, as with the other lookups.
std::shared_ptr<Material> AssetPackage::FindMaterial(std::string_view name) const {
    for (const auto& m : materials_)
        if (m->name == name) return m;
    return nullptr;
}

std::shared_ptr<Mesh> AssetPackage::FindMesh(std::string_view name) const {
    for (const auto& m : meshes_)
        if (m->name == name) return m;
    return nullptr;
}

std::shared_ptr<Texture2D> AssetPackage::FindTexture(std::string_view name) const {
    for (const auto& t : textures_)
        if (t->name == name) return t;
    return nullptr;
}

// Climbs to the root first, so any object inside one of the package's trees counts, not just the
// top ones.
bool AssetPackage::Owns(const GameObject& g) const {
    const GameObject* root = &g;
    while (root->parent()) root = root->parent();
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == root; });
}

// Drops references to copies that are gone before adding the new one, which keeps the list from
// growing with every short-lived copy. A null copy is passed through untracked.
GameObject* AssetPackage::Track(GameObject* copy) {
    if (!copy) return nullptr;
    std::erase_if(instances_, [](const Ref<GameObject>& r) { return !r; });
    instances_.emplace_back(copy);
    return copy;
}

// Returns null once the package is unloaded or when the original is not one of its objects. The
// platform:: prefix is needed because this member's name hides the free function.
GameObject* AssetPackage::Instantiate(const GameObject& original) {
    return loaded_ && Owns(original) ? Track(platform::Instantiate(original)) : nullptr;
}

GameObject* AssetPackage::Instantiate(const GameObject& original, Transform* parent, bool worldSpace) {
    return loaded_ && Owns(original) ? Track(platform::Instantiate(original, parent, worldSpace)) : nullptr;
}

GameObject* AssetPackage::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                      Transform* parent) {
    return loaded_ && Owns(original) ? Track(platform::Instantiate(original, position, rotation, parent)) : nullptr;
}

// A snapshot of the copies still alive; references that have gone null are left out.
std::vector<GameObject*> AssetPackage::instances() const {
    std::vector<GameObject*> out;
    for (const auto& r : instances_)
        if (GameObject* g = r.get()) out.push_back(g);
    return out;
}

void AssetPackage::Unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    // Cleared before anything else, so a second Unload returns at once and Instantiate refuses
    // from this point on.
    loaded_ = false;
    auto registry = registry_.lock();
    // The registry may hold the last reference to this package: keep it until the end.
    std::shared_ptr<AssetPackage> self;
    if (registry) {
        auto it = registry->loaded.find(address_);
        // The address may by now belong to another package, so the entry is removed only if it is
        // this one. It is moved into self before the erase; otherwise dropping the last reference
        // would destroy this object in the middle of the function.
        if (it != registry->loaded.end() && it->second.get() == this) {
            self = std::move(it->second);
            registry->loaded.erase(it);
        }
    }
    if (unloadAllLoadedObjects) {
        for (const auto& r : instances_)
            if (GameObject* g = r.get(); g && !g->IsDestroyRequested()) Object::Destroy(g);
        objects_.clear();
    } else if (registry) {
        // The originals outlive the package in the registry's loose list. Copies stay alive too,
        // but the package no longer tracks them.
        for (auto& g : objects_) registry->loose.push_back(std::move(g));
        objects_.clear();
    } else {
        objects_.clear();
    }
    instances_.clear();
    // Drops only the package's own shares. Assets that are still held elsewhere through a
    // shared_ptr live on.
    materials_.clear();
    meshes_.clear();
    textures_.clear();
}

}  // namespace platform
