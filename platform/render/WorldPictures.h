#pragma once
// Flat pictures standing in the room, such as world-space canvases and their labels.
// Every camera render draws them after the scene's geometry, in the order their sources
// give them: tested against the scene's depth, blended, seen from both sides, writing no
// depth and lit by nothing.
#include <array>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace platform {

class Camera;

struct WorldPicture {
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    std::array<Vector3, 4> corners;
    // Null: the tint alone. The texture's wrap and filter modes apply.
    std::shared_ptr<const Texture> texture;
    Rect uv{0, 0, 1, 1};
    Color tint = Color::white();
    int layer = 0;  // tested against the camera's culling mask
};

class WorldPictureSource {
public:
    WorldPictureSource() = default;
    WorldPictureSource(const WorldPictureSource&) = delete;
    WorldPictureSource& operator=(const WorldPictureSource&) = delete;
    virtual ~WorldPictureSource();

    // Appends the pictures this camera may see, back to front.
    virtual void CollectPictures(const Camera& camera, std::vector<WorldPicture>& out) = 0;

    static void Register(WorldPictureSource* source);
    static void Unregister(WorldPictureSource* source);
    static std::vector<WorldPictureSource*> Registered();
};

}  // namespace platform
