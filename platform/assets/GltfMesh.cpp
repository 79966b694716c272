/*
 * Converts between the binary form of glTF and the engine's Mesh, with tinygltf handling the
 * container and its JSON. On the way in, ReadMesh parses the bytes with file access and picture
 * decoding switched off, then pulls each primitive's attributes and indices through Reader, which
 * checks ranges before a pointer is formed. The converted values gather in local lists, and a Mesh
 * is created only after every primitive has passed, so a failure never yields a half-filled one.
 * On the way out, WriteMesh packs everything into a single buffer and applies the same axis,
 * winding and texture changes, which are their own inverse.
 */
#include "platform/assets/GltfMesh.h"

#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

namespace platform::gltf {

namespace {

// Nothing outside the file is ever opened: a .glb inside a package naming
// "../../secret" as its buffer must not reach the file system.
bool NoFileExists(const std::string&, void*) { return false; }
// Returns the path as it came, so nothing is looked up in the environment or the home folder.
std::string SameFilePath(const std::string& path, void*) { return path; }
// Returning false makes a load that needs an outside file fail, and the text added to err ends up
// in the message ReadMesh reports.
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "external file \"" + path + "\" is not read";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "files are not written";
    return false;
}
// Pictures are not part of a mesh: they are skipped, not decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True tells the loader that the picture was dealt with; false would make a file with pictures
    // fail to load although its meshes are readable.
    return true;
}

// Typed access to the accessors of one loaded model. Floats and Indices both go through Locate, so
// the bounds checks live in one place. It holds references only, so the model and the error string
// must outlive it.
struct Reader {
    const tinygltf::Model& model;
    std::string& error;

    // Returns false so that a check can record its reason and leave in one statement. The text
    // replaces whatever error held before.
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }

    // Where an accessor's elements lie: checked against its view and buffer.
    bool Locate(int index, int type, std::initializer_list<int> componentTypes, int maxCount,
                const unsigned char*& data, std::size_t& stride, std::size_t& count, int& componentType) {
        // Indices in the file are signed and may be negative; testing the sign first keeps the
        // cast from turning -1 into a huge number.
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
            return Fail("an accessor index is out of range");
        const auto& acc = model.accessors[static_cast<std::size_t>(index)];
        if (acc.sparse.isSparse) return Fail("sparse accessors are not supported");
        if (acc.type != type) return Fail("an accessor has the wrong element type");
        bool typeOk = false;
        // Integer attributes, such as normalized bytes, are refused here because Floats copies the
        // raw bytes as floats without converting them.
        for (int t : componentTypes) typeOk = typeOk || acc.componentType == t;
        if (!typeOk) return Fail("an accessor has an unsupported component type");
        // Checked before the caller sizes its output by count, so a small file cannot ask for a
        // huge allocation. It also keeps the multiplication by stride further down within 64 bits
        // for ordinary strides.
        if (acc.count > static_cast<std::size_t>(maxCount)) return Fail("an accessor holds too many elements");
        componentType = acc.componentType;
        count = acc.count;
        // An empty accessor needs no view. The null pointer is never read, because the callers'
        // loops run count times.
        if (count == 0) {
            data = nullptr;
            stride = 0;
            return true;
        }
        if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model.bufferViews.size())
            return Fail("an accessor has no buffer view");
        const auto& view = model.bufferViews[static_cast<std::size_t>(acc.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
            return Fail("a buffer view has no buffer");
        const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // The tinygltf constants for VEC2, VEC3 and VEC4 equal their component counts, while
        // SCALAR has a value of its own and must be mapped to 1.
        int components = type == TINYGLTF_TYPE_SCALAR ? 1 : type;
        int componentBytes = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
        if (componentBytes <= 0) return Fail("an accessor has an unsupported component type");
        std::uint64_t elementBytes =
            static_cast<std::uint64_t>(components) * static_cast<std::uint64_t>(componentBytes);
        // A byteStride of 0 means the elements are tightly packed. Interleaved data gives a larger
        // one: position and normal together have a stride of 24 while a position takes 12.
        stride = view.byteStride ? view.byteStride : elementBytes;
        if (stride < elementBytes) return Fail("a buffer view's stride is smaller than its elements");
        std::uint64_t viewEnd = static_cast<std::uint64_t>(view.byteOffset) + view.byteLength;
        if (viewEnd > buffer.size()) return Fail("a buffer view reaches past its buffer");
        std::uint64_t start = static_cast<std::uint64_t>(view.byteOffset) + acc.byteOffset;
        // The last element needs only its own bytes, not a whole stride. With start 12, stride 24,
        // count 3 and 12-byte elements the end is 12 + 48 + 12 = 72; using count * stride would
        // refuse a valid interleaved view.
        std::uint64_t end = start + static_cast<std::uint64_t>(stride) * (count - 1) + elementBytes;
        if (end > viewEnd) return Fail("an accessor reaches past its buffer view");
        data = buffer.data() + start;
        return true;
    }

    // Reads an accessor of N floats per element into out, one array per element. On failure out
    // may already be partly filled, so callers must drop it.
    template <int N>
    bool Floats(int index, std::vector<std::array<float, N>>& out) {
        const unsigned char* data;
        std::size_t stride, count;
        int ct;
        // Passing N as the type works because the vector type constants equal their component
        // counts; N = 1 needs the scalar constant instead.
        int type = N == 1 ? TINYGLTF_TYPE_SCALAR : N;
        if (!Locate(index, type, {TINYGLTF_COMPONENT_TYPE_FLOAT}, kMaxVertices, data, stride, count, ct)) return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Copied with memcpy because stride and offset come from the file and the address may
            // not be aligned for a float.
            std::memcpy(out[i].data(), data + i * stride, sizeof(float) * N);
            for (float f : out[i])
                if (!std::isfinite(f)) return Fail("an attribute holds a value that is not a finite number");
        }
        return true;
    }

    // Widens 8-, 16- or 32-bit indices to 32 bits. The values are not compared with a vertex count
    // here; ReadMesh does that, since only it knows how many vertices the primitive has.
    bool Indices(int index, std::vector<std::uint32_t>& out) {
        const unsigned char* data;
        std::size_t stride, count;
        int ct;
        if (!Locate(index, TINYGLTF_TYPE_SCALAR,
                    {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                    kMaxIndices, data, stride, count, ct))
            return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = data + i * stride;
            if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                out[i] = *p;
            } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                out[i] = v;
            } else {
                std::memcpy(&out[i], p, 4);
            }
        }
        return true;
    }
};

// Gives the accessor index, or -1 when the attribute is absent. ReadMesh uses that -1 both as the
// absence test and as part of its sharing key.
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

// Loads the file, picks the mesh, converts each primitive and then fills the Mesh. Each failure
// returns null through the fail lambda, which writes the reason only when the caller passed an
// error pointer.
std::shared_ptr<Mesh> ReadMesh(std::span<const std::uint8_t> glb, const std::string& meshName, std::string* error) {
    std::string err;
    auto fail = [&](std::string why) -> std::shared_ptr<Mesh> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The loader takes the length as unsigned int, so a larger size would be cut short by the cast
    // below.
    if (glb.size() > std::numeric_limits<unsigned int>::max()) return fail("the glTF file is too large");

    tinygltf::TinyGLTF loader;
    // The callbacks must be in place before loading, because the loader resolves buffers and
    // pictures while it parses.
    loader.SetFsCallbacks({&NoFileExists, &SameFilePath, &NoFileRead, &NoFileWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, glb.data(), static_cast<unsigned int>(glb.size()), ""))
        return fail("not a readable glTF binary (" + (err.empty() ? std::string("unknown fault") : err) + ")");
    if (model.meshes.empty()) return fail("the glTF file holds no mesh");

    // The default choice when no name is given. With a name the loop runs to the end, so among
    // meshes of the same name the last one is taken.
    const tinygltf::Mesh* source = &model.meshes.front();
    if (!meshName.empty()) {
        source = nullptr;
        for (const auto& m : model.meshes)
            if (m.name == meshName) source = &m;
        if (!source) return fail("the glTF file holds no mesh named \"" + meshName + "\"");
    }

    Reader r{model, err};
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv;
    std::vector<std::vector<int>> submeshes;
    // Each flag stays true only if every primitive has that attribute. If one of two primitives
    // lacks normals, the whole mesh is built without them.
    bool withNormals = true, withTangents = true, withUv = true;
    // Primitives that share their attributes share their vertices.
    std::map<std::tuple<int, int, int, int>, int> baseOf;

    for (const auto& prim : source->primitives) {
        // A mode of -1 means the file gave none, and glTF's default is triangles.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
            return fail("only triangle primitives are supported");
        int pos = Attribute(prim, "POSITION");
        if (pos < 0) return fail("a primitive has no positions");
        int nrm = Attribute(prim, "NORMAL"), tan = Attribute(prim, "TANGENT"), tex = Attribute(prim, "TEXCOORD_0");
        // All four accessors must match for vertices to be shared. Two primitives with the same
        // positions but different normals get separate vertices, since a vertex here has one
        // normal.
        auto key = std::make_tuple(pos, nrm, tan, tex);
        int base;
        std::size_t primVertices;
        if (auto it = baseOf.find(key); it != baseOf.end()) {
            base = it->second;
            // These positions were already read and checked when the key was first stored, so the
            // accessor lookup needs no second range test.
            primVertices = model.accessors[static_cast<std::size_t>(pos)].count;
        } else {
            std::vector<std::array<float, 3>> p3, n3;
            std::vector<std::array<float, 4>> t4;
            std::vector<std::array<float, 2>> uv2;
            if (!r.Floats<3>(pos, p3)) return fail(err);
            primVertices = p3.size();
            // Floats limits one accessor; this limits the sum over all primitives. It also keeps
            // the vertex numbers within int, which base and the triangle lists use.
            if (vertices.size() + primVertices > static_cast<std::size_t>(kMaxVertices))
                return fail("the mesh has too many vertices");
            if (nrm >= 0 && !r.Floats<3>(nrm, n3)) return fail(err);
            if (tan >= 0 && !r.Floats<4>(tan, t4)) return fail(err);
            if (tex >= 0 && !r.Floats<2>(tex, uv2)) return fail(err);
            // The copy loop below indexes all the lists with the same i, so a shorter attribute
            // would be read past its end.
            if ((nrm >= 0 && n3.size() != primVertices) || (tan >= 0 && t4.size() != primVertices) ||
                (tex >= 0 && uv2.size() != primVertices))
                return fail("a primitive's attributes differ in length");
            withNormals = withNormals && nrm >= 0;
            withTangents = withTangents && tan >= 0;
            withUv = withUv && tex >= 0;
            // The number of vertices so far is what must be added to this primitive's own indices.
            // If the first primitive brought 4 vertices, index 2 of the second becomes vertex 6.
            base = static_cast<int>(vertices.size());
            baseOf[key] = base;
            for (std::size_t i = 0; i < primVertices; ++i) {
                vertices.push_back({-p3[i][0], p3[i][1], p3[i][2]});
                // Absent attributes are filled with zeros to keep the lists parallel to vertices.
                // These fillers never reach the mesh, because the matching flag is false by then.
                normals.push_back(nrm >= 0 ? Vector3{-n3[i][0], n3[i][1], n3[i][2]} : Vector3{});
                // Both x and w change sign; WriteMesh negates the same two, so the values come
                // back as they were.
                tangents.push_back(tan >= 0 ? Vector4{-t4[i][0], t4[i][1], t4[i][2], -t4[i][3]} : Vector4{});
                // A glTF v of 0.25, counted from the top, becomes 0.75, counted from the bottom.
                uv.push_back(tex >= 0 ? Vector2{uv2[i][0], 1.f - uv2[i][1]} : Vector2{});
            }
        }
        std::vector<std::uint32_t> idx;
        if (prim.indices >= 0) {
            if (!r.Indices(prim.indices, idx)) return fail(err);
        } else {
            // A primitive without indices uses its vertices in order, so 6 vertices become 0 to 5
            // and form two triangles.
            idx.resize(primVertices);
            for (std::size_t i = 0; i < primVertices; ++i) idx[i] = static_cast<std::uint32_t>(i);
        }
        // Needed by the loop below, which reads i + 1 and i + 2 without a further check.
        if (idx.size() % 3 != 0) return fail("a primitive's index count is not a multiple of 3");
        std::vector<int> tris;
        tris.reserve(idx.size());
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            // Mirroring x turns a front face into a back face, so the last two corners are
            // swapped. With base 4 the triangle 0, 1, 2 becomes 4, 6, 5.
            for (std::size_t k : {i, i + 2, i + 1}) {  // reversed winding
                // Compared with this primitive's own count before base is added; otherwise a bad
                // index could land on a vertex of another primitive.
                if (idx[k] >= primVertices) return fail("a primitive's index refers past its vertices");
                tris.push_back(base + static_cast<int>(idx[k]));
            }
        }
        submeshes.push_back(std::move(tris));
    }
    if (submeshes.empty()) return fail("the glTF mesh has no primitives");

    // From here on nothing fails. Vertices are set before the attributes and the sub-mesh count
    // before the triangles, so each call finds what it refers to in place.
    auto mesh = Mesh::Create(source->name);
    mesh->SetVertices(std::move(vertices));
    if (withNormals) mesh->SetNormals(std::move(normals));
    if (withTangents) mesh->SetTangents(std::move(tangents));
    if (withUv) mesh->SetUVs(std::move(uv));
    mesh->SetSubMeshCount(static_cast<int>(submeshes.size()));
    for (std::size_t i = 0; i < submeshes.size(); ++i) mesh->SetTriangles(std::move(submeshes[i]), static_cast<int>(i));
    return mesh;
}

// Builds the model in memory and serializes it. Attributes are stored once and shared by all
// primitives, so ReadMesh finds the same key for each of them and restores a single vertex list.
std::vector<std::uint8_t> WriteMesh(const Mesh& mesh) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "mpk";
    model.buffers.emplace_back();
    // This reference points into model.buffers, so no second buffer may be added while it is in
    // use: growing that vector would leave it dangling.
    auto& bytes = model.buffers[0].data;

    // Appends data to the buffer and returns the index of its new view. Zero bytes are added first
    // until the start is a multiple of 4, as float and 32-bit accessors require; a buffer of 10
    // bytes would be filled to 12.
    auto addView = [&](const void* data, std::size_t size, int target) {
        while (bytes.size() % 4) bytes.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = size;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        model.bufferViews.push_back(view);
        return static_cast<int>(model.bufferViews.size() - 1);
    };
    // Describes a whole view as tightly packed elements, with offset and stride left at 0. It
    // returns an index, not a reference, because a later push_back may move the accessors.
    auto addAccessor = [&](int view, int componentType, int type, std::size_t count) {
        tinygltf::Accessor acc;
        acc.bufferView = view;
        acc.componentType = componentType;
        acc.type = type;
        acc.count = count;
        model.accessors.push_back(acc);
        return static_cast<int>(model.accessors.size() - 1);
    };

    const std::size_t n = mesh.vertices().size();
    std::vector<float> pos, nrm, tan, tex;
    // Starting from the opposite extremes makes the first vertex set both bounds.
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 hi = lo * -1.f;
    for (const auto& v : mesh.vertices()) {
        // The bounds are taken from the mirrored position, because they must describe the stored
        // data. An x range of 1 to 3 is written as -3 to -1.
        Vector3 g{-v.x, v.y, v.z};
        pos.insert(pos.end(), {g.x, g.y, g.z});
        lo = Vector3::Min(lo, g);
        hi = Vector3::Max(hi, g);
    }
    for (const auto& v : mesh.normals()) nrm.insert(nrm.end(), {-v.x, v.y, v.z});
    for (const auto& v : mesh.tangents()) tan.insert(tan.end(), {-v.x, v.y, v.z, -v.w});
    for (const auto& v : mesh.uv()) tex.insert(tex.end(), {v.x, 1.f - v.y});

    tinygltf::Primitive proto;
    proto.mode = TINYGLTF_MODE_TRIANGLES;
    int posAcc = addAccessor(addView(pos.data(), pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    // glTF requires min and max on positions. Without vertices lo and hi still hold their starting
    // extremes, which are no bounds at all.
    if (n) {
        model.accessors[static_cast<std::size_t>(posAcc)].minValues = {lo.x, lo.y, lo.z};
        model.accessors[static_cast<std::size_t>(posAcc)].maxValues = {hi.x, hi.y, hi.z};
    }
    proto.attributes["POSITION"] = posAcc;
    // An attribute is written only if it has one element per vertex, since its accessor is given
    // the count n. A mesh without normals has an empty list here and the attribute is left out;
    // tangents and texture coordinates follow the same rule.
    if (nrm.size() == 3 * n && n)
        proto.attributes["NORMAL"] = addAccessor(addView(nrm.data(), nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    if (tan.size() == 4 * n && n)
        proto.attributes["TANGENT"] = addAccessor(addView(tan.data(), tan.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, n);
    if (tex.size() == 2 * n && n)
        proto.attributes["TEXCOORD_0"] = addAccessor(addView(tex.data(), tex.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);

    tinygltf::Mesh out;
    out.name = mesh.name;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        std::vector<std::uint32_t> idx;
        idx.reserve(tris.size());
        // Swaps the last two corners back, so 0, 2, 1 is written as 0, 1, 2. The i + 2 test leaves
        // out an incomplete triangle at the end: 7 indices give two triangles.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            idx.insert(idx.end(), {static_cast<std::uint32_t>(tris[i]), static_cast<std::uint32_t>(tris[i + 2]),
                                   static_cast<std::uint32_t>(tris[i + 1])});
        if (idx.empty()) continue;  // glTF has no empty buffer views
        // The copy carries the shared attribute accessors, so only the indices differ between
        // primitives.
        tinygltf::Primitive prim = proto;
        prim.indices = addAccessor(addView(idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
        out.primitives.push_back(prim);
    }
    model.meshes.push_back(out);
    // ReadMesh looks at the mesh list alone, but other glTF programs show what a scene's nodes
    // refer to, so the mesh gets one node in a default scene.
    tinygltf::Node node;
    node.mesh = 0;
    node.name = mesh.name;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    std::ostringstream stream;
    // The two flags turn pretty printing off and the binary container on, which puts the buffer
    // inside the file instead of next to it.
    writer.WriteGltfSceneToStream(&model, stream, false, true);
    std::string s = stream.str();
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

}  // namespace platform::gltf
