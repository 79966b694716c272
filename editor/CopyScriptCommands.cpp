/*
 * Adds two global script commands that check placed products by their code, kodu. Both walk the
 * objects tagged "SceneObject", pass over those already marked for destruction, print a count and
 * then return Ok or Fail. The room check first turns the wall corners into a floor outline in
 * world space, then tests each product's box corners against it with Inside. Nothing is kept
 * between calls, so each run reflects the scene as it stands.
 */
#include "editor/CopyScriptCommands.h"

#include <charconv>

#include "platform/core/ScriptRunner.h"
#include "platform/physics/Collider.h"
#include "products/ObjectProperties.h"
#include "room/Appartment.h"

namespace editor {

namespace {

// Whether the floor point (x, z) lies inside the outline of the corners, in the same space.
bool Inside(const std::vector<platform::Vector3>& outline, float x, float z) {
    bool in = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested too. An empty
    // outline never enters the loop and counts as outside.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const platform::Vector3 &a = outline[i], &b = outline[j];
        // Each edge crossed to the right of the point flips the answer. With corners (7,5), (2,5),
        // (2,2), (7,2) and the point (4,3), only the edge at x = 7 flips it, so the point is
        // inside. The first test also rules out level edges, which would divide by zero.
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) in = !in;
    }
    return in;
}

}  // namespace

void RegisterCopyScriptCommands() {
    // Every product of that code stands with its whole box inside the room's walls.
    platform::ScriptRunner::RegisterGlobalCommand(
        "expect-inside-room", [](platform::ScriptContext& c, const std::vector<std::string>& a) {
            if (a.size() != 1) return platform::ScriptResult::Fail("usage: expect-inside-room CODE");
            platform::GameObject* shellObject = platform::GameObject::Find("InAppartment");
            Appartment* shell = shellObject ? shellObject->GetComponent<Appartment>() : nullptr;
            if (!shell || !shell->wallsGO || !shell->wallSet()) return platform::ScriptResult::Fail("no room");
            std::vector<platform::Vector3> outline;
            for (size_t i = 0; i < shell->wallSet()->size(); ++i)
                outline.push_back(shell->wallsGO->transform()->TransformPoint(shell->GetWallWithVector3D(static_cast<int>(i))));
            int n = 0, outside = 0;
            for (platform::GameObject* g : platform::GameObject::FindGameObjectsWithTag("SceneObject")) {
                auto* r = g->GetComponent<ObjectProperties>();
                auto* box = g->GetComponent<platform::BoxCollider>();
                // A product without a box collider is not counted at all, so n can be lower than
                // the number expect-products gives.
                if (!r || r->kodu != a[0] || g->IsDestroyRequested() || !box) continue;
                ++n;
                // The corners of its own box, turned as it stands.
                const platform::Vector3 h = box->size() / 2, m = box->center();
                bool in = true;
                for (float sx : {-1.f, 1.f})
                    for (float sz : {-1.f, 1.f}) {
                        // The corners are taken in the product's own space and then transformed,
                        // so a turned product is tested by its real footprint. Height plays no
                        // part, hence the plain m.y.
                        const platform::Vector3 p = g->transform()->TransformPoint({m.x + sx * h.x, m.y, m.z + sz * h.z});
                        in = in && Inside(outline, p.x, p.z);
                    }
                if (!in) {
                    ++outside;
                    const platform::Vector3 at = g->transform()->position();
                    c.out << "outside the room: " << a[0] << " at " << at.x << " " << at.z << "\n";
                }
            }
            c.out << "products " << a[0] << " inside the room: " << n - outside << " of " << n << "\n";
            // Finding no product is a failure here, so a mistyped code cannot pass as "none
            // outside".
            if (n == 0) return platform::ScriptResult::Fail("no product " + a[0]);
            return outside == 0 ? platform::ScriptResult::Ok()
                                : platform::ScriptResult::Fail(a[0] + ": " + std::to_string(outside) + " outside the room");
        });
    platform::ScriptRunner::RegisterGlobalCommand(
        "expect-products", [](platform::ScriptContext& c, const std::vector<std::string>& a) {
            int want = 0;
            if (a.size() != 2 || std::from_chars(a[1].data(), a[1].data() + a[1].size(), want).ec != std::errc())
                return platform::ScriptResult::Fail("usage: expect-products CODE N");
            int n = 0;
            for (platform::GameObject* g : platform::GameObject::FindGameObjectsWithTag("SceneObject"))
                if (auto* r = g->GetComponent<ObjectProperties>(); r && r->kodu == a[0] && !g->IsDestroyRequested()) ++n;
            c.out << "products " << a[0] << ": " << n << "\n";
            // The count must match exactly, and a wanted 0 passes when no such product is left.
            return n == want ? platform::ScriptResult::Ok()
                             : platform::ScriptResult::Fail(a[0] + ": " + std::to_string(n) + " products");
        });
}

}  // namespace editor
