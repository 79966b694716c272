/*
 * Adds the script commands that measure placed products and look at the wall openings behind them.
 * A path argument is resolved to a product first, and an unresolved one fails the command. Sizes
 * come either from TurnedExtents or from the product's own box collider, and openings are probed
 * with rays against the wall layer. The scene is only read, at a scale of 5 units to the metre.
 */
#include "editor/EditScriptCommands.h"

#include <charconv>
#include <cmath>

#include "platform/core/ScriptRunner.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "products/CatalogProduct.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"

namespace editor {

namespace {

using platform::ScriptResult;

// Five units make 100 cm. The value is rounded to three decimals of a metre and the cast then
// drops what is left below a centimetre: 4.03 units give 0.806 and so 80.
int Centimetres(float units) { return static_cast<int>(platform::Mathf::RoundHalfEven(units / 5.0, 3) * 100.0); }

// Whether a wall box stands behind the product's face at that offset along its width, in
// centimetres from its middle.
bool WallBehind(platform::GameObject* g, float offsetCm) {
    platform::Transform* t = g->transform();
    auto* box = g->GetComponent<platform::BoxCollider>();
    const platform::Vector3 middle = t->TransformPoint(box ? box->center() : platform::Vector3());
    // One centimetre is 1/20 unit. The ray starts 2 units (40 cm) in front of the offset point,
    // against the forward direction, and runs 4 units, so it covers 40 cm on either side of the
    // box's middle. The mask lets it hit layer 10 alone.
    const platform::Vector3 from = middle + t->right() * (offsetCm / 20) - t->forward() * 2.f;
    platform::RaycastHit hit;
    return platform::Physics::Raycast(platform::Ray(from, t->forward()), hit, 4.f, 1 << 10);
}

// The product's width along its own x axis in the room, in whole centimetres.
int OwnWidthCm(platform::GameObject* g) {
    auto* box = g->GetComponent<platform::BoxCollider>();
    // Without a box the width reads 0, which expect-opening then compares with the wanted width.
    if (!box) return 0;
    const platform::Vector3 half(box->size().x / 2, 0, 0);
    platform::Transform* t = g->transform();
    // Both ends of the box are transformed before measuring, so the distance between them stays
    // the product's own width whichever way it is turned.
    const float units = (t->TransformPoint(box->center() + half) - t->TransformPoint(box->center() - half)).magnitude();
    return static_cast<int>(std::lround(units / 5 * 100));
}

}  // namespace

void RegisterEditScriptCommands() {
    using Args = std::vector<std::string>;
    platform::ScriptRunner::RegisterGlobalCommand("print-size", [](platform::ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: print-size PATH");
        platform::GameObject* g = products::ResolveScriptTarget(a[0]);
        if (!g) return ScriptResult::Fail("no product at " + a[0]);
        const platform::Vector3 e = ObjecSizeHelper::TurnedExtents(g);
        // The remainder comes after the rounding, so 359.6 degrees prints as 0 and not 360.
        const int yaw = static_cast<int>(std::lround(g->transform()->eulerAngles().y)) % 360;
        c.out << a[0] << ": " << Centimetres(e.x) << " x " << Centimetres(e.y) << " x " << Centimetres(e.z)
              << " cm, turned " << yaw << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("expect-width", [](platform::ScriptContext&, const Args& a) {
        int want = 0;
        if (a.size() != 2 || std::from_chars(a[1].data(), a[1].data() + a[1].size(), want).ec != std::errc())
            return ScriptResult::Fail("usage: expect-width PATH CM");
        platform::GameObject* g = products::ResolveScriptTarget(a[0]);
        if (!g) return ScriptResult::Fail("no product at " + a[0]);
        const int got = Centimetres(ObjecSizeHelper::TurnedExtents(g).x);
        // The 1 cm of slack absorbs the centimetre that the truncation in Centimetres can take
        // off.
        return std::abs(got - want) <= 1 ? ScriptResult::Ok()
                                         : ScriptResult::Fail(a[0] + " is " + std::to_string(got) + " cm wide");
    });
    // An opening and the product in it both as wide as that, measured in the room.
    platform::ScriptRunner::RegisterGlobalCommand("expect-opening", [](platform::ScriptContext& c, const Args& a) {
        int want = 0;
        if (a.size() != 2 || std::from_chars(a[1].data(), a[1].data() + a[1].size(), want).ec != std::errc())
            return ScriptResult::Fail("usage: expect-opening PATH CM");
        platform::GameObject* g = products::ResolveScriptTarget(a[0]);
        if (!g) return ScriptResult::Fail("no product at " + a[0]);
        const int own = OwnWidthCm(g);
        const float half = want / 2.f;
        // The edges are probed 3 cm inside and 3 cm outside the wanted width. For 90 cm the rays
        // at 42 cm either side of the middle must meet no wall, and those at 48 cm must meet one,
        // so each edge has to lie between the two.
        const bool open = !WallBehind(g, half - 3) && !WallBehind(g, -(half - 3));
        const bool edged = WallBehind(g, half + 3) && WallBehind(g, -(half + 3));
        c.out << a[0] << ": " << own << " cm wide, " << (open && edged ? "its opening " + a[1] + " cm" : "no such opening")
              << "\n";
        // The product's width is judged before the wall, so when both are wrong the message names
        // the width.
        if (std::abs(own - want) > 1) return ScriptResult::Fail(a[0] + " is " + std::to_string(own) + " cm wide");
        return open && edged ? ScriptResult::Ok() : ScriptResult::Fail("the wall behind " + a[0] + " is not open " + a[1] + " cm");
    });
    platform::ScriptRunner::RegisterGlobalCommand("print-openings", [](platform::ScriptContext& c, const Args&) {
        for (platform::GameObject* g : platform::GameObject::FindGameObjectsWithTag("SceneObject")) {
            auto* wall = g->GetComponent<OnWall>();
            // Wall products that need no hole are left out of the list.
            if (!wall || !wall->needHole || g->IsDestroyRequested()) continue;
            // Either of the two extraStaff entries being set is enough to report the wall as cut.
            const bool cut = wall->extraStaff[0] || wall->extraStaff[1];
            c.out << "opening " << wall->kodu.value_or("?") << ": " << (cut ? "cut" : "not cut") << "\n";
        }
        return ScriptResult::Ok();
    });
}

}  // namespace editor
