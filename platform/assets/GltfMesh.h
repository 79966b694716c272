#pragma once
// Meshes in glTF binary files (.glb). glTF is right-handed with counter-clockwise front
// faces and texture rows from the top; the engine is left-handed with clockwise front
// faces and rows from the bottom. Reading mirrors x, reverses the winding and flips v;
// writing does the inverse, so a mesh survives a round trip unchanged.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace platform::gltf {

inline constexpr int kMaxVertices = 4 * 1024 * 1024;
inline constexpr int kMaxIndices = 12 * 1024 * 1024;

// The glTF mesh of that name, or the first when meshName is empty; each triangle
// primitive becomes a sub-mesh over one shared vertex list. Only data inside the file
// is read (no external buffers or pictures). Null with *error on failure.
std::shared_ptr<Mesh> ReadMesh(std::span<const std::uint8_t> glb, const std::string& meshName, std::string* error);

// One mesh, one primitive per sub-mesh, float attributes and 32-bit indices.
std::vector<std::uint8_t> WriteMesh(const Mesh& mesh);

}  // namespace platform::gltf
